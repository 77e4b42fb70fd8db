#pragma once
// The one error type of the host program: a message for the user (Spanish,
// like the rest of the suite), never holding a password.
#include <QString>

#include <stdexcept>

namespace zhost {

class HostError : public std::runtime_error {
public:
    explicit HostError(const QString& message)
        : std::runtime_error(message.toStdString())
    {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace zhost
