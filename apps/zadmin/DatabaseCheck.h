#pragma once
// `zadmin verificar`: whether the module can work on a database, and what is
// wrong when not: the schema's version, its tables, on PostgreSQL the roles,
// their rights, row-level security and the functions taken from PUBLIC, and
// the users: their companies, and whether they can sign in.
#include "apps/zadmin/AdminDatabase.h"

#include <QList>
#include <QString>

namespace zadmin {

struct Finding {
    enum class Kind { Problem, Notice };
    Kind kind;
    QString text;
};

// Reads only. Empty when all is well.
QList<Finding> checkDatabase(AdminDatabase& database);

} // namespace zadmin
