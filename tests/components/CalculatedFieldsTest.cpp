// Calculated fields are computed per record when the record is first read,
// and again when its values change; lookup fields read another list.
#include "components/DataSource.h"
#include "components/MemDataSet.h"
#include "components/UserError.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace zorvik;

namespace {

// Builds an in-memory data set with a calculated field, twice the code, and a lookup field that
// reads a second list. The handler counts its own runs, so tests can tell a fresh calculation from
// a kept value by reading through valueAt() or the current record and comparing the count. Codes
// run from 0 to n-1, so record i must give 2 * i. The last test builds smaller data sets of its
// own.
struct Records {
    MemDataSet ds{nullptr, QStringLiteral("Qry")};
    MemDataSet list{nullptr, QStringLiteral("Cds")};
    // Members are initialised in the order they are declared, so `ds` must stay above the fields
    // it creates.
    Field* code = ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    Field* type = ds.addField(QStringLiteral("TIP"), FieldType::FixedText, 3);
    Field* twice = ds.addField(QStringLiteral("DOBLE"), FieldType::Integer, 0, FieldKind::Calculated);
    Field* name = ds.addField(QStringLiteral("NOMBRE"), FieldType::Text, 16, FieldKind::Lookup);
    int calculations = 0;
    QList<DataSetState> statesSeen;

    explicit Records(int n)
    {
        list.addField(QStringLiteral("TIP_CUEN"), FieldType::Text, 3);
        list.addField(QStringLiteral("NOM_TCUE"), FieldType::Text, 16);
        list.open();
        for (const auto& [c, nm] : {std::pair{"AHR", "Ahorros"}, std::pair{"CRR", "Corriente"}}) {
            list.append();
            list.fieldByName("TIP_CUEN").setValue(QString::fromLatin1(c));
            list.fieldByName("NOM_TCUE").setValue(QString::fromLatin1(nm));
            list.post();
        }
        // The record's TIP is searched in the list's TIP_CUEN, and NOM_TCUE of the row found
        // becomes the value.
        name->setLookup(&list, QStringLiteral("TIP"), QStringLiteral("TIP_CUEN"), QStringLiteral("NOM_TCUE"));
        ds.open();
        for (int i = 0; i < n; ++i) {
            ds.append();
            code->setValue(i);
            // Types repeat in threes: record 0 gets AHR, record 1 CRR and record 2 XXX, which the
            // list does not have, so its lookup finds nothing.
            type->setValue(i % 3 == 0   ? QStringLiteral("AHR")
                           : i % 3 == 1 ? QStringLiteral("CRR")
                                        : QStringLiteral("XXX"));
            ds.post();
        }
        // The handler captures `this`, so the object must stay where it was built as long as `ds`
        // can calculate.
        ds.OnCalcFields = [this](DataSet& d) {
            ++calculations;
            statesSeen << d.state();
            d.fieldByName("DOBLE").setValue(d.fieldByName("COD").asInteger() * 2);
        };
        ds.refresh(); // the records are re-read: nothing calculated before
        // Cleared after the refresh, so a calculation that it may cause is not counted against the
        // test.
        calculations = 0;
        statesSeen.clear();
    }
};

TEST(CalculatedFields, areComputedOnlyForRecordsRead)
{
    Records r(1000);
    r.ds.first();
    (void)r.twice->value();
    EXPECT_EQ(r.calculations, 1) << "opening must not calculate every record";
    EXPECT_EQ(r.ds.valueAt(500, *r.twice).toInt(), 1000);
    EXPECT_EQ(r.ds.valueAt(500, *r.twice).toInt(), 1000);
    // One run was for record 0 and one for record 500; the second read of record 500 added none.
    EXPECT_EQ(r.calculations, 2) << "a record read twice is calculated once";
    EXPECT_EQ(r.statesSeen, (QList<DataSetState>{DataSetState::CalcFields, DataSetState::CalcFields}));
    r.ds.refresh();
    r.calculations = 0;
    (void)r.ds.valueAt(500, *r.twice);
    EXPECT_EQ(r.calculations, 1) << "re-reading the records drops what was calculated";
}

// A print reads every record once: only the records calculated last are
// kept, the others are calculated again when read again, and what is kept
// stays with its record when records are inserted or removed before it.
TEST(CalculatedFields, aPassOverEveryRecordKeepsOnlyTheLatest)
{
    // This must be larger than the number of records kept, or record 0 would still be there after
    // the pass and the count below would stay 0.
    const int n = 2000;
    Records r(n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(r.ds.valueAt(i, *r.twice).toInt(), 2 * i);
    r.calculations = 0;
    EXPECT_EQ(r.ds.valueAt(n - 1, *r.twice).toInt(), 2 * (n - 1));
    EXPECT_EQ(r.calculations, 0) << "the last record read is kept";
    EXPECT_EQ(r.ds.valueAt(0, *r.twice).toInt(), 0);
    EXPECT_EQ(r.calculations, 1) << "the first record read was let go";

    // The new record goes in at row 1 with code 7777, so its value is 15554, and the former last
    // record moves from row n-1 to row n.
    r.ds.moveTo(1);
    r.ds.insert();
    r.code->setValue(7777);
    r.ds.post();
    r.calculations = 0;
    EXPECT_EQ(r.ds.valueAt(1, *r.twice).toInt(), 15554);
    EXPECT_EQ(r.ds.valueAt(n, *r.twice).toInt(), 2 * (n - 1)) << "moved one row down with its record";
    // With row 0 gone, the new record is at row 0 and the last one is back at n-1. A store that
    // went by row number alone would now give wrong values.
    r.ds.moveTo(0);
    r.ds.remove();
    EXPECT_EQ(r.ds.valueAt(0, *r.twice).toInt(), 15554);
    EXPECT_EQ(r.ds.valueAt(n - 1, *r.twice).toInt(), 2 * (n - 1));
    EXPECT_EQ(r.calculations, 0) << "kept values follow their records";
    // Row 1 is the original record with code 1, let go during the pass. It is read after the count
    // was checked because it has to be calculated again.
    EXPECT_EQ(r.ds.valueAt(1, *r.twice).toInt(), 2);
}

TEST(CalculatedFields, followTheEditedRecordAndAreKeptAfterPost)
{
    Records r(3);
    r.ds.moveTo(1);
    r.ds.edit();
    r.code->setValue(21);
    EXPECT_EQ(r.twice->asInteger(), 42);
    r.ds.post();
    EXPECT_EQ(r.twice->asInteger(), 42);
    r.ds.edit();
    // A value calculated during this edit would be 10; after the cancel it must be 42 again, from
    // the posted 21.
    r.code->setValue(5);
    r.ds.cancel();
    EXPECT_EQ(r.twice->asInteger(), 42) << "cancel brings back the values as they were";
}

TEST(CalculatedFields, calculationStateIsNotReportedToDataSources)
{
    Records r(10);
    DataSource src;
    src.setDataSet(&r.ds);
    QSignalSpy spy(&src, &DataSource::stateChanged);
    // Each of these reads takes the data set into the CalcFields state and back, which would flood
    // the data source if it were reported.
    for (int i = 0; i < 10; ++i)
        (void)r.ds.valueAt(i, *r.twice);
    EXPECT_EQ(spy.count(), 0);
    r.ds.edit();
    r.ds.post();
    // One change is for entering the edit and one for the return after the post.
    EXPECT_EQ(spy.count(), 2);
}

TEST(CalculatedFields, aFailingCalculationLeavesTheDataSetAsItWasAndIsRetried)
{
    Records r(3);
    r.ds.first();
    // The working handler is set aside to be put back for the retry.
    auto calc = std::move(r.ds.OnCalcFields);
    r.ds.OnCalcFields = [](DataSet&) { throw UserError(QStringLiteral("servidor caído")); };
    // Record 1 is not the current one, so the failure comes while the fields are reading another
    // record. They must return to record 0, whose code is 0; a 1 would show they had stayed
    // behind.
    EXPECT_THROW((void)r.ds.valueAt(1, *r.twice), UserError);
    EXPECT_EQ(r.ds.state(), DataSetState::Browse);
    EXPECT_EQ(r.code->asInteger(), 0) << "fields read the current record again";
    r.ds.OnCalcFields = std::move(calc);
    EXPECT_EQ(r.ds.valueAt(1, *r.twice).toInt(), 2) << "a failed calculation is not kept";
}

TEST(LookupFields, readTheListAndAreEmptyWithoutMatch)
{
    Records r(3);
    EXPECT_EQ(r.ds.valueAt(0, *r.name).toString(), QStringLiteral("Ahorros"));
    EXPECT_EQ(r.ds.valueAt(1, *r.name).toString(), QStringLiteral("Corriente"));
    EXPECT_TRUE(r.ds.valueAt(2, *r.name).isNull());
    r.ds.moveTo(1);
    EXPECT_EQ(r.name->displayText(), QStringLiteral("Corriente"));

    r.ds.edit();
    // The lookup follows the value being edited, before any post: with its key empty, the earlier
    // Corriente must disappear.
    r.type->clear();
    EXPECT_TRUE(r.name->isNull());
}

TEST(LookupFields, areCutToTheirWidth)
{
    MemDataSet list(nullptr, QStringLiteral("Cds"));
    list.addField(QStringLiteral("COD"), FieldType::Text, 3);
    list.addField(QStringLiteral("NOM"), FieldType::Text, 80);
    list.open();
    list.append();
    list.fieldByName("COD").setValue(QStringLiteral("1"));
    list.fieldByName("NOM").setValue(QStringLiteral("Instituto Departamental de Salud"));
    list.post();
    MemDataSet ds(nullptr, QStringLiteral("Qry"));
    ds.addField(QStringLiteral("COD"), FieldType::Text, 3);
    Field* name = ds.addField(QStringLiteral("NOMBRE"), FieldType::FixedText, 10, FieldKind::Lookup);
    // The first COD belongs to the data set and the second to the list; they may share a name.
    name->setLookup(&list, QStringLiteral("COD"), QStringLiteral("COD"), QStringLiteral("NOM"));
    ds.open();
    ds.append();
    ds.fieldByName("COD").setValue(QStringLiteral("1"));
    // Ten characters of the name are "Instituto" and a blank. The value keeps that blank, while
    // the displayed text drops it.
    EXPECT_EQ(name->displayText(), QStringLiteral("Instituto"));
    EXPECT_EQ(name->value().toString(), QStringLiteral("Instituto "));
}

} // namespace
