#pragma once
// A Qt SQL connection under a name of its own, closed and removed from Qt's
// connection list when this object goes. Whoever holds queries on it must
// destroy them first: declare them after the DbConnection they use.
#include <QSqlDatabase>
#include <QString>

namespace appsrv {

class DbConnection {
public:
    explicit DbConnection(const QString& qtDriver);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    QSqlDatabase& db() { return db_; }
    const QString& name() const { return name_; }

private:
    QString name_;
    QSqlDatabase db_;
};

} // namespace appsrv
