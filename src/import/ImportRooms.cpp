// Rooms: one AULAT record per DEPENDENCIAS row; the room's own code when it is
// free, else made unique with a number (never fitted to ten characters).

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

// The values of a DEPENDENCIAS row that the step reads.
constexpr RowPosition kRoomKey{0};
constexpr RowPosition kRoomName{1};
constexpr RowsRead<2> kRoomRows{xml::kDependencias, {kRoomKey, kRoomName}};

}  // namespace

void ImportRooms(ImportContext& context) {
    Table rooms(context.TablesDirectory, layouts::Aulat(), context.Moment);
    rooms.DeleteFiles();
    CodeList roomCodes(CaseRule::Insensitive);
    rooms.Create();
    rooms.Open();
    const auto abrev = rooms.Field("ABREV");
    const auto nombre = rooms.Field("NOMBRE");
    ImportReport* const report = context.Report;
    std::size_t rowNumber = 0;
    for (const Row& documentRow : context.Document.Rows(kRoomRows.section)) {
        ++rowNumber;
        const StepRow<kRoomRows> row(documentRow);
        if (!TakesRow(report, rowNumber, row)) continue;
        const std::string name = row.Trimmed(kRoomName);
        const std::string key = row.Trimmed(kRoomKey);
        std::string code = key.empty() ? Left(name, 6) : key;
        code = roomCodes.GiveOut(code, Fitting::Never);
        if (report) report->CodeGiven(CodeKind::Room, name, key, code);
        rooms.Append();
        rooms.SetText(abrev, code);
        rooms.SetText(nombre, name);
        rooms.Post();
    }
    rooms.Close();
}

}  // namespace vindeleo
