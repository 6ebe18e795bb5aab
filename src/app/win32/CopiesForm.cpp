/*
 * Win32 copies window and its report window. TCopiasForm builds its controls, then a Win32RunUi,
 * then a CopiesSession that is given the window as its CopiesWindow, and it refreshes the list
 * before Run shows the window. The Restore and Check buttons hand the list's selection and the
 * clicks to the session, and ShowRows, Confirm and ShowReport are what the window offers it for
 * rows, questions and reports. TInformeForm shows a report's lines modally in a read-only edit
 * control and can copy them to the clipboard or save them to a file.
 */
#include "app/win32/CopiesForm.h"

#include <commdlg.h>

#include <cstring>
#include <filesystem>

#include "app/win32/Win32RunUi.h"
#include "app/win32/WindowLoop.h"
#include "desk/Guide.h"
#include "session/ModuleState.h"
#include "session/RunSupport.h"
#include "text/Messages.h"

namespace vindeleo::win32 {

namespace {
namespace layout = design::copies_window;
namespace report = design::report_window;
constexpr const wchar_t* kClass = L"VindeleoCopiasForm";
constexpr const wchar_t* kReportClass = L"VindeleoInforme";

// The copies window's ids start at 100, with the column titles taking kColumnTitle and one more id
// per column; the report's ids start at 200.
enum ControlId : int {
    kListaCopias = 100, kBRestaurar, kBRevisar, kBCerrar, kLabelCopias, kColumnTitle,
    kMemoInforme = 200, kBCopiar, kBGuardar, kBCerrarInforme
};

// There is no sizing frame and no minimise or maximise box, so both windows keep their designed
// size; WS_EX_CONTROLPARENT lets Tab reach the controls inside the child panels.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// The average character width of a font as the list box takes it for its
// tab stops (a quarter of it is the unit of LB_SETTABSTOPS).
int AverageCharWidth(HWND control, HFONT font) {
    static const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    const WindowDc dc(control);
    const Selected selected(dc.get(), font);
    GetTextExtentPoint32W(dc.get(), letters, 52, &extent);
    // There are 52 letters, so extent.cx / 26 is twice the average width, and (x + 1) / 2 rounds
    // it to the nearest pixel: a width of 338 gives 13 and then 7. A failed measurement falls back
    // to 6.
    return extent.cx > 0 ? (extent.cx / 26 + 1) / 2 : 6;
}

// A row's columns, separated by tabs, as the list box draws them.
std::wstring RowText(const CopyRow& row) {
    if (!row.IsCopy()) return Wide(row.note);  // a stopped run, across the row
    std::wstring text;
    const auto columns = CopyRowTexts(row);
    // For example, the columns a, b and c become a\tb\tc, which LBS_USETABSTOPS lines up under the
    // column titles.
    for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? L"\t" : L"") + Wide(columns[i]);
    return text;
}

// The report's lines as the edit control shows them.
std::wstring ReportText(const std::vector<std::string>& lines) {
    std::wstring text;
    // Multiline edit controls break lines at \r\n, not at a bare \n.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + Wide(lines[i]);
    return text;
}

std::wstring SaveFilter() {
    const std::wstring pattern = Wide(msg::kSaveDialogFilter);
    // A common dialog's filter is made of pairs of description and pattern, each ended by a NUL,
    // with one more NUL ending the list; here the description is the pattern itself.
    return pattern + L'\0' + pattern + L'\0' + L'\0';
}
}  // namespace

// --- the report ---------------------------------------------------------------------

TInformeForm::TInformeForm(std::vector<std::string> lines, RunUi& ui) : lines_(std::move(lines)), ui_(ui) {}

void TInformeForm::ShowModal(HWND owner) {
    Create(kReportClass, msg::kReportCaption, kStyle, kExStyle, owner, report::kClientWidth, report::kClientHeight);
    HWND panel = CreateGradientPanel(window_, design::kWarmGradient, report::kButtonPanel);
    GlyphButton(panel, msg::kCopyButton, kBCopiar, report::kBCopiar, Glyph::None);
    GlyphButton(panel, msg::kSaveButton, kBGuardar, report::kBGuardar, Glyph::None);
    GlyphButton(panel, msg::kCloseButton, kBCerrarInforme, report::kBCerrar, Glyph::Close);
    memo_ = PlacedControl(window_, L"EDIT", "",
                          WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                              ES_AUTOHSCROLL,
                          kMemoInforme, report::kMemoInforme, FontOf(design::kReportFont), WS_EX_CLIENTEDGE);
    SendMessageW(memo_, EM_SETLIMITTEXT, 0, 0);  // as long as the report is
    SetWindowTextW(memo_, ReportText(lines_).c_str());
    Centre();
    Window::ShowModal(owner, memo_);
}

LRESULT TInformeForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) break;
            switch (LOWORD(wParam)) {
                case kBCopiar: BCopiarClick(); return 0;
                case kBGuardar: BGuardarClick(); return 0;
                case kBCerrarInforme:
                case IDCANCEL: CloseModal(); return 0;  // "Cerrar" and Escape
            }
            break;
        case WM_CTLCOLORSTATIC:
            // The read-only report on the window's own background colour.
            if (reinterpret_cast<HWND>(lParam) == memo_) {
                SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        case WM_CLOSE:
            CloseModal();
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TInformeForm::BCopiarClick() {
    const std::wstring text = ReportText(lines_);
    if (!OpenClipboard(window_)) return;
    EmptyClipboard();
    // The terminating NUL is copied too, so ten characters take 22 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds, the system owns the memory; it is freed here only when
        // that call fails. A clipboard that cannot be opened leaves the click with no effect.
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

void TInformeForm::BGuardarClick() {
    ShowingErrors(ui_, [this] {
        const auto file =
            AskFileName(window_, FileDialogKind::Save, SaveFilter(), msg::kSaveDialogTitle, msg::kSaveDialogSuffix);
        if (file) CopiesSession::SaveReport(*file, lines_);
    });
}

// --- the copies window --------------------------------------------------------------

TCopiasForm::TCopiasForm(ModuleState& state, HtmlHelp& help) : state_(state), help_(help) {
    Create(kClass, msg::kCopiesCaption, kStyle, kExStyle, nullptr, layout::kClientWidth, layout::kClientHeight);
    BuildControls();
    ui_ = std::make_unique<Win32RunUi>(window_, [this] { HelpContext(); });
    // The session is built after the UI because it takes *ui_. Refresh runs last, so the list is
    // filled before Run shows the window.
    session_ = std::make_unique<CopiesSession>(state_, *ui_, static_cast<CopiesWindow&>(*this));
    Centre();
    session_->Refresh();
}

TCopiasForm::~TCopiasForm() = default;

void TCopiasForm::BuildControls() {
    HFONT font = FontOf(design::kWindowFont);
    // The upper panel first: the list comes first in the tab order, then the buttons.
    HWND upper = CreateGradientPanel(window_, design::kWarmGradient, layout::kUpperPanel);
    HWND lower = CreateGradientPanel(window_, design::kCoolGradient, layout::kLowerPanel);
    PlacedControl(upper, L"STATIC", msg::kCopiesHeading, SS_NOPREFIX, kLabelCopias, layout::kLabelCopias,
                  FontOf(design::kHeadingFont));
    // The column titles over the list's rows, each over its column; the
    // columns' tab stops where the next one starts.
    const design::Box list = layout::kListaCopias;
    const auto titles = CopyColumnTitles();
    INT stops[kCopyColumns - 1];
    int start = 0;
    for (std::size_t i = 0; i < kCopyColumns; ++i) {
        const int width = layout::kColumnWidths[i];
        PlacedControl(upper, L"STATIC", titles[i], SS_NOPREFIX, kColumnTitle + static_cast<int>(i),
                      {list.x + 3 + start, list.y, width - 3, layout::kTitleHeight}, font);
        start += width;
        // With column widths of 80, 120 and 60 the stops are 80 and 200: the first column starts
        // at 0 and needs no stop, so there is one stop fewer than there are columns.
        if (i + 1 < kCopyColumns) stops[i] = start;
    }
    // LBS_NOTIFY gives the LBN_SELCHANGE that updates Restore, LBS_USETABSTOPS expands the rows'
    // tabs, and LBS_NOINTEGRALHEIGHT keeps the designed height instead of shrinking the list to
    // whole rows.
    ListaCopias = PlacedControl(upper, L"LISTBOX", "",
                                WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS |
                                    LBS_NOINTEGRALHEIGHT,
                                kListaCopias,
                                {list.x, list.y + layout::kTitleHeight, list.width, list.height - layout::kTitleHeight},
                                font);
    const int quarter = AverageCharWidth(ListaCopias, font);
    // LB_SETTABSTOPS takes dialog units, each a quarter of the average character width: a scaled
    // stop of 100 pixels with an average width of 6 becomes MulDiv(100, 4, 6) = 67.
    for (INT& stop : stops) stop = MulDiv(Scaled(stop), 4, quarter);
    SendMessageW(ListaCopias, LB_SETTABSTOPS, kCopyColumns - 1, reinterpret_cast<LPARAM>(stops));

    BRestaurar = GlyphButton(lower, msg::kRestoreButton, kBRestaurar, layout::kBRestaurar, Glyph::CheckMark);
    BRevisar = GlyphButton(lower, msg::kCheckButton, kBRevisar, layout::kBRevisar, Glyph::None);
    BCerrar = GlyphButton(lower, msg::kCloseButton, kBCerrar, layout::kBCerrar, Glyph::Close);
}

int TCopiasForm::Run() {
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetFocus(ListaCopias);
    return RunWindowLoop(window_, [this] { HelpContext(); });
}

LRESULT TCopiasForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // The list's selection change comes with its own notification code, so it is checked
            // before the test for a button click.
            if (LOWORD(wParam) == kListaCopias && HIWORD(wParam) == LBN_SELCHANGE) {
                SelectionChanged();
                return 0;
            }
            if (HIWORD(wParam) != BN_CLICKED) break;
            switch (LOWORD(wParam)) {
                case kBRestaurar:
                    // The current row goes to the session as it is; with no row selected,
                    // LB_GETCURSEL gives LB_ERR, which is -1.
                    session_->Restore(static_cast<int>(SendMessageW(ListaCopias, LB_GETCURSEL, 0, 0)));
                    return 0;
                case kBRevisar: session_->Check(); return 0;
                case kBCerrar:
                // Posting WM_CLOSE sends Cerrar and Escape down the same path as the close box,
                // through WM_CLOSE and DestroyWindow.
                case IDCANCEL: PostMessageW(window_, WM_CLOSE, 0, 0); return 0;  // "Cerrar" and Escape
            }
            break;
        case WM_CLOSE:
            DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            help_.CloseAll();  // the help windows go with the program
            window_ = nullptr;
            // This quit message ends RunWindowLoop, and with it Run.
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

bool TCopiasForm::Busy() const { return ui_ && ui_->Busy(); }

void TCopiasForm::SelectionChanged() {
    const int row = static_cast<int>(SendMessageW(ListaCopias, LB_GETCURSEL, 0, 0));
    // Restore is enabled only when a session exists and it allows the selected row.
    EnableWindow(BRestaurar, session_ && session_->CanRestore(row));
}

void TCopiasForm::ShowRows(const std::vector<CopyRow>& rows, int selected) {
    SendMessageW(ListaCopias, LB_RESETCONTENT, 0, 0);
    for (const CopyRow& row : rows)
        SendMessageW(ListaCopias, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RowText(row).c_str()));
    SendMessageW(ListaCopias, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the Restore button is updated here; a selected value
    // of -1 leaves no row chosen.
    SelectionChanged();
}

bool TCopiasForm::Confirm(const std::string& question) {
    return MessageBoxW(window_, Wide(question).c_str(), Wide(msg::kApplicationTitle).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TCopiasForm::ShowReport(const std::vector<std::string>& lines) {
    TInformeForm report(lines, *ui_);
    report.ShowModal(window_);
}

void TCopiasForm::HelpContext() {
    OpenGuide(*ui_, [&]() -> std::optional<std::filesystem::path> {
        // Only a missing help file gives OpenGuide a path, the one the viewer looked for.
        if (help_.ShowContext(window_, design::kCopiesHelpContext) == HtmlHelp::Result::MissingFile)
            return help_.HelpFilePath();
        return std::nullopt;
    });
}

}  // namespace vindeleo::win32
