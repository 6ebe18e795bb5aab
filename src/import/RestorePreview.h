#pragma once
// What restoring a copy would do to the working tables, table by table,
// without touching them: which tables it puts back and with how many records,
// and which it removes because the copy does not hold them (a copy made
// before the first import holds none of the tables that the import created).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tables/TableCopies.h"

namespace vindeleo {

struct TableRestore {
    enum class Outcome {
        PutBack,  // the copy holds the table: restoring writes the copy's
        Removed,  // the copy lacks it and it is there now: restoring removes it
    };
    std::string table;                      // as the system spells it (PROFT)
    Outcome outcome = Outcome::PutBack;
    std::optional<std::uint32_t> inCopy;    // records in the copy (PutBack)
    std::optional<int> now;                 // records now; none when the table is not there
    std::string fault;                      // why the table of now could not be read, if so
    // Whether the timetable program needs this table (every table that an
    // import builds; the old grid that imports take away it does not).
    bool neededByTimetable = false;
};

// Every table that restoring `copy` puts back or removes, in the order in which
// an import writes them, then the files that an import takes away. A table
// that the copy lacks and that is not there now is left out: restoring does
// nothing to it. The working tables are only read, through shared openings.
std::vector<TableRestore> PreviewRestore(const std::filesystem::path& working, const KeptCopy& copy);

// The same for the copy of that label in the working folder's copies; none
// when there is no such copy.
std::vector<TableRestore> PreviewRestore(const std::filesystem::path& working, const std::string& label);

// The tables of a preview that restoring would remove, and whether one of
// them is needed by the timetable program.
std::vector<std::string> RemovedTables(const std::vector<TableRestore>& preview);
bool LeavesTimetableWithout(const std::vector<TableRestore>& preview);

}  // namespace vindeleo
