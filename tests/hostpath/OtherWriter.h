#pragma once
// Another user's program writing the parameter table while the screen holds
// a record: a connection of its own to the same database (the demo file of
// the test's data folder, or the throwaway PostgreSQL), outside the module.
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace hostpath {

class OtherWriter {
public:
    // `demoFile`: the SQLite file; empty for PostgreSQL (ZORVIK_PG_*),
    // signed in as `user` when one is given.
    explicit OtherWriter(const QString& demoFile, const QString& user = {}, const QString& password = {});
    ~OtherWriter();
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    // Runs one statement with named values; returns the rows it changed
    // (-1 when it failed, with the reason in `error()`).
    int run(const QString& statement, const QVariantMap& values = {});
    // Runs one statement as written, without preparing it: transaction
    // control and LOCK, which PostgreSQL does not prepare. False when it
    // failed, with the reason in `error()`.
    bool runAsIs(const QString& statement);
    // The first column of the first row; an invalid value when there is none.
    QVariant value(const QString& query, const QVariantMap& values = {});
    QString error() const { return error_; }

private:
    QString name_;
    QString error_;
};

} // namespace hostpath
