/*
 * Reads stored date-time text, remembering the UTC offset of each hour met, so that later values
 * of that hour skip the time zone lookup.
 */
#include "appserver/DateTimeReader.h"

#include "appserver/ColumnTypes.h"

namespace appsrv {

QDateTime DateTimeReader::read(QStringView text)
{
    QDate date;
    QTime time;
    if (!parseStoredParts(text, date, time))
        return parseStoredDateTime(text);
    const qint64 key = date.toJulianDay() * 24 + time.hour();
    auto it = offsetByHour_.constFind(key);
    if (it == offsetByHour_.constEnd()) {
        const QDateTime first(date, QTime(time.hour(), 0));
        const QDateTime last(date, QTime(time.hour(), 59, 59, 999));
        // Both ends of the hour must exist and share one offset; otherwise the marker sends the
        // values of that hour to parseStoredDateTime.
        const bool steady = first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc();
        // Cleared before the insert, so that the iterator taken from it stays valid.
        if (offsetByHour_.size() > 4096)
            offsetByHour_.clear();
        it = offsetByHour_.insert(key, steady ? first.offsetFromUtc() : kOffsetChanges);
    }
    if (*it == kOffsetChanges)
        return parseStoredDateTime(text);
    return QDateTime(date, time, Qt::OffsetFromUTC, *it);
}

} // namespace appsrv
