#pragma once
// The few read helpers zadmin's commands share: a statement with bound
// values, read into rows.
#include <QList>
#include <QSqlDatabase>
#include <QVariant>

namespace zadmin {

using Rows = QList<QVariantList>;

// Every row of `statement` run with `values`; throws UserError.
Rows selectRows(QSqlDatabase& db, const QString& statement, const QVariantList& values = {});

// The first column of the first row (invalid when none).
QVariant selectValue(QSqlDatabase& db, const QString& statement, const QVariantList& values = {});

// PostgreSQL: runs the statement that format(`pattern`, values…) makes, so
// that names (%I) and literals (%L) are quoted by the database itself. For
// the statements that take no bound values (CREATE ROLE, GRANT).
void execFormatted(QSqlDatabase& db, const QString& pattern, const QVariantList& values);

} // namespace zadmin
