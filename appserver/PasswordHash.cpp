/*
 * Hashes new passwords with Argon2id and checks a password against a stored hash of either of two
 * kinds. checkPassword chooses by prefix: Argon2id text carries its own salt and cost, while other
 * hashes are checked as PBKDF2 with the salt and iteration count stored beside them. The result
 * tells whether the password matched and whether its hash is due for replacement. Both entry
 * points start libsodium before using it.
 */
#include "appserver/PasswordHash.h"

#include "components/Secret.h"
#include "components/UserError.h"

#include <QPasswordDigestor>
#include <sodium.h>

#include <array>

namespace appsrv {

namespace {

void startSodium()
{
    // A repeated sodium_init returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw zorvik::UserError(QStringLiteral("No se pudo iniciar la biblioteca criptográfica libsodium."));
}

bool isArgon2id(const QByteArray& hash)
{
    return hash.startsWith(crypto_pwhash_argon2id_STRPREFIX);
}

PasswordCheck checkArgon2id(const QString& password, const QByteArray& hash)
{
    // libsodium reads the encoded text up to its NUL.
    std::array<char, crypto_pwhash_STRBYTES> encoded{};
    // A hash as long as the array would leave no room for the closing NUL.
    if (hash.size() >= qsizetype(encoded.size()))
        return {};
    std::copy(hash.cbegin(), hash.cend(), encoded.begin());
    const zorvik::Utf8Secret secret(password);
    if (crypto_pwhash_str_verify(encoded.data(), secret.data(), secret.size()) != 0)
        return {};
    // Raising kArgon2Passes or kArgon2Memory makes older hashes due for replacement at their next
    // successful check.
    return {true, crypto_pwhash_str_needs_rehash(encoded.data(), kArgon2Passes, kArgon2Memory) != 0};
}

PasswordCheck checkPbkdf2(const QString& password, const StoredPassword& stored)
{
    if (stored.iterations <= 0 || stored.salt.isEmpty() || stored.hash.isEmpty())
        return {};
    QByteArray utf8 = password.toUtf8();
    QByteArray computed = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, utf8, stored.salt,
                                                             stored.iterations, quint64(stored.hash.size()));
    // The sizes are compared first, because sodium_memcmp reads the same number of bytes from both
    // sides.
    const bool same = computed.size() == stored.hash.size() &&
                      sodium_memcmp(computed.constData(), stored.hash.constData(), size_t(computed.size())) == 0;
    zorvik::wipe(utf8);
    zorvik::wipe(computed);
    // A matching PBKDF2 password is always due for a new hash; a wrong one never is.
    return {same, same};
}

// The work of one Argon2id check, on a random salt.
void spendOneCheck(const QString& password)
{
    std::array<unsigned char, crypto_pwhash_SALTBYTES> salt{};
    randombytes_buf(salt.data(), salt.size());
    std::array<unsigned char, 32> out{};
    const zorvik::Utf8Secret secret(password);
    // Only the time spent matters here; a failed run spends less, which
    // tells nothing the refusal does not.
    [[maybe_unused]] const int spent = crypto_pwhash(out.data(), out.size(), secret.data(), secret.size(), salt.data(),
                                                     kArgon2Passes, kArgon2Memory, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(out.data(), out.size());
}

} // namespace

QByteArray hashPassword(const QString& password)
{
    startSodium();
    std::array<char, crypto_pwhash_STRBYTES> encoded{};
    const zorvik::Utf8Secret secret(password);
    if (crypto_pwhash_str_alg(encoded.data(), secret.data(), secret.size(), kArgon2Passes, kArgon2Memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw zorvik::UserError(QStringLiteral("No hay memoria suficiente para calcular el resumen de la contraseña."));
    // Copies up to the NUL, leaving out the array's padding.
    return QByteArray(encoded.data());
}

PasswordCheck checkPassword(const QString& password, const std::optional<StoredPassword>& stored)
{
    startSodium();
    // Without a stored password the work of one check is still done, so that a quick answer does
    // not reveal its absence.
    if (!stored) {
        spendOneCheck(password);
        return {};
    }
    if (isArgon2id(stored->hash))
        return checkArgon2id(password, stored->hash);
    return checkPbkdf2(password, *stored);
}

} // namespace appsrv
