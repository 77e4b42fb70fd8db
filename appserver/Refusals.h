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
QString timeoutRefusal();
// `detail`: the database's words, naming what may not be read.
QString accessRefusal(const QString& detail);

} // namespace appsrv
