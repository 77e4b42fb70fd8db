// The import of 10 000 parameter records on SQLite: the file read, every row
// checked and the preview shown (painted once), and the rows written in one
// transaction through the application server. Beside the write, the raw
// baseline: the same inserts, stamped as the server stamps them (its user,
// the database's clock), through sqlite3 in one transaction with one
// prepared statement.
#include "bench/support/ScreenBenchMain.h"
#include "components/Application.h"
#include "components/Connection.h"
#include "data/DNmECoPr.h"
#include "data/NmECoPrImport.h"
#include "screen/ImportPreviewDialog.h"
#include "tests/data/TestDatabase.h"
#include "xlsx/CsvReader.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <sqlite3.h>

using nmecopr::test::TestDatabase;

namespace {

// Holds what the import benchmarks share: a test database, a data module connected to its server,
// and a CSV file of made-up records for company 71. The file is written once by the constructor,
// check() reads it into a plan, and emptyCompany() deletes the company's records so that the same
// rows can be inserted again. The database is declared first and so outlives the connection and
// the data module that use its server.
struct ImportSetup {
    std::unique_ptr<TestDatabase> db = TestDatabase::sqlite();
    zorvik::Connection connection{nullptr, QStringLiteral("DCOMCnction")};
    TDtmNmECoPr dm{nullptr};
    QTemporaryDir dir;
    QString file;

    explicit ImportSetup(int rows)
    {
        connection.attach(db->server());
        zorvik::Application::instance().setTag(71);
        dm.setRemoteServer(&connection);
        file = dir.filePath(QStringLiteral("parametros.csv"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return;
        // Ten headings, in the order of the ten values of each row below.
        f.write("Tipo Encabezado;Cod. Seccional;Contabilización;Campo Relacionado;Cod. Entidad;Nro. Cuenta;Tipo de "
                "Cuenta;Medio de Pago;Tipo Expedidor;Cargo Ordenador\r\n");
        // Row 0 is S;01;10;1;7;00000000;AHR;AC;1;TESORERO, and row 1 has 2 and 00000001 in the
        // varying places. The padded account number differs in every row, so no two records are
        // equal. With 0 rows only the headings are written.
        for (int i = 0; i < rows; ++i)
            f.write(QStringLiteral("S;01;10;%1;7;%2;AHR;AC;1;TESORERO\r\n")
                        .arg(1 + i % 2)
                        .arg(i, 8, 10, QLatin1Char('0'))
                        .toUtf8());
    }
    // Reads the file again on each call, so a benchmark that calls it in its loop also times the
    // reading.
    nmecopr::ImportPlan check()
    {
        nmecopr::Importer importer(dm, *db->server(), 71);
        return importer.check(zxlsx::readCsvFile(file));
    }
    void emptyCompany() const { db->exec(QStringLiteral("DELETE FROM NM_ECOPR WHERE COD_EMPR = 71")); }
};

// Nothing is written here, so the company stays empty and each pass must find every row new; any
// other count marks the run as failed.
void BM_ImportCheckedAndPreviewed(benchmark::State& state)
{
    ImportSetup s(int(state.range(0)));
    for (auto _ : state) {
        const nmecopr::ImportPlan plan = s.check();
        if (plan.count(nmecopr::RowState::New) != state.range(0))
            state.SkipWithError("a row was not taken");
        ImportPreviewDialog preview(plan, QStringLiteral("parametros.csv"), {}, nullptr);
        preview.show();
        benchmark::DoNotOptimize(preview.grab()); // the first page of rows painted
    }
}
BENCHMARK(BM_ImportCheckedAndPreviewed)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ImportWritten(benchmark::State& state)
{
    ImportSetup s(int(state.range(0)));
    // Checked once, outside the timing and while the company is still empty; each pass then writes
    // this same plan.
    const nmecopr::ImportPlan plan = s.check();
    nmecopr::Importer importer(s.dm, *s.db->server(), 71);
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the second pass would meet the records of the first. The delete is kept
        // out of the measured time.
        s.emptyCompany();
        state.ResumeTiming();
        benchmark::DoNotOptimize(importer.write(plan, nmecopr::Importer::newBatch()));
    }
}
BENCHMARK(BM_ImportWritten)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Gives the file of the first QSQLITE connection found, or an empty text if there is none. The
// false argument keeps the lookup from opening a connection.
QString databaseFile()
{
    for (const QString& name : QSqlDatabase::connectionNames())
        if (const QSqlDatabase db = QSqlDatabase::database(name, false); db.driverName() == QLatin1String("QSQLITE"))
            return db.databaseName();
    return {};
}

void BM_RawInsertsInOneTransaction(benchmark::State& state)
{
    // Only the database is needed, so the CSV file gets no rows.
    ImportSetup s(0);
    sqlite3* db = nullptr;
    sqlite3_open_v2(databaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The test server works on the same file; a lock it holds is waited for up to 5 seconds
    // instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    // The parameters are numbered 1, 3 and 4, and the bind calls must use these same numbers. The
    // other values are constants, mostly those of the CSV rows.
    const char* sql =
        "INSERT INTO NM_ECOPR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, "
        "TIP_ENTI, COD_ENTI, NIT_ENTI, COD_CUEN, TIP_CUEN, MED_PAGO, TIP_EXDR, CAR_GORD, COD_CONT) "
        "VALUES (?1, strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), 'A', 71, '01', 'S', ?3, 'BAN', 7, "
        "860002964, ?4, 'AHR', 'AC', 1, 'TESORERO', 10)";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    const QByteArray user = s.db->server()->session().userCode.toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        s.emptyCompany();
        state.ResumeTiming();
        // Takes the write lock at the start, so a wait for it happens here and not at the first
        // insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < state.range(0); ++i) {
            // Same eight digits as in the CSV file: 42 becomes 00000042.
            const QByteArray account = QByteArray::number(i).rightJustified(8, '0');
            // SQLite keeps only the pointer, which is enough because user outlives the loop.
            sqlite3_bind_text(st, 1, user.constData(), int(user.size()), SQLITE_STATIC);
            sqlite3_bind_int(st, 3, 1 + i % 2);
            // SQLite makes its own copy, as account is destroyed at the end of each pass.
            sqlite3_bind_text(st, 4, account.constData(), int(account.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Finalized first, since sqlite3_close refuses to close a connection that still has
    // statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_RawInsertsInOneTransaction)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runScreenBenchmarks(argc, argv);
}
