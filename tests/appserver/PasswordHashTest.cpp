// PBKDF2-HMAC-SHA256 against published test vectors, and the salted hashes.
#include "PasswordHash.h"

#include <gtest/gtest.h>

namespace appsrv {
namespace {

TEST(PasswordHashTest, pbkdf2MatchesPublishedVectors)
{
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        int length;
        const char* hex;
    };
    // RFC 7914 section 11 and the widely used SHA-256 vectors for RFC 6070's inputs.
    const Case cases[] = {
        {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex)) << c.iterations;
}

TEST(PasswordHashTest, saltedHashVerifiesOnlyItsPassword)
{
    const PasswordHash a = hashPassword(QStringLiteral("Contraseña.1"), 1000);
    const PasswordHash b = hashPassword(QStringLiteral("Contraseña.1"), 1000);
    EXPECT_EQ(a.salt.size(), 16);
    EXPECT_NE(a.salt, b.salt) << "each hash has its own salt";
    EXPECT_NE(a.hash, b.hash);
    EXPECT_TRUE(verifyPassword(QStringLiteral("Contraseña.1"), a));
    EXPECT_FALSE(verifyPassword(QStringLiteral("contraseña.1"), a));
    EXPECT_FALSE(verifyPassword(QString(), a));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Contraseña.1"), PasswordHash{}));
}

} // namespace
} // namespace appsrv
