/*
 * The template chooser on Win32: a modal window whose combo box, three labels and list box show
 * what the TemplateChooser holds. ShowModal builds the window, fills it through FormActivate and
 * runs the modal loop; each edit or pick in the combo passes its text to the chooser, and
 * ShowChooser then shows the chooser's new state. Continuar, Enter, Escape and the close box all
 * go through Finish, which closes the chooser before the loop ends. A failure kept by Failed is
 * rethrown once the loop returns; otherwise the chooser's chosen template is the result.
 */
#include "app/win32/Plantillas.h"

#include <algorithm>

#include "app/win32/Look.h"
#include "app/win32/WindowLoop.h"
#include "import/Plantihoras.h"
#include "text/Messages.h"

namespace vindeleo::win32 {

namespace {
namespace layout = design::chooser;
constexpr const wchar_t* kClass = L"VindeleoPlantillas";
// A combo box's height on Win32 includes its dropped-down list.
constexpr int kDroppedComboHeight = 200;

enum ControlId : int { kPrompt = 100, kCombo, kNombre, kPlanFec1, kPlanFec2, kHours, kList, kContinuar = IDOK };

}  // namespace

TPlantillas::TPlantillas(TemplateChooser& chooser, std::function<void()> help)
    : chooser_(chooser), help_(std::move(help)) {}

void TPlantillas::Failed() noexcept {
    // Only the first failure is kept; a later one is dropped, but the window is still asked to
    // close.
    if (!failure_) failure_ = std::current_exception();
    CloseModal();
}

void TPlantillas::Build(HWND owner) {
    // Kept for the window's life, as WM_CTLCOLOREDIT hands it out on every repaint of the edit
    // field.
    yellow_.reset(CreateSolidBrush(ColourOf(design::kComboYellow)));

    // A fixed dialog frame with the system menu only.
    Create(kClass, msg::kChooserCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
           WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, owner, layout::kClientWidth, layout::kClientHeight, false);
    HFONT maroonFont = FontOf(design::kMaroonFont);

    panel_ = CreateGradientPanel(window_, design::kWarmGradient, layout::kPanel);
    PlacedControl(panel_, L"STATIC", msg::kChooserPrompt, 0, kPrompt, layout::kLabelPlantillas, FontOf(design::kPromptFont));
    design::Box combo = layout::kComboBoxPlantilla;
    // Only the height is replaced; the combo's visible edit part is sized from its font, the rest
    // is room for the list.
    combo.height = kDroppedComboHeight;
    ComboBoxPlantilla = PlacedControl(panel_, L"COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
                                      kCombo, combo, FontOf(design::kBoldFont));
    LabelNombre = PlacedControl(panel_, L"STATIC", msg::kChooserNone, SS_NOPREFIX, kNombre, layout::kLabelNombre,
                                maroonFont);
    LabelPlanFec1 = PlacedControl(panel_, L"STATIC", msg::kChooserNone, SS_NOPREFIX, kPlanFec1, layout::kLabelPlanFec1,
                                  maroonFont);
    LabelPlanFec2 = PlacedControl(panel_, L"STATIC", msg::kChooserNone, SS_NOPREFIX, kPlanFec2, layout::kLabelPlanFec2,
                                  maroonFont);
    PlacedControl(panel_, L"STATIC", msg::kChooserHours, 0, kHours, layout::kLabel1, maroonFont);
    ListBox1 = PlacedControl(panel_, L"LISTBOX", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
                                                         LBS_NOTIFY, kList, layout::kListBox1, FontOf(design::kWindowFont));
    BitBtnContinuar = GlyphButton(panel_, msg::kContinue, kContinuar, layout::kBitBtnContinuar, Glyph::CheckMark,
                                  design::kBoldFont, BS_DEFPUSHBUTTON);
    Centre();  // over the screen, as the design places it
}

std::string TPlantillas::ShowModal(HWND owner) {
    Build(owner);
    // Filled before the modal loop starts, so the window first appears with the chooser's items
    // and text.
    FormActivate();
    // F1 opens the help; whatever fails there ends the chooser as a handler's failure does.
    const auto help = [this] {
        try {
            help_();
        } catch (...) {
            Failed();
        }
    };
    // The help is wrapped only when one was given, so an empty function is passed on otherwise.
    Window::ShowModal(owner, ComboBoxPlantilla, help_ ? std::function<void()>(help) : std::function<void()>());
    if (failure_) std::rethrow_exception(failure_);
    return chooser_.ChosenTemplate();
}

LRESULT TPlantillas::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (id == kContinuar || id == IDCANCEL) {
                Finish();  // Continuar, Enter and Escape all end with the chooser's code
                return 0;
            }
            // CBN_EDITCHANGE comes after the edit field shows the typed text, so the window text
            // is already the new one.
            if (id == kCombo && code == CBN_EDITCHANGE) ComboBoxPlantillaChange(WindowText1252(ComboBoxPlantilla));
            if (id == kCombo && code == CBN_SELCHANGE) {
                // The edit field shows the picked item only after this notice.
                const LRESULT index = SendMessageW(ComboBoxPlantilla, CB_GETCURSEL, 0, 0);
                if (index != CB_ERR) {
                    // One extra character for the terminator; the resize then keeps only the
                    // length that CB_GETLBTEXT reports.
                    std::wstring item(static_cast<std::size_t>(SendMessageW(ComboBoxPlantilla, CB_GETLBTEXTLEN,
                                                                             static_cast<WPARAM>(index), 0)) + 1, L'\0');
                    item.resize(static_cast<std::size_t>(SendMessageW(
                        ComboBoxPlantilla, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()))));
                    ComboBoxPlantillaChange(Narrow(item));
                }
            }
            // Every other command is taken as handled here.
            return 0;
        }
        case kLabelColour: {
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
            // The prompt keeps the system text colour; every other label is maroon, sent as the
            // colour plus one under the kLabelColour rule.
            return id == kPrompt ? 0 : static_cast<LRESULT>(ColourOf(design::kMaroon)) + 1;
        }
        // Reaches this window through the gradient panel: the text cells get the yellow background
        // colour, and the returned brush paints the rest of the edit field.
        case WM_CTLCOLOREDIT: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, ColourOf(design::kComboYellow));
            return reinterpret_cast<LRESULT>(yellow_.get());
        }
        case WM_CLOSE:
            Finish();  // the title bar's close box gives the same code as Continuar
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TPlantillas::FormActivate() {
    chooser_.FormActivate();
    SendMessageW(ComboBoxPlantilla, CB_RESETCONTENT, 0, 0);
    // The combo has no CBS_SORT, so its items stay in the order ComboItems gives them.
    for (const std::string& code : chooser_.ComboItems())
        SendMessageW(ComboBoxPlantilla, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(code).c_str()));
    // Set without a change notice, as the window fills itself.
    SetWindowTextW(ComboBoxPlantilla, Wide(chooser_.ComboText()).c_str());
    ShowChooser();
}

void TPlantillas::ComboBoxPlantillaChange(const std::string& text) {
    // The chooser is updated first, so ShowChooser shows the state that follows from the new text.
    chooser_.ComboBoxPlantillaChange(text);
    ShowChooser();
}

void TPlantillas::Finish() {
    // The chooser is told before the loop ends, so ChosenTemplate read after ShowModal returns
    // reflects its close.
    chooser_.Close();
    CloseModal();
}

// Like a label that sizes itself to its text: at least its design width.
void TPlantillas::SetAutoSizedText(HWND label, const std::string& text, int designWidth) {
    const std::wstring wide = Wide(text);
    SetWindowTextW(label, wide.c_str());
    SIZE extent{};
    {
        const WindowDc dc(label);
        const Selected font(dc.get(), FontOf(design::kMaroonFont));
        GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
    }
    RECT place;
    GetWindowRect(label, &place);
    MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&place), 2);
    // The width is the larger of the scaled design width and the text: with a design width of 100
    // at 120 dots per inch, a 90-pixel text gets 125 pixels and a 160-pixel text gets 160; the
    // height is kept as it was.
    SetWindowPos(label, nullptr, 0, 0, std::max<int>(Scaled(designWidth), extent.cx), place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shows what the chooser holds for the current code: the template's name and
// dates, and the labels of its time slots.
void TPlantillas::ShowChooser() {
    SetAutoSizedText(LabelNombre, chooser_.LabelNombre(), layout::kLabelNombre.width);
    SetAutoSizedText(LabelPlanFec1, chooser_.LabelPlanFec1(), layout::kLabelPlanFec1.width);
    SetAutoSizedText(LabelPlanFec2, chooser_.LabelPlanFec2(), layout::kLabelPlanFec2.width);
    // Emptied first, so each call shows only the current template's lines.
    SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : chooser_.ListBoxLines())
        SendMessageW(ListBox1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str()));
    // The transparent labels are drawn again over the gradient.
    RedrawWindow(panel_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace vindeleo::win32
