/*
 * Converts between a list of strings and one line of comma text. The two functions are
 * counterparts: joinCommaText quotes the entries that splitCommaText would otherwise cut or
 * misread, and both use the same blank test, so they must agree on what separates entries.
 */
#include "components/CommaText.h"

#include <algorithm>

namespace zorvik {

namespace {
bool isSeparatorBlank(QChar c)
{
    // Control characters such as tab and line feed lie below the space and count as blanks too.
    return c.unicode() <= u' ';
}
} // namespace

QStringList splitCommaText(const QString& text)
{
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSeparatorBlank(text[i]))
        ++i;
    while (i < n) {
        QString entry;
        if (text[i] == QLatin1Char('"')) {
            // Inside quotes only a quote matters: "a ""b""" gives the entry a "b". With no closing
            // quote the entry runs to the end of the text.
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
        } else {
            while (i < n && text[i] != QLatin1Char(',') && !isSeparatorBlank(text[i]))
                entry += text[i++];
        }
        out << entry;
        while (i < n && isSeparatorBlank(text[i]))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            if (i == n)
                out << QString(); // a comma at the very end
            while (i < n && isSeparatorBlank(text[i]))
                ++i;
        }
    }
    return out;
}

QString joinCommaText(const QStringList& entries)
{
    // A lone empty entry would read back as no entry at all.
    if (entries.size() == 1 && entries.front().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(entries.size());
    for (const QString& e : entries) {
        const bool quote = std::any_of(e.begin(), e.end(), [](QChar c) {
            return isSeparatorBlank(c) || c == QLatin1Char(',') || c == QLatin1Char('"');
        });
        if (!quote) {
            parts << e;
            continue;
        }
        QString q = e;
        // Inner quotes are doubled before the outer pair is added, or the outer ones would be
        // doubled as well.
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        parts << QLatin1Char('"') + q + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(','));
}

} // namespace zorvik
