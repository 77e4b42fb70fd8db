#pragma once
// Reads stored date-time text. A stored date-time has no zone: it is the
// wall-clock time written, and it reads as that time in every time zone of
// the client, also a time that a daylight-saving switch skips or repeats
// there. It is held as a QDateTime in UTC, which carries its date and time
// as they are, so that it shows, is written back and finds its row again
// unchanged (ColumnTypes.h); no time zone is asked for any value.
#include <QDateTime>
#include <QStringView>

namespace appsrv {

class DateTimeReader {
public:
    // An invalid QDateTime for text that is not a date-time.
    QDateTime read(QStringView text) const;
};

} // namespace appsrv
