#pragma once
// Bringing back the tables of before an import: the copies that every import
// keeps of the tables it replaced (see tables/TableCopies.h), listed and put
// back.

#include <filesystem>
#include <string>
#include <vector>

namespace vindeleo {

struct ModuleState;
class RunUi;

// One row of the copies' list: a copy, or a run that stopped before its
// tables were all in place (which the next run finishes or undoes).
struct CopyRow {
    std::string label;   // the copy's label; empty for a stopped run
    std::string when;    // dd/mm/yyyy hh:mm:ss
    std::string source;  // the document's file name, or "restauración de <label>"
    int tables = 0;
    std::string fault;   // why the copy cannot be put back; empty when it can
    std::string note;    // a stopped run: what will happen to it

    bool IsCopy() const { return !label.empty(); }
    bool CanRestore() const { return IsCopy() && fault.empty(); }
};

// The stopped runs first, then the copies of the working directory, newest
// first. A copy whose description cannot be read takes its date and time
// from its label. Raises vindeleo::Error when COPIAS is not a folder.
std::vector<CopyRow> ListCopyRows(const std::filesystem::path& workingDirectory);

// Tells the copies kept in the working directory (ListCopyRows, as the copies
// window lists them), newest first, one line each:
// the label, the date and time, the document's file name and the number of
// tables; a copy that cannot be put back says why.
void RunListCopies(ModuleState& state, RunUi& ui);

// Puts back the tables of the copy `label` through the journalled commit: the
// working directory then holds exactly the copy's files among those that an
// import replaces or takes away, and the files they replace become a new copy.
// Files that imports never touch stay as they are. An unknown label or a copy
// that is not whole is told with a message and nothing is touched; a table
// that another program holds raises vindeleo::Error, as in the import.
void RunRestore(ModuleState& state, RunUi& ui, const std::string& label);

}  // namespace vindeleo
