// What the start-up costs against the ECU's real line.
//
// StartupAgainstPacedEcu: from Enter at the start-up screen to the main
// window standing alone with the configuration loaded (the progress window
// gone, the main window shown and painted at its size, nothing left for the
// event loop to do), as the program goes through it: the start-up
// connection, the whole read and its backup, the hand-over to the event loop
// and the maximised main window. Each start-up runs in a process of its own,
// as a real one starts with nothing cached. The ECU is the built-in
// simulated ECU of the link library (MIRAVO_PORT=sim) paced at 19200 baud
// (MIRAVO_SIM=baud=19200), so every answer takes the wire time of the real
// line; the screen is offscreen, 1920 x 1080 unless QT_QPA_PLATFORM says
// otherwise. Beside the time: the wire time of the same exchanges, when the
// last value of the read was answered, and how long after that the main
// window stood alone, and how much of that the program spent working (CPU
// time, which other work on the machine does not stretch). Once with an
// empty backup folder, once with the 3,000 copies of a year in it (the
// copy taken after the read looks for the newest of its ECU). Target: at
// most 100 ms after the last answer.

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "GlobalData.h"
#include "LineCountingLink.h"
#include "LinkLibrary.h"
#include "Startup.h"
#include "TemporarySettings.h"
#include "TestPaths.h"
#include "main/StartupSequence.h"
#include "main/TFormAttesa.h"
#include "main/TFormMain.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "view/TFormVisualizza.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr int LineBaud = 19200;
// Far longer than any start-up: a start-up that never ends is a fault.
constexpr int GiveUpMilliseconds = 20000;

using Clock = LineCountingLink::Clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Waits, in the event loop, until the main window stands alone: the
// progress window gone, the main window shown and painted at its last size,
// and nothing left for the event loop to do.
class StandingAloneWatch : public QObject
{
public:
    explicit StandingAloneWatch(TFormMain& window) : m_window(window)
    {
        window.installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &StandingAloneWatch::check);
    }

    // False when it did not happen in time.
    bool wait()
    {
        QTimer::singleShot(GiveUpMilliseconds, &m_loop, &QEventLoop::quit);
        m_loop.exec();
        return m_done;
    }

    Clock::time_point at;
    std::clock_t cpuAt = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Resize)
            m_painted = false;
        if (watched == &m_window && event->type() == QEvent::Paint && m_window.isVisible())
            m_painted = true;
        return false;
    }

private:
    void check()
    {
        if (m_done || !m_painted || !m_window.findChildren<TFormAttesa*>().isEmpty())
            return;
        at = Clock::now();
        cpuAt = std::clock();
        m_done = true;
        m_loop.quit();
    }

    TFormMain& m_window;
    QEventLoop m_loop;
    bool m_painted = false;
    bool m_done = false;
};

// The program's objects around one link library, settings and backups in
// temporary folders.
struct Program
{
    TemporarySettings settings;
    QTemporaryDir backups;
    LinkLibrary library;
    std::unique_ptr<LineCountingLink> link;
    std::unique_ptr<ConfCar> store;
    std::unique_ptr<GlobalData> globals;
    std::unique_ptr<GlobalData::Installation> installedSettings;
    std::unique_ptr<EcuSession> session;
    QString failure;

    // moreSimOptions: further "name=value" items for the simulated ECU.
    bool open(const QByteArray& moreSimOptions = {})
    {
        qputenv("MIRAVO_PORT", "sim");
        qputenv("MIRAVO_SIM", QByteArrayLiteral("engine=0,baud=") + QByteArray::number(LineBaud) +
                                  moreSimOptions);
        if (!library.load(QStringLiteral(MIRAVO_BIN_DIR), &failure))
            return false;
        link = std::make_unique<LineCountingLink>(library.link());
        Startup::setUpLink(*link);
        store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), link.get());
        session = std::make_unique<EcuSession>(store.get(), link.get());
        bool ok = true;
        globals = std::make_unique<GlobalData>(ok, [](const QString&) { return true; });
        globals->discard();
        installedSettings = std::make_unique<GlobalData::Installation>(globals.get());
        return true;
    }

    ~Program()
    {
        installedSettings.reset();
        session.reset();
        library.unload();
    }
};

// What one start-up came to, as a process tells it to the benchmark.
struct Figures
{
    double totalMs = 0;
    double wireMs = 0;
    double lastReadMs = 0;
    double afterReadMs = 0;
    // What the program itself worked in that time, whatever else runs.
    double afterReadCpuMs = 0;
    int exchanges = 0;
    QString failure;

    QByteArray toLine() const
    {
        if (!failure.isEmpty())
            return "failure " + failure.toUtf8() + '\n';
        return QByteArrayLiteral("figures ") + QByteArray::number(totalMs) + ' ' +
               QByteArray::number(wireMs) + ' ' + QByteArray::number(lastReadMs) + ' ' +
               QByteArray::number(afterReadMs) + ' ' + QByteArray::number(afterReadCpuMs) + ' ' +
               QByteArray::number(exchanges) + '\n';
    }

    static Figures fromLine(const QByteArray& line)
    {
        Figures figures;
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.value(0) != "figures" || fields.size() != 7) {
            figures.failure = line.startsWith("failure ") ? QString::fromUtf8(line.mid(8).trimmed())
                                                          : QStringLiteral("no figures");
            return figures;
        }
        figures.totalMs = fields[1].toDouble();
        figures.wireMs = fields[2].toDouble();
        figures.lastReadMs = fields[3].toDouble();
        figures.afterReadMs = fields[4].toDouble();
        figures.afterReadCpuMs = fields[5].toDouble();
        figures.exchanges = fields[6].toInt();
        return figures;
    }
};

// One start-up in this process, driven as a user would: Enter on the
// start-up screen. Any message box is a failure of the set-up.
// A backup folder as a workshop's is after a while: copies of several
// ECUs, one an hour, none of them holding what the ECU holds now.
bool fillBackupFolder(const QString& path, int copies)
{
    if (!QDir().mkpath(path))
        return false;
    ConfCar other;
    *other.SlotOf(5) = 30;
    const QByteArray text = other.fileText();
    const QDateTime first(QDate(2025, 1, 1), QTime(8, 0));
    for (int copy = 0; copy < copies; ++copy) {
        QFile file(QDir(path).filePath(ConfigurationBackups::fileNameFor(first.addSecs(copy * 3600),
                                                                         copy % 3, 30 + copy % 2)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
    }
    return true;
}

Figures startOnce(int copies)
{
    Figures figures;
    Program program;
    if (!program.open()) {
        figures.failure = QStringLiteral("link library: %1").arg(program.failure);
        return figures;
    }
    QString unexpected;
    Platform::setMessageBoxHandler([&unexpected](const Platform::MessageBoxRecord& record) {
        unexpected = record.text;
        return QMessageBox::Ok;
    });
    Clock::time_point enter;
    // Nothing may answer through them once they are gone.
    struct AnswerersInstalled
    {
        ~AnswerersInstalled()
        {
            Platform::setModalHandler({});
            Platform::setMessageBoxHandler({});
        }
    } installed;
    Platform::setModalHandler([&enter](QDialog& dialog) {
        enter = Clock::now();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    const QString backupFolder = program.backups.filePath(QStringLiteral("Backup"));
    if (!fillBackupFolder(backupFolder, copies)) {
        figures.failure = QStringLiteral("the backup folder cannot be filled");
        return figures;
    }
    program.session->backups().setFolder(backupFolder);

    TFormMain window(*program.session);
    StartupSequence startup(window, {QStringLiteral("miravo")}, QStringLiteral(MIRAVO_BIN_DIR));
    if (startup.run() != StartupSequence::Outcome::Opened) {
        figures.failure = QStringLiteral("the start-up stopped: %1").arg(unexpected);
        return figures;
    }
    StandingAloneWatch watch(window);
    Startup::showMainWindow(window);
    if (!watch.wait()) {
        figures.failure = QStringLiteral("the main window never stood alone");
        return figures;
    }
    if (!unexpected.isEmpty() || !program.link->IsConnected()) {
        figures.failure = QStringLiteral("the start-up failed: %1").arg(unexpected);
        return figures;
    }
    figures.totalMs = millisecondsBetween(enter, watch.at);
    figures.wireMs = program.link->lineSeconds(LineBaud) * 1000.0;
    figures.lastReadMs = millisecondsBetween(enter, program.link->lastRead);
    figures.afterReadMs = millisecondsBetween(program.link->lastRead, watch.at);
    figures.afterReadCpuMs =
        1000.0 * double(watch.cpuAt - program.link->lastReadCpu) / CLOCKS_PER_SEC;
    figures.exchanges = program.link->exchanges;
    window.close();
    program.link->Disconnect();
    return figures;
}

const char* const OnceArgument = "--startup-once";
const char* const UnplugArgument = "--unplug-once";

// Runs the event loop for a while, or until done says so (looked at every
// 20 ms): it sleeps while nothing happens, as the program's own loop does.
bool runUntil(int milliseconds, const std::function<bool()>& done = {})
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    QTimer check;
    if (done) {
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        check.start(20);
    }
    loop.exec();
    return !done || done();
}

// The program started against the paced simulated ECU, the live view open:
// its USB adapter pulled out for a while, then plugged back in. Prints the
// share of a core the program took while the adapter was out, and the time
// from the adapter back to the live view reading again.
QByteArray unplugOnce(int seconds)
{
    QTemporaryDir folder;
    const QString adapter = folder.filePath(QStringLiteral("adapter"));
    Program program;
    if (!program.open(",adapter-pulled-file=" + QFile::encodeName(adapter)))
        return "failure link library: " + program.failure.toUtf8() + '\n';
    Platform::setModalHandler([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); });
    QString unexpected;
    Platform::setMessageBoxHandler([&unexpected](const Platform::MessageBoxRecord& record) {
        unexpected = record.text;
        return QMessageBox::Ok;
    });
    program.session->backups().setFolder(program.backups.filePath(QStringLiteral("Backup")));
    TFormMain window(*program.session);
    StartupSequence startup(window, {QStringLiteral("miravo")}, QStringLiteral(MIRAVO_BIN_DIR));
    const bool opened = startup.run() == StartupSequence::Outcome::Opened;
    Platform::setModalHandler({});
    if (!opened || !program.link->IsConnected())
        return "failure the start-up failed: " + unexpected.toUtf8() + '\n';
    Startup::showMainWindow(window);
    TFormVisualizza view(&window, *program.session);
    view.show();
    runUntil(500);

    QFile pulled(adapter);
    if (!pulled.open(QIODevice::WriteOnly))
        return "failure the adapter cannot be pulled out\n";
    pulled.close();
    const auto watching = [&] {
        return program.session->linkState() == EcuSession::LinkState::Watching;
    };
    if (!runUntil(GiveUpMilliseconds, watching))
        return "failure the program never lost the ECU\n";
    const std::clock_t cpuAtStart = std::clock();
    QElapsedTimer out;
    out.start();
    runUntil(seconds * 1000);
    const double cpuSeconds = double(std::clock() - cpuAtStart) / CLOCKS_PER_SEC;
    const double outSeconds = out.elapsed() / 1000.0;

    QFile::remove(adapter);
    const Clock::time_point back = Clock::now();
    if (!runUntil(GiveUpMilliseconds, [&] { return program.link->lastLiveRead > back; }))
        return "failure the live view never read again\n";
    const double backMs = millisecondsBetween(back, program.link->lastLiveRead);
    Platform::setMessageBoxHandler({});
    window.close();
    return "figures " + QByteArray::number(100.0 * cpuSeconds / outSeconds) + ' ' +
           QByteArray::number(outSeconds) + ' ' + QByteArray::number(backMs) + '\n';
}

void AdapterPulledOutAndBack(benchmark::State& state)
{
    const int seconds = qEnvironmentVariableIsSet("MIRAVO_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("MIRAVO_BENCH_SECONDS")
                            : 10;
    for (auto _ : state) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(UnplugArgument), QString::number(seconds)});
        if (!process.waitForFinished(seconds * 1000 + 3 * GiveUpMilliseconds)) {
            state.SkipWithError("the unplugging process did not end");
            break;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        if (fields.value(0) != "figures" || fields.size() != 4) {
            state.SkipWithError(qPrintable(QString::fromUtf8(fields.join(' '))));
            break;
        }
        const double corePercent = fields[1].toDouble();
        const double backMs = fields[3].toDouble();
        state.SetIterationTime(backMs / 1000.0);
        state.counters["core_percent_while_out"] = corePercent;
        state.counters["back_to_live_ms"] = backMs;
        std::printf("adapter out for %.1f s: %.2f %% of one core (target: under 1 %%); back to "
                    "the live view reading again in %.0f ms (target: at most 2000 ms)\n",
                    fields[2].toDouble(), corePercent, backMs);
    }
}
BENCHMARK(AdapterPulledOutAndBack)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void StartupAgainstPacedEcu(benchmark::State& state)
{
    Figures sum;
    for (auto _ : state) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(OnceArgument), QString::number(state.range(0))});
        if (!process.waitForFinished(2 * GiveUpMilliseconds)) {
            state.SkipWithError("the start-up process did not end");
            break;
        }
        const Figures figures = Figures::fromLine(process.readAllStandardOutput());
        if (!figures.failure.isEmpty()) {
            state.SkipWithError(qPrintable(figures.failure));
            break;
        }
        state.SetIterationTime(figures.totalMs / 1000.0);
        sum.wireMs += figures.wireMs;
        sum.lastReadMs += figures.lastReadMs;
        sum.afterReadMs += figures.afterReadMs;
        sum.afterReadCpuMs += figures.afterReadCpuMs;
        sum.exchanges += figures.exchanges;
        std::printf("start-up: %.0f ms from Enter to the main window alone; the wire needs "
                    "%.0f ms; last value read after %.0f ms, then %.0f ms to the window alone "
                    "(target: at most 100 ms), %.0f ms of them working\n",
                    figures.totalMs, figures.wireMs, figures.lastReadMs, figures.afterReadMs,
                    figures.afterReadCpuMs);
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["wire_ms"] = benchmark::Counter(sum.wireMs, perIteration);
    state.counters["last_read_ms"] = benchmark::Counter(sum.lastReadMs, perIteration);
    state.counters["after_read_ms"] = benchmark::Counter(sum.afterReadMs, perIteration);
    state.counters["after_read_cpu_ms"] = benchmark::Counter(sum.afterReadCpuMs, perIteration);
    state.counters["exchanges"] = benchmark::Counter(sum.exchanges, perIteration);
}
// Other work on the machine delays some start-ups: the median of nine is the
// figure to compare.
BENCHMARK(StartupAgainstPacedEcu)
    ->ArgName("copies_kept")
    ->Arg(0)
    ->Arg(3000)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Offscreen, on a screen of a common workshop PC (1920 x 1080): the main
// window is scaled up to it as in use. An 800 x 600 screen would leave
// the scaling out.
bool useWorkshopScreen(const QTemporaryDir& folder)
{
    QFile config(folder.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(R"({"screens": [{"name": "Workshop", "x": 0, "y": 0, "width": 1920,
                         "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], UnplugArgument) == 0) {
        QApplication application(argc, argv);
        const QByteArray line = unplugOnce(QByteArray(argv[2]).toInt());
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return 0;
    }
    if (argc == 3 && qstrcmp(argv[1], OnceArgument) == 0) {
        QApplication application(argc, argv);
        const QByteArray line = startOnce(QByteArray(argv[2]).toInt()).toLine();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return 0;
    }
    QTemporaryDir folder;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !useWorkshopScreen(folder))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
