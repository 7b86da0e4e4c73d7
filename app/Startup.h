#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EcuLink;
class LinkLibrary;
class QWidget;
class TFormMain;

// The program's entry logic, from the single-copy check to the teardown.
namespace Startup {

// The program's title, the caption of its message boxes.
extern const char* const ApplicationTitle;

// Loads the link library from folder. On failure shows an error box that
// names the file and the reason (caption: the application title) and
// returns false.
bool loadLinkLibrary(LinkLibrary& library, const QString& folder);

// The link's set-up after creation: SetOptionA(0), SetOptionB(4), in that
// order. The session attaches itself as the link's screen.
void setUpLink(EcuLink& link);

struct Options
{
    // The process's command line (program first).
    QStringList arguments;
    // Where the link library is: the program folder.
    QString programFolder;
    // The configuration file of the parameter store.
    QString configurationFile = QStringLiteral("default.vkt");
    // Folder of the single-copy lock and socket; empty: the user's runtime folder.
    QString instanceFolder;
    // Told once the start-up is over, with opened false when it stopped the
    // program (the event loop will not run). Only the program's test build
    // sets it.
    std::function<void(TFormMain& window, bool opened)> startupOver;
};

// Shows the main window that the start-up opened, as the program does:
// maximised, and from then on a fatal dictionary failure ends the event loop.
void showMainWindow(TFormMain& window);

// Runs the program: single copy, the process-wide objects, the link, the
// main window's start-up and its event loop, then the teardown (main window,
// link object, library, ConfCar, GlobalData, which writes the settings
// back). Needs a QApplication. Returns the exit status.
int run(const Options& options);

// The entry function: the application object, then run() on the process's
// command line and program folder, which customise may change first (the
// program's test build does). An exception that reaches it is shown and the
// program ends with 1.
int runProcess(int argc, char* argv[], const std::function<void(Options&)>& customise = {});

// What a later copy's request does: brings the main window forward or,
// while the start-up still runs (null), the start-up's modal window,
// restoring it when minimized.
void bringProgramForward(QWidget* mainWindow);

// What the entry function shows for an exception that reached it.
void reportFatalException(const QString& what);

} // namespace Startup
