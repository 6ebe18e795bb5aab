#pragma once
// The check of an import: the whole import of the chosen document run into a
// scratch directory of its own, never put in place, and what it would do told
// in a report (ImportReport.h).

#include <optional>
#include <string>
#include <vector>

namespace vindeleo {

struct ModuleState;
class RunUi;

// Asks for the document and checks it exactly as the import does, then runs
// the import's steps into a fresh folder of the user's temporary directory,
// which is removed again on every way out. The working directory is only
// read, under its lock for reading (WorkingFolderLock): its tables' record
// counts, through shared openings; nothing is changed there but the lock file
// made when missing, no interrupted run is finished, and the host's result is
// not touched. A working directory where the import could not write is told
// at the top of the report.
//
// Returns the report's lines (Windows-1252). A document that the import would
// refuse stops the check the same way: its message told through ui (nothing
// returned) or its error raised as vindeleo::Error.
std::optional<std::vector<std::string>> RunCheck(ModuleState& state, RunUi& ui);

}  // namespace vindeleo
