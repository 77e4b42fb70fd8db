#pragma once
// The administrator's connection to the suite's database: an SQLite file
// (its file permissions are the access) or a PostgreSQL database, signed in
// as the role that installed it or another superuser.
#include "appserver/DbConnection.h"
#include "appserver/Schema.h"
#include "components/RemoteServer.h"

#include <memory>

namespace zadmin {

class AdminDatabase {
public:
    // `createFile`: a missing SQLite file is made (0600), empty; otherwise
    // it is refused, as is a file that is not a Zorvik database. Throws
    // UserError.
    AdminDatabase(const zorvik::ConnectionParams& params, bool createFile);

    QSqlDatabase& db() { return connection_->db(); }
    appsrv::Backend backend() const { return backend_; }
    bool isPostgres() const { return backend_ == appsrv::Backend::PostgreSQL; }
    // "la base de datos del archivo …" or "la base de datos … en …", for messages.
    const QString& description() const { return description_; }

private:
    appsrv::Backend backend_;
    QString description_;
    std::unique_ptr<appsrv::DbConnection> connection_;
};

} // namespace zadmin
