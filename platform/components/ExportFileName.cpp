/*
 * Fills one fixed text pattern with the three arguments.
 */
#include "components/ExportFileName.h"

namespace zorvik {

QString exportFileName(const QString& subject, int company, const QDate& day)
{
    // ISO dates contain no slashes; an invalid day becomes empty text.
    return QStringLiteral("%1 - Empresa %2 - %3").arg(subject).arg(company).arg(day.toString(Qt::ISODate));
}

} // namespace zorvik
