/*
 * Formats the missing-help-file message around the file's path and shows it in the message box.
 */
#include "desk/Guide.h"

#include "platform/PathText.h"
#include "text/Format.h"
#include "text/Messages.h"

namespace vindeleo {

void TellMissingHelpFile(RunUi& ui, const std::filesystem::path& helpFile) {
    ui.ShowMessage(Format(msg::kNoHelpFile, PathText(helpFile)));
}

}  // namespace vindeleo
