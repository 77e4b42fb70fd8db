// Locating a record by field values, with and without the search options.
#include "MemDataSet.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

struct LocateCase {
    const char* name;
    const char* fields;
    QVariantList values;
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
    const QList<std::pair<int, QString>> rows{{10, QStringLiteral("Bogotá")}, {20, QStringLiteral("Barranquilla")},
                                              {30, QStringLiteral("Cali")},   {40, QStringLiteral("BOGOTÁ Norte")},
                                              {20, QStringLiteral("Medellín")}};
    for (const auto& [code, name] : rows) {
        ds.append();
        ds.fieldByName("COD").setValue(code);
        ds.fieldByName("NOM").setValue(name);
        ds.post();
    }
    ds.moveTo(2);
    EXPECT_EQ(ds.locate(QString::fromLatin1(c.fields), c.values, c.options), c.found);
    EXPECT_EQ(ds.recNo(), c.recNo);
}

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
