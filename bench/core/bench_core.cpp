// The cost of saving and loading a whole configuration file, of one
// single-value round trip through the store, of comparing two
// configurations, of keeping a backup (in an empty folder and among a year
// of copies), and of datalogs: one poll of the live blocks alone and with
// its row recorded, and reading an hour's recording.
#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConfigurationComparison.h"
#include "Datalog.h"
#include "FakeLink.h"
#include "LivePoller.h"
#include "RecordingFixture.h"

#include <QFile>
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

// The defaults with several values changed: a scalar, array elements, a bit
// no parameter shows, and an inverted throttle sensor, which changes every
// throttle voltage shown.
ConfCar changedConfiguration()
{
    FakeLink link;
    ConfCar store(QStringLiteral("bench.mrv"), &link);
    store.SetParameter(56, 2500);
    store.SetParameter(58, 70);
    store.SetElement(25, 1, 1.5);
    store.SetElement(61, 3, 140);
    store.SetOpticalSensor(true);
    store.SetParameter(3, 1);
    return store.detachedCopy();
}

void compareConfigurations(benchmark::State& state)
{
    const ConfCar before;
    const ConfCar after = changedConfiguration();
    qsizetype differences = 0;
    for (auto _ : state) {
        const QVector<ParameterDifference> found = ConfigurationComparison::compare(before, after);
        differences = found.size();
        benchmark::DoNotOptimize(found.constData());
    }
    state.counters["differences"] = double(differences);
}
BENCHMARK(compareConfigurations);

// A backup that is written: the folder holds an older copy of another
// configuration of the same ECU, so every save lists the folder, reads that
// copy and writes a new file. The new file is removed untimed, so the
// folder, and what each save does, stays the same.
void writeBackup(benchmark::State& state)
{
    QTemporaryDir dir;
    const ConfigurationBackups backups(dir.path());
    const QDateTime earlier(QDate(2026, 1, 1), QTime(8, 0));
    ConfCar older = changedConfiguration();
    backups.save(older, earlier);
    ConfCar store;
    const QDateTime now = earlier.addSecs(60);
    for (auto _ : state) {
        QString writtenPath;
        if (backups.save(store, now, nullptr, &writtenPath) !=
            ConfigurationBackups::Result::Written) {
            state.SkipWithError("the backup was not written");
            break;
        }
        state.PauseTiming();
        QFile::remove(writtenPath);
        state.ResumeTiming();
    }
}
BENCHMARK(writeBackup);

// Keeps a copy of the default configuration, then times backing up the same
// again: the check that finds it unchanged and writes nothing.
void checkUnchangedBackups(benchmark::State& state, const ConfigurationBackups& backups)
{
    ConfCar store;
    const QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    backups.save(store, now);
    for (auto _ : state) {
        if (backups.save(store, now.addSecs(60)) != ConfigurationBackups::Result::Unchanged) {
            state.SkipWithError("the unchanged configuration was written again");
            break;
        }
    }
}

// A backup of a configuration that the newest copy already holds.
void unchangedBackupCheck(benchmark::State& state)
{
    QTemporaryDir dir;
    const ConfigurationBackups backups(dir.path());
    checkUnchangedBackups(state, backups);
}
BENCHMARK(unchangedBackupCheck);

// The same check in a folder that holds a year of copies, as a workshop's
// does: 3,000 copies of six ECUs, one an hour. Each complete read at
// connection pays it before the main window stands alone.
void unchangedBackupCheckAmongAYearOfCopies(benchmark::State& state)
{
    QTemporaryDir dir;
    const ConfigurationBackups backups(dir.path());
    const QDateTime first(QDate(2025, 1, 1), QTime(8, 0));
    const QByteArray older = changedConfiguration().acceptedEcuFileText();
    for (int copy = 0; copy < 3000; ++copy) {
        QFile file(dir.filePath(ConfigurationBackups::fileNameFor(first.addSecs(copy * 3600),
                                                                  copy % 3, 30 + copy % 2)));
        if (!file.open(QIODevice::WriteOnly) || file.write(older) != older.size()) {
            state.SkipWithError("the folder cannot be filled");
            return;
        }
    }
    checkUnchangedBackups(state, backups);
}
BENCHMARK(unchangedBackupCheckAmongAYearOfCopies)->Unit(benchmark::kMillisecond);

// One tick of the live poll against a fake link, as the live view and
// miravo-cli make it: the yardstick for recording's share below.
void pollTick(benchmark::State& state)
{
    FakeLink link;
    link.connected = true;
    LivePoller poller(&link, nullptr);
    int step = 0;
    for (auto _ : state) {
        revEngine(link, ++step);
        benchmark::DoNotOptimize(poller.tick());
        link.clearCalls();
    }
}
BENCHMARK(pollTick)->Unit(benchmark::kMicrosecond);

// The same tick with its row recorded to a datalog on disk.
void pollAndRecordTick(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeLink link;
    link.connected = true;
    LivePoller poller(&link, nullptr);
    DatalogWriter writer;
    if (!writer.open(dir.filePath("bench.csv"))) {
        state.SkipWithError("the datalog cannot be written");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        revEngine(link, ++step);
        benchmark::DoNotOptimize(
            writer.record(poller, poller.tick(), writer.elapsedMilliseconds()));
        link.clearCalls();
    }
}
BENCHMARK(pollAndRecordTick)->Unit(benchmark::kMicrosecond);

// Reading an hour's recording (36,000 rows), as the chart window opens it.
void readHourDatalog(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hour.csv");
    writeAnHourOfReadings(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(Datalog::read(path).rows.size());
}
BENCHMARK(readHourDatalog)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
