#pragma once
// The values that an import step reads from the rows of its section, each
// position named once. A step names its positions (RowPosition constants) and
// lists them in its RowsRead table; it reads a row only through StepRow, which
// takes no position that the table lacks (such a read does not build), and the
// check's report is told of the table's positions. So no value that a step
// reads can drop out of the report.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "document/ExchangeDocument.h"
#include "import/ImportReport.h"

namespace vindeleo {

// The section that a step reads and the positions it reads in its rows.
template <std::size_t N>
struct RowsRead {
    std::string_view section;
    std::array<RowPosition, N> positions;
};

// A row of the section of the step's RowsRead table, read at the table's
// positions only.
template <const auto& kRead>
class StepRow {
public:
    // A position of the table: any other is refused while compiling.
    class Listed {
    public:
        consteval Listed(RowPosition position) : index_(position.index) {
            bool listed = false;
            for (const RowPosition read : kRead.positions) listed = listed || read.index == position.index;
            if (!listed) throw "a step reads only the positions that its RowsRead table lists";
        }
        std::size_t Index() const { return index_; }

    private:
        std::size_t index_;
    };

    explicit StepRow(const Row& row) : row_(row) {}
    std::size_t ValueCount() const { return row_.ValueCount(); }
    std::string Value(Listed position) const { return row_.Value(position.Index()); }
    std::string Trimmed(Listed position) const { return row_.Trimmed(position.Index()); }
    const Row& Whole() const { return row_; }

private:
    const Row& row_;
};

// Whether the step takes a row (numbered from 1 among its section's rows):
// one of fewer than two values is passed over. A check's report is told either
// way, of the row passed over or of the positions that the step reads.
bool TakesRow(ImportReport* report, std::string_view section, std::size_t rowNumber, const Row& row,
              std::span<const RowPosition> positions);
template <const auto& kRead>
bool TakesRow(ImportReport* report, std::size_t rowNumber, const StepRow<kRead>& row) {
    return TakesRow(report, kRead.section, rowNumber, row.Whole(), kRead.positions);
}

// A row that the step reads whatever its length, told to a check's report.
template <const auto& kRead>
void ReportRowRead(ImportReport* report, std::size_t rowNumber, const StepRow<kRead>& row) {
    if (report) report->RowRead(kRead.section, rowNumber, row.Whole(), kRead.positions);
}

}  // namespace vindeleo
