#include "appserver/sqlite/SqliteDriver.h"

#include "appserver/ColumnTypes.h"
#include "appserver/PasswordHash.h"
#include "appserver/Refusals.h"
#include "appserver/SchemaInstall.h"
#include "appserver/SchemaVersion.h"
#include "appserver/sqlite/PrivateFile.h"
#include "appserver/sqlite/SqliteBinding.h"
#include "components/UserError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QUrl>
#include <sqlite3.h>

#include <optional>
#include <unistd.h>

namespace appsrv {

using zorvik::UserError;

namespace {

const QString kBadSignIn = QStringLiteral("Usuario o contraseña incorrectos.");

sqlite3* connectionHandle(QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw UserError(QStringLiteral("El controlador de SQLite no da acceso a su conexión."));
    return *static_cast<sqlite3* const*>(h.constData());
}

// Whether this user may write `path` (for root too: not an immutable one).
bool canWrite(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Without write access to the file or to the folder its journal goes in,
// writes would fail one by one with SQLite's words, and reads of a WAL file
// too: such a file is opened for reading only.
bool writableByUser(const QString& file)
{
    return canWrite(file) && canWrite(QFileInfo(file).absolutePath());
}

// How a file the user may only read is opened: read-only, and where not
// even the shared-memory index beside it can be made, as a file that does
// not change while it is open (the only way SQLite reads a WAL file there).
QString readOnlyName(const QString& file)
{
    const QFileInfo info(file);
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(canWrite(info.absolutePath()) ? QStringLiteral("mode=ro") : QStringLiteral("mode=ro&immutable=1"));
    return url.toString(QUrl::FullyEncoded);
}

void openConnection(DbConnection& c, const QString& file, bool readOnly)
{
    QSqlDatabase& db = c.db();
    db.setDatabaseName(readOnly ? readOnlyName(file) : file);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw UserError(QStringLiteral("No se pudo abrir la base de datos %1; compruebe que el archivo exista y se "
                                       "pueda leer y escribir.")
                            .arg(file),
                        db.lastError().text());
}

QString notOurs(const QString& file)
{
    return QStringLiteral("El archivo %1 no es una base de datos de Zorvik.").arg(file);
}

// Installs schema and demo data when the file holds no tables yet and the
// caller asks for it; refuses a file that holds something else. The demo
// file is the program's own: one an earlier version made is brought to this
// version's schema, step by step as zadmin does it, so that an update does
// not leave the demo screen refusing to open.
void ensureDemoDatabase(QSqlDatabase& db, const QString& file, SqliteDriver::MissingFile missing, bool readOnly)
{
    if (!hasSchema(db) && (!db.tables().isEmpty() || missing == SqliteDriver::MissingFile::Refuse || readOnly))
        throw UserError(notOurs(file));
    if (readOnly) // kept as it is; one of another version is refused by the server
        return;
    if (missing != SqliteDriver::MissingFile::CreateDemo)
        return;
    // Two processes starting on a new file: the installer's transaction
    // takes the write lock, and the second finds the schema there.
    if (!installDatabase(db, Backend::SQLite, true).installed && schemaVersion(db) < kSchemaVersion)
        upgradeSchema(db, Backend::SQLite);
}

// Returns whether the file is open for reading only.
bool prepareFile(DbConnection& rw, const QString& file, SqliteDriver::MissingFile missing)
{
    const QFileInfo info(file);
    if (missing == SqliteDriver::MissingFile::Refuse) {
        // Refused before opening: SQLite would create the file, or write to an empty one.
        if (!info.exists())
            throw UserError(QStringLiteral("No existe la base de datos SQLite %1. Revise la ruta del servidor en los "
                                           "parámetros de carga: solo la base de demostración, en su ubicación "
                                           "predeterminada, se crea sola.")
                                .arg(QDir::toNativeSeparators(file)));
        if (info.size() == 0)
            throw UserError(notOurs(file));
    } else if (!info.exists()) {
        makePrivateFolders(info.absolutePath());
        createPrivateFile(file);
    }
    const bool readOnly = !writableByUser(file);
    openConnection(rw, file, readOnly);
    if (!readOnly) {
        QSqlQuery q(rw.db());
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    ensureDemoDatabase(rw.db(), file, missing, readOnly);
    return readOnly;
}

// Puts an Argon2id hash in place of the one that was just verified; a
// password changed meanwhile is left alone. The sign-in stands whether or
// not the file takes the new hash (busy, or read-only); the next one tries again.
void rehash(QSqlDatabase& db, const QString& user, const QString& password, const QByteArray& verified)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE GN_USUAR SET SAL_USUA = NULL, HAS_USUA = :h, ITE_USUA = NULL "
                             "WHERE COD_USUA = :u AND HAS_USUA = :old"));
    q.bindValue(QStringLiteral(":h"), hashPassword(password));
    q.bindValue(QStringLiteral(":u"), user);
    q.bindValue(QStringLiteral(":old"), verified);
    q.exec();
}

zorvik::SessionInfo signIn(QSqlDatabase& db, const QString& user, const QString& password)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COD_USUA, NOM_USUA, TIP_USUA, SAL_USUA, HAS_USUA, ITE_USUA FROM GN_USUAR "
                             "WHERE UPPER(COD_USUA) = UPPER(:u)"));
    q.bindValue(QStringLiteral(":u"), user.trimmed());
    if (!q.exec())
        throw statementFailure(QStringLiteral("No se pudo validar el usuario"), q.lastError(), q.lastQuery());
    std::optional<StoredPassword> stored; // none: an unknown user costs as much as a wrong password
    zorvik::SessionInfo s;
    QString code;
    if (!user.trimmed().isEmpty() && q.next()) {
        code = q.value(0).toString();
        s = {rightTrimmed(code), rightTrimmed(q.value(1).toString()), rightTrimmed(q.value(2).toString())};
        stored = StoredPassword{q.value(3).toByteArray(), q.value(4).toByteArray(), q.value(5).toInt()};
    }
    q.finish();
    const PasswordCheck check = checkPassword(password, stored);
    if (!check.matches)
        throw UserError(kBadSignIn);
    if (check.rehash)
        rehash(db, code, password, stored->hash);
    return s;
}

} // namespace

SqliteDriver::SqliteDriver(const QString& file, MissingFile missing, const QString& user, const QString& password)
    : rw_(std::make_unique<DbConnection>(QStringLiteral("QSQLITE")))
{
    if (prepareFile(*rw_, file, missing))
        readOnlyFile_ = QDir::toNativeSeparators(file);
    session_ = signIn(rw_->db(), user, password);
    records_ = std::make_unique<SqliteRecordReader>(connectionHandle(rw_->db()));
    // The records read on the read-write connection page through the same
    // cache as the read connections' (SqliteReadConnection).
    sqlite3_exec(connectionHandle(rw_->db()), "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    file_ = file;
    openName_ = readOnlyFile_.isEmpty() ? file : readOnlyName(file);
    reader_ = std::make_unique<SqliteReadConnection>(*this, SqliteReadConnection::Use::Command, openName_, file_,
                                                     session_.userCode);
}

void SqliteDriver::readCommand(const StatementScan& scan, const Bindings& bindings, zorvik::PacketSink into)
{
    const SqliteReaderGuard::Compiling compiling(reader_->guard(), scan.statement);
    reader_->commands().get(scan.statement).run(bindings, into);
}

SqliteStreamConnections::Lease SqliteDriver::streamConnection(SqliteReadConnection::Use use)
{
    const StreamKind kind = use == SqliteReadConnection::Use::Command ? StreamKind::Command : StreamKind::Records;
    return streams_->lease(
        kind, [&] { return std::make_unique<SqliteReadConnection>(*this, use, openName_, file_, session_.userCode); },
        [](const SqliteReadConnection& c) { return c.idle(); });
}

std::unique_ptr<RowCursor> SqliteDriver::streamCommand(const StatementScan& scan, const Bindings& bindings,
                                                       QList<zorvik::ColumnDef>& columns)
{
    return sqliteCommandStream(streamConnection(SqliteReadConnection::Use::Command), scan.statement, bindings, columns);
}

std::unique_ptr<RowCursor> SqliteDriver::streamRecords(const QString& text, const Bindings& bindings,
                                                       const TableDef& table)
{
    return sqliteRecordStream(streamConnection(SqliteReadConnection::Use::Records), text, bindings, table);
}

void SqliteDriver::readRecords(const QString& text, const Bindings& bindings, StoredRowWriter& rows)
{
    records_->read(text, bindings, rows);
}

void SqliteDriver::openMaintenance(DbConnection& connection, const QString& file, MissingFile missing)
{
    prepareFile(connection, file, missing);
}

SqliteDriver::~SqliteDriver() = default;

void SqliteDriver::exec(const char* statement)
{
    QSqlQuery q(rw_->db());
    if (q.exec(QString::fromLatin1(statement)))
        return;
    // Another process held the write lock for the whole busy timeout.
    if (classify(q.lastError()) == Failure::Busy)
        throw UserError(busyRefusal());
    throw statementFailure(QStringLiteral("No se pudo completar la transacción"), q.lastError(),
                           QString::fromLatin1(statement));
}

void SqliteDriver::beginWrite()
{
    if (!readOnlyFile_.isEmpty())
        throw UserError(readOnlyRefusal(readOnlyFile_));
    // IMMEDIATE takes the write lock at once (waiting for the busy timeout),
    // so that the write cannot fail half-way on a stale read snapshot.
    exec("BEGIN IMMEDIATE");
    // The history triggers record this user for the transaction's changes.
    // A row left by another program is replaced; this one is gone before
    // the commit, and with a rollback.
    execHistory(historyUser_, "INSERT OR REPLACE INTO GN_HISES (UNI_HISE, USU_HISE, LOT_HISE) VALUES (1, ?1, NULL)",
                session_.userCode);
}

void SqliteDriver::setHistoryBatch(const QString& batch)
{
    execHistory(historyBatch_, "UPDATE GN_HISES SET LOT_HISE = ?1 WHERE UNI_HISE = 1", batch);
}

void SqliteDriver::commitWrite()
{
    execHistory(historyClear_, "DELETE FROM GN_HISES");
    exec("COMMIT");
}

void SqliteDriver::Finalizer::operator()(sqlite3_stmt* st) const
{
    sqlite3_finalize(st);
}

void SqliteDriver::execHistory(Statement& statement, const char* text, const QString& value)
{
    sqlite3* db = connectionHandle(rw_->db());
    const auto failure = [&] {
        const int code = sqlite3_extended_errcode(db);
        return statementFailure(QStringLiteral("No se pudo anotar el usuario en el historial de cambios"),
                                QSqlError(QStringLiteral("SQLite"), QString::fromUtf8(sqlite3_errmsg(db)),
                                          QSqlError::StatementError, QString::number(code)),
                                QString::fromLatin1(text));
    };
    if (!statement) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw failure();
        statement.reset(st);
    }
    sqlite3_stmt* st = statement.get();
    const QByteArray utf8 = value.toUtf8();
    if (!value.isNull())
        sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
        throw failure();
}

void SqliteDriver::rollbackWrite() noexcept
{
    QSqlQuery q(rw_->db());
    q.exec(QStringLiteral("ROLLBACK"));
}

bool SqliteDriver::execBound(QSqlQuery& q, const QVariantList& values, QSqlError& error)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return Driver::execBound(q, values, error);
    sqlite3_stmt* st = *static_cast<sqlite3_stmt* const*>(h.constData());
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    int rc = SQLITE_OK;
    for (qsizetype i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = bindSqliteValue(st, int(i) + 1, values[i]);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    sqlite3* db = sqlite3_db_handle(st);
    const bool done = rc == SQLITE_DONE;
    if (!done)
        error = QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                          QSqlError::StatementError, QString::number(sqlite3_extended_errcode(db)));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return done;
}

Failure SqliteDriver::classify(const QSqlError& error) const
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return Failure::Other;
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return Failure::DuplicateKey;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return Failure::ForeignKey;
    case SQLITE_CONSTRAINT_NOTNULL:
        return Failure::NotNull;
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return Failure::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Busy;
    default:
        return Failure::Other;
    }
}

QDateTime SqliteDriver::serverTime()
{
    QSqlQuery q(rw_->db());
    if (!q.exec(QStringLiteral("SELECT ") + clockExpression()) || !q.next())
        throw statementFailure(QStringLiteral("No se pudo leer la fecha del servidor"), q.lastError(), q.lastQuery());
    return parseStoredDateTime(q.value(0).toString());
}

} // namespace appsrv
