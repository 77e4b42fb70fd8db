// Assignment of field values: conversion, range, width, validation, and the
// order in which a change is stored and made known.
#include "components/DataSource.h"
#include "components/MemDataSet.h"
#include "components/UserError.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace zorvik;

namespace {

// An open dataset with one row being inserted and no value set, the state in which fields accept
// assignments. ds must stay declared before the field pointers: members are initialised in that
// order, and each pointer comes from a call on ds.
struct Fixture {
    MemDataSet ds{nullptr, QStringLiteral("Qry")};
    Field* small = ds.addField(QStringLiteral("SMALL"), FieldType::SmallInt);
    Field* text = ds.addField(QStringLiteral("TEXT"), FieldType::FixedText, 3);
    Field* dbl = ds.addField(QStringLiteral("DBL"), FieldType::Double);
    Field* when = ds.addField(QStringLiteral("WHEN"), FieldType::DateTime);
    Fixture()
    {
        // Refusals name the field by this label and not by its column; the "letterInSmallInt" case
        // looks for it.
        small->setDisplayLabel(QStringLiteral("Empresa"));
        // Decides how typed dates are read: "09/01/2018" is 9 January.
        ds.setDateFormat(QStringLiteral("dd/MM/yyyy"));
        ds.open();
        ds.append();
    }
};

struct ConversionCase {
    const char* name;
    const char* field;
    QVariant input;
    // Left invalid when the field is expected to be null afterwards, as for an empty text. Unused
    // when a refusal is given.
    QVariant stored;     // expected value() afterwards
    const char* refusal; // part of the message when refused, else null
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, storesOrRefuses)
{
    const ConversionCase& c = GetParam();
    Fixture fx;
    // Each case has its own Fixture, so the field is null before the assignment. That is what
    // makes the null check after a refusal meaningful.
    Field& f = fx.ds.fieldByName(QString::fromLatin1(c.field));
    if (c.refusal) {
        try {
            f.setValue(c.input);
            ADD_FAILURE() << "accepted " << c.input.toString().toStdString();
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
        EXPECT_TRUE(f.isNull()) << "a refused value must not be stored";
        return;
    }
    f.setValue(c.input);
    // An invalid QVariant stands for null here and is checked with isNull(), not compared as a
    // value.
    if (!c.stored.isValid())
        EXPECT_TRUE(f.isNull());
    else
        EXPECT_EQ(f.value(), c.stored) << f.value().toString().toStdString();
}

// The cases sit on both sides of each limit. A SmallInt takes 32767 and refuses 32768, while a
// text that is too long is cut, not refused. A double takes whole numbers up to 2^53,
// 9007199254740992. One more is refused as text and as a 64-bit integer, though it would round to
// exactly 2^53 as a double, so the check cannot rest on the converted value alone. The name of a
// case becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Field, Conversion,
    ::testing::Values(
        ConversionCase{"textToSmallInt", "SMALL", QStringLiteral(" 42 "), 42, nullptr},
        ConversionCase{"letterInSmallInt", "SMALL", QStringLiteral("4a"), {}, "Empresa"},
        ConversionCase{"decimalInSmallInt", "SMALL", QStringLiteral("1.5"), {}, "no es un valor válido"},
        ConversionCase{"smallIntUpperEdge", "SMALL", 32767, 32767, nullptr},
        ConversionCase{"smallIntLowerEdge", "SMALL", QStringLiteral("-32768"), -32768, nullptr},
        ConversionCase{"smallIntAboveRange", "SMALL", 32768, {}, "fuera del rango"},
        ConversionCase{"smallIntBelowRange", "SMALL", QStringLiteral("-32769"), {}, "fuera del rango"},
        ConversionCase{"emptyTextClearsNumber", "SMALL", QStringLiteral(""), {}, nullptr},
        ConversionCase{"textCutToWidth", "TEXT", QStringLiteral("CRR - Corriente"), QStringLiteral("CRR"), nullptr},
        ConversionCase{"fixedTextPadded", "TEXT", QStringLiteral("S"), QStringLiteral("S  "), nullptr},
        // Widths count characters: an emoji is one, and a cut keeps it whole or leaves it out.
        ConversionCase{"emojiFitsTheWidth", "TEXT", QStringLiteral("ab😀"), QStringLiteral("ab😀"), nullptr},
        ConversionCase{"cutBeforeAnEmoji", "TEXT", QStringLiteral("abc😀"), QStringLiteral("abc"), nullptr},
        ConversionCase{"cutAfterEmoji", "TEXT", QStringLiteral("😀😀😀😀"), QStringLiteral("😀😀😀"), nullptr},
        ConversionCase{"paddedInCharacters", "TEXT", QStringLiteral("😀"), QStringLiteral("😀  "), nullptr},
        ConversionCase{"emptyTextIsNull", "TEXT", QStringLiteral(""), {}, nullptr},
        ConversionCase{"numberToText", "TEXT", 7, QStringLiteral("7  "), nullptr},
        ConversionCase{"decimalComma", "DBL", QStringLiteral("1234,5"), 1234.5, nullptr},
        ConversionCase{"decimalPoint", "DBL", QStringLiteral("900123456"), 900123456.0, nullptr},
        ConversionCase{"letterInDouble", "DBL", QStringLiteral("9x"), {}, "no es un valor válido"},
        // Codes in double columns are whole numbers kept exactly up to 2^53.
        ConversionCase{"sixteenDigitCode", "DBL", QStringLiteral("1234567890123456"), 1234567890123456.0, nullptr},
        ConversionCase{"largestExactWhole", "DBL", QStringLiteral("9007199254740992"), 9007199254740992.0, nullptr},
        ConversionCase{"beyondTheLargestExactWhole",
                       "DBL",
                       QStringLiteral("9007199254740993"),
                       {},
                       "mayor número que se guarda exacto"},
        ConversionCase{
            "largeInScientificNotation", "DBL", QStringLiteral("1e17"), {}, "mayor número que se guarda exacto"},
        ConversionCase{
            "large64BitInteger", "DBL", QVariant(qint64(9007199254740993)), {}, "mayor número que se guarda exacto"},
        ConversionCase{"largeDouble", "DBL", 1.0e17, {}, "mayor número que se guarda exacto"},
        ConversionCase{"dateInShortFormat", "WHEN", QStringLiteral("09/01/2018"),
                       QDateTime(QDate(2018, 1, 9), QTime(0, 0)), nullptr},
        ConversionCase{"badDate", "WHEN", QStringLiteral("31/02/2018"), {}, "fecha"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldAssignment, isRefusedOutsideEditAndInsert)
{
    Fixture fx;
    fx.small->setValue(1);
    // Posting ends the insert, so the dataset is open but no longer being edited: the assignment
    // is refused and the 1 stays. After close() below it is refused as well.
    fx.ds.post();
    EXPECT_THROW(fx.small->setValue(2), UserError);
    EXPECT_EQ(fx.small->asInteger(), 1);
    fx.ds.close();
    EXPECT_THROW(fx.small->setValue(2), UserError);
}

TEST(FieldAssignment, numbersShowEveryDigitTheyHold)
{
    // Values that a short default format would damage: with six significant digits the first would
    // show as 1.23457e+15 and the NIT 860002964 as 8.60003e+08.
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {1234567890123456.0, "1234567890123456"},
        {9007199254740992.0, "9007199254740992"},
        {-9007199254740992.0, "-9007199254740992"},
        {860002964.0, "860002964"},
        {1234.5, "1234.5"},
        {0.1, "0.1"},
    };
    for (const auto& c : cases) {
        Fixture fx;
        fx.dbl->setValue(c.value);
        EXPECT_EQ(fx.dbl->displayText(), QLatin1String(c.shown));
        // What is shown reads back as the same number.
        fx.dbl->setValue(fx.dbl->displayText());
        // For the values of 2^53 this also shows that the limit itself, in either sign, is
        // accepted again when typed back.
        EXPECT_EQ(fx.dbl->asFloat(), c.value) << c.shown;
    }
}

// A date-time has no zone: typed or assigned, it is the wall-clock time
// given, also one that the user's zone skips.
TEST(FieldAssignment, aTimeIsTheWallClockTimeGivenInEveryZone)
{
    // Without zone data the skipped hour would not exist for the process, and the test would pass
    // without proving anything.
    if (!zorvik::test::ScopedTimeZone::known("Europe/Madrid"))
        GTEST_SKIP() << "no time zone data on this machine";
    const zorvik::test::ScopedTimeZone madrid(":Europe/Madrid");
    // Madrid's clocks went from 02:00 straight to 03:00 on 31 March 2024, so 02:30 did not exist
    // there. Any step that passed the value through local time would shift it by an hour. The same
    // moment is given with seconds, without them and in ISO form; a date alone means midnight.
    const struct {
        QVariant given;
        const char* shown;
    } cases[] = {
        {QStringLiteral("31/03/2024 02:30:00"), "31/03/2024 02:30:00"}, // skipped in Madrid that day
        {QStringLiteral("31/03/2024 02:30"), "31/03/2024 02:30:00"},
        {QStringLiteral("2024-03-31T02:30:00"), "31/03/2024 02:30:00"},
        {QStringLiteral("31/03/2024"), "31/03/2024 00:00:00"},
        {QDateTime(QDate(2024, 1, 15), QTime(10, 20)), "15/01/2024 10:20:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Fixture fx;
        fx.when->setValue(c.given);
        EXPECT_EQ(fx.when->displayText(), QLatin1String(c.shown));
    }
}

TEST(FieldAssignment, runsValidateStoreChangeNotifyRecalcInOrder)
{
    MemDataSet ds(nullptr, QStringLiteral("Qry"));
    Field* code = ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    Field* calc = ds.addField(QStringLiteral("CALC"), FieldType::Text, 10, FieldKind::Calculated);
    QStringList log;
    code->OnValidate = [&](Field& f, const QVariant& v) {
        // Logs both the value offered and the one the field holds at that moment. Equal numbers
        // show that the new value is already in the field when OnValidate runs, so a rule can read
        // it from either.
        log << QStringLiteral("validate sees %1 as %2").arg(v.toString(), f.value().toString());
    };
    code->OnChange = [&](Field& f) { log << QStringLiteral("change %1").arg(f.asInteger()); };
    ds.OnCalcFields = [&](DataSet& d) {
        log << QStringLiteral("calc");
        // Writing a calculated field is accepted here, inside OnCalcFields; the same assignment
        // from outside throws, as a later test checks.
        d.fieldByName("CALC").setValue(d.fieldByName("COD").asString());
    };
    DataSource src;
    src.setDataSet(&ds);
    QObject::connect(&src, &DataSource::dataChanged, [&](Field* f) {
        // The signal passes the field concerned, and notices about anything other than COD are
        // left out of the log.
        if (f == code)
            log << QStringLiteral("notify");
    });
    ds.open();
    ds.append();
    // Drops whatever open() and append() logged, so that only the effects of the single assignment
    // are compared.
    log.clear();
    code->setValue(QStringLiteral("5"));
    // The order matters to handlers: OnChange and the notice to the data source come after
    // validation has accepted the value, and the calculated fields are worked out last, from the
    // value now stored.
    EXPECT_EQ(log, (QStringList{QStringLiteral("validate sees 5 as 5"), QStringLiteral("change 5"),
                                QStringLiteral("notify"), QStringLiteral("calc")}));
    EXPECT_EQ(calc->displayText(), QStringLiteral("5"));
}

TEST(FieldAssignment, refusedValidationKeepsPreviousValueButNotOtherFieldsItChanged)
{
    Fixture fx;
    fx.small->setValue(10);
    fx.text->setValue(QStringLiteral("ABC"));
    // Runs while the field already holds the offered value. For 500 it first clears TEXT and then
    // throws; the dataset puts SMALL back to 10 but does not undo the clearing, since that was a
    // separate assignment.
    fx.small->OnValidate = [&](Field&, const QVariant& v) {
        fx.text->clear(); // a rule may clear other fields before refusing
        if (v.toInt() > 100)
            throw UserError(QStringLiteral("demasiado grande"));
    };
    EXPECT_THROW(fx.small->setValue(500), UserError);
    EXPECT_EQ(fx.small->asInteger(), 10);
    EXPECT_TRUE(fx.text->isNull());
    // The rule is still in force after a refusal, and 50 passes it.
    fx.small->setValue(50);
    EXPECT_EQ(fx.small->asInteger(), 50);
}

TEST(FieldAssignment, calculatedAndLookupFieldsAreNotWritableByUsers)
{
    MemDataSet ds(nullptr, QStringLiteral("Qry"));
    ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    Field* calc = ds.addField(QStringLiteral("CALC"), FieldType::Text, 10, FieldKind::Calculated);
    Field* look = ds.addField(QStringLiteral("LOOK"), FieldType::Text, 10, FieldKind::Lookup);
    ds.open();
    // The row is being inserted, so the refusals below come from the kind of the field and not
    // from the dataset's state.
    ds.append();
    EXPECT_THROW(calc->setValue(QStringLiteral("x")), UserError);
    EXPECT_THROW(look->setValue(QStringLiteral("x")), UserError);
}

TEST(FieldNull, differsFromEmptyAndZeroForNumbers)
{
    Fixture fx;
    EXPECT_TRUE(fx.small->isNull());
    // Null reads as an empty text while a stored zero reads as "0", so code that must tell them
    // apart can use isNull() or the text.
    EXPECT_EQ(fx.small->asString(), QString());
    fx.small->setValue(0);
    EXPECT_FALSE(fx.small->isNull());
    EXPECT_EQ(fx.small->asString(), QStringLiteral("0"));
    // clear() returns the field to null, not to zero.
    fx.small->clear();
    EXPECT_TRUE(fx.small->isNull());
}

} // namespace
