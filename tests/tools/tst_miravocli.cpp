/*
 * Runs the built command-line tool as a child process against a simulated ECU reached through a
 * pseudo-terminal, and checks its exit codes, standard output, standard error and the files it
 * writes. cli() starts the tool with a prepared environment: settings under the test's folder, a
 * data home new for each test function, and a port that cannot open unless the arguments give one.
 * startSim() starts a simulated ECU for one row; sharedSim() lets the rows of one test function
 * use one ECU, and init(), cleanup() and cleanupTestCase() decide when it stops. Request logs from
 * the simulator let tests check that nothing was sent, or only reads.
 */
#include "Datalog.h"
#include "DictionaryTable.h"
#include "EcuSimProcess.h"
#include "EditorRows.h"
#include "Frames.h"
#include "MiravoVersion.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The result of one finished run of the tool.
struct Run
{
    // Stays -1 when the tool did not finish in time and was killed; -2 when it did not exit
    // normally.
    int exitCode = -1;
    QString out;
    QString err;
};

// The simulated ECU's log holds reads only: no WRITE (0x11), no
// WRITE_ELEMENT (0x12).
void verifyOnlyReads(const QString& log)
{
    // The log path is the one the simulator was started with through --log.
    QFile requests(log);
    QVERIFY(requests.open(QIODevice::ReadOnly));
    const QByteArray logged = requests.readAll();
    // At least one 0x10 request is required, so an empty log cannot pass as a log free of writes.
    QVERIFY(logged.contains("request 0x10"));
    // On failure the whole log is printed to show which write went out.
    QVERIFY2(!logged.contains("request 0x11") && !logged.contains("request 0x12"),
             logged.constData());
}

} // namespace

// miravo-cli end to end: the real program, the real link library, ecu-sim
// on a pseudo-terminal.
class TestMiravoCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void usageErrorsSendNothing_data();
    void usageErrorsSendNothing();
    void identPrintsTheFourBytes();
    void noConnectionExits3_data();
    void noConnectionExits3();
    void lostConnectionWritesNoFile();
    void saveThenLoadGivesTheSameMemory();
    void refusedWriteExits1();
    void valuesThatDoNotFitAreNotSent_data();
    void valuesThatDoNotFitAreNotSent();
    void editorRangesApply_data();
    void editorRangesApply();
    void valuesPrintAsTheEditorsShowThem_data();
    void valuesPrintAsTheEditorsShowThem();
    void helpExamplesWork();
    void getAndSetAsTheEditorRows_data();
    void getAndSetAsTheEditorRows();
    void negativeNumbersAreArguments_data();
    void negativeNumbersAreArguments();
    void fileErrorsExit4();
    void saveNeverReplacesWhatIsNotAFile();
    void erasePutsBackFactoryValues_data();
    void erasePutsBackFactoryValues();
    void busyEcuAndHeldPortAreToldApart_data();
    void busyEcuAndHeldPortAreToldApart();
    void livePrintsTheRequestedLines();
    void liveShowsTheCorrectedIdleTps_data();
    void liveShowsTheCorrectedIdleTps();
    void liveRecordsADatalog();
    void liveRecordingEndsCleanlyOnCtrlC();
    void liveRecordingKeepsItsRowsWhenTheLinkDrops();
    void liveRecordingToAnUnwritablePlace();
    void liveRecordingNeverReplacesAFileUnasked_data();
    void liveRecordingNeverReplacesAFileUnasked();
    void accessCodeIsStoredHashed_data();
    void accessCodeIsStoredHashed();
    void accessCodeAsksForTheCurrentOne_data();
    void accessCodeAsksForTheCurrentOne();
    void customerCodeNeedsTheAccessCode_data();
    void customerCodeNeedsTheAccessCode();
    void loadAndEraseKeepABackupFirst_data();
    void loadAndEraseKeepABackupFirst();
    void loadTellsWhatAFileHeld_data();
    void loadTellsWhatAFileHeld();
    void loadLeavesTheFaultBitsAlone();
    void diffExitsAndPrints_data();
    void diffExitsAndPrints();
    void diffSendsNothing();
    void getAndSetOnAFile_data();
    void getAndSetOnAFile();
    void getAndSetOnAShorterFile_data();
    void getAndSetOnAShorterFile();
    void loadAndEraseAskTheEcuAgainBeforeWriting_data();
    void loadAndEraseAskTheEcuAgainBeforeWriting();
    void helpExplainsEverything();
    void versionIsTheBuilds();
    void namesComeFromTheDictionary_data();
    void namesComeFromTheDictionary();
    void setNotesWhatTheEcuHolds_data();
    void setNotesWhatTheEcuHolds();

private:
    // Starts the test's simulated ECU and returns the port path to give to --port.
    QString startSim(const QStringList& arguments = {"--engine", "0"});
    // The simulated ECU the rows of the running test function share, for
    // rows that leave it as they found it; started tells whether this row
    // started it.
    QString sharedSim(bool* started);
    // Runs the tool with arguments, feeds input to its standard input, and adds "NAME=value"
    // environment items.
    Run cli(const QStringList& arguments, const QByteArray& input = {},
            const QStringList& environmentItems = {});
    // As cli, with a terminal for standard input where line is typed once
    // standard error shows prompt.
    Run cliAtTerminal(const QStringList& arguments, const QByteArray& prompt,
                      const QByteArray& line);
    // Prepares the child's environment; cli and cliAtTerminal both use it.
    void setEnvironment(QProcess& process, const QStringList& environmentItems = {});
    // Sets the access code as an installer does: twice, on standard input.
    bool setAccessCode(const QString& code);
    QString settingsFile() const
    {
        // The settings file the tool reads, under the XDG_CONFIG_HOME that setEnvironment sets.
        return file(QStringLiteral("config/VKT srl/InterfacciaVKT.conf"));
    }
    // Where the program, and miravo-cli, keep the ECU backups of this test.
    QString backupFolder() const
    {
        // Lies under m_dataHome, so each test function starts with an empty folder.
        return m_dataHome->filePath(QStringLiteral("VKT srl/miravo/Backup"));
    }
    QStringList backupNames() const
    {
        // Sorted by name; files only, so the folder's own subfolders never count as backups.
        return QDir(backupFolder()).entryList(QDir::Files, QDir::Name);
    }
    // Every file name of these tests is resolved in the one temporary folder.
    QString file(const QString& name) const { return m_folder.filePath(name); }
    // Writes text to a file of the test folder; false when it cannot be written whole.
    bool writeFile(const QString& name, const QByteArray& text) const;
    // Writes the files the diff rows compare.
    void writeDiffFiles();
    // Saves what the ECU behind port holds and derives changed copies from it.
    void saveEcuFiles(const QString& port);

    // The single simulated ECU process; a row that starts another one replaces it.
    EcuSimProcess m_sim;
    // The test function whose rows share m_sim; empty: each row starts its own.
    QByteArray m_simSharedBy;
    // Lives for the whole test run, so files left by earlier tests remain: rows that read a log
    // remove it first.
    QTemporaryDir m_folder;
    // XDG_DATA_HOME of the program, new for every test.
    std::unique_ptr<QTemporaryDir> m_dataHome;
};

void TestMiravoCli::initTestCase()
{
    // Without the folder every file name points nowhere.
    QVERIFY(m_folder.isValid());
    // The tool has to be built before these tests can run.
    QVERIFY(QFile::exists(QStringLiteral(MIRAVO_BIN_DIR "/miravo-cli")));
}

void TestMiravoCli::init()
{
    // A new data home for each test, so a backup written by one test never counts in another's
    // backupNames().
    m_dataHome = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dataHome->isValid());
    // A simulated ECU shared by the rows of a test function ends with them.
    if (m_simSharedBy.isEmpty() || m_simSharedBy == QTest::currentTestFunction())
        return;
    // A different test function starts: the shared simulator is stopped here, since cleanup left
    // it running.
    m_simSharedBy.clear();
    QVERIFY(m_sim.stop());
}

void TestMiravoCli::cleanup()
{
    // A shared simulator outlives the row, for the next row of the same function.
    if (m_simSharedBy.isEmpty())
        QVERIFY(m_sim.stop());
}

void TestMiravoCli::cleanupTestCase()
{
    // Sharing ends with the last test, so the simulator is stopped whatever function owned it.
    m_simSharedBy.clear();
    QVERIFY(m_sim.stop());
}

QString TestMiravoCli::startSim(const QStringList& arguments)
{
    QString errorText;
    // A failure is only warned about; the path may then be empty, and the row fails later on that.
    if (!m_sim.start(arguments, &errorText))
        qWarning("%s", qPrintable(errorText));
    // The port the simulated ECU answers on.
    return m_sim.path();
}

QString TestMiravoCli::sharedSim(bool* started)
{
    *started = m_simSharedBy != QTest::currentTestFunction() || m_sim.path().isEmpty();
    // A new simulator is started when another function owns the current one or none runs: in
    // diffExitsAndPrints only the first ECU row starts one, later rows reuse it.
    if (*started) {
        startSim();
        // Recording the owner keeps cleanup from stopping it after this row.
        m_simSharedBy = QTest::currentTestFunction();
    }
    return m_sim.path();
}

void TestMiravoCli::setEnvironment(QProcess& process, const QStringList& environmentItems)
{
    // The system environment is copied so the tool still finds libraries and locale settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These are removed so values set in the shell that runs the tests do not reach the tool.
    environment.remove(QStringLiteral("MIRAVO_PORT"));
    environment.remove(QStringLiteral("MIRAVO_SIM"));
    // Settings such as the access code and the language are read and written under the test
    // folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
    // Backups land here, a folder that is new for each test.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome->path());
    // Without a port every command would search the serial ports: point at nothing.
    environment.insert(QStringLiteral("MIRAVO_PORT"), QStringLiteral("/dev/no-such-port"));
    // Each item is split at its first "=": "LC_ALL=de_DE.UTF-8" sets LC_ALL, and a value that
    // holds "=" keeps it.
    for (const QString& item : environmentItems)
        environment.insert(item.section('=', 0, 0), item.section('=', 1));
    // Applied before start, so it reaches the child.
    process.setProcessEnvironment(environment);
}

// Waits for the process and collects its result.
static Run finished(QProcess& process)
{
    Run run;
    // Thirty seconds: a run that hangs is killed, and its result keeps exitCode -1 and empty
    // output.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash or a kill by a signal gives -2, which never equals an expected exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    // Decoded with the local 8-bit codec, the way the tool writes its text.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

Run TestMiravoCli::cli(const QStringList& arguments, const QByteArray& input,
                       const QStringList& environmentItems)
{
    // Each run is a new process with nothing kept from the last one.
    QProcess process;
    setEnvironment(process, environmentItems);
    process.start(QStringLiteral(MIRAVO_BIN_DIR "/miravo-cli"), arguments);
    // Written before the channel closes: input that is all the tool gets, as in the "only once"
    // access code row.
    process.write(input);
    // Closing standard input lets a tool that reads lines see the end rather than wait.
    process.closeWriteChannel();
    return finished(process);
}

Run TestMiravoCli::cliAtTerminal(const QStringList& arguments, const QByteArray& prompt,
                                 const QByteArray& line)
{
    // A default Run, exit code -1, is what a terminal that cannot be made gives.
    Run run;
#ifdef Q_OS_UNIX
    // The controlling side of a new pseudo-terminal; O_NOCTTY keeps it from becoming the test's
    // controlling terminal.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0)
        return run;
    // The controlling side is closed on every path out of the function.
    const auto closeTerminal = qScopeGuard([terminal] { ::close(terminal); });
    // FD_CLOEXEC keeps the child from inheriting this side; grantpt and unlockpt are needed before
    // the terminal side can be opened.
    if (fcntl(terminal, F_SETFD, FD_CLOEXEC) != 0 || grantpt(terminal) != 0 ||
        unlockpt(terminal) != 0 || !ptsname(terminal))
        return run;
    // The device path of the terminal side, opened by the child.
    const QByteArray inputPath = ptsname(terminal);
    QProcess process;
    setEnvironment(process);
    // Runs in the child after fork, before exec: only standard input becomes the terminal; output
    // and error stay pipes the test reads.
    process.setChildProcessModifier([inputPath] {
        const int input = ::open(inputPath.constData(), O_RDWR | O_NOCTTY);
        if (input >= 0) {
            ::dup2(input, STDIN_FILENO);
            ::close(input);
        }
    });
    // The prompt comes on standard error, so that channel is the one read while waiting.
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(MIRAVO_BIN_DIR "/miravo-cli"), arguments);
    // Typed once the echo is off and the prompt asks: what comes before is
    // thrown away.
    QByteArray shown;
    // peek leaves the bytes in the buffer, so finished() still returns the whole of standard
    // error; the loop ends on the prompt or after thirty seconds without output.
    while (!shown.contains(prompt) && process.waitForReadyRead(30000))
        shown += process.peek(process.bytesAvailable());
    // Without a prompt nothing is typed, and the run ends as the tool decides or by the kill in
    // finished().
    if (shown.contains(prompt)) {
        // The newline ends the typed line as Enter would.
        const QByteArray typed = line + '\n';
        if (::write(terminal, typed.constData(), size_t(typed.size())) != typed.size())
            qWarning("cannot type at the terminal");
    }
    // The result comes from finished(), as for cli.
    run = finished(process);
#else
    // Elsewhere there is no pseudo-terminal; callers skip the rows that need one.
    Q_UNUSED(arguments);
    Q_UNUSED(prompt);
    Q_UNUSED(line);
#endif
    return run;
}

bool TestMiravoCli::setAccessCode(const QString& code)
{
    // The settings are removed first so no current code is asked for, as
    // accessCodeAsksForTheCurrentOne shows happens once one is set.
    QDir(file(QStringLiteral("config"))).removeRecursively();
    // The tool asks for the new code twice, so both lines go to standard input.
    const QByteArray twice = (code + '\n' + code + '\n').toUtf8();
    // Succeeds only when the tool exits 0.
    return cli({"access-code"}, twice).exitCode == 0;
}

static bool oneErrorLine(const Run& run)
{
    // Exactly one newline and the tool's prefix: a message of several lines, or none, fails.
    return run.err.startsWith(QLatin1String("miravo-cli: ")) && run.err.count('\n') == 1;
}

void TestMiravoCli::usageErrorsSendNothing_data()
{
    // Every usage error is checked in tst_commandline; these show that the
    // program tells them before it opens the port.
    QTest::addColumn<QStringList>("arguments");
    // The exact message, without the prefix and the hint the tool adds.
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown option") << QStringList{"--fast", "ident"} << "Unknown option 'fast'.";
    QTest::newRow("erase without --yes")
        << QStringList{"erase"} << "erase needs --yes: it puts back every factory value";
}

void TestMiravoCli::usageErrorsSendNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // With a log the simulator records every request it gets, so any traffic shows.
    const QString port = startSim({"--log", file(QStringLiteral("usage.log"))});
    const Run run = cli(QStringList{"--port", port} + arguments);
    // Usage errors exit 2.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(oneErrorLine(run), qPrintable(run.err));
    // The tool adds its name in front and a pointer to --help after the message.
    QCOMPARE(run.err, QStringLiteral("miravo-cli: %1 (see miravo-cli --help)\n").arg(error));
    QVERIFY(run.out.isEmpty());
    QFile log(file(QStringLiteral("usage.log")));
    // No log file, or an empty one: the port was never used.
    QVERIFY(!log.exists() || log.size() == 0);
}

void TestMiravoCli::identPrintsTheFourBytes()
{
    // The four bytes the simulator reports are given one by one.
    const QString port =
        startSim({"--hardware", "9", "--kind", "1", "--features", "0", "--version", "42"});
    // ident shows even an ECU of a kind the program refuses.
    const Run run = cli({"--port", port, "ident"});
    QCOMPARE(run.exitCode, 0);
    // Printed in the order hardware, kind, features, version.
    QCOMPARE(run.out, QStringLiteral("9 1 0 42\n"));
}

void TestMiravoCli::noConnectionExits3_data()
{
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<QStringList>("arguments");
    // No simulator at all: the port setEnvironment points at cannot open.
    QTest::newRow("port cannot be opened") << QStringList{} << QStringList{"ident"};
    QTest::newRow("ECU silent") << QStringList{"--drop", "1"} << QStringList{"ident"};
    // The ECU answers, but its kind is refused before get sends anything.
    QTest::newRow("unknown kind") << QStringList{"--kind", "1"} << QStringList{"get", "56"};
    // save refuses the same way, and must leave no file behind.
    QTest::newRow("unknown kind, save")
        << QStringList{"--kind", "3"} << QStringList{"save", "never.mrv"};
}

void TestMiravoCli::noConnectionExits3()
{
    QFETCH(QStringList, simArguments);
    QFETCH(QStringList, arguments);
    // Without simulator arguments the command runs on the environment's port.
    QStringList all = arguments;
    if (!simArguments.isEmpty())
        all = QStringList{"--port", startSim(simArguments)} + arguments;
    const Run run = cli(all);
    // 3 is the exit code for every way the connection fails.
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(oneErrorLine(run), qPrintable(run.err));
    QVERIFY(!QFile::exists(QStringLiteral("never.mrv")));
}

void TestMiravoCli::lostConnectionWritesNoFile()
{
    // 20 requests are fewer than a whole read needs (HELLO, IDENT and 55 reads, as the link-drop
    // test counts), so the link is lost while saving.
    const QString port = startSim({"--engine", "0", "--silent-after", "20"});
    const QString target = file(QStringLiteral("lost.mrv"));
    const Run run = cli({"--port", port, "save", target});
    QCOMPARE(run.exitCode, 3);
    // The message names the lost connection rather than a file problem.
    QVERIFY2(run.err.contains(QLatin1String("lost")), qPrintable(run.err));
    // A save cut short leaves no partial file.
    QVERIFY(!QFile::exists(target));
}

void TestMiravoCli::saveThenLoadGivesTheSameMemory()
{
    const QString first = file(QStringLiteral("first.mrv"));
    const QString second = file(QStringLiteral("second.mrv"));
    QString port = startSim();
    // 2050 is not on the row's step: it is stored and printed as 2100.
    Run run = cli({"--port", port, "set", "56", "2050"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("2100\n"));
    // An element and a second plain value, so the file holds more than one change.
    QCOMPARE(cli({"--port", port, "set", "61", "3", "140"}).out, QStringLiteral("140\n"));
    QCOMPARE(cli({"--port", port, "set", "5", "400"}).out, QStringLiteral("400\n"));
    // The file holds all three changes made above.
    QCOMPARE(cli({"--port", port, "save", first}).exitCode, 0);
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray firstText = saved.readAll();
    // The ECU holds the period count 57 for 2100 rpm.
    QVERIFY2(firstText.contains("\n56 56 57"), firstText.constData());

    // A new ECU: factory values until the file is loaded into it.
    QVERIFY(m_sim.stop());
    port = startSim();
    // The factory engine speed of the new simulator, before anything is loaded.
    QCOMPARE(cli({"--port", port, "get", "56"}).out, QStringLiteral("2000\n"));
    // Loads the file into the fresh ECU.
    run = cli({"--port", port, "load", first});
    QCOMPARE(run.exitCode, 0);
    // A whole file loads without any note.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // The element set on the first ECU arrived with the file.
    QCOMPARE(cli({"--port", port, "get", "61", "3"}).out, QStringLiteral("140\n"));
    QCOMPARE(cli({"--port", port, "save", second}).exitCode, 0);
    QFile reloaded(second);
    QVERIFY(reloaded.open(QIODevice::ReadOnly));
    // Byte for byte the same as the first save: nothing was lost or altered on the way.
    QCOMPARE(reloaded.readAll(), firstText);
}

void TestMiravoCli::refusedWriteExits1()
{
    // The simulator refuses writes to parameter 56.
    const QString port = startSim({"--engine", "0", "--refuse", "56"});
    const Run run = cli({"--port", port, "set", "56", "3000"});
    // A refused write exits 1, and nothing is printed as if it had been done.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(oneErrorLine(run), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // The ECU still holds its factory value.
    QCOMPARE(cli({"--port", port, "get", "56"}).out, QStringLiteral("2000\n"));

    // A file the ECU does not take whole is not reported as loaded.
    const QString saved = file(QStringLiteral("refused.mrv"));
    // The file saved holds 56 at its factory value, which the ECU will refuse again when loaded.
    QCOMPARE(cli({"--port", port, "save", saved}).exitCode, 0);
    const Run load = cli({"--port", port, "load", saved});
    // Loading the same file exits 1 too, since one record is refused.
    QCOMPARE(load.exitCode, 1);
    QVERIFY2(oneErrorLine(load), qPrintable(load.err));
    // The message counts the refused values: one here.
    QVERIFY2(load.err.contains(QLatin1String(" 1 values")), qPrintable(load.err));
}

void TestMiravoCli::valuesThatDoNotFitAreNotSent_data()
{
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("factory");
    // The third column is what get prints for the target before and after, the factory value.
    QTest::newRow("volts far past 5") << QStringList{"28"} << "100000"
                                      << "0.55";
    QTest::newRow("volts far below 0") << QStringList{"28"} << "-100000"
                                       << "0.55";
    // 1e308 still fits a double, unlike the parser's 1e400, so it gets past parsing and has to be
    // stopped by the ECU's own limits.
    QTest::newRow("element of 1e308") << QStringList{"27", "1"} << "1e308"
                                      << "0.55";
    // The same for an engine speed.
    QTest::newRow("engine speed of 1e308") << QStringList{"56"} << "1e308"
                                           << "2000";
}

void TestMiravoCli::valuesThatDoNotFitAreNotSent()
{
    QFETCH(QStringList, target);
    QFETCH(QString, value);
    QFETCH(QString, factory);
    const QString log = file(QStringLiteral("fit.log"));
    // The folder is shared by all rows, so the previous row's log is removed first.
    QFile::remove(log);
    const QString port = startSim({"--engine", "0", "--log", log});
    // Past the editors' ranges too: with the limits off only the ECU's own
    // limits stand between the value and the arithmetic.
    const Run run =
        cli(QStringList{"--port", port, "set"} + target + QStringList{value, "--no-limits"});
    // A value that does not fit exits 1, like a refused write.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(oneErrorLine(run), qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("does not fit")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // The target still reads its factory value.
    QCOMPARE(cli(QStringList{"--port", port, "get"} + target).out, factory + '\n');
    // Only reads went out: the value was stopped before any write.
    verifyOnlyReads(log);
}

void TestMiravoCli::valuesPrintAsTheEditorsShowThem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    // Parameter 58 reads 15, the factory value on its row's grid.
    QTest::newRow("temperature on its grid") << QStringList{"get", "58"} << "15\n";
    QTest::newRow("volts with two decimals") << QStringList{"get", "28"} << "0.55\n";
    // 0.5 is printed with the row's two decimals.
    QTest::newRow("decimal point") << QStringList{"set", "28", "0.5"} << "0.50\n";
    // A decimal comma gives the same value and the same printed point.
    QTest::newRow("decimal comma") << QStringList{"set", "28", "0,5"} << "0.50\n";
    // The write-only customer code: customerCodeNeedsTheAccessCode.
}

void TestMiravoCli::editorRangesApply_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text"); // in the output, or in the error
    // A row for each way the row's range and the ECU's limits work together; text is found in the
    // output or in the error.
    QTest::newRow("a typo for 2050 rpm") << QStringList{"set", "56", "20500"} << 1 << "0 to 4000";
    QTest::newRow("far past the row") << QStringList{"set", "56", "99999"} << 1 << "0 to 4000";
    // 500 is refused against the row's range of 15 to 40.
    QTest::newRow("188 degrees") << QStringList{"set", "58", "500"} << 1 << "15 to 40";
    // 20 is inside the range, is written and printed back.
    QTest::newRow("inside the row") << QStringList{"set", "58", "20"} << 0 << "20";
    // The refusal names what was typed, not what it would round to.
    QTest::newRow("named as typed")
        << QStringList{"set", "56", "4050"} << 1 << "the value 4050 is outside 0 to 4000";
    // With the limits off 5000 goes through, though the row stops at 4000.
    QTest::newRow("limits off") << QStringList{"set", "56", "5000", "--no-limits"} << 0 << "5000";
    // With the limits off, what the ECU itself can hold still applies.
    QTest::newRow("limits off, still what the ECU holds")
        << QStringList{"set", "56", "1000000", "--no-limits"} << 1 << "does not fit";
    // --no-limits with get is a usage error, exit 2.
    QTest::newRow("--no-limits elsewhere")
        << QStringList{"get", "56", "--no-limits"} << 2 << "--no-limits belongs to the set command";
}

void TestMiravoCli::editorRangesApply()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    const QString port = startSim({"--engine", "0"});
    const Run run = cli(QStringList{"--port", port} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        // trimmed drops the final newline.
        QCOMPARE(run.out.trimmed(), text);
        return;
    }
    // The refusal is a single error line that holds the row's text.
    QVERIFY2(oneErrorLine(run) && run.err.contains(text), qPrintable(run.err));
    // Nothing was sent: the ECU still holds its values.
    QCOMPARE(cli({"--port", port, "get", arguments.at(1)}).exitCode, 0);
    // Whatever the row targeted, 56 must still hold its factory 2000.
    QCOMPARE(cli({"--port", port, "get", "56"}).out, QStringLiteral("2000\n"));
}

// Every command the help quotes as an example works as printed, each on an
// ECU of its own.
void TestMiravoCli::helpExamplesWork()
{
    const Run help = cli({"--help"});
    QCOMPARE(help.exitCode, 0);
    // Captures quoted examples that start with set or get, e.g. "set 56 2050".
    const QRegularExpression quoted(QStringLiteral("\"((?:set|get) [^\"]+)\""));
    QStringList examples;
    for (auto match = quoted.globalMatch(help.out); match.hasNext();)
        examples << match.next().captured(1).simplified();
    // At least four examples: help that loses its examples fails here.
    QVERIFY2(examples.size() >= 4, qPrintable(examples.join(QLatin1String(", "))));
    for (const QString& example : qAsConst(examples)) {
        // The example is split at single spaces, so examples with quoted arguments could not be
        // run this way.
        const Run run = cli(QStringList{"--port", startSim({"--engine", "0"})} +
                            example.split(QLatin1Char(' ')));
        // On failure the example and its error are shown together.
        QVERIFY2(run.exitCode == 0, qPrintable(example + QLatin1String(": ") + run.err));
    }
}

void TestMiravoCli::valuesPrintAsTheEditorsShowThem()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    // A fresh simulator for each row.
    const Run run = cli(QStringList{"--port", startSim({"--engine", "0"})} + arguments);
    QCOMPARE(run.exitCode, 0);
    // No note or error comes with these values.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out, out);
}

void TestMiravoCli::getAndSetAsTheEditorRows_data()
{
    // Each row on a fresh simulated ECU: an optional set first, then the
    // command, then the record that a save of the ECU holds (what was sent).
    QTest::addColumn<QStringList>("before");
    // The command the row runs after the optional set.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text"); // the output, or in the error
    // The whole record a save then holds, e.g. "56 56 57", matched as a whole line.
    QTest::addColumn<QByteArray>("record");
    // 7450 rounds to 7500 on the row's step and is stored as 16.
    QTest::newRow("62: the threshold row's step")
        << QStringList{} << QStringList{"set", "62", "7450"} << 0 << "7500"
        << QByteArray("62 62 16");
    // 9000 is outside the row's range; the record keeps the 12 a fresh ECU holds.
    QTest::newRow("62: the threshold row's range, not its option box")
        << QStringList{} << QStringList{"set", "62", "9000"} << 1 << "outside 4000 to 8000"
        << QByteArray("62 62 12");
    // Without the inverted sensor, 5 V is past the 4.9 V allowed and 255 stays stored.
    QTest::newRow("38: a rising TPS takes up to 4.9 V")
        << QStringList{} << QStringList{"set", "38", "5"} << 1 << "outside 0 to 4.9"
        << QByteArray("38 38 255");
    // With parameter 3 set to 1 first (the inverted sensor), 5 V is allowed and is stored as 0.
    QTest::newRow("38: a falling TPS, read first, takes 5 V")
        << QStringList{"set", "3", "1"} << QStringList{"set", "38", "5"} << 0 << "5.00"
        << QByteArray("38 38 0");
    // Mirrored, the stored 255 reads 0.00 V.
    QTest::newRow("38: a falling TPS mirrors the stored 255")
        << QStringList{"set", "3", "1"} << QStringList{"get", "38"} << 0 << "0.00"
        << QByteArray("38 38 255");
    // The ECU's 40 reads back as 0.79, off the row's 0.1 V grid.
    QTest::newRow("30: off its row's 0.1 V grid, as the ECU holds it")
        << QStringList{} << QStringList{"get", "30"} << 0 << "0.79" << QByteArray("30 30 40");
    // -5 is stored as 133, 128 for the sign plus 5.
    QTest::newRow("55: 133 prints -5") << QStringList{"set", "55", "-5"} << QStringList{"get", "55"}
                                       << 0 << "-5" << QByteArray("55 55 133");
    // -7 goes out as 128 + 7 = 135.
    QTest::newRow("55: -7 goes as sign and magnitude")
        << QStringList{} << QStringList{"set", "55", "-7"} << 0 << "-7" << QByteArray("55 55 135");
    // -121 is refused against -120 to 120; the record stays 0.
    QTest::newRow("17: the signed row's range")
        << QStringList{} << QStringList{"set", "17", "-121"} << 1 << "outside -120 to 120"
        << QByteArray("17 17 0");
    // With the limits off -121 is stored as 128 + 121 = 249.
    QTest::newRow("17: limits off, still sign and magnitude")
        << QStringList{} << QStringList{"set", "17", "-121", "--no-limits"} << 0 << "-121"
        << QByteArray("17 17 249");
    // A magnitude of 128 does not fit in seven bits, so the record stays 0 even with the limits
    // off.
    QTest::newRow("17: limits off, not past seven bits")
        << QStringList{} << QStringList{"set", "17", "-128", "--no-limits"} << 1 << "does not fit"
        << QByteArray("17 17 0");
    // 1050 rpm is 114 periods; the ECU's 114 reads back as 1000 rpm.
    QTest::newRow("48: a 50 rpm step, ties up") << QStringList{} << QStringList{"set", "48", "1025"}
                                                << 0 << "1000" << QByteArray("48 48 114");
    // Bits 3 to 7 of parameter 22 hold the time in 160 ms; bits 0 to 2 stay.
    QTest::newRow("71: a 160 ms step")
        << QStringList{} << QStringList{"set", "71", "100"} << 0 << "160" << QByteArray("22 22 11");
}

void TestMiravoCli::getAndSetAsTheEditorRows()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    QFETCH(QByteArray, record);
    const QString port = startSim({"--engine", "0"});
    // The optional set has to succeed, or the row would test a different state.
    if (!before.isEmpty())
        QCOMPARE(cli(QStringList{"--port", port} + before).exitCode, 0);
    const Run run = cli(QStringList{"--port", port} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    // A successful command prints its text alone on one line.
    if (exitCode == 0)
        QCOMPARE(run.out, text + '\n');
    else
        QVERIFY2(oneErrorLine(run) && run.err.contains(text), qPrintable(run.err));
    // Saving afterwards records what the ECU actually holds, so the check covers what was sent and
    // not only what was printed.
    const QString saved = file(QStringLiteral("rows.mrv"));
    QCOMPARE(cli({"--port", port, "save", saved}).exitCode, 0);
    QFile savedFile(saved);
    QVERIFY(savedFile.open(QIODevice::ReadOnly));
    // Framed by CRLF so the record matches as a whole line: "55 55 13" could not match inside "55
    // 55 133".
    QVERIFY2(savedFile.readAll().contains("\r\n" + record + "\r\n"), record.constData());
}

void TestMiravoCli::negativeNumbersAreArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("error");
    // -1 is within the range of parameter 70, so it is written and printed back.
    QTest::newRow("deceleration width -1") << QStringList{"set", "70", "-1"} << 0 << -1 << "";
    // -10 is below 58's range, so the limits are turned off.
    QTest::newRow("temperature -10")
        << QStringList{"set", "58", "-10", "--no-limits"} << 0 << -10 << "";
    // The row ends with --port and the test appends the port after it; -20 before the option stays
    // an argument.
    QTest::newRow("after the port option")
        << QStringList{"set", "58", "-20", "--no-limits", "--port"} << 0 << -20 << "";
    // A negative index is read as an index and refused as a usage error, exit 2.
    QTest::newRow("negative index")
        << QStringList{"get", "25", "-1"} << 2 << 0 << "INDEX of parameter 25 must be 0 to 2";
    // After "--", -100000 reaches the range check and is refused, exit 1.
    QTest::newRow("after --") << QStringList{"set", "28", "--", "-100000"} << 1 << 0
                              << "outside 0 to 5";
}

void TestMiravoCli::negativeNumbersAreArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, shown);
    QFETCH(QString, error);
    const QString port = startSim();
    // The port goes first, or after the arguments when the row ends with --port.
    if (arguments.last() == QLatin1String("--port"))
        arguments << port;
    else
        arguments = QStringList{"--port", port} + arguments;
    const Run run = cli(arguments);
    // shown is only compared for the rows that exit 0.
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        // Temperatures read back near the degrees that were set.
        QCOMPARE(qRound(run.out.trimmed().toDouble()), shown);
        QVERIFY(run.err.isEmpty());
    } else {
        // The error is a single line holding the row's text.
        QVERIFY2(oneErrorLine(run) && run.err.contains(error), qPrintable(run.err));
    }
}

void TestMiravoCli::fileErrorsExit4()
{
    const QString port = startSim();
    // A file that does not exist cannot be loaded: exit 4.
    Run run = cli({"--port", port, "load", file(QStringLiteral("missing.mrv"))});
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(oneErrorLine(run), qPrintable(run.err));
    // A save into a folder that does not exist is also a file error.
    run = cli({"--port", port, "save", file(QStringLiteral("no/such/folder/x.mrv"))});
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(oneErrorLine(run), qPrintable(run.err));
}

void TestMiravoCli::saveNeverReplacesWhatIsNotAFile()
{
    const QString port = startSim();
    // A folder whose name looks like a configuration file.
    const QString folder = file(QStringLiteral("folder.mrv"));
    QVERIFY(QDir().mkpath(folder));
    Run run = cli({"--port", port, "save", folder});
    // Refused with exit 4 rather than replaced.
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(oneErrorLine(run) && run.err.contains(QLatin1String("not a regular file")),
             qPrintable(run.err));
    // The folder is still a folder after the refusal.
    QVERIFY(QFileInfo(folder).isDir());
#ifdef Q_OS_UNIX
    const QString pipe = file(QStringLiteral("pipe.mrv"));
    // A named pipe, a second kind of path that is not a regular file.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    run = cli({"--port", port, "save", pipe});
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(oneErrorLine(run), qPrintable(run.err));
    // The pipe was not turned into a regular file, and it still exists.
    QVERIFY(!QFileInfo(pipe).isFile());
    QVERIFY(QFileInfo(pipe).exists());
#endif
}

void TestMiravoCli::erasePutsBackFactoryValues_data()
{
    QTest::addColumn<QString>("busyMs");
    // "0": the ECU is ready straight after the erase.
    QTest::newRow("ready at once") << "0";
    // The next command comes at once: erase must have waited. Its own
    // request after the erase comes at once too, well within the busy time.
    QTest::newRow("busy for a while") << "300";
}

void TestMiravoCli::erasePutsBackFactoryValues()
{
    QFETCH(QString, busyMs);
    // The simulator is told how long it stays busy after an erase.
    const QString port = startSim({"--engine", "0", "--busy-ms", busyMs});
    // A changed value, so the erase has something to put back.
    QCOMPARE(cli({"--port", port, "set", "56", "3000"}).out, QStringLiteral("3000\n"));
    const Run run = cli({"--port", port, "erase", "--yes"});
    QCOMPARE(run.exitCode, 0);
    // A successful erase writes nothing to standard error.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const Run get = cli({"--port", port, "get", "56"});
    QCOMPARE(get.exitCode, 0);
    // 2000, the factory value, is back.
    QCOMPARE(get.out, QStringLiteral("2000\n"));
}

// Erases the ECU behind port as another program would, and lets go of the
// port as soon as the ECU has answered: the ECU is busy from then on.
static void eraseThrough(const QString& port)
{
    using namespace Frames;
    // The simulator's port is opened directly, with no tool in between.
    QSerialPort line(port);
    QVERIFY2(line.open(QIODevice::ReadWrite), qPrintable(line.errorString()));
    // The payload is the erase parameter, the erase element and the erase word, in that order.
    QByteArray payload;
    payload.append(char(EraseParameter));
    payload.append(char(EraseElement));
    appendWord(payload, EraseValue);
    // Sent as a write-element request.
    const QByteArray request = encodeRequest(Command::WriteElement, payload);
    QCOMPARE(line.write(request), request.size());
    QVERIFY(line.waitForBytesWritten(1000));
    // The answer a finished write-element request brings.
    const QByteArray expected = encodeResponse(Command::WriteElement, Status::Done);
    QByteArray answer;
    // Reads until the whole expected answer is in, or a second passes with no data.
    while (answer.size() < expected.size() && line.waitForReadyRead(1000))
        answer += line.readAll();
    // The port closes when the function returns, so the ECU stays busy with no program holding it.
    QCOMPARE(answer, expected);
}

void TestMiravoCli::busyEcuAndHeldPortAreToldApart_data()
{
    QTest::addColumn<QString>("busyMs");
    QTest::addColumn<bool>("erased");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("error");
    // get comes at once after the erase: it must wait through the busy time.
    QTest::newRow("busy for less than the retries") << "1500" << true << false << 0 << "2000\n"
                                                    << QString();
    // 8000 ms outlasts the retries: exit 5 and an error that says busy.
    QTest::newRow("busy for longer than the retries")
        << "8000" << true << false << 5 << QString() << "busy";
    // No erase; the port is held open by the test, so the tool cannot open it and exits 3.
    QTest::newRow("port held open by another program")
        << "2000" << false << true << 3 << QString() << "is in use by another program";
}

void TestMiravoCli::busyEcuAndHeldPortAreToldApart()
{
    QFETCH(QString, busyMs);
    QFETCH(bool, erased);
    QFETCH(bool, held);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, error);
    const QString port = startSim({"--engine", "0", "--busy-ms", busyMs});
    // An empty port means the simulator did not start.
    QVERIFY(!port.isEmpty());
    if (erased)
        eraseThrough(port);
    // Built for every row but opened only when held, so it never blocks the other rows.
    QSerialPort holder(port);
    if (held)
        QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    const Run run = cli({"--port", port, "get", "56"});
    QCOMPARE(run.exitCode, exitCode);
    // Busy rows print nothing to standard output.
    QCOMPARE(run.out, out);
    if (error.isEmpty()) {
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    } else {
        QVERIFY2(oneErrorLine(run) && run.err.contains(error), qPrintable(run.err));
        // A busy ECU or a held port must not be reported as an ECU that does not answer.
        QVERIFY2(!run.err.contains(QLatin1String("does not answer")), qPrintable(run.err));
    }
}

void TestMiravoCli::livePrintsTheRequestedLines()
{
    // The simulator runs with its own defaults.
    const QString port = startSim({});
    const Run run = cli({"--port", port, "live", "--count", "3"});
    QCOMPARE(run.exitCode, 0);
    // Empty pieces are skipped, so a final newline does not add a line.
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // Exactly the lines --count asked for.
    QCOMPARE(lines.size(), 3);
    for (const QString& line : lines) {
        QVERIFY2(line.startsWith(QLatin1String("rpm ")), qPrintable(line));
        // Voltages in the C locale, the factory default position.
        QVERIFY2(line.contains(QLatin1String("tps 0.55 V")), qPrintable(line));
        // Each line ends with the default position.
        QVERIFY2(line.endsWith(QLatin1String("default 100")), qPrintable(line));
    }
}

void TestMiravoCli::liveShowsTheCorrectedIdleTps_data()
{
    QTest::addColumn<int>("tpsType");
    QTest::addColumn<int>("fixedIdle");
    QTest::addColumn<double>("hysteresis");
    QTest::addColumn<QString>("shown");
    // The simulated ECU reads 0.55 V at idle (4.46 V from an inverted sensor).
    QTest::newRow("option off: as read") << 0 << 0 << 0.5 << "0.55 V";
    // 0.55 + 0.5 = 1.05 V.
    QTest::newRow("fixed idle adds the hysteresis") << 0 << 1 << 0.5 << "1.05 V";
    // 0.55 + 4.5 = 5.05 would pass the 5 V full scale, so the reading is shown unchanged.
    QTest::newRow("not when it reaches full scale") << 0 << 1 << 4.5 << "0.55 V";
    // Inverted: 4.46 + 0.5 = 4.96, mirrored to 5 − 4.96 = 0.04 V.
    QTest::newRow("inverted sensor, mirrored") << 1 << 1 << 0.5 << "0.04 V";
    // Inverted and not corrected: 5 − 4.46 = 0.54 V.
    QTest::newRow("inverted sensor, option off") << 1 << 0 << 0.5 << "0.54 V";
}

void TestMiravoCli::liveShowsTheCorrectedIdleTps()
{
    QFETCH(int, tpsType);
    QFETCH(int, fixedIdle);
    QFETCH(double, hysteresis);
    QFETCH(QString, shown);
    const QString port = startSim();
    // Parameter 3 is the TPS type (1: inverted sensor), 68 the fixed-idle-TPS
    // option, 24 the idle TPS hysteresis in volts.
    const QList<QStringList> settings = {{"3", QString::number(tpsType)},
                                         {"68", QString::number(fixedIdle)},
                                         {"24", QString::number(hysteresis)}};
    // One set per setting, each of which must succeed.
    for (const QStringList& setting : settings) {
        const Run run = cli(QStringList{"--port", port, "set"} + setting);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    }
    const Run run = cli({"--port", port, "live", "--count", "1"});
    QCOMPARE(run.exitCode, 0);
    // The idle TPS field of the one live line, between its separators.
    QVERIFY2(run.out.contains(QStringLiteral("| idle tps %1 |").arg(shown)), qPrintable(run.out));
}

void TestMiravoCli::liveRecordsADatalog()
{
    const QString log = file(QStringLiteral("record.log"));
    const QString port = startSim({"--engine", "0", "--log", log});
    const QString target = file(QStringLiteral("record.csv"));
    // Two seconds of recording.
    const Run run = cli({"--port", port, "live", "--csv", target, "--seconds", "2"});
    QCOMPARE(run.exitCode, 0);
    // Ten rows a second for two seconds: 20 rows.
    QCOMPARE(run.out, QStringLiteral("20 rows in %1\n").arg(target));

    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The header, to the letter, with its column order.
    QCOMPARE(written.readLine(),
             QByteArray("time_s,rpm,lambda_V,tps_V,idle_tps_V,actuator_steps,default_steps,"
                        "temperature_C,gas_level,on_gas,cutoff,tps_zone,lambda_state,"
                        "at_upper_limit,at_lower_limit\n"));
    // Read back with the program's own datalog reader.
    const Datalog::ReadResult read = Datalog::read(target);
    QVERIFY(read.ok());
    // Ten rows a second, each at least a tick after the one before.
    QCOMPARE(read.rows.size(), 20);
    // 90 ms leaves room around the 100 ms tick.
    for (int row = 1; row < read.rows.size(); ++row)
        QVERIFY(read.rows[row].milliseconds - read.rows[row - 1].milliseconds >= 90);
    // The engine stands still at idle, the actuator at the factory default.
    for (const Datalog::Row& row : read.rows) {
        QCOMPARE(row.fast.rpm, 0);
        QCOMPARE(row.fast.tps, 55);
        QCOMPARE(row.slow.idleTps, 55);
        QCOMPARE(row.slow.defaultPosition, 100);
    }
    // The live view's pace: the fast block on every tick, the slow one on
    // the first and the twelfth.
    QFile requests(log);
    QVERIFY(requests.open(QIODevice::ReadOnly));
    const QByteArray logged = requests.readAll();
    // 20 ticks give 20 fast-block reads, and of them the first and the twelfth also read the slow
    // block: 2.
    QCOMPARE(logged.count("request 0x20 [00]"), 20);
    QCOMPARE(logged.count("request 0x20 [01]"), 2);
}

void TestMiravoCli::liveRecordingEndsCleanlyOnCtrlC()
{
#ifdef Q_OS_UNIX
    const QString port = startSim({"--engine", "0"});
    const QString target = file(QStringLiteral("interrupted.csv"));
    // The process is started here rather than by cli, so the test can send it a signal while it
    // runs.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MIRAVO_BIN_DIR "/miravo-cli"),
                  {"--port", port, "live", "--csv", target});
    // Started before the file is polled.
    QVERIFY(process.waitForStarted());
    // Recording: the rows come in until Ctrl+C.
    QTRY_VERIFY_WITH_TIMEOUT(Datalog::read(target).rows.size() >= 5, 20000);
    ::kill(pid_t(process.processId()), SIGINT);
    // SIGINT as Ctrl+C sends it; the tool then has up to ten seconds to close the file and exit.
    QVERIFY(process.waitForFinished(10000));
    // A normal exit, not an end by the signal.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Ctrl+C ends a recording with exit 0.
    QCOMPARE(process.exitCode(), 0);
    const Datalog::ReadResult read = Datalog::read(target);
    QVERIFY(read.ok());
    // The printed count is the number of rows actually in the file.
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()),
             QStringLiteral("%1 rows in %2\n").arg(read.rows.size()).arg(target));
#else
    QSKIP("Ctrl+C is sent with a POSIX signal here");
#endif
}

void TestMiravoCli::liveRecordingKeepsItsRowsWhenTheLinkDrops()
{
    // Silent after the whole read (HELLO, IDENT and 55 reads) and a few
    // live readings.
    const QString port = startSim({"--engine", "0", "--silent-after", "66"});
    const QString target = file(QStringLiteral("dropped.csv"));
    const Run run = cli({"--port", port, "live", "--csv", target, "--seconds", "30"});
    // 66 is 57 requests for the whole read plus nine for live readings; after that the link falls
    // silent and the tool exits 3.
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(oneErrorLine(run) && run.err.contains(QLatin1String("lost")), qPrintable(run.err));
    const Datalog::ReadResult read = Datalog::read(target);
    QVERIFY(read.ok());
    // The rows recorded before the drop stay in the file.
    QVERIFY(!read.rows.isEmpty());
    // The error gives the number of rows kept.
    QVERIFY2(run.err.contains(QStringLiteral("%1 rows").arg(read.rows.size())),
             qPrintable(run.err));
}

void TestMiravoCli::liveRecordingToAnUnwritablePlace()
{
    const QString port = startSim({"--engine", "0"});
    // The folder does not exist, so no file can be made there.
    const QString target = file(QStringLiteral("no-such-folder/record.csv"));
    const Run run = cli({"--port", port, "live", "--csv", target, "--seconds", "1"});
    // A file that cannot be written exits 4, and nothing is left behind.
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(oneErrorLine(run), qPrintable(run.err));
    QVERIFY(!QFile::exists(target));
}

void TestMiravoCli::accessCodeIsStoredHashed_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    // Twice the same code: accepted.
    QTest::newRow("the same twice") << QByteArray("Garage-42\nGarage-42\n") << 0;
    // Two different codes: a usage error, exit 2.
    QTest::newRow("two different") << QByteArray("Garage-42\nGarage-43\n") << 2;
    // Only one line: exit 2 as well.
    QTest::newRow("only once") << QByteArray("Garage-42\n") << 2;
}

void TestMiravoCli::accessCodeIsStoredHashed()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    // No code set beforehand, so the tool asks no current code.
    QDir(file(QStringLiteral("config"))).removeRecursively();
    const Run run = cli({"access-code"}, input);
    QCOMPARE(run.exitCode, exitCode);
    // The code typed never shows in the tool's output or errors.
    QVERIFY(!run.out.contains(QLatin1String("Garage")));
    QVERIFY(!run.err.contains(QLatin1String("Garage")));
    QFile settings(file(QStringLiteral("config/VKT srl/InterfacciaVKT.conf")));
    // The settings file is written only when the code was taken.
    QCOMPARE(settings.exists(), exitCode == 0);
    if (settings.open(QIODevice::ReadOnly)) {
        const QByteArray text = settings.readAll();
        QVERIFY(text.contains("AccessCode"));
        // The stored AccessCode is not the plain code typed.
        QVERIFY(!text.contains("Garage"));
    }
}

bool TestMiravoCli::writeFile(const QString& name, const QByteArray& text) const
{
    QFile target(file(name));
    // Opening WriteOnly empties an existing file; true only when every byte was written.
    return target.open(QIODevice::WriteOnly) && target.write(text) == text.size();
}

static QByteArray readAll(const QString& path)
{
    QFile source(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

// The configuration file text with one record replaced ("56 56 57" replaces
// the record of 56). With shortened, the text ends after that record, as an
// older, shorter file does. Empty when the text has no such record.
static QByteArray withRecord(const QByteArray& text, const QByteArray& record,
                             bool shortened = false)
{
    // The key is the ID and its space: "56 56 57" gives "56 ", which "5 ..." and "560 ..." lines
    // cannot match.
    const QByteArray start = record.left(record.indexOf(' ') + 1);
    // Split at '\n', each line keeps its '\r'.
    QList<QByteArray> lines = text.split('\n');
    // The first two lines are the start line and the header.
    for (int line = 2; line < lines.size(); ++line) {
        // The first record with that ID is replaced.
        if (!lines[line].startsWith(start))
            continue;
        // The '\r' is put back so the file keeps CRLF line ends.
        lines[line] = record + '\r';
        // The empty element after the record makes the joined text end with a newline.
        if (shortened)
            lines = lines.mid(0, line + 1) << QByteArray();
        return lines.join('\n');
    }
    // No record with that ID: empty text, which callers check.
    return {};
}

// Files derived from the program's defaults; the records changed are
// engine speed 56 (period count 60: 2000 rpm, 57: 2100 rpm), element 1 of
// the throttle voltages 25 (count 102: 2 V, 77: 1.51 V) and bit 5 of word
// 1, which no parameter of its own shows.
void TestMiravoCli::writeDiffFiles()
{
    const QByteArray defaults = readAll(QStringLiteral(MIRAVO_TEST_DATA_DIR "/defaults.vkt"));
    // The records to change are checked to exist, so withRecord cannot silently return nothing.
    QVERIFY(defaults.contains("\r\n56 56 60\r\n"));
    QVERIFY(defaults.contains("\r\n25 12569 0 102 178 \r\n"));
    QVERIFY(defaults.contains("\r\n1 1 0\r\n"));
    // Both edits on the same text: 56 to 57 and element 1 of 25 to 77.
    const QByteArray changed = withRecord(withRecord(defaults, "56 56 57"), "25 12569 0 77 178 ");
    QVERIFY(writeFile(QStringLiteral("defaults.mrv"), defaults));
    // A byte-for-byte copy of the defaults.
    QVERIFY(writeFile(QStringLiteral("same.mrv"), defaults));
    QVERIFY(writeFile(QStringLiteral("changed.mrv"), changed));
    // 32 sets bit 5 of word 1.
    QVERIFY(writeFile(QStringLiteral("optical.mrv"), withRecord(defaults, "1 1 32")));
    // "fast" is not a number; the record of 56 is the 57th, counting from ID 0, which the errors
    // name as record 57.
    QVERIFY(writeFile(QStringLiteral("damaged.mrv"), withRecord(defaults, "56 56 fast")));
    // Ends after record 56: 57 of the records.
    QVERIFY(writeFile(QStringLiteral("shorter.mrv"), withRecord(defaults, "56 56 57", true)));
    // Removed so a file an earlier test left cannot stand in for the missing one.
    QFile::remove(file(QStringLiteral("missing.mrv")));
}

// A file saved from the ECU, after one value that is not the factory one
// was set: a diff that compared a file with the defaults, not with the ECU,
// would list it. Then the same file with engine speed 56 set to 2100 rpm,
// whole and ending after that record.
void TestMiravoCli::saveEcuFiles(const QString& port)
{
    // 61[3] stays 140 for every ECU row, a value no factory file holds.
    QCOMPARE(cli({"--port", port, "set", "61", "3", "140"}).out, QStringLiteral("140\n"));
    // 56 is still at its factory value before the save.
    QCOMPARE(cli({"--port", port, "get", "56"}).out, QStringLiteral("2000\n"));
    // The saved file then holds the changed element and 56 at 2000.
    QCOMPARE(cli({"--port", port, "save", file(QStringLiteral("ecu.mrv"))}).exitCode, 0);
    const QByteArray saved = readAll(file(QStringLiteral("ecu.mrv")));
    const QByteArray changed = withRecord(saved, "56 56 57");
    // The save must have held a record for 56.
    QVERIFY(!changed.isEmpty());
    QVERIFY(writeFile(QStringLiteral("ecu-56.mrv"), changed));
    // The shortened copy ends after record 56.
    QVERIFY(writeFile(QStringLiteral("ecu-short.mrv"), withRecord(saved, "56 56 57", true)));
}

void TestMiravoCli::diffExitsAndPrints_data()
{
    // File names are in the test's folder. Rows with ecu run against the
    // simulated ECU; the others have no port that opens, so a row of two
    // files proves that it needs none.
    QTest::addColumn<QStringList>("arguments");
    // True: run against the shared simulator; the files are then compared with what the ECU holds.
    QTest::addColumn<bool>("ecu");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("errorMentions"); // empty: nothing on standard error

    // Identical files: no output and exit 0.
    QTest::newRow("identical files")
        << QStringList{"defaults.mrv", "same.mrv"} << false << 0 << "" << QStringList{};
    // Lines sorted by ID, an element named ID[INDEX], values as the rows show them; a difference
    // exits 1.
    QTest::newRow("a value and an element") << QStringList{"defaults.mrv", "changed.mrv"} << false
                                            << 1 << "25[1] 2 1.51\n56 2000 2100\n"
                                            << QStringList{};
    // Swapped files swap before and after.
    QTest::newRow("first file is before") << QStringList{"changed.mrv", "defaults.mrv"} << false
                                          << 1 << "25[1] 1.51 2\n56 2100 2000\n"
                                          << QStringList{};
    // Word 1 has no parameter of its own, so the raw values are shown.
    QTest::newRow("bits no parameter shows")
        << QStringList{"defaults.mrv", "optical.mrv"} << false << 1 << "1 raw 0 32\n"
        << QStringList{};
    // The shorter file's missing records count as the program's defaults, and a note on standard
    // error says so.
    QTest::newRow("a shorter second file")
        << QStringList{"defaults.mrv", "shorter.mrv"} << false << 1 << "56 2000 2100\n"
        << QStringList{"shorter.mrv holds only 57 of the 73 records",
                       "the others stay at the program's default values"};
    // A missing file exits 4 and names the file.
    QTest::newRow("missing first file") << QStringList{"missing.mrv", "defaults.mrv"} << false << 4
                                        << "" << QStringList{"missing.mrv"};
    // A damaged file exits 4 and names the file and the record.
    QTest::newRow("damaged second file") << QStringList{"defaults.mrv", "damaged.mrv"} << false << 4
                                         << "" << QStringList{"damaged.mrv", "record 57"};
    // The ECU compared with a file saved from it: no difference.
    QTest::newRow("ECU and its own file")
        << QStringList{"ecu.mrv"} << true << 0 << "" << QStringList{};
    QTest::newRow("ECU and one changed value")
        << QStringList{"ecu-56.mrv"} << true << 1 << "56 2000 2100\n"
        << QStringList{};
    // With the ECU, the missing records count as what the ECU holds.
    QTest::newRow("ECU and a shorter file")
        << QStringList{"ecu-short.mrv"} << true << 1 << "56 2000 2100\n"
        << QStringList{"ecu-short.mrv holds only 57 of the 73 records",
                       "the others stay as the ECU has them"};
    QTest::newRow("ECU and a damaged file")
        << QStringList{"damaged.mrv"} << true << 4 << "" << QStringList{"damaged.mrv", "record 57"};
    QTest::newRow("ECU and a missing file")
        << QStringList{"missing.mrv"} << true << 4 << "" << QStringList{"missing.mrv"};
    // One file and no ECU: the port from the environment cannot open, so exit 3.
    QTest::newRow("no connection")
        << QStringList{"defaults.mrv"} << false << 3 << "" << QStringList{"cannot open the port"};
    // No file at all is a usage error.
    QTest::newRow("no file") << QStringList{} << false << 2 << ""
                             << QStringList{"wrong number of arguments for diff"};
    // More than two files is a usage error as well.
    QTest::newRow("three files") << QStringList{"defaults.mrv", "same.mrv", "changed.mrv"} << false
                                 << 2 << "" << QStringList{"wrong number of arguments for diff"};
}

void TestMiravoCli::diffExitsAndPrints()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ecu);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QStringList, errorMentions);
    // The files are rewritten for each row, whatever an earlier row or test left.
    writeDiffFiles();
    // A file that could not be written would make the row meaningless, so it stops here.
    if (QTest::currentTestFailed())
        return;
    QStringList all{"diff"};
    if (ecu) {
        // diff sends nothing (diffSendsNothing): the rows compare with the
        // files saved once from one ECU.
        bool started = false;
        // The first ECU row starts the simulator; later ECU rows find it running.
        const QString port = sharedSim(&started);
        // The ECU files are saved only by the row that started the simulator, so every ECU row
        // compares with the same save.
        if (started)
            saveEcuFiles(port);
        if (QTest::currentTestFailed())
            return;
        // The port goes before the command.
        all = QStringList{"--port", port} + all;
    }
    // Every file name is resolved in the test folder.
    for (const QString& name : arguments)
        all << file(name);
    // A locale with a decimal comma: the lines still have decimal points.
    const Run run = cli(all, {}, {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // With no mentions expected, standard error has to stay empty.
    if (errorMentions.isEmpty()) {
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    } else {
        // A note or an error is a single line, and holds each expected piece.
        QVERIFY2(oneErrorLine(run), qPrintable(run.err));
        for (const QString& mention : errorMentions)
            QVERIFY2(run.err.contains(mention), qPrintable(run.err));
    }
}

void TestMiravoCli::diffSendsNothing()
{
    const QString log = file(QStringLiteral("diff.log"));
    // The shared folder may hold an older log.
    QFile::remove(log);
    const QString port = startSim({"--engine", "0", "--log", log});
    const QString saved = file(QStringLiteral("sent.mrv"));
    // The file starts as an exact save of this ECU.
    QCOMPARE(cli({"--port", port, "save", saved}).exitCode, 0);
    const QByteArray changed = withRecord(readAll(saved), "56 56 57");
    QVERIFY(!changed.isEmpty());
    // sent.mrv now differs from the ECU only in 56, at 2100.
    QVERIFY(writeFile(QStringLiteral("sent.mrv"), changed));

    const Run run = cli({"--port", port, "diff", saved});
    // A difference exits 1.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringLiteral("56 2000 2100\n"));
    // diff changed nothing on the ECU.
    QCOMPARE(cli({"--port", port, "get", "56"}).out, QStringLiteral("2000\n"));
    // The simulator saw only reads during save, diff and get.
    verifyOnlyReads(log);
}

void TestMiravoCli::getAndSetOnAFile_data()
{
    // No port opens (every command would exit 3): the rows work on copies
    // of the defaults whose header names an ECU of kind 35, version 42.
    QTest::addColumn<QString>("fileName");
    // The command, then its arguments; the test puts --file and the path between them.
    QTest::addColumn<QStringList>("arguments"); // the command, then what follows --file FILE
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text");      // the output, or in the error
    // The record the file holds afterwards; empty means the file is unchanged byte for byte.
    QTest::addColumn<QByteArray>("record"); // the record the file then holds; empty: unchanged
    // 56 reads 2000 from the defaults.
    QTest::newRow("get a value") << "ecu.mrv" << QStringList{"get", "56"} << 0 << "2000"
                                 << QByteArray();
    // 2050 is stored as 2100, period count 57.
    QTest::newRow("set on the row's step, ties up")
        << "ecu.mrv" << QStringList{"set", "56", "2050"} << 0 << "2100" << QByteArray("56 56 57");
    // -7 is stored as 128 + 7 = 135, as on an ECU.
    QTest::newRow("set a position as sign and magnitude")
        << "ecu.mrv" << QStringList{"set", "55", "-7"} << 0 << "-7" << QByteArray("55 55 135");
    // The row's range also applies on a file.
    QTest::newRow("set outside the row's range") << "ecu.mrv" << QStringList{"set", "56", "20500"}
                                                 << 1 << "outside 0 to 4000" << QByteArray();
    // With the limits off, what the ECU can hold still applies on a file.
    QTest::newRow("set, limits off, more than the ECU holds")
        << "ecu.mrv" << QStringList{"set", "56", "1000000", "--no-limits"} << 1 << "does not fit"
        << QByteArray();
    // The customer code cannot be set on a file.
    QTest::newRow("set the customer code") << "ecu.mrv" << QStringList{"set", "72", "5"} << 1
                                           << "written only to an ECU" << QByteArray();
    // A damaged file exits 4, for set and for get.
    QTest::newRow("set on a damaged file")
        << "damaged.mrv" << QStringList{"set", "56", "2100"} << 4 << "record 57" << QByteArray();
    QTest::newRow("get from a damaged file")
        << "damaged.mrv" << QStringList{"get", "56"} << 4 << "record 57" << QByteArray();
    // A missing file exits 4 and is named.
    QTest::newRow("get from a missing file")
        << "missing.mrv" << QStringList{"get", "56"} << 4 << "missing.mrv" << QByteArray();
}

void TestMiravoCli::getAndSetOnAFile()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    QFETCH(QByteArray, record);
    const QByteArray defaults = readAll(QStringLiteral(MIRAVO_TEST_DATA_DIR "/defaults.vkt"));
    // The defaults must hold this header line, or the replacement below would do nothing.
    QVERIFY(defaults.contains("\r\n0 0 1 0\r\n"));
    QByteArray ecu = defaults;
    // The header now names kind 35 and version 42.
    ecu.replace("\r\n0 0 1 0\r\n", "\r\n7 35 1 42\r\n");
    QVERIFY(writeFile(QStringLiteral("ecu.mrv"), ecu));
    // The damaged file keeps that header.
    QVERIFY(writeFile(QStringLiteral("damaged.mrv"), withRecord(ecu, "56 56 fast")));
    QFile::remove(file(QStringLiteral("missing.mrv")));
    const QString target = file(fileName);
    // The content before the command, to compare with the content after.
    const QByteArray before = readAll(target);
    // --file and the path go right after the command, e.g. "set --file PATH 56 2050".
    const QStringList onFile = QStringList{arguments.first(), "--file", target} + arguments.mid(1);

    const Run run = cli(onFile);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        // A failure prints nothing to standard output.
        QCOMPARE(run.out, QString());
        QVERIFY2(oneErrorLine(run) && run.err.contains(text), qPrintable(run.err));
    } else {
        QCOMPARE(run.out, text + '\n');
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    }
    // Rewritten as a save writes it, the header kept; or byte for byte as
    // it was.
    QCOMPARE(readAll(target), record.isEmpty() ? before : withRecord(before, record));
    // A command on a missing file does not create it.
    QCOMPARE(QFileInfo::exists(target), fileName != QLatin1String("missing.mrv"));
    // The value, the last argument, is dropped for the get: "set 55 -7" reads back with "get 55".
    if (arguments.first() == QLatin1String("set") && exitCode == 0) {
        // A get of the file shows what the set wrote.
        const Run get =
            cli(QStringList{"get", "--file", target} + arguments.mid(1, arguments.size() - 2));
        // The get prints what the set printed.
        QCOMPARE(get.exitCode, 0);
        QCOMPARE(get.out, text + '\n');
    }
}

void TestMiravoCli::getAndSetOnAShorterFile_data()
{
    // The records 0 to 39 of the defaults, as an older edition wrote them:
    // ending after the last record, or with the end line.
    QTest::addColumn<bool>("endLine");
    // The command, then its arguments; --file and the path go in between.
    QTest::addColumn<QStringList>("arguments"); // the command, then what follows --file FILE
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("error");     // in standard error
    // Empty: the file keeps its bytes.
    QTest::addColumn<QByteArray>("record"); // the record the file then holds; empty: unchanged
    // The note every command on this file writes to standard error.
    const QString shorter = QStringLiteral("holds only 40 of the 73 records");
    // The error for a record past the file's last one.
    const QString past = QStringLiteral(
        "does not hold the record of parameter 56: it holds 40 records (identifiers 0 to 39)");
    // A record the file holds reads as usual, with the note on standard error.
    QTest::newRow("get a record it holds") << false << QStringList{"get", "31"} << 0 << "25\n"
                                           << shorter << QByteArray();
    // A record past the end exits 1 and prints nothing.
    QTest::newRow("get a record past its end")
        << false << QStringList{"get", "56"} << 1 << QString() << past << QByteArray();
    // Setting a record the file holds exits 0 and changes that record only.
    QTest::newRow("set a record it holds") << false << QStringList{"set", "31", "30"} << 0 << "30\n"
                                           << shorter << QByteArray("31 31 30");
    // The end line after the records must not stop the set.
    QTest::newRow("set a record it holds, the file ending with its end line")
        << true << QStringList{"set", "31", "30"} << 0 << "30\n"
        << shorter << QByteArray("31 31 30");
    // A set past the end exits 1 and says nothing changed.
    QTest::newRow("set a record past its end")
        << false << QStringList{"set", "56", "2100"} << 1 << QString()
        << past + QStringLiteral("; nothing was changed") << QByteArray();
}

void TestMiravoCli::getAndSetOnAShorterFile()
{
    QFETCH(bool, endLine);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, error);
    QFETCH(QByteArray, record);
    const QByteArray defaults = readAll(QStringLiteral(MIRAVO_TEST_DATA_DIR "/defaults.vkt"));
    // Cut after record 39: records 0 to 39, 40 in all.
    QByteArray before = withRecord(defaults, "39 39 100", true);
    QVERIFY(!before.isEmpty());
    // Appended after the records, as an older edition wrote it.
    if (endLine)
        before += "#define end  \"VKT ConfigFile\"\r\n";
    QVERIFY(writeFile(QStringLiteral("shorter.mrv"), before));
    const QString target = file(QStringLiteral("shorter.mrv"));

    const Run run = cli(QStringList{arguments.first(), "--file", target} + arguments.mid(1));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // Standard error is always one line that names the file, a note or an error.
    QVERIFY2(oneErrorLine(run) && run.err.contains(target) && run.err.contains(error),
             qPrintable(run.err));
    // Only the record set changes: the file keeps its length and its end
    // line, and gains none of the program's defaults.
    QCOMPARE(readAll(target), record.isEmpty() ? before : withRecord(before, record));
    // Nothing to read back when the file was not changed.
    if (record.isEmpty())
        return;
    // Read back as the file of 40 records it still is.
    const Run get = cli({"get", "--file", target, arguments.at(1)});
    // The value set reads back, with the same note about the 40 records.
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.out, out);
    QVERIFY2(get.err.contains(QLatin1String("holds only 40 of the 73 records")),
             qPrintable(get.err));
}

void TestMiravoCli::loadAndEraseAskTheEcuAgainBeforeWriting_data()
{
    // FILE is replaced with the path to a copy of the defaults.
    QTest::addColumn<QStringList>("arguments"); // after the port; FILE: the defaults file
    QTest::newRow("load") << QStringList{"load", "FILE"};
    QTest::newRow("erase") << QStringList{"erase", "--yes"};
}

void TestMiravoCli::loadAndEraseAskTheEcuAgainBeforeWriting()
{
    QFETCH(QStringList, arguments);
    QVERIFY(writeFile(QStringLiteral("factory.mrv"),
                      readAll(QStringLiteral(MIRAVO_TEST_DATA_DIR "/defaults.vkt"))));
    // FILE becomes the real path.
    arguments.replaceInStrings(QStringLiteral("FILE"), file(QStringLiteral("factory.mrv")));
    const QString log = file(QStringLiteral("again.log"));
    // A log from an earlier run would hide what this one sent.
    QFile::remove(log);
    // Silent after the connection (HELLO, IDENT) and the read before the
    // overwrite (IDENT and 55 reads): the next request is the one that asks
    // again who the ECU is, after the backup and before any write.
    const QString port = startSim({"--engine", "0", "--silent-after", "58", "--log", log});

    // 58 is 2 for the connection and 56 for the read; request 59 goes unanswered.
    const Run run = cli(QStringList{"--port", port} + arguments);
    // The silence counts as a lost connection: exit 3.
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(oneErrorLine(run) &&
                 run.err.contains(QLatin1String("did not give its identification again before "
                                                "the first write; nothing was changed")),
             qPrintable(run.err));
    // The backup was written before the failure: one file.
    QCOMPARE(backupNames().size(), 1);
    // No write reached the ECU.
    verifyOnlyReads(log);
}

void TestMiravoCli::accessCodeAsksForTheCurrentOne_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("codeAfter");
    // The current code, then the new code twice: accepted.
    QTest::newRow("the current one, then the new one twice")
        << QByteArray("Garage-42\nOfficina-7\nOfficina-7\n") << 0 << "Officina-7";
    // A wrong current code is refused with exit 1.
    QTest::newRow("a wrong current one")
        << QByteArray("Garage-43\nOfficina-7\nOfficina-7\n") << 1 << "Garage-42";
    // Without the current code, the first line is taken for it and is wrong.
    QTest::newRow("the new one twice only")
        << QByteArray("Officina-7\nOfficina-7\n") << 1 << "Garage-42";
}

void TestMiravoCli::accessCodeAsksForTheCurrentOne()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, codeAfter);
    // Garage-42 is set first, so every row starts with a current code.
    QVERIFY(setAccessCode(QStringLiteral("Garage-42")));
    // The settings as they were, to compare after a refusal.
    const QByteArray before = readAll(settingsFile());
    const Run run = cli({"access-code"}, input);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(oneErrorLine(run) && run.err.contains(QLatin1String("wrong access code")),
                 qPrintable(run.err));
        // A refused change leaves the settings byte for byte as they were.
        QCOMPARE(readAll(settingsFile()), before);
    }
    // Neither code ever appears in the output, the errors or the settings.
    for (const QString& typed : {run.out, run.err, QString::fromUtf8(readAll(settingsFile()))})
        QVERIFY(!typed.contains(QLatin1String("Garage")) &&
                !typed.contains(QLatin1String("Officina")));
    // The code set afterwards is the one that lets the next change through.
    const QByteArray change = (codeAfter + "\nGarage-1\nGarage-1\n").toUtf8();
    // Only codeAfter passes as the current code: Officina-7 after a change, Garage-42 after a
    // refusal.
    QCOMPARE(cli({"access-code"}, change).exitCode, 0);
}

void TestMiravoCli::customerCodeNeedsTheAccessCode_data()
{
    // Empty means no access code is set.
    QTest::addColumn<QString>("accessCode"); // empty: none set
    // True: typed at a pseudo-terminal; false: fed through a pipe.
    QTest::addColumn<bool>("atTerminal");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("error");
    // Without an access code, the customer code cannot be set at all.
    QTest::newRow("no access code set")
        << QString() << false << QByteArray() << 1 << QString() << "no access code is set";
    // The right code fed through a pipe is refused, since it has to be typed at a terminal.
    QTest::newRow("the code from a script") << "Garage-42" << false << QByteArray("Garage-42\n")
                                            << 1 << QString() << "typed at a terminal";
    // What was sent: a write-only parameter has nothing to read back.
    QTest::newRow("the code at a terminal")
        << "Garage-42" << true << QByteArray("Garage-42") << 0 << "123\n"
        << QString();
    // Case matters: "garage-42" is wrong.
    QTest::newRow("a wrong code at a terminal")
        << "Garage-42" << true << QByteArray("garage-42") << 1 << QString() << "wrong access code";
}

void TestMiravoCli::customerCodeNeedsTheAccessCode()
{
    QFETCH(QString, accessCode);
    QFETCH(bool, atTerminal);
    QFETCH(QByteArray, typed);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, error);
#ifndef Q_OS_UNIX
    if (atTerminal)
        QSKIP("the terminal here is a POSIX pseudo-terminal");
#endif
    // No code from an earlier row.
    QDir(file(QStringLiteral("config"))).removeRecursively();
    if (!accessCode.isEmpty())
        QVERIFY(setAccessCode(accessCode));
    const QString log = file(QStringLiteral("customer.log"));
    // The shared folder may hold an older log.
    QFile::remove(log);
    const QString port = startSim({"--engine", "0", "--log", log});
    // Sets the customer code, parameter 72, to 123.
    const QStringList arguments{"--port", port, "set", "72", "123"};
    // The terminal run types the code only after the "Access code: " prompt shows.
    const Run run =
        atTerminal ? cliAtTerminal(arguments, "Access code: ", typed) : cli(arguments, typed);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // "arage" catches the code in either case, "Garage" and "garage".
    QVERIFY(!run.err.contains(QLatin1String("arage")));
    const QByteArray logged = readAll(log);
    if (exitCode == 0) {
        // A 0x11 request went out: the customer code was written.
        QVERIFY2(logged.contains("request 0x11 [40 "), logged.constData());
        return;
    }
    // After the prompt, if one was shown: the one line that tells why.
    const QString lastLine = run.err.section('\n', -2, -2);
    // Standard error ends with a newline, so section -2 is the last full line, after any prompt.
    QVERIFY2(lastLine.startsWith(QLatin1String("miravo-cli: ")) && lastLine.contains(error),
             qPrintable(run.err));
    // Refused before the port was opened.
    QVERIFY2(logged.isEmpty(), logged.constData());
}

void TestMiravoCli::liveRecordingNeverReplacesAFileUnasked_data()
{
    QTest::addColumn<bool>("force");
    // Without --force the earlier file is kept.
    QTest::newRow("refused without --force") << false;
    // With --force it is replaced by the recording.
    QTest::newRow("replaced with --force") << true;
}

void TestMiravoCli::liveRecordingNeverReplacesAFileUnasked()
{
    QFETCH(bool, force);
    const QString log = file(QStringLiteral("replace.log"));
    QFile::remove(log);
    // A log, to show whether the port was used.
    const QString port = startSim({"--engine", "0", "--log", log});
    const QString target = file(QStringLiteral("earlier.csv"));
    const QByteArray earlier("an earlier recording\n");
    // An earlier recording at the target.
    QVERIFY(writeFile(QStringLiteral("earlier.csv"), earlier));
    QStringList arguments{"--port", port, "live", "--csv", target, "--seconds", "1"};
    if (force)
        arguments << "--force";
    const Run run = cli(arguments);
    if (!force) {
        // Refused with exit 4, and the message points to --force.
        QCOMPARE(run.exitCode, 4);
        QVERIFY2(oneErrorLine(run) && run.err.contains(QLatin1String("--force")),
                 qPrintable(run.err));
        // The earlier recording is still there.
        QCOMPARE(readAll(target), earlier);
        // Refused before the port was opened.
        QVERIFY(readAll(log).isEmpty());
        // The ECU was never spoken to.
        return;
    }
    QCOMPARE(run.exitCode, 0);
    // One second at ten rows a second: 10 rows.
    QCOMPARE(run.out, QStringLiteral("10 rows in %1\n").arg(target));
    const Datalog::ReadResult read = Datalog::read(target);
    QVERIFY(read.ok());
    // The file holds the new rows, not the earlier text.
    QCOMPARE(read.rows.size(), 10);
}

void TestMiravoCli::loadAndEraseKeepABackupFirst_data()
{
    // FILE is replaced with the path to a copy of the defaults.
    QTest::addColumn<QStringList>("arguments"); // after the port; FILE: the defaults file
    // False puts a file where the backup folder's parent should be.
    QTest::addColumn<bool>("backupWritable");
    QTest::newRow("load") << QStringList{"load", "FILE"} << true;
    QTest::newRow("erase") << QStringList{"erase", "--yes"} << true;
    QTest::newRow("load, no backup possible") << QStringList{"load", "FILE"} << false;
    QTest::newRow("erase, no backup possible") << QStringList{"erase", "--yes"} << false;
}

void TestMiravoCli::loadAndEraseKeepABackupFirst()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, backupWritable);
    const QByteArray defaults = readAll(QStringLiteral(MIRAVO_TEST_DATA_DIR "/defaults.vkt"));
    QVERIFY(writeFile(QStringLiteral("factory.mrv"), defaults));
    arguments.replaceInStrings(QStringLiteral("FILE"), file(QStringLiteral("factory.mrv")));
    const QString port = startSim({"--engine", "0"});
    // 3000 differs from the factory value, so the backup and the load or erase can be told apart.
    QCOMPARE(cli({"--port", port, "set", "56", "3000"}).out, QStringLiteral("3000\n"));
    const QString saved = file(QStringLiteral("before.mrv"));
    // A save made the usual way, to compare with the backup.
    QCOMPARE(cli({"--port", port, "save", saved}).exitCode, 0);
    // save writes no backup.
    QVERIFY(backupNames().isEmpty());
    if (!backupWritable) {
        // A file where the backup folder's parent would be.
        QVERIFY(QDir().mkpath(m_dataHome->filePath(QStringLiteral("VKT srl"))));
        // A file named like the folder the backups need, so that folder cannot be made.
        QVERIFY(writeFile(QStringLiteral("placeholder"), "x"));
        QVERIFY(QFile::copy(file(QStringLiteral("placeholder")),
                            m_dataHome->filePath(QStringLiteral("VKT srl/miravo"))));
    }

    const Run run = cli(QStringList{"--port", port} + arguments);
    if (!backupWritable) {
        // Without a backup nothing is written: exit 4.
        QCOMPARE(run.exitCode, 4);
        QVERIFY2(oneErrorLine(run) && run.err.contains(QLatin1String("ECU was not changed")),
                 qPrintable(run.err));
        // The ECU keeps 3000.
        QCOMPARE(cli({"--port", port, "get", "56"}).out, QStringLiteral("3000\n"));
        return;
    }
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Loading the defaults or erasing puts back 2000.
    QCOMPARE(cli({"--port", port, "get", "56"}).out, QStringLiteral("2000\n"));
    // What the ECU held, named as the program names its backups.
    const QStringList backups = backupNames();
    // Exactly one backup, made before the change.
    QCOMPARE(backups.size(), 1);
    // A date, a time, k0, v with digits, and .mrv.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}_\d{6}_k0_v\d+\.mrv$)"))
                 .match(backups[0])
                 .hasMatch(),
             qPrintable(backups[0]));
    // The backup holds byte for byte what the ECU held, as save wrote it.
    QCOMPARE(readAll(backupFolder() + '/' + backups[0]), readAll(saved));
}

void TestMiravoCli::loadTellsWhatAFileHeld_data()
{
    // Appended after record 38; empty means the file ends cleanly there.
    QTest::addColumn<QByteArray>("ending"); // after the records 0 to 38 of a saved file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    // What get 31 prints after the load.
    QTest::addColumn<QString>("steps"); // get 31 afterwards
    // Record 39 reads "39 39 100" in the whole file.
    QTest::newRow("shorter file, ending cleanly")
        << QByteArray() << 0
        << "holds only 39 of the 73 records of a whole configuration; the others stay as the "
           "ECU has them"
        << "30\n";
    // "39 39 1" stops inside a number: record 40 is damaged, nothing is loaded and 31 keeps 25.
    QTest::newRow("last line cut inside a number") << QByteArray("39 39 1") << 4 << "record 40"
                                                   << "25\n";
}

void TestMiravoCli::loadTellsWhatAFileHeld()
{
    QFETCH(QByteArray, ending);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QString, steps);
    const QString port = startSim({"--engine", "0"});
    QCOMPARE(cli({"--port", port, "save", file(QStringLiteral("whole.mrv"))}).exitCode, 0);
    // Parameter 31 set to 30 steps (the ECU holds 25), and the file cut
    // after the record of 38.
    QList<QByteArray> lines =
        withRecord(readAll(file(QStringLiteral("whole.mrv"))), "31 31 30").split('\n');
    // At least 42 lines, so the cut below has records to drop.
    QVERIFY(lines.size() > 41);
    // 41 lines are the start line, the header and records 0 to 38, 39 records in all.
    const QByteArray shorter = lines.mid(0, 41).join('\n') + '\n' + ending;
    QVERIFY(writeFile(QStringLiteral("shorter.mrv"), shorter));
    const QString target = file(QStringLiteral("shorter.mrv"));

    const Run run = cli({"--port", port, "load", target});
    QCOMPARE(run.exitCode, exitCode);
    // Note or error: one line that names the file.
    QVERIFY2(oneErrorLine(run) && run.err.contains(target) && run.err.contains(error),
             qPrintable(run.err));
    // 30 when the records were loaded, 25 when nothing was.
    QCOMPARE(cli({"--port", port, "get", "31"}).out, steps);
}

void TestMiravoCli::loadLeavesTheFaultBitsAlone()
{
    // A file saved while the ECU held a fault: the ECU takes only 0 there.
    const QString port = startSim({"--engine", "0"});
    // A whole file saved from this ECU.
    QCOMPARE(cli({"--port", port, "save", file(QStringLiteral("whole.mrv"))}).exitCode, 0);
    // The fault record 53 at 1, and a normal change, 31 to 30.
    const QByteArray withFault =
        withRecord(withRecord(readAll(file(QStringLiteral("whole.mrv"))), "53 53 1"), "31 31 30");
    QVERIFY(!withFault.isEmpty());
    QVERIFY(writeFile(QStringLiteral("fault.mrv"), withFault));

    const Run run = cli({"--port", port, "load", file(QStringLiteral("fault.mrv"))});
    // The load succeeds with no message, although 53 is not taken.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // The normal change arrived.
    QCOMPARE(cli({"--port", port, "get", "31"}).out, QStringLiteral("30\n"));
    // The fault bit stays 0.
    QCOMPARE(cli({"--port", port, "get", "53"}).out, QStringLiteral("0\n"));
}

void TestMiravoCli::helpExplainsEverything()
{
    const Run run = cli({"--help"});
    QCOMPARE(run.exitCode, 0);
    // Each phrase must appear in the help text.
    for (const char* word : {"ident",
                             "save FILE",
                             "load FILE",
                             "get ID [INDEX]",
                             "set ID VALUE",
                             "set ID INDEX VALUE",
                             "get --file FILE ID [INDEX]",
                             "set --file FILE ID [INDEX] VALUE",
                             "live [--count N]",
                             "live --csv FILE [--seconds N]",
                             "Ctrl+C",
                             "erase --yes",
                             "diff FILE",
                             "diff FILE1 FILE2",
                             "ID[INDEX] BEFORE AFTER",
                             "ID raw BEFORE AFTER",
                             "access-code",
                             "set 72 VALUE",
                             "--force",
                             "backup",
                             "--port",
                             "MIRAVO_PORT",
                             "Exit status",
                             "busy",
                             "A negative number after the command is an argument",
                             "params",
                             "ID  CAPTION  UNIT  MINIMUM  MAXIMUM  STEP",
                             "--names",
                             "--version",
                             "note: the ECU holds 48 as 1000, not 1025"})
        QVERIFY2(run.out.contains(QLatin1String(word)), word);
}

void TestMiravoCli::versionIsTheBuilds()
{
    const Run run = cli({"--version"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // The version text the build was made with, and a newline.
    QCOMPARE(run.out, QLatin1String(MiravoVersion) + QLatin1Char('\n'));
}

void TestMiravoCli::namesComeFromTheDictionary_data()
{
    // Each row names a value an editor row shows, in the language the
    // program's settings keep (its place among the dictionary's columns).
    QTest::addColumn<QString>("command"); // params, get or diff
    // An ID and an index; index -1 means a plain value.
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    // The position of the language among the dictionary's columns.
    QTest::addColumn<int>("language");
    // 0 is the column of the design texts.
    QTest::newRow("params, rpm, Italian") << "params" << 56 << -1 << 0;
    QTest::newRow("params, an element in volts, English") << "params" << 25 << 1 << 1;
    QTest::newRow("params, milliseconds, German") << "params" << 71 << -1 << 4;
    QTest::newRow("params, a list, Spanish") << "params" << 3 << -1 << 2;
    QTest::newRow("get, degrees, French") << "get" << 58 << -1 << 3;
    QTest::newRow("get, an element, English") << "get" << 25 << 1 << 1;
    QTest::newRow("diff, rpm, German") << "diff" << 56 << -1 << 4;
}

void TestMiravoCli::namesComeFromTheDictionary()
{
    QFETCH(QString, command);
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(int, language);

    // What the windows show: the row's caption key and its unit's, read
    // from the shipped dictionary, cut as the windows cut them.
    DictionaryTable dictionary;
    QString why;
    // The dictionary that ships with the build.
    QVERIFY2(dictionary.open(QStringLiteral(MIRAVO_BIN_DIR "/") + DictionaryTable::FileName, &why),
             qPrintable(why));
    // The dictionary's column for that language position.
    const QString column = dictionary.languageColumn(language);
    QVERIFY(!column.isEmpty());
    // The editor row that shows the value; it must hold a value and a caption of some length.
    const EditorRows::Row* row = EditorRows::valueRowOf(id, index);
    QVERIFY(row && row->value && row->captionLength > 0);
    const std::optional<QString> captionText = dictionary.lookup(row->caption, column);
    QVERIFY2(captionText, row->caption);
    // Cut to the row's length, mnemonic ampersands removed, trimmed: "&Speed: " becomes "Speed:".
    QString caption = captionText->left(row->captionLength).remove(QLatin1Char('&')).trimmed();
    // A trailing colon is dropped and the rest trimmed again.
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    caption = caption.trimmed();
    // Only edit rows with a unit have one; list rows and rows without a unit leave it empty.
    const bool hasUnit =
        row->kind == EditorRows::RowKind::Edit && row->value->unit != EditorRows::Unit::None;
    QString unit;
    if (hasUnit) {
        const char* key = EditorRows::unitKey(row->value->unit);
        const std::optional<QString> unitText = dictionary.lookup(key, column);
        QVERIFY2(unitText, key);
        // Cut to the unit text's length, as the windows cut it.
        unit = unitText->left(EditorRows::UnitTextLength);
    }

    // The settings folder may not exist yet.
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).path()));
    QVERIFY(
        writeFile(QStringLiteral("config/VKT srl/InterfacciaVKT.conf"),
                  QByteArrayLiteral("[General]\nLanguage=") + QByteArray::number(language) + '\n'));
    // The settings are removed on the way out, so later tests use the default language.
    const auto forgetLanguage = qScopeGuard([this] { QFile::remove(settingsFile()); });
    const QString name =
        index < 0 ? QString::number(id) : QStringLiteral("%1[%2]").arg(id).arg(index);
    // get and diff add --names at the end; params replaces the list.
    QStringList arguments{"--names"};
    if (command == QLatin1String("params")) {
        arguments = QStringList{"params"};
    } else if (command == QLatin1String("get")) {
        bool started = false;
        // get runs on the shared simulator; the index is added only when the row has one.
        arguments = QStringList{"--port", sharedSim(&started), "get", QString::number(id)} +
                    (index < 0 ? QStringList{} : QStringList{QString::number(index)}) + arguments;
    } else {
        // The diff files, with 56 and 25[1] changed.
        writeDiffFiles();
        arguments = QStringList{"diff", file(QStringLiteral("defaults.mrv")),
                                file(QStringLiteral("changed.mrv"))} +
                    arguments;
    }
    const Run run = cli(arguments);
    // diff exits 1 when the files differ.
    QVERIFY2(run.exitCode == 0 || (command == QLatin1String("diff") && run.exitCode == 1),
             qPrintable(run.err));
    // Neither note nor error on standard error.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QStringList lines = run.out.split(QLatin1Char('\n'));
    // The output ends with a newline, so the last piece is empty.
    QCOMPARE(lines.takeLast(), QString());
    // The line of the value: params and diff name it first, get prints its
    // value alone.
    QStringList fields;
    if (command == QLatin1String("params")) {
        // A tab-separated header first.
        QCOMPARE(lines.first(), QStringLiteral("id\tcaption\tunit\tminimum\tmaximum\tstep"));
        for (const QString& line : qAsConst(lines))
            if (line.startsWith(name + QLatin1Char('\t')))
                fields = line.split(QLatin1Char('\t')).mid(1);
    } else if (command == QLatin1String("get")) {
        QCOMPARE(lines.size(), 1);
        // get prints only the value line, then the caption and unit.
        fields = lines.first().split(QLatin1Char('\t'));
        // The value stays what get prints without --names.
        QCOMPARE(fields.takeFirst() + QLatin1Char('\n'),
                 cli(arguments.mid(0, arguments.size() - 1)).out);
    } else {
        for (const QString& line : qAsConst(lines))
            if (line.startsWith(name + QLatin1Char(' ')))
                fields = line.split(QLatin1Char('\t')).mid(1);
    }
    // At least a caption and a unit.
    QVERIFY2(fields.size() >= 2, qPrintable(run.out));
    // The caption the windows show.
    QCOMPARE(fields.at(0), caption);
    // The unit, empty when the row has none.
    QCOMPARE(fields.at(1), unit);
    if (command != QLatin1String("params"))
        return;
    // The range and the step of the editor row: a list's entries, an
    // edit's limits as for the default values.
    const QStringList limits = row->kind == EditorRows::RowKind::List
                                   ? QStringList{"0", QString::number(row->entryCount - 1), "1"}
                                   : QStringList{QString::number(row->value->minimum, 'g', 12),
                                                 QString::number(row->value->maximum, 'g', 12),
                                                 QString::number(row->value->step, 'g', 12)};
    // params also prints minimum, maximum and step: for a list 0, its last entry and 1; for an
    // edit the limits, up to 12 significant digits.
    QCOMPARE(fields.mid(2), limits);
}

void TestMiravoCli::setNotesWhatTheEcuHolds_data()
{
    // The ECU keeps engine speeds as periods: some speeds on a row's step
    // read back as another. A value the row itself rounds is no news.
    QTest::addColumn<QStringList>("arguments");
    // True: on a copy of the defaults instead of an ECU.
    QTest::addColumn<bool>("onFile");
    QTest::addColumn<QString>("out");
    // The expected note; empty means standard error stays empty.
    QTest::addColumn<QString>("note"); // empty: none
    // 1000 is on the grid the ECU keeps.
    QTest::newRow("on the grid") << QStringList{"48", "1000"} << false << "1000"
                                 << "";
    // 2050 is rounded by the row to 2100: no note.
    QTest::newRow("rounded by the row") << QStringList{"56", "2050"} << false << "2100"
                                        << "";
    // The row's 5 s step rounds 7 to 5: no note.
    QTest::newRow("the row's 5 s step") << QStringList{"51", "7"} << false << "5"
                                        << "";
    QTest::newRow("an element on the grid") << QStringList{"25", "1", "1.5"} << false << "1.50"
                                            << "";
    // 1025 is on the row's step, but the ECU holds 1000: a note.
    QTest::newRow("off the ECU's grid") << QStringList{"48", "1025"} << false << "1000"
                                        << "the ECU holds 48 as 1000, not 1025";
    // 5550 reads back as 5700.
    QTest::newRow("a threshold off the ECU's grid") << QStringList{"62", "5550"} << false << "5700"
                                                    << "the ECU holds 62 as 5700, not 5550";
    // On a file the note says "file".
    QTest::newRow("a file, off the grid") << QStringList{"48", "1025"} << true << "1000"
                                          << "the file holds 48 as 1000, not 1025";
    // On the grid, a file gives no note either.
    QTest::newRow("a file, on the grid") << QStringList{"48", "1000"} << true << "1000"
                                         << "";
}

void TestMiravoCli::setNotesWhatTheEcuHolds()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, onFile);
    QFETCH(QString, out);
    QFETCH(QString, note);
    if (onFile) {
        // A fresh copy of the defaults for each row.
        QVERIFY(writeFile(QStringLiteral("held.mrv"),
                          readAll(QStringLiteral(MIRAVO_TEST_DATA_DIR "/defaults.vkt"))));
        // --file and the path go right after set.
        arguments = QStringList{"set", "--file", file(QStringLiteral("held.mrv"))} + arguments;
    } else {
        arguments = QStringList{"--port", startSim(), "set"} + arguments;
    }
    const Run run = cli(arguments);
    // A note is no failure.
    QCOMPARE(run.exitCode, 0);
    // The value stored, not the value typed.
    QCOMPARE(run.out, out + QLatin1Char('\n'));
    // A note is one line with its own prefix.
    QCOMPARE(run.err,
             note.isEmpty() ? QString() : QStringLiteral("miravo-cli: note: %1\n").arg(note));
}

QTEST_GUILESS_MAIN(TestMiravoCli)
#include "tst_miravocli.moc"
