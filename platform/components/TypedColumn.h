#pragma once
// The values of one column of many rows, stored by type: integers, reals,
// dates and instants (UTC or local, in milliseconds) in one array, texts in
// one buffer (Latin-1 while they all fit it, else UTF-16) with an end
// offset per row, and one bit per row for a null. A column takes its type
// from the first value it holds; a value of another type turns it into a
// column of QVariant, so that every value reads back exactly as it was
// stored.
#include "components/ozorvikopr_export.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace zorvik {

// How a stored text is read out: as it is, without the blanks after it (as
// a fixed-width text shows), or with blanks after it up to a width (as a
// fixed-width text is).
struct TextForm {
    bool trimEnd = false;
    qsizetype padTo = 0;
};

class OZORVIKOPR_EXPORT TypedColumn {
public:
    qsizetype size() const { return size_; }
    void reserve(qsizetype n);
    void append(const QVariant& v);
    void appendNull() { append(QVariant()); }
    // Appends as append(QVariant(v)) does, without the QVariant while the
    // column holds values of that type (a reader stepping a result).
    void appendInt(int v);
    void appendDouble(double v);
    // Appends the text of valid UTF-8 whose characters are all Latin-1 (what
    // the records hold), decoded straight into the column's buffer, as
    // append(QVariant(QString::fromUtf8(...))) would; false, appending
    // nothing, for any other bytes or a column that is not of text.
    bool appendUtf8(const char* utf8, qsizetype bytes);
    void set(qsizetype row, const QVariant& v);
    void insert(qsizetype row, const QVariant& v);
    void remove(qsizetype row);
    QVariant value(qsizetype row) const;

    bool isNull(qsizetype row) const
    {
        if (kind_ == Kind::Variant)
            return variants_[row].isNull();
        return kind_ == Kind::Empty || bit(nulls_, row);
    }
    // Text columns only: calls `f` with the text of a row without copying
    // it, as a QLatin1String while every text of the column is Latin-1 (one
    // byte a character), as a QStringView once one is not.
    bool holdsText() const { return kind_ == Kind::Text; }
    template <class F>
    decltype(auto) withText(qsizetype row, F&& f) const
    {
        const qsizetype begin = textBegin(row);
        const qsizetype len = qsizetype(ends_[size_t(row)]) - begin;
        if (wide_)
            return f(QStringView(chars_.data() + begin, len));
        return f(QLatin1String(latin1_.data() + begin, len));
    }
    QString textValue(qsizetype row, TextForm form = {}) const;

    // Bytes held for the values (what a benchmark reports).
    qsizetype bytesUsed() const;

private:
    enum class Kind : std::uint8_t { Empty, Integer, Real, Date, DateTime, Text, Variant };

    static Kind kindOf(int metaTypeId);
    static bool bit(const std::vector<std::uint64_t>& bits, qsizetype row)
    {
        // Bits are stored up to the last one set; those after it are clear.
        const size_t word = size_t(row) >> 6;
        return word < bits.size() && (bits[word] >> (row & 63) & 1u);
    }
    static void setBit(std::vector<std::uint64_t>& bits, qsizetype row, bool on);
    static void insertBit(std::vector<std::uint64_t>& bits, qsizetype row, qsizetype size, bool on);
    static void removeBit(std::vector<std::uint64_t>& bits, qsizetype row, qsizetype size);

    bool fits(const QVariant& v) const;
    std::int64_t typedInt(const QVariant& v) const; // Integer, Date (Julian day), DateTime (ms)
    void becomeVariants();
    void takeType(const QVariant& v);
    void startTyped(Kind kind, int metaType); // an empty column's first value
    // Puts `v` at `row` of the typed arrays (the null bits are the caller's).
    void placeTyped(qsizetype row, const QVariant& v, bool inserting);
    qsizetype textBegin(qsizetype row) const { return row == 0 ? 0 : qsizetype(ends_[size_t(row) - 1]); }

    Kind kind_ = Kind::Empty;
    int metaType_ = QMetaType::UnknownType; // exact type of the values (int, qlonglong, bool...)
    Qt::TimeSpec dateTimeSpec_ = Qt::LocalTime;
    qsizetype size_ = 0;
    std::vector<std::uint64_t> nulls_;      // null values
    std::vector<std::uint64_t> typedNulls_; // nulls that carry the column's type (as SQL drivers give them)
    // A single row's number is held without allocating.
    QVarLengthArray<std::int64_t, 1> ints_; // Integer, Date and DateTime
    QVarLengthArray<double, 1> reals_;
    void putText(qsizetype begin, qsizetype oldLen, QStringView s); // replaces oldLen characters at begin
    static void checkTextSize(qsizetype total);

    bool wide_ = false; // texts in chars_ rather than latin1_
    // A column of a few short texts (a single-row lookup, a record's names)
    // holds them without allocating.
    using Latin1 = QVarLengthArray<char, 64>;
    using Ends = QVarLengthArray<std::uint32_t, 4>;
    Latin1 latin1_;
    std::vector<char16_t> chars_;
    Ends ends_; // end of each row's text in its buffer
    QVariantList variants_;
};

} // namespace zorvik
