#pragma once
// Rows held as typed columns (TypedColumn): what a data packet carries and
// what a dataset keeps in memory. Rows go in and come out as lists of
// QVariant, so that readers and writers see the same values as ever, at
// about half the memory of a list per row.
//
// A row may hold one value more than the others, after the last column (the
// server's note of how a stored row differs, DataPacket.h): each row keeps
// its own width when the widths differ.
#include "components/TypedColumn.h"
#include "components/ozorvikopr_export.h"

#include <QList>
#include <QVarLengthArray>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <vector>

namespace zorvik {

using Row = QList<QVariant>;

class OZORVIKOPR_EXPORT RowTable {
public:
    RowTable() = default;
    RowTable(std::initializer_list<Row> rows);
    RowTable(const QList<Row>& rows); // NOLINT: a list of rows is a table
    RowTable(const RowTable&) = default;
    RowTable(RowTable&&) noexcept = default;
    RowTable& operator=(const RowTable&) = default;
    RowTable& operator=(RowTable&& other) noexcept;
    ~RowTable() = default;

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    void reserve(qsizetype n);
    void clear();

    void append(const Row& row);
    void insert(qsizetype at, const Row& row);
    void set(qsizetype at, const Row& row); // replaces the row
    void removeAt(qsizetype at);

    // A new last row filled in place, a column at a time (a reader stepping
    // a result, without a Row): one append to each of columnToFill(0) ..
    // columnToFill(width - 1), then endFilledRow(width).
    TypedColumn& columnToFill(int c);
    void reserveColumns(int n) { widen(n); } // the columns a first row fills
    void endFilledRow(int width);

    Row row(qsizetype at) const;
    Row operator[](qsizetype at) const { return row(at); }
    Row value(qsizetype at) const { return at >= 0 && at < size_ ? row(at) : Row(); }
    Row front() const { return row(0); }
    int width(qsizetype at) const { return widths_.empty() ? width_ : int(widths_[size_t(at)]); }
    QVariant value(qsizetype at, int column) const;
    bool isNull(qsizetype at, int column) const // as value(at, column).isNull()
    {
        return column >= width(at) || columns_[column].isNull(at);
    }
    // The text of a row's column in `form`, made at once from where it is
    // held; none where the column holds no text there (a null, another type).
    std::optional<QString> text(qsizetype at, int column, TextForm form) const;
    int columnCount() const { return int(columns_.size()); }
    const TypedColumn& column(int c) const { return columns_[c]; }

    // The table of columns `pick` (in that order), with the value after the
    // last of `columns` columns kept where a row has one.
    RowTable takeColumns(const QList<int>& pick, int columns) &&;

    qsizetype bytesUsed() const;
    QList<Row> toList() const;
    bool operator==(const RowTable& other) const;

    // Rows read as values (range-for gives each row as a Row).
    class const_iterator {
    public:
        using value_type = Row;
        using difference_type = qsizetype;
        using reference = Row;
        using iterator_category = std::input_iterator_tag;
        const_iterator(const RowTable* t, qsizetype i)
            : t_(t),
              i_(i)
        {}
        Row operator*() const { return t_->row(i_); }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const RowTable* t_;
        qsizetype i_;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    void widen(int w);
    void noteWidth(qsizetype at, int w, bool inserting);

    // A result of a few columns (a lookup, a record's names) holds them in
    // place, without a block to allocate and free for every read.
    QVarLengthArray<TypedColumn, 8> columns_;
    int width_ = 0;                     // width of every row while they agree
    std::vector<std::uint16_t> widths_; // per row, once they differ (then width_ is the widest)
    qsizetype size_ = 0;
};

} // namespace zorvik
