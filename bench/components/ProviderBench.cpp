// The client dataset through the application server on SQLite, beside the
// same work done directly with QSqlQuery: opening 100 000 parameter records.
// (The single-row lookup is measured against sqlite3 in bench/appserver.)
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"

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

// A temporary SQLite file filled with kRecords generated records for company 1, the company both
// benchmarks ask for. Each benchmark calls get() before its timed loop, so the generation is not
// timed. The directory goes with the static object when the program ends.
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

// Bytes that malloc's arenas have in use at this moment; the benchmarks take the difference of two
// readings.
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
    // Declared before the dataset, so that the connection outlives it.
    Client c;
    ClientDataSet ds(nullptr, QStringLiteral("QryNmECoPr"));
    ds.setRemoteServer(&c.conn);
    ds.setProviderName(QStringLiteral("DtsPNmECoPr"));
    ds.setCommandText(QStringLiteral("SELECT * FROM NM_ECOPR\n"));
    ds.params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(1);
    size_t bytes = 0;
    for (auto _ : state) {
        // Closing comes before the first heap reading, so that the difference covers the opening
        // alone, though the time includes both.
        ds.close();
        const size_t before = heapInUse();
        ds.open();
        // Counts what is still held once open() returns, not its peak; the last iteration's figure
        // is the one reported.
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
            // Set before the query runs, so that Qt need not keep rows already passed, which would
            // add to the heap measured.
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
            // Read while rows and the query are both alive, so the figure includes whatever the
            // query still holds.
            bytes = heapInUse() - before;
            count = rows.size();
            benchmark::DoNotOptimize(rows);
        }
    }
    state.counters["rows"] = double(count);
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
    // Qt wants no handle or query left on a connection when it is removed: each query ended with
    // its iteration, and this drops the last handle. Removing the name lets the function add it
    // again, as the library may call it several times to settle the iteration count.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw-open"));
}
BENCHMARK(BM_OpenRecordsRawQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
