// One single-row lookup (a bank by company, branch, kind and code, as the
// entity name lookup asks for it) through the application server's reader,
// and through a client dataset closed, re-parameterised and reopened, beside
// the same row read with the raw C API of each database: sqlite3 with one
// prepared statement on a read-only connection, and libpq with one prepared
// statement, alone, inside a READ ONLY transaction and as the reader's role
// (the tables' row-level security applied). Then the open of
// many parameter records on PostgreSQL through a client dataset, beside
// libpq reading the same rows, and the same open read to its end and
// streamed through the server, beside libpq in single-row mode and SQLite's
// C API, with the peak of the resident size. PostgreSQL runs against ZORVIK_PG_*
// (scripts/pg-throwaway.sh); without it those benchmarks are skipped.
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/DemoPostgres.h"
#include "bench/support/EntityLookup.h"
#include "bench/support/RawSqlite.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/RemoteServer.h"
#include "components/RowTable.h"
#include "components/UserError.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

const char kRawLookup[] = "SELECT NIT_ENTI, NOM_ENTI FROM NM_ENTID WHERE (COD_EMPR = $1) AND (COD_SUCU = 0) AND "
                          "(TIP_ENTI = $2) AND (COD_ENTI = $3)";

struct SqliteFile {
    QTemporaryDir dir;
    ConnectionParams params;
    SqliteFile()
    {
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        params = {QStringLiteral("SQLite"), QString(), dir.filePath(QStringLiteral("bench.sqlite")), demo.user,
                  demo.password};
        appsrv::installDemoDatabase(params);
    }
    static SqliteFile& get()
    {
        static SqliteFile f; // made once per run
        return f;
    }
};

ConnectionParams postgresParams()
{
    return demoPostgresParams();
}

bool postgresReady(benchmark::State& state)
{
    return demoPostgresReady(state);
}

void readerLookup(benchmark::State& state, const ConnectionParams& params)
{
    auto server = appsrv::createServer(params);
    bench::timeEntityLookup(state, *server);
}

void BM_SqliteLookupThroughReader(benchmark::State& state)
{
    readerLookup(state, SqliteFile::get().params);
}
BENCHMARK(BM_SqliteLookupThroughReader);

// The client dataset of a name lookup, as the display names used it.
void clientLookup(benchmark::State& state, const ConnectionParams& params)
{
    Connection conn;
    conn.attach(std::shared_ptr<RemoteServer>(appsrv::createServer(params)));
    ClientDataSet ds(nullptr, QStringLiteral("QryNmEntid"));
    ds.setRemoteServer(&conn);
    ds.setProviderName(QStringLiteral("DtsPNmEntid"));
    ds.setCommandText(bench::entityLookup());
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

void BM_SqliteLookupClientDataSet(benchmark::State& state)
{
    clientLookup(state, SqliteFile::get().params);
}
BENCHMARK(BM_SqliteLookupClientDataSet);

void BM_SqliteLookupRawCApi(benchmark::State& state)
{
    const bench::RawSqlite db = bench::openRawReader(SqliteFile::get().params.server.toUtf8());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "SELECT NIT_ENTI, NOM_ENTI FROM NM_ENTID WHERE (COD_EMPR = ?1) AND (COD_SUCU = 0) AND "
                       "(TIP_ENTI = ?2) AND (COD_ENTI = ?3)",
                       -1, &st, nullptr);
    int code = 0;
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, 1);
        sqlite3_bind_text(st, 2, "BAN", 3, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, 1 + (code++ % 5));
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_SqliteLookupRawCApi);

void BM_PostgresLookupThroughReader(benchmark::State& state)
{
    if (postgresReady(state))
        readerLookup(state, postgresParams());
}
BENCHMARK(BM_PostgresLookupThroughReader)->UseRealTime();

// A libpq connection to ZORVIK_PG_*; null (and the benchmark skipped) when
// it fails.
PGconn* rawConnection(benchmark::State& state)
{
    const ConnectionParams p = postgresParams();
    const QByteArray host = qEnvironmentVariable("ZORVIK_PG_HOST").toUtf8(),
                     port = qEnvironmentVariable("ZORVIK_PG_PORT").toUtf8(), db = p.alias.toUtf8(),
                     user = p.user.toUtf8(), password = p.password.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.constData(), port.constData(),     db.constData(),
                            user.constData(), password.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(conn));
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

void BM_PostgresLookupClientDataSet(benchmark::State& state)
{
    if (postgresReady(state))
        clientLookup(state, postgresParams());
}
BENCHMARK(BM_PostgresLookupClientDataSet)->UseRealTime();

// How the raw read runs: alone as the connecting role (the owner of the
// tables, whom row-level security does not restrict); inside BEGIN READ ONLY
// ... ROLLBACK, as the reader once ran it; or alone as the reader runs it,
// as zorvik_lector, so that the tables' row-level security applies.
enum class RawRead { Alone, ReadOnlyTransaction, AsReader };

void postgresRaw(benchmark::State& state, RawRead how)
{
    if (!postgresReady(state))
        return;
    PGconn* conn = rawConnection(state);
    if (!conn)
        return;
    if (how == RawRead::AsReader)
        PQclear(PQexec(conn, "SET default_transaction_read_only = on; SET ROLE zorvik_lector"));
    const bool transaction = how == RawRead::ReadOnlyTransaction;
    PQclear(PQprepare(conn, "lookup", kRawLookup, 0, nullptr));
    const char* params[] = {"1", "BAN", "2"};
    for (auto _ : state) {
        if (transaction)
            PQclear(PQexec(conn, "BEGIN READ ONLY"));
        PGresult* r = PQexecPrepared(conn, "lookup", 3, params, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQgetvalue(r, 0, 1));
        PQclear(r);
        if (transaction)
            PQclear(PQexec(conn, "ROLLBACK"));
    }
    PQfinish(conn);
}

void BM_PostgresLookupRawLibpq(benchmark::State& state)
{
    postgresRaw(state, RawRead::Alone);
}
BENCHMARK(BM_PostgresLookupRawLibpq)->UseRealTime();

void BM_PostgresLookupRawLibpqReadOnlyTransaction(benchmark::State& state)
{
    postgresRaw(state, RawRead::ReadOnlyTransaction);
}
BENCHMARK(BM_PostgresLookupRawLibpqReadOnlyTransaction)->UseRealTime();

// What of the distance to the raw read is the server's checking of the
// user's companies.
void BM_PostgresLookupRawLibpqAsReader(benchmark::State& state)
{
    postgresRaw(state, RawRead::AsReader);
}
BENCHMARK(BM_PostgresLookupRawLibpqAsReader)->UseRealTime();

// Company 1 holds 100 000 generated parameter records, company 2 10 000
// (made once, on the first run against the database).
bool recordsReady(benchmark::State& state)
{
    if (!postgresReady(state))
        return false;
    static const bool loaded = [&] {
        const ConnectionParams p = postgresParams();
        appsrv::generateLoad(p, appsrv::LoadSpec{1, 100000, 1000});
        appsrv::generateLoad(p, appsrv::LoadSpec{2, 10000, 1000});
        // The records' table rewritten without the rows the load replaced,
        // and the planner's figures of it taken now, not whenever autovacuum
        // gets to them: every run, on a new server or one used before, reads
        // them with the same plan.
        if (PGconn* conn = rawConnection(state)) {
            PQclear(PQexec(conn, "VACUUM FULL NM_ECOPR"));
            PQclear(PQexec(conn, "ANALYZE"));
            PQfinish(conn);
        }
        return true;
    }();
    return loaded;
}

int companyOf(int records)
{
    return records >= 100000 ? 1 : 2;
}

void BM_PostgresOpenRecordsClientDataSet(benchmark::State& state)
{
    if (!recordsReady(state))
        return;
    Connection conn;
    conn.attach(std::shared_ptr<RemoteServer>(appsrv::createServer(postgresParams())));
    ClientDataSet ds(nullptr, QStringLiteral("QryNmECoPr"));
    ds.setRemoteServer(&conn);
    ds.setProviderName(QStringLiteral("DtsPNmECoPr"));
    ds.setCommandText(QStringLiteral("SELECT * FROM NM_ECOPR\n"));
    ds.params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(companyOf(int(state.range(0))));
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    ds.close();
    state.counters["peak_MiB"] = bench::measureMemory([&] { ds.open(); }).second;
    state.counters["rows"] = ds.recordCount();
}
BENCHMARK(BM_PostgresOpenRecordsClientDataSet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows in the same order with one prepared statement, every value
// copied out of the result.
void BM_PostgresOpenRecordsRawLibpq(benchmark::State& state)
{
    if (!recordsReady(state))
        return;
    PGconn* conn = rawConnection(state);
    if (!conn)
        return;
    PQclear(PQprepare(conn, "records",
                      "SELECT * FROM NM_ECOPR WHERE COD_EMPR = $1 ORDER BY COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, "
                      "TIP_ENTI, COD_ENTI, COD_CUEN, TIP_CUEN",
                      0, nullptr));
    const QByteArray company = QByteArray::number(companyOf(int(state.range(0))));
    const char* params[] = {company.constData()};
    int rows = 0;
    for (auto _ : state) {
        PGresult* r = PQexecPrepared(conn, "records", 1, params, nullptr, nullptr, 0);
        rows = PQntuples(r);
        const int columns = PQnfields(r);
        std::vector<std::string> values;
        values.reserve(size_t(rows) * size_t(columns));
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c)
                values.emplace_back(PQgetvalue(r, row, c), size_t(PQgetlength(r, row, c)));
        benchmark::DoNotOptimize(values.data());
        PQclear(r);
    }
    state.counters["rows"] = rows;
    PQfinish(conn);
}
BENCHMARK(BM_PostgresOpenRecordsRawLibpq)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Company 4 holds 1 000 000 generated parameter records (made once, on the
// first run against the database).
bool millionReady(benchmark::State& state)
{
    if (!postgresReady(state))
        return false;
    static const bool loaded = [] {
        appsrv::generateLoad(postgresParams(), appsrv::LoadSpec{4, 1000000, 1000});
        return true;
    }();
    return loaded;
}

ParamList companyFilter(int company)
{
    return {ParamValue{QStringLiteral("COD_EMPR"), FieldType::SmallInt, company}};
}

// 100 000 and 1 000 000 records, three opens each.
void openSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

// Values of many rows held as a tuned raw read holds them: copied into
// blocks of bytes that never move, each with its length.
class RawRows {
public:
    void add(const void* value, size_t length)
    {
        lengths_.push_back(uint32_t(length));
        if (length == 0)
            return;
        if (used_ + length > kBlock) {
            blocks_.push_back(std::make_unique<char[]>(std::max(kBlock, length)));
            used_ = 0;
        }
        std::memcpy(blocks_.back().get() + used_, value, length);
        used_ += length;
    }
    size_t values() const { return lengths_.size(); }

private:
    static constexpr size_t kBlock = size_t(1) << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = kBlock;
    std::deque<uint32_t> lengths_;
};

const char kRawRecords[] = "SELECT * FROM NM_ECOPR WHERE COD_EMPR = %1 ORDER BY COD_EMPR, COD_SECC, TIP_ECPR, "
                           "COD_CCOS, TIP_ENTI, COD_ENTI, COD_CUEN, TIP_CUEN";

// Runs `read` (which returns the rows it read) once per iteration; peak_MiB
// is how far the resident size rose at most meanwhile.
template <class Read>
void measureOpen(benchmark::State& state, Read&& read)
{
    size_t rows = 0;
    double peak = 0;
    for (auto _ : state) {
        const auto [held, peakMiB] = bench::measureMemory([&] { rows = read(); });
        peak = std::max(peak, peakMiB);
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MiB"] = peak;
}

// The open of a company's records through the server, a read to the end
// (fetchInto) or a stream read in slices of 10 000 rows, all of them kept.
enum class OurRead { Fetch, Stream };

void openOurs(benchmark::State& state, const ConnectionParams& params, int company, OurRead how)
{
    auto server = appsrv::createServer(params);
    measureOpen(state, [&] {
        QList<ColumnDef> columns;
        RowTable table;
        if (how == OurRead::Fetch) {
            server->fetchInto(QStringLiteral("DtsPNmECoPr"), {}, companyFilter(company), {columns, table});
        } else {
            const auto stream = server->openStream(QStringLiteral("DtsPNmECoPr"), {}, companyFilter(company), columns);
            while (stream->readMore(table, 10000)) {}
        }
        benchmark::DoNotOptimize(table);
        return size_t(table.size());
    });
}

// The company of the PostgreSQL records of the benchmark's size, loaded; 0
// when there is no server.
int postgresCompany(benchmark::State& state)
{
    const int records = int(state.range(0));
    if (!(records >= 1000000 ? millionReady(state) : recordsReady(state)))
        return 0;
    return records >= 1000000 ? 4 : companyOf(records);
}

void BM_PostgresFetchRecordsThroughServer(benchmark::State& state)
{
    if (const int company = postgresCompany(state))
        openOurs(state, postgresParams(), company, OurRead::Fetch);
}
BENCHMARK(BM_PostgresFetchRecordsThroughServer)->Apply(openSizes);

void BM_PostgresStreamRecordsThroughServer(benchmark::State& state)
{
    if (const int company = postgresCompany(state))
        openOurs(state, postgresParams(), company, OurRead::Stream);
}
BENCHMARK(BM_PostgresStreamRecordsThroughServer)->Apply(openSizes);

// The same rows with libpq in single-row mode, as the server's own user
// (the company condition of the server's read left out), every value kept
// (RawRows).
void BM_PostgresOpenRecordsRawLibpqSingleRow(benchmark::State& state)
{
    const int company = postgresCompany(state);
    if (!company)
        return;
    PGconn* conn = rawConnection(state);
    if (!conn)
        return;
    PQclear(PQprepare(conn, "records", QString::fromLatin1(kRawRecords).arg(company).toUtf8().constData(), 0, nullptr));
    measureOpen(state, [&] {
        RawRows kept;
        size_t rows = 0;
        PQsendQueryPrepared(conn, "records", 0, nullptr, nullptr, nullptr, 0);
        PQsetSingleRowMode(conn);
        while (PGresult* r = PQgetResult(conn)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                ++rows;
                for (int c = 0, n = PQnfields(r); c < n; ++c)
                    kept.add(PQgetvalue(r, 0, c), size_t(PQgetlength(r, 0, c)));
            }
            PQclear(r);
        }
        benchmark::DoNotOptimize(kept.values());
        return rows;
    });
    PQfinish(conn);
}
BENCHMARK(BM_PostgresOpenRecordsRawLibpqSingleRow)->Apply(openSizes);

// A SQLite file whose company 4 holds 1 000 000 generated records, and
// company 1 100 000 (made once per run).
struct SqliteRecordsFile {
    QTemporaryDir dir;
    ConnectionParams params;
    SqliteRecordsFile()
    {
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        params = {QStringLiteral("SQLite"), QString(), dir.filePath(QStringLiteral("records.sqlite")), demo.user,
                  demo.password};
        appsrv::installDemoDatabase(params);
        appsrv::generateLoad(params, appsrv::LoadSpec{1, 100000, 1000});
        appsrv::generateLoad(params, appsrv::LoadSpec{4, 1000000, 1000});
    }
    static SqliteRecordsFile& get()
    {
        static SqliteRecordsFile f;
        return f;
    }
};

int sqliteCompany(benchmark::State& state)
{
    return state.range(0) >= 1000000 ? 4 : 1;
}

void BM_SqliteFetchRecordsThroughServer(benchmark::State& state)
{
    openOurs(state, SqliteRecordsFile::get().params, sqliteCompany(state), OurRead::Fetch);
}
BENCHMARK(BM_SqliteFetchRecordsThroughServer)->Apply(openSizes);

void BM_SqliteStreamRecordsThroughServer(benchmark::State& state)
{
    openOurs(state, SqliteRecordsFile::get().params, sqliteCompany(state), OurRead::Stream);
}
BENCHMARK(BM_SqliteStreamRecordsThroughServer)->Apply(openSizes);

// The same rows stepped with the C API on a read-only connection with the
// same page cache, every value kept: numbers as their 8 bytes, text and
// blobs as their bytes (RawRows).
void BM_SqliteOpenRecordsRawCApi(benchmark::State& state)
{
    const QByteArray file = SqliteRecordsFile::get().params.server.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QString::fromLatin1(kRawRecords).arg(sqliteCompany(state)).toUtf8().constData(), -1, &st,
                       nullptr);
    measureOpen(state, [&] {
        RawRows kept;
        size_t rows = 0;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(st, c);
                    kept.add(&v, sizeof v);
                    break;
                }
                case SQLITE_FLOAT: {
                    const double v = sqlite3_column_double(st, c);
                    kept.add(&v, sizeof v);
                    break;
                }
                case SQLITE_NULL:
                    kept.add(nullptr, 0);
                    break;
                default: {
                    const void* v = sqlite3_column_text(st, c);
                    kept.add(v, size_t(sqlite3_column_bytes(st, c)));
                    break;
                }
                }
            }
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(kept.values());
        return rows;
    });
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteOpenRecordsRawCApi)->Apply(openSizes);

const char kRawRecordsPrepared[] =
    "SELECT * FROM NM_ECOPR WHERE COD_EMPR = $1 ORDER BY COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, "
    "TIP_ENTI, COD_ENTI, COD_CUEN, TIP_CUEN";

// The floor of a streamed read: libpq in single-row mode, each row's values
// kept as compactly as a careful C program keeps them (numbers as doubles,
// texts in one buffer with an end per row, a null flag per value), the
// PGresult of each row freed at once.
struct RawPgColumn {
    bool number = false;
    std::vector<double> numbers;
    std::string text;
    std::vector<std::uint32_t> ends;
    std::vector<bool> nulls;
};

bool numericType(Oid type)
{
    // int2, int4, int8, float4, float8, numeric
    return type == 21 || type == 23 || type == 20 || type == 700 || type == 701 || type == 1700;
}

struct RawPgRead {
    std::vector<RawPgColumn> columns;
    size_t rows = 0;

    // Reads up to `limit` rows (all with a negative one) of the statement
    // sent in single-row mode; a read stopped there is ended by cancel().
    void read(benchmark::State& state, PGconn* conn, const char* company, long limit)
    {
        const char* params[] = {company};
        if (!PQsendQueryPrepared(conn, "records", 1, params, nullptr, nullptr, 0) || !PQsetSingleRowMode(conn)) {
            state.SkipWithError(PQerrorMessage(conn));
            return;
        }
        while (PGresult* r = PQgetResult(conn)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE && (limit < 0 || long(rows) < limit))
                append(r);
            PQclear(r);
            if (limit >= 0 && long(rows) == limit)
                return;
        }
    }

private:
    void append(const PGresult* r)
    {
        if (columns.empty()) {
            columns.resize(size_t(PQnfields(r)));
            for (int c = 0; c < PQnfields(r); ++c)
                columns[size_t(c)].number = numericType(PQftype(r, c));
        }
        for (int c = 0; c < int(columns.size()); ++c) {
            RawPgColumn& col = columns[size_t(c)];
            const bool null = PQgetisnull(r, 0, c);
            col.nulls.push_back(null);
            if (col.number) {
                col.numbers.push_back(null ? 0.0 : std::strtod(PQgetvalue(r, 0, c), nullptr));
            } else {
                if (!null)
                    col.text.append(PQgetvalue(r, 0, c), size_t(PQgetlength(r, 0, c)));
                col.ends.push_back(std::uint32_t(col.text.size()));
            }
        }
        ++rows;
    }

public:
    // Cancels what is left of a read and drops what the server still sends.
    static void cancel(PGconn* conn)
    {
        if (PGcancel* c = PQgetCancel(conn)) {
            char why[256];
            PQcancel(c, why, sizeof why);
            PQfreeCancel(c);
        }
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
    }
};

void postgresSingleRow(benchmark::State& state, int company, long limit)
{
    if (!recordsReady(state))
        return;
    PGconn* conn = rawConnection(state);
    if (!conn)
        return;
    PQclear(PQprepare(conn, "records", kRawRecordsPrepared, 0, nullptr));
    const QByteArray code = QByteArray::number(company);
    size_t rows = 0;
    for (auto _ : state) {
        RawPgRead read;
        read.read(state, conn, code.constData(), limit);
        rows = read.rows;
        benchmark::DoNotOptimize(read.columns.data());
        state.PauseTiming(); // the end of a read given up is not the reader's wait
        RawPgRead::cancel(conn);
        state.ResumeTiming();
    }
    RawPgRead kept;
    state.counters["peak_MiB"] = bench::measureMemory([&] {
                                     kept.read(state, conn, code.constData(), limit);
                                     RawPgRead::cancel(conn);
                                 }).second;
    state.counters["rows"] = double(rows);
    PQfinish(conn);
}

void BM_PostgresOpenRecordsRawLibpqSingleRowCompact(benchmark::State& state)
{
    postgresSingleRow(state, companyOf(int(state.range(0))), -1);
}
BENCHMARK(BM_PostgresOpenRecordsRawLibpqSingleRowCompact)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a grid needs to show its first page of the 100 000 records: the
// first 256 rows, the rest of the read given up.
void BM_PostgresFirstRowsRawLibpqSingleRow(benchmark::State& state)
{
    postgresSingleRow(state, companyOf(100000), long(state.range(0)));
}
BENCHMARK(BM_PostgresFirstRowsRawLibpqSingleRow)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the application server's stream of the record
// provider, as a dataset asks for its first slice; the stream is dropped
// after it.
void BM_PostgresFirstRowsStream(benchmark::State& state)
{
    if (!recordsReady(state))
        return;
    auto server = appsrv::createServer(postgresParams());
    ParamList p;
    p << ParamValue{QStringLiteral("COD_EMPR"), FieldType::SmallInt, companyOf(100000)};
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<ColumnDef> columns;
        RowTable read;
        {
            const std::unique_ptr<RecordStream> stream = server->openStream(
                QStringLiteral("DtsPNmECoPr"), QStringLiteral("SELECT * FROM NM_ECOPR\n"), p, columns);
            stream->readMore(read, int(state.range(0)));
            state.PauseTiming(); // the stream's end, as the raw read's, is not the reader's wait
        }
        state.ResumeTiming();
        rows = read.size();
        benchmark::DoNotOptimize(read.size());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PostgresFirstRowsStream)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
