// Every program's help and command-line errors read in Spanish, with none of
// Qt's English words left.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <utility>

namespace {

// One row of the table that both tests walk, so a program added to kPrograms gets the help check
// and the option checks without more code.
struct Program {
    const char* name;
    const char* path;
    // Passed alone on the command line, so the parser finds nothing after it. It must be an option
    // the program declares, or the program would report an unknown option instead of a lacking
    // value.
    const char* valued; // an option that takes a value
};

const Program kPrograms[] = {
    {"zhost", ZHOST_PROGRAM, "--company"},
    {"zlisting", ZLISTING_PROGRAM, "--company"},
    {"zadmin", ZADMIN_PROGRAM, "--server"},
    {"zgen", ZGEN_PROGRAM, "--company"},
};

struct Output {
    // Stays -1 when the program did not start or finish, so the help test fails on its status. The
    // bad option test, which accepts any status but 0, then fails on the empty text.
    int status = -1;
    QString text; // standard output and error together
};

Output run(const Program& p, const QStringList& arguments)
{
    QProcess process;
    // The checks must not depend on which of the two streams a program writes its message to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Without a display: a program that would show its error in a box
    // (zhost on a desktop) prints it instead, so nothing waits on a user.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(p.path), arguments);
    // False after thirty seconds, and also when the program could not be started. The second wait
    // lets the killed process end before the QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

const QStringList kEnglish{QStringLiteral("Usage:"),       QStringLiteral("Options:"), QStringLiteral("Arguments:"),
                           QStringLiteral("[options]"),    QStringLiteral("Displays"), QStringLiteral("Unknown option"),
                           QStringLiteral("Missing value")};

void expectNoEnglish(const Program& p, const QString& text)
{
    // The search respects case and does not stop at the first find, so one run reports each
    // English word left.
    for (const QString& word : kEnglish)
        EXPECT_FALSE(text.contains(word)) << p.name << " says \"" << word.toStdString() << "\":\n"
                                          << text.toStdString();
}

TEST(CommandLine, helpIsSpanish)
{
    for (const Program& p : kPrograms) {
        const Output out = run(p, {QStringLiteral("--help")});
        EXPECT_EQ(out.status, 0) << p.name;
        // Both streams are merged, so a warning printed ahead of the help would fail this too.
        EXPECT_TRUE(out.text.startsWith(QStringLiteral("Uso: "))) << p.name << ":\n" << out.text.toStdString();
        EXPECT_TRUE(out.text.contains(QStringLiteral("Muestra esta ayuda."))) << p.name;
        expectNoEnglish(p, out.text);
    }
}

TEST(CommandLine, aBadOptionIsNamedInSpanish)
{
    for (const Program& p : kPrograms) {
        const QString valued = QString::fromLatin1(p.valued);
        // The two messages quote differently: an unknown option loses its dashes, «nada», while an
        // option without its value keeps them, as in «--company».
        const std::pair<QString, QString> cases[] = {
            {QStringLiteral("--nada"), QStringLiteral("Opción desconocida: «nada».")},
            {valued, QStringLiteral("Falta el valor después de «%1».").arg(valued)},
        };
        for (const auto& [argument, said] : cases) {
            const Output out = run(p, {argument});
            EXPECT_NE(out.status, 0) << p.name;
            EXPECT_TRUE(out.text.contains(said)) << p.name << ":\n" << out.text.toStdString();
            expectNoEnglish(p, out.text);
        }
    }
}

} // namespace
