#include "Startup.h"

#include "ConfCar.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "GlobalData.h"
#include "LinkLibrary.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "main/StartupSequence.h"
#include "main/TAboutBox.h"
#include "main/TFormMain.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include <cstdlib>
#include <exception>

namespace Startup {

const char* const ApplicationTitle = "VKT Miravo";

bool loadLinkLibrary(LinkLibrary& library, const QString& folder)
{
    QString why;
    if (library.load(folder, &why))
        return true;
    // The loader's text names the file and the cause.
    Platform::showError(
        nullptr, QStringLiteral("Impossibile caricare la libreria di collegamento.\n%1").arg(why),
        Platform::applicationTitle());
    return false;
}

void setUpLink(EcuLink& link)
{
    link.SetOptionA(0);
    link.SetOptionB(4);
}

namespace {

bool askToContinue(const QString& text)
{
    return Platform::showMessage(nullptr, text, Platform::applicationTitle(), QMessageBox::Critical,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

// An exception must not travel through Qt's event loop: the one that comes
// out of an event handler is shown and ends the program, like one that
// reaches the entry function.
class MiravoApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            fatal(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            fatal(QStringLiteral("Errore imprevisto."));
        }
        return false;
    }

private:
    static void fatal(const QString& what)
    {
        reportFatalException(what);
        std::exit(1);
    }
};

void tellStartupOver(const Options& options, TFormMain& window, bool opened)
{
    if (options.startupOver)
        options.startupOver(window, opened);
}

// Shows the main window and runs the event loop until the program ends.
int runEventLoop(const Options& options, TFormMain& window)
{
    showMainWindow(window);
    tellStartupOver(options, window, true);
    return QApplication::exec();
}

// The main window's start-up and its event loop, on the session.
int runMainWindow(const Options& options, SingleInstance& instance, EcuSession& session)
{
    // A later copy may start while the start-up screens are up: those come
    // forward then, the main window only once it is shown.
    QPointer<TFormMain> shown;
    instance.setActivationHandler([&shown] { bringProgramForward(shown); });
    TFormMain window(session);
    StartupSequence startup(window, options.arguments, options.programFolder);
    int status = 0;
    if (startup.run() == StartupSequence::Outcome::Opened) {
        shown = &window;
        status = runEventLoop(options, window);
    } else {
        tellStartupOver(options, window, false);
    }
    instance.setActivationHandler({});
    return status;
}

} // namespace

void showMainWindow(TFormMain& window)
{
    QObject::connect(&window, &TFormMain::terminationRequested, qApp, &QCoreApplication::quit);
    window.showMaximized();
}

int run(const Options& options)
{
    Platform::setApplicationTitle(QString::fromLatin1(ApplicationTitle));
    QApplication::setWindowIcon(TAboutBox::programIcon());

    SingleInstance instance(options.instanceFolder.isEmpty() ? SingleInstance::defaultFolder()
                                                             : options.instanceFolder);
    if (!instance.claim())
        return 0;

    // Held by pointer so that it can go before GlobalData at the end.
    auto store = std::make_unique<ConfCar>(options.configurationFile);
    bool ok = true;
    GlobalData settings(ok, askToContinue);
    // Declined: end at once; the settings object then writes nothing back.
    if (!ok)
        return 0;

    int status = 0;
    {
        const GlobalData::Installation installedSettings(&settings);
        LinkLibrary library;
        if (loadLinkLibrary(library, options.programFolder)) {
            EcuLink* link = library.link();
            setUpLink(*link);
            store->setLink(link);
            {
                // The session reports the link's news from here on, and
                // detaches from the link and the store when it goes.
                EcuSession session(store.get(), link);
                status = runMainWindow(options, instance, session);
            }
            // The link object goes first, then the library; nothing may
            // reach them after this.
            store->setLink(nullptr);
            library.unload();
        }
    }
    // ConfCar first, then GlobalData, which writes the settings back as the
    // last thing the program does.
    store.reset();
    return status;
}

void bringProgramForward(QWidget* mainWindow)
{
    SingleInstance::bringForward(mainWindow ? mainWindow : QApplication::activeModalWidget());
}

void reportFatalException(const QString& what)
{
    Platform::showError(nullptr, what, Platform::applicationTitle());
}

int runProcess(int argc, char* argv[], const std::function<void(Options&)>& customise)
{
    MiravoApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(SettingsStore::ProgramName));
    QApplication::setOrganizationName(QString::fromLatin1(SettingsStore::Organization));
    try {
        Options options;
        options.arguments = QApplication::arguments();
        options.programFolder = QApplication::applicationDirPath();
        if (customise)
            customise(options);
        return run(options);
    } catch (const std::exception& error) {
        reportFatalException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportFatalException(QStringLiteral("Errore imprevisto."));
    }
    return 1;
}

} // namespace Startup
