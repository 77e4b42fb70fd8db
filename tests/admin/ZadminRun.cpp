/*
 * Builds zadmin command lines and runs the program as a child process, giving back its exit code
 * and both output streams. addUserArguments and connectionOptions only build lists; zadmin adds
 * the new user's password and hands over to zadminWith, which starts the process and waits. The
 * options built here carry names of environment variables where a password is due, and the values
 * go into the child's environment.
 */
#include "tests/admin/ZadminRun.h"

#include <QProcess>

#include <unistd.h>

namespace admintest {

QString pgServer()
{
    return qEnvironmentVariable("ZORVIK_PG_HOST") + QLatin1Char(':') + qEnvironmentVariable("ZORVIK_PG_PORT");
}

QStringList addUserArguments(const QString& code, const QString& companies, const QString& name)
{
    return {QStringLiteral("usuario"),
            QStringLiteral("agregar"),
            code,
            QStringLiteral("--nombre"),
            name,
            QStringLiteral("--empresas"),
            companies};
}

QStringList connectionOptions(const QString& sqliteFile)
{
    if (!sqliteFile.isEmpty())
        return {QStringLiteral("--server"), sqliteFile};
    return {QStringLiteral("--protocol"),     QStringLiteral("PostgreSQL"),
            QStringLiteral("--server"),       pgServer(),
            QStringLiteral("--alias"),        qEnvironmentVariable("ZORVIK_PG_DB"),
            QStringLiteral("--user"),         qEnvironmentVariable("ZORVIK_PG_USER"),
            QStringLiteral("--password-env"), QStringLiteral("ZADMIN_TEST_ADMIN")};
}

ZadminResult zadmin(const QStringList& arguments, const QString& newPassword)
{
    QProcessEnvironment env;
    QStringList args = arguments;
    if (!newPassword.isEmpty()) {
        env.insert(QStringLiteral("ZADMIN_TEST_NEW"), newPassword);
        args << QStringLiteral("--clave-usuario-env") << QStringLiteral("ZADMIN_TEST_NEW");
    }
    return zadminWith(args, env);
}

ZadminResult zadminWith(const QStringList& args, const QProcessEnvironment& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZADMIN_TEST_ADMIN"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
    // Inserted last, so a variable of the caller replaces one of the same name, ZADMIN_TEST_ADMIN
    // included.
    env.insert(environment);
    QProcess p;
    p.setProcessEnvironment(env);
    // No terminal: a password not given is refused rather than asked for.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setChildProcessModifier([] { ::setsid(); }); // and no controlling terminal either
    p.start(QStringLiteral(ZADMIN_PROGRAM), args);
    ZadminResult r;
    // False after 120 seconds and also when the program could not start: the result then keeps
    // exit code -1 and empty texts.
    if (!p.waitForFinished(120000))
        return r;
    // exitCode() means nothing after a crash, so a crash gives -1 too.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace admintest
