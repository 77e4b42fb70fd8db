#include "apps/zload/FaultInjector.h"

#include "apps/zload/LoadRows.h"
#include "appserver/DbConnection.h"
#include "components/UserError.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>
#include <memory>

namespace zload {

namespace {

// The injector's own session, apart from the clients' by its name; a
// failure to open shows in the faults' notes.
std::unique_ptr<appsrv::DbConnection> administrator(const Target& t)
{
    auto c = std::make_unique<appsrv::DbConnection>(QStringLiteral("QPSQL"));
    try {
        openDirectly(*c, t, QStringLiteral("zload-fallas"));
    } catch (const zorvik::UserError&) {
        // Its statements then say why they failed.
    }
    return c;
}

QString scalar(QSqlDatabase& db, const QString& text)
{
    QSqlQuery q(db);
    if (!q.exec(text))
        return QStringLiteral("error: ") + q.lastError().text();
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

FaultInjector::FaultInjector(const Target& target, TcpProxy& proxy, int durationSeconds)
    : target_(target),
      proxy_(proxy),
      thread_([this, durationSeconds] { run(durationSeconds); })
{}

FaultInjector::~FaultInjector() = default; // the thread is joined

QStringList FaultInjector::finish()
{
    if (thread_.joinable())
        thread_.join();
    const std::lock_guard lock(mutex_);
    return done_;
}

void FaultInjector::note(const QString& line)
{
    const std::lock_guard lock(mutex_);
    done_ << line;
}

void FaultInjector::run(int durationSeconds)
{
    constexpr int kFaults = 4;
    const auto step = std::chrono::milliseconds(durationSeconds * 1000 / (kFaults + 1));
    const auto start = std::chrono::steady_clock::now();
    const auto at = [&](int n) { std::this_thread::sleep_until(start + step * n); };
    auto admin = administrator(target_);

    at(1);
    note(QStringLiteral("sesiones terminadas por el servidor: %1")
             .arg(scalar(admin->db(), QStringLiteral("SELECT COUNT(pg_terminate_backend(pid, 5000)) FROM "
                                                     "pg_stat_activity WHERE application_name = '%1'")
                                          .arg(QLatin1String(kLoadApplication)))));

    at(2);
    {
        // The load rows locked by another session for a while, as a long
        // transaction of another program does.
        QSqlQuery q(admin->db());
        q.exec(QStringLiteral("BEGIN"));
        const QString locked = scalar(admin->db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM NM_ECOPR "
                                                                  "WHERE COD_CUEN LIKE '%1%' FOR UPDATE) AS s")
                                                       .arg(QLatin1String(kAccountPrefix)));
        std::this_thread::sleep_for(std::min(step, std::chrono::milliseconds(1500)));
        q.exec(QStringLiteral("ROLLBACK"));
        note(QStringLiteral("filas bloqueadas por otra sesión: %1").arg(locked));
    }

    at(3);
    proxy_.stall();
    note(QStringLiteral("conexiones detenidas en la red: %1 abiertas hasta ahora").arg(proxy_.connections()));

    at(4);
    const QString script = qEnvironmentVariable("ZORVIK_PG_SCRIPT");
    const QString dir = qEnvironmentVariable("ZORVIK_PG_DIR");
    if (script.isEmpty() || dir.isEmpty()) {
        note(QStringLiteral("reinicio del servidor omitido: faltan ZORVIK_PG_SCRIPT y ZORVIK_PG_DIR"));
        return;
    }
    admin.reset();
    // A pair fails over: its primary stops as in a crash and the standby is
    // promoted, as a cluster manager does; a single server restarts.
    const QStringList actions = target_.standbyPort
                                    ? QStringList{QStringLiteral("stop-primary"), QStringLiteral("promote")}
                                    : QStringList{QStringLiteral("restart")};
    for (const QString& action : actions) {
        QProcess p;
        p.start(script, {action, dir});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            note(QStringLiteral("%1 del servidor falló: %2").arg(action, QString::fromUtf8(p.readAllStandardError())));
            return;
        }
    }
    note(target_.standbyPort ? QStringLiteral("primario detenido de golpe y respaldo promovido")
                             : QStringLiteral("servidor reiniciado"));
}

} // namespace zload
