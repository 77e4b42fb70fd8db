#pragma once
// The PostgreSQL of the benchmarks: ZORVIK_PG_* (scripts/pg-throwaway.sh),
// signed in as its superuser, with the demo database installed once per run.
#include "appserver/AppServer.h"
#include "components/UserError.h"

#include <benchmark/benchmark.h>

inline zorvik::ConnectionParams demoPostgresParams()
{
    return {QStringLiteral("PostgreSQL"), qEnvironmentVariable("ZORVIK_PG_DB"),
            qEnvironmentVariable("ZORVIK_PG_HOST") + QLatin1Char(':') + qEnvironmentVariable("ZORVIK_PG_PORT"),
            qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD")};
}

// The demo database in ZORVIK_PG_DB, installed when it has none yet; false,
// with the benchmark skipped, without a server.
inline bool demoPostgresReady(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("ZORVIK_PG_HOST")) {
        state.SkipWithError("ZORVIK_PG_HOST is not set");
        return false;
    }
    static const bool installed = [] {
        try {
            appsrv::installDemoDatabase(demoPostgresParams());
        } catch (const zorvik::UserError&) {
            // Already installed.
        }
        return true;
    }();
    return installed;
}
