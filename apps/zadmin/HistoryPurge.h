#pragma once
// zadmin historial depurar: the only way the history of changes loses rows,
// the oldest first, both tables in one transaction.
#include "apps/zadmin/AdminDatabase.h"

#include <QDate>

namespace zadmin {

struct PurgeCount {
    qint64 changes = 0; // rows of GN_HISTO
    qint64 fields = 0;  // rows of GN_HISCA
};

// Removes every change recorded before `before` (the day's start) and its
// fields. Throws UserError.
PurgeCount purgeHistory(AdminDatabase& database, const QDate& before);

// The date of --antes-de (AAAA-MM-DD), no later than today; throws
// UserError with the form to write.
QDate purgeDate(const QString& text, const QDate& today);

} // namespace zadmin
