#pragma once
// The calculated values of a dataset's rows, computed when a row is first
// read. Only the rows computed last are kept (at most kKept): a grid that
// repaints its page finds them again, while a pass over every record (a
// print, an export) holds a bounded number of them instead of one per
// record. A row no longer kept is computed again when it is read again.
#include "components/RowTable.h"

#include <deque>
#include <memory>
#include <vector>

namespace zorvik {

class CalculatedRows {
public:
    static constexpr size_t kKept = 512;

    // `rows` rows, none computed.
    void reset(qsizetype rows);
    void clear() { reset(0); }

    const Row* find(qsizetype row) const { return rows_[size_t(row)].get(); }
    // Keeps `values` for `row` (forgetting the row kept longest when full).
    const Row& keep(qsizetype row, Row values);
    // The row list changed: a row inserted with its values, one removed.
    void insert(qsizetype at, Row values);
    void remove(qsizetype at);
    // `count` rows came in at the end, none computed.
    void append(qsizetype count) { rows_.resize(rows_.size() + size_t(count)); }
    // The row's stored values changed: it is computed again when read.
    void forget(qsizetype row);

private:
    std::vector<std::unique_ptr<Row>> rows_; // per row; null when not kept
    std::deque<qsizetype> order_;            // rows kept, the oldest first
};

} // namespace zorvik
