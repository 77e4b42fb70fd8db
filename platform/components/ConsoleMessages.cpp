#include "components/ConsoleMessages.h"

#include <cstdio>

namespace zorvik {

namespace {

void writeLine(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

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
    writeLine(QString::fromUtf8(prefix) + QStringLiteral(": ") + text);
    if (!detail.isEmpty())
        writeLine(QStringLiteral("Detalle: ") + detail);
    return kind != MessageKind::Confirmation;
}

Answer consoleQuestion(const Question& question)
{
    QString line = QStringLiteral("Pregunta (se responde %1): %2").arg(answerText(question.byDefault), question.text);
    if (!question.defaultMeans.isEmpty())
        line += QLatin1Char(' ') + question.defaultMeans;
    writeLine(line);
    return question.byDefault;
}

} // namespace zorvik
