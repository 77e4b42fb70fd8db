// Links between a data source and its controls: what each control hears and
// in which order, what a row reads while its change is announced, that a
// control that goes away hears nothing more, and that only the hand-over
// before a post may refuse anything.
#include "components/DataLink.h"
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "components/MemDataSet.h"
#include "components/UserError.h"
#include "tests/support/MessageCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// Hangs small links on a data source over an in-memory dataset, drives the dataset and compares
// what the links noted. Recorder writes down row events and scrolls in dataEvent() and state
// changes in activeChanged() and editingChanged(), while updateData() gives a test a point to step
// in during a post. Where the set-up would be heard too, the list is cleared just before the
// operation under test. RowsSeen goes further and reads the dataset in the middle of an event, to
// pin down when a row appears or goes.
struct Recorder : DataLink {
    QStringList heard;
    // Run from updateData(), which lets a test free a link or throw while a post is collecting
    // values from the controls. Left empty, it does nothing.
    std::function<void()> onUpdateData;

protected:
    void dataEvent(DataEvent event, const DataEventInfo& info) override
    {
        // Comes first, so whatever the base class triggers in the overrides below is noted ahead
        // of this event's own entry.
        DataLink::dataEvent(event, info);
        switch (event) {
        case DataEvent::RowAboutToBeInserted:
            heard << QStringLiteral("inserting %1").arg(info.row);
            break;
        case DataEvent::RowInserted:
            heard << QStringLiteral("inserted %1").arg(info.row);
            break;
        case DataEvent::RowAboutToBeRemoved:
            heard << QStringLiteral("removing %1").arg(info.row);
            break;
        case DataEvent::RowRemoved:
            heard << QStringLiteral("removed %1").arg(info.row);
            break;
        case DataEvent::Scrolled:
            heard << QStringLiteral("current %1").arg(info.row);
            break;
        default:
            break;
        }
    }
    void activeChanged() override { heard << QStringLiteral("active"); }
    void editingChanged() override { heard << QStringLiteral("editing"); }
    void updateData() override
    {
        if (onUpdateData)
            onUpdateData();
    }
};

TEST(DataLink, hearsStateAndRowsOfTheDataSetOfItsSource)
{
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    DataSource src;
    src.setDataSet(&ds);
    Recorder link;
    link.setDataSource(&src);
    // Attaching may itself be heard; the expected list starts at open().
    link.heard.clear();
    ds.open();
    // The dataset is empty, so opening reported row -1, meaning no current record. The new record
    // becomes row 0, and cancel() brings the current row back to -1.
    ds.append();
    ds.cancel();
    // A row is announced before and after it changes, and the state that
    // goes with it once it is in place or gone.
    EXPECT_EQ(link.heard,
              (QStringList{QStringLiteral("active"), QStringLiteral("current -1"), QStringLiteral("inserting 0"),
                           QStringLiteral("inserted 0"), QStringLiteral("editing"), QStringLiteral("current 0"),
                           QStringLiteral("removing 0"), QStringLiteral("removed 0"), QStringLiteral("editing"),
                           QStringLiteral("current -1")}));
}

// Three records N1..N3; a link that reads, at each row event, how many rows
// there are and what the announced row shows.
struct RowsSeen {
    // Declared before the source and the link, and so destroyed after them: the link never
    // outlives the dataset it reads. Keep this order.
    MemDataSet ds{nullptr, QStringLiteral("Cds")};
    DataSource src;
    struct Reader : DataLink {
        QStringList seen;

    protected:
        void dataEvent(DataEvent event, const DataEventInfo& info) override
        {
            const char* name = event == DataEvent::RowAboutToBeInserted  ? "inserting"
                               : event == DataEvent::RowInserted         ? "inserted"
                               : event == DataEvent::RowAboutToBeRemoved ? "removing"
                               : event == DataEvent::RowRemoved          ? "removed"
                                                                         : nullptr;
            if (!name)
                return;
            const DataSet& d = *dataSet();
            // The row can lie one past the end: before an append to three records it is 3. The
            // value is then null and is noted as "-", just like the empty field of a new record.
            const QVariant v = d.valueAt(info.row, *d.findField(QStringLiteral("NOM")));
            seen << QStringLiteral("%1 %2: %3 rows, %4")
                        .arg(QString::fromLatin1(name))
                        .arg(info.row)
                        .arg(d.rowCount())
                        .arg(v.isNull() ? QStringLiteral("-") : v.toString());
        }
    } link;
    RowsSeen()
    {
        ds.addField(QStringLiteral("NOM"), FieldType::Text, 10);
        ds.open();
        for (int i = 1; i <= 3; ++i) {
            ds.append();
            ds.fieldByName(QStringLiteral("NOM")).setValue(QStringLiteral("N%1").arg(i));
            ds.post();
        }
        // Makes row 1 of 0 to 2 current, so that an insert pushes N2 down and a removal pulls N3
        // up.
        ds.first();
        ds.next(); // on N2
        // Attached after the filling, so the three appends above are not noted.
        src.setDataSet(&ds);
        link.setDataSource(&src);
    }
};

// One operation and the row events it must cause. The name becomes part of the test name, so it
// has to be unique and made of letters, digits and underscores.
struct RowCase {
    const char* name;
    std::function<void(DataSet&)> before; // not heard
    std::function<void(DataSet&)> action;
    QStringList seen;
};

// The CTest name shows the case, not the bytes of the parameter.
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class DataLinkRows : public testing::TestWithParam<RowCase> {};

TEST_P(DataLinkRows, readAsBeforeUntilTheChangeIsDoneAndAsAfterOnceItIs)
{
    RowsSeen r;
    const RowCase& c = GetParam();
    if (c.before)
        c.before(r.ds);
    // Drops what the preparation caused, leaving the events of the action alone.
    r.link.seen.clear();
    c.action(r.ds);
    EXPECT_EQ(r.link.seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataLinkRows,
    testing::Values(
        // The new record reads as empty from the moment its row is in place.
        RowCase{"insert",
                nullptr,
                [](DataSet& ds) { ds.insert(); },
                {QStringLiteral("inserting 1: 3 rows, N2"), QStringLiteral("inserted 1: 4 rows, -")}},
        RowCase{"append",
                nullptr,
                [](DataSet& ds) { ds.append(); },
                {QStringLiteral("inserting 3: 3 rows, -"), QStringLiteral("inserted 3: 4 rows, -")}},
        RowCase{"cancelOfAnInsert",
                [](DataSet& ds) {
                    // The insert puts the new record at row 1 and moves N2 to row 2. While the
                    // removal is announced, row 1 still shows NUEVO among 4 rows; afterwards N2 is
                    // back at row 1 of 3.
                    ds.insert();
                    ds.fieldByName(QStringLiteral("NOM")).setValue(QStringLiteral("NUEVO"));
                },
                [](DataSet& ds) { ds.cancel(); },
                {QStringLiteral("removing 1: 4 rows, NUEVO"), QStringLiteral("removed 1: 3 rows, N2")}},
        RowCase{"deleteOfAnEditedRecord",
                [](DataSet& ds) {
                    // The edit is not undone before the announcement, so the row still reads
                    // CAMBIO rather than N2. Once it is gone, N3 has moved up to row 1.
                    ds.edit();
                    ds.fieldByName(QStringLiteral("NOM")).setValue(QStringLiteral("CAMBIO"));
                },
                [](DataSet& ds) { ds.remove(); },
                {QStringLiteral("removing 1: 3 rows, CAMBIO"), QStringLiteral("removed 1: 2 rows, N3")}},
        RowCase{"postOfAnInsertKeepsTheRow", [](DataSet& ds) { ds.append(); }, [](DataSet& ds) { ds.post(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataLink, openingOrReReadingManyRecordsIsAnnouncedOnceNotRowByRow)
{
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("COD"), FieldType::Integer);
    ds.open();
    for (int i = 0; i < 1000; ++i) {
        ds.append();
        ds.fieldByName(QStringLiteral("COD")).setValue(i);
        ds.post();
    }
    // The records survive the close, so the open() in the loop below has 1000 of them to announce.
    ds.close();
    DataSource src;
    src.setDataSet(&ds);
    struct Counter : DataLink {
        QList<DataEvent> heard;

    protected:
        // Notes every event unfiltered, so the size check below also catches kinds other than the
        // row events.
        void dataEvent(DataEvent event, const DataEventInfo&) override { heard << event; }
    } link;
    link.setDataSource(&src);
    // The two lambdas have different types; wrapping them in std::function gives the braced list a
    // single one.
    for (const auto& step : {std::function<void()>([&] { ds.open(); }), std::function<void()>([&] { ds.refresh(); })}) {
        link.heard.clear();
        step();
        EXPECT_EQ(ds.recordCount(), 1000);
        EXPECT_EQ(link.heard.count(DataEvent::DataSetChanged), 1);
        EXPECT_LE(link.heard.size(), 4) << "the rows are not announced one by one";
    }
}

TEST(DataLink, thatIsGoneHearsNothingMore)
{
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    DataSource src;
    src.setDataSet(&ds);
    // Freed on the heap, so that the sanitizer run sees any later call.
    auto gone = std::make_unique<Recorder>();
    gone->setDataSource(&src);
    gone.reset();
    // Attached after the first link was freed. That it heard something proves that events were
    // really sent while the other was gone.
    Recorder stays;
    stays.setDataSource(&src);
    ds.open();
    ds.append(); // a row event reaching the destroyed link would crash here
    ds.cancel();
    ds.close();
    EXPECT_FALSE(stays.heard.isEmpty());
}

TEST(DataLink, thatGoesAwayWhileAnEventTravelsIsNotCalledAgain)
{
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    DataSource src;
    src.setDataSet(&ds);
    Recorder first;
    auto second = std::make_unique<Recorder>();
    // The order counts: the first link's hook has to run while the second is still waiting for the
    // same event, otherwise nothing is freed in mid-journey.
    first.setDataSource(&src);
    second->setDataSource(&src);
    first.onUpdateData = [&] { second.reset(); };
    ds.open();
    ds.append();
    ds.post(); // the second link would be called after it was freed
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST(DataLink, onlyTheHandOverBeforeAPostMayRefuseAndAFailingControlStopsNothingElse)
{
    // Collects the messages shown, which is where the error of a failing control ends up instead
    // of leaving append().
    MessageCapture messages;
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    DataSource src;
    src.setDataSet(&ds);
    struct Failing : Recorder {
    protected:
        void editingChanged() override { throw UserError(QStringLiteral("No se pudo mostrar el valor.")); }
    } failing;
    Recorder after;
    failing.setDataSource(&src);
    // Attached behind the failing link, so it hears "editing" only if the error does not cut the
    // round short.
    after.setDataSource(&src);
    ds.open();
    after.heard.clear();
    ASSERT_NO_THROW(ds.append());
    EXPECT_TRUE(after.heard.contains(QStringLiteral("editing"))) << "the links after the failing one still hear";
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("No se pudo mostrar el valor.")});

    // The same kind of error thrown from updateData() does come out of post(). The record is not
    // written and stays in Insert with its values, and recordCount() remains 0 because an unposted
    // record is not counted.
    after.onUpdateData = [] { throw UserError(QStringLiteral("El código es obligatorio.")); };
    EXPECT_THROW(ds.post(), UserError);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.recordCount(), 0);
}

} // namespace
