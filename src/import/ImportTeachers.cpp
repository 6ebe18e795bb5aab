// Teachers: one PROFT record per EMPLEADOS row, with a display name and an
// abbreviation of the initials of the three name parts.

#include "document/ExchangeDocument.h"
#include "document/XmlNames.h"
#include "import/ImportReport.h"
#include "import/ImportSteps.h"
#include "import/StepRows.h"
#include "tables/Layouts.h"
#include "tables/Table.h"
#include "text/CodeList.h"
#include "text/TextHelpers.h"

namespace vindeleo {
namespace {

// The values of an EMPLEADOS row that the step reads.
constexpr RowPosition kEmployeeKey{0};
constexpr RowPosition kTakingOffice{1};
constexpr RowPosition kDepartment{2};
constexpr RowPosition kFirstSurname{3};
constexpr RowPosition kSecondSurname{4};
constexpr RowPosition kGivenName{5};
constexpr RowsRead<6> kTeacherRows{
    xml::kEmpleados, {kEmployeeKey, kTakingOffice, kDepartment, kFirstSurname, kSecondSurname, kGivenName}};
using TeacherRow = StepRow<kTeacherRows>;

// The first characters of the name parts as the document writes them, so a
// part that starts with a blank gives a blank.
std::string InitialsOf(const TeacherRow& row) {
    return Left(row.Value(kFirstSurname), 1) + Left(row.Value(kSecondSurname), 1) + Left(row.Value(kGivenName), 1);
}

std::string DisplayNameOf(const TeacherRow& row) {
    return row.Trimmed(kFirstSurname) + " " + row.Trimmed(kSecondSurname) + ", " + row.Trimmed(kGivenName);
}

}  // namespace

void ImportTeachers(ImportContext& context) {
    Table teachers(context.TablesDirectory, layouts::Proft(), context.Moment);
    teachers.DeleteFiles();
    CodeList teacherCodes(CaseRule::Insensitive);
    teachers.Create();
    teachers.Open();
    const auto abrev = teachers.Field("ABREV");
    const auto nombre = teachers.Field("NOMBRE");
    const auto depart = teachers.Field("DEPART");
    const auto employee = teachers.Field("X_EMPLEADO");
    const auto takingOffice = teachers.Field("F_TOMAPOS");
    ImportReport* const report = context.Report;
    std::size_t rowNumber = 0;
    for (const Row& documentRow : context.Document.Rows(kTeacherRows.section)) {
        ++rowNumber;
        const TeacherRow row(documentRow);
        if (!TakesRow(report, rowNumber, row)) continue;
        const std::string initials = InitialsOf(row);
        const std::string abbreviation = teacherCodes.GiveOut(initials, Fitting::AfterSuffix);
        if (report) report->CodeGiven(CodeKind::Teacher, DisplayNameOf(row), initials, abbreviation);
        teachers.Append();
        teachers.SetText(abrev, abbreviation);
        teachers.SetText(nombre, DisplayNameOf(row));
        teachers.SetText(depart, row.Trimmed(kDepartment));
        teachers.SetText(employee, row.Trimmed(kEmployeeKey));
        teachers.SetText(takingOffice, row.Trimmed(kTakingOffice));
        teachers.Post();
    }
    teachers.Close();
}

}  // namespace vindeleo
