// The inline checks of a value's type and nullness answer as Qt's own calls
// do, for every kind of value a param or a binding may hold; and a value is
// found unchanged only when it surely holds what it held.
#include "components/SameValue.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QObject>

using namespace zorvik;

namespace {

TEST(SameValue, typeAndNullnessAreAnsweredAsQtAnswersThem)
{
    QObject object;
    const struct {
        const char* what;
        QVariant value;
    } cases[] = {
        {"invalid", QVariant()},
        {"null int", QVariant(QMetaType::fromType<int>())},
        {"null text", QVariant(QMetaType::fromType<QString>())},
        {"int", QVariant(7)},
        {"zero", QVariant(0)},
        {"double", QVariant(2.5)},
        {"text", QVariant(QStringLiteral("BAN"))},
        {"empty text", QVariant(QString())},
        {"bytes", QVariant(QByteArray("x"))},
        {"empty date", QVariant(QDateTime())},
        {"date", QVariant(QDateTime(QDate(2026, 12, 24), QTime(8, 0)))},
        {"nullptr", QVariant::fromValue(nullptr)},
        {"null object pointer", QVariant::fromValue(static_cast<QObject*>(nullptr))},
        {"object pointer", QVariant::fromValue(&object)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(typeIdOf(c.value), c.value.metaType().id());
        EXPECT_EQ(isNullValue(c.value), c.value.isNull());
    }
}

TEST(SameValue, aValueIsUnchangedOnlyWhenItSurelyHoldsWhatItHeld)
{
    const QString text = QStringLiteral("BAN");
    const struct {
        const char* what;
        QVariant held, now;
        bool unchanged;
    } cases[] = {
        {"the same number", 5, 5, true},
        {"another number", 5, 6, false},
        {"the same text, one string", text, text, true},
        {"the same text, two strings", text, QString(QStringLiteral("BA")) + u'N', true},
        {"a longer same text", QString(40, u'x'), QString(40, u'x'), true},
        {"another text", text, QStringLiteral("BAM"), false},
        {"a text and a number", QStringLiteral("5"), 5, false},
        {"a number and a double", 5, 5.0, false},
        {"two doubles", 2.5, 2.5, false}, // not compared: counted as changed
        {"two nulls", QVariant(), QVariant(), false},
        {"a null int and zero", QVariant(QMetaType::fromType<int>()), 0, false},
        {"zero and a null int", 0, QVariant(QMetaType::fromType<int>()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unchanged(c.held, c.now), c.unchanged);
    }
}

} // namespace
