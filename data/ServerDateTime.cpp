/*
 * Turns the server's loosely typed answer into a QDateTime, choosing the conversion by the type
 * the variant holds. An answer that gives no valid date ends in refuseAnswer, which throws a
 * UserError quoting it.
 */
#include "data/ServerDateTime.h"

#include "components/Connection.h"
#include "components/UserError.h"

#include <cmath>

namespace {

[[noreturn]] void refuseAnswer(const QVariant& answer)
{
    const QString shown = answer.isValid() ? answer.toString() : QStringLiteral("(vacía)");
    throw zorvik::UserError(
        QStringLiteral("El servidor de aplicaciones no devolvió una fecha y hora válida en BuscarFechaServidor: %1")
            .arg(shown.isEmpty() ? QStringLiteral("(vacía)") : shown));
}

// The whole part counts days from 30/12/1899 and the fraction is the time: 1.75 gives day 1 and
// 64800000 ms, so 31/12/1899 18:00. The finite test is needed because NaN would pass both range
// comparisons.
QDateTime fromDayNumber(double days, const QVariant& answer)
{
    // Days before year 1 or after 9999 are not dates.
    if (!std::isfinite(days) || days < -693593.0 || days > 2958466.0)
        refuseAnswer(answer);
    const double whole = std::floor(days);
    // Rounding can reach a full 86400000 ms; addMSecs then carries it into the next day.
    const qint64 msecs = std::llround((days - whole) * 86400000.0);
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0)).addMSecs(msecs);
}

} // namespace

QDateTime serverDateTimeFrom(const QVariant& answer)
{
    if (!answer.isValid() || answer.isNull())
        refuseAnswer(answer);
    switch (answer.metaType().id()) {
    case QMetaType::QDateTime:
        if (answer.toDateTime().isValid())
            return answer.toDateTime();
        break;
    case QMetaType::QDate:
        if (answer.toDate().isValid())
            return QDateTime(answer.toDate(), QTime(0, 0));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromDayNumber(answer.toDouble(), answer);
    // Text is read only as an ISO date, never as a day number, so "45000" is refused although the
    // number 45000 is accepted.
    case QMetaType::QString: {
        const QString text = answer.toString().trimmed();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODate);
        if (dt.isValid())
            return dt;
        break;
    }
    default:
        break;
    }
    refuseAnswer(answer);
}

QDateTime BuscarFechaServidor(const zorvik::Connection* connection)
{
    if (!connection)
        throw zorvik::UserError(QStringLiteral("No hay conexión con el servidor de aplicaciones."));
    return serverDateTimeFrom(connection->call(QStringLiteral("BuscarFechaServidor")));
}
