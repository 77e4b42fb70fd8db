/*
 * Forwards stored text to parseStoredDateTime, so both give the same result.
 */
#include "appserver/DateTimeReader.h"

#include "appserver/ColumnTypes.h"

namespace appsrv {

QDateTime DateTimeReader::read(QStringView text) const
{
    return parseStoredDateTime(text);
}

} // namespace appsrv
