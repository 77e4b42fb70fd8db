// A client dataset whose provider's rows come as a stream: what open holds,
// the slices read on the event loop, what waits for every row, the wait's
// cancel, the read's end by close, refresh or a failure, and edits while
// rows still arrive.
#include "tests/support/FakeClient.h"
#include "tests/support/MessageCapture.h"

#include "components/DataLink.h"
#include "components/DataSource.h"
#include "components/Field.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

constexpr int kRecords = 1000;

// Columns in another order than the declared fields, so that every slice
// is bound to the fields.
DataPacket records(int n = kRecords)
{
    DataPacket p;
    p.columns = {{QStringLiteral("NOMBRE"), FieldType::Text, 40, false},
                 {QStringLiteral("COD"), FieldType::Integer, 0, true}};
    for (int i = 0; i < n; ++i)
        p.rows.append(Row{QStringLiteral("Registro %1").arg(i), i});
    return p;
}

// What the views hear of the rows coming in.
struct Appended : DataLink {
    QList<std::pair<int, int>> slices; // first row, count
    int resets = 0;
    int readEnds = 0;
    void dataEvent(DataEvent event, const DataEventInfo& info) override
    {
        DataLink::dataEvent(event, info);
        if (event == DataEvent::RowsAppended)
            slices.append({info.row, info.count});
        else if (event == DataEvent::DataSetChanged)
            ++resets;
        else if (event == DataEvent::ReadEnded)
            ++readEnds;
    }
};

struct Streamed : FakeClient {
    DataSource src{nullptr, QStringLiteral("DtsQry")};
    Appended link;
    Field* cod;
    Field* nombre;
    explicit Streamed(int slice, int n = kRecords)
        : FakeClient(QStringLiteral("QryRegistros"), QStringLiteral("DtsPRegistros"), records(n))
    {
        server->stream.sliceRows = slice;
        cod = ds.addField(QStringLiteral("COD"), FieldType::Integer);
        cod->setKey(true);
        nombre = ds.addField(QStringLiteral("NOMBRE"), FieldType::Text, 40);
        src.setDataSet(&ds);
        link.setDataSource(&src);
    }
    // The event loop turns until the read is over (the test's timeout
    // bounds a read that never ends).
    void readOnEventLoop()
    {
        while (ds.isReading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    int streams() const { return *server->stream.streamsAlive; }
    // Every row as held, in the fields' order.
    QStringList held() const
    {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out.append(ds.valueAt(r, *cod).toString() + QLatin1Char('|') + ds.valueAt(r, *nombre).toString());
        return out;
    }
};

QStringList expected(int n = kRecords)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("%1|Registro %1").arg(i));
    return out;
}

class SlicedRead : public ::testing::TestWithParam<int> {};

// Whatever a slice holds, open has a page and the rest comes on the event
// loop, each slice announced after the last, without a reset.
TEST_P(SlicedRead, opensWithAPageAndAppendsTheRestInOrder)
{
    Streamed t(GetParam());
    int afterOpenRows = -1;
    t.ds.AfterOpen = [&](DataSet& ds) { afterOpenRows = ds.recordsRead(); };
    t.ds.open();
    EXPECT_GE(afterOpenRows, 256);
    EXPECT_LT(afterOpenRows, kRecords);
    EXPECT_TRUE(t.ds.isReading());
    EXPECT_EQ(t.ds.recNo(), 1);
    EXPECT_EQ(t.cod->asInteger(), 0);
    const int resetsAtOpen = t.link.resets;
    t.readOnEventLoop();
    EXPECT_EQ(t.held(), expected());
    EXPECT_EQ(t.link.resets, resetsAtOpen) << "rows that come in reset no view";
    int next = afterOpenRows;
    for (const auto& [from, count] : t.link.slices) {
        EXPECT_EQ(from, next);
        next += count;
    }
    EXPECT_EQ(next, kRecords);
    EXPECT_EQ(t.link.readEnds, 1);
    EXPECT_EQ(t.streams(), 0) << "the stream goes once its last row is in";
    EXPECT_EQ(t.ds.recNo(), 1) << "the current record stays";
}

INSTANTIATE_TEST_SUITE_P(RowsASlice, SlicedRead, ::testing::Values(1, 2, 256));

// What depends on every record reads the rest at once, without the event
// loop, and answers as over a dataset read whole.
TEST(StreamedRead, whatNeedsEveryRecordWaitsForTheRest)
{
    struct Case {
        const char* what;
        std::function<void(DataSet&)> act;
        std::function<void(DataSet&)> check;
        bool readsAll = true;
    };
    const LocateOptions partial{.caseInsensitive = true, .partialKey = true};
    const std::vector<Case> cases{
        {"recordCount", [](DataSet&) {}, [](DataSet& ds) { EXPECT_EQ(ds.recordCount(), kRecords); }},
        {"last", [](DataSet& ds) { ds.last(); }, [](DataSet& ds) { EXPECT_EQ(ds.recNo(), kRecords); }},
        {"locate",
         [&](DataSet& ds) {
             EXPECT_TRUE(ds.locate(QStringLiteral("NOMBRE"), {QStringLiteral("registro 998")}, partial));
         },
         [](DataSet& ds) { EXPECT_EQ(ds.recNo(), 999); }},
        {"locate by a number", [](DataSet& ds) { EXPECT_TRUE(ds.locate(QStringLiteral("COD"), {900})); },
         [](DataSet& ds) { EXPECT_EQ(ds.recNo(), 901); }},
        {"countMatches", [](DataSet&) {},
         [&](DataSet& ds) {
             EXPECT_EQ(ds.countMatches(QStringLiteral("NOMBRE"), {QStringLiteral("Registro 99")}, partial), 11);
         }},
        {"lookup", [](DataSet&) {},
         [](DataSet& ds) {
             EXPECT_EQ(ds.lookup(QStringLiteral("COD"), {777}, QStringLiteral("NOMBRE")),
                       QVariant(QStringLiteral("Registro 777")));
         }},
        {"moveTo past the rows read", [](DataSet& ds) { ds.moveTo(600); },
         [](DataSet& ds) { EXPECT_EQ(ds.recNo(), 601); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Streamed t(2);
        t.ds.open();
        ASSERT_TRUE(t.ds.isReading());
        c.act(t.ds);
        c.check(t.ds);
        EXPECT_EQ(t.ds.isReading(), !c.readsAll);
        if (c.readsAll) {
            EXPECT_EQ(t.held(), expected());
        }
    }
}

// Moving on from the last row read reads on: the navigator's "next" never
// stops at a slice's end.
TEST(StreamedRead, nextPastTheRowsReadReadsOn)
{
    Streamed t(1);
    t.ds.open();
    const int read = t.ds.recordsRead();
    t.ds.moveTo(read - 1);
    t.ds.next();
    EXPECT_EQ(t.ds.recNo(), read + 1);
    EXPECT_FALSE(t.ds.eof());
    EXPECT_TRUE(t.ds.isReading());
}

// A close, a re-open or a refresh ends the read at once: the server's
// stream goes, and no row of it comes in later.
TEST(StreamedRead, closeAndRefreshEndTheReadAtOnce)
{
    Streamed t(1);
    t.ds.open();
    ASSERT_EQ(t.streams(), 1);
    t.ds.close();
    EXPECT_EQ(t.streams(), 0);
    EXPECT_FALSE(t.ds.isReading());
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ds.recordsRead(), 0);

    *t.server->stream.rowsArrived = 500;
    t.ds.open();
    t.ds.moveTo(100);
    QCoreApplication::processEvents(); // a few slices
    ASSERT_TRUE(t.ds.isReading());
    t.ds.refresh();
    EXPECT_EQ(t.streams(), 1) << "the old stream went, the new one reads";
    EXPECT_EQ(t.server->fetches.size(), 3);
    EXPECT_EQ(t.ds.recNo(), 101) << "refresh keeps the position";
    *t.server->stream.rowsArrived = -1;
    t.readOnEventLoop();
    EXPECT_EQ(t.held(), expected());
}

// A read past the first page keeps the position of a refresh.
TEST(StreamedRead, refreshReadsUpToTheRecordItKeeps)
{
    Streamed t(1);
    t.ds.open();
    t.ds.last();
    t.ds.refresh();
    EXPECT_EQ(t.ds.recNo(), kRecords);
    EXPECT_EQ(t.cod->asInteger(), kRecords - 1);
}

// The wait shows its progress, counting up, and ends once; a cancel ends
// the read with the rows read so far, and the operation that waited is not
// done: the user is told so.
TEST(StreamedRead, theWaitCountsUpAndItsCancelKeepsTheRowsRead)
{
    struct Case {
        const char* what;
        int cancelAtStep; // -1: never
    };
    for (const Case c : {Case{"left to run", -1}, Case{"cancelled at once", 0}, Case{"cancelled later", 2}}) {
        SCOPED_TRACE(c.what);
        Streamed t(256);
        QList<int> counts;
        int finished = 0;
        t.ds.setReadWait([&](int rows, bool done) {
            if (done) {
                ++finished;
                return true;
            }
            counts.append(rows);
            return int(counts.size()) - 1 != c.cancelAtStep;
        });
        t.ds.open();
        if (c.cancelAtStep < 0) {
            t.ds.last();
            EXPECT_EQ(t.ds.recNo(), kRecords);
        } else {
            try {
                t.ds.last();
                ADD_FAILURE() << "a cancelled wait went on";
            } catch (const UserError& e) {
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("Lectura cancelada: quedan los %1 registros leídos").arg(counts.last())))
                    << e.message().toStdString();
            }
            EXPECT_EQ(t.ds.recNo(), 1) << "the cursor did not go to the last record";
            EXPECT_EQ(t.ds.recordsRead(), counts.last());
            EXPECT_EQ(t.held(), expected(counts.last()));
            EXPECT_EQ(t.ds.recordCount(), counts.last()) << "after the cancel the rows read are the records";
            QCoreApplication::processEvents();
            EXPECT_EQ(t.ds.recordsRead(), counts.last()) << "nothing more comes";
        }
        EXPECT_FALSE(t.ds.isReading());
        EXPECT_EQ(t.streams(), 0);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
        EXPECT_EQ(counts.front(), 256);
    }
}

// A stream that fails midway ends the read with the server's message; the
// rows read stay, and an edit begun before goes on.
TEST(StreamedRead, aFailingStreamKeepsTheRowsReadAndTheEdit)
{
    Streamed t(2);
    t.server->stream.failAfterRows = 300;
    MessageCapture messages;
    t.ds.open();
    t.ds.edit();
    t.nombre->setValue(QStringLiteral("Cambiado"));
    t.readOnEventLoop();
    EXPECT_EQ(messages.texts(), QStringList{t.server->stream.failureText});
    EXPECT_EQ(t.ds.recordsRead(), 300);
    EXPECT_EQ(t.streams(), 0);
    ASSERT_EQ(t.ds.state(), DataSetState::Edit);
    EXPECT_EQ(t.nombre->asString(), QStringLiteral("Cambiado"));
    t.ds.post();
    ASSERT_EQ(t.server->changes.size(), 1);
    EXPECT_EQ(t.ds.valueAt(0, *t.nombre), QVariant(QStringLiteral("Cambiado")));
    t.ds.last();
    EXPECT_EQ(t.ds.recNo(), 300);

    // The same failure while something waits reaches whoever waited.
    Streamed w(2);
    w.server->stream.failAfterRows = 300;
    w.ds.open();
    try {
        (void)w.ds.recordCount();
        ADD_FAILURE() << "the failure was not told";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), w.server->stream.failureText);
    }
    EXPECT_EQ(w.ds.recordsRead(), 300);
    EXPECT_FALSE(w.ds.isReading());
}

// Edits, inserts and deletes while rows arrive: the rows come in after the
// edited one, and the record edited stays current.
TEST(StreamedRead, editsWhileRowsArriveKeepTheirRecord)
{
    Streamed t(2);
    *t.server->stream.rowsArrived = 600;
    t.ds.open();
    t.ds.moveTo(10);
    t.ds.remove();
    t.ds.append();
    t.cod->setValue(5000);
    t.nombre->setValue(QStringLiteral("Nuevo"));
    while (t.ds.recordsRead() < 599) // rows come in while it is typed
        QCoreApplication::processEvents();
    ASSERT_TRUE(t.ds.isReading());
    t.ds.post();
    const int at = t.ds.currentRow();
    EXPECT_EQ(at, 255) << "the new record goes after the rows read when it began";
    EXPECT_EQ(t.cod->asInteger(), 5000);
    *t.server->stream.rowsArrived = -1;
    t.readOnEventLoop();
    EXPECT_EQ(t.ds.currentRow(), at);
    EXPECT_EQ(t.cod->asInteger(), 5000) << "the new record stays current";

    QStringList want = expected();
    want.removeAt(10);
    want.insert(at, QStringLiteral("5000|Nuevo"));
    EXPECT_EQ(t.held(), want);
    ASSERT_EQ(t.server->changes.size(), 2);
}

} // namespace
