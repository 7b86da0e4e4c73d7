/*
 * Qt Test cases for the program's start-up: setting up and loading the link library, whole runs of
 * Startup::run with no library, with no dictionary or with unreadable settings, and the rule of a
 * single running copy. Settings and platform answerers are reset before every test function,
 * message boxes go through m_platform, where a test states the buttons it expects to press, and
 * cleanup fails any test for which verifyAllUsed does not hold. Some tests use the built files in
 * MIRAVO_BIN_DIR, and the last one starts the real program as a second process.
 */
#include "ConfCar.h"
#include "EcuSession.h"
#include "FakeLink.h"
#include "GlobalData.h"
#include "LinkLibrary.h"
#include "PlatformAnswerers.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "TemporarySettings.h"
#include "TestPaths.h"
#include "lang/TModuloLingua.h"
#include "main/TFormMain.h"
#include "platform/MessageBox.h"

#include <QDialog>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The settings store the whole-run tests inspect: they read keys such as MainPath and Language
// from it and seed it with a bad value.
QSettings storedSettings()
{
    return QSettings(QStringLiteral("VKT srl"), QStringLiteral("InterfacciaVKT"));
}

} // namespace

class TestEntry : public QObject
{
    Q_OBJECT

private:
    // Both are reset in init before each test function; m_platform is checked again in cleanup
    // after each.
    TemporarySettings m_settings;
    PlatformAnswerers m_platform;

private slots:
    // Set once for all tests, since several compare message-box captions.
    void initTestCase()
    {
        Platform::setApplicationTitle(QString::fromLatin1(Startup::ApplicationTitle));
    }
    void init()
    {
        m_settings.reset();
        m_platform.reset();
    }
    void cleanup() { QVERIFY(m_platform.verifyAllUsed()); }

    // --- the link library

    void linkIsSetUpInOrder()
    {
        FakeLink link;
        Startup::setUpLink(link);
        ConfCar store(QStringLiteral("default.vkt"), &link);
        {
            // The session reports the link's news while it lives.
            EcuSession session(&store, &link);
            // The order is compared too: the two options come before the screen is attached.
            QCOMPARE(link.calls,
                     (QStringList{QStringLiteral("SetOptionA(0)"), QStringLiteral("SetOptionB(4)"),
                                  QStringLiteral("AttachScreen(screen)")}));
            QCOMPARE(link.screen, static_cast<LinkScreen*>(&session));
            QCOMPARE(store.progressSink(), static_cast<ProgressSink*>(&session));
        }
        // Once the session is gone, neither the link nor the store keeps a pointer to it.
        QCOMPARE(link.screen, nullptr);
        QCOMPARE(store.progressSink(), nullptr);
    }

    void missingOrUnusableLibraryIsReported_data()
    {
        // An empty content means no file is written, so the library does not exist at all.
        QTest::addColumn<QByteArray>("fileContent"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "does not exist";
        // An empty reason checks only that some reason follows the path.
        QTest::newRow("not a library") << QByteArray("this is not a shared library") << "";
    }
    void missingOrUnusableLibraryIsReported()
    {
        QFETCH(QByteArray, fileContent);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(LinkLibrary::fileName());
        if (!fileContent.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileContent);
        }

        LinkLibrary library;
        m_platform.messages.expect(QMessageBox::Ok);
        QVERIFY(!Startup::loadLinkLibrary(library, folder.path()));
        QVERIFY(!library.link());
        const Platform::MessageBoxRecord box = m_platform.messages.last();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, QStringLiteral("VKT Miravo"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
        // The reason follows the file's name.
        const QString why = box.text.section(QDir::toNativeSeparators(path), -1);
        QVERIFY2(why.size() > 3, qPrintable(box.text));
        if (!reason.isEmpty())
            QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    }

    void realLibraryLoads()
    {
        LinkLibrary library;
        // The built library loads without a single message box.
        QVERIFY(Startup::loadLinkLibrary(library, QStringLiteral(MIRAVO_BIN_DIR)));
        QVERIFY(library.link());
        QCOMPARE(m_platform.messages.count(), 0);
    }

    // --- the whole run without a usable library

    void withoutLibraryNoMainWindowAndSettingsAreWritten()
    {
        QTemporaryDir programFolder;
        QTemporaryDir instanceFolder;
        // First run: the settings are empty, and nothing is wrong with that;
        // the only box is the missing library's.
        m_platform.messages.expect(QMessageBox::Ok);
        Startup::Options options;
        options.programFolder = programFolder.path();
        options.instanceFolder = instanceFolder.path();
        QCOMPARE(Startup::run(options), 0);

        const auto& shown = m_platform.messages.shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(LinkLibrary::fileName()));
        // Either no top-level widget exists or none is visible: no main window was shown.
        QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(),
                             QApplication::topLevelWidgets().cend(),
                             [](QWidget* widget) { return widget->isVisible(); }));
        QVERIFY(!GlobalData::current());

        // GlobalData wrote the settings back at the end.
        QSettings settings = storedSettings();
        QVERIFY(settings.contains(QStringLiteral("MainPath")));
        QCOMPARE(settings.value(QStringLiteral("Language")).toInt(), 0);
        QCOMPARE(settings.value(QStringLiteral("Stat1")).toInt(), 0);
    }

    // The start-up stops at the missing dictionary: the program ends
    // without the main window's event loop, and the link goes as usual.
    void missingDictionaryEndsWithoutTheEventLoop()
    {
        QTemporaryDir programFolder;
        QTemporaryDir instanceFolder;
        const QString library = LinkLibrary::fileName();
        // A link to the real library lets start-up get past the library and stop at the
        // dictionary, which the empty program folder lacks.
        QVERIFY(QFile::link(QStringLiteral(MIRAVO_BIN_DIR "/") + library,
                            programFolder.filePath(library)));
        m_platform.messages.expect(QMessageBox::Ok);
        Startup::Options options;
        options.programFolder = programFolder.path();
        options.instanceFolder = instanceFolder.path();
        QList<bool> startups;
        // startupOver reports whether the main window opened; here exactly one call with false is
        // expected.
        options.startupOver = [&startups](TFormMain& window, bool opened) {
            startups << opened;
            // Were it to open, the loop ends at once rather than hang the test.
            if (opened)
                QTimer::singleShot(0, &window, &TFormMain::close);
        };
        QCOMPARE(Startup::run(options), 0);

        QCOMPARE(startups, QList<bool>{false});
        QCOMPARE(m_platform.messages.count(), 1);
        QCOMPARE(m_platform.messages.last().text,
                 QString::fromUtf8(TModuloLingua::FatalLoadMessage));
        QVERIFY(!GlobalData::current());
    }

    void decliningTheSettingsQuestionEndsAtOnce()
    {
        QTemporaryDir programFolder;
        QTemporaryDir instanceFolder;
        // Settings that are there but do not work.
        storedSettings().setValue(QStringLiteral("Language"), QStringLiteral("four"));
        // Answering No to that question ends the run before the library is looked for.
        m_platform.messages.expect(QMessageBox::No);
        Startup::Options options;
        options.programFolder = programFolder.path();
        options.instanceFolder = instanceFolder.path();
        QCOMPARE(Startup::run(options), 0);

        const auto& shown = m_platform.messages.shown();
        QCOMPARE(shown.size(), 1); // no library message
        QCOMPARE(shown[0].text, QString::fromUtf8(GlobalData::ReadFailureQuestion));
        QCOMPARE(shown[0].caption, QStringLiteral("VKT Miravo"));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // Declining writes nothing back: the bad value stays and is the only key.
        QCOMPARE(storedSettings().allKeys(), QStringList{QStringLiteral("Language")});
        QCOMPARE(storedSettings().value(QStringLiteral("Language")).toString(),
                 QStringLiteral("four"));
    }

    // --- single running copy

    void secondCopyAsksTheFirstToComeForward()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QVERIFY(first.claim());
        int activations = 0;
        first.setActivationHandler([&activations] { ++activations; });

        SingleInstance second(folder.path());
        // The second claim fails and notifies the first; QTRY_COMPARE keeps the event loop running
        // so the first copy's server can read the message.
        QVERIFY(!second.claim());
        QTRY_COMPARE(activations, 1);

        // Anything but the known message is ignored.
        QLocalSocket stranger;
        stranger.connectToServer(first.serverName());
        QVERIFY(stranger.waitForConnected(2000));
        // An arbitrary line on the first copy's socket; the activation count must stay at 1.
        stranger.write("format c:\n");
        QVERIFY(stranger.waitForBytesWritten(2000));
        // The first copy hangs up once it has read a line: by then the
        // message has had whatever effect it was going to have.
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(activations, 1);
    }

    // A later copy that starts while the first is still on its start-up
    // screens (no main window yet) brings the start-up's modal window forward.
    void laterCopyDuringStartupBringsTheStartupWindowForward()
    {
        QDialog startupScreen;
        startupScreen.setWindowModality(Qt::ApplicationModal);
        // A minimized application-modal dialog stands in for a start-up screen, so
        // bringProgramForward with no main window must find it as the active modal widget.
        startupScreen.showMinimized();
        QVERIFY(startupScreen.isMinimized());
        QCOMPARE(QApplication::activeModalWidget(), &startupScreen);
        Startup::bringProgramForward(nullptr);
        QVERIFY(!startupScreen.isMinimized());
        QVERIFY(startupScreen.isVisible());
    }

    void lockOfACopyThatEndedIsTakenOver()
    {
        QTemporaryDir folder;
        QProcess ended;
        // A process that ends at once leaves a pid that belongs to no running copy.
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());

        SingleInstance instance(folder.path());
        QFile lock(instance.lockFilePath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock names the ended process and this machine, so claim has to judge the owner by
        // its pid and take the lock over.
        lock.write(QByteArray::number(pid) + "\nmiravo\n" + QSysInfo::machineHostName().toUtf8() +
                   "\n");
        lock.close();
        QVERIFY(instance.claim());
    }

    void secondStartOfTheProgramEndsAndBringsTheFirstForward()
    {
        const QString program = QStringLiteral(MIRAVO_BIN_DIR "/miravo");
        QVERIFY2(QFileInfo::exists(program), qPrintable(program + QStringLiteral(" is missing")));
        QTemporaryDir runtime;
        QTemporaryDir configuration;
        // Owner-only permissions, as an XDG runtime directory requires; the second process gets
        // this folder as XDG_RUNTIME_DIR.
        QVERIFY(QFile::setPermissions(runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QWidget firstWindow;
        firstWindow.setWindowTitle(QStringLiteral("VKT Miravo"));
        firstWindow.showMinimized();
        QVERIFY(firstWindow.isMinimized());
        SingleInstance first(runtime.path());
        QVERIFY(first.claim());
        first.setActivationHandler([&firstWindow] { SingleInstance::bringForward(&firstWindow); });

        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The second copy shares the first's runtime folder so it finds its lock and socket, gets
        // an empty configuration folder of its own so any settings it writes would show, and runs
        // offscreen.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        second.start(program, {});
        QVERIFY(second.waitForStarted());
        // The first copy must keep serving its socket while the second waits.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(!firstWindow.isMinimized());
        QVERIFY(firstWindow.isVisible());
        // The second copy made nothing: no settings were written.
        QVERIFY(QDir(configuration.path()).isEmpty());
    }
};

// QTEST_MAIN supplies main and the application object the widget tests need.
QTEST_MAIN(TestEntry)
#include "tst_entry.moc"
