#pragma once
// Reads stored date-time text into local date-times without asking the C
// library for the time zone of every value (that costs microseconds each,
// as much as reading the row): the UTC offset is found once per hour of wall
// clock time and the value is built with it. An hour in which the offset
// changes (a daylight-saving switch) is built the slow way, so that a time
// the switch skips is invalid, as QDateTime has it.
#include <QDateTime>
#include <QHash>
#include <QStringView>
#include <limits>

namespace appsrv {

class DateTimeReader {
public:
    // An invalid QDateTime for text that is not a date-time.
    QDateTime read(QStringView text);

private:
    static constexpr int kOffsetChanges = std::numeric_limits<int>::min();
    QHash<qint64, int> offsetByHour_; // Julian day * 24 + hour -> seconds east of UTC
};

} // namespace appsrv
