#pragma once
// A primary with a synchronous hot standby of its own for one test
// (scripts/pg-throwaway.sh start-pair in a folder of the test's), stopped
// and removed when it goes. Its settings are the env file's variables.
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

namespace zorvik::test {

class ThrowawayPair {
public:
    // `script` is pg-throwaway.sh; ok() tells whether the pair runs.
    explicit ThrowawayPair(QString script)
        : script_(std::move(script))
    {
        if (!dir_.isValid() || !run("start-pair"))
            return;
        QFile env(dir_.filePath(QStringLiteral("env")));
        if (!env.open(QIODevice::ReadOnly))
            return;
        for (const QString& line : QString::fromUtf8(env.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (line.startsWith(QLatin1String("export ")) && eq > 0)
                settings_.insert(line.mid(7, eq - 7), line.mid(eq + 1));
        }
    }
    ~ThrowawayPair() { run("stop"); }
    ThrowawayPair(const ThrowawayPair&) = delete;
    ThrowawayPair& operator=(const ThrowawayPair&) = delete;

    bool ok() const { return !settings_.isEmpty(); }
    // ZORVIK_PG_* as the env file gives them.
    const QHash<QString, QString>& settings() const { return settings_; }
    // One of the script's actions on the pair (stop-primary, promote, ...);
    // false with the script's words in error() when it failed.
    bool run(const char* action)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {script_, QString::fromLatin1(action), dir_.path()});
        const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!done)
            error_ = QString::fromLatin1(action) + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError());
        return done;
    }
    QString error() const { return error_; }

private:
    QString script_;
    QTemporaryDir dir_;
    QHash<QString, QString> settings_;
    QString error_;
};

} // namespace zorvik::test
