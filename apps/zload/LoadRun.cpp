/*
 * Runs the clients of a load and gathers one log per client, in client order, for the checks and
 * the report. In the thread run the clients write into a shared vector of logs and may reach
 * PostgreSQL through a proxy while an injector causes faults. In the process run the settings
 * travel as command-line arguments, and each log comes back as a JSON file in a temporary folder.
 * Both paths end in runClient with settings built by clientSettings.
 */
#include "apps/zload/LoadRun.h"

#include "apps/zload/FaultInjector.h"

#include "appserver/DemoUsers.h"
#include "appserver/Resources.h"
#include "components/UserError.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <thread>

namespace zload {

namespace {

// The seed differs per client yet repeats from run to run: seed 1 gives client 3 the value 7922.
// Runs with neighbouring seeds share no client seed while there are fewer than 7919 clients.
ClientSettings clientSettings(const RunSettings& s, int client, const zorvik::ConnectionParams& params, int companySlot)
{
    ClientSettings c;
    c.params = params;
    c.client = client;
    c.companySlot = companySlot;
    // The deadline counts from this call, so a client started late still gets its full duration.
    // The cast comes before the product because 60 seconds are already 60000000000 ns, beyond a
    // 32-bit int.
    c.deadlineNs = steadyNowNs() + qint64(s.durationSeconds) * 1000000000;
    c.maxOperations = s.maxOperations;
    c.hotRows = s.hotRows;
    c.pageSize = s.pageSize;
    c.seed = s.seed * 7919u + unsigned(client);
    return c;
}

QStringList workerArguments(const RunSettings& s, int client, const QString& logFile)
{
    return {QStringLiteral("--backend"),        QStringLiteral("sqlite"),
            QStringLiteral("--sqlite"),         s.target.file,
            QStringLiteral("--duration"),       QString::number(s.durationSeconds),
            QStringLiteral("--max-operations"), QString::number(s.maxOperations),
            QStringLiteral("--hot-rows"),       QString::number(s.hotRows),
            QStringLiteral("--page"),           QString::number(s.pageSize),
            QStringLiteral("--seed"),           QString::number(s.seed),
            QStringLiteral("--worker-client"),  QString::number(client),
            QStringLiteral("--worker-log"),     logFile};
}

// A client without a usable log still takes its place in the results, with the reason as a
// failure. The texts passed here hold no ": ", so the verifier counts them as faults even when
// faults were injected.
ClientLog failedWorker(int client, const QString& why)
{
    ClientLog log;
    log.client = client;
    log.failures << why;
    return log;
}

} // namespace

// The vector has its full size before any thread starts and each thread writes only its own
// element, so the logs need no lock.
std::vector<ClientLog> runThreads(const RunSettings& settings, QStringList* faultsDone)
{
    std::vector<ClientLog> logs(std::size_t(settings.clients));
    // Faults asked for on SQLite are ignored: there is no connection to put a proxy on.
    const bool faults = settings.faults && settings.target.backend == Backend::PostgreSQL;
    Target reached = settings.target;
    std::unique_ptr<TcpProxy> proxy;
    if (faults) {
        try {
            proxy = std::make_unique<TcpProxy>(settings.target.host.toStdString(), settings.target.port);
        } catch (const std::exception& e) {
            throw zorvik::UserError(QString::fromUtf8(e.what()));
        }
        // Only the clients' copy of the target points at the proxy; the injector below gets the
        // real address from the settings.
        reached.host = QStringLiteral("127.0.0.1");
        reached.port = proxy->port();
        // Set before any client thread runs: libpq reads them at connect.
        qputenv("PGAPPNAME", kLoadApplication);
        if (!qEnvironmentVariableIsSet("ZORVIK_PG_PROGRESS_TIMEOUT"))
            qputenv("ZORVIK_PG_PROGRESS_TIMEOUT", "2"); // a stalled connection is given up soon
    }
    {
        // Declared inside the proxy's lifetime because it is given a reference to the proxy, and
        // outside the threads' block so that it works while they run.
        std::unique_ptr<FaultInjector> injector;
        if (faults)
            injector = std::make_unique<FaultInjector>(settings.target, *proxy, settings.durationSeconds);
        {
            // The end of this block joins every jthread, so the logs are complete before the
            // injector is asked to finish.
            std::vector<std::jthread> threads;
            for (int i = 0; i < settings.clients; ++i)
                threads.emplace_back([&settings, &reached, &logs, i] {
                    const ClientSettings c = clientSettings(
                        settings, i, reached.params(settings.target.role, settings.target.rolePassword), i);
                    logs[std::size_t(i)] = runClient(c);
                });
        }
        if (injector && faultsDone)
            *faultsDone << injector->finish();
    }
    if (faults) {
        // Later connections of this process no longer carry the name of the load's clients.
        qunsetenv("PGAPPNAME");
        if (faultsDone)
            *faultsDone << QStringLiteral("conexiones por el intermediario: %1").arg(proxy->connections());
    }
    return logs;
}

// Clients take the demo users in turn and move to the next company slot after each full round.
// With 3 users, client 7 signs in as user 1 with slot 2, so no two clients share both user and
// slot. A result other than 0 makes runProcesses discard the log.
int runWorker(const RunSettings& settings, int client, const QString& logFile)
{
    appsrv::ensureResources();
    const appsrv::DemoUsers demo = appsrv::loadDemoUsers();
    const auto users = int(demo.users.size());
    const appsrv::DemoUser& user = demo.users[client % users];
    const ClientLog log =
        runClient(clientSettings(settings, client, settings.target.params(user.code, user.password), client / users));
    QFile f(logFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    f.write(toJsonLine(log));
    // Buffered data reaches the file here, so a write that fails, as on a full disk, shows in the
    // exit code.
    return f.flush() ? 0 : 2;
}

std::vector<ClientLog> runProcesses(const RunSettings& settings)
{
    // The folder is deleted with this object, so the logs have to be read before the function
    // returns.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw zorvik::UserError(
            QStringLiteral("No se pudo crear una carpeta temporal para los registros de la carga."));
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < settings.clients; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(settings.program, workerArguments(settings, i, dir.filePath(QStringLiteral("client%1.json").arg(i))));
        workers.push_back(std::move(p));
    }
    // Bounded: a worker that outlives its run by two minutes is stopped.
    const int waitMs = (settings.durationSeconds + 120) * 1000;
    std::vector<ClientLog> logs;
    for (int i = 0; i < settings.clients; ++i) {
        QProcess& p = *workers[std::size_t(i)];
        // The limit starts again for each worker: a run of 60 seconds waits up to 180000 ms here,
        // whatever the earlier workers took.
        if (!p.waitForFinished(waitMs)) {
            p.kill();
            p.waitForFinished(5000);
            logs.push_back(failedWorker(i, QStringLiteral("el proceso no terminó a tiempo")));
            continue;
        }
        QFile f(dir.filePath(QStringLiteral("client%1.json").arg(i)));
        // The exit state is checked before the file is opened, so a log left half written by a
        // failed worker is never parsed.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !f.open(QIODevice::ReadOnly)) {
            logs.push_back(failedWorker(
                i, QStringLiteral("el proceso terminó sin dejar su registro (estado %1)").arg(p.exitCode())));
            continue;
        }
        logs.push_back(clientLogFromJson(QJsonDocument::fromJson(f.readAll()).object()));
    }
    return logs;
}

} // namespace zload
