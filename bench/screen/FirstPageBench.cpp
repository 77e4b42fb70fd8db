// Opening a company of parameter records until the grid's first page is
// painted (10 000 to 1 000 000 records), against the same statement stepped
// with the sqlite3 C API into typed columns and a bare QPainter page. The
// counters tell the memory: bytes a record holds once open, and how far the
// resident size rose at the peak of the open.
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "bench/screen/RawRead.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/RawSqlite.h"
#include "components/Application.h"
#include "components/Connection.h"
#include "components/DataSource.h"
#include "controls/ZorvikDBGrid.h"
#include "data/DNmECoPr.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace zorvik;

namespace {

// The grid shows its columns in this order. The six Dtf names are not among the columns
// kRawStatement selects, so the raw run reads no values for them.
const char* const kShownColumns[] = {"TIP_ECPR", "COD_SECC",      "DtfNmbSecc", "COD_CONT", "DtfNmbContab",
                                     "COD_CCOS", "DtfNmbCamRela", "COD_ENTI",   "NIT_ENTI", "DtfNmbEnti",
                                     "COD_CUEN", "TIP_CUEN",      "POS_CINS",   "CAR_GORD", "MED_PAGO",
                                     "NOM_EXDR", "DtfNmbTxdr",    "CAR_GXDR",   "COD_PILA", "DtfNmbPila"};

// What the record provider reads for one company, as it sends it.
const char* const kRawStatement =
    "SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, NIT_ENTI, "
    "COD_CUEN, TIP_CUEN, POS_CINS, CAR_GORD, MED_PAGO, NOM_EXDR, TIP_EXDR, CAR_GXDR, COD_PILA, COD_CONT "
    "FROM NM_ECOPR WHERE COD_EMPR = ? "
    "ORDER BY COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, COD_CUEN, TIP_CUEN";

// One database per record count, made once for the run.
struct Company {
    QTemporaryDir dir;
    QString file;
    Connection conn;
    std::unique_ptr<TDtmNmECoPr> dtm;
    DataSource source;
    explicit Company(int records)
    {
        qputenv("ZORVIK_DATA_DIR", dir.path().toLocal8Bit());
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        file = dir.filePath(QStringLiteral("records.sqlite"));
        const ConnectionParams params{QStringLiteral("SQLite"), QString(), file, demo.user, demo.password};
        appsrv::generateLoad(params, appsrv::LoadSpec{1, records, 1000});
        conn.attach(std::shared_ptr<RemoteServer>(appsrv::createServer(params)));
        dtm = std::make_unique<TDtmNmECoPr>(nullptr);
        dtm->setRemoteServer(&conn);
        Application::instance().setTag(1);
        dtm->QryNmECoPr->params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(1);
        source.setDataSet(dtm->QryNmECoPr);
    }
    // The screen's grid of the records, as wide as on the form.
    std::unique_ptr<ZorvikDBGrid> grid()
    {
        auto g = std::make_unique<ZorvikDBGrid>(nullptr, QStringLiteral("DBGFrm"));
        g->resize(701, 315);
        g->setDataSource(&source);
        for (const char* f : kShownColumns)
            g->addColumn(QString::fromLatin1(f));
        return g;
    }
    static std::map<int, std::unique_ptr<Company>>& made()
    {
        static std::map<int, std::unique_ptr<Company>> all;
        return all;
    }
    static Company& get(int records)
    {
        auto& c = made()[records];
        if (!c)
            c = std::make_unique<Company>(records);
        return *c;
    }
};

void BM_OpenRecordsUntilFirstPagePainted(benchmark::State& state)
{
    Company& s = Company::get(int(state.range(0)));
    const std::unique_ptr<ZorvikDBGrid> shown = s.grid();
    ZorvikDBGrid& grid = *shown;
    DataSet& ds = *s.dtm->QryNmECoPr;
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(grid.grab()); // paints the rows that fit
    }
    ds.close();
    const auto [held, peak] = bench::measureMemory([&] {
        ds.open();
        benchmark::DoNotOptimize(grid.grab());
    });
    state.counters["rows"] = ds.recordCount();
    state.counters["bytes_per_record"] = held / std::max(1, ds.recordCount());
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_OpenRecordsUntilFirstPagePainted)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RawOpenUntilFirstPagePainted(benchmark::State& state)
{
    Company& s = Company::get(int(state.range(0)));
    const bench::RawSqlite db = bench::openRawReader(s.file.toUtf8());
    const auto openAndPaint = [&] {
        const bench::RawTable t = bench::rawRead(db.get(), kRawStatement, 1);
        benchmark::DoNotOptimize(bench::rawPaintFirstPage(t, 701, 315, 20, 35));
        return t;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(openAndPaint());
    bench::RawTable kept;
    const auto [held, peak] = bench::measureMemory([&] { kept = openAndPaint(); });
    state.counters["rows"] = double(kept.rows);
    state.counters["bytes_per_record"] = held / double(std::max<size_t>(1, kept.rows));
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_RawOpenUntilFirstPagePainted)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Open, first page painted, then the last record made current and its page
// painted: every row read, as the user who goes to the end waits for it.
void BM_OpenRecordsUntilLastRow(benchmark::State& state)
{
    Company& s = Company::get(int(state.range(0)));
    const std::unique_ptr<ZorvikDBGrid> shown = s.grid();
    ZorvikDBGrid& grid = *shown;
    DataSet& ds = *s.dtm->QryNmECoPr;
    const auto toLastRow = [&] {
        ds.open();
        benchmark::DoNotOptimize(grid.grab());
        ds.last();
        benchmark::DoNotOptimize(grid.grab());
    };
    for (auto _ : state) {
        ds.close();
        toLastRow();
    }
    ds.close();
    state.counters["peak_MiB"] = bench::measureMemory(toLastRow).second;
    state.counters["rows"] = ds.recordCount();
}
BENCHMARK(BM_OpenRecordsUntilLastRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer a Qt developer would write: QSqlTableModel and QTableView on the
// same file (read-only, the same page cache as ours), the company's records
// in key order. The model fetches its first rows on select() and the rest
// as the view or fetchMore() asks.
class PeerModel : public QSqlTableModel {
public:
    using QSqlTableModel::QSqlTableModel;

protected:
    QString orderByClause() const override
    {
        return QStringLiteral(
            "ORDER BY COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, COD_CUEN, TIP_CUEN");
    }
};

struct Peer {
    QString connection;
    std::unique_ptr<PeerModel> model;
    QTableView view;
    explicit Peer(const Company& c)
        : connection(QStringLiteral("peer-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(c.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
        model = std::make_unique<PeerModel>(nullptr, db);
        model->setTable(QStringLiteral("NM_ECOPR"));
        model->setFilter(QStringLiteral("COD_EMPR = 1"));
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        view.resize(701, 315);
        view.setModel(model.get());
    }
    ~Peer()
    {
        view.setModel(nullptr);
        model.reset();
        QSqlDatabase::removeDatabase(connection);
    }
    void firstPage()
    {
        model->select();
        benchmark::DoNotOptimize(view.grab());
    }
    void lastRow()
    {
        firstPage();
        while (model->canFetchMore())
            model->fetchMore();
        view.scrollToBottom();
        benchmark::DoNotOptimize(view.grab());
    }
};

// The peak is measured on a model of its own, which holds no rows yet.
void peerQt(benchmark::State& state, void (Peer::*work)())
{
    const Company& c = Company::get(int(state.range(0)));
    {
        Peer peer(c);
        for (auto _ : state)
            (peer.*work)();
    }
    Peer fresh(c);
    state.counters["peak_MiB"] = bench::measureMemory([&] { (fresh.*work)(); }).second;
    state.counters["rows"] = fresh.model->rowCount();
}

void BM_PeerQtFirstPagePainted(benchmark::State& state)
{
    peerQt(state, &Peer::firstPage);
}
BENCHMARK(BM_PeerQtFirstPagePainted)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerQtUntilLastRow(benchmark::State& state)
{
    peerQt(state, &Peer::lastRow);
}
BENCHMARK(BM_PeerQtUntilLastRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same close and open with no grid on the source, as the other benchmark's grid ends with its
// function. Set against that one at 100 000 records, it shows what the grid adds.
void BM_OpenRecordsAlone(benchmark::State& state)
{
    Company& s = Company::get(int(state.range(0)));
    for (auto _ : state) {
        s.dtm->QryNmECoPr->close();
        s.dtm->QryNmECoPr->open();
        benchmark::DoNotOptimize(s.dtm->QryNmECoPr->recordCount());
    }
    state.counters["rows"] = s.dtm->QryNmECoPr->recordCount();
}
BENCHMARK(BM_OpenRecordsAlone)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

void dropLookupDialogs(); // LookupDialogBench.cpp

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so the default must be set
    // before it. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // What the benchmarks made goes while the application object lives.
    dropLookupDialogs();
    // The map is static and would otherwise outlive main, and with it the QApplication declared
    // there.
    Company::made().clear();
    return 0;
}
