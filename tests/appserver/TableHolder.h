#pragma once
// Another user's session on the test's PostgreSQL server (ZORVIK_PG_*) that
// locks a table for a while, for the tests of what waits for a lock.
#include <QByteArray>
#include <QString>
#include <libpq-fe.h>

namespace appsrv::test {

// Another user's session holding the parameter table for `holdSeconds`,
// sent and left running while the test goes on.
class TableHolder {
public:
    explicit TableHolder(double holdSeconds)
    {
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(qEnvironmentVariable("ZORVIK_PG_HOST"), qEnvironmentVariable("ZORVIK_PG_PORT"),
                                         qEnvironmentVariable("ZORVIK_PG_DB"), qEnvironmentVariable("ZORVIK_PG_USER"),
                                         qEnvironmentVariable("ZORVIK_PG_PASSWORD"))
                                    .toUtf8();
        conn_ = PQconnectdb(info.constData());
        const QByteArray hold = "BEGIN; LOCK TABLE nm_ecopr IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(" +
                                QByteArray::number(holdSeconds) + "); COMMIT";
        sent_ = PQstatus(conn_) == CONNECTION_OK && PQsendQuery(conn_, hold.constData()) == 1;
    }
    ~TableHolder()
    {
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
        PQfinish(conn_);
    }
    TableHolder(const TableHolder&) = delete;
    TableHolder& operator=(const TableHolder&) = delete;

    bool sent() const { return sent_; }

private:
    PGconn* conn_ = nullptr;
    bool sent_ = false;
};

} // namespace appsrv::test
