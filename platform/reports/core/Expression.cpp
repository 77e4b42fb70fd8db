/*
 * Replaces bracketed expressions in a text by values and recognises two of the forms such an
 * expression can take. substituteExpressions makes one pass from left to right and hands the raw
 * text between the brackets to the caller's resolver. It does not call the two parsers itself:
 * each stands alone, matches the whole expression and returns nothing when the form differs.
 */
#include "reports/core/Expression.h"

#include <QRegularExpression>

namespace zreport {

std::optional<FieldReference> parseFieldReference(QStringView expression)
{
    // The quoted field takes any characters but a quote, so Ds."UNIT PRICE" gives Ds and UNIT
    // PRICE. The plain form stops at word characters, which without the Unicode option are ASCII
    // letters, digits and underscore.
    static const QRegularExpression quoted(QString::fromLatin1(R"re(^\s*(\w+)\s*\.\s*"([^"]+)"\s*$)re"));
    static const QRegularExpression plain(QString::fromLatin1(R"(^\s*(\w+)\s*\.\s*(\w+)\s*$)"));
    for (const QRegularExpression* re : {&quoted, &plain}) {
        const QRegularExpressionMatch m = re->match(expression.toString());
        if (m.hasMatch())
            return FieldReference{m.captured(1), m.captured(2)};
    }
    return std::nullopt;
}

std::optional<QString> parseCount(QStringView expression)
{
    static const QRegularExpression count(QString::fromLatin1(R"(^\s*COUNT\s*\(\s*(\w+)\s*\)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = count.match(expression.toString());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QString substituteExpressions(const QString& text,
                              const std::function<std::optional<QString>(const QString& expression)>& resolve)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool inQuotes = false;
        // A quote left open hides every later "]", so the scan can run to the end of the text.
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (d == QLatin1Char('"'))
                inQuotes = !inQuotes;
            else if (d == QLatin1Char(']') && !inQuotes)
                break;
        }
        if (j >= text.size()) { // unclosed: the rest is plain text
            out += QStringView(text).mid(i);
            break;
        }
        const QString expression = text.mid(i + 1, j - i - 1);
        if (const std::optional<QString> value = resolve(expression))
            out += *value;
        else
            out += QStringView(text).mid(i, j - i + 1);
        // Continues after the closing bracket, so brackets inside an inserted value are not
        // expanded again.
        i = j + 1;
    }
    return out;
}

} // namespace zreport
