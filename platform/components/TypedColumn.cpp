#include "components/TypedColumn.h"

#include "components/FieldType.h"
#include "components/TextWidth.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cstring>

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace zorvik {

// A table's columns move, not copy, when it grows.
static_assert(std::is_nothrow_move_constructible_v<TypedColumn> && std::is_nothrow_move_assignable_v<TypedColumn>);

namespace {
// Stands in ints_ for an invalid QDateTime inside a variant that is not itself null, so that
// value() can give back an invalid QDateTime rather than some instant.
constexpr std::int64_t kInvalidInstant = std::numeric_limits<std::int64_t>::min();

// Room for `needed` elements, grown by doubling: QVarLengthArray's resize()
// and insertion of several elements grow to the exact size, which a column
// filled row by row would pay for again on every row.
template <class Buffer>
void makeRoom(Buffer& buffer, qsizetype needed)
{
    // A capacity of 64 with 65 needed becomes 128; with 200 needed it becomes 200.
    const auto capacity = qsizetype(buffer.capacity());
    if (needed > capacity)
        buffer.reserve(std::max(needed, 2 * capacity));
}
} // namespace

TypedColumn::Kind TypedColumn::kindOf(int metaTypeId)
{
    switch (metaTypeId) {
    // These three share one array; metaType_ keeps which of them the column holds, so that value()
    // can rebuild the exact type.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::QString:
        return Kind::Text;
    // A type without an array here, such as QByteArray or an unsigned integer, makes the column
    // one of variants from its first value.
    default:
        return Kind::Variant;
    }
}

std::int64_t TypedColumn::typedInt(const QVariant& v) const
{
    switch (kind_) {
    case Kind::Date:
        return v.toDate().toJulianDay();
    case Kind::DateTime: {
        const QDateTime t = v.toDateTime();
        return t.isValid() ? t.toMSecsSinceEpoch() : kInvalidInstant;
    }
    default:
        return v.toLongLong();
    }
}

void TypedColumn::setBit(std::vector<std::uint64_t>& bits, qsizetype row, bool on)
{
    const size_t word = size_t(row) >> 6;
    // A bit past the stored words already reads as clear, so clearing it must not grow the vector.
    if (!on && word >= bits.size())
        return;
    if (word >= bits.size())
        bits.resize(word + 1, 0);
    // Row 70 is bit 6 of word 1.
    const std::uint64_t mask = std::uint64_t(1) << (row & 63);
    bits[word] = on ? bits[word] | mask : bits[word] & ~mask;
}

// Shifts the bits from `row` on by one place up and sets the new one.
void TypedColumn::insertBit(std::vector<std::uint64_t>& bits, qsizetype row, qsizetype size, bool on)
{
    if (bits.empty() && !on)
        return;
    // Room for size + 1 rows, since the shift below writes the bit at index size.
    bits.resize((size_t(size) + 1 + 63) >> 6, 0);
    // From the top down, so that each bit is copied before it is overwritten. Inserting at row 1
    // of 3: bit 3 takes bit 2, bit 2 takes bit 1, then bit 1 gets the new value.
    for (qsizetype i = size; i > row; --i)
        setBit(bits, i, bit(bits, i - 1));
    setBit(bits, row, on);
}

void TypedColumn::removeBit(std::vector<std::uint64_t>& bits, qsizetype row, qsizetype size)
{
    if (bits.empty())
        return;
    for (qsizetype i = row; i + 1 < size; ++i)
        setBit(bits, i, bit(bits, i + 1));
    // The place that fell free must read as clear: appendInt(), appendDouble() and appendUtf8()
    // add a row without touching its null bits.
    setBit(bits, size - 1, false);
}

void TypedColumn::reserve(qsizetype n)
{
    nulls_.reserve((size_t(n) + 63) >> 6);
    switch (kind_) {
    case Kind::Integer:
    case Kind::Date:
    case Kind::DateTime:
        ints_.reserve(n);
        break;
    case Kind::Real:
        reals_.reserve(n);
        break;
    case Kind::Text:
        // Only the offsets get room, as the lengths of the texts are not known yet.
        ends_.reserve(n);
        break;
    case Kind::Variant:
        variants_.reserve(n);
        break;
    // Without a type there is no array to choose, so a call before the first value reserves null
    // bits alone.
    case Kind::Empty:
        break;
    }
}

bool TypedColumn::fits(const QVariant& v) const
{
    if (!v.isValid())
        return true; // a plain null fits any column
    if (kind_ == Kind::Variant)
        return true;
    // The exact type counts, not the kind: a qlonglong in a column of int would read back as an
    // int, although both go into ints_.
    if (v.metaType().id() != metaType_)
        return false;
    // Instants keep whether they are UTC or local time, per column.
    return kind_ != Kind::DateTime || v.isNull() || v.toDateTime().timeSpec() == dateTimeSpec_;
}

void TypedColumn::becomeVariants()
{
    // Everything is read through value() while the old arrays, bits and kind_ still stand;
    // clearing them first would lose the rows. Typed nulls come out as typed nulls and so keep
    // their type.
    QVariantList all;
    all.reserve(size_);
    for (qsizetype i = 0; i < size_; ++i)
        all.append(value(i));
    ints_ = decltype(ints_)();
    reals_ = decltype(reals_)();
    chars_ = {};
    latin1_ = Latin1();
    ends_ = Ends();
    typedNulls_ = {};
    nulls_ = {};
    variants_ = std::move(all);
    kind_ = Kind::Variant;
}

void TypedColumn::placeTyped(qsizetype row, const QVariant& v, bool inserting)
{
    const bool null = v.isNull();
    // A null still takes a place, filled with 0, 0.0 or an empty text, so that the row number
    // stays the index into the array.
    const auto put = [&](auto& array, auto value) {
        if (inserting)
            array.insert(array.begin() + row, value);
        else
            array[size_t(row)] = value;
    };
    switch (kind_) {
    case Kind::Integer:
        put(ints_, null ? std::int64_t(0) : std::int64_t(v.toLongLong()));
        break;
    case Kind::Date:
    case Kind::DateTime:
        put(ints_, null ? std::int64_t(0) : typedInt(v));
        break;
    case Kind::Real:
        put(reals_, null ? 0.0 : v.toDouble());
        break;
    case Kind::Text: {
        const QString s = null ? QString() : v.toString();
        // Later texts move by delta, and so do their ends. With ends 2, 4, inserting three
        // characters at row 1 first gives 2, 2, 4 (the new row still empty) and then 2, 5, 7.
        // Replacing a text skips the insertion and shifts by the difference in length.
        const qsizetype begin = textBegin(row);
        const qsizetype oldLen = inserting ? 0 : qsizetype(ends_[size_t(row)]) - begin;
        const qsizetype delta = s.size() - oldLen;
        putText(begin, oldLen, s);
        if (inserting)
            ends_.insert(ends_.begin() + row, std::uint32_t(begin));
        for (qsizetype i = row; i < ends_.size(); ++i)
            ends_[i] = std::uint32_t(qsizetype(ends_[i]) + delta);
        break;
    }
    case Kind::Variant:
        if (inserting)
            variants_.insert(row, v);
        else
            variants_[row] = v;
        break;
    case Kind::Empty:
        break;
    }
}

void TypedColumn::takeType(const QVariant& v)
{
    // Until now every value was a plain null, held without a bit: they get
    // their bits and take places in the typed array.
    nulls_.assign((size_t(size_) + 63) >> 6, ~std::uint64_t(0));
    // Keeps the bits past the last row clear: with 3 earlier rows the word becomes binary 111. A
    // multiple of 64 rows fills its words exactly.
    if (size_ & 63)
        nulls_.back() = (std::uint64_t(1) << (size_ & 63)) - 1;
    kind_ = kindOf(v.metaType().id());
    metaType_ = v.metaType().id();
    if (kind_ == Kind::DateTime) {
        dateTimeSpec_ = v.toDateTime().timeSpec();
        // dateTimeSpec_ alone could not restore the offset or the zone, so such values are kept
        // whole as variants.
        if (dateTimeSpec_ != Qt::UTC && dateTimeSpec_ != Qt::LocalTime)
            kind_ = Kind::Variant; // an offset or a zone of its own
    }
    const size_t n = size_t(size_);
    switch (kind_) {
    case Kind::Integer:
    case Kind::Date:
    case Kind::DateTime:
        ints_.resize(qsizetype(n));
        std::fill(ints_.begin(), ints_.end(), 0);
        break;
    case Kind::Real:
        reals_.resize(qsizetype(n));
        std::fill(reals_.begin(), reals_.end(), 0.0);
        break;
    case Kind::Text:
        ends_.resize(qsizetype(n));
        std::fill(ends_.begin(), ends_.end(), 0u);
        break;
    case Kind::Variant:
        // Variants carry their own nulls, so the bits are dropped; the earlier rows become invalid
        // QVariants, which are plain nulls.
        nulls_ = {};
        variants_ = QVariantList(size_);
        break;
    case Kind::Empty:
        break;
    }
}

void TypedColumn::append(const QVariant& v)
{
    insert(size_, v);
}

void TypedColumn::insert(qsizetype row, const QVariant& v)
{
    if (kind_ == Kind::Empty && !v.isValid()) {
        ++size_; // a column of plain nulls holds nothing for them
        return;
    }
    // A null that carries a type is valid, so it settles the column's type just as a real value
    // does.
    if (kind_ == Kind::Empty) {
        takeType(v);
    } else if (!fits(v)) {
        becomeVariants();
    }
    if (kind_ == Kind::Variant) {
        variants_.insert(row, v);
        ++size_;
        return;
    }
    if (row == size_ && kind_ != Kind::Text) {
        // Appending: the common case of a read, without the shifting.
        const bool null = v.isNull();
        setBit(nulls_, row, null);
        if (null && v.isValid())
            setBit(typedNulls_, row, true);
        if (kind_ == Kind::Integer || kind_ == Kind::Date || kind_ == Kind::DateTime)
            ints_.push_back(null ? 0 : typedInt(v));
        else if (kind_ == Kind::Real)
            reals_.push_back(null ? 0.0 : v.toDouble());
        ++size_;
        return;
    }
    if (row == size_ && kind_ == Kind::Text) {
        const bool null = v.isNull();
        setBit(nulls_, row, null);
        if (null && v.isValid())
            setBit(typedNulls_, row, true);
        // For the row past the last, textBegin() gives the end of the previous text, or 0 in a
        // column without rows; the new text goes there and no other offset changes.
        const qsizetype end = textBegin(row);
        qsizetype len = 0;
        if (!null) {
            // The cast holds because a text column admits only valid values whose type is exactly
            // QString: takeType() or fits() has seen to it.
            const QString* s = static_cast<const QString*>(v.constData());
            putText(end, 0, *s);
            len = s->size();
        }
        ends_.push_back(std::uint32_t(end + len));
        ++size_;
        return;
    }
    // Both bitmaps shift by the old size_, so it is raised only after them.
    insertBit(nulls_, row, size_, v.isNull());
    insertBit(typedNulls_, row, size_, v.isNull() && v.isValid());
    placeTyped(row, v, true);
    ++size_;
}

void TypedColumn::set(qsizetype row, const QVariant& v)
{
    if (kind_ == Kind::Empty && !v.isValid())
        return; // null it was
    if (kind_ == Kind::Empty)
        takeType(v);
    else if (!fits(v))
        becomeVariants();
    // A variant column has no bitmaps; isNull() and value() ask the variant itself there.
    if (kind_ != Kind::Variant) {
        setBit(nulls_, row, v.isNull());
        setBit(typedNulls_, row, v.isNull() && v.isValid());
    }
    placeTyped(row, v, false);
}

void TypedColumn::remove(qsizetype row)
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Date:
    case Kind::DateTime:
        ints_.erase(ints_.begin() + row);
        break;
    case Kind::Real:
        reals_.erase(reals_.begin() + row);
        break;
    case Kind::Text: {
        const qsizetype begin = textBegin(row);
        const qsizetype len = qsizetype(ends_[size_t(row)]) - begin;
        if (wide_)
            chars_.erase(chars_.begin() + begin, chars_.begin() + begin + len);
        else
            latin1_.erase(latin1_.begin() + begin, latin1_.begin() + begin + len);
        ends_.erase(ends_.begin() + row);
        // The ends after the removed text move down by its length: 2, 5, 7 without row 1 (three
        // characters) becomes 2, 4.
        for (qsizetype i = row; i < ends_.size(); ++i)
            ends_[i] -= std::uint32_t(len);
        break;
    }
    case Kind::Variant:
        variants_.removeAt(row);
        break;
    case Kind::Empty:
        break;
    }
    if (kind_ != Kind::Variant) {
        // size_ still counts the removed row here, as removeBit() expects.
        removeBit(nulls_, row, size_);
        removeBit(typedNulls_, row, size_);
    }
    --size_;
}

void TypedColumn::checkTextSize(qsizetype total)
{
    // Ends are stored in 32 bits, so a buffer may hold at most 4294967295 characters; a larger
    // total would wrap the offsets.
    if (total > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw std::length_error("column text too large");
}

void TypedColumn::startTyped(Kind kind, int metaType)
{
    // As takeType() does for a first value, with no earlier rows to mark.
    if (kind_ == Kind::Empty && size_ == 0) {
        kind_ = kind;
        metaType_ = metaType;
    }
}

void TypedColumn::appendInt(int v)
{
    // Settles the type only in a column without rows. After leading plain nulls the kind stays
    // Empty, and the call goes on to append(), where takeType() marks those nulls.
    startTyped(Kind::Integer, QMetaType::Int);
    // Rows past the last hold no null bit: nothing to clear.
    if (kind_ != Kind::Integer || metaType_ != QMetaType::Int)
        return append(QVariant(v));
    ints_.push_back(v);
    ++size_;
}

void TypedColumn::appendDouble(double v)
{
    startTyped(Kind::Real, QMetaType::Double);
    if (kind_ != Kind::Real || metaType_ != QMetaType::Double)
        return append(QVariant(v));
    reals_.push_back(v);
    ++size_;
}

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr qsizetype kMaxTextSize = qsizetype(std::numeric_limits<std::uint32_t>::max()); // as checkTextSize()

// Decodes one UTF-8 sequence of a Latin-1 character at `in[i]` (one byte,
// or 0xC2/0xC3 and one continuation byte) to `out`, advancing both; false
// for any other sequence.
template <class Char>
bool decodeOne(const unsigned char* in, qsizetype bytes, qsizetype& i, Char*& out)
{
    const unsigned char b = in[i];
    if (b < 0x80) {
        *out++ = Char(b);
        ++i;
        return true;
    }
    if ((b & 0xfe) == 0xc2 && i + 1 < bytes && (in[i + 1] & 0xc0) == 0x80) {
        *out++ = Char(((b & 0x03) << 6) | (in[i + 1] & 0x3f));
        i += 2;
        return true;
    }
    return false;
}

// Decodes UTF-8 of Latin-1 characters to `out`; false at the first other
// sequence. Into bytes, the ASCII before each other character goes over
// eight at a time: a text never decodes longer than its UTF-8, so the
// eight bytes written at `out` stay within the `bytes` of room the caller
// made.
template <class Char>
bool decodeLatin1Utf8(const unsigned char* in, qsizetype bytes, Char*& out)
{
    qsizetype i = 0;
    if constexpr (sizeof(Char) == 1) {
        while (i + 8 <= bytes) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            std::memcpy(out, &word, 8);
            const std::uint64_t high = word & kHighBits;
            if (high == 0) {
                i += 8;
                out += 8;
                continue;
            }
            const int ascii = std::countr_zero(high) / 8; // the bytes before the first one beyond ASCII
            i += ascii;
            out += ascii;
            if (!decodeOne(in, bytes, i, out))
                return false;
        }
    }
    while (i < bytes)
        if (!decodeOne(in, bytes, i, out))
            return false;
    return true;
}

} // namespace

bool TypedColumn::appendUtf8(const char* utf8, qsizetype bytes)
{
    if (kind_ != Kind::Text || metaType_ != QMetaType::QString) {
        startTyped(Kind::Text, QMetaType::QString);
        if (kind_ == Kind::Empty)
            takeType(QVariant(QString()));
        if (kind_ != Kind::Text || metaType_ != QMetaType::QString)
            return false;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(utf8);
    // One pass: decoded where it goes, taken back at a sequence beyond Latin-1.
    const auto decodeInto = [&](auto& buffer) {
        const qsizetype start = qsizetype(buffer.size());
        if (start + bytes > kMaxTextSize)
            checkTextSize(start + bytes); // throws
        makeRoom(buffer, start + bytes);
        // Into bytes: decoded into the room past the end (QVarLengthArray's
        // resize of plain characters leaves them as they are), then taken in
        // with one resize. UTF-16 (std::vector) is sized first.
        constexpr bool inPlace = std::is_same_v<std::decay_t<decltype(buffer)>, Latin1>;
        if constexpr (!inPlace)
            buffer.resize(start + bytes);
        auto* out = buffer.data() + start;
        if (!decodeLatin1Utf8(in, bytes, out)) {
            if constexpr (!inPlace)
                buffer.resize(start);
            return false;
        }
        buffer.resize(out - buffer.data());
        ends_.push_back(std::uint32_t(buffer.size()));
        return true;
    };
    if (!(wide_ ? decodeInto(chars_) : decodeInto(latin1_)))
        return false;
    ++size_;
    return true;
}

void TypedColumn::putText(qsizetype begin, qsizetype oldLen, QStringView s)
{
    checkTextSize((wide_ ? qsizetype(chars_.size()) : latin1_.size()) + s.size() - oldLen);
    const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
    if (!wide_) {
        char16_t all = 0; // any character beyond Latin-1 sets a bit above 0xff
        for (qsizetype i = 0; i < s.size(); ++i)
            all |= p[i];
        if (all <= 0xff) {
            // Must come before any iterator is taken, since growing may move the buffer and leave
            // `at` pointing into the old one.
            makeRoom(latin1_, latin1_.size() - oldLen + s.size());
            const auto at = latin1_.erase(latin1_.begin() + begin, latin1_.begin() + begin + oldLen);
            const auto out = latin1_.insert(at, s.size(), '\0');
            std::transform(p, p + s.size(), out, [](char16_t c) { return char(c); });
            return;
        }
        // The first text beyond Latin-1: the column goes over to UTF-16.
        chars_.resize(size_t(latin1_.size()));
        // One Latin-1 byte becomes one UTF-16 unit, so the offsets in ends_ stay right. Going
        // through unsigned char keeps 0xE9 from becoming 0xFFE9 where char is signed.
        std::transform(latin1_.begin(), latin1_.end(), chars_.begin(),
                       [](char c) { return char16_t(static_cast<unsigned char>(c)); });
        latin1_ = Latin1();
        // Stays set from here on, even if the wide text is later replaced or removed.
        wide_ = true;
    }
    const auto at = chars_.begin() + begin;
    chars_.insert(chars_.erase(at, at + oldLen), p, p + s.size());
}

QString TypedColumn::textValue(qsizetype row, TextForm form) const
{
    return withText(row, [form](auto view) {
        if (form.trimEnd)
            return withoutTrailingBlanks(view).toString();
        // The width counts characters: a surrogate pair takes one.
        const qsizetype blanks = form.padTo - characterCount(view);
        if (blanks <= 0)
            return view.toString();
        const qsizetype n = view.size();
        QString s(n + blanks, Qt::Uninitialized); // one allocation for text and blanks
        QChar* out = s.data();
        for (qsizetype i = 0; i < n; ++i)
            out[i] = view[i];
        std::fill(out + n, out + n + blanks, u' ');
        return s;
    });
}

QVariant TypedColumn::value(qsizetype row) const
{
    if (kind_ == Kind::Variant)
        return variants_[row];
    // Comes before the arrays are read, because the place of a null holds only a filler that would
    // look like a real 0 or an empty text.
    if (bit(nulls_, row))
        return bit(typedNulls_, row) ? QVariant(QMetaType(metaType_)) : QVariant();
    switch (kind_) {
    case Kind::Integer:
        switch (metaType_) {
        case QMetaType::Int:
            return QVariant(int(ints_[size_t(row)]));
        case QMetaType::Bool:
            return QVariant(ints_[size_t(row)] != 0);
        default:
            return QVariant(qlonglong(ints_[size_t(row)]));
        }
    case Kind::Date:
        return QVariant(QDate::fromJulianDay(ints_[size_t(row)]));
    case Kind::DateTime: {
        const std::int64_t ms = ints_[size_t(row)];
        if (ms == kInvalidInstant)
            return QVariant(QDateTime());
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, dateTimeSpec_));
    }
    case Kind::Real:
        return QVariant(reals_[size_t(row)]);
    case Kind::Text:
        return QVariant(textValue(row));
    case Kind::Variant:
    case Kind::Empty:
        break;
    }
    // Rows of an Empty column end here: they have no null bits, and a plain null is what they
    // hold.
    return {};
}

qsizetype TypedColumn::bytesUsed() const
{
    // Counts capacity, not use, and so includes the places held inside the object: a new column
    // reports 8 + 8 + 64 + 16 = 96 bytes. What variants hold on the heap is not counted.
    qsizetype bytes = qsizetype((nulls_.capacity() + typedNulls_.capacity()) * sizeof(std::uint64_t));
    bytes +=
        qsizetype(ints_.capacity() * sizeof(std::int64_t) + reals_.capacity() * sizeof(double) +
                  chars_.capacity() * sizeof(char16_t) + latin1_.capacity() + ends_.capacity() * sizeof(std::uint32_t));
    return bytes + variants_.capacity() * qsizetype(sizeof(QVariant));
}

} // namespace zorvik
