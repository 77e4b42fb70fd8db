#pragma once
// How values cross between the database and the data packets: declared SQL
// types to packet column types, stored values to packet values, and packet
// values to the values bound into statements. Date-times are stored as text
// on SQLite; both backends bind them in one canonical text form so that a
// date-time read and sent back compares equal to what is stored.
#include "components/DataPacket.h"
#include "components/FieldType.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace appsrv {

// Column of a packet for a declared type such as "SMALLINT", "CHAR(10)",
// "DOUBLE PRECISION", "TIMESTAMP(3)", "BLOB". Unknown types give text.
zorvik::ColumnDef columnForDeclaredType(const QString& name, QStringView declared);

// A value read from the database as the packet carries it: fixed text
// without trailing blanks, whole numbers as int, date-times as QDateTime,
// null as an invalid QVariant.
QVariant packetValue(const QVariant& stored, zorvik::FieldType type);

// A packet value (already of the column's type) as it is bound into a
// statement: fixed text right-trimmed, date-times as canonical text.
QVariant bindValue(const QVariant& value, zorvik::FieldType type);

// "yyyy-MM-dd HH:mm:ss.zzz", the stored form of a date-time.
QString storedDateTimeText(const QDateTime& dt);

// Reads the stored form by fixed positions (the seconds and milliseconds may
// be missing, 'T' may stand for the blank); anything else through the ISO
// parser. A time without a zone is the wall-clock time written, held in UTC
// (DateTimeReader.h), whatever the client's time zone; invalid text gives an
// invalid QDateTime.
QDateTime parseStoredDateTime(QStringView text);

// The date and time of the stored form, read by fixed positions; false for
// any other text.
bool parseStoredParts(QStringView text, QDate& date, QTime& time);

QString rightTrimmed(const QString& s);

} // namespace appsrv
