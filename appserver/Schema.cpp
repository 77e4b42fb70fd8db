/*
 * Builds the database from compiled-in SQL scripts and tells which tables it holds. createSchema
 * lays down version 1 and then takes the same applySchemaStep that an upgrade uses, so versions
 * must be applied in rising order. Each script goes through runScript, which fills in the
 * backend's own wording and hands the statements one at a time to execOrThrow. Nothing here begins
 * or commits a transaction: the caller must hold one, or a failure halfway leaves the earlier
 * statements in place.
 */
#include "appserver/Schema.h"

#include "appserver/ColumnTypes.h"
#include "appserver/Driver.h"
#include "components/UserError.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace appsrv {

using zorvik::UserError;

void execOrThrow(QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery q(db);
    // Without values, run directly: PostgreSQL cannot prepare DDL or BEGIN.
    if (values.isEmpty()) {
        if (!q.exec(statement))
            throw statementFailure(QStringLiteral("No se pudo ejecutar la sentencia"), q.lastError(), statement);
        return;
    }
    if (!q.prepare(statement))
        throw statementFailure(QStringLiteral("No se pudo preparar la sentencia"), q.lastError(), statement);
    // Values fill the "?" marks from left to right, so the list must follow the order of the
    // statement.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw statementFailure(QStringLiteral("No se pudo ejecutar la sentencia"), q.lastError(), statement);
}

namespace {

QString scriptText(const QString& resource)
{
    QFile file(resource);
    // A missing script has to stop the work: read as empty text it would run nothing, and the step
    // would still be recorded as done.
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(
            QStringLiteral("Falta el esquema de la base de datos en el servidor de aplicaciones (%1).").arg(resource));
    return QString::fromUtf8(file.readAll());
}

QString stepResource(int version, const char* suffix)
{
    // The number is padded to three digits: version 2 with "-sqlite" gives
    // ":/appsrv/migrations/002-sqlite.sql".
    return QStringLiteral(":/appsrv/migrations/%1%2.sql")
        .arg(version, 3, 10, QLatin1Char('0'))
        .arg(QLatin1String(suffix));
}

// Runs a compiled-in script whose statements are separated by lines holding
// only ";".
void runScript(QSqlDatabase& db, const QString& resource, Backend backend)
{
    QString text = scriptText(resource);
    const bool postgres = backend == Backend::PostgreSQL;
    text.replace(QLatin1String("${BLOB}"), postgres ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    // A key the database numbers: SQLite's rowid, or an identity that no
    // insert may give.
    text.replace(QLatin1String("${IDENTITY}"), postgres
                                                   ? QLatin1String("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                                                   : QLatin1String("INTEGER PRIMARY KEY"));
    // A table read only by its key keeps its rows in the key's own tree.
    text.replace(QLatin1String("${WITHOUT_ROWID}"), postgres ? QLatin1String() : QLatin1String("WITHOUT ROWID"));
    // Only a ";" alone on its line, blanks after it allowed, ends a statement. One at the end of a
    // line of SQL stays inside, so a function or trigger body may hold several statements and
    // still reach the database whole.
    static const QRegularExpression separator(QStringLiteral("\\n;[ \\t]*(\\n|$)"));
    for (const QString& statement : text.split(separator, Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
            execOrThrow(db, statement);
}

// The rights of the reader role take functions from PUBLIC, which only a
// superuser may do.
void requireSuperuser(QSqlDatabase& db)
{
    // A query that fails, a role that is not found and a plain role all end in the refusal below;
    // only a clear true passes.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = CURRENT_USER")) && q.next() &&
        q.value(0).toBool())
        return;
    throw UserError(
        QStringLiteral("Instalar la base de datos de Zorvik en PostgreSQL requiere un superusuario: la instalación "
                       "crea los roles zorvik_lector y zorvik_usuario y retira a PUBLIC las funciones con efectos."));
}

} // namespace

void createSchema(QSqlDatabase& db, Backend backend, int version)
{
    // Asked before the first script, so an unsuitable role is told so before any table is created.
    if (backend == Backend::PostgreSQL)
        requireSuperuser(db);
    runScript(db, QStringLiteral(":/appsrv/schema.sql"), backend);
    if (backend == Backend::PostgreSQL)
        runScript(db, QStringLiteral(":/appsrv/access-postgresql.sql"), backend);
    // schema.sql is version 1, so the steps begin at 2. When version 1 is asked for, the loop does
    // not run and no GN_VESQU row is written, which schemaVersion reads as 1.
    for (int step = 2; step <= version; ++step)
        applySchemaStep(db, backend, step);
}

void applySchemaStep(QSqlDatabase& db, Backend backend, int version)
{
    // Needed because absent scripts are skipped below: without this check a version with no
    // scripts would change nothing and yet be recorded. It does not look at the version the
    // database is at; the caller must pass the next one.
    if (version < 2 || version > kSchemaVersion)
        throw UserError(QStringLiteral("Este programa no tiene el paso a la versión %1 del esquema.").arg(version));
    // A step may be one backend's alone (PostgreSQL's rights and row
    // security, SQLite's triggers), or have a part of each after its common one.
    if (QFile::exists(stepResource(version, "")))
        runScript(db, stepResource(version, ""), backend);
    const char* own = backend == Backend::PostgreSQL ? "-postgresql" : "-sqlite";
    if (QFile::exists(stepResource(version, own)))
        runScript(db, stepResource(version, own), backend);
    // Recorded last, since GN_VESQU itself is there only once the scripts of step 2 have run.
    execOrThrow(db, QStringLiteral("INSERT INTO GN_VESQU (VER_ESQU, FEC_ESQU) VALUES (?, ?)"),
                {version, storedDateTimeText(QDateTime::currentDateTime())});
}

bool hasTable(QSqlDatabase& db, const QString& name)
{
    // PostgreSQL folds unquoted names to lower case, so GN_USUAR is listed there as gn_usuar;
    // hence the comparison without case.
    const QStringList tables = db.tables();
    return std::any_of(tables.begin(), tables.end(),
                       [&](const QString& t) { return t.compare(name, Qt::CaseInsensitive) == 0; });
}

bool hasSchema(QSqlDatabase& db)
{
    return hasTable(db, QStringLiteral("GN_USUAR"));
}

QStringList schemaTables()
{
    // Takes the word right after "CREATE TABLE " as the name, so scripts must write it there in
    // that form. No database is needed, and only schema.sql and the common part of each step are
    // read, not the scripts of one backend.
    static const QRegularExpression create(QStringLiteral("CREATE TABLE (\\w+)"));
    QStringList scripts{scriptText(QStringLiteral(":/appsrv/schema.sql"))};
    for (int step = 2; step <= kSchemaVersion; ++step)
        if (QFile::exists(stepResource(step, "")))
            scripts << scriptText(stepResource(step, ""));
    QStringList out;
    for (const QString& text : scripts)
        for (const QRegularExpressionMatch& m : create.globalMatch(text))
            out << m.captured(1);
    return out;
}

} // namespace appsrv
