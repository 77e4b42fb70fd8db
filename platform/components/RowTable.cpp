/*
 * Keeps rows as typed columns, with short rows padded by nulls so that a row index means the same
 * across columns. A new row passes through widen(), which adds missing columns, then noteWidth(),
 * which records how many values the row really has, and only then reaches the columns. Both
 * helpers read size_ as the row count before the insertion, so size_ is raised last. Reads go
 * through width(), which tells a row's own values from the padding behind them.
 */
#include "components/RowTable.h"

#include <algorithm>
#include <utility>

namespace zorvik {

RowTable::RowTable(std::initializer_list<Row> rows)
{
    reserve(qsizetype(rows.size()));
    for (const Row& r : rows)
        append(r);
}

RowTable::RowTable(const QList<Row>& rows)
{
    reserve(rows.size());
    for (const Row& r : rows)
        append(r);
}

// Qt 6.4's QVarLengthArray does not free the heap buffer of an array moved
// over (a table read again into the same packet): the columns go back in
// place first.
RowTable& RowTable::operator=(RowTable&& other) noexcept
{
    if (this == &other)
        return *this;
    columns_.clear();
    columns_.squeeze();
    columns_ = std::move(other.columns_);
    widths_ = std::exchange(other.widths_, {});
    width_ = std::exchange(other.width_, 0);
    size_ = std::exchange(other.size_, 0);
    return *this;
}

void RowTable::clear()
{
    // In place: the columns held inline need not move for a table that is
    // emptied.
    columns_.clear();
    widths_ = {};
    width_ = 0;
    size_ = 0;
}

void RowTable::reserve(qsizetype n)
{
    for (TypedColumn& c : columns_)
        c.reserve(n);
}

void RowTable::widen(int w)
{
    if (size_ == 0 && int(columns_.size()) < w) {
        columns_.resize(w); // no rows yet to hold a null in the new columns
        return;
    }
    // Each new column starts with a null for every row already held: a third column in a table of
    // 5 rows gets 5 nulls, so the next value appended lands at row 5.
    while (int(columns_.size()) < w) {
        TypedColumn& c = columns_.emplace_back();
        for (qsizetype i = 0; i < size_; ++i)
            c.appendNull();
    }
}

void RowTable::noteWidth(qsizetype at, int w, bool inserting)
{
    // With no rows there is nothing to agree with, so the width starts afresh, even after wider
    // rows were removed.
    if (size_ == 0 && inserting) {
        width_ = w;
        return;
    }
    if (widths_.empty() && w == width_)
        return;
    // The first differing row gives every earlier row its own entry: 3 rows of width 2 and an
    // appended row of width 3 make widths_ 2, 2, 2, 3 and width_ 3. Widths must fit 16 bits.
    if (widths_.empty())
        widths_.assign(size_t(size_), std::uint16_t(width_));
    if (inserting)
        widths_.insert(widths_.begin() + at, std::uint16_t(w));
    else
        widths_[size_t(at)] = std::uint16_t(w);
    width_ = std::max(width_, w);
}

void RowTable::append(const Row& row)
{
    insert(size_, row);
}

void RowTable::insert(qsizetype at, const Row& row)
{
    const int w = int(row.size());
    widen(w);
    noteWidth(at, w, true);
    for (int c = 0; c < int(columns_.size()); ++c)
        columns_[c].insert(at, c < w ? row[c] : QVariant());
    ++size_;
}

TypedColumn& RowTable::columnToFill(int c)
{
    if (c >= int(columns_.size()))
        widen(c + 1);
    // The reference lasts only until columns are added, as growing the array may move them.
    return columns_[c];
}

void RowTable::endFilledRow(int width)
{
    widen(width);
    for (qsizetype c = width; c < columns_.size(); ++c)
        columns_[c].appendNull();
    Q_ASSERT(
        std::all_of(columns_.begin(), columns_.end(), [&](const TypedColumn& c) { return c.size() == size_ + 1; }));
    noteWidth(size_, width, true);
    ++size_;
}

void RowTable::set(qsizetype at, const Row& row)
{
    const int w = int(row.size());
    widen(w);
    noteWidth(at, w, false);
    // Columns past the new width are written too, so values of a wider old row do not stay behind.
    for (int c = 0; c < int(columns_.size()); ++c)
        columns_[c].set(at, c < w ? row[c] : QVariant());
}

void RowTable::removeAt(qsizetype at)
{
    for (TypedColumn& c : columns_)
        c.remove(at);
    if (!widths_.empty())
        widths_.erase(widths_.begin() + at);
    --size_;
}

Row RowTable::row(qsizetype at) const
{
    const int w = width(at);
    Row out;
    out.reserve(w);
    for (int c = 0; c < w; ++c)
        out.append(columns_[c].value(at));
    return out;
}

std::optional<QString> RowTable::text(qsizetype at, int column, TextForm form) const
{
    if (column >= width(at))
        return std::nullopt;
    const TypedColumn& c = columns_[column];
    if (!c.holdsText() || c.isNull(at))
        return std::nullopt;
    return c.textValue(at, form);
}

QVariant RowTable::value(qsizetype at, int column) const
{
    return column < width(at) ? columns_[column].value(at) : QVariant();
}

RowTable RowTable::takeColumns(const QList<int>& pick, int columns) &&
{
    RowTable out;
    out.size_ = size_;
    for (qsizetype i = 0; i < pick.size(); ++i) {
        const int c = pick[i];
        if (c >= int(columns_.size()))
            out.columns_.emplace_back();
        else if (pick.indexOf(c, i + 1) >= 0) // picked again later: that one takes it
            out.columns_.push_back(columns_[c]);
        else
            out.columns_.push_back(std::move(columns_[c]));
    }
    const int picked = int(pick.size());
    bool anyNote = false;
    if (widths_.empty())
        anyNote = size_ > 0 && width_ > columns;
    for (size_t i = 0; i < widths_.size() && !anyNote; ++i)
        anyNote = widths_[i] > columns;
    // The extra value moves to just after the picked columns: with 3 columns, pick {2, 0} and rows
    // of width 4 and 3, the result's widths are 3 and 2.
    out.width_ = anyNote ? picked + 1 : picked;
    if (anyNote) {
        out.columns_.push_back(std::move(columns_[columns]));
        if (!widths_.empty()) {
            out.widths_.resize(size_t(size_));
            for (qsizetype i = 0; i < size_; ++i)
                out.widths_[size_t(i)] = std::uint16_t(width(i) > columns ? picked + 1 : picked);
        }
    }
    // The moved-from columns no longer match size_, so this table is emptied.
    clear();
    return out;
}

qsizetype RowTable::bytesUsed() const
{
    qsizetype bytes = qsizetype(widths_.capacity() * sizeof(std::uint16_t));
    for (const TypedColumn& c : columns_)
        bytes += c.bytesUsed();
    return bytes;
}

QList<Row> RowTable::toList() const
{
    QList<Row> out;
    out.reserve(size_);
    for (qsizetype i = 0; i < size_; ++i)
        out.append(row(i));
    return out;
}

bool RowTable::operator==(const RowTable& other) const
{
    if (size_ != other.size_)
        return false;
    // Rows compare by their own values and width, so padding does not count, but a row of one
    // value differs from the same row with a null after it.
    for (qsizetype i = 0; i < size_; ++i)
        if (row(i) != other.row(i))
            return false;
    return true;
}

} // namespace zorvik
