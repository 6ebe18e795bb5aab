#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <memory>
#include <optional>

#include "support/TestSupport.h"
#include "tables/WorkingFolderLock.h"
#include "text/Error.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;
using Use = WorkingFolderLock::Use;

// The message of the run that finds the folder taken, or empty when the lock
// was taken.
std::string Refusal(const fs::path& working, Use use) {
    try {
        WorkingFolderLock lock(working, use);
        return {};
    } catch (const Error& refused) {
        return refused.what();
    }
}

const std::string kBusy = "Otra ejecuci\xF3n de Vindeleo est\xE1 trabajando en la carpeta ";

// Which runs a held lock keeps out: a writer keeps every run out, readers
// keep out only writers; the lock goes with its holder.
TEST(WorkingFolderLockTest, AWriterIsAloneAndReadersShare) {
    test::TempDir working;
    struct Case {
        Use held, asked;
        bool refused;
    };
    for (const Case c : {Case{Use::Write, Use::Write, true}, Case{Use::Write, Use::Read, true},
                         Case{Use::Read, Use::Write, true}, Case{Use::Read, Use::Read, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.held) << " " << int(c.asked));
        {
            WorkingFolderLock held(working.Path(), c.held);
            const std::string refusal = Refusal(working.Path(), c.asked);
            if (c.refused) EXPECT_EQ(refusal.rfind(kBusy + working.Path().string(), 0), 0u) << refusal;
            else EXPECT_EQ(refusal, "");
        }
        EXPECT_EQ(Refusal(working.Path(), Use::Write), "");
    }
    // The lock file stays, empty, and is the only thing made.
    EXPECT_EQ(test::FileNames(working.Path()), std::vector<std::string>{"VINDELEO.LCK"});
    EXPECT_EQ(test::ReadFile(working / "VINDELEO.LCK"), "");
}

#ifndef _WIN32
// A process killed while it holds the folder leaves no lock behind.
TEST(WorkingFolderLockTest, ALockDiesWithItsProcess) {
    test::TempDir working;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        WorkingFolderLock lock(working.Path(), Use::Write);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_NE(Refusal(working.Path(), Use::Read), "");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(Refusal(working.Path(), Use::Write), "");
    ::close(ready[0]);
    ::close(ready[1]);
}

// A link or a special file in the lock file's place is neither followed nor
// opened: a writer is refused with the reason and nothing outside the folder
// changes; a reader goes on without the lock and knows that an import could
// not write there.
TEST(WorkingFolderLockTest, ALinkOrAFifoInPlaceOfTheLockFileIsRefused) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link");
        test::TempDir working;
        const fs::path target = working / "elsewhere";
        if (fifo) ASSERT_EQ(::mkfifo((working / "VINDELEO.LCK").c_str(), 0600), 0);
        else fs::create_symlink(target, working / "VINDELEO.LCK");
        const std::string refusal = Refusal(working.Path(), Use::Write);
        EXPECT_NE(refusal.find("no es un archivo normal, sino un enlace o un archivo especial"), std::string::npos)
            << refusal;
        EXPECT_FALSE(fs::exists(target));
        WorkingFolderLock reader(working.Path(), Use::Read);
        EXPECT_EQ(reader.WriteRefusal(), "no es un archivo normal, sino un enlace o un archivo especial");
    }
}

#endif

TEST(WorkingFolderLockTest, AMissingWorkingFolderIsToldAsSuch) {
    test::TempDir base;
    for (const Use use : {Use::Write, Use::Read})
        EXPECT_EQ(Refusal(base / "MTEMP", use).rfind("No existe la carpeta de trabajo", 0), 0u);
    EXPECT_FALSE(fs::exists(base / "MTEMP"));
}

}  // namespace
}  // namespace vindeleo
