#include "import/ImportChanges.h"

#include <unordered_set>

#include "platform/FileNames.h"
#include "platform/PathText.h"
#include "tables/FileReason.h"
#include "tables/Layouts.h"
#include "tables/Table.h"
#include "text/Error.h"
#include "text/Format.h"
#include "text/Messages.h"
#include "text/TextHelpers.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;

// How the records of one table are told apart and named for staff.
struct Kind {
    const char* table;
    const char* keyField;    // the administration system's key, or nullptr: by name
    const char* nameField;   // what staff read
    const char* extraField;  // a second text shown in brackets when not blank, or nullptr
};

constexpr Kind kKinds[] = {
    {tables::kProft, "X_EMPLEADO", "NOMBRE", nullptr},
    {tables::kAsignomt, nullptr, "NOMBRE", nullptr},
    {tables::kAulat, nullptr, "NOMBRE", nullptr},
    {tables::kGrupost, "CLAVE", "ABREV", "DESCRIP"},
};

struct Entry {
    std::string key;
    std::string name;
};

// The records of one table as keys and names, in the table's order. A record
// without a key is known by its name, so that two such records with the same
// name count once, as the same one.
std::vector<Entry> EntriesOf(const fs::path& dir, const Kind& kind) {
    Table table(dir, TableLayout{kind.table});
    table.Open(false);
    const auto name = table.Field(kind.nameField);
    const auto key = kind.keyField ? std::optional(table.Field(kind.keyField)) : std::nullopt;
    const auto extra = kind.extraField ? std::optional(table.Field(kind.extraField)) : std::nullopt;
    std::vector<Entry> entries;
    for (table.First(); !table.Eof(); table.Next()) {
        Entry entry{key ? table.Text(*key) : std::string(), table.Text(name)};
        if (entry.key.empty()) entry.key = "\x01" + entry.name;  // never equal to a real key
        if (extra) {
            // A group without a study of its own is described by its level,
            // course and letter; blank level and course leave only the
            // letter, which says nothing that its code does not.
            const std::string more = AllTrim(table.Text(*extra));
            if (more.size() > 1 && more != entry.name) entry.name += " (" + more + ")";
        }
        entries.push_back(std::move(entry));
    }
    table.Close();
    return entries;
}

bool TableExists(const fs::path& dir, const std::string& table) {
    std::error_code error;
    const fs::path file = platform::FindFile(dir, table + ".DBF", error);
    if (error)
        throw Error(Format(msg::kCheckCannotReadTable, PathText(dir / PathFromText(table + ".DBF"))) + ": " +
                    dbf::ReasonText(error));
    return !file.empty();
}

// The names of `from` whose key `other` lacks, each key once, in `from`'s order.
std::vector<std::string> Missing(const std::vector<Entry>& from, const std::vector<Entry>& other) {
    std::unordered_set<std::string> known;
    known.reserve(other.size());
    for (const Entry& entry : other) known.insert(entry.key);
    std::vector<std::string> names;
    std::unordered_set<std::string> told;
    for (const Entry& entry : from)
        if (!known.contains(entry.key) && told.insert(entry.key).second) names.push_back(entry.name);
    return names;
}

}  // namespace

std::vector<NamedChanges> CompareByName(const fs::path& working, const fs::path& newTables) {
    std::vector<NamedChanges> all;
    for (const Kind& kind : kKinds) {
        NamedChanges changes{kind.table, {}, {}, {}};
        const std::vector<Entry> after = EntriesOf(newTables, kind);
        std::vector<Entry> before;
        try {
            if (TableExists(working, kind.table)) before = EntriesOf(working, kind);
        } catch (const Error& failure) {
            changes.fault = failure.what();
        }
        if (changes.fault.empty()) {
            changes.arriving = Missing(after, before);
            changes.leaving = Missing(before, after);
        }
        all.push_back(std::move(changes));
    }
    return all;
}

}  // namespace vindeleo
