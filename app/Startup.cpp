#include "Startup.h"

#include "ConfCar.h"
#include "EcuLink.h"
#include "GlobalData.h"
#include "Globals.h"
#include "LinkLibrary.h"
#include "SingleInstance.h"
#include "main/TAboutBox.h"
#include "main/TFormMain.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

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

void setUpLink(EcuLink& link, LinkScreen* screen)
{
    link.SetOptionA(0);
    link.SetOptionB(4);
    link.AttachScreen(screen);
}

namespace {

// The process-wide objects are reachable only while they live.
struct GlobalsInstallation
{
    GlobalsInstallation(ConfCar* store, GlobalData* settings, EcuLink* link)
    {
        Globals::install(store, settings, link);
    }
    ~GlobalsInstallation() { Globals::clear(); }
};

bool askToContinue(const QString& text)
{
    return Platform::showMessage(nullptr, text, Platform::applicationTitle(), QMessageBox::Critical,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

// The main window and its event loop, with the link set up.
int runMainWindow(const Options& options, SingleInstance& instance)
{
    // A later copy may start while the main window's construction still runs
    // the start-up screens: those come forward then.
    QPointer<TFormMain> window;
    instance.setActivationHandler([&window] { bringProgramForward(window); });
    auto mainWindow = std::make_unique<TFormMain>(options.arguments, options.programFolder);
    window = mainWindow.get();
    int status = 0;
    if (!mainWindow->startupStopped()) {
        mainWindow->showMaximized();
        status = QApplication::exec();
    }
    instance.setActivationHandler({});
    return status;
}

} // namespace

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
        GlobalsInstallation globals(store.get(), &settings, nullptr);
        LinkLibrary library;
        if (loadLinkLibrary(library, options.programFolder)) {
            Platform::LinkStateReporter linkState;
            Platform::ProgressReporter progress;
            EcuLink* link = library.link();
            setUpLink(*link, &linkState);
            store->setLink(link);
            store->setProgressSink(&progress);
            Globals::setLink(link);

            status = runMainWindow(options, instance);

            // The link object goes first, then the library; nothing may
            // reach them after this.
            link->AttachScreen(nullptr);
            store->setProgressSink(nullptr);
            store->setLink(nullptr);
            Globals::setLink(nullptr);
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

} // namespace Startup
