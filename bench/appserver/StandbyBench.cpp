// The module on a primary with a synchronous hot standby, each benchmark on
// a pair of its own (scripts/pg-throwaway.sh start-pair): one single-row
// lookup of command text through the reader on the standby, beside the same
// with the reader kept on the primary (ZORVIK_PG_READER=primary); and the
// time from the end of a promotion (after the primary stopped as in a
// crash) until the writer has committed on the promoted standby.
#include "appserver/AppServer.h"
#include "appserver/postgresql/PgDriver.h"
#include "bench/support/EntityLookup.h"
#include "components/UserError.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace zorvik;

namespace {

// A pair started for one benchmark, with its settings in this process's
// environment while it lives.
class Pair {
public:
    Pair()
    {
        ok_ = dir_.isValid() && run("start-pair");
        QFile env(dir_.filePath(QStringLiteral("env")));
        ok_ = ok_ && env.open(QIODevice::ReadOnly);
        for (const QByteArray& line : ok_ ? env.readAll().split('\n') : QList<QByteArray>{}) {
            const qsizetype eq = line.indexOf('=');
            if (line.startsWith("export ") && eq > 0)
                values_.insert(QString::fromUtf8(line.mid(7, eq - 7)), QString::fromUtf8(line.mid(eq + 1)));
        }
        try {
            ok_ = ok_ && (appsrv::installDemoDatabase(params()), true);
        } catch (const UserError& e) {
            error_ = e.message().toStdString();
            ok_ = false;
        }
    }
    ~Pair() { run("stop"); }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    bool ok(benchmark::State& state) const
    {
        if (!ok_)
            state.SkipWithError(error_.empty() ? "the pair did not start" : error_.c_str());
        return ok_;
    }
    ConnectionParams params() const
    {
        return {QStringLiteral("PostgreSQL"), values_.value(QStringLiteral("ZORVIK_PG_DB")),
                values_.value(QStringLiteral("ZORVIK_PG_SERVER")), values_.value(QStringLiteral("ZORVIK_PG_USER")),
                values_.value(QStringLiteral("ZORVIK_PG_PASSWORD"))};
    }
    bool run(const char* action)
    {
        QProcess p;
        p.start(QStringLiteral("bash"),
                {QStringLiteral(PG_THROWAWAY_SCRIPT), QString::fromLatin1(action), dir_.path()});
        const bool done = p.waitForFinished(60000) && p.exitCode() == 0;
        if (!done)
            error_ = p.readAllStandardError().toStdString();
        return done;
    }

private:
    QTemporaryDir dir_;
    QHash<QString, QString> values_;
    bool ok_ = false;
    std::string error_;
};

void lookup(benchmark::State& state, const char* reader)
{
    Pair pair;
    if (!pair.ok(state))
        return;
    qputenv("ZORVIK_PG_READER", reader);
    auto server = appsrv::createServer(pair.params());
    qunsetenv("ZORVIK_PG_READER");
    zorvik::bench::timeEntityLookup(state, *server);
}

void BM_PgPairLookupOnStandby(benchmark::State& state)
{
    lookup(state, "standby");
}
BENCHMARK(BM_PgPairLookupOnStandby)->UseRealTime();

void BM_PgPairLookupOnPrimary(benchmark::State& state)
{
    lookup(state, "primary");
}
BENCHMARK(BM_PgPairLookupOnPrimary)->UseRealTime();

// From the end of the promotion until a write transaction commits on the
// promoted standby, trying as the next actions of a user would.
void BM_PgPairWriterAfterPromotion(benchmark::State& state)
{
    for (auto _ : state) {
        Pair pair;
        if (!pair.ok(state))
            return;
        appsrv::PgDriver driver(pair.params());
        if (!pair.run("stop-primary") || !pair.run("promote")) {
            state.SkipWithError("the failover did not run");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + std::chrono::seconds(30);
        for (;;) {
            try {
                driver.resume();
                driver.beginWrite();
                driver.commitWrite();
                driver.endAction();
                break;
            } catch (const UserError&) {
                driver.rollbackWrite();
                driver.endAction();
                if (std::chrono::steady_clock::now() > until) {
                    state.SkipWithError("no write went through on the promoted standby");
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_PgPairWriterAfterPromotion)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
