/*
 * Tests the dry-run check of an import. RunCheck reads an exchange document and returns the lines
 * of a report: record counts before and after, who arrives and who leaves, codes that change,
 * subjects that reach no group, courses outside the catalogue, the template taken, short rows and
 * characters that cannot be stored. It must leave the working folder as it found it. The fixture
 * first runs a real import of a one-employee document, then adds a timetable file and an
 * unreadable jornadas file, resets state and UI, and points the file answer at a richer document.
 * OwnTemporaryDirectory moves the system temporary folder inside the test folder, so the tests can
 * see that scratch tables are removed and that a missing folder stops the check.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "session/ModuleState.h"
#include "import/ImportCheck.h"
#include "import/ImportReport.h"
#include "import/ImportRun.h"
#include "support/TestSupport.h"
#include "tables/Table.h"
#include "text/Error.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;
using test::ExchangeXml;

// Points the process's temporary directory at a path of the test's own
// (TMPDIR; TMP on Windows), so that what the check leaves there shows.
class OwnTemporaryDirectory {
public:
    // old_ already holds the earlier value here, because default member initializers run before
    // the constructor body.
    explicit OwnTemporaryDirectory(const fs::path& dir) { Set(dir.string()); }
    // Restores the value read at construction, so tests that follow see the process's own
    // temporary folder again.
    ~OwnTemporaryDirectory() { Set(old_); }
    // Copying is deleted so that two objects never restore the same variable.
    OwnTemporaryDirectory(const OwnTemporaryDirectory&) = delete;
    OwnTemporaryDirectory& operator=(const OwnTemporaryDirectory&) = delete;

private:
#ifdef _WIN32
    static constexpr const char* kVariable = "TMP";
    static void Set(const std::string& value) { _putenv_s(kVariable, value.c_str()); }
#else
    static constexpr const char* kVariable = "TMPDIR";
    static void Set(const std::string& value) {
        // An empty saved value means the variable was absent, so it is removed rather than set to
        // an empty path.
        if (value.empty()) ::unsetenv(kVariable);
        else ::setenv(kVariable, value.c_str(), 1);
    }
#endif
    // getenv is tested before use because it returns null for an unset variable, and a null
    // pointer cannot build a std::string.
    std::string old_ = std::getenv(kVariable) ? std::getenv(kVariable) : "";
};

// A school that gives every part of the report something to tell. Values are
// Windows-1252; "{r}" and "{omega}" stand for characters that it lacks (ř,
// Ω), written into the document in UTF-8.
std::string SchoolWithEverything() {
    // Some rows are shorter than their section needs ({"3101"}, {"B1"}, {"E3", ...}). These feed
    // the report's list of rows with missing data. Repeated codes and names (room code A1 twice,
    // two groups with one name) force new codes.
    std::string xml = ExchangeXml({
        {"MATERIAS",
         {{"3101", "M1", "Lengua Castellana"},
          {"3101", "M2", "Lengua Catalana"},
          {"3101", "M3", "   "},
          {"3105", "M4", "M\xFAsica"},
          {"abc", "M5", "Dibujo"},
          {"3101"},
          {"3101", "M7"},
          {"3101", "M8", "Ciencias Sociales y Geograf\xED" "a"}}},
        {"ACTIVIDADES", {{"A1", "GUARDIA_LARGA", "Guardia"}, {"A2", "REU", "Reuni\xF3n"}}},
        {"EMPLEADOS",
         {{"E1", "01/09/2020", "Lengua", "Garc\xED" "a", "L\xF3pez", "Juan"},
          {"E2", "01/09/2020", "Lengua", "G\xF3mez", "Lara", "Julia"},
          {"E3", "01/09/2021", "Arte", "Dvo{r}\xE1k"}}},
        {"DEPENDENCIAS", {{"A1", "Aula 1"}, {"A1", "Aula 1 bis"}, {"", "Laboratorio"}, {"B1"}, {"B2", "Sala {omega}"}}},
        {"CURSOS_DEL_CENTRO", {{"3101", "1\xBA ESO"}, {"3102", "2\xBA ESO"}, {"3105", "5\xBA Curso"}}},
        {"UNIDADES",
         {{"U1", "1\xBA ESO A", "3101"},
          {"U2", "1\xBA ESO A", "3101"},
          {"U3", "Grupo de tarde largo", "3102"},
          {"U4", "Suelto"}}},
        {"JORNADAS_ESCOLARES", {{"J1", "Ma\xF1" "ana", "15/09/2026", "23/06/2027"}, {"J2", "Tarde"}}},
        {"TRAMOS_HORARIOS", {{"T1", "1\xAA", "480", "535", "J1"}, {"T2", "2\xAA", "535", "590"}}},
    });
    // The placeholders are replaced after ExchangeXml has built the text, so the multibyte
    // sequences reach the file unchanged. The check must then show them as '?' with their code
    // points.
    xml = std::regex_replace(xml, std::regex("\\{r\\}"), "\xC5\x99");
    return std::regex_replace(xml, std::regex("\\{omega\\}"), "\xCE\xA9");
}

// A working directory with the tables of an earlier import beside the
// timetable program's own file, a program directory with a catalogue, and
// the temporary directory of the check.
class ImportCheckTest : public ::testing::Test {
protected:
    // The earlier import runs first because it rebuilds the working tables; SOLUC.DBF and
    // jornadas.dbf are written afterwards so that they stand beside its output. The counts in the
    // report start from this state: PROFT 1, and JORNADAS unreadable because the file holds plain
    // text.
    ImportCheckTest() {
        fs::create_directories(Working());
        fs::create_directories(Program());
        test::WriteCatalogue(Program(), {{3101, "ESO", "Educaci\xF3n Secundaria - 1"}, {3102, "", "Segundo"}});
        // The single employee E9 makes PROFT hold one record, and that teacher is the one listed
        // as leaving ("A B, C").
        test::WriteFile(dir / "anterior.xml", ExchangeXml({{"EMPLEADOS", {{"E9", "x", "y", "A", "B", "C"}}}}));
        state.WorkingDirectory = Working();
        state.ProgramDirectory = Program();
        ui.fileAnswer = (dir / "anterior.xml").string();
        RunImport(state, ui);
        test::WriteFile(Working() / "SOLUC.DBF", "timetable");
        test::WriteFile(Working() / "jornadas.dbf", "old grid");
        // A fresh state and UI keep the first run's result code, messages and remembered document
        // out of the check.
        state = ModuleState{};
        state.WorkingDirectory = Working();
        state.ProgramDirectory = Program();
        ui = test::RecordingUi{};
        test::WriteFile(dir / "escuela.xml", SchoolWithEverything());
        ui.fileAnswer = (dir / "escuela.xml").string();
    }

    fs::path Working() const { return dir / "drive_c" / "MTEMP"; }
    fs::path Program() const { return dir / "program"; }
    // Creates the folder on every call, so it exists before it is handed to OwnTemporaryDirectory
    // or given to fs::is_empty.
    fs::path Temporary() const {
        fs::create_directories(dir / "tmp");
        return dir / "tmp";
    }

    test::TempDir dir;
    ModuleState state;
    test::RecordingUi ui;
};

// The report of the whole school, part by part; the working directory and
// everything under the test's folder stay as they were, nothing is left in
// the temporary directory, and the counts are those of a real import.
TEST_F(ImportCheckTest, ReportsWhatTheImportWouldDo) {
    // Taken before the check so that any file written, created or removed under the test folder
    // shows in the comparison.
    const auto before = test::SnapshotWithTimes(dir.Path());
    std::optional<std::vector<std::string>> report;
    {
        // Scoped so the variable is already restored when the snapshots are compared.
        OwnTemporaryDirectory temporary(Temporary());
        report = RunCheck(state, ui);
    }
    ASSERT_TRUE(report.has_value()) << (ui.messages.empty() ? "" : ui.messages.front());
    auto after = test::SnapshotWithTimes(dir.Path());
    // tmp is created by Temporary() itself, not by the check, so it is left out here; its
    // emptiness is tested on its own.
    after.erase("tmp");
    EXPECT_EQ(after, before) << "nothing written, created or removed";
    EXPECT_TRUE(fs::is_empty(Temporary())) << "the scratch folder is removed";
    EXPECT_TRUE(ui.messages.empty()) << "no \"Proceso finalizado\"";
    EXPECT_EQ(ui.templateDialogs, 1);
    EXPECT_FALSE(ui.busy);
    // A check leaves the result code at 0 and the run buttons on. A finished import instead sets 1
    // and turns them off, as ImportRunTest shows.
    EXPECT_EQ(state.ResultCode, 0);
    EXPECT_TRUE(state.RunButtonsEnabled);

    const std::string working = Working().string();
    // Worked counts: ASIGT 6 is the three subjects of course 3101 with a name (M1, M2, M8) times
    // that course's two groups (U1, U2). ASIGNOMT 7 is five named subjects plus two activities.
    // AULAT 4 leaves out the one-field row B1. Among the courses, 3102 is in the catalogue with an
    // empty level, and 3105 is not in it at all.
    const std::vector<std::string> expected = {
        "Comprobaci\xF3n de la importaci\xF3n de " + (dir / "escuela.xml").string() +
            " (no se ha cambiado ninguna tabla)",
        "",
        "Registros que tiene ahora cada tabla de " + working + ", y los que tendr\xE1 despu\xE9s de importar:",
        "  ASIGNOMT            0 -> 7",
        "  PROFT               1 -> 3",
        "  AULAT               0 -> 4",
        "  CURSOST             0 -> 3",
        "  GRUPOST             0 -> 4",
        "  ASIGT               0 -> 6",
        "  DIASHORAST          0 -> 7",
        "  DIASHORAST2         0 -> 7",
        "  PERIODOS            0 -> 1",
        "  JORNADAS     ilegible -> se elimina",
        "    JORNADAS: El archivo " + (Working() / "jornadas.dbf").string() +
            " est\xE1 da\xF1" "ado o incompleto (la cabecera est\xE1 incompleta)",
        "",
        "Qui\xE9n llega y qui\xE9n se va con la importaci\xF3n (comparado con las tablas de ahora):",
        "  Profesores que llegan (3):",
        "    Garc\xED" "a L\xF3pez, Juan",
        "    G\xF3mez Lara, Julia",
        "    Dvo?\xE1k ,",
        "  Profesores que ya no estar\xE1n (1):",
        "    A B, C",
        "  Materias y actividades que llegan (7):",
        "    Lengua Castellana",
        "    Lengua Catalana",
        "    M\xFAsica",
        "    Dibujo",
        "    Ciencias Sociales y Geograf\xED" "a",
        "    Guardia",
        "    Reuni\xF3n",
        "  Aulas que llegan (4):",
        "    Aula 1",
        "    Aula 1 bis",
        "    Laboratorio",
        "    Sala ?",
        "  Grupos que llegan (4):",
        "    1\xBA ESO A (Educaci\xF3n Secundaria - 1)",
        "    1\xBA ESO A1 (Educaci\xF3n Secundaria - 1)",
        "    Grupo dego (Segundo)",
        "    Suelto",
        "",
        "C\xF3" "digos que cambian o se crean al importar (7):",
        "  Materia 'Lengua Catalana': LC1 (en lugar de LC)",
        "  Actividad 'Guardia': GUARDIA_LA (en lugar de GUARDIA_LARGA)",
        "  Profesor 'G\xF3mez Lara, Julia': GLJ1 (en lugar de GLJ)",
        "  Aula 'Aula 1 bis': A11 (en lugar de A1)",
        "  Aula 'Laboratorio': Labora (sin c\xF3" "digo propio)",
        "  Grupo '1\xBA ESO A': 1\xBA ESO A1 (en lugar de 1\xBA ESO A)",
        "  Grupo 'Grupo de tarde largo': Grupo dego (en lugar de Grupo de tarde largo)",
        "",
        "Materias que no llegar\xE1n a ning\xFAn grupo (5):",
        "  fila 3, '' (curso '3101'): el nombre est\xE1 en blanco",
        "  fila 4, 'M\xFAsica' (curso '3105'): el curso no tiene grupos",
        "  fila 5, 'Dibujo' (curso 'abc'): la clave del curso no es un n\xFAmero",
        "  fila 6, '' (curso '3101'): la fila tiene menos de dos datos",
        "  fila 7, '' (curso '3101'): el nombre est\xE1 en blanco",
        "",
        "Cursos que no est\xE1n en el cat\xE1logo de niveles y reciben el nivel 'Niv' (2):",
        "  3102 '2\xBA ESO' (est\xE1 en el cat\xE1logo, sin nivel)",
        "  3105 '5\xBA Curso'",
        "",
        "Plantilla horaria que se aplica: J1 (Ma\xF1" "ana)",
        "Otras plantillas del documento:",
        "  J2 (Tarde)",
        "",
        "Filas del documento a las que les faltan datos (7):",
        "  MATERIAS, fila 6 (datos: 1): no se importa, porque una fila necesita al menos dos datos",
        "  MATERIAS, fila 7 (datos: 2): falta el dato de la posici\xF3n 2 (la primera es la 0), que se toma vac\xED" "o",
        "  EMPLEADOS, fila 3 (datos: 4): faltan los datos de las posiciones 4, 5 (la primera es la 0), que se toman "
        "vac\xED" "os",
        "  DEPENDENCIAS, fila 4 (datos: 1): no se importa, porque una fila necesita al menos dos datos",
        "  UNIDADES, fila 4 (datos: 2): falta el dato de la posici\xF3n 2 (la primera es la 0), que se toma vac\xED" "o",
        "  TRAMOS_HORARIOS, fila 2 (datos: 4): falta el dato de la posici\xF3n 4 (la primera es la 0), que se toma "
        "vac\xED" "o",
        "  JORNADAS_ESCOLARES, fila 2 (datos: 2): faltan los datos de las posiciones 2, 3 (la primera es la 0), que "
        "se toman vac\xED" "os",
        "",
        "Datos con caracteres que las tablas de Morvalen no pueden guardar y que quedan como '?' (2):",
        "  EMPLEADOS, fila 3, posici\xF3n 3: 'Dvo?\xE1k' (U+0159)",
        "  DEPENDENCIAS, fila 5, posici\xF3n 1: 'Sala ?' (U+03A9)",
    };
    // The whole report is compared at once, so any change of wording, order or count fails here.
    EXPECT_EQ(*report, expected);

    // The import of the same document leaves the counts that the check told.
    ui.messages.clear();
    // The same state and UI are reused, so the import reads the document the check read. The check
    // must therefore leave the state usable for a real run.
    RunImport(state, ui);
    ASSERT_EQ(ui.messages, std::vector<std::string>{"Proceso finalizado"});
    const std::pair<const char*, int> imported[] = {{"ASIGNOMT", 7}, {"PROFT", 3},      {"AULAT", 4},
                                                    {"CURSOST", 3},  {"GRUPOST", 4},    {"ASIGT", 6},
                                                    {"DIASHORAST", 7}, {"DIASHORAST2", 7}, {"PERIODOS", 1}};
    for (const auto& [name, records] : imported) {
        // Each table is opened by name only, to count its records against the "->" figures of the
        // report.
        Table table(Working(), TableLayout{name});
        table.Open();
        EXPECT_EQ(table.RecordCount(), records) << name;
        table.Close();
    }
}

#ifndef _WIN32
// A table whose name cannot even be looked up in the working folder (here a
// link that leads to itself) is reported as the table it is, not as the
// document, and the check goes on.
TEST_F(ImportCheckTest, ATableThatCannotBeLookedUpIsReportedAsATable) {
    OwnTemporaryDirectory temporary(Temporary());
    // The file is removed first because create_symlink fails where the path already exists.
    fs::remove(Working() / "PROFT.DBF");
    // A relative link named after itself makes every lookup of PROFT.DBF loop, so the table can be
    // neither found nor read.
    fs::create_symlink("PROFT.DBF", Working() / "PROFT.DBF");
    const auto report = RunCheck(state, ui);
    ASSERT_TRUE(report.has_value());
    // Only the start of the line is matched, because the text after the colon comes from the
    // system error.
    const std::string fault = "    PROFT: No se puede leer la tabla " + (Working() / "PROFT.DBF").string() + ": ";
    EXPECT_NE(std::find_if(report->begin(), report->end(), [&](const std::string& line) { return line.starts_with(fault); }),
              report->end());
    EXPECT_NE(std::find(report->begin(), report->end(), "  PROFT        ilegible -> 3"), report->end());
}
#endif

// A template code that the document lacks is taken as the import takes it,
// and the report says so; a document without templates takes none.
TEST_F(ImportCheckTest, ReportsTheTemplateTaken) {
    OwnTemporaryDirectory temporary(Temporary());
    // Collects the lines from the "Plantilla horaria" heading up to the next empty line, which
    // ends that part of the report.
    auto TemplateLines = [](const std::vector<std::string>& report) {
        std::vector<std::string> lines;
        for (auto line = report.begin(); line != report.end(); ++line)
            if (line->starts_with("Plantilla horaria"))
                for (; line != report.end() && !line->empty(); ++line) lines.push_back(*line);
        return lines;
    };

    // "ZZ" matches no JORNADAS_ESCOLARES row, so no time slot belongs to the template and
    // DIASHORAST is expected to end with 0 records.
    ui.templateAnswer = "ZZ";
    auto report = RunCheck(state, ui);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(TemplateLines(*report),
              (std::vector<std::string>{"Plantilla horaria que se aplica: 'ZZ', que ninguna fila de JORNADAS_ESCOLARES tiene",
                                        "Otras plantillas del documento:", "  J1 (Ma\xF1" "ana)", "  J2 (Tarde)"}));
    EXPECT_NE(std::find(report->begin(), report->end(), "  DIASHORAST          0 -> 0"), report->end());

    // The second document holds only an empty JORNADAS_ESCOLARES section, so there is no template
    // to take or to list.
    test::WriteFile(dir / "escuela.xml", ExchangeXml({{"JORNADAS_ESCOLARES", {}}}));
    report = RunCheck(state, ui);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(TemplateLines(*report),
              (std::vector<std::string>{"Plantilla horaria que se aplica: ninguna (el documento no trae plantillas)",
                                        "Otras plantillas del documento:", "  ninguna"}));
    // Both checks together must leave the temporary folder empty.
    EXPECT_TRUE(fs::is_empty(Temporary()));
}

// A long list of names shows its first fifty and how many more; a table that
// could not be compared says why; nothing changed says so.
TEST(ImportReportNamesTest, ShowsFiftyNamesAndHowManyMore) {
    // Returns the lines after the heading up to the first empty line. The start + (start != end)
    // step avoids moving past end when the heading is missing, a case the EXPECT_NE has already
    // reported.
    auto ChangeLines = [](const ImportReport& report) {
        std::vector<std::string> lines = report.Lines("d.xml", "w");
        const auto start = std::find(lines.begin(), lines.end(),
                                     "Qui\xE9n llega y qui\xE9n se va con la importaci\xF3n (comparado con las tablas "
                                     "de ahora):");
        EXPECT_NE(start, lines.end());
        return std::vector<std::string>(start + (start != lines.end()), std::find(start, lines.end(), ""));
    };
    ImportReport report;
    // The fields are, in order, table, arriving, leaving and fault, so "Uno" is the one leaving;
    // 53 arrivals are added below.
    NamedChanges teachers{"PROFT", {}, {"Uno"}, ""};
    for (int i = 1; i <= 53; ++i) teachers.arriving.push_back("P" + std::to_string(i));
    report.NamedChangesFound({teachers, NamedChanges{"AULAT", {}, {}, "falta el campo NOMBRE"}});
    const std::vector<std::string> lines = ChangeLines(report);
    // 1 heading + 50 names + "y 3 más" + the leaving heading and its name + the line of the table
    // that could not be compared = 55.
    ASSERT_EQ(lines.size(), 1u + 50u + 1u + 2u + 1u);
    EXPECT_EQ(lines[0], "  Profesores que llegan (53):");
    EXPECT_EQ(lines[1], "    P1");
    EXPECT_EQ(lines[50], "    P50");
    EXPECT_EQ(lines[51], "    y 3 m\xE1s");
    EXPECT_EQ(lines[52], "  Profesores que ya no estar\xE1n (1):");
    EXPECT_EQ(lines[53], "    Uno");
    EXPECT_EQ(lines[54], "  Aulas: no se pueden comparar (falta el campo NOMBRE)");

    ImportReport unchanged;
    // No arrivals, no departures and no fault in any table give the single line "ningún cambio".
    unchanged.NamedChangesFound({NamedChanges{"PROFT", {}, {}, ""}});
    EXPECT_EQ(ChangeLines(unchanged), std::vector<std::string>{"  ning\xFAn cambio"});
}

// The check's tables are made in the temporary directory: where that is no
// folder, the check stops with an error before any step runs, and the
// working directory is left as it was.
TEST_F(ImportCheckTest, NeedsTheTemporaryDirectory) {
    // A regular file stands where the temporary folder should be, so the folder lookup fails.
    test::WriteFile(dir / "no-folder", "a file");
    const auto before = test::SnapshotWithTimes(dir.Path());
    OwnTemporaryDirectory temporary(dir / "no-folder");
    // ADD_FAILURE runs only if RunCheck returns; the expected path is the catch of Error.
    try {
        RunCheck(state, ui);
        ADD_FAILURE() << "the check ran without a temporary folder";
    } catch (const Error& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("No se encuentra la carpeta temporal del sistema")) << error.what();
    }
    // The snapshot shows that nothing was written before the check stopped.
    EXPECT_EQ(test::SnapshotWithTimes(dir.Path()), before);
}

}  // namespace
}  // namespace vindeleo
