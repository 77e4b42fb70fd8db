#pragma once
// Widths of text as the databases count them: in characters (code points),
// where QString counts UTF-16 units and a character outside the Basic
// Multilingual Plane (an emoji) takes two.
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace zorvik {

inline qsizetype characterCount(QStringView s)
{
    qsizetype n = s.size();
    for (qsizetype i = 1; i < s.size(); ++i)
        if (s[i].isLowSurrogate() && s[i - 1].isHighSurrogate())
            --n;
    return n;
}
inline qsizetype characterCount(QLatin1StringView s)
{
    return s.size();
}

// The refusal of a text of `chars` characters for a field of `label` that
// holds `width`.
inline QString tooWideRefusal(const QString& label, qsizetype chars, qsizetype width)
{
    return QStringLiteral("El valor del campo \"%1\" tiene %2 caracteres y el campo admite %3: acórtelo e intente de "
                          "nuevo.")
        .arg(label)
        .arg(chars)
        .arg(width);
}

// The first `width` characters of `s`, never half of a surrogate pair.
inline QStringView leftCharacters(QStringView s, qsizetype width)
{
    if (s.size() <= width)
        return s;
    qsizetype at = 0;
    for (qsizetype chars = 0; at < s.size() && chars < width; ++chars)
        at += s[at].isHighSurrogate() && at + 1 < s.size() && s[at + 1].isLowSurrogate() ? 2 : 1;
    return s.left(at);
}

} // namespace zorvik
