#include <gtest/gtest.h>

#include <regex>

#include "import/ImportCheck.h"
#include "import/RestoreRun.h"
#include "desk/CopiesSession.h"
#include "desk/CopiesFixture.h"
#include "session/ModuleState.h"
#include "support/TestSupport.h"
#include "text/Codepage.h"
#include "text/Error.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;

// The copies window without a toolkit: records what it is shown and asked,
// answers the question from its field.
class RecordingWindow : public CopiesWindow {
public:
    bool answer = true;
    std::vector<std::vector<CopyRow>> shownRows;
    std::vector<int> selected;
    std::vector<std::string> questions;
    std::vector<std::vector<std::string>> reports;

    void ShowRows(const std::vector<CopyRow>& rows, int row) override {
        shownRows.push_back(rows);
        selected.push_back(row);
    }
    bool Confirm(const std::string& question) override {
        questions.push_back(question);
        return answer;
    }
    void ShowReport(const std::vector<std::string>& lines) override { reports.push_back(lines); }
};

using test::Tables;

// The copies window's fixture in a working folder MTEMP; the window's
// session over it.
class CopiesSessionTest : public ::testing::Test {
protected:
    CopiesSessionTest() {
        fs::create_directories(Program());
        fs::copy_file(test::BinaryDir() / "NIVELEX.DBF", Program() / "NIVELEX.DBF");
        test::ImportTheDemoSchoolTwice(test::SourceDir() / "samples" / "demo-school.xml", dir.Path(), Working(),
                                       Program());
        state.WorkingDirectory = Working();
        state.ProgramDirectory = Program();
    }

    fs::path Working() const { return dir / "MTEMP"; }
    fs::path Program() const { return dir / "program"; }

    test::TempDir dir;
    ModuleState state;
    test::RecordingUi ui;
    RecordingWindow window;
    CopiesSession session{state, ui, window};
};

TEST_F(CopiesSessionTest, ListsTheCopiesNewestFirstAsTheCommandLineDoes) {
    // A run that failed and left its undo for the next run stands first.
    fs::create_directory(Working() / ".vindeleo-1");
    test::WriteFile(Working() / ".vindeleo-1" / "EN_CURSO", "");
    test::WriteFile(Working() / ".vindeleo-1" / "DESHACER", "");
    session.Refresh();
    ASSERT_EQ(window.shownRows.size(), 1u);
    EXPECT_EQ(window.selected, std::vector<int>{1});  // the newest copy, below the stopped run
    const std::vector<CopyRow>& rows = session.Rows();
    EXPECT_EQ(window.shownRows[0].size(), rows.size());
    ASSERT_EQ(rows.size(), 3u);

    EXPECT_FALSE(rows[0].IsCopy());
    EXPECT_FALSE(session.CanRestore(0));
    EXPECT_EQ(CopyRowTexts(rows[0]),
              (std::array<std::string, kCopyColumns>{"", "", "", 
                  "importaci\xF3n fallida: sus tablas anteriores se volver\xE1n a poner al empezar la pr\xF3xima "
                  "importaci\xF3n, exportaci\xF3n o restauraci\xF3n"}));
    EXPECT_EQ(CopyRowTexts(rows[1])[1], "b.xml");
    EXPECT_EQ(CopyRowTexts(rows[1])[2], "9");  // the nine tables that a.xml built
    EXPECT_EQ(CopyRowTexts(rows[2])[1], "a.xml");
    EXPECT_EQ(CopyRowTexts(rows[2])[2], "1");  // the old grid
    for (int i : {1, 2}) {
        EXPECT_TRUE(session.CanRestore(i));
        EXPECT_EQ(CopyRowTexts(rows[i])[3], "");
        EXPECT_TRUE(std::regex_match(rows[i].when, std::regex("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"))) << rows[i].when;
    }
    EXPECT_GE(rows[1].label, rows[2].label);

    // The command line lists the same rows, each a line.
    ui.messages.clear();
    RunListCopies(state, ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], rows[0].note + "\n" + rows[1].label + "  " + rows[1].when + "  b.xml  9 tablas\n" +
                                  rows[2].label + "  " + rows[2].when + "  a.xml  1 tabla");
    EXPECT_FALSE(session.CanRestore(3));
    EXPECT_FALSE(session.CanRestore(-1));
}

TEST_F(CopiesSessionTest, RestoreAnsweredYesPutsBackTheCopyAndListsTheNewOne) {
    session.Refresh();
    ASSERT_EQ(session.Rows().size(), 2u);
    const CopyRow older = session.Rows()[1];
    const auto copied = Tables(Working() / "COPIAS" / older.label);
    const auto afterB = Tables(Working());

    session.Restore(1);
    ASSERT_EQ(window.questions.size(), 1u);
    // The copy from before the first import lacks every table that the
    // imports made: the question says so first.
    EXPECT_EQ(window.questions[0], "ATENCI\xD3N - Esta copia no tiene las tablas Materias y actividades, Profesores, "
                                   "Aulas, Cursos, Grupos, Asignaciones, Horas, Tramos horarios, Periodos: restaurarla "
                                   "las quita de la carpeta de trabajo, y Morvalen las necesita para el horario. "
                                   "\xBFVolver a poner las tablas de la copia del " +
                                       older.when + " (a.xml)? Las tablas de ahora se guardan en una copia nueva.");
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_EQ(Tables(Working()), copied);  // byte for byte the copy: the old grid, no table of the imports
    EXPECT_EQ(copied, (std::map<std::string, std::string>{{"JORNADAS.DBF", test::kOldGrid}}));
    EXPECT_FALSE(ui.busy);

    // The restore's own message, and the list read again with the new copy on top.
    ASSERT_EQ(window.shownRows.size(), 2u);
    const std::vector<CopyRow>& rows = session.Rows();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(ui.messages.size(), 1u);
    // Named by the list's dates, with what came back and what went: the copy
    // from before the first import holds none of the tables it created.
    EXPECT_EQ(ui.messages[0], "Restaurada la copia del " + older.when +
                                  ". Vuelven las tablas de la copia: Jornadas (tabla antigua). Se han quitado, porque la "
                                  "copia no las tiene: Materias y actividades, Profesores, Aulas, Cursos, Grupos, "
                                  "Asignaciones, Horas, Tramos horarios, Periodos. Las tablas de antes de restaurarla se "
                                  "guardan en la copia del " +
                                  rows[0].when + ".");
    EXPECT_EQ(CopyRowTexts(rows[0])[1], "restauraci\xF3n de " + older.label);
    EXPECT_EQ(Tables(Working() / "COPIAS" / rows[0].label), afterB);

    // "No" touches nothing.
    window.answer = false;
    const auto before = test::SnapshotWithTimes(Working());
    session.Restore(0);
    ASSERT_EQ(window.questions.size(), 2u);
    // The restore's copy holds the imports' tables but not the old grid that
    // is back now, which the timetable program does not need.
    EXPECT_EQ(window.questions[1], "ATENCI\xD3N - Esta copia no tiene las tablas Jornadas (tabla antigua): restaurarla "
                                   "las quita de la carpeta de trabajo. \xBFVolver a poner las tablas de la copia del " +
                                       rows[0].when + " (restauraci\xF3n de " + older.label +
                                       ")? Las tablas de ahora se guardan en una copia nueva.");
    EXPECT_EQ(test::SnapshotWithTimes(Working()), before);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(window.shownRows.size(), 2u);
}

TEST_F(CopiesSessionTest, ADamagedCopyIsListedUnusableAndIsNotRestored) {
    session.Refresh();
    const std::string label = session.Rows()[0].label;
    const fs::path kept = Working() / "COPIAS" / label / "PROFT.DBF";
    const std::string bytes = test::ReadFile(kept);
    test::WriteFile(kept, bytes.substr(0, bytes.size() - 1));

    session.Refresh();
    ASSERT_EQ(session.Rows().size(), 2u);
    EXPECT_FALSE(session.CanRestore(0));
    EXPECT_EQ(CopyRowTexts(session.Rows()[0])[3],
              "no utilizable: el archivo PROFT.DBF est\xE1 da\xF1" "ado o incompleto");
    const auto before = test::SnapshotWithTimes(Working());
    session.Restore(0);
    EXPECT_TRUE(window.questions.empty());
    EXPECT_EQ(test::SnapshotWithTimes(Working()), before);

    // A byte changed, the size kept: listed whole, but the restore finds the
    // fault, says so and touches nothing.
    std::string spoilt = bytes;
    spoilt[spoilt.size() / 2] ^= 1;
    test::WriteFile(kept, spoilt);
    session.Refresh();
    ASSERT_TRUE(session.CanRestore(0));
    const auto unchanged = test::Snapshot(Working());
    session.Restore(0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "ATENCI\xD3N - La copia " + label + " no se puede restaurar: el archivo PROFT.DBF " +
                                  "est\xE1 da\xF1" "ado o incompleto. Las tablas no se han tocado; elija otra copia de la lista");
    EXPECT_EQ(test::Snapshot(Working()), unchanged);
}

TEST_F(CopiesSessionTest, TheCheckShowsItsReportOrTheImportsMessage) {
    const auto before = test::SnapshotWithTimes(Working());
    ui.fileAnswer = dir / "a.xml";
    ui.templateAnswer = "J2";
    session.Check();
    ASSERT_EQ(window.reports.size(), 1u);
    ModuleState cliState;
    cliState.WorkingDirectory = Working();
    cliState.ProgramDirectory = Program();
    EXPECT_EQ(window.reports[0], *RunCheck(cliState, ui));
    EXPECT_EQ(test::SnapshotWithTimes(Working()), before);
    EXPECT_TRUE(ui.messages.empty());

    // A document that the import refuses: its message, no report.
    test::WriteFile(dir / "broken.xml", "<DATOS><FILA></DATOS>");
    ui.fileAnswer = dir / "broken.xml";
    session.Check();
    EXPECT_EQ(window.reports.size(), 1u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].starts_with("ATENCI\xD3N - El archivo XML no es v\xE1lido")) << ui.messages[0];
    EXPECT_EQ(test::SnapshotWithTimes(Working()), before);

    // Saved as text: UTF-8, CR LF.
    CopiesSession::SaveReport(dir / "informe.txt", {"Comprobaci\xF3n", "", "fin"});
    EXPECT_EQ(test::ReadFile(dir / "informe.txt"), "Comprobaci\xC3\xB3n\r\n\r\nfin\r\n");
    EXPECT_THROW(CopiesSession::SaveReport(dir / "missing" / "informe.txt", {"x"}), Error);
}

TEST_F(CopiesSessionTest, ACopiesFolderThatIsNoFolderGoesToTheErrorBox) {
    fs::remove_all(Working() / "COPIAS");
    test::WriteFile(Working() / "COPIAS", "a file");
    session.Refresh();
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("no es una carpeta"), std::string::npos) << ui.errors[0];
    ASSERT_EQ(window.shownRows.size(), 1u);
    EXPECT_TRUE(window.shownRows[0].empty());
    EXPECT_EQ(window.selected, std::vector<int>{-1});
}

TEST(CopiesWindowArgumentsTest, OnlyTheOneWordCopiasOpensTheCopiesWindow) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"copias"}, {"COPIAS"}, {"Copias"}, {"cOpIaS"}})
        EXPECT_TRUE(AsksForCopiesWindow(arguments)) << arguments[0];
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"copias", "2A0F6"}, {"copia"}, {"copias "}, {"exportar"}, {"copias", "a", "b"}})
        EXPECT_FALSE(AsksForCopiesWindow(arguments)) << arguments.size();
}

}  // namespace
}  // namespace vindeleo
