#include "PasswordHash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace appsrv {

QByteArray pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    constexpr int hLen = 32;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    out.reserve(length);
    for (quint32 block = 1; out.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int k = 0; k < hLen; ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
}

PasswordHash hashPassword(const QString& password, int iterations)
{
    PasswordHash h;
    h.salt.resize(16);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(h.salt.data()), h.salt.size() / 4);
    h.iterations = iterations;
    h.hash = pbkdf2HmacSha256(password.toUtf8(), h.salt, iterations, 32);
    return h;
}

bool verifyPassword(const QString& password, const PasswordHash& stored)
{
    if (stored.iterations <= 0 || stored.salt.isEmpty() || stored.hash.isEmpty())
        return false;
    const QByteArray computed = pbkdf2HmacSha256(password.toUtf8(), stored.salt, stored.iterations, int(stored.hash.size()));
    unsigned char diff = 0;
    for (qsizetype i = 0; i < computed.size(); ++i)
        diff |= static_cast<unsigned char>(computed[i] ^ stored.hash[i]);
    return diff == 0;
}

} // namespace appsrv
