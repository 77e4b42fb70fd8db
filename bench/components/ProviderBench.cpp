// The client dataset through the application server on SQLite, each beside
// the same work done directly with QSqlQuery: opening 100 000 parameter
// records, and a single-row name lookup closed, re-parameterised and reopened
// as the display names do for every record.
#include "AppServer.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "LoadGenerator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <malloc.h>

using namespace zorvik;

namespace {

constexpr int kRecords = 100000;

const QString kEntityStatement = QStringLiteral(
    "SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n(COD_SUCU = 0) AND\n"
    "(TIP_ENTI = :P_TIP_ENTI) AND\n(COD_ENTI = :P_COD_ENTI)\n");

struct Database {
    QTemporaryDir dir;
    QString file;
    ConnectionParams params;
    Database()
    {
        file = dir.filePath(QStringLiteral("bench.sqlite"));
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        params = ConnectionParams{QStringLiteral("SQLite"), QString(), file, demo.user, demo.password};
        appsrv::generateLoad(params, appsrv::LoadSpec{1, kRecords, 1000});
    }
    static Database& get()
    {
        static Database db; // built once for all benchmarks of the run
        return db;
    }
};

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

struct Client {
    Connection conn;
    Client() { conn.attach(std::shared_ptr<RemoteServer>(appsrv::createServer(Database::get().params))); }
};

void BM_OpenRecordsThroughProvider(benchmark::State& state)
{
    Client c;
    ClientDataSet ds(nullptr, QStringLiteral("QryNmECoPr"));
    ds.setRemoteServer(&c.conn);
    ds.setProviderName(QStringLiteral("DtsPNmECoPr"));
    ds.setCommandText(QStringLiteral("SELECT * FROM NM_ECOPR\n"));
    ds.params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(1);
    size_t bytes = 0;
    for (auto _ : state) {
        ds.close();
        const size_t before = heapInUse();
        ds.open();
        bytes = heapInUse() - before;
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenRecordsThroughProvider)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenRecordsRawQuery(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw-open"));
    db.setDatabaseName(Database::get().file);
    db.open();
    size_t bytes = 0;
    qsizetype count = 0;
    {
        for (auto _ : state) {
            const size_t before = heapInUse();
            QList<QVariantList> rows;
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT * FROM NM_ECOPR WHERE COD_EMPR = ? ORDER BY COD_EMPR, COD_SECC, "
                                     "TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, COD_CUEN, TIP_CUEN"));
            q.addBindValue(1);
            q.exec();
            const int columns = q.record().count();
            while (q.next()) {
                QVariantList row;
                row.reserve(columns);
                for (int i = 0; i < columns; ++i)
                    row.append(q.value(i));
                rows.append(std::move(row));
            }
            bytes = heapInUse() - before;
            count = rows.size();
            benchmark::DoNotOptimize(rows);
        }
    }
    state.counters["rows"] = double(count);
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw-open"));
}
BENCHMARK(BM_OpenRecordsRawQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SingleRowLookupThroughProvider(benchmark::State& state)
{
    Client c;
    ClientDataSet ds(nullptr, QStringLiteral("QryNmEntid"));
    ds.setRemoteServer(&c.conn);
    ds.setProviderName(QStringLiteral("DtsPNmEntid"));
    ds.setCommandText(kEntityStatement);
    ds.params().add(QStringLiteral("P_COD_EMPR"), FieldType::SmallInt);
    ds.params().add(QStringLiteral("P_TIP_ENTI"), FieldType::Text);
    ds.params().add(QStringLiteral("P_COD_ENTI"), FieldType::SmallInt);
    ds.addField(QStringLiteral("NIT_ENTI"), FieldType::Double);
    ds.addField(QStringLiteral("NOM_ENTI"), FieldType::FixedText, 40);
    int code = 0;
    for (auto _ : state) {
        ds.close();
        ds.params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(1);
        ds.params().paramByName(QStringLiteral("P_TIP_ENTI")).setAsString(QStringLiteral("BAN"));
        ds.params().paramByName(QStringLiteral("P_COD_ENTI")).setAsSmallInt(1 + (code++ % 5));
        ds.open();
        benchmark::DoNotOptimize(ds.fieldByName(QStringLiteral("NOM_ENTI")).value());
    }
}
BENCHMARK(BM_SingleRowLookupThroughProvider)->Unit(benchmark::kMicrosecond);

void BM_SingleRowLookupRawQuery(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw-lookup"));
    db.setDatabaseName(Database::get().file);
    db.open();
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(kEntityStatement);
        int code = 0;
        for (auto _ : state) {
            q.bindValue(QStringLiteral(":P_COD_EMPR"), 1);
            q.bindValue(QStringLiteral(":P_TIP_ENTI"), QStringLiteral("BAN"));
            q.bindValue(QStringLiteral(":P_COD_ENTI"), 1 + (code++ % 5));
            q.exec();
            if (q.next())
                benchmark::DoNotOptimize(q.value(1));
        }
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw-lookup"));
}
BENCHMARK(BM_SingleRowLookupRawQuery)->Unit(benchmark::kMicrosecond);

} // namespace
