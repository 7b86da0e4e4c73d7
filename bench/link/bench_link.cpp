// Exchanges per second through the link library against ecu-sim on a
// pseudo-terminal, and the time of a whole bulk read and bulk write; beside
// each, the time the same bytes would take on the ECU's 19200-baud line.
// Last, the reconnection watch's try against an ECU gone silent: the
// longest any one try holds the caller (the window's thread) is the figure.

#include "ConfCar.h"
#include "EcuLink.h"
#include "EcuSimProcess.h"
#include "LineCountingLink.h"
#include "LinkLibrary.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// The ECU's line.
constexpr int LineBaud = 19200;

LineCountingLink* counter = nullptr;
// A second simulated ECU that answers the hello and then nothing.
QString silentPort;
QString answeringPort;

void reportLineTime(benchmark::State& state)
{
    const double perIteration = double(counter->bytes) / double(state.iterations());
    state.counters["line_bytes"] = perIteration;
    state.counters["line_ms_at_19200"] =
        counter->lineSeconds(LineBaud) * 1000.0 / double(state.iterations());
    counter->clear();
}

void Exchange(benchmark::State& state)
{
    unsigned char identification[4];
    counter->clear();
    for (auto _ : state) {
        if (!counter->ReadIdentification(identification))
            state.SkipWithError("the ECU did not answer");
    }
    state.SetItemsProcessed(state.iterations());
    reportLineTime(state);
}

void BulkRead(benchmark::State& state)
{
    ConfCar store(QStringLiteral("bench.vkt"), counter);
    counter->clear();
    for (auto _ : state)
        store.ReadAllFromEcu();
    reportLineTime(state);
}

void BulkWrite(benchmark::State& state)
{
    ConfCar store(QStringLiteral("bench.vkt"), counter);
    store.ReadAllFromEcu();
    counter->clear();
    for (auto _ : state)
        store.WriteAllToEcu();
    reportLineTime(state);
}

bool connectOn(const QString& port)
{
    counter->Disconnect();
    qputenv("MIRAVO_PORT", port.toLocal8Bit());
    return counter->Connect() && counter->StartCommunication();
}

void SilentProbe(benchmark::State& state)
{
    if (!connectOn(silentPort)) {
        state.SkipWithError("no connection to the silent ECU");
        return;
    }
    // Three unanswered exchanges: the link counts the ECU gone.
    int cells[6] = {};
    while (counter->IsConnected())
        counter->ReadParameter(2, cells);
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (counter->Probe())
            state.SkipWithError("the silent ECU answered");
        longest = std::max(longest, timer.nsecsElapsed());
    }
    state.counters["longest_try_ms"] = double(longest) / 1e6;
    counter->Disconnect();
    if (!connectOn(answeringPort))
        state.SkipWithError("no connection back to the answering ECU");
}

BENCHMARK(Exchange)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BulkRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BulkWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SilentProbe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    EcuSimProcess sim;
    QString errorText;
    if (!sim.start({"--engine", "0"}, &errorText)) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText));
        return 1;
    }
    EcuSimProcess silentSim;
    if (!silentSim.start({"--engine", "0", "--silent-after", "1"}, &errorText)) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText));
        return 1;
    }
    silentPort = silentSim.path();
    answeringPort = sim.path();
    qputenv("MIRAVO_PORT", sim.path().toLocal8Bit());
    LinkLibrary library;
    if (!library.load(QStringLiteral(MIRAVO_BIN_DIR), &errorText)) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText));
        return 1;
    }
    LineCountingLink lineCounter(library.link());
    counter = &lineCounter;
    if (!lineCounter.Connect() || !lineCounter.StartCommunication()) {
        std::fprintf(stderr, "no connection to ecu-sim on %s\n", qPrintable(sim.path()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lineCounter.Disconnect();
    return 0;
}
