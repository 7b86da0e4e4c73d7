// What the live parameter view costs.
//
// LiveViewTick: one timer tick and the repaint it causes, offscreen, against a
// fake link whose values change on every tick.
//
// LiveViewTickRecording: the same tick while the view records a datalog;
// the difference from LiveViewTick is what recording costs a tick.
//
// OpenHourDatalog: opening an hour's datalog (36,000 rows) in the chart
// window: reading the file, building the window and its first paint.
// Target: well under a second.
//
// LiveViewAgainstSimulatedEcu: the window open for 30 seconds (or
// MIRAVO_BENCH_SECONDS) against the built-in simulated ECU of the link
// library (MIRAVO_PORT=sim), its timer running as in use; reports the CPU
// seconds of the process and the share of one core. Target: under 1 %.

#include "ConfCar.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "FakeLink.h"
#include "LinkLibrary.h"
#include "RecordingFixture.h"
#include "TFormGrafico.h"
#include "TFormVisualizza.h"
#include "TestPaths.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

// The view needs no dictionary here; its missing-dictionary notice is
// answered without showing it.
void answerMessageBoxes()
{
    Platform::setMessageBoxHandler(
        [](const Platform::MessageBoxRecord&) { return QMessageBox::Ok; });
}

// Ticks of the open view against a fake link; recording: into a datalog.
void runLiveViewTicks(benchmark::State& state, bool recording)
{
    answerMessageBoxes();
    FakeLink link;
    link.connected = true;
    ConfCar confCar(QStringLiteral("default.vkt"), &link);
    EcuSession session(&confCar, &link);
    TFormVisualizza window(nullptr, session);
    window.timer()->stop();
    window.show();
    QCoreApplication::processEvents();
    QTemporaryDir folder;
    if (recording && !window.datalogWriter().open(folder.filePath(QStringLiteral("bench.csv")))) {
        state.SkipWithError("the datalog cannot be written");
        return;
    }

    int step = 0;
    for (auto _ : state) {
        revEngine(link, ++step);
        window.Timer1Timer();
        QCoreApplication::processEvents();
        link.clearCalls();
    }
}

void LiveViewTick(benchmark::State& state)
{
    runLiveViewTicks(state, false);
}
BENCHMARK(LiveViewTick)->Unit(benchmark::kMicrosecond);

void LiveViewTickRecording(benchmark::State& state)
{
    runLiveViewTicks(state, true);
}
BENCHMARK(LiveViewTickRecording)->Unit(benchmark::kMicrosecond);

void OpenHourDatalog(benchmark::State& state)
{
    answerMessageBoxes();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hour.csv"));
    writeAnHourOfReadings(path);
    for (auto _ : state) {
        Datalog::ReadResult read = Datalog::read(path);
        TFormGrafico window(nullptr, std::move(read.rows), QStringLiteral("hour.csv"));
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(OpenHourDatalog)->Unit(benchmark::kMillisecond)->UseRealTime();

double processCpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void LiveViewAgainstSimulatedEcu(benchmark::State& state)
{
    answerMessageBoxes();
    qputenv("MIRAVO_PORT", "sim");
    LinkLibrary library;
    QString error;
    if (!library.load(QStringLiteral(MIRAVO_BIN_DIR), &error)) {
        state.SkipWithError(qPrintable(QStringLiteral("link library: %1").arg(error)));
        return;
    }
    EcuLink* link = library.link();
    link->SetOptionA(0);
    link->SetOptionB(4);
    link->AttachScreen(nullptr);
    if (!link->Connect() || link->StartCommunication() == 0) {
        state.SkipWithError("the simulated ECU does not answer");
        return;
    }
    ConfCar confCar(QStringLiteral("default.vkt"), link);
    EcuSession session(&confCar, link);
    confCar.ReadAllFromEcu();

    const int seconds = qEnvironmentVariableIsSet("MIRAVO_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("MIRAVO_BENCH_SECONDS")
                            : 30;
    for (auto _ : state) {
        TFormVisualizza window(nullptr, session);
        window.show();
        QCoreApplication::processEvents();

        QElapsedTimer wall;
        wall.start();
        const double cpuAtStart = processCpuSeconds();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &window, &QDialog::accept);
        window.exec();
        const double cpu = processCpuSeconds() - cpuAtStart;
        const double elapsed = wall.elapsed() / 1000.0;

        state.counters["cpu_seconds"] = cpu;
        state.counters["wall_seconds"] = elapsed;
        state.counters["core_percent"] = 100.0 * cpu / elapsed;
        std::printf("live view against the simulated ECU: %.3f CPU s in %.1f s = %.2f %% of one "
                    "core (target: under 1 %%)\n",
                    cpu, elapsed, 100.0 * cpu / elapsed);
    }
    link->Disconnect();
}
BENCHMARK(LiveViewAgainstSimulatedEcu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
