/*
 * Finds a band's object by exact, case-sensitive name; the first match wins, and null means none.
 */
#include "reports/core/Band.h"

#include <algorithm>

namespace zreport {

ReportObject* Band::object(const QString& objectName)
{
    auto it = std::find_if(objects.begin(), objects.end(), [&](const ReportObject& o) { return o.name == objectName; });
    return it == objects.end() ? nullptr : &*it;
}

const ReportObject* Band::object(const QString& objectName) const
{
    // Shares the search above; the result becomes const again.
    return const_cast<Band*>(this)->object(objectName);
}

} // namespace zreport
