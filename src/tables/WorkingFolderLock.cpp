/*
 * Takes the working folder's lock file through platform::RangeLock and turns each outcome into a
 * refusal or a note. A held lock refuses both uses; a writer also fails on any other status; a
 * reader keeps going and records in writeRefusal_ why a writer would be refused.
 */
#include "tables/WorkingFolderLock.h"

#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "tables/FileReason.h"
#include "text/Messages.h"
#include "text/Error.h"
#include "text/Format.h"

namespace vindeleo {

namespace fs = std::filesystem;

WorkingFolderLock::WorkingFolderLock(const fs::path& workingDirectory, Use use) {
    std::error_code error;
    if (!platform::IsDirectory(workingDirectory, error))
        throw Error(Format(msg::kNoWorkingDirectory, PathText(workingDirectory)));
    const fs::path file = workingDirectory / kFileName;
    // InUse is checked before the use is looked at, so a lock held by another run raises the busy
    // message for a reader as well as a writer.
    const auto status = lock_.Take(file, use == Use::Write, error);
    if (status == platform::RangeLock::Status::InUse)
        throw Error(Format(msg::kFolderBusy, PathText(workingDirectory)));
    // A writer accepts only Ok; every other status raises with the system's reason from error.
    if (use == Use::Write) {
        if (status != platform::RangeLock::Status::Ok)
            throw Error(Format(msg::kCannotLockFolder, PathText(workingDirectory), PathText(file),
                               dbf::ReasonText(error)));
        return;
    }
    // A reader goes on without the lock where it cannot be had: no writer
    // can have it either.
    if (lock_.WriteRefusal())
        writeRefusal_ = dbf::ReasonText(lock_.WriteRefusal());
    else if (status != platform::RangeLock::Status::Ok)
        writeRefusal_ = dbf::ReasonText(error);
    else if (!platform::MayCreateFilesIn(workingDirectory))
        writeRefusal_ = tables::msg::kAccessDenied;
}

}  // namespace vindeleo
