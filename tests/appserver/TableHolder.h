#pragma once
// Another user's session on the test's PostgreSQL server (ZORVIK_PG_*) that
// locks a table for a while, for the tests of what waits for a lock.
#include <QByteArray>
#include <QString>
#include <QThread>
#include <libpq-fe.h>

namespace appsrv::test {

// Another user's session holding the parameter table for `holdSeconds`,
// sent and left running while the test goes on.
class TableHolder {
public:
    explicit TableHolder(double holdSeconds)
    {
        conn_ = PQconnectdb(info().constData());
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

    // Waits, for two seconds at most, until the lock is granted.
    static bool waitUntilHeld()
    {
        PGconn* probe = PQconnectdb(info().constData());
        bool held = false;
        for (int i = 0; i < 200 && !held && PQstatus(probe) == CONNECTION_OK; ++i) {
            PGresult* r = PQexec(probe, "SELECT COUNT(*) FROM pg_locks WHERE relation = CAST('nm_ecopr' AS regclass) "
                                        "AND mode = 'AccessExclusiveLock' AND granted");
            held = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)) == "1";
            PQclear(r);
            if (!held)
                QThread::msleep(10);
        }
        PQfinish(probe);
        return held;
    }

private:
    static QByteArray info()
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
            .arg(qEnvironmentVariable("ZORVIK_PG_HOST"), qEnvironmentVariable("ZORVIK_PG_PORT"),
                 qEnvironmentVariable("ZORVIK_PG_DB"), qEnvironmentVariable("ZORVIK_PG_USER"),
                 qEnvironmentVariable("ZORVIK_PG_PASSWORD"))
            .toUtf8();
    }

    PGconn* conn_ = nullptr;
    bool sent_ = false;
};

} // namespace appsrv::test
