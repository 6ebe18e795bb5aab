#pragma once
// One run at a time in a working folder. Every run that writes the working
// tables (the import, the restore, the recovery of a stopped run) holds the
// folder's lock for writing from before it reads anything it will replace
// until after its last write; the runs that only read them (the export, the
// check) hold it for reading, so that they never read a half-replaced set.
// A run that finds the folder taken is refused at once, nothing touched.
//
// The lock is the system's lock of the first byte of the lock file
// VINDELEO.LCK in the working folder (platform::RangeLock): it dies with its
// process, so a crash or a kill never leaves the folder taken. The file itself
// is empty and stays; it is no table, never goes into a copy, and a link or a
// special file in its place is refused, never followed.

#include <filesystem>
#include <string>

#include "platform/Files.h"

namespace vindeleo {

class WorkingFolderLock {
public:
    enum class Use { Write, Read };

    // Takes the lock of workingDirectory, which must exist. Raises
    // vindeleo::Error when another run holds it, and for Write when the lock
    // cannot be taken. A reader in a folder where the lock file can neither be
    // opened nor made (a read-only folder, where no writer can work either)
    // reads without it.
    WorkingFolderLock(const std::filesystem::path& workingDirectory, Use use);

    // For a reader: why an import could not write the folder (the system's
    // reason, in Spanish), or empty when nothing says that it could not.
    const std::string& WriteRefusal() const { return writeRefusal_; }

    static constexpr const char* kFileName = "VINDELEO.LCK";

private:
    platform::RangeLock lock_;
    std::string writeRefusal_;
};

}  // namespace vindeleo
