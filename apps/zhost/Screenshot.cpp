/*
 * Paints a window into a pixmap and stores it as a PNG.
 */
#include "apps/zhost/Screenshot.h"

#include "apps/zhost/HostError.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace zhost {

void saveWindowImage(QWidget& window, const QString& path)
{
    const QFileInfo file(path);
    // save() creates no folders; mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(file.absolutePath()))
        throw HostError(QStringLiteral("No se puede crear la carpeta %1").arg(file.absolutePath()));
    // The explicit format makes the file's extension irrelevant.
    if (!window.grab().save(file.absoluteFilePath(), "PNG"))
        throw HostError(QStringLiteral("No se puede guardar la imagen en %1").arg(file.absoluteFilePath()));
}

} // namespace zhost
