#pragma once
// Who changed a record since a client read it, from the database's history
// (GN_HISTO, GN_HISCA), for the refusal of that client's write: the newest
// changes of the record, by its identity, back to the one that left the
// values the client read.
#include "appserver/Driver.h"
#include "appserver/TableDef.h"
#include "components/RecordConflict.h"

namespace appsrv {

// `read`: the values the client read, by column name (upper case), as the
// history's text form (historyText) gives them. Oldest first; empty when
// the history has nothing newer, or cannot be read. Never throws.
QList<zorvik::ChangeNote> changesSinceRead(Driver& driver, const TableDef& table, qint64 identity,
                                           const QHash<QString, QString>& read) noexcept;

// A value in the history's text form (migrations/008.sql): null stays
// null, text without its trailing blanks, a whole number as its digits, any
// other number with 15 significant digits.
QString historyText(const QVariant& value, zorvik::FieldType type);

} // namespace appsrv
