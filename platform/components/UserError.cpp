/*
 * Keeps a refusal's text both as UTF-8 for what() and as QString, and reads message and detail
 * back from a std::exception by its dynamic type.
 */
#include "components/UserError.h"

namespace zorvik {

UserError::UserError(const QString& message, QString detail)
    : std::runtime_error(message.toStdString()),
      message_(message),
      detail_(std::move(detail))
{}

UserError::~UserError() = default;

QString messageOf(const std::exception& e)
{
    if (const auto* u = dynamic_cast<const UserError*>(&e))
        return u->message();
    // Taken as UTF-8: bytes of what() in another encoding come out as replacement characters.
    return QString::fromUtf8(e.what());
}

QString detailOf(const std::exception& e)
{
    if (const auto* u = dynamic_cast<const UserError*>(&e))
        return u->detail();
    return {};
}

QString messageWithDetail(const std::exception& e)
{
    const QString detail = detailOf(e);
    return detail.isEmpty() ? messageOf(e) : messageOf(e) + QStringLiteral("\nDetalle: ") + detail;
}

} // namespace zorvik
