#include <gtest/gtest.h>

#include <set>

#include "import/RestorePreview.h"
#include "support/TestSupport.h"
#include "tables/Layouts.h"
#include "tables/Table.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;
using Outcome = TableRestore::Outcome;

void WriteTable(const fs::path& dir, const TableLayout& layout, int records) {
    Table table(dir, layout);
    table.Create();
    table.Open(true);
    for (int i = 0; i < records; ++i) {
        table.Append();
        table.Post();
    }
    table.Close();
}

KeptCopy CopyOf(std::vector<KeptFile> files) {
    KeptCopy copy;
    copy.label = "20261211-195129";
    copy.files = std::move(files);
    return copy;
}

// One line per table of the preview: name, what restoring does, records in
// the copy and now ("-" for none), and whether it was read.
std::vector<std::string> Lines(const std::vector<TableRestore>& preview) {
    std::vector<std::string> lines;
    const auto count = [](const auto& value) { return value ? std::to_string(*value) : std::string("-"); };
    for (const TableRestore& entry : preview)
        lines.push_back(entry.table + (entry.outcome == Outcome::PutBack ? " puts back " : " removes ") +
                        count(entry.inCopy) + " " + count(entry.now) + (entry.fault.empty() ? "" : " unreadable"));
    return lines;
}

TEST(RestorePreview, ACopyFromBeforeTheFirstImportRemovesEveryTableThatTheImportCreated) {
    test::TempDir working;
    WriteTable(working.Path(), layouts::Proft(), 11);
    WriteTable(working.Path(), layouts::Asigt(), 50);
    test::WriteFile(working / "SOLUC.DBF", "the timetable program's own: no restore touches it");

    const auto preview = PreviewRestore(working.Path(), CopyOf({}));
    EXPECT_EQ(Lines(preview), (std::vector<std::string>{"PROFT removes - 11", "ASIGT removes - 50"}));
    EXPECT_EQ(RemovedTables(preview), (std::vector<std::string>{"PROFT", "ASIGT"}));
    EXPECT_TRUE(LeavesTimetableWithout(preview));
}

TEST(RestorePreview, TellsWhatComesBackWhatGoesAndATableOfNowThatCannotBeRead) {
    test::TempDir working;
    WriteTable(working.Path(), layouts::Proft(), 2);
    test::WriteFile(working / "asigt.dbf", "not a table");  // found in any letter case
    // The copy holds PROFT (3 records, named in another case) and the old
    // grid JORNADAS, which imports take away.
    const KeptCopy copy = CopyOf({{"proft.dbf", 3, 2008, 0}, {"JORNADAS.DBF", 7, 500, 0}});

    const auto preview = PreviewRestore(working.Path(), copy);
    EXPECT_EQ(Lines(preview), (std::vector<std::string>{"PROFT puts back 3 2", "ASIGT removes - 0 unreadable",
                                                         "JORNADAS puts back 7 -"}));
    EXPECT_TRUE(LeavesTimetableWithout(preview));

    // Without ASIGT now, nothing that the timetable program needs goes.
    fs::remove(working / "asigt.dbf");
    EXPECT_FALSE(LeavesTimetableWithout(PreviewRestore(working.Path(), copy)));
}

}  // namespace
}  // namespace vindeleo

namespace vindeleo {
namespace {

// Every table that a restore can put back or remove has its own name for
// staff, and no two share one.
TEST(RestorePreview, EveryTableHasANameForStaffOfItsOwn) {
    std::set<std::string> names;
    std::vector<std::string> tables = RebuiltTables();
    tables.push_back("JORNADAS");
    for (const std::string& table : tables) {
        const std::string name = StaffTableName(table);
        EXPECT_NE(name, table) << table << " has no name for staff";
        EXPECT_TRUE(names.insert(name).second) << name << " names two tables";
    }
    EXPECT_EQ(StaffTableName("SOLUC"), "SOLUC");
}

}  // namespace
}  // namespace vindeleo
