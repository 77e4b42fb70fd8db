#pragma once
// How large a layout may be, wherever one is read or kept: the template
// file's reader, the designer's saves and the application server's write
// of the companies' layouts, which every print reads. Qt Core only, so
// that the server checks what it keeps without the report engine. The
// listing's own layout has some sixty objects and a logo of a few
// kilobytes.
#include <QString>

namespace zreport::templatelimits {

inline constexpr qsizetype kMaxObjects = 5000;
inline constexpr qint64 kMaxBytes = qint64(16) << 20; // the file's text, pictures included

inline QString tooManyObjects(const QString& layout, qsizetype objects)
{
    return QStringLiteral("El diseño %1 tiene %2 objetos, más de los %3 que admite un diseño; quite objetos y "
                          "guárdelo de nuevo.")
        .arg(layout)
        .arg(objects)
        .arg(kMaxObjects);
}

inline QString tooManyBytes(const QString& layout)
{
    return QStringLiteral("El diseño %1 ocupa más de %2 MB, más de lo que admite un diseño; quite imágenes u objetos "
                          "y guárdelo de nuevo.")
        .arg(layout)
        .arg(kMaxBytes >> 20);
}

} // namespace zreport::templatelimits
