// One page read of zload on PostgreSQL, as zload makes it (PageRead.h): the
// company's records through the application server, then the names of the
// ten records of a page, a statement a record as the screen sends them.
// Beside it a fast C client's replay of the same statements with libpq,
// each prepared once: the records' statement as the record reader sends it,
// and the names' statement, run for the same ten records with their values
// as text, every value copied out. The replay runs the names as the
// connecting role (the tables' owner, not held by row-level security), or
// as the server runs them, as the reader's role, to show what of the
// distance is the database's checking of the user's companies; and once
// more with the records in the record reader's own transaction. PostgreSQL
// runs against ZORVIK_PG_* (scripts/bench.sh starts a throwaway server);
// without it they are skipped.
#include "apps/zload/PageRead.h"
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "appserver/SqlText.h"
#include "components/UserError.h"
#include "data/RecordNamesStatement.h"

#include <benchmark/benchmark.h>

#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

// A company of its own, so that the other benchmarks' generated companies stay as they are.
constexpr int kCompany = 4;
constexpr int kRecords = 100;
constexpr int kFirst = 40; // a page inside the records, ten long as zload's default
constexpr int kPage = 10;

ConnectionParams postgresParams()
{
    return {QStringLiteral("PostgreSQL"), qEnvironmentVariable("ZORVIK_PG_DB"),
            qEnvironmentVariable("ZORVIK_PG_HOST") + QLatin1Char(':') + qEnvironmentVariable("ZORVIK_PG_PORT"),
            qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD")};
}

// The demo database with kRecords generated records in kCompany, made once a run.
bool ready(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("ZORVIK_PG_HOST")) {
        state.SkipWithError("ZORVIK_PG_HOST is not set");
        return false;
    }
    static const bool loaded = [] {
        try {
            appsrv::installDemoDatabase(postgresParams());
        } catch (const UserError&) {
            // Already installed.
        }
        appsrv::generateLoad(postgresParams(), appsrv::LoadSpec{kCompany, kRecords, 100});
        return true;
    }();
    return loaded;
}

void BM_ZloadPageRead(benchmark::State& state)
{
    if (!ready(state))
        return;
    const std::unique_ptr<RemoteServer> server = appsrv::createServer(postgresParams());
    zload::LookupReader lookups(*server);
    lookups.openCompany(kCompany);
    DataPacket records;
    // The lists of related codes are read by the first page, once a run.
    zload::readCompanyRecords(*server, kCompany, records);
    if (zload::readPageNames(lookups, records, kFirst, kPage).size() != size_t(kPage)) {
        state.SkipWithError("the company holds fewer records than a page");
        return;
    }
    for (auto _ : state) {
        zload::readCompanyRecords(*server, kCompany, records);
        const std::vector<zload::DisplayNames> names = zload::readPageNames(lookups, records, kFirst, kPage);
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["records"] = double(records.rows.size());
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZloadPageRead)->UseRealTime();

// The records' statement as the record reader sends it for one company:
// $1 the company, $2 the user, $3 the company again.
constexpr char kRecordsStatement[] =
    "SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, NIT_ENTI, "
    "COD_CUEN, TIP_CUEN, POS_CINS, CAR_GORD, MED_PAGO, NOM_EXDR, TIP_EXDR, CAR_GXDR, COD_PILA, COD_CONT, IDE_ECPR "
    "FROM NM_ECOPR WHERE COD_EMPR = $1 AND EXISTS (SELECT 1 FROM GN_UEMPR WHERE UPPER(GN_UEMPR.COD_USUA) = "
    "UPPER($2) AND GN_UEMPR.COD_EMPR = $3) ORDER BY COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, "
    "COD_CUEN, TIP_CUEN";

// A libpq connection to ZORVIK_PG_* as the connecting role; closed with it.
class PgConnection {
public:
    PgConnection()
    {
        const QByteArray host = qEnvironmentVariable("ZORVIK_PG_HOST").toUtf8(),
                         port = qEnvironmentVariable("ZORVIK_PG_PORT").toUtf8(),
                         db = qEnvironmentVariable("ZORVIK_PG_DB").toUtf8(),
                         user = qEnvironmentVariable("ZORVIK_PG_USER").toUtf8(),
                         password = qEnvironmentVariable("ZORVIK_PG_PASSWORD").toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {host.constData(), port.constData(),     db.constData(),
                                user.constData(), password.constData(), nullptr};
        conn_ = PQconnectdbParams(keys, values, 0);
    }
    ~PgConnection() { PQfinish(conn_); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;
    PGconn* get() const { return conn_; }
    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }

private:
    PGconn* conn_ = nullptr;
};

// Every value of `r` copied out, as a client keeps what it read.
void copyOut(const PGresult* r, std::vector<std::string>& into)
{
    into.clear();
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c)
            into.emplace_back(PQgetvalue(r, row, c), size_t(PQgetlength(r, row, c)));
}

// Where the replay runs the names: on the records' connection as the
// connecting role, or as the server runs them, on a second connection as
// the reader's role, whose tables' row-level security applies, with the
// reader's plan setting. And whether the records' statement runs alone, or
// as the record reader runs it, in a read-only transaction of its own
// whose statement limit is lifted (two round trips more).
enum class RawNames { AsOwner, AsReader };
enum class RawRecords { Alone, InReadTransaction };

void rawPageRead(benchmark::State& state, RawNames where, RawRecords how = RawRecords::Alone)
{
    if (!ready(state))
        return;
    const QByteArray user = appsrv::createServer(postgresParams())->session().userCode.toUtf8();
    const PgConnection owner, reader;
    if (!owner.ok() || !reader.ok()) {
        state.SkipWithError(PQerrorMessage(owner.ok() ? reader.get() : owner.get()));
        return;
    }
    PGconn* const records = owner.get();
    PGconn* const namer = where == RawNames::AsOwner ? owner.get() : reader.get();
    if (where == RawNames::AsReader)
        PQclear(PQexec(namer, "SET default_transaction_read_only = on; SET plan_cache_mode = force_generic_plan; "
                              "SET ROLE zorvik_lector"));
    // The names' statement with its placeholders numbered, as the reader prepares it.
    const appsrv::StatementScan names = appsrv::scanStatement(recordNamesStatement(), true);
    PQclear(PQprepare(records, "records", kRecordsStatement, 0, nullptr));
    PQclear(PQprepare(namer, "names", names.numbered.toUtf8().constData(), 0, nullptr));

    // Which column of the records gives each placeholder, in the names' order.
    const QByteArray company = QByteArray::number(kCompany);
    const std::pair<const char*, const char*> sources[] = {
        {"P_COD_EMPR", nullptr},    {"P_TIP_ENTI", "TIP_ENTI"}, {"P_COD_ENTI", "COD_ENTI"}, {"P_COD_TERC", "COD_PILA"},
        {"P_TIP_ECPR", "TIP_ECPR"}, {"P_COD_SECC", "COD_SECC"}, {"P_COD_CONT", "COD_CONT"}};
    std::vector<const char*> columnOf;
    for (const QString& placeholder : names.placeholders)
        for (const auto& [name, column] : sources)
            if (placeholder == QLatin1String(name))
                columnOf.push_back(column);
    if (columnOf.size() != size_t(names.placeholders.size())) {
        state.SkipWithError("the names' statement has a placeholder this replay does not know");
        return;
    }

    const char* recordParams[] = {company.constData(), user.constData(), company.constData()};
    std::vector<std::string> kept, named;
    std::vector<const char*> nameParams(columnOf.size());
    for (auto _ : state) {
        const bool transaction = how == RawRecords::InReadTransaction;
        if (transaction)
            PQclear(PQexec(records, "BEGIN READ ONLY; SET LOCAL statement_timeout = 0"));
        PGresult* r = PQexecPrepared(records, "records", 3, recordParams, nullptr, nullptr, 0);
        if (transaction)
            PQclear(PQexec(records, "ROLLBACK"));
        if (PQntuples(r) < kFirst + kPage) {
            PQclear(r);
            state.SkipWithError("the records did not come");
            return;
        }
        copyOut(r, kept);
        for (int row = kFirst; row < kFirst + kPage; ++row) {
            for (size_t p = 0; p < columnOf.size(); ++p) {
                const int c = columnOf[p] ? PQfnumber(r, columnOf[p]) : -1;
                nameParams[p] = c < 0 ? company.constData() : PQgetisnull(r, row, c) ? nullptr : PQgetvalue(r, row, c);
            }
            PGresult* n =
                PQexecPrepared(namer, "names", int(nameParams.size()), nameParams.data(), nullptr, nullptr, 0);
            if (PQntuples(n) != 1) {
                PQclear(n);
                PQclear(r);
                state.SkipWithError("the names' statement gave no row");
                return;
            }
            copyOut(n, named);
            benchmark::DoNotOptimize(named.data());
            PQclear(n);
        }
        PQclear(r);
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ZloadPageReadRawLibpq(benchmark::State& state)
{
    rawPageRead(state, RawNames::AsOwner);
}
BENCHMARK(BM_ZloadPageReadRawLibpq)->UseRealTime();

void BM_ZloadPageReadRawLibpqNamesAsReader(benchmark::State& state)
{
    rawPageRead(state, RawNames::AsReader);
}
BENCHMARK(BM_ZloadPageReadRawLibpqNamesAsReader)->UseRealTime();

// What of the distance to the replay is the record reader's transaction.
void BM_ZloadPageReadRawLibpqAsTheServer(benchmark::State& state)
{
    rawPageRead(state, RawNames::AsReader, RawRecords::InReadTransaction);
}
BENCHMARK(BM_ZloadPageReadRawLibpqAsTheServer)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
