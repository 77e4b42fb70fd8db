/*
 * Replaces Qt's English phrases after Qt has built the text, so parsing itself stays with
 * QCommandLineParser. process() drives the rest: it parses, and on failure sends errorText() to
 * stderr, otherwise it looks for the help option and prints helpText(). Both of those outcomes end
 * the program; when neither applies, process() returns and the caller reads its options from the
 * same parser.
 */
#include "apps/cli/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zcli {

namespace {

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Qt's phrases, with %1 where Qt puts a name, and ours.
constexpr std::pair<const char*, const char*> kErrors[] = {
    {"Unknown option '%1'.", "Opción desconocida: «%1»."},
    {"Unknown options: %1.", "Opciones desconocidas: %1."},
    {"Missing value after '%1'.", "Falta el valor después de «%1»."},
    {"Unexpected value after '%1'.", "Sobra un valor después de «%1»."},
};

} // namespace

QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Muestra esta ayuda."));
}

QString helpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    // Without MultilineOption, ^ matches just the start of the text, so "Usage: " further down
    // stays; the two headings need it to match a whole line in the middle.
    static const std::pair<QRegularExpression, QString> kWords[] = {
        {QRegularExpression(QStringLiteral("^Usage: ")), QStringLiteral("Uso: ")},
        {QRegularExpression(QStringLiteral(" \\[options\\]")), QStringLiteral(" [opciones]")},
        {QRegularExpression(QStringLiteral("^Options:$"), QRegularExpression::MultilineOption),
         QStringLiteral("Opciones:")},
        {QRegularExpression(QStringLiteral("^Arguments:$"), QRegularExpression::MultilineOption),
         QStringLiteral("Argumentos:")},
    };
    for (const auto& [english, spanish] : kWords)
        text.replace(english, spanish);
    return text;
}

QString errorText(const QCommandLineParser& parser)
{
    const QString error = parser.errorText();
    for (const auto& [english, spanish] : kErrors) {
        const QString phrase = QString::fromUtf8(english);
        const qsizetype at = phrase.indexOf(QLatin1String("%1"));
        const QString before = phrase.left(at), after = phrase.mid(at + 2);
        // The size test keeps the two ends from overlapping. For "Unknown option 'foo'." the ends
        // take 16 and 2 of 21 characters, which leaves the 3 of foo.
        if (error.size() >= before.size() + after.size() && error.startsWith(before) && error.endsWith(after))
            return QString::fromUtf8(spanish).arg(
                error.mid(before.size(), error.size() - before.size() - after.size()));
    }
    // A phrase missing from the table is shown as Qt wrote it.
    return error;
}

void process(QCommandLineParser& parser, const QStringList& arguments, const QCommandLineOption& help)
{
    // A parse error wins over --help when both are present.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\nVea %s --help.\n", qPrintable(programName()), qPrintable(errorText(parser)),
                     qPrintable(programName()));
        std::exit(2);
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(helpText(parser)), stdout);
        std::exit(0);
    }
}

} // namespace zcli
