/*
 * Sorts each value of a row by its column's type and appends it to the packet's typed column,
 * either directly or through stored(), which converts the value and notes any difference from what
 * the database holds. The notes of a row gather in note_ until endRow() adds them as one trailing
 * value and closes the row. A target must be set before the first value, and the columns filled in
 * order.
 */
#include "appserver/StoredRowWriter.h"

#include "appserver/ColumnTypes.h"

namespace appsrv {

using zorvik::FieldType;

namespace {

// "yyyy-MM-dd HH:mm:ss.zzz": the only text of a date-time that reads back as stored.
constexpr qsizetype kStoredDateTimeBytes = 23;

} // namespace

StoredRowWriter::StoredRowWriter(const TableDef& table, bool blankPadded, DateTimeReader& dates, zorvik::RowTable& rows)
    : StoredRowWriter(table, blankPadded, dates)
{
    rows_ = &rows;
}

StoredRowWriter::StoredRowWriter(const TableDef& table, bool blankPadded, DateTimeReader& dates)
    : blankPadded_(blankPadded),
      dates_(dates),
      note_(table.columns.size())
{
    for (const ColumnSpec& c : table.columns)
        types_.append(c.type);
}

void StoredRowWriter::null(int c)
{
    rows_->columnToFill(c).appendNull();
}

void StoredRowWriter::integer(int c, qint64 value)
{
    const FieldType type = types_[c];
    // The cast to int and back rejects what 32 bits cannot hold: 2147483648 comes back as
    // -2147483648, so it goes to stored().
    if ((type == FieldType::SmallInt || type == FieldType::Integer) && value == qint64(int(value)))
        rows_->columnToFill(c).appendInt(int(value));
    else if (type == FieldType::Double)
        rows_->columnToFill(c).appendDouble(double(value));
    else
        stored(c, QVariant(qlonglong(value)));
}

void StoredRowWriter::real(int c, double value)
{
    if (types_[c] == FieldType::Double)
        rows_->columnToFill(c).appendDouble(value);
    else
        stored(c, QVariant(value));
}

bool StoredRowWriter::textFast(int c, const char* utf8, qsizetype bytes)
{
    switch (types_[c]) {
    case FieldType::FixedText:
        if (bytes > 0 && utf8[bytes - 1] == ' ') {
            if (!blankPadded_)
                return false; // its blanks are stored: it takes a note
            bytes = zorvik::lengthWithoutTrailingBlanks(utf8, bytes);
        }
        return rows_->columnToFill(c).appendUtf8(utf8, bytes);
    case FieldType::Text:
        return rows_->columnToFill(c).appendUtf8(utf8, bytes);
    case FieldType::DateTime: {
        // The length is tested first because it bounds the fixed buffer filled below.
        if (bytes != kStoredDateTimeBytes)
            return false;
        char16_t wide[kStoredDateTimeBytes];
        for (qsizetype i = 0; i < bytes; ++i) {
            // From 0x80 up a byte is only part of a UTF-8 character, so it cannot be widened by
            // itself.
            if (uchar(utf8[i]) >= 0x80)
                return false;
            wide[i] = char16_t(utf8[i]);
        }
        const QStringView text(wide, bytes);
        // Valid and of the stored form's shape, it reads back as stored (readsAsStored).
        if (!hasStoredDateTimeShape(text))
            return false;
        const QDateTime dt = dates_.read(text);
        if (!dt.isValid())
            return false;
        rows_->columnToFill(c).append(QVariant(dt));
        return true;
    }
    default:
        return false;
    }
}

void StoredRowWriter::stored(int c, const QVariant& value)
{
    const FieldType type = types_[c];
    QVariant read;
    if (type == FieldType::DateTime && value.metaType().id() == QMetaType::QString) {
        // Text that does not parse leaves `read` invalid, and the original is then compared with
        // that.
        if (const QDateTime dt = dates_.read(value.toString()); dt.isValid())
            read = dt;
    } else {
        read = packetValue(value, type);
    }
    if (!readsAsStored(value, read, type, blankPadded_))
        note_.add(c, value, read);
    rows_->columnToFill(c).append(read);
}

void StoredRowWriter::endRow()
{
    zorvik::Row note;
    note_.appendTo(note);
    // The note sits after the last table column: a row of 21 columns ends with 22 values when it
    // has one, with 21 otherwise.
    if (!note.isEmpty())
        rows_->columnToFill(columnCount()).append(note.front());
    rows_->endFilledRow(note.isEmpty() ? columnCount() : columnCount() + 1);
}

} // namespace appsrv
