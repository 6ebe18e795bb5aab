#pragma once
// The window of the copies of the tables on Win32 ("vindeleo.exe copias"):
// the list of the copies that every import keeps, "Restaurar", "Revisar un
// documento..." and "Cerrar", and the report window of a check. What they
// show and do is CopiesSession's (src/desk/CopiesSession.h); these windows
// draw it.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/win32/HtmlHelp.h"
#include "app/win32/Window.h"
#include "desk/CopiesSession.h"

namespace vindeleo {
struct ModuleState;
class RunUi;
}  // namespace vindeleo

namespace vindeleo::win32 {

class Win32RunUi;

// The check's report, modal over its owner: a read-only, scrollable text;
// "Copiar" puts all of it on the clipboard, "Guardar..." writes it into a
// text file.
class TInformeForm final : public Window {
public:
    TInformeForm(std::vector<std::string> lines, RunUi& ui);

    // Shows the window and returns once it has closed.
    void ShowModal(HWND owner);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BCopiarClick();
    void BGuardarClick();

    std::vector<std::string> lines_;
    RunUi& ui_;
    HWND memo_ = nullptr;
};

class TCopiasForm final : public Window, private CopiesWindow {
public:
    // The window is created and its list read here, but not shown.
    TCopiasForm(ModuleState& state, HtmlHelp& help);
    ~TCopiasForm() override;  // where Win32RunUi is complete

    // Shows the window and runs the message loop until it has closed.
    int Run();

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Busy() const override;
    void BuildControls();
    void SelectionChanged();
    void HelpContext();

    void ShowRows(const std::vector<CopyRow>& rows, int selected) override;
    bool Confirm(const std::string& question) override;
    void ShowReport(const std::vector<std::string>& lines) override;

    ModuleState& state_;
    HtmlHelp& help_;
    HWND ListaCopias = nullptr;
    HWND BRestaurar = nullptr;
    HWND BRevisar = nullptr;
    HWND BCerrar = nullptr;
    std::unique_ptr<Win32RunUi> ui_;
    std::unique_ptr<CopiesSession> session_;
};

}  // namespace vindeleo::win32
