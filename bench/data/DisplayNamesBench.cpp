// The display names of the parameter records on SQLite through the
// application server: one record's five names (the four single-name lookups
// and the search in the kept related-code lists), and a scroll through
// 10 000 records whose names are computed as each one is shown. The records'
// accounting codes are of the four kinds in turn, so each record is named
// in another kind's list than the one before it.
#include "DNmECoPr.h"
#include "ServerProbe.h"
#include "TestDatabase.h"

#include "Application.h"
#include "Connection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using nmecopr::test::ServerProbe;
using nmecopr::test::TestDatabase;

namespace {

struct Screenless {
    std::unique_ptr<TestDatabase> db = TestDatabase::sqlite();
    std::shared_ptr<ServerProbe> probe = std::make_shared<ServerProbe>(db->server());
    zorvik::Connection connection{nullptr, QStringLiteral("DCOMCnction")};
    TDtmNmECoPr dm{nullptr};

    explicit Screenless(int records)
    {
        // Accounting code and a related code of its kind: cost centre,
        // payroll class, expense, prototype group.
        const int codes[][2] = {{10, 1}, {20, 2}, {30, 5}, {40, 6}};
        db->begin();
        for (int i = 0; i < records; ++i)
            db->exec(QStringLiteral("INSERT INTO NM_ECOPR (COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, "
                                    "COD_CUEN, TIP_CUEN, COD_PILA, COD_CONT, MED_PAGO, TIP_EXDR) "
                                    "VALUES (71, '01', 'S', ?, 'BAN', 7, ?, 'AHR', 830500, ?, 'AC', 1)"),
                     {codes[i % 4][1], QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), codes[i % 4][0]});
        db->commit();
        connection.attach(probe);
        zorvik::Application::instance().setTag(71);
        dm.setRemoteServer(&connection);
        dm.QryNmECoPr->params().add(QStringLiteral("COD_EMPR"), zorvik::FieldType::SmallInt).setValue(71);
        dm.QryNmECoPr->open();
    }
};

void BM_DisplayNamesOfOneRecord(benchmark::State& state)
{
    Screenless s(1000);
    zorvik::ClientDataSet& ds = *s.dm.QryNmECoPr;
    int row = 1; // row 0 was calculated when the dataset opened
    for (auto _ : state) {
        if (row == ds.recordCount()) {
            state.PauseTiming();
            ds.refresh(); // re-read: every record is calculated again
            row = 1;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ds.valueAt(row++, *s.dm.QryNmECoPrDtfNmbSecc));
    }
    for (int row = 0; row < 4; ++row)
        if (ds.valueAt(row, *s.dm.QryNmECoPrDtfNmbCamRela).toString().trimmed().isEmpty())
            state.SkipWithError("a related-code name was not found");
}
BENCHMARK(BM_DisplayNamesOfOneRecord)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ScrollTenThousandRecords(benchmark::State& state)
{
    Screenless s(10000);
    zorvik::ClientDataSet& ds = *s.dm.QryNmECoPr;
    for (auto _ : state) {
        state.PauseTiming();
        ds.refresh();
        ds.first();
        state.ResumeTiming();
        int shown = 1;
        while (!ds.eof()) {
            ds.next(); // the record made current gets its names
            benchmark::DoNotOptimize(s.dm.QryNmECoPrDtfNmbPila->value());
            ++shown;
        }
        benchmark::DoNotOptimize(shown);
    }
    state.counters["records"] = ds.recordCount();
    // Reads of the related-code lists over the whole run: once per kind.
    state.counters["list_reads"] = s.probe->fetches.value(QStringLiteral("DtsPCamRela"));
    // Seconds per record shown.
    state.counters["per_record"] = benchmark::Counter(double(ds.recordCount()) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollTenThousandRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
