#pragma once
// One transaction of a maintenance tool (schema steps, users): rolled
// back when it goes out of scope uncommitted. On SQLite it takes the write
// lock at once (IMMEDIATE), so that two programs changing a new or old file
// at the same time do not both change it.
#include "appserver/Schema.h"

#include <QSqlQuery>

namespace appsrv {

class MaintenanceTransaction {
public:
    MaintenanceTransaction(QSqlDatabase& db, Backend backend)
        : db_(db)
    {
        execOrThrow(db_, backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    ~MaintenanceTransaction()
    {
        if (!done_)
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    MaintenanceTransaction(const MaintenanceTransaction&) = delete;
    MaintenanceTransaction& operator=(const MaintenanceTransaction&) = delete;

    void commit()
    {
        execOrThrow(db_, QStringLiteral("COMMIT"));
        done_ = true;
    }

private:
    QSqlDatabase& db_;
    bool done_ = false;
};

} // namespace appsrv
