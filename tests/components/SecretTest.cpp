// Wiping a secret zeroes the one buffer that holds it, wherever it is shared.
#include "components/Secret.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

TEST(SecretTest, wipingZeroesTheSharedBufferAndEmptiesTheText)
{
    QString password = QString::fromUtf8("Contraseña.1");
    const QString copy = password; // shares the buffer, as the copies of a password do
    wipe(password);
    EXPECT_TRUE(password.isEmpty());
    EXPECT_EQ(copy, QString(12, QChar(0))) << "the one buffer is zeroed, not a detached copy";

    QByteArray utf8("clave"); // copied to the heap
    const QByteArray utf8Copy = utf8;
    wipe(utf8);
    EXPECT_TRUE(utf8.isEmpty());
    EXPECT_EQ(utf8Copy, QByteArray(5, '\0'));
}

TEST(SecretTest, textInReadOnlyMemoryIsOnlyLetGo)
{
    QString literal = QStringLiteral("literal");
    const QString sameData = literal;
    wipe(literal); // writing into the literal would crash
    EXPECT_TRUE(literal.isEmpty());
    EXPECT_EQ(sameData, QLatin1String("literal"));
}

} // namespace
} // namespace zorvik
