#pragma once
// The demo users' setting file (one section per user code; keys password and
// companies; top-level default_user), read for the default sign-in. The
// environment variable ZORVIK_DEMO_PASSWORD replaces every user's password,
// as it does when the demo database is created.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zhost {

struct DemoUser {
    QString code;
    QString password;
    QStringList companies;
};

class DemoUsers {
public:
    // Throws HostError when the file is missing or unreadable.
    static DemoUsers load(const QString& path, const QProcessEnvironment& environment);

    // The first existing file of: a copy beside the executable (an installed
    // host), then the source tree's. Empty when neither exists.
    static QString locate(const QString& applicationDir);

    [[nodiscard]] const QString& defaultUser() const noexcept { return defaultUser_; }
    // Case-insensitive, as user codes are typed by people.
    [[nodiscard]] std::optional<DemoUser> find(const QString& code) const;
    [[nodiscard]] const QString& path() const noexcept { return path_; }

private:
    QString path_;
    QString defaultUser_;
    std::vector<DemoUser> users_;
};

} // namespace zhost
