#include "Schema.h"

#include "Driver.h"
#include "UserError.h"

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
            throw UserError(statementFailure(QStringLiteral("No se pudo ejecutar la sentencia"), q.lastError(), statement));
        return;
    }
    if (!q.prepare(statement))
        throw UserError(statementFailure(QStringLiteral("No se pudo preparar la sentencia"), q.lastError(), statement));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw UserError(statementFailure(QStringLiteral("No se pudo ejecutar la sentencia"), q.lastError(), statement));
}

namespace {

// Runs a compiled-in script whose statements are separated by lines holding
// only ";".
void runScript(QSqlDatabase& db, const QString& resource, Backend backend)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("Falta el esquema de la base de datos en el servidor de aplicaciones."));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("${BLOB}"), backend == Backend::PostgreSQL ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    static const QRegularExpression separator(QStringLiteral("\\n;[ \\t]*(\\n|$)"));
    for (const QString& statement : text.split(separator, Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
            execOrThrow(db, statement);
}

// The rights of the reader role take functions from PUBLIC, which only a
// superuser may do.
void requireSuperuser(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = CURRENT_USER")) && q.next() && q.value(0).toBool())
        return;
    throw UserError(QStringLiteral("Instalar la base de datos de Zorvik en PostgreSQL requiere un superusuario: la instalación "
                                   "crea los roles zorvik_lector y zorvik_usuario y retira a PUBLIC las funciones con efectos."));
}

} // namespace

void createSchema(QSqlDatabase& db, Backend backend)
{
    if (backend == Backend::PostgreSQL)
        requireSuperuser(db);
    runScript(db, QStringLiteral(":/appsrv/schema.sql"), backend);
    if (backend == Backend::PostgreSQL)
        runScript(db, QStringLiteral(":/appsrv/access-postgresql.sql"), backend);
}

bool hasSchema(QSqlDatabase& db)
{
    const QStringList tables = db.tables();
    return std::any_of(tables.begin(), tables.end(),
                       [](const QString& t) { return t.compare(QLatin1String("GN_USUAR"), Qt::CaseInsensitive) == 0; });
}

} // namespace appsrv
