#include "Startup.h"

#include <QApplication>

#include <cstdlib>
#include <exception>

namespace {

// An exception must not travel through Qt's event loop: the one that comes
// out of an event handler is shown and ends the program, like one that
// reaches main.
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
        Startup::reportFatalException(what);
        std::exit(1);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    MiravoApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("miravo"));
    QApplication::setOrganizationName(QStringLiteral("VKT srl"));
    try {
        Startup::Options options;
        options.arguments = QApplication::arguments();
        options.programFolder = QApplication::applicationDirPath();
        return Startup::run(options);
    } catch (const std::exception& error) {
        Startup::reportFatalException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        Startup::reportFatalException(QStringLiteral("Errore imprevisto."));
    }
    return 1;
}
