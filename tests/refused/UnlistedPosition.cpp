// Compiled by the tests, not built: an import step that reads a position of a
// row that its RowsRead table does not list does not build (REFUSED), so the
// check's report, which takes the table's positions, cannot miss it.

#include <string>

#include "import/StepRows.h"

namespace vindeleo {
namespace {

constexpr RowPosition kKey{0};
constexpr RowPosition kName{1};
constexpr RowPosition kCourse{2};  // read below, listed only when not REFUSED
#if defined(REFUSED)
constexpr RowsRead<2> kRows{"UNIDADES", {kKey, kName}};
#else
constexpr RowsRead<3> kRows{"UNIDADES", {kKey, kName, kCourse}};
#endif

}  // namespace

std::string Read(const Row& documentRow) {
    const StepRow<kRows> row(documentRow);
    return row.Trimmed(kKey) + row.Trimmed(kName) + row.Trimmed(kCourse);
}

}  // namespace vindeleo
