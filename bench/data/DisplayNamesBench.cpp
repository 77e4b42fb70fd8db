// The display names of the parameter records on SQLite through the
// application server: one record's five names (the four single-name lookups
// and the search in the kept related-code lists), and a scroll through
// 10 000 records whose names are computed as each one is shown. The records'
// accounting codes are of the four kinds in turn, so each record is named
// in another kind's list than the one before it. Beside them, the raw
// baseline: the five names of a record read with sqlite3 in one joined
// statement, prepared once (also restricted to the user's companies, as the
// reader reads them), and the same statement sent straight to the server.
#include "bench/support/RawSqlite.h"
#include "data/DNmECoPr.h"
#include "data/RecordNamesStatement.h"
#include "tests/data/ServerProbe.h"
#include "tests/data/TestDatabase.h"

#include "components/Application.h"
#include "components/Connection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <sqlite3.h>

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

// The file of the test database: its only direct connection's.
QString databaseFile()
{
    for (const QString& name : QSqlDatabase::connectionNames())
        if (const QSqlDatabase db = QSqlDatabase::database(name, false); db.driverName() == QLatin1String("QSQLITE"))
            return db.databaseName();
    return {};
}

// `restricted`: each table read only for the companies GN_UEMPR gives the
// signed-in user, as the reader connection's company views read it.
void joinedStatementRaw(benchmark::State& state, bool restricted)
{
    Screenless s(1000);
    const zorvik::bench::RawSqlite owned = zorvik::bench::openRawReader(databaseFile().toUtf8());
    sqlite3* db = owned.get();
    const QByteArray user = s.db->server()->session().userCode.toUtf8();
    const auto table = [&](const char* name) {
        return restricted ? zorvik::bench::ofUsersCompanies(name, user) : QByteArray(name);
    };
    const QByteArray sql = "SELECT e.NOM_ENTI, t.NOM_TERC, t.APE_TERC, m.NOM_EMPR, s.NOM_SECC, c.NOM_CONT, c.CAM_RELA "
                           "FROM (SELECT 1 AS UNO) r LEFT JOIN " +
                           table("NM_ENTID") +
                           " e ON e.COD_EMPR = ?1 AND e.COD_SUCU = 0 "
                           "AND e.TIP_ENTI = ?2 AND e.COD_ENTI = ?3 LEFT JOIN " +
                           table("GN_TERCE") +
                           " t ON t.COD_EMPR = ?1 "
                           "AND t.COD_TERC = ?4 LEFT JOIN " +
                           table("GN_EMPRE") +
                           " m ON m.COD_EMPR = ?1 AND ?5 = 'E' "
                           "LEFT JOIN " +
                           table("GN_INFSC") +
                           " s ON s.COD_EMPR = ?1 AND s.COD_SECC = ?6 AND ?5 = 'S' "
                           "LEFT JOIN " +
                           table("NM_NCCON") +
                           " c ON c.COD_EMPR = ?1 AND c.CAM_RELA IN ('COD_TNOM', "
                           "'COD_GAST', 'COD_CCOS', 'COD_GPRO') AND c.COD_CONT = ?7";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    const int conts[] = {10, 20, 30, 40};
    int row = 0;
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, 71);
        sqlite3_bind_text(st, 2, "BAN", 3, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, 7);
        sqlite3_bind_double(st, 4, 830500.0);
        sqlite3_bind_text(st, 5, "S", 1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "01", 2, SQLITE_STATIC);
        sqlite3_bind_int(st, 7, conts[row++ % 4]);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < 7; ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void BM_DisplayNamesJoinedStatementRawCApi(benchmark::State& state)
{
    joinedStatementRaw(state, false);
}
BENCHMARK(BM_DisplayNamesJoinedStatementRawCApi)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_DisplayNamesJoinedStatementRawCApiCompaniesOnly(benchmark::State& state)
{
    joinedStatementRaw(state, true);
}
BENCHMARK(BM_DisplayNamesJoinedStatementRawCApiCompaniesOnly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same statement as the data module sends it, straight to the server:
// what of a record's names the server's side costs.
void BM_DisplayNamesJoinedStatementThroughServer(benchmark::State& state)
{
    Screenless s(1000);
    using zorvik::FieldType;
    zorvik::ParamList p;
    p << zorvik::ParamValue{QStringLiteral("P_COD_EMPR"), FieldType::SmallInt, 71}
      << zorvik::ParamValue{QStringLiteral("P_TIP_ENTI"), FieldType::Text, QStringLiteral("BAN")}
      << zorvik::ParamValue{QStringLiteral("P_COD_ENTI"), FieldType::SmallInt, 7}
      << zorvik::ParamValue{QStringLiteral("P_COD_TERC"), FieldType::Double, 830500.0}
      << zorvik::ParamValue{QStringLiteral("P_TIP_ECPR"), FieldType::Text, QStringLiteral("S")}
      << zorvik::ParamValue{QStringLiteral("P_COD_SECC"), FieldType::Text, QStringLiteral("01")}
      << zorvik::ParamValue{QStringLiteral("P_COD_CONT"), FieldType::SmallInt, 10};
    const std::shared_ptr<zorvik::RemoteServer> server = s.db->server();
    for (auto _ : state)
        benchmark::DoNotOptimize(server->fetch(QStringLiteral("DtsPNmEntid"), recordNamesStatement(), p));
}
BENCHMARK(BM_DisplayNamesJoinedStatementThroughServer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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
    // Reads of the related-code lists over the whole run: once per kind, and
    // again with each refresh.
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
