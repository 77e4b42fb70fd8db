#pragma once
// Puts the values of a table's rows, as a backend steps them out of its
// result, straight into the typed columns of a packet: the common values
// (numbers of their column's kind, text of Latin-1 characters, date-times
// in the stored form) without a QVariant each, any other value the general
// way, with the note of its stored form where it does not read back as
// stored (StoredForm.h). The rows are those the provider has always sent.
#include "appserver/DateTimeReader.h"
#include "appserver/StoredForm.h"
#include "appserver/TableDef.h"

#include <QVarLengthArray>

namespace appsrv {

class StoredRowWriter {
public:
    // `blankPadded`: fixed text compares without its trailing blanks
    // (Driver::fixedTextIgnoresTrailingBlanks).
    StoredRowWriter(const TableDef& table, bool blankPadded, DateTimeReader& dates, zorvik::RowTable& rows);
    // One that writes nowhere until told where (writeTo).
    StoredRowWriter(const TableDef& table, bool blankPadded, DateTimeReader& dates);

    // The rows from now on go to `rows`: a stream's next slice.
    void writeTo(zorvik::RowTable& rows) { rows_ = &rows; }

    int columnCount() const { return int(types_.size()); }

    // The value of column `c` of the current row, one call per column in order.
    void null(int c);
    void integer(int c, qint64 value);
    void real(int c, double value);
    // Text the database gives as UTF-8; `decoded` gives it as QString when
    // it is not plain Latin-1 (the driver's own decoding of it).
    template <class Decode>
    void text(int c, const char* utf8, qsizetype bytes, Decode&& decoded)
    {
        if (!textFast(c, utf8, bytes))
            stored(c, QVariant(decoded()));
    }
    // Any other stored value, as the database gives it.
    void stored(int c, const QVariant& value);
    void endRow();

private:
    bool textFast(int c, const char* utf8, qsizetype bytes);

    QVarLengthArray<zorvik::FieldType, 32> types_;
    const bool blankPadded_;
    DateTimeReader& dates_;
    zorvik::RowTable* rows_ = nullptr;
    StoredFormNote note_;
};

} // namespace appsrv
