#pragma once
// The base of every Win32 window of the program: its window class,
// registered on first use (RegisterWindowClass is the one place that
// registers the program's window classes), its window procedure, which
// passes each message to the window's Handle under the exception guard,
// centring on the screen, the busy cursor during a run, and the design's
// fonts and glyph buttons, made once for each window and freed after it.

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/win32/Look.h"

namespace vindeleo::win32 {

// Registers a window class once, under its name: the program's icon for a
// top-level window (none for a child), no class cursor for a window that
// chooses its own (WM_SETCURSOR), and the background brush.
struct WindowClass {
    const wchar_t* name;
    WNDPROC procedure;
    bool programIcon = true;
    HCURSOR cursor = nullptr;
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
};
void RegisterWindowClass(const WindowClass& windowClass);

// The buttons' glyphs.
enum class Glyph { None, CheckMark, Close };

class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Hwnd() const { return window_; }

protected:
    Window() = default;
    // A window still there goes without reaching Handle any more.
    virtual ~Window();

    // Creates the window of the class `className` (registered here on first
    // use, with the program's icon or none), its client area of the design's
    // size, owned by owner.
    void Create(const wchar_t* className, const std::string& caption1252, DWORD style, DWORD exStyle, HWND owner,
                int clientWidth, int clientHeight, bool programIcon = true);

    // A message to the window; what it does not handle goes to DefWindowProcW.
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // An exception that Handle let through (called inside a catch block): by
    // default shown in the error box over the window, and no further.
    virtual void Failed() noexcept;
    // Whether a run holds the busy cursor over the window.
    virtual bool Busy() const { return false; }

    // Centred on the screen, at its own size or the one given.
    void Centre(std::optional<SIZE> size = std::nullopt);

    // Shows the window over owner (disabled meanwhile), focus on `focus`,
    // and runs its messages until CloseModal (or WM_QUIT, passed on after);
    // the window then goes and owner comes forward. F1 calls help when given.
    void ShowModal(HWND owner, HWND focus, const std::function<void()>& help = {});
    void CloseModal() { closed_ = true; }

    // A font of the design, made once for this window.
    HFONT FontOf(const design::Font& font);
    // A push button placed in design units in parent, with the window's font
    // and its glyph.
    HWND GlyphButton(HWND parent, const std::string& caption1252, int id, design::Box place, Glyph glyph,
                     const design::Font& font = design::kWindowFont, DWORD style = BS_PUSHBUTTON);

    HWND window_ = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool SetCursorFor(LPARAM hitTest) const;

    bool closed_ = false;
    // Freed after the window (and its controls that use them) is destroyed.
    std::map<const design::Font*, OwnedFont> fonts_;
    OwnedIcon checkGlyph_;
    OwnedIcon closeGlyph_;
};

}  // namespace vindeleo::win32
