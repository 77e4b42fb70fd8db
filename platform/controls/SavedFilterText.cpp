/*
 * Writes a list of criteria as lines of tab-separated text and reads it back. Encoding escapes the
 * characters that would break a line or a column, so decoding can split on line breaks and tabs
 * first and undo the escapes afterwards, value by value. Both directions share the header and the
 * operator table, whose positions stand for QbeOperator values. Decoding throws at the first bad
 * line, so the caller never gets part of a filter.
 */
#include "controls/SavedFilterText.h"

#include "components/UserError.h"

#include <QRegularExpression>

namespace zorvik {

namespace {

constexpr QLatin1String kHeader("ZQBE 1");

// In the order of QbeOperator.
constexpr const char* kOperators[] = {"=", "^", ">=", "<=", "*"};

// The backslash is doubled so that a typed \t, two characters, comes back as typed and not as a
// tab.
QString escaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

// Empty optional for an escape the format does not have.
std::optional<QString> unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\')) {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a value that ends in a lone backslash is
        // refused.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

QString encodeSavedFilter(const QList<QbeCriterion>& criteria)
{
    QString out = kHeader + QLatin1Char('\n');
    // The column is written unescaped, so it must be a plain identifier for decodeSavedFilter to
    // take the line back.
    for (const QbeCriterion& c : criteria)
        out += c.field + QLatin1Char('\t') + QLatin1String(kOperators[int(c.op)]) + QLatin1Char('\t') +
               escaped(c.value) + QLatin1Char('\n');
    return out;
}

QList<QbeCriterion> decodeSavedFilter(const QString& text, const QString& name)
{
    const auto damaged = [&](int line, const QString& why) {
        return UserError(QStringLiteral("El filtro guardado \"%1\" está dañado (línea %2: %3); no se aplicó.")
                             .arg(name)
                             .arg(line)
                             .arg(why));
    };
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line break that closes the last line leaves one empty item after the split. Just that
    // one is removed; a blank line further up fails the three-part check.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != kHeader)
        throw damaged(1, QStringLiteral("no empieza con \"%1\"").arg(kHeader));
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QList<QbeCriterion> out;
    for (int i = 1; i < lines.size(); ++i) {
        // An empty value still gives three parts, since split keeps empty ones; a tab inside a
        // value was escaped and adds none.
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        if (parts.size() != 3)
            throw damaged(i + 1, QStringLiteral("se esperaban columna, operador y valor separados por tabulador"));
        if (!identifier.match(parts[0]).hasMatch())
            throw damaged(i + 1, QStringLiteral("\"%1\" no es un nombre de columna").arg(parts[0]));
        const auto op = std::find_if(std::begin(kOperators), std::end(kOperators),
                                     [&](const char* o) { return parts[1] == QLatin1String(o); });
        if (op == std::end(kOperators))
            throw damaged(i + 1, QStringLiteral("operador desconocido \"%1\"").arg(parts[1]));
        const std::optional<QString> value = unescaped(parts[2]);
        if (!value)
            throw damaged(i + 1, QStringLiteral("el valor tiene una secuencia de escape desconocida"));
        // The position found is the enum value: "<=" is at 3, which is LessOrEqual.
        out.append({parts[0], QbeOperator(op - std::begin(kOperators)), *value});
    }
    return out;
}

} // namespace zorvik
