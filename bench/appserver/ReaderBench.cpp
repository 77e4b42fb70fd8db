// One single-row lookup (a bank by company, branch, kind and code, as the
// entity name lookup asks for it) through the application server's reader,
// beside the same row read with the raw C API of each database: sqlite3 on a
// read-only connection, and libpq with one prepared statement, alone and
// inside the READ ONLY transaction the reader opens for every read.
// PostgreSQL runs against ZORVIK_PG_* (scripts/pg-throwaway.sh); without it
// those benchmarks are skipped.
#include "AppServer.h"
#include "UserError.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace zorvik;

namespace {

const QString kLookup = QStringLiteral(
    "SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n(COD_SUCU = 0) AND\n"
    "(TIP_ENTI = :P_TIP_ENTI) AND\n(COD_ENTI = :P_COD_ENTI)\n");
const char kRawLookup[] = "SELECT NIT_ENTI, NOM_ENTI FROM NM_ENTID WHERE (COD_EMPR = $1) AND (COD_SUCU = 0) AND "
                          "(TIP_ENTI = $2) AND (COD_ENTI = $3)";

ParamList lookupParams()
{
    ParamList p;
    p << ParamValue{QStringLiteral("P_COD_EMPR"), FieldType::SmallInt, 1}
      << ParamValue{QStringLiteral("P_TIP_ENTI"), FieldType::Text, QStringLiteral("BAN")}
      << ParamValue{QStringLiteral("P_COD_ENTI"), FieldType::SmallInt, 2};
    return p;
}

struct SqliteFile {
    QTemporaryDir dir;
    ConnectionParams params;
    SqliteFile()
    {
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        params = {QStringLiteral("SQLite"), QString(), dir.filePath(QStringLiteral("bench.sqlite")), demo.user, demo.password};
        appsrv::installDemoDatabase(params);
    }
    static SqliteFile& get()
    {
        static SqliteFile f; // made once per run
        return f;
    }
};

ConnectionParams postgresParams()
{
    return {QStringLiteral("PostgreSQL"), qEnvironmentVariable("ZORVIK_PG_DB"),
            qEnvironmentVariable("ZORVIK_PG_HOST") + QLatin1Char(':') + qEnvironmentVariable("ZORVIK_PG_PORT"),
            qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD")};
}

// The demo database in ZORVIK_PG_DB, installed when it has none yet.
bool postgresReady(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("ZORVIK_PG_HOST")) {
        state.SkipWithError("ZORVIK_PG_HOST is not set");
        return false;
    }
    static const bool installed = [] {
        try {
            appsrv::installDemoDatabase(postgresParams());
        } catch (const UserError&) {
            // Already installed.
        }
        return true;
    }();
    return installed;
}

void readerLookup(benchmark::State& state, const ConnectionParams& params)
{
    auto server = appsrv::createServer(params);
    const ParamList p = lookupParams();
    if (server->fetch(QStringLiteral("DtsPNmEntid"), kLookup, p).rows.size() != 1) {
        state.SkipWithError("the lookup found no row");
        return;
    }
    for (auto _ : state) {
        DataPacket row = server->fetch(QStringLiteral("DtsPNmEntid"), kLookup, p);
        benchmark::DoNotOptimize(row);
    }
}

void BM_SqliteLookupThroughReader(benchmark::State& state)
{
    readerLookup(state, SqliteFile::get().params);
}
BENCHMARK(BM_SqliteLookupThroughReader);

void BM_SqliteLookupRawCApi(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(SqliteFile::get().params.server.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT NIT_ENTI, NOM_ENTI FROM NM_ENTID WHERE (COD_EMPR = ?1) AND (COD_SUCU = 0) AND "
                           "(TIP_ENTI = ?2) AND (COD_ENTI = ?3)", -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, 1);
        sqlite3_bind_text(st, 2, "BAN", 3, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, 2);
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteLookupRawCApi);

void BM_PostgresLookupThroughReader(benchmark::State& state)
{
    if (postgresReady(state))
        readerLookup(state, postgresParams());
}
BENCHMARK(BM_PostgresLookupThroughReader)->UseRealTime();

// `transaction`: inside BEGIN READ ONLY ... ROLLBACK, as the reader runs it.
void postgresRaw(benchmark::State& state, bool transaction)
{
    if (!postgresReady(state))
        return;
    const ConnectionParams p = postgresParams();
    const QByteArray host = qEnvironmentVariable("ZORVIK_PG_HOST").toUtf8(), port = qEnvironmentVariable("ZORVIK_PG_PORT").toUtf8(),
                     db = p.alias.toUtf8(), user = p.user.toUtf8(), password = p.password.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), password.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(conn));
        PQfinish(conn);
        return;
    }
    PQclear(PQprepare(conn, "lookup", kRawLookup, 0, nullptr));
    const char* params[] = {"1", "BAN", "2"};
    for (auto _ : state) {
        if (transaction)
            PQclear(PQexec(conn, "BEGIN READ ONLY"));
        PGresult* r = PQexecPrepared(conn, "lookup", 3, params, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQgetvalue(r, 0, 1));
        PQclear(r);
        if (transaction)
            PQclear(PQexec(conn, "ROLLBACK"));
    }
    PQfinish(conn);
}

void BM_PostgresLookupRawLibpq(benchmark::State& state)
{
    postgresRaw(state, false);
}
BENCHMARK(BM_PostgresLookupRawLibpq)->UseRealTime();

void BM_PostgresLookupRawLibpqReadOnlyTransaction(benchmark::State& state)
{
    postgresRaw(state, true);
}
BENCHMARK(BM_PostgresLookupRawLibpqReadOnlyTransaction)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
