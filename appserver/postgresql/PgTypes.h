#pragma once
// PostgreSQL's column types (catalogue OIDs) as packet columns, and the text
// form in which libpq returns a value as a packet value.
#include "appserver/DateTimeReader.h"
#include "components/DataPacket.h"

#include <QVariant>

namespace appsrv {

// Type OIDs of the PostgreSQL catalogue (pg_type), in a namespace of their
// own so that their short names stay with the code that reads libpq.
namespace pgtype {
enum : unsigned {
    kBool = 16,
    kBytea = 17,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};
} // namespace pgtype

// `size`: the declared width of CHAR(n) / VARCHAR(n), 0 when none.
zorvik::ColumnDef pgColumn(const QString& name, unsigned typeOid, int size);

// Width declared by a type modifier (PQfmod) of CHAR(n) / VARCHAR(n).
int pgDeclaredWidth(unsigned typeOid, int typeModifier);

// A value in libpq's text form as the packet carries it for a column of
// `column` read from a column of type `typeOid`.
QVariant pgPacketValue(const char* text, int length, unsigned typeOid, zorvik::FieldType column, DateTimeReader& dates);

// The stored form "yyyy-MM-dd HH:mm:ss.zzz" of a TIMESTAMP as PostgreSQL
// prints it (DateStyle ISO, the fraction without its trailing zeros): what
// the driver's storedDateTime makes of it on the server, milliseconds cut
// as to_char cuts them. False, `out` untouched, for a text of another shape
// (infinity, a date before Christ, a year after 9999), which the stored
// form gives as printed.
bool pgStoredTimestamp(const char* text, int length, char (&out)[23]);

// A bound value in the text form PostgreSQL reads for any parameter type;
// a null QVariant gives a null QByteArray.
QByteArray pgParamText(const QVariant& value);

} // namespace appsrv
