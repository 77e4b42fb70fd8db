#include "appserver/DbConnection.h"

#include <QUuid>

namespace appsrv {

DbConnection::DbConnection(const QString& qtDriver)
    : name_(QStringLiteral("appsrv-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      db_(QSqlDatabase::addDatabase(qtDriver, name_))
{}

DbConnection::~DbConnection()
{
    db_.close();
    db_ = QSqlDatabase(); // drop our handle, or removeDatabase warns it is still in use
    QSqlDatabase::removeDatabase(name_);
}

} // namespace appsrv
