#include "appserver/sqlite/SqliteReaderGuard.h"

#include "appserver/Driver.h"
#include "appserver/sqlite/SqliteScopedTables.h"
#include "components/UserError.h"

#include <array>
#include <memory>
#include <sqlite3.h>
#include <strings.h>

namespace appsrv {

using zorvik::UserError;

namespace {

// Tables with a COD_EMPR column: rows of one company each. GN_UEMPR is the
// user's own list.
constexpr std::array<const char*, 12> kCompanyTables{{"GN_EMPRE", "GN_INFSC", "NM_ENTID", "GN_TERCE", "NM_NCCON",
                                                      "nm_tnomi", "nm_gprot", "gn_ccost", "nm_gacon", "NM_ECOPR",
                                                      "GN_DISRE", "GN_NOTAS"}};
// Rows of one user each (and of one of the user's companies): the user's
// own saved filters.
constexpr char kUserFilters[] = "GN_FILTR";
constexpr char kUserCompanies[] = "GN_UEMPR";
constexpr std::array<const char*, 3> kPasswordColumns{{"SAL_USUA", "HAS_USUA", "ITE_USUA"}};
// ANALYZE's samples of the indexes hold rows' keys.
constexpr std::array<const char*, 2> kIndexSamples{{"sqlite_stat3", "sqlite_stat4"}};
constexpr std::array<const char*, 6> kEffectFunctions{
    {"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer", "fts5"}};

bool same(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

template <size_t N>
bool oneOf(const char* name, const std::array<const char*, N>& list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* n) { return same(name, n); });
}

bool isScopedTable(const char* table)
{
    return oneOf(table, kCompanyTables) || same(table, kUserCompanies) || same(table, kUserFilters);
}

// `text` as an SQL literal, quoted by SQLite itself. A text cut short at a
// NUL would say something else: refused.
QByteArray sqlLiteral(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.contains('\0'))
        throw UserError(
            QStringLiteral("No se pudo preparar la conexión de lectura: el código de usuario no es válido."));
    const std::unique_ptr<char, decltype(&sqlite3_free)> quoted(sqlite3_mprintf("%Q", utf8.constData()), &sqlite3_free);
    if (!quoted)
        throw UserError(QStringLiteral("No se pudo preparar la conexión de lectura: falta memoria."));
    return QByteArray(quoted.get());
}

} // namespace

SqliteReaderGuard::SqliteReaderGuard(sqlite3* db, const QString& userCode)
    : db_(db),
      timeoutSeconds_(readTimeoutSeconds())
{
    // The tables' statements are this connection's own and its user never
    // changes: the user is written into them, not asked for on every scan.
    const QByteArray me = sqlLiteral(userCode);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_set_authorizer(db_, &SqliteReaderGuard::authorize, this);
    sqlite3_progress_handler(db_, 1000, &SqliteReaderGuard::progress, this);
    SqliteScopedTables tables(db_, me);
    for (const char* table : kCompanyTables)
        tables.add(table, RowScope::Companies);
    tables.add(kUserCompanies, RowScope::Own);
    tables.add(kUserFilters, RowScope::OwnCompanies);
    ownReads_ = &tables.ownReads();
    settingUp_ = false;
}

SqliteReaderGuard::~SqliteReaderGuard()
{
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

int SqliteReaderGuard::progress(void* p)
{
    auto* self = static_cast<SqliteReaderGuard*>(p);
    if (!self->reading_)
        return 0;
    if (!std::exchange(self->timed_, true)) {
        self->deadline_.setRemainingTime(std::chrono::seconds(self->timeoutSeconds_));
        return 0;
    }
    return self->deadline_.hasExpired() ? 1 : 0;
}

int SqliteReaderGuard::authorize(void* p, int action, const char* a1, const char* a2, const char* a3, const char*)
{
    auto* self = static_cast<SqliteReaderGuard*>(p);
    // The server's own statements: the restricted tables' scans.
    if (self->settingUp_ || self->ownReads_->active())
        return SQLITE_OK;
    const int answer = verdict(action, a1, a2, a3);
    if (answer == SQLITE_DENY)
        self->refused_ = true;
    return answer;
}

int SqliteReaderGuard::verdict(int action, const char* a1, const char* a2, const char* a3)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // a1 table, a2 column, a3 schema. Client text reads the restricted
        // tables through temp's, whatever it calls them; the innermost view
        // or common table expression is any name the text gives it.
        if (same(a1, "GN_USUAR") && oneOf(a2, kPasswordColumns))
            return SQLITE_DENY;
        if (same(a3, "main") && (isScopedTable(a1) || oneOf(a1, kIndexSamples)))
            return SQLITE_DENY;
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // a2 function name.
        return oneOf(a2, kEffectFunctions) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
        // a1 pragma, a2 its value or argument.
        return a2 ? SQLITE_DENY : SQLITE_OK;
    default:
        // ATTACH, DETACH, writes, schema changes, transactions, savepoints.
        return SQLITE_DENY;
    }
}

} // namespace appsrv
