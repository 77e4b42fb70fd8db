// zload end to end, a few seconds on each backend: its exit status is the
// result of its checks, and it prints the figures per operation.
#include "tests/support/ThrowawayPair.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests start the zload program as a separate process and judge it by its exit status and its
// printed text, both carried in this struct. Two runs, on SQLite and on PostgreSQL, must pass
// their checks and print a figure for each operation; a third must be refused before any load is
// made. A status of -1 stands for a program that did not start or did not finish in time.
struct Run {
    int status = -1;
    QString output;
};

Run runZload(const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ZLOAD_PROGRAM), arguments);
    const bool finished = p.waitForFinished(120000);
    if (!finished)
        p.kill();
    return {finished ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

void expectPassedWithFigures(const Run& r)
{
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("comprobaciones: ninguna escritura confirmada se perdió")))
        << r.output.toStdString();
    for (const char* op : {"iniciar sesión", "leer página", "modificar", "insertar", "borrar"})
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(op))) << op << "\n" << r.output.toStdString();
}

TEST(LoadRun, processesOnOneSqliteFile)
{
    // The folder and the database in it are removed when the test ends, so each run starts without
    // a file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    expectPassedWithFigures(
        runZload({QStringLiteral("--backend"), QStringLiteral("sqlite"), QStringLiteral("--processes"),
                  QStringLiteral("3"), QStringLiteral("--duration"), QStringLiteral("3"), QStringLiteral("--sqlite"),
                  dir.filePath(QStringLiteral("carga.sqlite"))}));
}

// The clients meet the faults of a network and a server while they run,
// and the checks still hold.
TEST(LoadRun, clientsOnPostgresThroughFaults)
{
    if (qEnvironmentVariableIsEmpty("ZORVIK_PG_HOST"))
        GTEST_SKIP() << "ZORVIK_PG_HOST is not set: no PostgreSQL server for this run";
    const ::Run r = runZload({QStringLiteral("--backend"), QStringLiteral("postgresql"), QStringLiteral("--clients"),
                              QStringLiteral("6"), QStringLiteral("--duration"), QStringLiteral("4"),
                              QStringLiteral("--reinstall"), QStringLiteral("--fallas")});
    expectPassedWithFigures(r);
    for (const char* fault : {"sesiones terminadas por el servidor", "filas bloqueadas por otra sesión",
                              "conexiones detenidas en la red", "servidor reiniciado"})
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(fault))) << fault << "\n" << r.output.toStdString();
}

// A primary with a synchronous standby of its own: the faults end with the
// primary stopped as in a crash and the standby promoted, and no write a
// client saw acknowledged is missing from the promoted server.
TEST(LoadRun, clientsOnAPairThroughAFailover)
{
    zorvik::test::ThrowawayPair pair(QStringLiteral(PG_THROWAWAY_SCRIPT));
    ASSERT_TRUE(pair.ok()) << pair.error().toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = pair.settings().begin(); it != pair.settings().end(); ++it)
        env.insert(it.key(), it.value());
    const ::Run r = runZload({QStringLiteral("--backend"), QStringLiteral("postgresql"), QStringLiteral("--clients"),
                              QStringLiteral("6"), QStringLiteral("--duration"), QStringLiteral("5"),
                              QStringLiteral("--reinstall"), QStringLiteral("--fallas")},
                             env);
    expectPassedWithFigures(r);
    EXPECT_TRUE(r.output.contains(QStringLiteral("primario detenido de golpe y respaldo promovido")))
        << r.output.toStdString();
}

TEST(LoadRun, refusesAServerOffTheMachine)
{
    // The child gets a copy of the whole environment with only the server settings replaced; this
    // process keeps its own. The test needs no server, so it is not skipped without one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess p;
    env.insert(QStringLiteral("ZORVIK_PG_HOST"), QStringLiteral("192.0.2.10"));
    env.insert(QStringLiteral("ZORVIK_PG_PORT"), QStringLiteral("5432"));
    env.insert(QStringLiteral("ZORVIK_PG_DB"), QStringLiteral("zorvik"));
    env.insert(QStringLiteral("ZORVIK_PG_USER"), QStringLiteral("zorvik"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ZLOAD_PROGRAM), {QStringLiteral("--backend"), QStringLiteral("postgresql"),
                                            QStringLiteral("--duration"), QStringLiteral("1")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Status 2 tells a refusal to run from the 0 of a passed run.
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(
        QString::fromUtf8(p.readAll()).contains(QStringLiteral("solo se hace contra un servidor de esta máquina")));
}

} // namespace
