/*
 * Runs statements for the other commands and turns a failure into an exception, so callers need
 * not test for errors. selectRows() does the reading; selectValue() takes one cell from it, and
 * execFormatted() uses that to let PostgreSQL build a statement before running it.
 */
#include "apps/zadmin/AdminQuery.h"

#include "appserver/Driver.h"
#include "appserver/Schema.h"
#include "components/UserError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zadmin {

Rows selectRows(QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // When prepare() fails, exec() is skipped, so lastError() still tells why.
    bool ok = q.prepare(statement);
    for (const QVariant& v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        throw appsrv::statementFailure(QStringLiteral("No se pudo leer la base de datos"), q.lastError(), statement);
    Rows out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

QVariant selectValue(QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    const Rows rows = selectRows(db, statement, values);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

void execFormatted(QSqlDatabase& db, const QString& pattern, const QVariantList& values)
{
    // Two values make SELECT format(?, CAST(? AS TEXT), CAST(? AS TEXT)). The casts are needed
    // because format() accepts any type and PostgreSQL could not infer one for a bare parameter.
    QStringList marks{QStringLiteral("?")};
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("CAST(? AS TEXT)");
    QVariantList all{pattern};
    all << values;
    const QString statement =
        selectValue(db, QStringLiteral("SELECT format(%1)").arg(marks.join(QStringLiteral(", "))), all).toString();
    // The statement is not shown: it may hold a password verifier.
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw zorvik::UserError(
            QStringLiteral("El servidor PostgreSQL rechazó la orden; revise los datos e intente de nuevo."),
            appsrv::statementDetail(q.lastError(), QString()));
}

} // namespace zadmin
