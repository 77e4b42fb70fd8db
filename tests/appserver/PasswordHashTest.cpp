// Argon2id hashes, and the PBKDF2-HMAC-SHA256 rows of earlier versions
// checked against published test vectors.
#include "appserver/PasswordHash.h"

#include <gtest/gtest.h>

#include <sodium.h>

namespace appsrv {
namespace {

// Checks that a password matches its own stored hash and nothing else, and that a match on an
// older or weaker hash also asks for a new one. New hashes are made with hashPassword, while
// weaker and PBKDF2 ones are built by hand and passed to checkPassword as stored rows. The result
// carries two separate answers, matches and rehash, and the tests look at both.
TEST(PasswordHashTest, argon2idHashVerifiesOnlyItsPassword)
{
    const QByteArray a = hashPassword(QStringLiteral("Contraseña.1"));
    const QByteArray b = hashPassword(QStringLiteral("Contraseña.1"));
    // OWASP's parameters: 19 MiB, 2 passes, 1 lane.
    EXPECT_TRUE(a.startsWith("$argon2id$v=19$m=19456,t=2,p=1$")) << a.constData();
    EXPECT_NE(a, b) << "each hash has its own salt";

    // The fields are salt, hash and iteration count. An Argon2id string carries its own salt and
    // costs, so the other two stay empty and 0.
    const StoredPassword stored{{}, a, 0};
    const PasswordCheck right = checkPassword(QStringLiteral("Contraseña.1"), stored);
    EXPECT_TRUE(right.matches);
    EXPECT_FALSE(right.rehash);
    // Near misses: another case in the first letter, a blank at the end, and an empty password.
    for (const QString& wrong : {QStringLiteral("contraseña.1"), QStringLiteral("Contraseña.1 "), QString()})
        EXPECT_FALSE(checkPassword(wrong, stored).matches) << wrong.toStdString();
    EXPECT_FALSE(checkPassword(QStringLiteral("Contraseña.1"), StoredPassword{{}, a.left(a.size() - 4), 0}).matches)
        << "a damaged hash";
    EXPECT_FALSE(checkPassword(QStringLiteral("Contraseña.1"), std::nullopt).matches) << "no user";
}

TEST(PasswordHashTest, argon2idBelowTodaysParametersAsksToBeRehashed)
{
    // libsodium must be initialised before use. It returns 1 when that was already done, so only a
    // negative result is a failure.
    ASSERT_GE(sodium_init(), 0);
    char weak[crypto_pwhash_STRBYTES];
    // The 5 is the length of "clave" in bytes. One pass over 8 MiB lies below the 2 passes and 19
    // MiB of new hashes, so the password matches but the hash is due for replacement.
    ASSERT_EQ(crypto_pwhash_str_alg(weak, "clave", 5, 1, 8 * 1024 * 1024, crypto_pwhash_ALG_ARGON2ID13), 0);
    const PasswordCheck check = checkPassword(QStringLiteral("clave"), StoredPassword{{}, QByteArray(weak), 0});
    EXPECT_TRUE(check.matches);
    EXPECT_TRUE(check.rehash);
}

TEST(PasswordHashTest, pbkdf2RowsOfEarlierVersionsVerifyAndAskToBeRehashed)
{
    struct Case {
        const char* what;
        const char* password;
        StoredPassword stored;
        bool matches;
    };
    // RFC 7914 section 11 and the widely used SHA-256 vectors for RFC 6070's inputs.
    const QByteArray v4096 = QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // Twice the 32 bytes that SHA-256 gives, so this row needs a second PBKDF2 block and a result
    // as long as the stored hash.
    const QByteArray v1x64 = QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                                 "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // The last three rows each lack one part and must not match, even with the right password. An
    // empty hash matters most: comparing zero bytes would find no difference.
    const Case cases[] = {
        {"4096 iterations", "password", {"salt", v4096, 4096}, true},
        {"64-byte result", "passwd", {"salt", v1x64, 1}, true},
        {"wrong password", "Password", {"salt", v4096, 4096}, false},
        {"other iteration count", "password", {"salt", v4096, 4095}, false},
        {"no salt", "password", {{}, v4096, 4096}, false},
        {"no iteration count", "password", {"salt", v4096, 0}, false},
        {"no hash", "password", {"salt", {}, 4096}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PasswordCheck check = checkPassword(QString::fromLatin1(c.password), c.stored);
        EXPECT_EQ(check.matches, c.matches);
        // A failed check must not ask for a new hash, or a wrong password could take the place of
        // the right one.
        EXPECT_EQ(check.rehash, c.matches) << "every PBKDF2 row that matches is replaced";
    }
}

} // namespace
} // namespace appsrv
