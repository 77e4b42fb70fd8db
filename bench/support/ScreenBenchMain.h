#pragma once
// The start of a benchmark program that loads the screen: offscreen unless a
// platform was chosen, a demo data folder of its own (never the user's), and
// messages printed instead of waited on.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

inline int runScreenBenchmarks(int argc, char** argv, const std::function<void()>& beforeTiming = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir data;
    if (!data.isValid())
        return 1;
    qputenv("ZORVIK_DATA_DIR", QDir::toNativeSeparators(data.path()).toLocal8Bit());
    qputenv("ZORVIK_MENSAJES", "consola");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (beforeTiming)
        beforeTiming();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
