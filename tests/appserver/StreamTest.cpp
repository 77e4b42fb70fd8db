// Reads streamed a slice at a time: the rows of a fetch, each on a connection
// of its own, so that posts, re-reads and lookups between two slices go on
// and see what they should; a stream given up midway leaves nothing running;
// a lost connection, a reconnect or another session's lock ends it with a
// refusal; and the user's companies hold on the stream's connection.
#include "tests/appserver/ServerFixture.h"
#include "tests/appserver/TableHolder.h"
#include "tests/support/ScopedEnv.h"

#include "appserver/Refusals.h"

#include <QElapsedTimer>
#include <QThread>

namespace appsrv::test {
namespace {

using zorvik::DataPacket;
using zorvik::ParamList;
using zorvik::RecordStream;
using zorvik::RowTable;
using zorvik::test::ScopedEnv;

// Both suites share these helpers. open hands back a stream with its columns, and slice and
// readToEnd append to a table the caller owns. A test can therefore stop between two slices, act
// on the session or the server, and read on into the same table before comparing it with a plain
// fetch.
class StreamTest : public ServerTest {
protected:
    // Owns the stream: leaving the scope or resetting `stream` is what gives it up, so how long an
    // Opened lives matters to the tests.
    struct Opened {
        std::unique_ptr<RecordStream> stream;
        QList<zorvik::ColumnDef> columns;
    };
    static Opened open(zorvik::RemoteServer& s, const QString& provider, const QString& text,
                       const ParamList& params = {})
    {
        Opened o;
        o.stream = s.openStream(provider, text, params, o.columns);
        return o;
    }
    static Opened openRecords(zorvik::RemoteServer& s, const ParamList& params = {})
    {
        return open(s, kRecords, QStringLiteral("SELECT * FROM NM_ECOPR"), params);
    }

    // The next slice; fails the test unless it holds `slice` rows or, as
    // the last one, up to that many.
    static bool slice(RecordStream& stream, RowTable& rows, int slice)
    {
        // Rows pile up over the calls, so a slice is measured by how much the table grew. Twelve
        // rows in slices of 5 may come as 5 and 5 with true, then 2 with false. When the count
        // divides evenly, false may come with a full last slice or with an empty one, and both
        // pass; true with a short slice fails.
        const qsizetype before = rows.size();
        const bool more = stream.readMore(rows, slice);
        EXPECT_TRUE(more ? rows.size() - before == slice : rows.size() - before <= slice)
            << "a slice of " << slice << " gave " << rows.size() - before << " rows";
        return more;
    }
    // A refusal thrown by readMore passes through here to the caller, which is why tests wrap this
    // call in refusal(). A slice of the wrong size is recorded as a failure but does not stop the
    // loop.
    static void readToEnd(RecordStream& stream, RowTable& rows, int size)
    {
        while (slice(stream, rows, size)) {}
    }

    // Statements of the test's users still running on the server, but this one.
    int runningOnServer(const QString& like) const
    {
        // This statement's own text contains the pattern, so without the pid condition it would
        // count itself. `like` goes between quotes as it is and must hold no quote.
        return otherProgram(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' AND "
                                           "pid <> pg_backend_pid() AND query LIKE '%1'")
                                .arg(like))
            .value(0)
            .toInt();
    }

    // Static, because the static helper openRecords names it. In these tests every change is
    // posted through this provider, while kCommand only reads statements the test writes itself.
    static inline const QString kRecords = QStringLiteral("DtsPNmECoPr");
    static inline const QString kCommand = QStringLiteral("DtsPTemporal");
};

// Many rows, from 1 on, that keep coming for as long as the client reads
// on; on SQLite the read of a table holds its read transaction meanwhile.
QString endlessRows(bool postgres)
{
    // With two arguments SQLite's MIN is a plain function: with 12 records MIN(1, 12) starts the
    // count at 1, as on PostgreSQL, while an empty table would start it at 0. The COUNT is there
    // to make the statement touch a real table.
    return postgres ? QStringLiteral("SELECT generate_series(1, 50000000) AS n")
                    : QStringLiteral("WITH RECURSIVE g(n) AS (SELECT MIN(1, COUNT(*)) FROM NM_ECOPR UNION ALL "
                                     "SELECT n + 1 FROM g WHERE n < 50000000) SELECT n FROM g");
}

TEST_P(StreamTest, aStreamReadInSlicesGivesTheRowsOfAFetch)
{
    struct Case {
        const char* provider;
        const char* text;
        ParamList params;
    };
    const Case cases[] = {
        {"DtsPNmECoPr", "SELECT * FROM NM_ECOPR", {}},
        {"DtsPNmECoPr", "", filters({{"COD_EMPR", 1}, {"TIP_ECPR__GE", QStringLiteral("A")}})},
        {"DtsPTemporal", "SELECT COD_EMPR, COD_TERC, NOM_TERC FROM GN_TERCE ORDER BY COD_EMPR, COD_TERC", {}},
        {"DtsPTemporal", "SELECT COD_CUEN, NIT_ENTI, ACT_HORA FROM NM_ECOPR WHERE COD_EMPR = :EMP ORDER BY COD_CUEN",
         filters({{"EMP", 1}})},
    };
    auto s = connect();
    for (const Case& c : cases) {
        const QString provider = QString::fromLatin1(c.provider);
        const QString text = QString::fromLatin1(c.text);
        const DataPacket fetched = s->fetch(provider, text, c.params);
        // More than three rows, so that slices of 3 need at least a second read: four rows come as
        // 3 and 1. Size 1 stops after each row, and 1000 is meant to take everything in one call.
        ASSERT_GT(fetched.rows.size(), 3) << c.text;
        for (const int size : {1, 3, 1000}) {
            SCOPED_TRACE(std::string(c.text) + ", slices of " + std::to_string(size));
            Opened o = open(*s, provider, text, c.params);
            EXPECT_EQ(o.columns, fetched.columns);
            RowTable rows;
            readToEnd(*o.stream, rows, size);
            EXPECT_EQ(rows, fetched.rows);
            EXPECT_FALSE(o.stream->readMore(rows, size)) << "an ended stream stays ended";
            EXPECT_EQ(rows.size(), fetched.rows.size());
        }
    }
}

TEST_P(StreamTest, aPostAReReadAndALookupBetweenSlicesGoOnAndSeeThePost)
{
    auto s = connect();
    const DataPacket before = fetchRecords(*s);
    const int others = countOf(*s, QStringLiteral("NM_ECOPR"));
    for (const QString& provider : {kRecords, kCommand}) {
        SCOPED_TRACE(provider.toStdString());
        const QString text = provider == kRecords ? QStringLiteral("SELECT * FROM NM_ECOPR")
                                                  : QStringLiteral("SELECT COD_CUEN FROM NM_ECOPR ORDER BY COD_CUEN");
        // Fetched before the stream opens and before the post, so it is what the stream must still
        // give at its end.
        const DataPacket expected = s->fetch(provider, text, {});
        Opened o = open(*s, provider, text);
        RowTable rows;
        // True means rows are still to come: the post below has to happen while the stream is
        // under way, not after it.
        ASSERT_TRUE(slice(*o.stream, rows, 2));

        const QString account = QStringLiteral("STREAM-") + provider;
        s->applyChange(kRecords, insertOf(newRecord(account)));
        const DataPacket reread = fetchRecords(*s, filters({{"COD_CUEN", account}}));
        ASSERT_EQ(reread.rows.size(), 1) << "the re-read sees the post";
        EXPECT_EQ(countOf(*s, QStringLiteral("NM_ECOPR")), others + 1) << "the lookup sees the post";
        // Taking the row out again lets the second provider start from the same table. Both the
        // count of `others` + 1 and the last comparison with `before` rely on it. The delete is
        // built from the row as read back, not as it was sent.
        s->applyChange(kRecords, deleteOf(reread, 0));

        // The stream reads on in the snapshot it began with.
        readToEnd(*o.stream, rows, 2);
        EXPECT_EQ(rows, expected.rows);
    }
    EXPECT_EQ(fetchRecords(*s).rows, before.rows);
}

TEST_P(StreamTest, aStreamGivenUpMidwayLeavesNothingRunningAndTheNextOneReads)
{
    auto s = connect();
    const QString endless = endlessRows(isPostgres());
    const DataPacket records = fetchRecords(*s);
    for (int round = 0; round < 2; ++round) { // the second on the connection the first gave back
        Opened o = open(*s, kCommand, endless);
        RowTable rows;
        ASSERT_TRUE(slice(*o.stream, rows, 10));
        // The numbers start at 1, so the row at index 9 holds 10.
        EXPECT_EQ(rows.value(9, 0).toInt(), 10);
        if (isPostgres()) {
            EXPECT_EQ(runningOnServer(QStringLiteral("%generate_series%")), 1) << "the stream's statement runs";
        } else {
            // The post gives the log something newer than what the open read sees, so a checkpoint
            // cannot finish past that read. These rows are not deleted and count in the total at
            // the end of the round.
            s->applyChange(kRecords, insertOf(newRecord(QStringLiteral("WAL-%1").arg(round))));
            // A read under way keeps the write-ahead log from being emptied
            // (the checkpoint waits its busy timeout for it, once).
            if (round == 0) {
                EXPECT_EQ(otherProgram(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).value(0).toInt(), 1);
            }
        }
        // Destroying the stream is the only signal given that no more rows are wanted; there is no
        // separate call to cancel it.
        o.stream.reset();
        if (isPostgres()) {
            int running = 1;
            // The server may need a moment to end the statement, so it is asked up to 100 times,
            // 20 ms apart, about two seconds plus the queries. The loop leaves as soon as the
            // count is 0, and `running` keeps the last answer for the check.
            for (int i = 0; i < 100 && (running = runningOnServer(QStringLiteral("%generate_series%"))) > 0; ++i)
                QThread::msleep(20);
            EXPECT_EQ(running, 0) << "no statement left running";
        } else {
            EXPECT_EQ(otherProgram(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).value(0).toInt(), 0)
                << "no read left open";
        }
        Opened next = openRecords(*s);
        RowTable all;
        readToEnd(*next.stream, all, 5);
        // On SQLite each round left one WAL row behind: one more than `records` after round 0, two
        // more after round 1. The PostgreSQL branch posts nothing.
        EXPECT_EQ(all.size(), records.rows.size() + (isPostgres() ? 0 : round + 1));
    }
}

TEST_P(StreamTest, twoStreamsInFlightAtOnceEachReadTheirOwnRows)
{
    auto s = connect();
    const DataPacket records = fetchRecords(*s);
    const QString lookup = QStringLiteral("SELECT COD_EMPR, COD_TERC FROM GN_TERCE ORDER BY COD_EMPR, COD_TERC");
    const DataPacket thirdParties = query(*s, lookup);
    const DataPacket company1 = fetchRecords(*s, filters({{"COD_EMPR", 1}}));

    Opened grid = openRecords(*s);
    RowTable gridRows;
    ASSERT_TRUE(slice(*grid.stream, gridRows, 2));
    // The lookup dialog opens while the grid still streams; so does a
    // second read of records.
    Opened dialog = open(*s, kCommand, lookup);
    Opened second = openRecords(*s, filters({{"COD_EMPR", 1}}));
    RowTable dialogRows;
    RowTable secondRows;
    // These three slices must all report more to come, so that all three streams are unfinished
    // together before any is read out.
    ASSERT_TRUE(slice(*dialog.stream, dialogRows, 2));
    ASSERT_TRUE(slice(*second.stream, secondRows, 1));
    ASSERT_TRUE(slice(*grid.stream, gridRows, 2));
    // Read out in another order than they were opened, the grid before the last stream: the end of
    // one must not end or disturb the others.
    readToEnd(*dialog.stream, dialogRows, 3);
    readToEnd(*grid.stream, gridRows, 4);
    readToEnd(*second.stream, secondRows, 2);
    EXPECT_EQ(gridRows, records.rows);
    EXPECT_EQ(dialogRows, thirdParties.rows);
    EXPECT_EQ(secondRows, company1.rows);
}

TEST_P(StreamTest, theUsersCompaniesHoldOnTheStreamsConnection)
{
    // CARLOS may use companies 1 and 2 (demo-users.ini).
    auto s = connectAs(QStringLiteral("CARLOS"));
    ASSERT_TRUE(s);
    // Looked up outside the user's session: unless records of other companies exist, the checks
    // below would pass with nothing to hide.
    ASSERT_GT(
        otherProgram(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR WHERE COD_EMPR NOT IN (1, 2)")).value(0).toInt(), 0);
    const auto companies = [](const RowTable& rows, int column) {
        QSet<int> out;
        for (qsizetype r = 0; r < rows.size(); ++r)
            out << rows.value(r, column).toInt();
        return out;
    };
    // Compared as a whole set, so a missing company fails just as a foreign one does.
    const QSet<int> his{1, 2};

    Opened records = openRecords(*s);
    RowTable recordRows;
    readToEnd(*records.stream, recordRows, 4);
    EXPECT_EQ(companies(recordRows, 3), his); // COD_EMPR

    Opened command = open(*s, kCommand, QStringLiteral("SELECT COD_EMPR FROM NM_ECOPR"));
    RowTable commandRows;
    readToEnd(*command.stream, commandRows, 4);
    EXPECT_EQ(companies(commandRows, 0), his);
    EXPECT_EQ(commandRows.size(), recordRows.size());

    // Only the opening is inside refusal(), so a company that is not the user's must be refused
    // there, before any slice is asked for.
    EXPECT_FALSE(refusal([&] { openRecords(*s, filters({{"COD_EMPR", 3}})); }).isEmpty());
    if (isPostgres()) {
        Opened role = open(*s, kCommand, QStringLiteral("SELECT CURRENT_USER AS ROL"));
        RowTable roleRows;
        readToEnd(*role.stream, roleRows, 1);
        EXPECT_EQ(roleRows.value(0, 0).toString(), QStringLiteral("zorvik_lector"));
    } else {
        // The main schema's table, past the company views, is refused.
        const QString message = refusal([&] {
            // Opening and reading are both inside, so the check holds whichever of the two
            // refuses.
            Opened o = open(*s, kCommand, QStringLiteral("SELECT COD_EMPR FROM main.NM_ECOPR"));
            RowTable rows;
            readToEnd(*o.stream, rows, 4);
        });
        EXPECT_EQ(message, accessRefusal());
    }
}

TEST_P(StreamTest, aSliceThatGetsNoRowWithinTheLimitIsRefusedAndTheNextStreamReads)
{
    // Both limits are set before connect(), so the session starts with them.
    const ScopedEnv readTimeout("ZORVIK_READ_TIMEOUT", "1");
    const ScopedEnv statement("ZORVIK_PG_STATEMENT_TIMEOUT", "500ms");
    auto s = connect();
    // The first row at once, the next one only after a long search.
    const QString slow = isPostgres()
                             ? QStringLiteral("SELECT n FROM (SELECT generate_series(1, 2000000000) AS n) AS g "
                                              "WHERE n = 1 OR n = 2000000000")
                             : QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g "
                                              "WHERE n < 2000000000) SELECT n FROM g WHERE n = 1 OR n = 2000000000");
    Opened o = open(*s, kCommand, slow);
    RowTable rows;
    QElapsedTimer waited;
    waited.start();
    // Slices of one row let the first row through by itself; the search for the second is what
    // runs into the limit.
    const QString message = refusal([&] { readToEnd(*o.stream, rows, 1); });
    EXPECT_EQ(message, timeoutRefusal());
    EXPECT_LT(waited.elapsed(), 4000) << "refused at the limit set, not at a default one (5 s, 15 s)";
    // Either 0 or 1 passes, since the first row may or may not have reached the table, but the far
    // row must not.
    EXPECT_LE(rows.size(), 1);
    EXPECT_FALSE(o.stream->readMore(rows, 1)) << "the stream is at its end";

    const DataPacket records = fetchRecords(*s);
    // Stays open during the fetch below, so after the refusal the session must again serve a
    // stream and a fetch side by side.
    Opened next = open(*s, kCommand, endlessRows(isPostgres()));
    RowTable more;
    ASSERT_TRUE(slice(*next.stream, more, 3));
    EXPECT_EQ(more.value(2, 0).toInt(), 3);
    EXPECT_EQ(records.rows.size(), fetchRecords(*s).rows.size());
}

INSTANTIATE_TEST_SUITE_P(Backends, StreamTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

// What ends a PostgreSQL stream before its last row.
class PgStreamTest : public StreamTest {};

TEST_P(PgStreamTest, aStreamAcrossAKilledBackendOrAReconnectIsRefusedAsALostConnection)
{
    struct Case {
        const char* what;
        bool streamKilled; // or only the session's own connections
        bool actBetween;   // an action of the client, which reconnects
    };
    const Case cases[] = {
        {"the stream's own connection killed", true, false},
        {"every connection killed, then an action", true, true},
        {"the session reconnected, the stream's connection alive", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends connections of its session, so each starts with a new one.
        auto s = connect();
        const DataPacket records = fetchRecords(*s);
        // Still under way when its session ends.
        Opened o = open(*s, kCommand, endlessRows(true));
        RowTable rows;
        ASSERT_TRUE(slice(*o.stream, rows, 2));
        // Without the extra condition this ends every other backend of this user in this database,
        // the stream's included. With it, the backend whose statement holds generate_series is
        // spared and only the others end.
        otherProgram(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> "
                                    "pg_backend_pid() AND usename = CURRENT_USER AND datname = CURRENT_DATABASE()") +
                     (c.streamKilled ? QString() : QStringLiteral(" AND query NOT LIKE '%generate_series%'")));
        // In the last case the stream's backend is still alive, yet the stream must be refused
        // once the session has reconnected: a stream does not outlive the session state it was
        // opened in.
        if (c.actBetween) {
            EXPECT_EQ(fetchRecords(*s).rows, records.rows) << "the next action reconnects";
        }
        // Rows that had already arrived may still be handed out, so it reads on until refused
        // instead of expecting the very next slice to fail. The statement has far too many rows to
        // end by itself first.
        const QString message = refusal([&] { readToEnd(*o.stream, rows, 1000); });
        EXPECT_EQ(message, lostConnectionRefusal());
        EXPECT_FALSE(o.stream->readMore(rows, 2)) << "the stream is at its end";
        // The session goes on: a new stream reads everything.
        Opened next = openRecords(*s);
        RowTable all;
        readToEnd(*next.stream, all, 5);
        EXPECT_EQ(all, records.rows);
    }
}

TEST_P(PgStreamTest, aStreamStalledByAnotherSessionsLockIsRefusedAtTheStatementLimit)
{
    // The lock limit is set far above the statement limit, so it is the statement limit of 300 ms
    // that ends the wait.
    const ScopedEnv statement("ZORVIK_PG_STATEMENT_TIMEOUT", "300ms");
    const ScopedEnv lock("ZORVIK_PG_LOCK_TIMEOUT", "20s");
    auto s = connect();
    const DataPacket records = fetchRecords(*s);
    {
        // Prepared on the stream's connection, which is kept for the next.
        Opened first = openRecords(*s);
        RowTable rows;
        readToEnd(*first.stream, rows, 100);
    }
    {
        const TableHolder other(3.0);
        ASSERT_TRUE(other.sent());
        // The stream may only open once the table is really held; otherwise it could read its rows
        // before the lock is there.
        ASSERT_TRUE(TableHolder::waitUntilHeld());
        // Opened outside refusal(): the wait for the lock has to show in the first read, not here.
        Opened stalled = openRecords(*s);
        RowTable rows;
        QElapsedTimer waited;
        waited.start();
        const QString message = refusal([&] { readToEnd(*stalled.stream, rows, 5); });
        // The statement limit ended it, but the cause was a lock, so the user is told the data is
        // busy and not that the read took too long.
        EXPECT_EQ(message, busyRefusal());
        EXPECT_LT(waited.elapsed(), 2500) << "refused at the statement limit, before the other session lets go";
        EXPECT_TRUE(rows.isEmpty());
    }
    Opened after = openRecords(*s);
    RowTable rows;
    readToEnd(*after.stream, rows, 5);
    EXPECT_EQ(rows, records.rows);
}

// The values given here apply to every test of a suite, so a suite of its own is what keeps these
// tests from running on SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, PgStreamTest, ::testing::Values(Backend::PostgreSQL), backendName);

} // namespace
} // namespace appsrv::test
