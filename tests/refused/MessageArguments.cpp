// Compiled by the tests, not built: a message filled with one argument too
// many or too few does not build (REFUSED), while the right number does.

#include <string>

#include "text/Format.h"
#include "text/Messages.h"

namespace vindeleo {

std::string Filled(const std::string& path) {
#if defined(REFUSED_TOO_MANY)
    return Format(msg::kCannotReadDocument, path, path);
#elif defined(REFUSED_TOO_FEW)
    return Format(msg::kCannotReplaceTables, path, path);
#else
    return Format(msg::kCannotReadDocument, path) + Format(msg::kCannotReplaceTables, path, path, path);
#endif
}

}  // namespace vindeleo
