// What the history of changes costs a write: the same change of one
// parameter record through the record provider, as the screen posts it,
// with the database's history triggers and without them (on SQLite a copy
// of the file with the triggers dropped, on PostgreSQL the trigger
// disabled for the run). Only the write is timed; reading the record back
// for the next write's original values is not. PostgreSQL runs against
// ZORVIK_PG_* (scripts/pg-throwaway.sh); without it those are skipped.
#include "appserver/AppServer.h"
#include "appserver/DbConnection.h"
#include "appserver/postgresql/PgDriver.h"
#include "bench/support/DemoPostgres.h"
#include "components/UserError.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zorvik;

namespace {

const QString kProvider = QStringLiteral("DtsPNmECoPr");

// Runs `statements` on a connection of their own to `params`' database.
bool runOn(const ConnectionParams& params, const QStringList& statements)
{
    appsrv::DbConnection c(params.protocol == QLatin1String("SQLite") ? QStringLiteral("QSQLITE")
                                                                      : QStringLiteral("QPSQL"));
    if (params.protocol == QLatin1String("SQLite")) {
        c.db().setDatabaseName(params.server);
        if (!c.db().open())
            return false;
    } else {
        appsrv::PgDriver::openMaintenance(c, params);
    }
    QSqlQuery q(c.db());
    for (const QString& s : statements)
        if (!q.exec(s))
            return false;
    return true;
}

// Two demo files, the second without the history's triggers.
struct SqliteFiles {
    QTemporaryDir dir;
    ConnectionParams with, without;
    SqliteFiles()
    {
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        with = {QStringLiteral("SQLite"), QString(), dir.filePath(QStringLiteral("con.sqlite")), demo.user,
                demo.password};
        appsrv::installDemoDatabase(with);
        without = with;
        without.server = dir.filePath(QStringLiteral("sin.sqlite"));
        QFile::copy(with.server, without.server);
        QStringList drops;
        for (const char* table : {"NM_ECOPR", "GN_DISRE"})
            for (const char* op : {"ALTA", "CAMBIO", "BAJA"})
                drops << QStringLiteral("DROP TRIGGER %1_HISTORIA_%2").arg(QLatin1String(table), QLatin1String(op));
        runOn(without, drops);
    }
    static SqliteFiles& get()
    {
        static SqliteFiles f; // made once per run
        return f;
    }
};

bool postgresReady(benchmark::State& state, bool history)
{
    if (!demoPostgresReady(state))
        return false;
    const bool set =
        runOn(demoPostgresParams(), {QStringLiteral("ALTER TABLE NM_ECOPR %1 TRIGGER nm_ecopr_historia")
                                         .arg(history ? QLatin1String("ENABLE") : QLatin1String("DISABLE"))});
    if (!set)
        state.SkipWithError("the history's trigger could not be set");
    return set;
}

ParamList byIdentity(const QVariant& identity)
{
    return {ParamValue{QStringLiteral("IDE_ECPR"), FieldType::Integer, identity}};
}

// One record's Cargo Ordenador changed back and forth, each write based on
// the record as read after the last one.
void changeOneRecord(benchmark::State& state, const ConnectionParams& params)
{
    auto server = appsrv::createServer(params);
    const QString read = QStringLiteral("SELECT * FROM NM_ECOPR\n");
    DataPacket first = server->fetch(kProvider, read, {});
    if (first.rows.isEmpty()) {
        state.SkipWithError("no record to change");
        return;
    }
    const int identity = first.columnIndex(QStringLiteral("IDE_ECPR"));
    const int cargo = first.columnIndex(QStringLiteral("CAR_GORD"));
    const QVariant id = first.rows[0][identity];
    RecordChange change;
    change.kind = RecordChange::Kind::Update;
    change.columns = first.columns;
    change.oldValues = first.rows[0];
    int n = 0;
    for (auto _ : state) {
        change.newValues = change.oldValues;
        change.newValues[cargo] = (n++ % 2) ? QStringLiteral("Revisor") : QStringLiteral("Gerente General");
        server->applyChange(kProvider, change);
        state.PauseTiming();
        DataPacket now = server->fetch(kProvider, read, byIdentity(id));
        change.oldValues = now.rows.value(0);
        state.ResumeTiming();
    }
}

void BM_SqliteWriteWithHistory(benchmark::State& state)
{
    changeOneRecord(state, SqliteFiles::get().with);
}
BENCHMARK(BM_SqliteWriteWithHistory)->UseRealTime();

void BM_SqliteWriteWithoutHistory(benchmark::State& state)
{
    changeOneRecord(state, SqliteFiles::get().without);
}
BENCHMARK(BM_SqliteWriteWithoutHistory)->UseRealTime();

void BM_PostgresWriteWithHistory(benchmark::State& state)
{
    if (postgresReady(state, true))
        changeOneRecord(state, demoPostgresParams());
}
BENCHMARK(BM_PostgresWriteWithHistory)->UseRealTime();

void BM_PostgresWriteWithoutHistory(benchmark::State& state)
{
    if (postgresReady(state, false))
        changeOneRecord(state, demoPostgresParams());
}
BENCHMARK(BM_PostgresWriteWithoutHistory)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
