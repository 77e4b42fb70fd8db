#pragma once
// Salted password hashes of the embedded database's users:
// PBKDF2-HMAC-SHA256 (RFC 8018) with a random 16-byte salt and a 32-byte
// result. The iteration count is stored with each hash so that it can be
// raised for new hashes without breaking the old ones.
#include <QByteArray>
#include <QString>

namespace appsrv {

struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

inline constexpr int kPasswordIterations = 100000;

QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

PasswordHash hashPassword(const QString& password, int iterations = kPasswordIterations);

// Compares in constant time; false for a malformed stored hash.
bool verifyPassword(const QString& password, const PasswordHash& stored);

} // namespace appsrv
