/*
 * Keeps the message twice: as UTF-8 bytes for what() and as the QString that messageOf returns for
 * a UserError.
 */
#include "components/UserError.h"

namespace zorvik {

UserError::UserError(const QString& message)
    : std::runtime_error(message.toStdString()),
      message_(message)
{}

UserError::~UserError() = default;

QString messageOf(const std::exception& e)
{
    if (const auto* u = dynamic_cast<const UserError*>(&e))
        return u->message();
    return QString::fromUtf8(e.what());
}

} // namespace zorvik
