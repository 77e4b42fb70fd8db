// What BuscarFechaServidor may answer and how it becomes the audit time.
#include "data/ServerDateTime.h"

#include "components/UserError.h"

#include <gtest/gtest.h>

// Day numbers count days from 30 December 1899 and carry the time of day as a fraction: 45366 is
// 15 March 2024, and the .5 in 45366.5 adds twelve hours. A date without a time becomes midnight.
TEST(ServerDateTime, answersThatConvertToADateTime)
{
    const QDateTime noon(QDate(2024, 3, 15), QTime(12, 0));
    const struct {
        const char* what;
        QVariant answer;
        QDateTime expected;
    } cases[] = {
        {"date-time", QVariant(noon), noon},
        {"date", QVariant(QDate(2024, 3, 15)), QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"day number with time fraction", QVariant(45366.5), noon},
        {"whole day number", QVariant(45366), QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"day zero", QVariant(0.0), QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {"ISO text", QVariant(QStringLiteral("2024-03-15T12:00:00")), noon},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serverDateTimeFrom(c.answer), c.expected) << c.what;
}

TEST(ServerDateTime, otherAnswersAreRefusedWithAClearMessage)
{
    // Each value fails differently: a variant with no type, texts that are no date, a number far
    // beyond the calendar, a QDateTime that is itself invalid, and a bool, which must not pass as
    // day number 1.
    for (const QVariant& answer : {QVariant(), QVariant(QStringLiteral("mañana")), QVariant(QStringLiteral("")),
                                   QVariant(1e12), QVariant(QDateTime()), QVariant(true)}) {
        try {
            serverDateTimeFrom(answer);
            // Reached only when the call above did not throw.
            ADD_FAILURE() << "accepted " << answer.toString().toStdString();
        } catch (const zorvik::UserError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("BuscarFechaServidor"))) << e.message().toStdString();
        }
    }
}

TEST(ServerDateTime, withoutConnectionThereIsNoServerTime)
{
    EXPECT_THROW(BuscarFechaServidor(nullptr), zorvik::UserError);
}
