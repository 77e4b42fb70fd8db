#pragma once
// PostgreSQL's column types (catalogue OIDs) as packet columns, and the text
// form in which libpq returns a value as a packet value.
#include "appserver/DateTimeReader.h"
#include "components/DataPacket.h"

#include <QVariant>

namespace appsrv {

// `size`: the declared width of CHAR(n) / VARCHAR(n), 0 when none.
zorvik::ColumnDef pgColumn(const QString& name, unsigned typeOid, int size);

// Width declared by a type modifier (PQfmod) of CHAR(n) / VARCHAR(n).
int pgDeclaredWidth(unsigned typeOid, int typeModifier);

// A value in libpq's text form as the packet carries it for a column of
// `column` read from a column of type `typeOid`.
QVariant pgPacketValue(const char* text, int length, unsigned typeOid, zorvik::FieldType column, DateTimeReader& dates);

// A bound value in the text form PostgreSQL reads for any parameter type;
// a null QVariant gives a null QByteArray.
QByteArray pgParamText(const QVariant& value);

} // namespace appsrv
