#pragma once
// Values that do not read back as they are stored. A row that another
// program wrote may hold text with trailing blanks (SQLite keeps them), a
// date-time with more digits than milliseconds, with an offset, as a Julian
// day number or as an impossible date (SQLite), or infinity and dates before
// Christ (PostgreSQL). The packet value of such a column cannot find the row
// again; so the row carries, after its column values, a note of the stored
// form of those columns (see DataPacket.h), and an update or delete compares
// the stored form when the client's original value is still the one read.
#include "appserver/TableDef.h"

#include <QStringView>
#include <QVariant>
#include <optional>

namespace appsrv {

// Whether the value the database gave (`stored`) is what binding `read`,
// the value it was read as, writes and compares equal to. `blankPadded`:
// fixed text compares without its trailing blanks (CHAR on PostgreSQL).
bool readsAsStored(const QVariant& stored, const QVariant& read, zorvik::FieldType type, bool blankPadded);

// True for text of the shape "yyyy-MM-dd HH:mm:ss.zzz", the stored form of a
// date-time this server writes.
bool hasStoredDateTimeShape(QStringView text);

// Collects the stored forms of one row, column by column.
class StoredFormNote {
public:
    explicit StoredFormNote(qsizetype columns)
        : columns_(columns)
    {}
    void add(qsizetype column, const QVariant& stored, const QVariant& read);
    // Appends the note to `row` when some column needed one.
    void appendTo(zorvik::Row& row);

    // The stored form of `column` from the note at the end of `oldValues`,
    // when the client's original value is still `original`, the value read;
    // nullopt otherwise (no note, another value, or a value the client changed
    // and posted since).
    static std::optional<QVariant> storedForm(const zorvik::Row& oldValues, qsizetype columns, qsizetype column,
                                              const QVariant& original);

private:
    qsizetype columns_;
    QVariantList entries_; // empty until the first entry
};

} // namespace appsrv
