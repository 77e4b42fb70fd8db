#pragma once
// Password hashes of the embedded database's users (GN_USUAR).
//
// New hashes are Argon2id through libsodium (crypto_pwhash_str) at OWASP's
// parameters: 19 MiB of memory, 2 passes, 1 lane. The encoded text names
// the algorithm ("$argon2id$") and carries the parameters and the salt; it
// is kept in HAS_USUA, with SAL_USUA and ITE_USUA null.
//
// Rows written by earlier versions hold PBKDF2-HMAC-SHA256 instead: the
// salt in SAL_USUA, the iteration count in ITE_USUA and the raw result in
// HAS_USUA. They still verify, and ask to be re-hashed.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>

namespace appsrv {

// The password columns of one user row.
struct StoredPassword {
    QByteArray salt;    // SAL_USUA (PBKDF2 rows only)
    QByteArray hash;    // HAS_USUA
    int iterations = 0; // ITE_USUA (PBKDF2 rows only)
};

inline constexpr unsigned long long kArgon2Passes = 2;
inline constexpr std::size_t kArgon2Memory = 19 * 1024 * 1024;

// The Argon2id text for HAS_USUA. Throws UserError when libsodium cannot
// hash (no memory).
QByteArray hashPassword(const QString& password);

struct PasswordCheck {
    bool matches = false;
    // It matches, but the stored hash is not Argon2id at today's
    // parameters: store hashPassword(password) in its place.
    bool rehash = false;
};

// Compares in constant time; a malformed stored hash never matches. For
// no row at all (an unknown user) it spends what checking an Argon2id hash
// spends, and never matches.
PasswordCheck checkPassword(const QString& password, const std::optional<StoredPassword>& stored);

} // namespace appsrv
