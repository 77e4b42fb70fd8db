#pragma once
// The methods that clients call late-bound on the application server.
//
// BuscarFechaServidor(): the server's clock as a QDateTime.
// BuscarPathProgramaArreglo(programs, login, userType&, userCode&, answer&):
//   programs is a list whose element 0 is the comma text of program codes;
//   answer becomes a list whose element 0 is the comma text of their paths,
//   entry i for program i, empty for a program with no path. userType and
//   userCode come back as the signed-in session has them. Of the login text
//   ("user password companyType") only the company is read: a company the
//   user does not have is refused. The user and password are not checked
//   again (the session was signed in when it was opened), kept or logged.
#include "appserver/CompanyAccess.h"
#include "appserver/Driver.h"

#include <QSqlQuery>
#include <QVariant>
#include <memory>

namespace appsrv {

class ServerMethods {
public:
    ServerMethods(Driver& driver, CompanyAccess& access);
    QVariant call(const QString& method, QVariantList& args);

private:
    QVariant programPaths(QVariantList& args);

    Driver& driver_;
    CompanyAccess& access_;
    std::unique_ptr<QSqlQuery> paths_;
    unsigned generation_ = 0; // the driver's, when paths_ was prepared
};

} // namespace appsrv
