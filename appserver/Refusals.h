#pragma once
// The messages with which the server refuses a statement, one per cause, the
// same whichever layer finds it: the early scan of command text, the
// database's prepare or its run.
#include <QString>

namespace appsrv {

// `provider` may be empty when the refusal comes from the database.
QString severalStatementsRefusal(const QString& provider = {});
QString writeRefusal();
QString busyRefusal();
// A write to a database file the user may only read (`file`, as shown).
QString readOnlyRefusal(const QString& file);
// A write that found the database busy.
QString busyWriteRefusal();
// An action whose connection to the database server was lost.
QString lostConnectionRefusal();
QString timeoutRefusal();
// What may not be read is named in the refusal's detail, in the database's words.
QString accessRefusal();

} // namespace appsrv
