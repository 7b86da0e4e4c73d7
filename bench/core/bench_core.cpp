// The cost of saving and loading a whole configuration file, and of one
// single-value round trip through the store.
#include "ConfCar.h"
#include "FakeLink.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
void saveFile(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeLink link;
    ConfCar store(dir.filePath("bench.mrv"), &link);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.SaveFile());
}
BENCHMARK(saveFile);

void loadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeLink link;
    ConfCar store(dir.filePath("bench.mrv"), &link);
    store.SaveFile();
    for (auto _ : state) {
        link.clearCalls();
        benchmark::DoNotOptimize(store.LoadFile());
    }
}
BENCHMARK(loadFile);

void setAndGetParameter(benchmark::State& state)
{
    FakeLink link;
    ConfCar store(QStringLiteral("bench.mrv"), &link);
    int speed = 1000;
    for (auto _ : state) {
        store.SetParameter(56, speed);
        benchmark::DoNotOptimize(store.GetParameter(56));
        speed = speed == 4000 ? 1000 : speed + 100;
        link.clearCalls();
    }
}
BENCHMARK(setAndGetParameter);
} // namespace

BENCHMARK_MAIN();
