/*
 * Judges whether a refusal reads as a clear message for a user. The checks run from form to
 * content and stop at the first that fails, returning its reason in Spanish; an empty result means
 * the message passed. "El registro ya fue modificado." passes, while "Registro modificado." fails
 * only the last check.
 */
#include "apps/zload/RefusalText.h"

#include <QRegularExpression>
#include <QStringList>

namespace zload {

QString unclearRefusal(const QString& message)
{
    const QString m = message.trimmed();
    // Must come before the check of the first letter, since front() needs a non-empty text.
    if (m.isEmpty())
        return QStringLiteral("el mensaje está vacío");
    if (m.contains(QLatin1Char('\n')))
        return QStringLiteral("el mensaje tiene varias líneas");
    if (m.size() > 300)
        return QStringLiteral("el mensaje tiene más de 300 caracteres");
    if (!m.front().isUpper())
        return QStringLiteral("el mensaje no empieza con mayúscula");
    if (!m.endsWith(QLatin1Char('.')))
        return QStringLiteral("el mensaje no termina en punto");
    // What a driver, a database or a statement would say; a user's message never does.
    static const QStringList technical{
        QStringLiteral("Sentencia"), QStringLiteral("SELECT "),   QStringLiteral("INSERT "),
        QStringLiteral("UPDATE "),   QStringLiteral("DELETE "),   QStringLiteral("ERROR"),
        QStringLiteral("SQLSTATE"),  QStringLiteral("QSQL"),      QStringLiteral("QPSQL"),
        QStringLiteral("database"),  QStringLiteral("locked"),    QStringLiteral("constraint"),
        QStringLiteral("violates"),  QStringLiteral("duplicate"), QStringLiteral("Unable"),
        QStringLiteral("failed"),    QStringLiteral("driver"),    QStringLiteral("could not"),
    };
    // Case matters here: the upper-case "ERROR" is caught but "Error" is not, and the blank after
    // "SELECT " requires a following word.
    for (const QString& t : technical)
        if (m.contains(t, Qt::CaseSensitive))
            return QStringLiteral("el mensaje contiene texto técnico (\"%1\")").arg(t.trimmed());
    // One common Spanish word is enough, matched whole and in either case, so "del" inside
    // "modelo" does not count.
    static const QRegularExpression spanish(QStringLiteral("\\b(el|la|los|las|de|del|no|un|una|que|se|ya|otro)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!spanish.match(m).hasMatch())
        return QStringLiteral("el mensaje no parece estar en español");
    return {};
}

} // namespace zload
