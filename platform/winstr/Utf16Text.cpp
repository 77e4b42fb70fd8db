/*
 * Measures a text up to its first zero and copies it into a QString.
 */
#include "winstr/Utf16Text.h"

#include <QStringView>

#include <string>

namespace zorvik::winstr {

QString utf16TextToQString(const char16_t* s)
{
    if (!s)
        return {};
    return QStringView(s, static_cast<qsizetype>(std::char_traits<char16_t>::length(s))).toString();
}

} // namespace zorvik::winstr
