// Declared column types to packet types, and the stored form of values.
#include "appserver/ColumnTypes.h"

#include <gtest/gtest.h>

namespace appsrv {
namespace {

using zorvik::FieldType;

// The size is a text width only: NUMERIC(12,2) and TIMESTAMP(3) give 0, while CHAR without a
// length counts as 1. Letter case does not matter, BIGINT shares the Integer type, and an unknown
// type such as GEOMETRY falls back to Text without a width.
TEST(ColumnTypesTest, declaredTypesGiveFieldTypesAndWidths)
{
    struct Case {
        const char* declared;
        FieldType type;
        int size;
    };
    const Case cases[] = {
        {"SMALLINT", FieldType::SmallInt, 0},
        {"int2", FieldType::SmallInt, 0},
        {"INTEGER", FieldType::Integer, 0},
        {"BIGINT", FieldType::Integer, 0},
        {"DOUBLE PRECISION", FieldType::Double, 0},
        {"REAL", FieldType::Double, 0},
        {"NUMERIC(12,2)", FieldType::Double, 0},
        {"CHAR(10)", FieldType::FixedText, 10},
        {"char(128)", FieldType::FixedText, 128},
        {"CHARACTER(3)", FieldType::FixedText, 3},
        {"CHAR", FieldType::FixedText, 1},
        {"VARCHAR(40)", FieldType::Text, 40},
        {"CHARACTER VARYING(20)", FieldType::Text, 20},
        {"TEXT", FieldType::Text, 0},
        {"TIMESTAMP(3)", FieldType::DateTime, 0},
        {"DATETIME", FieldType::DateTime, 0},
        {"BLOB", FieldType::Blob, 0},
        {"BYTEA", FieldType::Blob, 0},
        {"GEOMETRY", FieldType::Text, 0},
    };
    for (const Case& c : cases) {
        const zorvik::ColumnDef col = columnForDeclaredType(QStringLiteral("X"), QString::fromLatin1(c.declared));
        EXPECT_EQ(col.type, c.type) << c.declared;
        EXPECT_EQ(col.size, c.size) << c.declared;
    }
}

// The fraction is read as decimal places, so .5 means 500 milliseconds, and seven digits come down
// to the three QTime can hold. Missing time parts count as zero. An impossible date such as 30
// February gives an invalid QDateTime, which compares equal to the default one expected here.
TEST(ColumnTypesTest, storedDateTimesParseByPosition)
{
    const std::pair<const char*, QDateTime> cases[] = {
        {"2024-02-05 08:15:30.123", QDateTime(QDate(2024, 2, 5), QTime(8, 15, 30, 123))},
        {"2024-02-05 08:15:30.1234567", QDateTime(QDate(2024, 2, 5), QTime(8, 15, 30, 123))},
        {"2024-02-05 08:15:30.5", QDateTime(QDate(2024, 2, 5), QTime(8, 15, 30, 500))},
        {"2024-02-05 08:15:30", QDateTime(QDate(2024, 2, 5), QTime(8, 15, 30))},
        {"2024-02-05T08:15", QDateTime(QDate(2024, 2, 5), QTime(8, 15))},
        {"2024-02-05", QDateTime(QDate(2024, 2, 5), QTime(0, 0))},
        {"2024-02-30 08:15:30", QDateTime()},
        {"ayer", QDateTime()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseStoredDateTime(QString::fromLatin1(text)), expected) << text;

    // Seven milliseconds must be written as .007; unpadded, .7 would be read back as 700 and the
    // round trip would fail.
    const QDateTime dt(QDate(2025, 12, 31), QTime(23, 59, 58, 7));
    EXPECT_EQ(storedDateTimeText(dt), QStringLiteral("2025-12-31 23:59:58.007"));
    EXPECT_EQ(parseStoredDateTime(storedDateTimeText(dt)), dt);
}

TEST(ColumnTypesTest, valuesCrossInTheColumnsForm)
{
    // The padding of a fixed-width column is removed on the way to the packet.
    EXPECT_EQ(packetValue(QStringLiteral("01        "), FieldType::FixedText), QVariant(QStringLiteral("01")));
    // Compares the type id because QVariant's equality converts between numbers, so a qlonglong 7
    // would pass as an int 7.
    EXPECT_EQ(packetValue(QVariant(qlonglong(7)), FieldType::SmallInt).metaType().id(), QMetaType::Int);
    EXPECT_EQ(packetValue(QVariant(qlonglong(3)), FieldType::Double), QVariant(3.0));
    // A null stays null rather than turning into an empty string.
    EXPECT_TRUE(packetValue(QVariant(QMetaType::fromType<QString>()), FieldType::FixedText).isNull());
    EXPECT_EQ(packetValue(QStringLiteral("2024-01-02 03:04:05.006"), FieldType::DateTime),
              QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6))));

    // Only the trailing blanks are cut; the leading ones are part of the value.
    EXPECT_EQ(bindValue(QStringLiteral("  AB  "), FieldType::FixedText), QVariant(QStringLiteral("  AB")));
    // Date-times are bound as text in the same form that storedDateTimeText() gives, so what is
    // written can be parsed again.
    EXPECT_EQ(bindValue(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)), FieldType::DateTime),
              QVariant(QStringLiteral("2024-01-02 03:04:05.006")));
    EXPECT_TRUE(bindValue(QVariant(), FieldType::SmallInt).isNull());
}

} // namespace
} // namespace appsrv
