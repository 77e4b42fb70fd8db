/*
 * Answers messages and questions on standard error without waiting for input, so the caller gets a
 * fixed result at once.
 */
#include "components/ConsoleMessages.h"

#include "components/StandardError.h"

namespace zorvik {

namespace {

QString answerText(Answer a)
{
    switch (a) {
    case Answer::Yes:
        return QStringLiteral("Sí");
    case Answer::No:
        return QStringLiteral("No");
    case Answer::Cancel:
        break;
    }
    return QStringLiteral("Cancelar");
}

} // namespace

bool consoleMessage(MessageKind kind, const QString& text, const QString& detail)
{
    const char* prefix = kind == MessageKind::Confirmation ? "Pregunta (se responde No)"
                         : kind == MessageKind::Error      ? "Error"
                                                           : "Información";
    writeErrorLine(QString::fromUtf8(prefix) + QStringLiteral(": ") + text);
    if (!detail.isEmpty())
        writeErrorLine(QStringLiteral("Detalle: ") + detail);
    // A confirmation returns false, matching the "No" its prefix announces; the other kinds return
    // true.
    return kind != MessageKind::Confirmation;
}

Answer consoleQuestion(const Question& question)
{
    // Both values go into one arg() call, so a %1 inside the question's text stays as written
    // instead of being replaced.
    QString line = QStringLiteral("Pregunta (se responde %1): %2").arg(answerText(question.byDefault), question.text);
    if (!question.defaultMeans.isEmpty())
        line += QLatin1Char(' ') + question.defaultMeans;
    writeErrorLine(line);
    return question.byDefault;
}

} // namespace zorvik
