/*
 * Keeps calculated rows in slots numbered like the dataset's rows, while order_ lists the filled
 * slots by age. The two must change together, because eviction and renumbering rely on order_
 * alone.
 */
#include "components/CalculatedRows.h"

#include <algorithm>

namespace zorvik {

void CalculatedRows::reset(qsizetype rows)
{
    // Only the rows in order_ hold values: with none kept, every slot is
    // already empty.
    if (!order_.empty()) {
        rows_.clear();
        order_.clear();
    }
    rows_.resize(size_t(rows));
}

void CalculatedRows::forget(qsizetype row)
{
    rows_[size_t(row)].reset();
    order_.erase(std::find(order_.begin(), order_.end(), row));
}

const Row& CalculatedRows::keep(qsizetype row, Row values)
{
    if (rows_[size_t(row)])
        forget(row);
    if (order_.size() >= kKept) {
        rows_[size_t(order_.front())].reset();
        order_.pop_front();
    }
    auto& slot = rows_[size_t(row)];
    slot = std::make_unique<Row>(std::move(values));
    order_.push_back(row);
    return *slot;
}

void CalculatedRows::insert(qsizetype at, Row values)
{
    // With rows 3 and 5 kept, an insert at 4 turns order_ into 3, 6 and then appends 4 as the
    // newest.
    for (qsizetype& r : order_)
        if (r >= at)
            ++r;
    rows_.insert(rows_.begin() + at, nullptr);
    keep(at, std::move(values));
}

void CalculatedRows::remove(qsizetype at)
{
    if (rows_[size_t(at)])
        forget(at);
    rows_.erase(rows_.begin() + at);
    for (qsizetype& r : order_)
        if (r > at)
            --r;
}

} // namespace zorvik
