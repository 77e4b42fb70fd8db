// Locating a record by field values, with and without the search options.
#include "components/MemDataSet.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace zorvik;

namespace {

// The end position alone cannot tell a hit from a miss when the match is record 3, where the
// cursor already stands, so each case also states the result of locate.
struct LocateCase {
    const char* name;
    const char* fields;
    QVariantList values;
    // Set by position: the first flag ignores case, the second accepts a value that only begins
    // the field. With {} both are off, so "cali" misses "Cali" and "Barr" misses "Barranquilla".
    LocateOptions options;
    bool found;
    int recNo; // where the cursor ends (it starts on record 3)
};

class Locate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(Locate, findsTheFirstMatchFromTheStartOrStays)
{
    const LocateCase& c = GetParam();
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    ds.addField(QStringLiteral("NOM"), FieldType::FixedText, 20);
    ds.open();
    // Code 20 is on records 2 and 5, either side of the starting record, so a search running
    // forward from the cursor would end on 5 instead of 2. The two spellings of Bogotá do the same
    // for text: "bog" ignoring case ends on 1, while "BOG" respecting it matches only 4.
    const QList<std::pair<int, QString>> rows{{10, QStringLiteral("Bogotá")},
                                              {20, QStringLiteral("Barranquilla")},
                                              {30, QStringLiteral("Cali")},
                                              {40, QStringLiteral("BOGOTÁ Norte")},
                                              {20, QStringLiteral("Medellín")}};
    for (const auto& [code, name] : rows) {
        ds.append();
        ds.fieldByName("COD").setValue(code);
        ds.fieldByName("NOM").setValue(name);
        ds.post();
    }
    // moveTo counts from 0 and recNo from 1, so this is record 3.
    ds.moveTo(2);
    EXPECT_EQ(ds.locate(QString::fromLatin1(c.fields), c.values, c.options), c.found);
    EXPECT_EQ(ds.recNo(), c.recNo);
}

// In twoFields both values must match on the same record: 20 alone would stop at 2, but with
// "Medellín" only 5 fits.
INSTANTIATE_TEST_SUITE_P(
    DataSet, Locate,
    ::testing::Values(
        LocateCase{"equalNumber", "COD", {20}, {}, true, 2},
        LocateCase{"numberAsText", "COD", {QStringLiteral("40")}, {}, true, 4},
        LocateCase{"noMatchStays", "COD", {99}, {}, false, 3},
        LocateCase{"exactTextIgnoresPadding", "NOM", {QStringLiteral("Cali")}, {}, true, 3},
        LocateCase{"exactIsCaseSensitive", "NOM", {QStringLiteral("cali")}, {}, false, 3},
        LocateCase{"caseInsensitive", "NOM", {QStringLiteral("cali")}, {true, false}, true, 3},
        LocateCase{"partialNeedsOption", "NOM", {QStringLiteral("Barr")}, {}, false, 3},
        LocateCase{"partial", "NOM", {QStringLiteral("Barr")}, {false, true}, true, 2},
        LocateCase{"partialCaseInsensitiveFirstFromStart", "NOM", {QStringLiteral("bog")}, {true, true}, true, 1},
        LocateCase{"partialCaseSensitive", "NOM", {QStringLiteral("BOG")}, {false, true}, true, 4},
        LocateCase{"twoFields", "COD;NOM", {20, QStringLiteral("Medellín")}, {}, true, 5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The incremental search, by a walk before the sorted index is built and by
// the index after, finds and counts what a walk from the first record
// finds, for keys typed a letter at a time, in either case rule, and after
// the records change.
TEST(LocateByIndex, findsWhatAWalkFromTheStartFinds)
{
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("NOM"), FieldType::Text, 30);
    ds.open();
    // Names that differ in case, beyond ASCII too (Á/á, Ñ/ñ, Ω/ω), make the two case rules
    // disagree on the first match. The null QString stands for a record whose NOM is never set.
    const QStringList names{QStringLiteral("bogotá"),       QStringLiteral("Bogotá"),    QStringLiteral("BOGOTÁ Norte"),
                            QStringLiteral("Barranquilla"), QStringLiteral("barrio"),    QString(),
                            QStringLiteral("Ñuñoa"),        QStringLiteral("ñandú"),     QStringLiteral("Bo"),
                            QStringLiteral("Ωmega"),        QStringLiteral("ωmega sur"), QStringLiteral("Cali")};
    for (const QString& n : names) {
        ds.append();
        if (!n.isNull())
            ds.fieldByName("NOM").setValue(n);
        ds.post();
    }
    const auto matches = [&](int r, const QString& key, Qt::CaseSensitivity cs) {
        const QVariant v = ds.valueAt(r, ds.fieldByName("NOM"));
        return !v.isNull() && v.toString().startsWith(key, cs);
    };
    // Gives a record number from 1, as recNo does, and 0 for no match.
    const auto walk = [&](const QString& key, Qt::CaseSensitivity cs) {
        for (int r = 0; r < ds.recordCount(); ++r)
            if (matches(r, key, cs))
                return r + 1;
        return 0;
    };
    const auto count = [&](const QString& key, Qt::CaseSensitivity cs) {
        int n = 0;
        for (int r = 0; r < ds.recordCount(); ++r)
            n += matches(r, key, cs) ? 1 : 0;
        return n;
    };
    const auto typeKeys = [&](const QString& typed) {
        for (const bool insensitive : {true, false}) {
            const Qt::CaseSensitivity cs = insensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            for (qsizetype n = 1; n <= typed.size(); ++n) { // letter by letter, then back
                const QString key = typed.left(n);
                // From the last record, a hit on an earlier one must move the cursor back and a
                // miss must leave it there. "Cali" is itself the last record, so for it only the
                // returned flag tells the two apart.
                ds.moveTo(ds.recordCount() - 1);
                const int want = walk(key, cs);
                EXPECT_EQ(ds.locate(QStringLiteral("NOM"), {key}, {insensitive, true}), want > 0) << key.toStdString();
                EXPECT_EQ(ds.recNo(), want > 0 ? want : ds.recordCount()) << key.toStdString() << " " << insensitive;
                EXPECT_EQ(ds.countMatches(QStringLiteral("NOM"), {key}, {insensitive, true}), count(key, cs))
                    << key.toStdString() << " " << insensitive;
            }
        }
    };
    // Keys typed at once after a change, then again once the events have
    // built the sorted index.
    const auto check = [&](const QString& typed) {
        typeKeys(typed);
        // The event loop does the building, so events are processed until it is over. The cap
        // turns an endless build into a failure; ASSERT_LT then leaves only this lambda, skipping
        // its second pass.
        for (int slices = 0; ds.buildsSearchIndex(); ++slices) {
            ASSERT_LT(slices, 10000) << "the index is never built";
            QCoreApplication::processEvents();
        }
        typeKeys(typed);
    };
    for (const QString& typed : {QStringLiteral("BOGOTÁ N"), QStringLiteral("barrx"), QStringLiteral("ñu"),
                                 QStringLiteral("ΩMEGA"), QStringLiteral("Calix")})
        check(typed);

    // A record that matches before the others: the index follows the change.
    ds.moveTo(0);
    // Barranca becomes record 1 and pushes Barranquilla from 4 to 5, so "barra" ignoring case now
    // starts at 1 and counts 2. A stale index would still answer 4 and 1.
    ds.insert();
    ds.fieldByName("NOM").setValue(QStringLiteral("Barranca"));
    ds.post();
    check(QStringLiteral("barra"));
    ds.moveTo(0);
    ds.remove();
    check(QStringLiteral("barra"));
}

} // namespace
