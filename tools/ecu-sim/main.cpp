// ecu-sim: a simulated ECU on a pseudo-terminal, the stand-in for a car in
// tests and demonstrations. Prints the path of the terminal's slave side as
// its first line, then serves requests until SIGINT or SIGTERM.
//
// The only place of the project with POSIX calls: opening a pseudo-terminal.

#include "SimEcu.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// The ECU drops a partly received request after this much silence.
constexpr qint64 PartialRequestTimeoutMs = 100;
constexpr int PollIntervalMs = 20;

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

bool makeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Opens the master side raw, so that no byte is translated on the way.
// slaveKeeper stays open so that the master does not see a hang-up while no
// client has the slave open.
bool openPseudoTerminal(int* master, int* slaveKeeper, QString* slavePath)
{
    *master = posix_openpt(O_RDWR | O_NOCTTY);
    if (*master < 0 || grantpt(*master) != 0 || unlockpt(*master) != 0)
        return false;
    const char* name = ptsname(*master);
    if (!name)
        return false;
    *slavePath = QString::fromLocal8Bit(name);
    *slaveKeeper = open(name, O_RDWR | O_NOCTTY);
    if (*slaveKeeper < 0)
        return false;
    return makeRaw(*master) && makeRaw(*slaveKeeper);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result =
            write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        written += result;
    }
    return true;
}

void waitMicroseconds(qint64 microseconds)
{
    if (microseconds <= 0)
        return;
    timespec left{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR && !stopRequested) {
    }
}

void installSignalHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ecu-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated ECU on a pseudo-terminal. Prints the terminal's path as its first line,\n"
        "then answers the ECU protocol until stopped with SIGINT or SIGTERM.\n"
        "Options can also be given together: --options kind=2,drop=5"));
    parser.addHelpOption();
    const QList<SimOptions::Description> descriptions = SimOptions::descriptions();
    for (const SimOptions::Description& description : descriptions)
        parser.addOption({description.name, description.help, description.valueName});
    const QCommandLineOption combined(QStringLiteral("options"),
                                      QStringLiteral("several options as name=value,name=value"),
                                      QStringLiteral("LIST"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("write every request and answer to FILE"),
                                       QStringLiteral("FILE"));
    parser.addOption(combined);
    parser.addOption(logOption);
    parser.process(application);

    SimOptions options;
    QString errorText;
    if (!options.parse(parser.value(combined), &errorText)) {
        std::fprintf(stderr, "ecu-sim: %s\n", qPrintable(errorText));
        return 2;
    }
    for (const SimOptions::Description& description : descriptions) {
        if (parser.isSet(description.name) &&
            !options.set(description.name, parser.value(description.name), &errorText)) {
            std::fprintf(stderr, "ecu-sim: %s\n", qPrintable(errorText));
            return 2;
        }
    }

    QFile logFile;
    QTextStream log;
    if (parser.isSet(logOption)) {
        logFile.setFileName(parser.value(logOption));
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "ecu-sim: cannot write the log %s: %s\n",
                         qPrintable(logFile.fileName()), qPrintable(logFile.errorString()));
            return 2;
        }
        log.setDevice(&logFile);
    }

    int master = -1;
    int slaveKeeper = -1;
    QString slavePath;
    if (!openPseudoTerminal(&master, &slaveKeeper, &slavePath)) {
        std::fprintf(stderr, "ecu-sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    installSignalHandlers();

    SimEcu ecu(options);
    if (log.device()) {
        ecu.setRequestObserver(
            [&log](const Frames::Request& request, bool checksumGood, const QByteArray& answer) {
                log << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << " request "
                    << QString::asprintf("0x%02X", request.command) << " ["
                    << request.payload.toHex(' ') << "]" << (checksumGood ? "" : " bad checksum")
                    << " answer " << (answer.isEmpty() ? QStringLiteral("none") : answer.toHex(' '))
                    << Qt::endl;
            });
    }

    std::printf("%s\n", qPrintable(slavePath));
    std::fflush(stdout);

    QElapsedTimer sinceLastByte;
    sinceLastByte.start();
    while (!stopRequested) {
        pollfd waiting{master, POLLIN, 0};
        const int ready = poll(&waiting, 1, PollIntervalMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ecu.hasPartialRequest() && sinceLastByte.elapsed() > PartialRequestTimeoutMs)
            ecu.dropPartialRequest();
        if (ready <= 0 || !(waiting.revents & POLLIN))
            continue;
        char buffer[256];
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0)
            continue;
        sinceLastByte.restart();
        const QByteArray answer = ecu.receive(QByteArray(buffer, int(count)));
        if (answer.isEmpty())
            continue;
        // A pseudo-terminal ignores its baud rate: a paced ECU holds the
        // answer back for the wire time of the request and of the answer.
        waitMicroseconds(ecu.lastAnswerLineMicroseconds() - sinceLastByte.nsecsElapsed() / 1000);
        if (!writeAll(master, answer))
            break;
    }
    close(slaveKeeper);
    close(master);
    return 0;
}
