/*
 * Tests the timetable export from start to finish on top of ExportFixture. Each test writes the
 * working tables and sometimes an input document, then calls either Run, which reports through the
 * recording ui and ModuleState, or Export, which also returns the teacher blocks it wrote. Results
 * are checked in three ways: as saved text, as nodes of a reloaded ExchangeDocument, and as the
 * messages, errors and state flags left behind. Tests that run more than once first reset state,
 * ui and the file answer, because the fixture keeps them from one run to the next. Stopped runs
 * are checked with ExpectNothingDone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <regex>

#include "document/DocumentSupport.h"
#include "export/ExportSupport.h"
#include "export/TeacherTimetables.h"
#include "text/Messages.h"

namespace vindeleo {
namespace {

using test::exporting::ExportFixture;
using test::exporting::ReadTeacherGroups;
using test::exporting::Records;
using test::exporting::SolucLayout;
using test::exporting::Teachers;
using test::exporting::WriteTable;

// Adds nothing to ExportFixture; the tests below use its Working directory, Result path, state,
// ui, Run and Export.
class ExportRunTest : public ExportFixture {};

// Three teachers: the first with two lessons, the second with none, the third
// with one. The whole saved text, apart from the moment in fecha.
TEST_F(ExportRunTest, WritesTheWorkedExampleOfThreeTeachers) {
    // The order of the teachers here sets the order of the HORARIO_REGULAR_PROFESOR_n blocks. BEA
    // has an empty date, which later shows up as the empty F_TOMAPOS element.
    WriteTable(Working(), layouts::Proft(),
               Teachers({{{"ANA", "E1", "01/09/2015"}}, {{"BEA", "E2", ""}}, {{"CID", "E3", "01/09/2020"}}}));
    // ANA's two records become ACTIVIDAD_1 (day 1) and ACTIVIDAD_2 (day 2). CID's record has no
    // room, so its X_DEPENDENCIA is written as an empty element.
    WriteTable(Working(), SolucLayout(),
               {{"ANA", "1", "1", "MAT", "1A", "", "A1"},
                {"CID", "2", "1", "MAT", "1A", "", ""},
                {"ANA", "2", "1", "MAT", "1A", "", "A1"}});
    WriteTable(Working(), layouts::Asigt(), {{"MAT", "", "1A", "", "", "", "", "", "4", "", "", "M1", "3101", "1"}});
    WriteTable(Working(), layouts::Grupost(), {{"1A", "", "ESO", "1", "A", "U1", "3101", ""}});
    // The slot key is the day followed by the hour: day 1, hour 1 gives "11". The 08:00 and 08:55
    // times become 8*60 = 480 and 8*60+55 = 535 minutes.
    WriteTable(Working(), layouts::Diashorast(),
               {{"11", "T1", "1", "", "1", "1\xAA", "08:00", "08:55", "55"},
                {"21", "T1", "2", "", "1", "1\xAA", "08:00", "08:55", "55"}});
    Run();
    // Any error would leave the file unwritten, so the text comparison below would say nothing
    // useful.
    ASSERT_EQ(ui.errors, std::vector<std::string>{});

    std::string saved = test::ReadFile(Result());
    // The fecha attribute holds the moment of the run, so it is masked before the saved text is
    // compared.
    saved = std::regex_replace(saved, std::regex("fecha=\"[^\"]*\""), "fecha=\"*\"");
    // Subject MAT of group 1A gives M1 and 3101, and group 1A gives unit U1. The dates come from
    // the periods table. X_ACTIVIDAD is "1" because no written task is given.
    const std::string lesson1 =
        "        <grupo_datos seq=\"ACTIVIDAD_1\">\n"
        "          <dato nombre_dato=\"N_DIASEMANA\">1</dato>\n"
        "          <dato nombre_dato=\"X_TRAMO\">T1</dato>\n"
        "          <dato nombre_dato=\"X_DEPENDENCIA\">A1</dato>\n"
        "          <dato nombre_dato=\"X_UNIDAD\">U1</dato>\n"
        "          <dato nombre_dato=\"X_OFERTAMATRIG\">3101</dato>\n"
        "          <dato nombre_dato=\"X_MATERIAOMG\">M1</dato>\n"
        "          <dato nombre_dato=\"F_INICIO\">15/09/2026</dato>\n"
        "          <dato nombre_dato=\"F_FIN\">23/06/2027</dato>\n"
        "          <dato nombre_dato=\"N_HORINI\">480</dato>\n"
        "          <dato nombre_dato=\"N_HORFIN\">535</dato>\n"
        "          <dato nombre_dato=\"X_ACTIVIDAD\">1</dato>\n"
        "        </grupo_datos>\n";
    // registros="3" counts the teachers, and each teacher block's registros counts its lessons.
    // The other two lessons are derived from lesson1 by changing only the sequence number, the
    // day, or the room.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<SERVICIO modulo=\"HORARIOS\" tipo=\"I\" autor=\"HORARIOS\" fecha=\"*\">\n"
        "  <BLOQUE_DATOS>\n"
        "    <grupo_datos seq=\"ANNO_ACADEMICO\">\n"
        "      <dato nombre_dato=\"C_ANNO\">2026/</dato>\n"
        "    </grupo_datos>\n"
        "    <grupo_datos seq=\"HORARIOS_REGULARES\" registros=\"3\">\n"
        "      <grupo_datos seq=\"HORARIO_REGULAR_PROFESOR_1\" registros=\"2\">\n"
        "        <dato nombre_dato=\"X_EMPLEADO\">E1</dato>\n"
        "        <dato nombre_dato=\"F_TOMAPOS\">01/09/2015</dato>\n" +
        lesson1 +
        std::regex_replace(std::regex_replace(lesson1, std::regex("ACTIVIDAD_1"), "ACTIVIDAD_2"),
                           std::regex("N_DIASEMANA\">1"), "N_DIASEMANA\">2") +
        "      </grupo_datos>\n"
        "      <grupo_datos seq=\"HORARIO_REGULAR_PROFESOR_2\" registros=\"0\">\n"
        "        <dato nombre_dato=\"X_EMPLEADO\">E2</dato>\n"
        "        <dato nombre_dato=\"F_TOMAPOS\"/>\n"
        "      </grupo_datos>\n"
        "      <grupo_datos seq=\"HORARIO_REGULAR_PROFESOR_3\" registros=\"1\">\n"
        "        <dato nombre_dato=\"X_EMPLEADO\">E3</dato>\n"
        "        <dato nombre_dato=\"F_TOMAPOS\">01/09/2020</dato>\n" +
        std::regex_replace(std::regex_replace(lesson1, std::regex("N_DIASEMANA\">1"), "N_DIASEMANA\">2"),
                           std::regex("X_DEPENDENCIA\">A1</dato>"), "X_DEPENDENCIA\"/>") +
        "      </grupo_datos>\n"
        "    </grupo_datos>\n"
        "  </BLOQUE_DATOS>\n"
        "</SERVICIO>\n";
    // Compares the whole document byte for byte, so any change in indentation, element order or
    // empty-element form makes this fail.
    EXPECT_EQ(saved, expected);

    // The check of the saved file must report nothing, so the ISO-8859-1 header and the content
    // have to agree.
    EXPECT_EQ(test::XmllintComplaint(Result()), "");
    // A finished run sets ResultCode to 1, disables the run buttons, clears busy, leaves the
    // window open and reports exactly one message.
    EXPECT_EQ(state.ResultCode, 1);
    EXPECT_FALSE(state.RunButtonsEnabled);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Proceso finalizado"});
    EXPECT_FALSE(ui.busy);
    EXPECT_FALSE(ui.closed);
}

// One school that holds the cases of the lookups at once; each lesson is
// checked by the values that its case decides.
class ExportLookupTest : public ExportFixture {
protected:
    // Every table repeats some keys so the test can show that the first record wins. Examples: two
    // MAT/1A subjects (M1 before M2), two 1A groups (U1 before U9), two slots keyed "11" (T1
    // before TX), and two GUA activities.
    ExportLookupTest() {
        // DUP appears twice with different employee codes, so both teachers get the lessons of
        // that abbreviation. "O" checks that teacher abbreviations match exactly, not by prefix.
        WriteTable(Working(), layouts::Proft(),
                   Teachers({{{"O'NEIL", "E1", "F1"}}, {{"DUP", "E2", "F2"}}, {{"DUP", "E3", "F3"}},
                             {{"O", "E4", "F4"}}}));
        // Day "0" marks an unplaced lesson, which is left out. That is why O'NEIL ends with six
        // lessons, not seven. The last record differs only in letter case and belongs to nobody.
        WriteTable(Working(), SolucLayout(),
                   {
                       {"O'NEIL", "1", "1", "MAT", "1A", "", "A1"},         // ordinary lesson
                       {"O'NEIL", "0", "3", "MAT", "1A", "", "A1"},         // unplaced: skipped
                       {"O'NEIL", "1", "9", "MAT", "1B", "", "   "},        // no slot, no group, no assignment
                       {"O", "1", "1", "MAT", "1A", "", "A1"},              // another teacher's lesson
                       {"O'NEIL", "2", "10", "GUA", "", "", "A1"},          // task with its activity code
                       {"O'NEIL", "1", "1", "TUT", "", "", "A1"},           // task with a blank activity code
                       {"O'NEIL", "1", "1", "XYZ", "", "", "A1"},           // subject unknown to ASIGNOMT
                       {"O'NEIL", "1", "1", "MAT", "1A", " REU", "A1"},     // written task, leading blank kept
                       {"DUP", "2", "1", "MAT", "1A", "", " B2"},           // shared by both DUP teachers
                       {"o'neil", "1", "1", "MAT", "1A", "", "A1"},         // letter case differs: not O'NEIL's
                   });
        WriteTable(Working(), layouts::Asigt(),
                   {{"MAT", "", "1A", "", "", "", "", "", "4", "", "", "M1", "3101", "1"},
                    {"MAT", "", "1A", "", "", "", "", "", "4", "", "", "M2", "3102", "1"}});
        // Activity codes come from the fifth field of a subject's first ASIGNOMT record. GUA's
        // second record, with code OTRA, is never reached.
        WriteTable(Working(), layouts::Asignomt(),
                   {{"GUA", "", "Guardia", "", "GUA", "T"}, {"TUT", "", "Tutoría", "", "", "T"},
                    {"GUA", "", "Guardia 2", "", "OTRA", "T"}});
        WriteTable(Working(), layouts::Grupost(),
                   {{"1A", "", "ESO", "1", "A", "U1", "3101", ""}, {"1A", "", "ESO", "1", "A", "U9", "3101", ""}});
        // Key "210" is day 2 with hour 10. Its end time, 25:00, has more than 23 hours and is
        // still converted, with no wrapping.
        WriteTable(Working(), layouts::Diashorast(),
                   {{"11", "T1", "1", "", "1", "", "08:00", "08:55", "55"},
                    {"11", "TX", "9", "", "1", "", "09:00", "09:55", "55"},
                    {"210", "T10", "2", "", "10", "", "13:05", "25:00", "55"}});
    }
};

TEST_F(ExportLookupTest, TranslatesEveryLessonByTheFirstMatchingRecords) {
    // Export writes the result and returns each teacher block parsed back, with seq, registros,
    // values and lessons.
    const auto teachers = Export();
    ASSERT_EQ(teachers.size(), 4u);
    const auto& oneil = teachers[0];
    EXPECT_EQ(oneil.seq, "HORARIO_REGULAR_PROFESOR_1");
    // Six lessons remain out of the eight O'NEIL records: the unplaced one and the lower-case
    // "o'neil" one are not counted.
    EXPECT_EQ(oneil.registros, "6");
    EXPECT_EQ(oneil.values, (std::vector<std::string>{"E1", "F1"}));
    ASSERT_EQ(oneil.lessons.size(), 6u);
    for (std::size_t i = 0; i < oneil.lessons.size(); ++i) {
        EXPECT_EQ(oneil.lessons[i].seq, "ACTIVIDAD_" + std::to_string(i + 1));
        // Every lesson lists the same eleven names in the same order, whether or not its lookups
        // found anything.
        EXPECT_EQ(oneil.lessons[i].names,
                  (std::vector<std::string>{"N_DIASEMANA", "X_TRAMO", "X_DEPENDENCIA", "X_UNIDAD", "X_OFERTAMATRIG",
                                            "X_MATERIAOMG", "F_INICIO", "F_FIN", "N_HORINI", "N_HORFIN",
                                            "X_ACTIVIDAD"}));
    }
    // Ordinary lesson: the first slot, group and assignment of their keys.
    EXPECT_EQ(oneil.lessons[0].values, (std::vector<std::string>{"1", "T1", "A1", "U1", "3101", "M1", "15/09/2026",
                                                                 "23/06/2027", "480", "535", "1"}));
    // Nothing found: empty values, times 0, activity "1"; a room of blanks is empty.
    EXPECT_EQ(oneil.lessons[1].values,
              (std::vector<std::string>{"", "", "", "", "", "", "15/09/2026", "23/06/2027", "0", "0", "1"}));
    // Hour 10 of day 2 is the key 210.
    EXPECT_EQ(oneil.lessons[2].Value("X_TRAMO"), "T10");
    // 13:05 gives 13*60+5 = 785, and 25:00 gives 25*60 = 1500.
    EXPECT_EQ(oneil.lessons[2].Value("N_HORINI"), "785");
    EXPECT_EQ(oneil.lessons[2].Value("N_HORFIN"), "1500");
    // Activity code: the first ASIGNOMT record of the subject; blank or none gives "1".
    EXPECT_EQ(oneil.lessons[2].Value("X_ACTIVIDAD"), "GUA");
    // TUT's activity code is blank and XYZ has no ASIGNOMT record; both fall back to "1".
    EXPECT_EQ(oneil.lessons[3].Value("X_ACTIVIDAD"), "1");
    EXPECT_EQ(oneil.lessons[4].Value("X_ACTIVIDAD"), "1");
    // A written task in the solution record replaces the activity lookup, and its leading blank is
    // kept.
    EXPECT_EQ(oneil.lessons[5].Value("X_ACTIVIDAD"), " REU");

    // Both teachers of one abbreviation list the same lessons; the room keeps its leading blank.
    for (const std::size_t t : {1u, 2u}) {
        EXPECT_EQ(teachers[t].seq, "HORARIO_REGULAR_PROFESOR_" + std::to_string(t + 1));
        EXPECT_EQ(teachers[t].registros, "1");
        ASSERT_EQ(teachers[t].lessons.size(), 1u);
        EXPECT_EQ(teachers[t].lessons[0].seq, "ACTIVIDAD_1");
        EXPECT_EQ(teachers[t].lessons[0].Value("X_DEPENDENCIA"), " B2");
        // The shared lesson has key "21", which this slot table lacks, so its day is empty. The
        // room " B2" is not trimmed, unlike an all-blank room.
        EXPECT_EQ(teachers[t].lessons[0].Value("N_DIASEMANA"), "");
    }
    EXPECT_EQ(teachers[1].values, (std::vector<std::string>{"E2", "F2"}));
    EXPECT_EQ(teachers[2].values, (std::vector<std::string>{"E3", "F3"}));
    // "O" is not a prefix match of "O'NEIL".
    EXPECT_EQ(teachers[3].registros, "1");
}

// Only the third and fourth fields of the first PERIODOS record are read; an empty table gives
// empty dates.
TEST_F(ExportRunTest, PeriodDatesComeFromTheFirstPeriodsRecord) {
    WriteTable(Working(), layouts::Proft(), Teachers({{{"ANA", "E1", ""}}}));
    WriteTable(Working(), SolucLayout(), {{"ANA", "1", "1", "MAT", "1A", "", ""}});
    struct Case {
        Records periods;
        std::string start, end;
    };
    for (const Case& c : {Case{{}, "", ""},
                          Case{{{"J1", "", "01/09/2026", "30/06/2027"}, {"J2", "", "02/02/2027", "03/03/2027"}},
                               "01/09/2026", "30/06/2027"}}) {
        // Rewrites the periods table and clears the previous result, state and ui, so each case
        // starts from a fresh run.
        WriteTable(Working(), layouts::Periodos(), c.periods);
        std::filesystem::remove(Result());
        state = ModuleState{};
        state.WorkingDirectory = Working();
        ui = test::RecordingUi{};
        // Re-points the file dialog at the input document, because the recording ui was just
        // replaced.
        ui.fileAnswer = (dir / "alumnos.xml").string();
        const auto teachers = Export();
        ASSERT_EQ(teachers.size(), 1u);
        ASSERT_EQ(teachers[0].lessons.size(), 1u);
        EXPECT_EQ(teachers[0].lessons[0].Value("F_INICIO"), c.start);
        EXPECT_EQ(teachers[0].lessons[0].Value("F_FIN"), c.end);
    }
}

TEST_F(ExportRunTest, EmptyTeachersTableGivesAnEmptyTimetablesSection) {
    // The fixture's teachers table is left empty here, so no teacher blocks are written.
    const auto teachers = Export();
    EXPECT_TRUE(teachers.empty());
    ExchangeDocument result;
    ASSERT_EQ(result.Load(Result()).status, LoadStatus::Loaded);
    const Node section = result.SelectSingleNode(
        result.DocumentNode(), "/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"HORARIOS_REGULARES\"]");
    ASSERT_TRUE(section);
    EXPECT_EQ(test::exporting::Attribute(result, section, "registros"), "0");
    // Nothing of the input's data block is left.
    EXPECT_TRUE(result.Rows("MATERIAS").empty());
    EXPECT_EQ(result.SelectNodes(result.DocumentNode(), "/SERVICIO/BLOQUE_DATOS/grupo_datos").size(), 2u);
}

TEST_F(ExportRunTest, MissingDocumentStopsTheRunAndTellsTheHost) {
    // Covers four runs: a cancelled dialog (empty answer) and a path that does not exist, each
    // with host mode off and on.
    for (const bool host : {false, true}) {
        for (const std::optional<std::string>& answer :
             {std::optional<std::string>(), std::optional<std::string>((dir / "no-existe.xml").string())}) {
            state = ModuleState{};
            state.WorkingDirectory = Working();
            state.HostMode = host;
            ui = test::RecordingUi{};
            ui.fileAnswer = answer;
            Run();
            EXPECT_EQ(ui.messages, std::vector<std::string>{"No existe archivo"});
            // In host mode a missing document sets ResultCode to -1 and closes the window.
            // Otherwise the code stays 0 and the window stays open. In both cases the run buttons
            // stay enabled.
            EXPECT_EQ(state.ResultCode, host ? -1 : 0);
            EXPECT_EQ(ui.closed, host);
            EXPECT_TRUE(state.RunButtonsEnabled);
            // No result file may appear under the name built from the missing document.
            EXPECT_FALSE(std::filesystem::exists(dir / "ResultadoTuvaneno-existe.xml"));
        }
    }
}

TEST_F(ExportRunTest, CancelledDialogReusesTheDocumentChosenBefore) {
    std::filesystem::remove(Working() / "PERIODOS.DBF");
    // The periods table is checked after the document has been chosen, so the first run stores the
    // choice before it stops.
    Run();  // stops at the periods table, the document stays chosen
    WriteTable(Working(), layouts::Periodos(), {});
    // The dialog is cancelled for the second run, so the export has to use the document remembered
    // from the first run.
    ui.fileAnswer.reset();
    ui.messages.clear();
    Run();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Proceso finalizado"});
    EXPECT_TRUE(std::filesystem::exists(Result()));
}

TEST_F(ExportRunTest, MissingPeriodsTableStopsWithNothingWrittenAndTablesFree) {
    std::filesystem::remove(Working() / "PERIODOS.DBF");
    // Host mode is set to show that this stop, unlike a missing document, does not close the
    // window.
    state.HostMode = true;
    Run();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"ATENCI\xD3N - PERIODOS.DBF No encontrado - Importe de nuevo XML de SIRAVEL."});
    EXPECT_FALSE(ui.closed);  // the window stays open, also for the host
    ExpectNothingDone();
}

TEST_F(ExportRunTest, DocumentsThatAreNoExchangeDocumentStopWithAMessage) {
    struct Case {
        std::string xml;
        std::string message;
    };
    // Builds 31 nested entities, each holding three references to the one before. The last one,
    // l30, would expand to 3^30 copies of "lol", about 6.2e14 characters, so the reader refuses it
    // with the size message.
    std::string laughs = "<!DOCTYPE SERVICIO [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 30; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + std::string() + "&l" + std::to_string(i - 1) + ";&l" +
                  std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";\">";
    // The cases are: an unclosed element, a root other than SERVICIO, the oversized entity
    // expansion, an entity that refers to an external file, and an unknown encoding. Each is
    // compared by the start of its message.
    for (const Case& c : {Case{"<SERVICIO><BLOQUE_DATOS></SERVICIO>", "ATENCI\xD3N - El archivo XML no es v\xE1lido"},
                          Case{"<?xml version=\"1.0\"?><OTRO><BLOQUE_DATOS/></OTRO>",
                               "ATENCI\xD3N - El archivo no es un documento de intercambio de Siravel"},
                          Case{laughs + "]><SERVICIO><BLOQUE_DATOS>&l30;</BLOQUE_DATOS></SERVICIO>",
                               "ATENCI\xD3N - Las entidades del archivo XML se expanden a un texto demasiado grande"},
                          Case{"<!DOCTYPE SERVICIO [<!ENTITY a SYSTEM \"/etc/hostname\">]>"
                               "<SERVICIO><BLOQUE_DATOS>&a;</BLOQUE_DATOS></SERVICIO>",
                               "ATENCI\xD3N - El archivo XML remite a otro archivo o a un texto que no define"},
                          Case{"<?xml version=\"1.0\" encoding=\"EBCDIC-XYZ\"?><SERVICIO><BLOQUE_DATOS/></SERVICIO>",
                               "ATENCI\xD3N - El archivo XML est\xE1 codificado en 'EBCDIC-XYZ'"}}) {
        const std::string before = c.xml;
        ui = test::RecordingUi{};
        ui.fileAnswer = WriteDocument("alumnos.xml", c.xml);
        Run();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].substr(0, c.message.size()), c.message);
        EXPECT_EQ(ui.errors, std::vector<std::string>{});
        // The rejected input file must keep exactly the bytes it was written with.
        EXPECT_EQ(test::ReadFile(dir / "alumnos.xml"), before);
        ExpectNothingDone();
    }
}

TEST_F(ExportRunTest, AcademicYearIsTheFirstFiveCharactersOfTheBlocksFirstChild) {
    struct Case {
        std::string block;
        std::string year;
    };
    // The year is the first five characters of the text of BLOQUE_DATOS's first child. "2026/27"
    // gives "2026/", and "2026" is shorter, so it is kept whole. A comment node counts as that
    // child. An empty block gives an empty year.
    for (const Case& c : {Case{"<grupo_datos><dato>2026/27</dato></grupo_datos><grupo_datos/>", "2026/"},
                          Case{"<grupo_datos><dato>2026</dato></grupo_datos>", "2026"},
                          Case{"<!-- a\xF1o -->", " a\xF1o "},
                          Case{"", ""}}) {
        ui = test::RecordingUi{};
        // The buttons are enabled again before each pass, in case the previous export disabled
        // them.
        state.RunButtonsEnabled = true;
        ui.fileAnswer = WriteDocument("alumnos.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                     "<SERVICIO><BLOQUE_DATOS>" + c.block + "</BLOQUE_DATOS></SERVICIO>");
        Export();
        ExchangeDocument result;
        ASSERT_EQ(result.Load(Result()).status, LoadStatus::Loaded);
        const auto years = result.SelectNodes(result.DocumentNode(), "/SERVICIO/BLOQUE_DATOS/grupo_datos/dato");
        ASSERT_FALSE(years.empty());
        EXPECT_EQ(ExchangeDocument::Text(years[0]), c.year);
    }
}

// An internal entity gives the academic year its text; the document type
// with its declaration stays before the new root, and the result reads back.
TEST_F(ExportRunTest, AnInternalEntityIsReadAsItsText) {
    // The entity's text "2026/27" is expanded before the five-character cut, which gives "2026/".
    ui.fileAnswer = WriteDocument("alumnos.xml",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<!DOCTYPE SERVICIO [<!ENTITY curso \"2026/27\">]>\n"
                                  "<SERVICIO><BLOQUE_DATOS><grupo_datos><dato>&curso;</dato></grupo_datos>"
                                  "</BLOQUE_DATOS></SERVICIO>\n");
    Export();
    EXPECT_EQ(test::XmllintComplaint(Result()), "");
    ExchangeDocument result;
    ASSERT_EQ(result.Load(Result()).status, LoadStatus::Loaded);
    const auto years = result.SelectNodes(result.DocumentNode(), "/SERVICIO/BLOQUE_DATOS/grupo_datos/dato");
    ASSERT_FALSE(years.empty());
    EXPECT_EQ(ExchangeDocument::Text(years[0]), "2026/");
}

// Nodes outside the input's root stay, the new root follows them; the input
// file itself is never changed; the result of a result file is named again.
TEST_F(ExportRunTest, ResultLiesBesideTheDocumentAndTheInputIsUntouched) {
    const std::string input = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- exportado -->\n"
                              "<SERVICIO><BLOQUE_DATOS><a>x</a></BLOQUE_DATOS></SERVICIO>\n";
    ui.fileAnswer = WriteDocument("alumnos.xml", input);
    Export();
    // The input file is read back to show it was left unchanged.
    EXPECT_EQ(test::ReadFile(dir / "alumnos.xml"), input);
    const std::string saved = test::ReadFile(Result());
    // The declaration and the comment in front of the input's root are copied first, and the new
    // SERVICIO root follows them.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- exportado -->\n<SERVICIO modulo=", 0), 0u)
        << saved;

    state = ModuleState{};
    state.WorkingDirectory = Working();
    ui = test::RecordingUi{};
    // Exporting the result file itself adds the prefix a second time instead of reusing the same
    // name.
    ui.fileAnswer = Result().string();
    Export();
    EXPECT_TRUE(std::filesystem::exists(dir / "ResultadoTuvaneResultadoTuvanealumnos.xml"));
    EXPECT_EQ(ResultFileName("/datos/alumnos.xml"), std::filesystem::path("/datos/ResultadoTuvanealumnos.xml"));
}

// On Windows a result of the same name in other letters is the same file: it
// is replaced, keeping its spelling, and no second result appears beside it.
TEST_F(ExportRunTest, AResultInOtherLetterCaseIsReplacedUnderItsSpelling) {
    const std::filesystem::path earlier = dir / "resultadotuvanealumnos.xml";
    // An earlier result exists under a name that differs from the expected one only in letter
    // case.
    test::WriteFile(earlier, "<?xml version=\"1.0\"?>\n<SERVICIO>resultado anterior</SERVICIO>\n");
    Run();
    ASSERT_EQ(ui.messages, std::vector<std::string>{"Proceso finalizado"});
    // After the run, the folder holds only MTEMP, the input and the earlier file. The new result
    // went into that file, keeping its spelling, and no second file was created.
    EXPECT_EQ(test::FileNames(dir.Path()),
              (std::vector<std::string>{"MTEMP", "alumnos.xml", "resultadotuvanealumnos.xml"}));
    EXPECT_EQ(test::XmllintComplaint(earlier), "");
    ExchangeDocument result;
    ASSERT_EQ(result.Load(earlier).status, LoadStatus::Loaded);
    // Reading the overwritten file back shows the new export's two groups, not the earlier
    // content.
    EXPECT_EQ(result.SelectNodes(result.DocumentNode(), "/SERVICIO/BLOQUE_DATOS/grupo_datos").size(), 2u);
}

TEST_F(ExportRunTest, FailuresEndTheRunWithTheirMessageAndNothingWritten) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> arrange;  // given the working directory
        std::string error;
    };
    // Writes one ANA lesson whose slot has the given start and end clock texts. Minutes are read
    // from the last two characters, so "8:3" yields ":3".
    const auto withLesson = [](const std::filesystem::path& working, const char* from, const char* to) {
        WriteTable(working, layouts::Proft(), Teachers({{{"ANA", "E1", ""}}}));
        WriteTable(working, SolucLayout(), {{"ANA", "1", "1", "MAT", "1A", "", ""}});
        WriteTable(working, layouts::Diashorast(), {{"11", "T1", "1", "", "1", "", from, to, "55"}});
    };
    const std::vector<Case> cases = {
        {"clock text whose minutes are no number",
         [&](const std::filesystem::path& working) { withLesson(working, "8:3", "09:00"); }, "':3' no es un valor entero v\xE1lido"},
        {"clock text whose hours are no number",
         [&](const std::filesystem::path& working) { withLesson(working, "08:00", "xx:00"); }, "'xx' no es un valor entero v\xE1lido"},
        {"solution table without a field that the run reads",
         [](const std::filesystem::path& working) {
             WriteTable(working, layouts::Proft(), Teachers({{{"ANA", "E1", ""}}}));
             TableLayout layout = SolucLayout();
             // Dropping the last field removes AULA, which the run reads, so opening the solution
             // table fails with that field's name.
             layout.fields.pop_back();  // no AULA
             WriteTable(working, layout, {{"ANA", "1", "1", "MAT", "1A", ""}});
         },
         "No se encuentra el campo 'AULA'"},
        {"damaged solution table",
         [](const std::filesystem::path& working) {
             std::string bytes = test::ReadFile(working / "SOLUC.DBF");
             // Keeps only the first 40 bytes of the solution table, which is too short for a
             // complete table.
             test::WriteFile(working / "SOLUC.DBF", bytes.substr(0, 40));
         },
         "est\xE1 da\xF1" "ado o incompleto"},
        {"missing groups table",
         [](const std::filesystem::path& working) { std::filesystem::remove(working / "GRUPOST.DBF"); }, "no existe el archivo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = ModuleState{};
        state.WorkingDirectory = Working();
        ui = test::RecordingUi{};
        ui.fileAnswer = (dir / "alumnos.xml").string();
        c.arrange(Working());
        Run();
        // Each failure must give exactly one error and no message, and must leave nothing behind.
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_NE(ui.errors[0].find(c.error), std::string::npos) << ui.errors[0];
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        ExpectNothingDone();
        // Rewrites the tables the cases may have damaged or removed, so the next case starts from
        // valid empty tables.
        WriteTable(Working(), SolucLayout(), {});
        WriteTable(Working(), layouts::Grupost(), {});
        WriteTable(Working(), layouts::Diashorast(), {});
    }
}

// A folder standing where the result file goes: the export tells the file it
// could not write, with the system's reason and the advice that fits it, and
// leaves the folder as it was.
TEST_F(ExportRunTest, AResultThatCannotBeWrittenIsToldWithItsReasonAndAdvice) {
    // A folder with a file inside is placed at the result path, so writing the result fails.
    std::filesystem::create_directory(Result());
    test::WriteFile(Result() / "inside.txt", "kept");
    Run();
    ASSERT_EQ(ui.errors.size(), 1u);
    const std::string& told = ui.errors[0];
    // The error must read "Unable to write to <path> (<reason>). <advice>", with a reason that is
    // not empty.
    const std::string start = "Unable to write to " + Result().string() + " (";
    EXPECT_EQ(told.rfind(start, 0), 0u) << told;
    const std::size_t reasonEnd = told.find("). ", start.size());
    ASSERT_NE(reasonEnd, std::string::npos) << told;
    EXPECT_GT(reasonEnd, start.size()) << told;  // a reason is given
    const std::string advice = told.substr(reasonEnd + 3);
    const std::vector<std::string> advices = {msg::kAdviseCloseMorvalen, msg::kAdviseFreeSpace,
                                              msg::kAdviseWritePermission, msg::kAdviseShorterPath,
                                              msg::kAdviseRemoveLink, msg::kAdviseRetry};
    // The advice after the reason must be exactly one of the six advice texts listed above.
    EXPECT_NE(std::find(advices.begin(), advices.end(), advice), advices.end()) << told;
    EXPECT_EQ(test::ReadFile(Result() / "inside.txt"), "kept");
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
}

TEST_F(ExportRunTest, TablesHeldByAnotherProgramStopTheRun) {
    // Holds the subjects table open before the run, so the run finds it in use and stops.
    Table held(Working(), layouts::Asigt());
    held.Open(true);
    Run();
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("otro programa la tiene abierta"), std::string::npos) << ui.errors[0];
    // The table is closed before ExpectNothingDone, so the tables are free again when the
    // after-state is checked.
    held.Close();
    ExpectNothingDone();
}

}  // namespace
}  // namespace vindeleo
