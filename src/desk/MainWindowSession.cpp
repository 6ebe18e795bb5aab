/*
 * Turns the main window's events into runs over the shared ModuleState: FormCreate reads the
 * host's handle and starts host mode, FormShow runs the action that the first argument names, and
 * FormClose leaves the result for the host.
 */
#include "desk/MainWindowSession.h"

#include <utility>

#include "export/ExportRun.h"
#include "import/ImportRun.h"
#include "session/HostProtocol.h"
#include "session/ModuleState.h"
#include "text/Error.h"
#include "text/Messages.h"

namespace vindeleo {

MainWindowSession::MainWindowSession(ModuleState& state, std::vector<std::string> arguments,
                                     MainWindowControls& window)
    : state_(state), arguments_(std::move(arguments)), window_(window) {}

void MainWindowSession::FormCreate(RunUi& ui) {
    // Set before the argument check, so a run without the host's two arguments also ends with
    // result 0.
    state_.ResultCode = 0;
    if (arguments_.size() != 2) return;
    std::uint32_t handle = 0;
    try {
        handle = ReadHostHandle(arguments_[1]);
    } catch (const Error& error) {
        ui.ShowError(ErrorBoxText(error.what()));
        return;
    }
    // A handle of no window: the ordinary window, otherwise as the host asked.
    embedded_ = window_.EmbedInHostWindow(handle);
    // Host mode starts even when EmbedInHostWindow returns false; only a handle that cannot be
    // read leaves it off.
    state_.HostMode = true;
}

void MainWindowSession::FormShow(RunUi& ui) noexcept {
    if (arguments_.size() != 2) return;
    ShowingErrors(ui, [this] {
        const HostAction action = ActionOf(arguments_[0]);
        if (action == HostAction::Importar) window_.BImportarClick();
        if (action == HostAction::Exportar) window_.BExportarClick();
    });
}

template <typename Run>
void MainWindowSession::RunConversion(Run&& run, RunUi& ui) {
    ShowingErrors(ui, run);
    // Runs after ShowingErrors returns, so the buttons follow RunButtonsEnabled even when the run
    // ended in an error.
    window_.EnableRunButtons(state_.RunButtonsEnabled);
}

void MainWindowSession::BExportarClick(RunUi& ui) { RunConversion([&] { RunImport(state_, ui); }, ui); }

void MainWindowSession::BImportarClick(RunUi& ui) { RunConversion([&] { RunExport(state_, ui); }, ui); }

void MainWindowSession::FormClose(RunUi& ui) noexcept { LeaveHostResult(state_, ui); }

}  // namespace vindeleo
