#pragma once
// How the PostgreSQL connections use TLS: libpq's sslmode, from the
// environment variable ZORVIK_PG_SSLMODE (disable, allow, prefer, require,
// verify-ca or verify-full). Unset, libpq decides as it always does: its own
// PGSSLMODE, or prefer. prefer encrypts when the server offers TLS and falls
// back to plain text otherwise; production wants require, or verify-full
// with the server's certificate authority in libpq's own PGSSLROOTCERT (or
// ~/.postgresql/root.crt).
#include <QString>

namespace appsrv {

// The connect option "sslmode=…" for QPSQL; empty when ZORVIK_PG_SSLMODE is
// unset or blank. Throws UserError for a value libpq does not know.
QString pgSslModeOption();

} // namespace appsrv
