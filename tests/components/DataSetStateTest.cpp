// State machine and event order of datasets, as a user of the screen relies
// on them: what each operation does in each state, and that a refused post
// keeps the record.
#include "components/MemDataSet.h"
#include "components/UserError.h"

#include <gtest/gtest.h>

#include <QMetaObject>

using namespace zorvik;

namespace {

// A list whose writes can be refused, logging every event in order.
class LoggedSet : public MemDataSet {
public:
    // Event names in the order the handlers ran. The constructor sets the handlers after it has
    // filled the set, so a new set starts with an empty log.
    QStringList log;
    QString refusePost; // non-empty: the write is refused with this message
    // One entry for each write that went through, as internalPost() throws before it gets to
    // append a refused one.
    QList<RecordChange> writes;

    // Leaves the set open on the first of its records, numbered from 1 and named N1, N2 and so on.
    // With rows = 0 the loop is skipped and the set is open but empty.
    explicit LoggedSet(int rows = 3)
        : MemDataSet(nullptr, QStringLiteral("Lista"))
    {
        addField(QStringLiteral("COD"), FieldType::SmallInt);
        addField(QStringLiteral("NOM"), FieldType::FixedText, 10);
        open();
        for (int i = 1; i <= rows; ++i) {
            append();
            fieldByName("COD").setValue(i);
            fieldByName("NOM").setValue(QStringLiteral("N%1").arg(i));
            post();
        }
        first();
        // The posts above already ran through the internalPost() of this class, since its
        // constructor body was executing. Their writes are dropped so that tests count from zero.
        writes.clear();
        // Builds the handler that logs one event name. It keeps just the pointer to the name,
        // which works because the names passed are string literals and live as long as the
        // program.
        auto on = [this](const char* name) { return [this, name](DataSet&) { log << QString::fromLatin1(name); }; };
        BeforeOpen = on("BeforeOpen");
        AfterOpen = on("AfterOpen");
        BeforeClose = on("BeforeClose");
        AfterClose = on("AfterClose");
        BeforeInsert = on("BeforeInsert");
        AfterInsert = on("AfterInsert");
        BeforeEdit = on("BeforeEdit");
        AfterEdit = on("AfterEdit");
        BeforePost = on("BeforePost");
        AfterPost = on("AfterPost");
        BeforeCancel = on("BeforeCancel");
        AfterCancel = on("AfterCancel");
        BeforeDelete = on("BeforeDelete");
        AfterDelete = on("AfterDelete");
        BeforeScroll = on("BeforeScroll");
        AfterScroll = on("AfterScroll");
    }

protected:
    // Inserts, updates and deletes alike pass here, so refusePost also refuses a remove(). It does
    // not touch the rows: whether a record stays or goes is settled by the caller, depending on
    // whether this throws.
    void internalPost(const RecordChange& change) override
    {
        if (!refusePost.isEmpty())
            throw UserError(refusePost);
        writes.append(change);
    }
};

// One operation, the state it starts from and what must hold afterwards. The name is used as the
// test name, so it has to be unique and free of blanks.
struct OperationCase {
    const char* name;
    std::function<void(DataSet&)> before; // brings the dataset into the starting state
    std::function<void(DataSet&)> act;
    DataSetState state;
    QStringList events;
    // Counts from 1. It is 0 on a new record that has not been posted and on a closed set.
    int recNo;
    // Leaves out an unposted record: insert() on three records still gives 3, and a closed set
    // gives 0.
    int count;
};

class Operations : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Operations, endInStateWithEventsInOrder)
{
    const OperationCase& c = GetParam();
    LoggedSet ds;
    if (c.before)
        c.before(ds);
    // Drops the events of the preparation. Without it a case that starts from insert() would begin
    // with BeforeInsert.
    ds.log.clear();
    c.act(ds);
    EXPECT_EQ(ds.state(), c.state);
    EXPECT_EQ(ds.log, c.events);
    EXPECT_EQ(ds.recNo(), c.recNo);
    EXPECT_EQ(ds.recordCount(), c.count);
}

// Starting point of the cases with an edit under way: record 2 with a changed value. From there
// next() must end on 3, while post() and cancel() must stay on 2.
const auto editSecond = [](DataSet& d) {
    d.next();
    d.edit();
    d.fieldByName("NOM").setValue(QStringLiteral("X"));
};

// The order within an event list is part of the contract. An insert opens with BeforeInsert and
// has BeforeScroll ahead of AfterInsert; a delete is interleaved in the same way. Cancelling an
// insert returns to record 1 without any scroll event, and removing an unposted record counts as a
// cancel, so no delete event is seen. Opening brings AfterScroll without a BeforeScroll.
INSTANTIATE_TEST_SUITE_P(
    DataSet, Operations,
    ::testing::Values(
        OperationCase{
            "next", nullptr, [](DataSet& d) { d.next(); }, DataSetState::Browse, {"BeforeScroll", "AfterScroll"}, 2, 3},
        OperationCase{"priorAtFirstStays", nullptr, [](DataSet& d) { d.prior(); }, DataSetState::Browse, {}, 1, 3},
        OperationCase{
            "last", nullptr, [](DataSet& d) { d.last(); }, DataSetState::Browse, {"BeforeScroll", "AfterScroll"}, 3, 3},
        OperationCase{"insert",
                      nullptr,
                      [](DataSet& d) { d.insert(); },
                      DataSetState::Insert,
                      {"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"},
                      0,
                      3},
        OperationCase{
            "edit", nullptr, [](DataSet& d) { d.edit(); }, DataSetState::Edit, {"BeforeEdit", "AfterEdit"}, 1, 3},
        OperationCase{"editTwiceIsOneEdit",
                      [](DataSet& d) { d.edit(); },
                      [](DataSet& d) { d.edit(); },
                      DataSetState::Edit,
                      {},
                      1,
                      3},
        OperationCase{"postEdit",
                      editSecond,
                      [](DataSet& d) { d.post(); },
                      DataSetState::Browse,
                      {"BeforePost", "AfterPost"},
                      2,
                      3},
        OperationCase{"postInBrowseDoesNothing", nullptr, [](DataSet& d) { d.post(); }, DataSetState::Browse, {}, 1, 3},
        OperationCase{
            "cancelInBrowseDoesNothing", nullptr, [](DataSet& d) { d.cancel(); }, DataSetState::Browse, {}, 1, 3},
        OperationCase{"cancelEdit",
                      editSecond,
                      [](DataSet& d) { d.cancel(); },
                      DataSetState::Browse,
                      {"BeforeCancel", "AfterCancel"},
                      2,
                      3},
        OperationCase{"cancelInsert",
                      [](DataSet& d) { d.insert(); },
                      [](DataSet& d) { d.cancel(); },
                      DataSetState::Browse,
                      {"BeforeCancel", "AfterCancel"},
                      1,
                      3},
        OperationCase{"nextWhileEditingPostsFirst",
                      editSecond,
                      [](DataSet& d) { d.next(); },
                      DataSetState::Browse,
                      {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"},
                      3,
                      3},
        OperationCase{"insertWhileEditingPostsFirst",
                      editSecond,
                      [](DataSet& d) { d.insert(); },
                      DataSetState::Insert,
                      {"BeforePost", "AfterPost", "BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"},
                      0,
                      3},
        OperationCase{"closeWhileEditingPostsFirst",
                      editSecond,
                      [](DataSet& d) { d.close(); },
                      DataSetState::Inactive,
                      {"BeforePost", "AfterPost", "BeforeClose", "AfterClose"},
                      0,
                      0},
        OperationCase{"delete",
                      nullptr,
                      [](DataSet& d) { d.remove(); },
                      DataSetState::Browse,
                      {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
                      1,
                      2},
        OperationCase{"deleteWhileInsertingCancels",
                      [](DataSet& d) { d.insert(); },
                      [](DataSet& d) { d.remove(); },
                      DataSetState::Browse,
                      {"BeforeCancel", "AfterCancel"},
                      1,
                      3},
        OperationCase{"reopen",
                      [](DataSet& d) { d.close(); },
                      [](DataSet& d) { d.open(); },
                      DataSetState::Browse,
                      {"BeforeOpen", "AfterOpen", "AfterScroll"},
                      1,
                      3}),
    [](const auto& info) { return std::string(info.param.name); });

// With no records the set is at both edges at once. There is nothing for remove() to delete, so it
// returns without an error, and edit() has no record to work on and starts a new one instead.
TEST(DataSetEmpty, editStartsAnInsertAndDeleteDoesNothing)
{
    LoggedSet ds(0);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    ds.remove();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
}

TEST(DataSetInactive, operationsNeedAnOpenDataSetExceptPostAndCancel)
{
    LoggedSet ds;
    ds.close();
    // The five members share one signature, which lets a single list and loop cover them.
    for (auto op : {&DataSet::next, &DataSet::insert, &DataSet::edit, &DataSet::remove, &DataSet::first}) {
        try {
            (ds.*op)();
            ADD_FAILURE() << "an operation on a closed dataset was accepted";
        } catch (const UserError& e) {
            // Checks the wording too, so that a UserError raised for some other reason does not
            // pass for the right one.
            EXPECT_TRUE(e.message().contains(QStringLiteral("no está abierto"))) << e.message().toStdString();
        }
    }
    // A closed set has nothing pending, so both calls return without doing anything.
    EXPECT_NO_THROW(ds.post());
    EXPECT_NO_THROW(ds.cancel());
}

TEST(DataSetBofEof, followTheEdges)
{
    LoggedSet ds;
    EXPECT_TRUE(ds.bof());
    ds.next();
    EXPECT_FALSE(ds.bof());
    EXPECT_FALSE(ds.eof());
    ds.next();
    ds.next(); // past the last
    // There is no record after the third, so the cursor stays on 3 and eof() tells that the move
    // found nothing.
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
}

// A post refused by BeforePost or by the write keeps the record, its values
// and its state, and a later post with the fix goes through.
TEST(DataSetRefusedPost, keepsRecordValuesAndState)
{
    // The first round refuses in BeforePost, before the write is tried; the second refuses in
    // internalPost(). The result must be the same for both.
    for (const bool byServer : {false, true}) {
        LoggedSet ds;
        ds.next();
        ds.edit();
        ds.fieldByName("NOM").setValue(QStringLiteral("CAMBIO"));
        if (byServer)
            ds.refusePost = QStringLiteral("El registro fue modificado por otro usuario.");
        else
            ds.BeforePost = [](DataSet&) { throw UserError(QStringLiteral("Falta un dato.")); };
        EXPECT_THROW(ds.post(), UserError);
        EXPECT_EQ(ds.state(), DataSetState::Edit);
        EXPECT_EQ(ds.fieldByName("NOM").displayText(), QStringLiteral("CAMBIO"));
        EXPECT_EQ(ds.recNo(), 2);
        // Navigation posts first, so a refused post also stops the move.
        EXPECT_THROW(ds.next(), UserError);
        EXPECT_EQ(ds.recNo(), 2);

        // Clears both causes, whichever was in use. The value is not entered again: the edit that
        // was kept is what gets posted.
        ds.refusePost.clear();
        ds.BeforePost = nullptr;
        ds.post();
        EXPECT_EQ(ds.state(), DataSetState::Browse);
        EXPECT_EQ(ds.fieldByName("NOM").displayText(), QStringLiteral("CAMBIO"));
        // A single write although posting was tried three times: by post(), by next(), and by the
        // post() that went through.
        ASSERT_EQ(ds.writes.size(), 1);
        EXPECT_EQ(ds.writes[0].kind, RecordChange::Kind::Update);
        // Index 1 is NOM. The old value is the one from before the edit, and it carries no
        // padding.
        EXPECT_EQ(ds.writes[0].oldValues.value(1).toString(), QStringLiteral("N2"));
        EXPECT_EQ(ds.writes[0].newValues.value(1).toString(), QStringLiteral("CAMBIO"));
    }
}

// The row may leave the list only after the write has gone through, so a refused delete leaves
// three records and the cursor on the first.
TEST(DataSetRefusedDelete, keepsTheRow)
{
    LoggedSet ds;
    ds.refusePost = QStringLiteral("No se puede eliminar.");
    EXPECT_THROW(ds.remove(), UserError);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.fieldByName("COD").asInteger(), 1);
}

TEST(DataSetInsert, newRecordTakesItsPlaceAndCancelRestoresCursor)
{
    LoggedSet ds;
    ds.next(); // on 2
    ds.insert();
    // rowCount() includes the unposted record; recordCount() would still give 3 here.
    EXPECT_EQ(ds.rowCount(), 4);
    // Rows count from 0, so the new record takes row 1, the place of record 2, and pushes that one
    // down.
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_TRUE(ds.fieldByName("COD").isNull());
    ds.fieldByName("COD").setValue(9);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.recNo(), 2);
    // The records now run 1, 9, 2, 3, so the step from the new one leads to the record that was
    // current before the insert.
    ds.next();
    EXPECT_EQ(ds.fieldByName("COD").asInteger(), 2);
    ds.append();
    EXPECT_EQ(ds.currentRow(), 4);
    ds.cancel();
    // Cancelling an append lands on the last record, the one with COD 3, and not on record 3 of
    // the list, where the cursor stood before append().
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.fieldByName("COD").asInteger(), 3);
    // The cancelled append was never written, so the one entry is the insert of COD 9.
    ASSERT_EQ(ds.writes.size(), 1);
    EXPECT_EQ(ds.writes[0].kind, RecordChange::Kind::Insert);
    // A new record has no earlier values to send.
    EXPECT_TRUE(ds.writes[0].oldValues.isEmpty());
}

// The pending edit is dropped instead of being posted first: one Delete goes out, with N1 and not
// NUEVO, and the cursor ends on the next record, COD 2.
TEST(DataSetDelete, ofAnEditedRecordSendsTheValuesAsRead)
{
    LoggedSet ds;
    ds.edit();
    ds.fieldByName("NOM").setValue(QStringLiteral("NUEVO"));
    ds.remove();
    ASSERT_EQ(ds.writes.size(), 1);
    EXPECT_EQ(ds.writes[0].kind, RecordChange::Kind::Delete);
    EXPECT_EQ(ds.writes[0].oldValues.value(1).toString(), QStringLiteral("N1"));
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.fieldByName("COD").asInteger(), 2);
}

TEST(DataSetMetaObject, operationsAndPropertiesAreReachableByName)
{
    LoggedSet ds;
    // invokeMethod() returns false for a name the meta-object does not know, so these checks fail
    // if an operation is no longer a slot or invokable.
    EXPECT_TRUE(QMetaObject::invokeMethod(&ds, "close"));
    EXPECT_FALSE(ds.property("active").toBool());
    EXPECT_TRUE(QMetaObject::invokeMethod(&ds, "open"));
    EXPECT_TRUE(QMetaObject::invokeMethod(&ds, "last"));
    EXPECT_EQ(ds.property("recNo").toInt(), 3);
    EXPECT_EQ(ds.property("recordCount").toInt(), 3);
    EXPECT_TRUE(QMetaObject::invokeMethod(&ds, "edit"));
    // The property is read as a number, so the enum has to convert to int through the meta-object
    // as well.
    EXPECT_EQ(ds.property("state").toInt(), int(DataSetState::Edit));
    Field* f = ds.findField(QStringLiteral("nom"));
    ASSERT_NE(f, nullptr);
    // The object name joins the dataset's name, Lista, and the field's own NOM, even though the
    // field was looked up in lower case.
    EXPECT_EQ(f->objectName(), QStringLiteral("ListaNOM"));
    f->setProperty("value", QStringLiteral("META"));
    EXPECT_TRUE(QMetaObject::invokeMethod(&ds, "post"));
    // Trimmed because the field is fixed text of size 10 and META reads back padded.
    EXPECT_EQ(f->property("value").toString().trimmed(), QStringLiteral("META"));
    EXPECT_TRUE(QMetaObject::invokeMethod(&ds, "remove"));
    EXPECT_EQ(ds.recordCount(), 2);
}

} // namespace
