#pragma once
// Runs a test in another time zone of the C library (and so of Qt's local
// time) and puts the old one back.
#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <ctime>

namespace zorvik::test {

class ScopedTimeZone {
public:
    // `zone` as TZ takes it, ":Europe/Madrid".
    explicit ScopedTimeZone(const char* zone)
        : tz_("TZ", zone)
    {
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // Whether this machine has the data of zone `name` ("Europe/Madrid").
    static bool known(const char* name)
    {
        return QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(name));
    }

private:
    struct ZoneReread {
        ~ZoneReread() { tzset(); }
    };
    ZoneReread reread_; // destroyed last: once TZ is put back
    ScopedEnv tz_;
};

} // namespace zorvik::test
