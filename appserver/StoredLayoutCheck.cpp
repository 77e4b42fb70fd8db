#include "appserver/StoredLayoutCheck.h"

#include "reports/core/TemplateLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace appsrv {

namespace limits = zreport::templatelimits;

QString storedLayoutRefusal(const QVariant& layout)
{
    const QByteArray text = layout.toString().toUtf8();
    const QString name = QStringLiteral("enviado");
    if (text.size() > limits::kMaxBytes)
        return limits::tooManyBytes(name);
    // Only the count: whether the rest reads as a layout is the reader's
    // business, and a damaged one is refused there with its own message.
    qsizetype objects = 0;
    for (const QJsonValue band : QJsonDocument::fromJson(text).object().value(QLatin1String("bandas")).toArray())
        objects += band.toObject().value(QLatin1String("objetos")).toArray().size();
    return objects > limits::kMaxObjects ? limits::tooManyObjects(name, objects) : QString();
}

} // namespace appsrv
