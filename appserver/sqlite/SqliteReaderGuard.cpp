#include "appserver/sqlite/SqliteReaderGuard.h"

#include "appserver/Driver.h"
#include "components/UserError.h"

#include <array>
#include <memory>
#include <sqlite3.h>
#include <strings.h>
#include <vector>

namespace appsrv {

using zorvik::UserError;

namespace {

// Tables with a COD_EMPR column: rows of one company each, the history of
// the changes too. GN_UEMPR is the user's own list.
constexpr std::array<const char*, 14> kCompanyTables{{"GN_EMPRE", "GN_INFSC", "NM_ENTID", "GN_TERCE", "NM_NCCON",
                                                      "nm_tnomi", "nm_gprot", "gn_ccost", "nm_gacon", "NM_ECOPR",
                                                      "GN_DISRE", "GN_NOTAS", "GN_HISTO", "GN_HISCA"}};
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

void exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw UserError(QStringLiteral("No se pudo preparar la conexión de lectura: %1").arg(text));
    }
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

SqliteReaderGuard::SqliteReaderGuard(sqlite3* db, const QString& userCode, const QString& openName)
    : db_(db),
      timeoutSeconds_(readTimeoutSeconds())
{
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_set_authorizer(db_, &SqliteReaderGuard::authorize, this);
    sqlite3_progress_handler(db_, 1000, &SqliteReaderGuard::progress, this);
    // The views are this connection's own and its user never changes: the
    // user is written into them, not asked for on every row.
    const QByteArray me = sqlLiteral(userCode);
    // Unqualified names find the temporary schema first.
    const QByteArray mine = QByteArray("main.") + kUserCompanies;
    exec(db_,
         QByteArray("CREATE TEMP VIEW ") + kUserCompanies + " AS SELECT * FROM " + mine + " WHERE COD_USUA = " + me);
    // EXISTS: one probe of GN_UEMPR's key per row, no list built per run.
    const QByteArray ofMyCompanies =
        QByteArray("EXISTS (SELECT 1 FROM ") + mine + " u WHERE u.COD_USUA = " + me + " AND u.COD_EMPR = t.COD_EMPR)";
    for (const char* table : kCompanyTables)
        exec(db_,
             QByteArray("CREATE TEMP VIEW ") + table + " AS SELECT * FROM main." + table + " t WHERE " + ofMyCompanies);
    exec(db_, QByteArray("CREATE TEMP VIEW ") + kUserFilters + " AS SELECT * FROM main." + kUserFilters +
                  " t WHERE t.COD_USUA = " + me + " AND " + ofMyCompanies);
    std::vector<const char*> scoped(kCompanyTables.begin(), kCompanyTables.end());
    scoped.push_back(kUserCompanies);
    scoped.push_back(kUserFilters);
    checker_ = std::make_unique<SqliteTextChecker>(
        openName.isEmpty() ? QString::fromUtf8(sqlite3_db_filename(db_, "main")) : openName, scoped,
        &SqliteReaderGuard::authorizeCheck, this);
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

bool SqliteReaderGuard::admitted()
{
    if (!compiling_)
        return false;
    if (!admitted_)
        admitted_ = checker_->compiles(*compiling_);
    return *admitted_;
}

int SqliteReaderGuard::authorize(void* p, int action, const char* a1, const char* a2, const char* a3, const char* inner)
{
    auto* self = static_cast<SqliteReaderGuard*>(p);
    if (self->settingUp_)
        return SQLITE_OK;
    int answer = verdict(action, a1, a2, a3);
    // a1 table, a3 schema, inner the view that reads: only the views read
    // the company tables of main, for a text the checker compiled without
    // reading them.
    if (answer == SQLITE_OK && action == SQLITE_READ && same(a3, "main") && isScopedTable(a1) &&
        !(isScopedTable(inner) && self->admitted()))
        answer = SQLITE_DENY;
    if (answer == SQLITE_DENY)
        self->refused_ = true;
    return answer;
}

// The checker's connection: the same rules, and no read at all of the
// company tables of main.
int SqliteReaderGuard::authorizeCheck(void*, int action, const char* a1, const char* a2, const char* a3, const char*)
{
    const int answer = verdict(action, a1, a2, a3);
    if (answer == SQLITE_OK && action == SQLITE_READ && same(a3, "main") && isScopedTable(a1))
        return SQLITE_DENY;
    return answer;
}

int SqliteReaderGuard::verdict(int action, const char* a1, const char* a2, const char* a3)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // a1 table, a2 column, a3 schema.
        if (same(a1, "GN_USUAR") && oneOf(a2, kPasswordColumns))
            return SQLITE_DENY;
        if (same(a3, "main") && oneOf(a1, kIndexSamples))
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
