/*
 * Turns a failed file operation's error code into the table messages' reason text and a matching
 * piece of advice. Both functions go through platform::FaultOf; an error of no known kind gets the
 * system's own number and words.
 */
#include "tables/FileReason.h"

#include "platform/Files.h"
#include "text/Messages.h"
#include "text/Format.h"

namespace vindeleo::dbf {

std::string ReasonText(const std::error_code& error) {
    switch (platform::FaultOf(error)) {
        // A code that FaultOf finds no fault in still gets a reason, the unknown-failure text.
        case platform::FileFault::None: return tables::msg::kUnknownFailure;
        case platform::FileFault::NotFound: return tables::msg::kNoSuchFile;
        case platform::FileFault::AccessDenied: return tables::msg::kAccessDenied;
        case platform::FileFault::InUse: return tables::msg::kInUse;
        case platform::FileFault::DiskFull: return tables::msg::kDiskFull;
        case platform::FileFault::ReadOnly: return tables::msg::kReadOnlyDisk;
        case platform::FileFault::DiskError: return tables::msg::kDiskError;
        case platform::FileFault::NotPlainFile: return tables::msg::kNotPlainFile;
        case platform::FileFault::NameTooLong: return tables::msg::kNameTooLong;
        case platform::FileFault::Other: break;
    }
    return Format(tables::msg::kSystemError, error.value(), platform::SystemWords(error));
}

std::string AdviceText(const std::error_code& error) {
    switch (platform::FaultOf(error)) {
        case platform::FileFault::InUse: return msg::kAdviseCloseMorvalen;
        case platform::FileFault::DiskFull: return msg::kAdviseFreeSpace;
        case platform::FileFault::AccessDenied:
        case platform::FileFault::ReadOnly: return msg::kAdviseWritePermission;
        case platform::FileFault::NameTooLong: return msg::kAdviseShorterPath;
        case platform::FileFault::NotPlainFile: return msg::kAdviseRemoveLink;
        // Every fault with no advice of its own gets the retry advice, including a missing file
        // and a disk error.
        default: return msg::kAdviseRetry;
    }
}

}  // namespace vindeleo::dbf
