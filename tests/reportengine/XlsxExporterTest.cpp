// How a printed text of a listing becomes a spreadsheet cell.
#include "reports/core/XlsxExporter.h"

#include <QDate>
#include <gtest/gtest.h>

namespace zreport {
namespace {

TEST(XlsxExporter, printedTextsAreTypedBack)
{
    struct Case {
        const char* text;
        QVariant expected;
    };
    const Case cases[] = {
        {"1234", QVariant(qlonglong(1234))},
        {"-7", QVariant(qlonglong(-7))},
        {"0", QVariant(qlonglong(0))},
        {"12,5", QVariant(12.5)}, // the decimal comma
        {"0.25", QVariant(0.25)},
        {"890123456789012", QVariant(qlonglong(890123456789012))},
        {"007", QVariant(QStringLiteral("007"))},                           // a code's zeros stay
        {"1234567890123456", QVariant(QStringLiteral("1234567890123456"))}, // more digits than a number keeps
        {"1.234.567", QVariant(QStringLiteral("1.234.567"))},
        {"15/03/2024", QVariant(QDate(2024, 3, 15))},
        {"31/02/2024", QVariant(QStringLiteral("31/02/2024"))}, // no such day
        {"Empresa", QVariant(QStringLiteral("Empresa"))},
        {"", QVariant(QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant v = typedCell(QString::fromUtf8(c.text));
        EXPECT_EQ(v.typeId(), c.expected.typeId());
        EXPECT_EQ(v, c.expected);
    }
}

} // namespace
} // namespace zreport
