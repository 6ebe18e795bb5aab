/*
 * Windows of the program are built on this base: each window's class is registered once, the
 * object's address is handed to CreateWindowExW and read back from GWLP_USERDATA, and each message
 * then reaches the window's Handle under an exception guard. Clearing window_ before
 * DestroyWindow, here and in RunModalLoop, sends a closing window's last messages to
 * DefWindowProcW. Fonts and glyph icons are made on first use and held by the object.
 */
#include "app/win32/Window.h"

#include "app/win32/ErrorBox.h"
#include "app/win32/WindowLoop.h"

namespace vindeleo::win32 {

void RegisterWindowClass(const WindowClass& windowClass) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW existing{};
    // A class that already exists is left as it is, so the settings of its first registration stay
    // for every later window of that name.
    if (GetClassInfoW(instance, windowClass.name, &existing)) return;
    WNDCLASSW registered{};
    registered.lpfnWndProc = windowClass.procedure;
    registered.hInstance = instance;
    registered.hCursor = windowClass.cursor;
    registered.hbrBackground = windowClass.background;
    // The program's icon is resource 1 of the executable.
    registered.hIcon = windowClass.programIcon ? LoadIconW(instance, MAKEINTRESOURCEW(1)) : nullptr;
    registered.lpszClassName = windowClass.name;
    RegisterClassW(&registered);
}

Window::~Window() {
    if (!window_) return;
    HWND closing = window_;
    window_ = nullptr;  // its last messages go to DefWindowProcW
    DestroyWindow(closing);
}

void Window::Create(const wchar_t* className, const std::string& caption1252, DWORD style, DWORD exStyle, HWND owner,
                    int clientWidth, int clientHeight, bool programIcon) {
    // WM_SETCURSOR chooses the cursor: the busy one during a run.
    RegisterWindowClass({className, Procedure, programIcon});
    // this goes in as the creation parameter, which Procedure stores on WM_NCCREATE; until
    // CreateWindowExW returns, window_ is still null, so the messages sent during creation go to
    // DefWindowProcW.
    window_ = CreateWindowExW(exStyle, className, Wide(caption1252).c_str(), style, 0, 0, 0, 0, owner, nullptr,
                              GetModuleHandleW(nullptr), this);
    SetClientSize(window_, clientWidth, clientHeight);
}

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE comes before any message that could use the pointer, so it is stored here first.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Before CreateWindowExW has returned, and after the window began to go.
    if (!self || !self->window_) return DefWindowProcW(window, message, wParam, lParam);
    // Only a cursor actually set stops the message here; otherwise WM_SETCURSOR goes on to Handle.
    if (message == WM_SETCURSOR && self->SetCursorFor(lParam)) return TRUE;
    try {
        return self->Handle(message, wParam, lParam);
    } catch (...) {
        // Failed runs inside the catch block, so an override can still take the current exception;
        // the message then answers 0.
        self->Failed();
        return 0;
    }
}

void Window::Failed() noexcept { ShowCurrentErrorBox(window_); }

bool Window::SetCursorFor(LPARAM hitTest) const {
    // A run's wait cursor wins everywhere over the window, the frame included.
    if (Busy()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return true;
    }
    // Outside the client area the default cursors (such as the sizing arrows) are kept.
    if (LOWORD(hitTest) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return true;
    }
    return false;
}

void Window::Centre(std::optional<SIZE> size) {
    if (!size) {
        RECT frame;
        GetWindowRect(window_, &frame);
        // With no size given, the current frame's is kept: a 400 by 300 frame on a 1920 by 1080
        // screen goes to (760, 390).
        size = SIZE{frame.right - frame.left, frame.bottom - frame.top};
    }
    SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - size->cx) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - size->cy) / 2, size->cx, size->cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::ShowModal(HWND owner, HWND focus, const std::function<void()>& help) {
    // Reset so a window shown again runs its loop; RunModalLoop clears window_ through its
    // reference before destroying the window.
    closed_ = false;
    RunModalLoop(window_, owner, focus, closed_, help);
}

HFONT Window::FontOf(const design::Font& font) {
    // Keyed by the Font's address: the first lookup inserts an empty entry, which is then filled.
    OwnedFont& made = fonts_[&font];
    if (!made) made = DesignFont(font);
    return made.get();
}

HWND Window::GlyphButton(HWND parent, const std::string& caption1252, int id, design::Box place, Glyph glyph,
                         const design::Font& font, DWORD style) {
    HWND button = PlacedControl(parent, L"BUTTON", caption1252, style | WS_TABSTOP, id, place, FontOf(font));
    OwnedIcon* icon = glyph == Glyph::CheckMark ? &checkGlyph_ : glyph == Glyph::Close ? &closeGlyph_ : nullptr;
    if (!icon) return button;
    // Each glyph is made once per window and shared by all its buttons; Glyph::None leaves the
    // button without an image.
    if (!*icon) *icon = glyph == Glyph::CheckMark ? CheckMarkGlyph() : CloseGlyph();
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon->get()));
    return button;
}

}  // namespace vindeleo::win32
