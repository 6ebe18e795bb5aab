#pragma once
// The guide as every window opens it (the help button, F1): a help file that
// is missing is told with its path, the same in every window and toolkit.

#include <filesystem>
#include <optional>

#include "session/RunSupport.h"
#include "session/RunUi.h"

namespace vindeleo {

// The message for a help file that is missing: "No se encuentra el archivo
// de ayuda <path>".
void TellMissingHelpFile(RunUi& ui, const std::filesystem::path& helpFile);

// Opens the guide (its contents or a help context) through the window's help:
// open() returns the help file's path when that file is missing, and nothing
// when the guide opened. A missing file is told (TellMissingHelpFile);
// whatever fails is shown in the error box and goes no further.
template <typename Open>
void OpenGuide(RunUi& ui, Open&& open) noexcept {
    ShowingErrors(ui, [&] {
        const std::optional<std::filesystem::path> missing = open();
        if (missing) TellMissingHelpFile(ui, *missing);
    });
}

}  // namespace vindeleo
