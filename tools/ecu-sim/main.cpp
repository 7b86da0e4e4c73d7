// ecu-sim: a simulated ECU on a pseudo-terminal, the stand-in for a car in
// tests and demonstrations. Prints the path of the terminal's slave side as
// its first line (and, with --link, the path of a symbolic link to it as the
// second), then serves requests until SIGINT or SIGTERM.
//
// With --adapter-pulled-file the terminal goes away while that file exists,
// as a USB adapter pulled out, and a new one comes when the file is gone.
// A new terminal has a new number: --link gives it a name that stays.
//
// The only place of the project with POSIX calls: opening a pseudo-terminal.

#include "SimEcu.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
// How often the adapter's file is looked at: a plug or unplug is seen
// within this.
constexpr int AdapterCheckIntervalMs = 200;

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

// The ECU's end of the line: a pseudo-terminal, and the symbolic link that
// names it when one is asked for.
class PseudoTerminal
{
public:
    explicit PseudoTerminal(QString linkPath) : m_linkPath(std::move(linkPath)) {}
    ~PseudoTerminal() { close(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // False, with errno telling why, when it cannot; then nothing is open.
    bool open()
    {
        if (openWithLink())
            return true;
        const int why = errno;
        close();
        errno = why;
        return false;
    }

    // The terminal goes away: a client's open slave side is hung up. The
    // link goes after it, so that whoever sees it gone finds the line dead.
    void close()
    {
        for (int* fd : {&m_master, &m_slaveKeeper}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink())
            QFile::remove(m_linkPath);
    }

    bool isOpen() const { return m_master >= 0; }
    bool hasLink() const { return !m_linkPath.isEmpty(); }
    int master() const { return m_master; }
    QString slavePath() const { return m_slavePath; }

private:
    // Opens the master side raw, so that no byte is translated on the way;
    // then points the link at the slave side. The slave is kept open so
    // that the master does not see a hang-up while no client has it open.
    bool openWithLink()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return false;
        const char* name = ptsname(m_master);
        if (!name)
            return false;
        m_slavePath = QString::fromLocal8Bit(name);
        m_slaveKeeper = ::open(name, O_RDWR | O_NOCTTY);
        if (m_slaveKeeper < 0 || !makeRaw(m_master) || !makeRaw(m_slaveKeeper))
            return false;
        return m_linkPath.isEmpty() || makeLink();
    }

    bool makeLink()
    {
        // One left behind by an earlier run is replaced; anything else stays.
        if (QFileInfo(m_linkPath).isSymLink())
            QFile::remove(m_linkPath);
        return symlink(m_slavePath.toLocal8Bit().constData(),
                       m_linkPath.toLocal8Bit().constData()) == 0;
    }

    QString m_linkPath;
    QString m_slavePath;
    int m_master = -1;
    int m_slaveKeeper = -1;
};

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

bool openTerminal(PseudoTerminal& terminal)
{
    if (terminal.open())
        return true;
    std::fprintf(stderr, "ecu-sim: cannot open a pseudo-terminal%s: %s\n",
                 terminal.hasLink() ? " and its link" : "", std::strerror(errno));
    return false;
}

// Closes the terminal while the adapter's file exists, and opens a new one
// once it is gone. False when none opens.
bool followAdapter(PseudoTerminal& terminal, const SimEcu& ecu)
{
    const bool pulled = ecu.adapterPulled();
    if (pulled && terminal.isOpen()) {
        terminal.close();
        std::fprintf(stderr, "ecu-sim: adapter pulled out\n");
    } else if (!pulled && !terminal.isOpen()) {
        if (!openTerminal(terminal))
            return false;
        std::fprintf(stderr, "ecu-sim: adapter plugged in: %s\n", qPrintable(terminal.slavePath()));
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
    const QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral("keep a symbolic link at PATH to the terminal, printed as the second "
                       "line: the name stays when the terminal changes "
                       "(--adapter-pulled-file)"),
        QStringLiteral("PATH"));
    parser.addOption(combined);
    parser.addOption(logOption);
    parser.addOption(linkOption);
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

    PseudoTerminal terminal(parser.value(linkOption));
    if (!openTerminal(terminal))
        return 1;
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

    std::printf("%s\n", qPrintable(terminal.slavePath()));
    if (parser.isSet(linkOption))
        std::printf("%s\n", qPrintable(parser.value(linkOption)));
    std::fflush(stdout);

    QElapsedTimer sinceLastByte;
    sinceLastByte.start();
    QElapsedTimer sinceAdapterCheck;
    const bool adapterMayBePulled = !options.adapterPulledFile.isEmpty();
    while (!stopRequested) {
        if (adapterMayBePulled && (!sinceAdapterCheck.isValid() ||
                                   sinceAdapterCheck.elapsed() >= AdapterCheckIntervalMs)) {
            sinceAdapterCheck.start();
            if (!followAdapter(terminal, ecu))
                return 1;
        }
        if (!terminal.isOpen()) {
            // Nothing to serve until the adapter is back.
            waitMicroseconds(qint64(AdapterCheckIntervalMs) * 1000);
            continue;
        }
        const int master = terminal.master();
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
    terminal.close();
    return 0;
}
