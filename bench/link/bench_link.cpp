// Exchanges per second through the link library against ecu-sim on a
// pseudo-terminal, and the time of a whole bulk read and bulk write; beside
// each, the time the same bytes would take on the ECU's 19200-baud line.

#include "ConfCar.h"
#include "EcuLink.h"
#include "EcuSimProcess.h"
#include "LineCountingLink.h"
#include "LinkLibrary.h"
#include "TestPaths.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The ECU's line.
constexpr int LineBaud = 19200;

LineCountingLink* counter = nullptr;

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

BENCHMARK(Exchange)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BulkRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BulkWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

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
