/*
 * Previews a restore without writing anything. Each table an import rebuilds, then each file an
 * import takes away, becomes one entry. The entry gets the working folder's record count, or the
 * reason the table could not be read, and the record count of the copy's file, matched by
 * case-folded name. An entry that the copy lacks is marked Removed, and is left out when it is
 * absent now too. The label overload first finds the copy by its label.
 */
#include "import/RestorePreview.h"

#include <algorithm>

#include "platform/FileNames.h"
#include "platform/PathText.h"
#include "tables/FileReason.h"
#include "tables/Layouts.h"
#include "tables/Table.h"
#include "text/Codepage.h"
#include "text/Error.h"
#include "text/Format.h"
#include "text/Messages.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;

// The copy's kept .DBF of a table, matched without regard to letter case as
// the restore matches them (a whole copy names each file once).
const KeptFile* KeptTable(const KeptCopy& copy, const std::string& table) {
    // Both names are folded the same way, so a kept "proft.dbf" matches table PROFT; the first
    // match in the copy's file order is taken.
    const std::string file = FoldCase1252(table + ".DBF");
    const auto found = std::find_if(copy.files.begin(), copy.files.end(),
                                    [&](const KeptFile& kept) { return FoldCase1252(kept.name) == file; });
    return found == copy.files.end() ? nullptr : &*found;
}

// The table of now: its record count, or why it cannot be read; nothing in
// both when it is not there.
void ReadTableOfNow(const fs::path& working, TableRestore& entry) {
    std::error_code error;
    const fs::path file = platform::FindFile(working, entry.table + ".DBF", error);
    // A failure to look for the file is kept as a fault, so the entry survives the skip in
    // PreviewRestore even with no record count.
    if (error) {
        entry.fault = Format(msg::kCheckCannotReadTable, PathText(working / PathFromText(entry.table + ".DBF"))) +
                      ": " + dbf::ReasonText(error);
        return;
    }
    // An empty path with no error means the table is not there: `now` stays empty.
    if (file.empty()) return;
    try {
        Table table(working, TableLayout{entry.table});
        table.Open(false);
        entry.now = table.RecordCount();
        table.Close();
    } catch (const Error& failure) {
        // Setting 0 rather than leaving it empty makes the preview treat the table as present, so
        // a table the copy lacks still shows as Removed.
        entry.now = 0;  // it is there, though it cannot be read
        entry.fault = failure.what();
    }
}

// Rebuilt tables come first and are marked as needed. Each obsolete file enters by its stem (for
// "X.DBF", "X") and is marked as not needed.
std::vector<std::pair<std::string, bool>> TablesThatRestoresTouch() {
    std::vector<std::pair<std::string, bool>> tables;
    for (const std::string& table : RebuiltTables()) tables.emplace_back(table, true);
    for (const std::string& file : ObsoleteFiles()) tables.emplace_back(PathText(PathFromText(file).stem()), false);
    return tables;
}

}  // namespace

std::vector<TableRestore> PreviewRestore(const fs::path& working, const KeptCopy& copy) {
    std::vector<TableRestore> preview;
    for (const auto& [table, needed] : TablesThatRestoresTouch()) {
        TableRestore entry;
        entry.table = table;
        entry.neededByTimetable = needed;
        ReadTableOfNow(working, entry);
        if (const KeptFile* kept = KeptTable(copy, table)) {
            entry.inCopy = kept->records;
        } else {
            // With neither a count nor a fault, the table is absent now, so restoring leaves it as
            // it is.
            if (!entry.now && entry.fault.empty()) continue;  // neither there nor in the copy
            entry.outcome = TableRestore::Outcome::Removed;
        }
        preview.push_back(std::move(entry));
    }
    return preview;
}

std::vector<TableRestore> PreviewRestore(const fs::path& working, const std::string& label) {
    // The first copy whose label equals `label` exactly is taken.
    for (const KeptCopy& copy : ListCopies(working))
        if (copy.label == label) return PreviewRestore(working, copy);
    return {};
}

std::vector<std::string> RemovedTables(const std::vector<TableRestore>& preview) {
    std::vector<std::string> removed;
    for (const TableRestore& entry : preview)
        if (entry.outcome == TableRestore::Outcome::Removed) removed.push_back(entry.table);
    return removed;
}

// True as soon as one Removed entry is a table the timetable program needs; false for an empty
// preview.
bool LeavesTimetableWithout(const std::vector<TableRestore>& preview) {
    return std::any_of(preview.begin(), preview.end(), [](const TableRestore& entry) {
        return entry.outcome == TableRestore::Outcome::Removed && entry.neededByTimetable;
    });
}

}  // namespace vindeleo
