// "vindeleo.exe copias" under Wine: the copies window, found among the
// program's top-level windows and answered through the Win32 API as the host
// tests answer the main window. Two imports of the demo school (a.xml with
// the template J2 over an old grid, then b.xml with J1) are made in this
// process, through the same library, before the program starts.

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "desk/CopiesFixture.h"
#include "desk/CopiesSession.h"
#include "session/ModuleState.h"
#include "support/TestSupport.h"
#include "windows/HostHarness.h"
#include "windows/WindowSupport.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;
using test::ClassOf;
using test::Descendants;
using test::Narrow;
using test::Pump;
using test::PumpUntil;
using test::Text;

const std::wstring kCopiesCaption = L"Copias de las tablas";

using test::Tables;

// UTF-16 to UTF-8, so that gtest prints a failing window text readably. Four bytes per UTF-16 unit
// is always enough, and the buffer is then shrunk to the count WideCharToMultiByte returns; a
// failed conversion returns 0 and leaves an empty string.
std::string Utf8(const std::wstring& text) {
    std::string bytes(static_cast<std::size_t>(text.size()) * 4, '\0');
    bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                              bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                              nullptr)));
    return bytes;
}

// A Windows-1252 text of the library as the window's UTF-16.
std::wstring W(const std::string& text1252) {
    // One UTF-16 unit per byte is enough because code page 1252 maps each byte to one character.
    // The length is trimmed to what MultiByteToWideChar reports, and a failure gives an empty
    // string.
    std::wstring text(text1252.size(), L'\0');
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(1252, 0, text1252.data(), static_cast<int>(text1252.size()),
                                                             text.data(), static_cast<int>(text.size()))));
    return text;
}

// The whole text of a control, however long.
std::wstring FullText(HWND control) {
    // WM_GETTEXTLENGTH leaves out the terminating null, hence the +1 for the buffer. WM_GETTEXT
    // returns the count copied without the null, and the resize trims the string to it.
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// Removing every '\r' lets the edit control's text and the command line's output be compared line
// by line, whatever line ends each uses.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Fixture: HostHarness starts the program and provides the window waits and answer helpers, and
// SetUp first makes the two imports of the demo school into kMtemp. The tests then read the copies
// in kMtemp/COPIAS both through the library (Copies) and through the window.
class CopiesWindowTest : public test::HostHarness {
protected:
    void SetUp() override {
        HostHarness::SetUp();
        // ASSERT_NO_FATAL_FAILURE returns from SetUp at once if the imports fail, so no test body
        // runs against half-made tables.
        ASSERT_NO_FATAL_FAILURE(
            test::ImportTheDemoSchoolTwice(test::gSourceDir / "samples" / "demo-school.xml", dir.Path(), kMtemp,
                                          Program()));
    }

    // The copies as the window's session lists them.
    std::vector<CopyRow> Copies() const { return ListCopyRows(kMtemp); }

    // Starts the program with the one argument "copias". A null result means the window never
    // appeared, and each caller asserts on it. The 300 ms pump gives the new window time to handle
    // its pending messages before the list is read.
    HWND Open() {
        Start(L"copias");
        HWND window = WaitForWindow(kCopiesCaption);
        if (window) Pump(300);
        return window;
    }

    // Searches every descendant, not only direct children, and returns the first of that class
    // whose text matches; an empty text matches any. A miss adds a non-fatal failure and returns
    // null, so the caller's ASSERT_NE can stop the test.
    static HWND Control(HWND window, const wchar_t* className, const std::wstring& text = {}) {
        for (HWND control : Descendants(window))
            if (ClassOf(control) == className && (text.empty() || Text(control) == text)) return control;
        ADD_FAILURE() << "no " << Narrow(className) << " " << Narrow(text);
        return nullptr;
    }
    static HWND List(HWND window) { return Control(window, L"ListBox"); }
    static HWND Button(HWND window, const std::wstring& caption) { return Control(window, L"Button", caption); }

    // Each row is read into a buffer of LB_GETTEXTLEN plus one for the null, then trimmed to the
    // length LB_GETTEXT returns. The row keeps its tab-separated columns as the list holds them.
    static std::vector<std::wstring> Rows(HWND list) {
        std::vector<std::wstring> rows;
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
            rows.push_back(text);
        }
        return rows;
    }

    // Moves the list's selection down a row, as the arrow key does.
    static void SelectNext(HWND list) {
        // Posting the arrow key lets the list box run its own keyboard handling and notify its
        // window, as a user's keypress would; LB_SETCURSEL would move the selection without that
        // notification. PumpUntil waits for the index to reach before + 1, for example row 0 to
        // row 1. The last 200 ms pump lets the window act on the change before buttons are
        // checked.
        const LRESULT before = SendMessageW(list, LB_GETCURSEL, 0, 0);
        PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(list, WM_KEYUP, VK_DOWN, 0);
        const auto moved = PumpUntil<bool>([&]() -> std::optional<bool> {
            if (SendMessageW(list, LB_GETCURSEL, 0, 0) == before + 1) return true;
            return std::nullopt;
        });
        EXPECT_TRUE(moved) << "the selection stays";
        Pump(200);
    }

    // The next question box "Vindeleo": its text and icon, answered with IDYES or IDNO.
    test::Box AnswerQuestion(int answer) {
        // The question box is the dialog-class window captioned Vindeleo. Its icon and text come
        // from its Static controls, and the icon control is told apart by the SS_ICON style.
        test::Box box;
        box.window = WaitForWindow(L"Vindeleo", L"#32770");
        if (!box.window) {
            ADD_FAILURE() << "no question box";
            return box;
        }
        for (HWND control : Descendants(box.window)) {
            if (ClassOf(control) != L"Static") continue;
            if ((GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                box.icon = test::IconShown(control);
            else if (!Text(control).empty())
                box.text = Text(control);
        }
        // Both Yes and No must exist. The answer is posted as that button's click command, and the
        // box must be gone before returning so that the next step does not find it.
        EXPECT_NE(GetDlgItem(box.window, IDYES), nullptr);
        EXPECT_NE(GetDlgItem(box.window, IDNO), nullptr);
        PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        EXPECT_TRUE(WaitUntilGone(box.window)) << "the question box stays";
        return box;
    }

    // Cerrar must end the whole program, and afterwards no HostFile may exist.
    void Close(HWND window) {
        PostMessageW(Button(window, L"&Cerrar"), BM_CLICK, 0, 0);
        ExpectEnds();
        EXPECT_FALSE(fs::exists(HostFile())) << "not the host's program: no result left";
    }

    // vindeleo-cli.exe beside the program, its standard output.
    std::string Cli(const std::wstring& arguments) {
        // Output and error output share one file handle, created inheritable because
        // CreateProcessW with inheritance on passes only inheritable handles. The working
        // directory is dir, so a relative name such as a.xml is found there. The code 99 stays
        // only if GetExitCodeProcess fails, and the expectation of 0 then fails.
        const fs::path output = dir / "cli-output.txt";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE file = CreateFileW(output.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        std::wstring commandLine = L"\"" + (test::gProgram.parent_path() / "vindeleo-cli.exe").wstring() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = file;
        startup.hStdError = file;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION cli{};
        EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                   dir.Path().wstring().c_str(), &startup, &cli));
        WaitForSingleObject(cli.hProcess, 120000);
        DWORD code = 99;
        GetExitCodeProcess(cli.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(cli.hProcess);
        CloseHandle(cli.hThread);
        CloseHandle(file);
        return test::ReadFile(output);
    }
};

// The first row must be b.xml, the later import, and the second a.xml. The Estado column is empty
// for an intact copy. Row 0 is selected, with Restaurar enabled.
TEST_F(CopiesWindowTest, TheOneWordCopiasShowsTheCopiesNewestFirst) {
    HWND window = Open();
    ASSERT_NE(window, nullptr) << "no copies window";
    test::TakeScreenshot(window, "win32-copies-window");
    const SIZE size = test::ClientSize(window);
    EXPECT_EQ(size.cx, 632);
    EXPECT_EQ(size.cy, 400);
    EXPECT_EQ(test::TopLevelWindows(process.dwProcessId).size(), 1u) << "no main window beside it";
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    for (const wchar_t* title : {L"Fecha y hora", L"Documento", L"Tablas", L"Estado",
                                 L"Copias de las tablas que guarda cada importaci\u00f3n"})
        EXPECT_NE(Control(window, L"Static", title), nullptr);

    HWND list = List(window);
    ASSERT_NE(list, nullptr);
    const std::vector<CopyRow> copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    const std::vector<std::wstring> rows = Rows(list);
    ASSERT_EQ(rows.size(), 2u);
    // Both sides pass through W and Utf8, so the library's 1252 date text is compared with the
    // list's UTF-16 as UTF-8, which prints readably on a mismatch.
    EXPECT_EQ(Utf8(rows[0]), Utf8(W(copies[0].when + "\tb.xml\t9\t")));
    EXPECT_EQ(Utf8(rows[1]), Utf8(W(copies[1].when + "\ta.xml\t1\t")));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(Button(window, L"&Restaurar")));
    Close(window);
}

// The older copy is Copies()[1], reached by one SelectNext from row 0. Answered No, nothing in
// kMtemp may change, file times included, and the list keeps two rows. Answered Yes, the tables of
// now become a third copy, which is listed first.
TEST_F(CopiesWindowTest, RestaurarOnTheOlderCopyAnsweredNoThenYes) {
    HWND window = Open();
    ASSERT_NE(window, nullptr) << "no copies window";
    const CopyRow older = Copies()[1];
    const auto copied = Tables(kMtemp / "COPIAS" / older.label);
    HWND list = List(window);
    SelectNext(list);

    // Comparing file times as well as bytes catches even a rewrite of identical contents.
    const auto before = test::SnapshotWithTimes(kMtemp);
    PostMessageW(Button(window, L"&Restaurar"), BM_CLICK, 0, 0);
    test::Box question = AnswerQuestion(IDNO);
    EXPECT_EQ(Utf8(question.text),
              Utf8(W("ATENCI\xD3N - Esta copia no tiene las tablas Materias y actividades, Profesores, Aulas, Cursos, "
                     "Grupos, Asignaciones, Horas, Tramos horarios, Periodos: restaurarla las quita de la carpeta de "
                     "trabajo, y Morvalen las necesita para el horario. \xBFVolver a poner las tablas de la copia del " +
                     older.when + " (a.xml)? Las tablas de ahora se guardan en una copia nueva.")));
    EXPECT_EQ(question.icon, "question");
    Pump(500);
    EXPECT_EQ(test::SnapshotWithTimes(kMtemp), before);
    EXPECT_EQ(Rows(list).size(), 2u);

    PostMessageW(Button(window, L"&Restaurar"), BM_CLICK, 0, 0);
    question = AnswerQuestion(IDYES);
    const test::Box told = AnswerBox();
    const std::vector<CopyRow> copies = Copies();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_TRUE(Utf8(told.text).starts_with("Restaurada la copia del " + older.when + ".")) << Utf8(told.text);
    EXPECT_TRUE(Utf8(told.text).ends_with(" se guardan en la copia del " + copies[0].when + ".")) << Utf8(told.text);
    EXPECT_FALSE(told.hasIcon);
    EXPECT_EQ(Tables(kMtemp), copied);  // byte for byte the copy: the old grid, no table of the imports
    EXPECT_EQ(copied, (std::map<std::string, std::string>{{"JORNADAS.DBF", test::kOldGrid}}));
    // The list must be read again after the restore. Its new first row names the restoration and
    // the label of the restored copy.
    const auto refreshed = PumpUntil<bool>([&]() -> std::optional<bool> {
        if (Rows(list).size() == 3u) return true;
        return std::nullopt;
    });
    ASSERT_TRUE(refreshed) << "the list is not read again";
    EXPECT_EQ(Utf8(Rows(list)[0]), Utf8(W(copies[0].when + "\trestauraci\xF3n de " + older.label + "\t9\t")));
    Close(window);
}

// Cutting the last byte off a kept PROFT.DBF makes the newest copy unusable. Its row gets an empty
// Tablas column and the damage message, and Restaurar stays disabled while it is selected. Moving
// to the intact older copy enables Restaurar.
TEST_F(CopiesWindowTest, ADamagedCopyIsListedUnusableAndCannotBeRestored) {
    const std::string label = Copies()[0].label;
    const fs::path kept = kMtemp / "COPIAS" / label / "PROFT.DBF";
    const std::string bytes = test::ReadFile(kept);
    test::WriteFile(kept, bytes.substr(0, bytes.size() - 1));

    HWND window = Open();
    ASSERT_NE(window, nullptr) << "no copies window";
    HWND list = List(window);
    const std::vector<std::wstring> rows = Rows(list);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Utf8(rows[0]), Utf8(W(Copies()[0].when + "\tb.xml\t\tno utilizable: el archivo PROFT.DBF est\xE1 da\xF1"
                                                          "ado o incompleto")));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(Button(window, L"&Restaurar")));
    SelectNext(list);
    EXPECT_TRUE(IsWindowEnabled(Button(window, L"&Restaurar")));
    Close(window);
}

TEST_F(CopiesWindowTest, RevisarUnDocumentoShowsTheReportOfTheCommandLinesCheck) {
    HWND window = Open();
    ASSERT_NE(window, nullptr) << "no copies window";
    // Reviewing a document must change nothing in kMtemp. The snapshot is compared after the
    // report closes and again after the refused document.
    const auto before = test::SnapshotWithTimes(kMtemp);

    PostMessageW(Button(window, L"Re&visar un documento..."), BM_CLICK, 0, 0);
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(L"a.xml"));
    ASSERT_NO_FATAL_FAILURE(AnswerChooser());  // closed by its title bar: its first template
    HWND report = WaitForWindow(L"Comprobaci\u00f3n de la importaci\u00f3n");
    ASSERT_NE(report, nullptr) << "no report window";
    Pump(300);
    test::TakeScreenshot(report, "win32-copies-report");
    HWND memo = Control(report, L"Edit");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(memo, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongPtrW(memo, GWL_STYLE) & WS_VSCROLL);
    const std::wstring shown = FullText(memo);

    // "Copiar": the whole report on the clipboard.
    PostMessageW(Button(report, L"C&opiar"), BM_CLICK, 0, 0);
    Pump(500);
    std::wstring copied;
    // OpenClipboard(nullptr) ties the clipboard to this task. The text is copied out of the locked
    // memory before GlobalUnlock, because the pointer is valid only while the memory is locked.
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            copied = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    EXPECT_EQ(Utf8(copied), Utf8(shown));
    PostMessageW(Button(report, L"&Cerrar"), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntilGone(report));
    EXPECT_EQ(test::SnapshotWithTimes(kMtemp), before);

    // The command line's check of the same document: the same report.
    const std::string cli = WithoutCarriageReturns(Cli(L"check a.xml"));
    // The command line's output has one more final newline than the edit control's text, hence the
    // "\n" added to the shown side. PROFT must appear, so the report cannot be empty on both
    // sides.
    EXPECT_EQ(WithoutCarriageReturns(Utf8(shown)) + "\n", cli);
    EXPECT_NE(cli.find("PROFT"), std::string::npos);

    // A document that the import refuses: its message, no report.
    test::WriteFile(dir / "roto.xml", "<DATOS><FILA></DATOS>");
    PostMessageW(Button(window, L"Re&visar un documento..."), BM_CLICK, 0, 0);
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(L"roto.xml"));
    const test::Box refused = AnswerBox();
    EXPECT_EQ(refused.text.rfind(W("ATENCI\xD3N - El archivo XML no es v\xE1lido"), 0), 0u) << Utf8(refused.text);
    EXPECT_EQ(test::SnapshotWithTimes(kMtemp), before);
    Close(window);
}

// F1 asks HTML Help for the copies window's own help context, which the
// guide maps to its page: Wine's HTML Help keeps its window only for a mapped
// context.
TEST_F(CopiesWindowTest, F1ShowsTheCopiesPageOfTheGuide) {
    // The help file is copied into the started program's directory before the program starts, so
    // that F1 finds the guide.
    fs::copy_file(test::gProgram.parent_path() / "SIRAVEL.chm", Program() / "SIRAVEL.chm");
    HWND window = Open();
    ASSERT_NE(window, nullptr) << "no copies window";
    // F1 goes to the list as a keystroke, so the copies window's own F1 handling picks the help
    // context. The viewer must still be visible after the pump, and it must close with the
    // program.
    PostMessageW(List(window), WM_KEYDOWN, VK_F1, 0);
    HWND viewer = WaitForWindow(L"Ayuda de Vindeleo", L"HH Parent");
    ASSERT_NE(viewer, nullptr) << "F1 shows no HTML Help window";
    Pump(500);
    EXPECT_TRUE(IsWindow(viewer) && IsWindowVisible(viewer)) << "help context 4 is not mapped";
    Close(window);
    EXPECT_TRUE(WaitUntilGone(viewer));
}

}  // namespace
}  // namespace vindeleo
