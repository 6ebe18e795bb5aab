#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <map>

#include "support/TestSupport.h"
#include "tables/StagedTables.h"
#include "tables/TableCopies.h"
#include "platform/Files.h"
#include "text/Error.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

class StagedTablesTest : public ::testing::Test {
protected:
    fs::path Working() const { return dir.Path(); }
    // The name under which a table replaced from the staging directory lies:
    // its own spelling where names differ in letter case; elsewhere (Windows)
    // the new file takes the old one's place and keeps its spelling.
    static std::string Replaced(const std::string& old, const std::string& spelling) {
        return platform::NamesDifferInCase() ? spelling : old;
    }
    test::TempDir dir;
};

TEST_F(StagedTablesTest, CommitPutsTheNewFilesInPlaceOfEverySpellingOfTheOld) {
    WriteFile(Working() / "proft.dbf", "old teachers");
    WriteFile(Working() / "PROFT.MDX", "old index");  // the new table has none
    WriteFile(Working() / "ASIGT.DBF", "old assignments");
    WriteFile(Working() / "jornadas.dbf", "obsolete");
    WriteFile(Working() / "SOLUC.DBF", "timetable");
    fs::path staging;
    std::string label;
    {
        StagedTables staged(Working());
        staging = staged.Directory();
        WriteFile(staging / "PROFT.DBF", "new teachers");
        WriteFile(staging / "ASIGT.DBF", "new assignments");
        WriteFile(staging / "ASIGT.MDX", "new index");
        label = staged.Commit(StagedTables::TableFiles({"PROFT", "ASIGT"}), {"JORNADAS.DBF"},
                              CopyOrigin{"/escuela/curso 26.xml", "J2", {}});
    }
    const std::string proft = Replaced("proft.dbf", "PROFT.DBF");
    std::vector<std::string> names{"ASIGT.DBF", "ASIGT.MDX", "COPIAS", proft, "SOLUC.DBF"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(test::FileNames(Working()), names);
    EXPECT_EQ(ReadFile(Working() / proft), "new teachers");
    EXPECT_EQ(ReadFile(Working() / "ASIGT.MDX"), "new index");
    EXPECT_EQ(ReadFile(Working() / "SOLUC.DBF"), "timetable");
    EXPECT_FALSE(fs::exists(staging));

    // Everything replaced or taken away is kept, described, in one copy.
    const std::vector<KeptCopy> copies = ListCopies(Working());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].label, label);
    EXPECT_TRUE(copies[0].IsWhole()) << copies[0].fault;
    EXPECT_EQ(copies[0].origin.document, "/escuela/curso 26.xml");
    EXPECT_EQ(copies[0].origin.templateCode, "J2");
    const fs::path kept = CopiesFolder(Working()) / label;
    EXPECT_EQ(test::FileNames(kept),
              (std::vector<std::string>{"ASIGT.DBF", "COPIA.TXT", "PROFT.MDX", "jornadas.dbf", "proft.dbf"}));
    EXPECT_EQ(ReadFile(kept / "proft.dbf"), "old teachers");
    EXPECT_EQ(ReadFile(kept / "ASIGT.DBF"), "old assignments");
    EXPECT_EQ(ReadFile(kept / "jornadas.dbf"), "obsolete");
    EXPECT_EQ(copies[0].TableCount(), 3);
}

// The remains of a run killed after its plan was written, with one table
// already moved in: the next run finishes the plan.
TEST_F(StagedTablesTest, InterruptedCommitIsFinishedByTheNextRun) {
    // The killed run's moment, in this machine's time zone.
    std::tm noon{};
    noon.tm_year = 2026 - 1900, noon.tm_mon = 11, noon.tm_mday = 10, noon.tm_hour = 12, noon.tm_min = 17, noon.tm_sec = 45;
    noon.tm_isdst = -1;
    const std::time_t moment = std::mktime(&noon);
    const std::string label = "20261210-121745", when = "10/12/2026 12:17:45";
    const fs::path staging = Working() / ".vindeleo-42";
    fs::create_directories(staging / "ANTERIOR");
    WriteFile(staging / "ANTERIOR" / "PROFT.DBF", "old teachers");  // put aside before the kill
    WriteCopyOrigin(staging / "ORIGEN", CopyOrigin{"C:\\datos\\a.xml", "J1", {}}, moment);
    WriteFile(staging / "EN_CURSO", "");
    WriteFile(staging / "PLAN", "I PROFT.DBF\nR PROFT.MDX\nI ASIGT.DBF\nR JORNADAS.DBF\nI ../SOLUC.DBF\n");
    WriteFile(Working() / "PROFT.DBF", "new teachers");  // already moved in
    WriteFile(staging / "ASIGT.DBF", "new assignments");
    WriteFile(Working() / "asigt.dbf", "old assignments");
    WriteFile(Working() / "JORNADAS.DBF", "obsolete");
    WriteFile(Working() / "SOLUC.DBF", "timetable");

    RecoverInterruptedCommits(Working());
    const std::string asigt = Replaced("asigt.dbf", "ASIGT.DBF");
    std::vector<std::string> names{asigt, "COPIAS", "PROFT.DBF", "SOLUC.DBF"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(test::FileNames(Working()), names);
    EXPECT_EQ(ReadFile(Working() / asigt), "new assignments");
    EXPECT_EQ(ReadFile(Working() / "PROFT.DBF"), "new teachers");
    EXPECT_EQ(ReadFile(Working() / "SOLUC.DBF"), "timetable");
    // The killed run's copy is made whole from what it had put aside and what
    // the finishing moves put aside.
    const std::vector<KeptCopy> copies = ListCopies(Working());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].when, when);
    EXPECT_EQ(copies[0].origin.document, "C:\\datos\\a.xml");
    const fs::path kept = CopiesFolder(Working()) / label;
    EXPECT_EQ(test::FileNames(kept), (std::vector<std::string>{"COPIA.TXT", "JORNADAS.DBF", "PROFT.DBF", "asigt.dbf"}));
    EXPECT_EQ(ReadFile(kept / "PROFT.DBF"), "old teachers");
    EXPECT_EQ(ReadFile(kept / "asigt.dbf"), "old assignments");
}

TEST_F(StagedTablesTest, StagingWithoutPlanIsDroppedAndOneOfALiveRunIsLeftAlone) {
    WriteFile(Working() / "PROFT.DBF", "old teachers");
    const fs::path dead = Working() / ".vindeleo-1";
    fs::create_directories(dead);
    WriteFile(dead / "EN_CURSO", "");
    WriteFile(dead / "PROFT.DBF", "half-built");
    const fs::path unlockedEmpty = Working() / ".vindeleo-4";
    fs::create_directories(unlockedEmpty);
    const fs::path unlockedYoung = Working() / ".vindeleo-2";  // may be a run just starting
    fs::create_directories(unlockedYoung);
    WriteFile(unlockedYoung / "PROFT.DBF", "being built");
    const fs::path unlockedOld = Working() / ".vindeleo-3";
    fs::create_directories(unlockedOld);
    test::SetModificationTime(unlockedOld, fs::file_time_type::clock::now() - std::chrono::hours(2));

    StagedTables live(Working());
    WriteFile(live.Directory() / "PLAN", "R PROFT.DBF\n");  // would remove the teachers if taken up
    RecoverInterruptedCommits(Working());

    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(unlockedOld));
    EXPECT_FALSE(fs::exists(unlockedEmpty));
    EXPECT_TRUE(fs::exists(unlockedYoung));
    EXPECT_TRUE(fs::exists(live.Directory()));
    EXPECT_EQ(ReadFile(Working() / "PROFT.DBF"), "old teachers");
}


// Puts `files` in place through one commit (the tables PROFT and ASIGT) and
// returns the label of its copy.
std::string CommitOnce(const fs::path& working, const std::map<std::string, std::string>& files) {
    StagedTables staged(working);
    for (const auto& [name, bytes] : files) WriteFile(staged.Directory() / name, bytes);
    return staged.Commit(StagedTables::TableFiles({"PROFT", "ASIGT"}), {}, CopyOrigin{"a.xml", "J1", {}});
}

// A commit whose copy cannot be made (COPIAS is a file here) puts every table
// back and keeps nothing: a copy is whole or absent.
TEST_F(StagedTablesTest, ACommitWhoseCopyCannotBeMadePutsEveryTableBack) {
    WriteFile(Working() / "PROFT.DBF", "old teachers");
    WriteFile(Working() / "ASIGT.MDX", "old index");
    WriteFile(Working() / "COPIAS", "not a folder");
    EXPECT_THROW(CommitOnce(Working(), {{"PROFT.DBF", "new teachers"}, {"ASIGT.DBF", "new"}}), Error);
    EXPECT_EQ(test::FileNames(Working()), (std::vector<std::string>{"ASIGT.MDX", "COPIAS", "PROFT.DBF"}));
    EXPECT_EQ(ReadFile(Working() / "PROFT.DBF"), "old teachers");
    EXPECT_EQ(ReadFile(Working() / "ASIGT.MDX"), "old index");
}

// A plan that outlives a commit whose copy was made (its previous folder is
// gone with the copy) is dropped, not replayed over later files.
TEST_F(StagedTablesTest, APlanLeftAfterTheCopyWasMadeIsNotReplayed) {
    const fs::path staging = Working() / ".vindeleo-7";
    fs::create_directories(staging);
    WriteFile(staging / "EN_CURSO", "");
    WriteFile(staging / "PLAN", "R PROFT.DBF\n");
    WriteFile(Working() / "PROFT.DBF", "written by the timetable program since");
    RecoverInterruptedCommits(Working());
    EXPECT_EQ(test::FileNames(Working()), std::vector<std::string>{"PROFT.DBF"});
    EXPECT_EQ(ReadFile(Working() / "PROFT.DBF"), "written by the timetable program since");
}

// Twelve commits within a second or two: labels stay distinct and ordered
// ("-10" after "-9"), and only the ten newest copies are kept.
// Of many commits, the copies of the ten newest are kept, and the oldest
// copy (the tables from before the first commit) always.
TEST_F(StagedTablesTest, TheTenNewestCopiesAndTheOldestAreKept) {
    std::vector<std::string> labels;
    for (int i = 0; i < 12; ++i) labels.push_back(CommitOnce(Working(), {{"PROFT.DBF", std::to_string(i)}}));
    std::vector<std::string> listed;
    for (const KeptCopy& copy : ListCopies(Working())) listed.push_back(copy.label);
    std::vector<std::string> expected(labels.rbegin(), labels.rbegin() + 10);
    expected.push_back(labels.front());
    EXPECT_EQ(listed, expected);
    // The copy of the last commit holds what the one before put in place.
    EXPECT_EQ(ReadFile(CopiesFolder(Working()) / labels.back() / "PROFT.DBF"), "10");
    EXPECT_EQ(test::FileNames(CopiesFolder(Working())).size(), 11u);
}

// A commit that replaces exactly what the newest copy holds makes no copy:
// its label is that copy's, and older states stay kept.
TEST_F(StagedTablesTest, ReplacingWhatTheNewestCopyHoldsMakesNoCopy) {
    WriteFile(Working() / "PROFT.DBF", "the school's own");
    const std::string first = CommitOnce(Working(), {{"PROFT.DBF", "same"}});
    const std::string second = CommitOnce(Working(), {{"PROFT.DBF", "same"}});
    EXPECT_NE(second, first);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(CommitOnce(Working(), {{"PROFT.DBF", "same"}}), second);
    const std::vector<KeptCopy> copies = ListCopies(Working());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(ReadFile(CopiesFolder(Working()) / first / "PROFT.DBF"), "the school's own");
    EXPECT_EQ(ReadFile(Working() / "PROFT.DBF"), "same");
    // No staging directory, nor the discarded copy, is left behind.
    EXPECT_EQ(test::FileNames(Working()), (std::vector<std::string>{"COPIAS", "PROFT.DBF"}));

    // What this one replaces is "same" again; the next replaces "emas": the
    // same name and size as the newest copy holds, but other bytes.
    EXPECT_EQ(CommitOnce(Working(), {{"PROFT.DBF", "emas"}}), second);
    EXPECT_NE(CommitOnce(Working(), {{"PROFT.DBF", "same"}}), second);
    EXPECT_EQ(ListCopies(Working()).size(), 3u);
}

// Damaged copies count for none of the ten kept; those beyond the kept ones go.
TEST_F(StagedTablesTest, DamagedCopiesAreNotCountedAmongTheKept) {
    WriteFile(Working() / "PROFT.DBF", "the school's own");
    std::vector<std::string> labels;
    for (int i = 0; i < 5; ++i) labels.push_back(CommitOnce(Working(), {{"PROFT.DBF", std::to_string(i)}}));
    for (const std::string& label : {labels[3], labels[4]}) fs::remove(CopiesFolder(Working()) / label / "COPIA.TXT");
    for (int i = 5; i < 14; ++i) labels.push_back(CommitOnce(Working(), {{"PROFT.DBF", std::to_string(i)}}));
    std::size_t whole = 0;
    for (const KeptCopy& copy : ListCopies(Working())) whole += copy.IsWhole() ? 1 : 0;
    EXPECT_EQ(whole, 11u);  // ten newest and the oldest
    EXPECT_TRUE(fs::exists(CopiesFolder(Working()) / labels[0]));
    EXPECT_TRUE(fs::exists(CopiesFolder(Working()) / labels[2]));
    // Beyond the kept ones: the whole copy between them and the oldest, and the damaged ones.
    for (const int gone : {1, 3, 4}) EXPECT_FALSE(fs::exists(CopiesFolder(Working()) / labels[gone])) << gone;
}

// A description is read strictly: each edit of one line of a whole copy's
// description makes it unusable, with the reason, and its restore (the full
// reading) gives no contents.
TEST_F(StagedTablesTest, EveryLineOfADescriptionMustBeExactlyOfItsForm) {
    struct Case {
        const char* what;
        std::string from, to;  // the first match of `from` is replaced by `to`
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a NUL in a file's name", "archivo=PROFT.DBF;", std::string("archivo=PROFT.DBF\0X;", 20), "control"},
        {"a tab", "plantilla=J1", "plantilla=J1\t", "control"},
        {"a file of no table", "archivo=PROFT.DBF;", "archivo=NOTAS.TXT;", "NOTAS.TXT"},
        {"a path", "archivo=PROFT.DBF;", "archivo=../PROFT.DBF;", "../PROFT.DBF"},
        {"a file named twice in another case", "archivo=PROFT.DBF;",
         "archivo=proft.dbf;0;12;00000000\r\narchivo=PROFT.DBF;", "dos veces"},
        {"a negative count", ";0;", ";-1;", "cifras"},
        {"a signed size", ";12;", ";+12;", "cifras"},
        {"a size after a space", ";12;", "; 12;", "cifras"},
        {"a record count over 32 bits", ";0;", ";4294967296;", "cifras"},
        {"a signed CRC", ";12;", ";12;+", "hexadecimales"},
        {"a CRC with a prefix", ";12;", ";12;0x", "hexadecimales"},
        {"a CRC of nine digits", "\r\narchivos=", "0\r\narchivos=", "hexadecimales"},
        {"an order of nineteen digits", "orden=", "orden=1000000000000000000", "cifras"},
        {"an order with a leading zero", "orden=", "orden=0", "cifras"},
        {"a date of another form", "fecha=", "fecha=x", "dd/mm/aaaa"},
        {"an unknown key", "plantilla=", "plantila=", "ninguno de los datos"},
        {"a key twice", "plantilla=J1\r\n", "plantilla=J1\r\nplantilla=J2\r\n", "una sola vez"},
        {"a restored copy that is no label", "plantilla=J1\r\n", "plantilla=J1\r\nrestaurada=../x\r\n", "no nombra"},
        {"a line without CR", "plantilla=J1\r\n", "plantilla=J1\n", "control"},
        {"a count above the files there can be", "archivos=1", "archivos=99", "cifras"},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.what);
        test::TempDir working;
        WriteFile(working.Path() / "PROFT.DBF", "old teache12");  // kept as "archivo=PROFT.DBF;0;12;<crc>"
        const std::string label = CommitOnce(working.Path(), {{"PROFT.DBF", "new"}});
        const fs::path description = CopiesFolder(working.Path()) / label / "COPIA.TXT";
        std::string text = ReadFile(description);
        const auto at = text.find(damage.from);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, damage.from.size(), damage.to);
        WriteFile(description, text);
        const std::vector<KeptCopy> listed = ListCopies(working.Path());
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_FALSE(listed[0].IsWhole());
        EXPECT_NE(listed[0].fault.find(damage.reason), std::string::npos) << listed[0].fault;
        std::vector<std::string> contents;
        EXPECT_FALSE(ReadWholeCopy(working.Path(), label, contents).IsWhole());
        EXPECT_TRUE(contents.empty());
    }
}

// An order that cannot be raised is not carried forward: the next copy still
// ranks first, and is whole.
TEST_F(StagedTablesTest, AnOrderTooHighToRaiseIsNotCarriedForward) {
    WriteFile(Working() / "PROFT.DBF", "the school's own");
    const std::string hostile = CommitOnce(Working(), {{"PROFT.DBF", "a"}});
    const fs::path description = CopiesFolder(Working()) / hostile / "COPIA.TXT";
    // Beyond the highest order that ranks a copy, and at it.
    for (const char* order : {"999999999999999999", "999999999999999998", "999999998999999999"}) {
        SCOPED_TRACE(order);
        WriteFile(description, std::regex_replace(ReadFile(description), std::regex("orden=\\d+"),
                                                  std::string("orden=") + order));
        const std::string next = CommitOnce(Working(), {{"PROFT.DBF", order}});
        const std::vector<KeptCopy> copies = ListCopies(Working());
        ASSERT_GE(copies.size(), 2u);
        EXPECT_EQ(copies.front().label, next);
        EXPECT_TRUE(copies.front().IsWhole()) << copies.front().fault;
        EXPECT_TRUE(std::all_of(copies.begin(), copies.end(), [](const KeptCopy& c) { return c.IsWhole(); }));
    }
}

// What makes a copy unusable, as the listing and the full reading tell it.
TEST_F(StagedTablesTest, DamagedCopiesAreToldApart) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        bool listedWhole;  // the listing checks presence and sizes only
        bool readWhole = false;
    };
    // The description with its lines changed by edit.
    auto description = [](const fs::path& c, const std::function<std::string(std::string)>& edit) {
        WriteFile(c / "COPIA.TXT", edit(ReadFile(c / "COPIA.TXT")));
    };
    auto firstLines = [](std::string text, int count) {
        std::size_t end = 0;
        for (int i = 0; i < count; ++i) end = text.find('\n', end) + 1;
        return text.substr(0, end);
    };
    // As a description was written before copies were numbered.
    auto unnumbered = [](std::string text) {
        return std::regex_replace(text, std::regex("(orden|archivos)=[^\n]*\n"), "");
    };
    const std::vector<Case> cases = {
        {"nothing", [](const fs::path&) {}, true, true},
        {"its files renamed in lower case",
         [](const fs::path& c) {
             fs::rename(c / "PROFT.DBF", c / "proft.dbf");
             fs::rename(c / "ASIGT.MDX", c / "asigt.mdx");
         },
         true, true},
        {"an unnumbered description naming every file",
         [&](const fs::path& c) { description(c, unnumbered); }, true, true},
        {"an unnumbered description that lacks a file of its folder",
         [&](const fs::path& c) { description(c, [&](std::string t) { return firstLines(unnumbered(t), 3); }); },
         false},
        {"a description cut at a line end",
         [&](const fs::path& c) { description(c, [&](std::string t) { return firstLines(t, 3); }); }, false},
        {"a file named twice",
         [&](const fs::path& c) {
             description(c, [](std::string t) {
                 const auto line = t.find("archivo=");
                 const std::string twice = t.substr(line, t.find('\n', line) + 1 - line);
                 return std::regex_replace(t.insert(line, twice), std::regex("archivos=2"), "archivos=3");
             });
         },
         false},
        {"a count that is not the last line",
         [&](const fs::path& c) { description(c, [](std::string t) { return t + "documento=x\r\n"; }); }, false},
        {"a description over its size limit",
         [&](const fs::path& c) {
             description(c, [](std::string t) { return std::string(kMaxDescriptionBytes, '\n') + t; });
         },
         false},
        {"a byte changed", [](const fs::path& c) { WriteFile(c / "PROFT.DBF", "Old teachers"); }, true},
        {"a file cut short", [](const fs::path& c) { WriteFile(c / "PROFT.DBF", "old"); }, false},
        {"a file missing", [](const fs::path& c) { fs::remove(c / "ASIGT.MDX"); }, false},
        {"no description", [](const fs::path& c) { fs::remove(c / "COPIA.TXT"); }, false},
        {"a description line spoilt",
         [](const fs::path& c) { WriteFile(c / "COPIA.TXT", ReadFile(c / "COPIA.TXT") + "archivo=../SOLUC.DBF;0;1;00000000\r\n"); },
         false},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.what);
        test::TempDir working;
        WriteFile(working.Path() / "PROFT.DBF", "old teachers");
        WriteFile(working.Path() / "ASIGT.MDX", "old index");
        const std::string label = CommitOnce(working.Path(), {{"PROFT.DBF", "new"}});
        damage.damage(CopiesFolder(working.Path()) / label);
        const std::vector<KeptCopy> listed = ListCopies(working.Path());
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].IsWhole(), damage.listedWhole) << listed[0].fault;
        std::vector<std::string> contents;
        const KeptCopy read = ReadWholeCopy(working.Path(), label, contents);
        const bool whole = damage.readWhole;
        EXPECT_EQ(read.IsWhole(), whole) << read.fault;
        if (whole) EXPECT_EQ(contents, (std::vector<std::string>{"old index", "old teachers"}));
        else EXPECT_TRUE(contents.empty());
    }
}

TEST(CopyLabels, OnlyDateAndTimeWithAnOptionalNumberNameACopy) {
    for (const char* label : {"20261210-121745", "20261210-121745-2", "20261210-121745-10"})
        EXPECT_TRUE(IsCopyLabel(label)) << label;
    for (const char* text : {"", "..", "20261210121745", "2026121-121745", "20261210-121745-", "20261210-121745-0",
                             "20261210-121745/..", "../20261210-121745", "20261210-12174x"})
        EXPECT_FALSE(IsCopyLabel(text)) << text;
}

}  // namespace
}  // namespace vindeleo
