// Opening a company of 100 000 parameter records until the grid's first page
// is painted, against opening the record dataset alone: display names are
// computed only for the rows shown, so the grid must add little.
#include "AppServer.h"
#include "Application.h"
#include "Connection.h"
#include "DNmECoPr.h"
#include "DataSource.h"
#include "LoadGenerator.h"
#include "ZorvikDBGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace zorvik;

namespace {

struct Setup {
    QTemporaryDir dir;
    Connection conn;
    TDtmNmECoPr dtm{nullptr}; // owned here: the benchmark outlives no application object
    DataSource source;
    Setup()
    {
        qputenv("ZORVIK_DATA_DIR", dir.path().toLocal8Bit());
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        const ConnectionParams params{QStringLiteral("SQLite"), QString(), dir.filePath(QStringLiteral("100k.sqlite")),
                                      demo.user, demo.password};
        appsrv::generateLoad(params, appsrv::LoadSpec{1, 100000, 1000});
        conn.attach(std::shared_ptr<RemoteServer>(appsrv::createServer(params)));
        dtm.setRemoteServer(&conn);
        Application::instance().setTag(1);
        dtm.QryNmECoPr->params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(1);
        source.setDataSet(dtm.QryNmECoPr);
    }
    static Setup& get()
    {
        static Setup s;
        return s;
    }
};

void BM_OpenRecordsAlone(benchmark::State& state)
{
    Setup& s = Setup::get();
    for (auto _ : state) {
        s.dtm.QryNmECoPr->close();
        s.dtm.QryNmECoPr->open();
        benchmark::DoNotOptimize(s.dtm.QryNmECoPr->recordCount());
    }
    state.counters["rows"] = s.dtm.QryNmECoPr->recordCount();
}
BENCHMARK(BM_OpenRecordsAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_OpenRecordsUntilFirstPagePainted(benchmark::State& state)
{
    Setup& s = Setup::get();
    ZorvikDBGrid grid(nullptr, QStringLiteral("DBGFrm"));
    grid.resize(701, 315);
    grid.setDataSource(&s.source);
    for (const char* f : {"TIP_ECPR", "COD_SECC", "DtfNmbSecc", "COD_CONT", "DtfNmbContab", "COD_CCOS",
                          "DtfNmbCamRela", "COD_ENTI", "NIT_ENTI", "DtfNmbEnti", "COD_CUEN", "TIP_CUEN",
                          "POS_CINS", "CAR_GORD", "MED_PAGO", "NOM_EXDR", "DtfNmbTxdr", "CAR_GXDR", "COD_PILA",
                          "DtfNmbPila"})
        grid.addColumn(QString::fromLatin1(f));
    for (auto _ : state) {
        s.dtm.QryNmECoPr->close();
        s.dtm.QryNmECoPr->open();
        benchmark::DoNotOptimize(grid.grab()); // paints the rows that fit
    }
}
BENCHMARK(BM_OpenRecordsUntilFirstPagePainted)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
