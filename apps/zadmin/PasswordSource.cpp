/*
 * Gets a password from an environment variable or, failing that, from the controlling terminal
 * with echo turned off. Using /dev/tty keeps the prompt and the answer out of redirected input and
 * output. Without a terminal, an optional password comes back empty, whereas a new user's is
 * refused.
 */
#include "apps/zadmin/PasswordSource.h"

#include "components/Secret.h"
#include "components/UserError.h"

#include <QByteArray>

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace zadmin {

using zorvik::UserError;

namespace {

// The terminal of the process, closed when done.
class Terminal {
public:
    // Opening fails when the process has no controlling terminal; fd_ is then -1, and available()
    // must be checked before reading.
    Terminal()
        : fd_(::open("/dev/tty", O_RDWR | O_CLOEXEC))
    {}
    ~Terminal()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool available() const { return fd_ >= 0; }

    // One line typed without echo; the echo comes back whatever happens.
    QString readHidden(const QString& prompt)
    {
        const QByteArray text = prompt.toUtf8();
        (void)!::write(fd_, text.constData(), size_t(text.size()));
        termios saved{};
        const bool isTty = ::tcgetattr(fd_, &saved) == 0;
        if (isTty) {
            // Only echo is switched off, so line editing still works. TCSAFLUSH also discards
            // anything typed before the prompt.
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(fd_, TCSAFLUSH, &quiet);
        }
        QByteArray line;
        char c = 0;
        // Stops at the newline, which is not kept, or at end of input or an error, returning what
        // was read so far. Bytes are collected first and decoded together, so multi-byte
        // characters survive.
        while (::read(fd_, &c, 1) == 1 && c != '\n')
            line.append(c);
        c = 0;
        if (isTty)
            ::tcsetattr(fd_, TCSAFLUSH, &saved);
        (void)!::write(fd_, "\n", 1);
        QString out = QString::fromUtf8(line);
        zorvik::wipe(line);
        return out;
    }

private:
    int fd_;
};

} // namespace

QString readPassword(const QString& variable, const QString& prompt, Need need)
{
    const bool confirm = need == Need::NewUser;
    // A variable that is set wins even when it is empty, and its value is not asked for a second
    // time.
    if (!variable.isEmpty() && qEnvironmentVariableIsSet(variable.toLocal8Bit().constData()))
        return qEnvironmentVariable(variable.toLocal8Bit().constData());
    Terminal tty;
    if (!tty.available() && !confirm)
        return {};
    if (!tty.available())
        throw UserError(
            QStringLiteral("No hay una terminal donde pedir la contraseña del usuario nuevo; póngala en una "
                           "variable de entorno y nómbrela con --clave-usuario-env."));
    QString first = tty.readHidden(prompt);
    if (confirm) {
        QString again = tty.readHidden(QStringLiteral("Repita la contraseña: "));
        const bool same = again == first;
        // Wiped before the outcome is examined, so both branches are covered; `first` is wiped
        // only on a mismatch, because otherwise the caller receives it.
        zorvik::wipe(again);
        if (!same) {
            zorvik::wipe(first);
            throw UserError(QStringLiteral("Las dos contraseñas no coinciden; no se cambió nada."));
        }
    }
    return first;
}

} // namespace zadmin
