#pragma once
// zadmin run as an administrator runs it: a separate process, passwords in
// environment variables, on the backend of the test (an SQLite file, or the
// throwaway PostgreSQL of scripts/pg-throwaway.sh as its superuser).
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace admintest {

struct ZadminResult {
    int exitCode = -1;
    QString out;
    QString err;
    QString all() const { return out + err; }
};

// The connection options for `sqliteFile`, or for PostgreSQL when it is empty.
QStringList connectionOptions(const QString& sqliteFile);

// Runs zadmin with `arguments`; `newPassword`, when given, is the new user's
// password (through --clave-usuario-env).
ZadminResult zadmin(const QStringList& arguments, const QString& newPassword = {});
// Runs zadmin with `arguments` and the variables of `environment` besides.
ZadminResult zadminWith(const QStringList& arguments, const QProcessEnvironment& environment);

// `usuario agregar CODE --nombre NAME --empresas COMPANIES`.
QStringList addUserArguments(const QString& code, const QString& companies,
                             const QString& name = QStringLiteral("Prueba"));

// host:port of the throwaway PostgreSQL server.
QString pgServer();

} // namespace admintest
