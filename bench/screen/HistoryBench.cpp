// The company's history window over 100 000 changes: read until its first
// page of rows is shown with their names, and narrowed to one user's
// changes, against the same statements stepped with the sqlite3 C API into
// typed columns.
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "bench/screen/RawRead.h"
#include "components/Application.h"
#include "components/Connection.h"
#include "data/DNmECoPr.h"
#include "screen/HistorialNmECoPr.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

using namespace zorvik;

namespace {

// Each change becomes one GN_HISTO row with a single GN_HISCA row, so the join gives one row per
// change. Spread over 1 000 record ids, that is 100 changes for each record.
constexpr int kChanges = 100000;
constexpr int kPage = 30; // the rows a 1366x768 window shows

// The rows the window reads, without its own params but the company's.
const char* const kRawAll =
    "SELECT h.IDE_HIST, h.IDE_REGI, h.HOR_HIST, h.USU_HIST, h.OPE_HIST, h.LLA_ANTE, h.LLA_DESP, "
    "c.CAM_HISC, c.ANT_HISC, c.DES_HISC "
    "FROM GN_HISTO h JOIN GN_HISCA c ON c.IDE_HIST = h.IDE_HIST AND c.COD_EMPR = h.COD_EMPR "
    "WHERE h.COD_EMPR = ? AND h.TAB_HIST = 'NM_ECOPR' ORDER BY h.IDE_HIST DESC, c.CAM_HISC";
// The user stands in the text because bench::rawRead binds one parameter, the company. Users are
// seeded as the change number modulo 4, so USUARIO2 owns changes 2, 6, 10 and so on: 25 000 of the
// 100 000.
const char* const kRawUser =
    "SELECT h.IDE_HIST, h.IDE_REGI, h.HOR_HIST, h.USU_HIST, h.OPE_HIST, h.LLA_ANTE, h.LLA_DESP, "
    "c.CAM_HISC, c.ANT_HISC, c.DES_HISC "
    "FROM GN_HISTO h JOIN GN_HISCA c ON c.IDE_HIST = h.IDE_HIST AND c.COD_EMPR = h.COD_EMPR "
    "WHERE h.COD_EMPR = ? AND h.TAB_HIST = 'NM_ECOPR' AND h.USU_HIST = 'USUARIO2' "
    "ORDER BY h.IDE_HIST DESC, c.CAM_HISC";

// Accepts several statements separated by semicolons; the first that fails stops the rest and is
// thrown as an exception.
void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before it is freed; a null message gives
        // an empty text.
        const std::string text = error ? error : "";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// A company of 1 000 records and 100 000 changes of their fields by four
// users over the last 30 days, written by another program.
struct History {
    // Members are destroyed in reverse order: dtm goes before conn, whose address it was given,
    // and the folder is removed last.
    QTemporaryDir dir;
    QString file;
    Connection conn;
    std::unique_ptr<TDtmNmECoPr> dtm;
    History()
    {
        // Set ahead of the appsrv calls below, so that any of them that reads the variable finds
        // the temporary folder.
        qputenv("ZORVIK_DATA_DIR", dir.path().toLocal8Bit());
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        file = dir.filePath(QStringLiteral("history.sqlite"));
        const ConnectionParams params{QStringLiteral("SQLite"), QString(), file, demo.user, demo.password};
        appsrv::generateLoad(params, appsrv::LoadSpec{1, 1000, 1000});
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        // One transaction for the 200 000 inserts; otherwise SQLite would commit after each of
        // them.
        exec(db, "BEGIN");
        // Leaves ids 1 to 100 000 free and makes the row count exactly kChanges.
        exec(db, "DELETE FROM GN_HISCA; DELETE FROM GN_HISTO");
        sqlite3_stmt* histo = nullptr;
        sqlite3_stmt* hisca = nullptr;
        // ?1 is the change and ?2 the record, each used several times. Change 1234 falls on record
        // 235: user USUARIO2 (1234 % 4), 4 days ago (1234 % 30), key 1|01|S|35|BAN|1|0570-235|AHR.
        // The key before and after is the same, as only a plain field changes.
        sqlite3_prepare_v2(db,
                           "INSERT INTO GN_HISTO (IDE_HIST, TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, "
                           "OPE_HIST, USU_HIST, HOR_HIST) SELECT ?1, 'NM_ECOPR', 1, ?2, "
                           "'1|0' || (?2 % 9) || '|S|' || (?2 % 40) || '|BAN|' || (?2 % 5 + 1) || '|0570-' || ?2 || "
                           "'|AHR', '1|0' || (?2 % 9) || '|S|' || (?2 % 40) || '|BAN|' || (?2 % 5 + 1) || '|0570-' "
                           "|| ?2 || '|AHR', 'M', 'USUARIO' || (?1 % 4), "
                           "strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime', '-' || (?1 % 30) || ' days')",
                           -1, &histo, nullptr);
        // Shares the change's id, which the join needs. Change 1 goes from "Cargo 0" to "Cargo 1".
        sqlite3_prepare_v2(db,
                           "INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC) "
                           "VALUES (?1, 1, 'CAR_GORD', 'Cargo ' || (?1 - 1), 'Cargo ' || ?1)",
                           -1, &hisca, nullptr);
        for (int i = 1; i <= kChanges; ++i) {
            sqlite3_bind_int(histo, 1, i);
            sqlite3_bind_int(histo, 2, i % 1000 + 1);
            sqlite3_step(histo);
            // A statement must be reset before it can be bound and stepped again.
            sqlite3_reset(histo);
            sqlite3_bind_int(hisca, 1, i);
            sqlite3_step(hisca);
            sqlite3_reset(hisca);
        }
        sqlite3_finalize(histo);
        sqlite3_finalize(hisca);
        exec(db, "COMMIT");
        // Committed and closed before the server is created on the same file, so no write
        // transaction of this connection is still open when the window reads.
        sqlite3_close(db);
        conn.attach(std::shared_ptr<RemoteServer>(appsrv::createServer(params)));
        dtm = std::make_unique<TDtmNmECoPr>(nullptr);
        dtm->setRemoteServer(&conn);
        // The same number as the COD_EMPR of the rows inserted above.
        Application::instance().setTag(1);
    }
    // Built on the first call and shared by the benchmarks of this file, which only read it. They
    // call it before their timed loop, so the seeding is not measured.
    static History& get()
    {
        static History made;
        return made;
    }
};

// What the window does for a query: read, then the first page's texts.
void readAndShowFirstPage(benchmark::State& state, const FiltroHistorial& filtro)
{
    History& h = History::get();
    HistorialNmECoPr model(*h.dtm);
    for (auto _ : state) {
        model.leer(filtro);
        // The smaller bound keeps a result of fewer than 30 rows from being asked for texts past
        // its end.
        for (int r = 0; r < std::min(kPage, model.rowCount()); ++r)
            for (int c = 0; c < HistorialNmECoPr::Columnas; ++c)
                benchmark::DoNotOptimize(model.texto(r, HistorialNmECoPr::Columna(c)));
    }
    state.counters["rows"] = model.rowCount();
}

// The seeded changes are 0 to 29 days old, so a range starting 31 days back covers them all with
// room to spare. The raw statements have no date condition, and the row counts can still be
// compared.
FiltroHistorial lastMonth()
{
    FiltroHistorial f;
    f.desde = QDate::currentDate().addDays(-31);
    f.hasta = QDate::currentDate();
    return f;
}

void BM_HistoryFirstPage(benchmark::State& state)
{
    readAndShowFirstPage(state, lastMonth());
}
BENCHMARK(BM_HistoryFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistoryFilterByUser(benchmark::State& state)
{
    FiltroHistorial f = lastMonth();
    // Must stay the same user as in kRawUser, or the two benchmarks would read different rows.
    f.usuario = QStringLiteral("USUARIO2");
    readAndShowFirstPage(state, f);
}
BENCHMARK(BM_HistoryFilterByUser)->Unit(benchmark::kMillisecond)->UseRealTime();

// The connection is opened once, outside the timing, but bench::rawRead prepares the statement
// anew on each pass, so that cost is measured.
void rawRead(benchmark::State& state, const char* sql)
{
    History& h = History::get();
    sqlite3* db = nullptr;
    sqlite3_open_v2(h.file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        const bench::RawTable t = bench::rawRead(db, sql, 1);
        // Kept outside the loop because the table is gone at the end of each pass.
        rows = t.rows;
        benchmark::DoNotOptimize(t);
    }
    state.counters["rows"] = double(rows);
    sqlite3_close(db);
}

void BM_RawHistoryRead(benchmark::State& state)
{
    rawRead(state, kRawAll);
}
BENCHMARK(BM_RawHistoryRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawHistoryFilterByUser(benchmark::State& state)
{
    rawRead(state, kRawUser);
}
BENCHMARK(BM_RawHistoryFilterByUser)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
