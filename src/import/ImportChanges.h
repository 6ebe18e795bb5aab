#pragma once
// Who arrives and who goes with an import: the teachers, subjects and
// activities, rooms and groups of the tables that the import would write,
// compared with those of the working tables, each by the key that the
// administration system gives it where the table keeps one (a teacher's
// employee key, a group's key) and by its name otherwise.

#include <filesystem>
#include <string>
#include <vector>

namespace vindeleo {

struct NamedChanges {
    std::string table;                 // the table compared (PROFT, ASIGNOMT, AULAT, GRUPOST)
    std::vector<std::string> arriving; // names in the new table only, in its order
    std::vector<std::string> leaving;  // names in the working table only, in its order
    // Why the working table could not be compared (it cannot be read, or
    // lacks a field that the comparison needs); empty when it was compared.
    // A working table that does not exist is compared as an empty one.
    std::string fault;
};

// One entry per kind, in the order above. The new tables are in newTables
// (the check's scratch folder), the working tables in working; both are only
// read, through shared openings.
std::vector<NamedChanges> CompareByName(const std::filesystem::path& working,
                                        const std::filesystem::path& newTables);

}  // namespace vindeleo
