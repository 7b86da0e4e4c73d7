// miravo-cli: the command-line companion for installers who program many
// ECUs, and for scripts. It loads the link library from its own folder and
// works through the same parameter store and file format as the program.

#include "AccessCode.h"
#include "BusyRetryingLink.h"
#include "CommandLine.h"
#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConfigurationComparison.h"
#include "ConnectionSequence.h"
#include "CurrentEcu.h"
#include "Datalog.h"
#include "EcuLink.h"
#include "EditorRows.h"
#include "LinkLibrary.h"
#include "LiveDecoding.h"
#include "LivePoller.h"
#include "ParameterTable.h"
#include "SecretInput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

using namespace CommandLine;

// Thrown to leave with an exit status and one line on standard error.
struct Failure
{
    ExitCode code;
    QString message;
};

[[noreturn]] void fail(ExitCode code, const QString& message)
{
    throw Failure{code, message};
}

QString numberText(double value)
{
    return QString::number(value, 'g', 12);
}

// A store's shown value as the editors show it (a temperature reads 15, not
// 14.9420741901; a stored 133 reads -5), with as many decimals as the
// parameter has. 800000 (no value) stays as it is.
QString shownText(const Target& target, double stored)
{
    if (stored == ConfCar::Missing)
        return numberText(stored);
    return QString::number(EditorRows::shownValue(target.id, target.index, stored), 'f',
                           EditorRows::decimalsOf(target.id));
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Set by Ctrl+C: a recording ends at its next tick and closes its file.
volatile std::sig_atomic_t interruptRequested = 0;

extern "C" void requestInterrupt(int)
{
    interruptRequested = 1;
}

// Remembers that the link reported the connection closed.
class ConnectionWatch final : public LinkScreen
{
public:
    void LinkStateChanged(bool connected) override
    {
        if (!connected)
            lost = true;
    }
    bool lost = false;
};

// A value as diff names it: "2", or "60[3]" for an element.
QString valueName(int id, int index)
{
    return index < 0 ? QString::number(id) : QStringLiteral("%1[%2]").arg(id).arg(index);
}

// One diff line, see HelpText: scripts split it on spaces.
QString differenceLine(const ParameterDifference& difference)
{
    QString name = valueName(difference.id, difference.index);
    if (difference.rawOnly)
        name += QStringLiteral(" raw");
    // Raw cells as they are; shown values as the editors show them.
    const auto text = [&difference](double value) {
        return numberText(difference.rawOnly
                              ? value
                              : EditorRows::shownValue(difference.id, difference.index, value));
    };
    return QStringLiteral("%1 %2 %3").arg(name, text(difference.before), text(difference.after));
}

// A line on standard error that is no failure.
void tell(const QString& line)
{
    std::fprintf(stderr, "miravo-cli: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// What a store would hold after loading a file: read onto a copy, never sent.
// An older, shorter file is told: the values it leaves out stay as base has
// them, which keptAs names.
ConfCar withFile(const ConfCar& base, const QString& fileName, const QString& keptAs)
{
    ConfCar incoming = base.detachedCopy();
    incoming.SetFileName(fileName);
    QString errorText;
    int records = 0;
    if (!incoming.ReadFile(&errorText, &records))
        fail(FileError, QStringLiteral("cannot read %1: %2").arg(fileName, errorText));
    if (records < ConfCar::FileRecordCount)
        tell(QStringLiteral("%1 holds only %2 of the %3 records of a whole configuration; "
                            "the others stay %4")
                 .arg(fileName)
                 .arg(records)
                 .arg(ConfCar::FileRecordCount)
                 .arg(keptAs));
    return incoming;
}

const QString KeptAsTheEcuHasThem = QStringLiteral("as the ECU has them");
const QString KeptAsTheDefaults = QStringLiteral("at the program's default values");

int printDifferences(const ConfCar& before, const ConfCar& after)
{
    const QVector<ParameterDifference> differences =
        ConfigurationComparison::compare(before, after);
    for (const ParameterDifference& difference : differences)
        print(differenceLine(difference));
    return differences.isEmpty() ? Done : Different;
}

// Two files need no ECU: each is loaded onto the defaults, as into a program
// just started.
int diffFiles(const QString& first, const QString& second)
{
    const ConfCar before = withFile(ConfCar(), first, KeptAsTheDefaults);
    const ConfCar after = withFile(ConfCar(), second, KeptAsTheDefaults);
    return printDifferences(before, after);
}

class Companion
{
public:
    Companion() = default;
    ~Companion() { m_library.unload(); }

    // A command that parsed: every argument is checked.
    int run(const Command& command);

private:
    // get and set on a configuration file: no port is opened.
    int runOnFile(const Command& command);
    void connect(bool checkIdentification);
    // Leaves with "no connection" when the link reported the connection lost.
    void checkConnection();
    // Leaves after a failed call to the link: as busy when the ECU was still
    // busy after every retry, otherwise with code and message.
    [[noreturn]] void failAfterLink(ExitCode code, const QString& message);
    void readAll();
    // Before a load or an erase, as the program does it: reads what the ECU
    // holds now into a copy, only from the ECU the connection accepted, and
    // the store takes it. Leaves with "no connection" when it cannot.
    void readCurrentEcu();
    // Keeps the configuration just read, as the program keeps it before a
    // load or an erase; leaves with a file error when it cannot.
    void keepBackup();

    void ident();
    void save(const QString& fileName);
    // Writes the store to fileName, atomically, as the program saves it.
    void write(const QString& fileName);
    void load(const QString& fileName);
    int diff(const QString& fileName);
    void get(const Target& target);
    void set(const Target& target, double value);
    void live(int count);
    void record(const QString& fileName, int seconds);
    void erase();

    LinkLibrary m_library;
    // The library's link object, asked again while the ECU is busy.
    std::unique_ptr<BusyRetryingLink> m_retrying;
    EcuLink* m_link = nullptr;
    ConnectionWatch m_watch;
    ConfCar m_store;
    IdentificationBlock m_identification{};
    // --no-limits: the editors' limits switch, for values outside a row's
    // range that the ECU can still hold.
    bool m_limitsOff = false;
};

void Companion::connect(bool checkIdentification)
{
    QString errorText;
    if (!m_library.load(QCoreApplication::applicationDirPath(), &errorText))
        fail(NoConnection, QStringLiteral("cannot load the link library: %1").arg(errorText));
    m_retrying = std::make_unique<BusyRetryingLink>(*m_library.link());
    m_link = m_retrying.get();
    // Set up as the program sets up its link object.
    m_link->SetOptionA(0);
    m_link->SetOptionB(4);
    m_link->AttachScreen(&m_watch);
    m_store.setLink(m_link);

    // As the link reads it: unset or empty means "auto".
    QString port = qEnvironmentVariable("MIRAVO_PORT").trimmed();
    if (port.isEmpty())
        port = QStringLiteral("auto");
    using ConnectionSequence::Result;
    const ConnectionSequence::Outcome outcome = ConnectionSequence::run(*m_link);
    m_identification = outcome.identification;
    switch (outcome.result) {
    case Result::LineFailed:
        if (port == QLatin1String("auto"))
            fail(NoConnection, QStringLiteral("no serial port with an answering ECU was found"));
        if (m_link->LastFailure() == LinkFailurePortInUse)
            fail(NoConnection,
                 QStringLiteral("the port %1 is in use by another program").arg(port));
        fail(NoConnection, QStringLiteral("cannot open the port %1").arg(port));
    case Result::NoAnswer:
        failAfterLink(NoConnection, QStringLiteral("the ECU does not answer on %1").arg(port));
    case Result::NoIdentification:
        failAfterLink(NoConnection, QStringLiteral("the ECU did not give its identification"));
    case Result::Refused:
        // ident shows the bytes of any ECU that identified itself.
        if (checkIdentification)
            fail(NoConnection, QStringLiteral("ECU of unknown kind %1 (hardware %2) refused")
                                   .arg(outcome.kind())
                                   .arg(m_identification[0]));
        return;
    case Result::Accepted:
        m_store.acceptEcu(outcome.identification);
        return;
    }
}

void Companion::checkConnection()
{
    // On a file no link is open: there is no connection to lose.
    if (!m_link)
        return;
    if (m_watch.lost || !m_link->IsConnected())
        fail(NoConnection, QStringLiteral("the connection to the ECU was lost"));
}

void Companion::failAfterLink(ExitCode code, const QString& message)
{
    if (m_link && m_link->LastFailure() == LinkFailureBusy)
        fail(StillBusy,
             QStringLiteral("the ECU is busy rewriting its memory; try again in a moment"));
    fail(code, message);
}

void Companion::readAll()
{
    const bool complete = m_store.ReadAllFromEcu();
    checkConnection();
    if (!complete)
        failAfterLink(NoConnection, QStringLiteral("the connection to the ECU was lost before the "
                                                   "whole configuration was read"));
}

void Companion::readCurrentEcu()
{
    const CurrentEcu::Reading reading = CurrentEcu::read(m_store);
    checkConnection();
    switch (reading.outcome) {
    case CurrentEcu::Outcome::Read:
        m_store.adoptValues(*reading.configuration);
        return;
    case CurrentEcu::Outcome::OtherEcu:
        fail(NoConnection, QStringLiteral("the ECU is not the one identified when connecting; "
                                          "nothing was changed"));
    case CurrentEcu::Outcome::NotRead:
        break;
    }
    failAfterLink(NoConnection, QStringLiteral("the ECU's configuration could not be read; "
                                               "nothing was changed"));
}

// The values of the last bulk write that the ECU did not take, as diff
// names them ("2 60[3]").
QString notTakenNames(const ConfCar& store)
{
    QStringList names;
    for (const ConfCar::ValueRef& value : store.lastBulkWrite().notTaken)
        names << valueName(value.id, value.index);
    return names.join(QLatin1Char(' '));
}

void Companion::ident()
{
    QStringList bytes;
    for (unsigned char byte : m_identification)
        bytes << QString::number(byte);
    print(bytes.join(' '));
}

void Companion::save(const QString& fileName)
{
    readAll();
    write(fileName);
}

void Companion::write(const QString& fileName)
{
    m_store.SetFileName(fileName);
    QString errorText;
    if (!m_store.SaveFile(&errorText))
        fail(FileError, QStringLiteral("cannot write %1: %2").arg(fileName, errorText));
}

void Companion::keepBackup()
{
    QString why;
    if (ConfigurationBackups().save(m_store, QDateTime::currentDateTime(), &why) ==
        ConfigurationBackups::Result::Failed)
        fail(FileError, QStringLiteral("the ECU was not changed: its configuration could not be "
                                       "kept in the backup folder first: %1")
                            .arg(why));
}

void Companion::load(const QString& fileName)
{
    readCurrentEcu();
    // A file that cannot be loaded changes nothing: no backup is needed.
    withFile(m_store, fileName, KeptAsTheEcuHasThem);
    keepBackup();
    m_store.SetFileName(fileName);
    QString errorText;
    int unsent = 0;
    if (!m_store.LoadFile(&errorText, &unsent)) {
        checkConnection();
        fail(FileError, QStringLiteral("cannot load %1: %2").arg(fileName, errorText));
    }
    const ConfCar::BulkWrite& write = m_store.lastBulkWrite();
    const int sent = write.attempted - unsent;
    if (sent > 0 && (m_watch.lost || !m_link->IsConnected()))
        fail(NoConnection, QStringLiteral("the connection to the ECU was lost after %1 of the %2 "
                                          "values of %3: the ECU holds part of the file; read "
                                          "it again")
                               .arg(sent)
                               .arg(write.attempted)
                               .arg(fileName));
    checkConnection();
    if (unsent > 0)
        failAfterLink(Refused, QStringLiteral("the ECU did not take %1 values of %2: %3")
                                   .arg(unsent)
                                   .arg(fileName, notTakenNames(m_store)));
}

int Companion::diff(const QString& fileName)
{
    readAll();
    // A load applies the file on top of what the store holds: the copy shows
    // what the ECU would hold afterwards.
    const ConfCar incoming = withFile(m_store, fileName, KeptAsTheEcuHasThem);
    return printDifferences(m_store, incoming);
}

void Companion::get(const Target& target)
{
    const double value = target.index < 0 ? m_store.GetParameter(target.id)
                                          : m_store.GetElement(target.id, target.index);
    checkConnection();
    print(shownText(target, value));
}

void Companion::set(const Target& target, double value)
{
    // Taken as the editor row that sets the value takes it, on the
    // configuration just read (from the ECU or the file): a falling TPS or a
    // mirrored level sensor moves some rows' ranges. Without a link the
    // store keeps the value as a change not sent, as the editors do.
    const EditorRows::Taken taken =
        EditorRows::rawFor(target.id, target.index, value, m_store, m_limitsOff);
    if (taken.outcome == EditorRows::Taken::OutOfRange)
        fail(Refused, QStringLiteral("the value %1 is outside %2 to %3 for parameter %4 "
                                     "(--no-limits sends it anyway)")
                          .arg(numberText(value), numberText(taken.range.minimum),
                               numberText(taken.range.maximum))
                          .arg(target.id));
    if (taken.outcome == EditorRows::Taken::CannotHold)
        fail(Refused, QStringLiteral("the value %1 does not fit parameter %2")
                          .arg(numberText(value))
                          .arg(target.id));
    const bool accepted = target.index < 0
                              ? m_store.SetParameter(target.id, taken.value) == 1
                              : m_store.SetElement(target.id, target.index, taken.value) == 1;
    checkConnection();
    if (!accepted)
        failAfterLink(
            Refused,
            m_link
                ? QStringLiteral("the ECU refused the value %1").arg(numberText(value))
                : QStringLiteral("the value %1 cannot be kept in the file").arg(numberText(value)));
    const double readBack = target.index < 0 ? m_store.GetParameter(target.id)
                                             : m_store.GetElement(target.id, target.index);
    checkConnection();
    // A write-only parameter has nothing to read back: what was sent is
    // what the user needs to see.
    print(shownText(target, readBack != ConfCar::Missing ? readBack : taken.value));
}

QString volts(int hundredths)
{
    return QString::number(hundredths / 100.0, 'f', 2) + QStringLiteral(" V");
}

QString temperatureText(const LiveDecoding::SlowValues& slow)
{
    return slow.temperatureAvailable ? QString::number(slow.temperature) + QStringLiteral(" C")
                                     : QStringLiteral("n.a.");
}

QString liveLine(const LiveDecoding::FastValues& fast, const LiveDecoding::SlowValues& slow)
{
    return QStringLiteral("rpm %1 | lambda %2 state %3 | tps %4 zone %5 | actuator %6%7%8 | "
                          "cutoff %9 | temperature %10 | level %11 | %12 | idle tps %13 | "
                          "default %14")
        .arg(fast.rpm)
        .arg(volts(fast.lambda))
        .arg(fast.lambdaState)
        .arg(volts(fast.tps))
        .arg(fast.tpsZone)
        .arg(fast.actuatorPosition)
        .arg(fast.atUpperLimit ? QStringLiteral(" at upper limit") : QString())
        .arg(fast.atLowerLimit ? QStringLiteral(" at lower limit") : QString())
        .arg(fast.cutoff ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(temperatureText(slow))
        .arg(slow.gasLevel)
        .arg(slow.onGas ? QStringLiteral("gas") : QStringLiteral("petrol"))
        .arg(volts(slow.idleTps))
        .arg(slow.defaultPosition);
}

void Companion::live(int count)
{
    using namespace LiveDecoding;
    constexpr int TickMs = 100;
    // The idle TPS is corrected from the configuration, as the live view
    // corrects it from the store the connection filled.
    readAll();
    const IdleTpsCorrection correction = idleTpsCorrection(m_store);
    unsigned char fast[BlockSize] = {};
    unsigned char slow[BlockSize] = {};
    for (int i = 0; i < count; ++i) {
        const QDeadlineTimer nextTick(TickMs);
        int fastSize = BlockSize;
        int slowSize = BlockSize;
        const bool read = m_link->ReadLiveBlock(FastBlock, fast, &fastSize) &&
                          m_link->ReadLiveBlock(SlowBlock, slow, &slowSize);
        checkConnection();
        if (!read)
            failAfterLink(Refused, QStringLiteral("the ECU refused the live values"));
        print(liveLine(decodeFastBlock(fast), decodeSlowBlock(slow, correction)));
        if (i + 1 < count)
            QThread::msleep(quint64(std::max<qint64>(0, nextTick.remainingTime())));
    }
}

// The same poll as the live view's, written with the same writer.
void Companion::record(const QString& fileName, int seconds)
{
    // The idle TPS is corrected from the configuration, as in live.
    readAll();
    DatalogWriter writer;
    if (!writer.open(fileName))
        fail(FileError, QStringLiteral("cannot write %1").arg(fileName));
    LivePoller poller(m_link, &m_store);
    std::signal(SIGINT, requestInterrupt);
    const int ticks = seconds * 1000 / LivePoller::TickMilliseconds;
    for (int tick = 0; (seconds == 0 || tick < ticks) && !interruptRequested; ++tick) {
        const QDeadlineTimer nextTick(LivePoller::TickMilliseconds);
        const qint64 askedAt = writer.elapsedMilliseconds();
        const LivePoller::Tick done = poller.tick();
        if (!writer.record(poller, done, askedAt))
            fail(FileError, QStringLiteral("cannot write %1: the disk is full or the file is not "
                                           "writable; the %2 rows before stay in it")
                                .arg(fileName)
                                .arg(writer.rowCount()));
        if (m_watch.lost || !done.connected)
            fail(NoConnection, QStringLiteral("the connection to the ECU was lost; the %1 rows "
                                              "before stay in %2")
                                   .arg(writer.rowCount())
                                   .arg(fileName));
        QThread::msleep(quint64(std::max<qint64>(0, nextTick.remainingTime())));
    }
    if (!writer.close())
        fail(FileError, QStringLiteral("cannot write %1").arg(fileName));
    print(QStringLiteral("%1 rows in %2").arg(writer.rowCount()).arg(fileName));
}

void Companion::erase()
{
    // The backup keeps what the ECU holds before the erase.
    readCurrentEcu();
    keepBackup();
    const bool erased = m_link->WriteElement(0, 0, 0);
    checkConnection();
    if (!erased)
        failAfterLink(Refused, QStringLiteral("the ECU refused to erase its configuration"));
    // The ECU answers "busy" while it puts its factory values back: the
    // erase is over only when it answers again, so that the next command
    // finds it ready. The link asks again through the busy time.
    unsigned char identification[4];
    const bool ready = m_link->ReadIdentification(identification);
    checkConnection();
    if (!ready)
        failAfterLink(NoConnection,
                      QStringLiteral("the ECU erased its configuration but then did not "
                                     "give its identification"));
}

// Asks for the access code (without echo at a terminal); true when it is
// the one set.
bool accessCodeTyped(const QString& prompt)
{
    QString typed;
    return readSecretLine(prompt, &typed) && AccessCode::verify(typed);
}

// The program writes the customer code only for who types the access code;
// with none set, nothing unlocks it. Asked before any port is opened.
void requireAccessCode()
{
    if (!AccessCode::isSet())
        fail(Refused, QStringLiteral("no access code is set, so the customer code cannot be "
                                     "written (miravo-cli access-code sets one)"));
    if (!inputIsTerminal())
        fail(Refused, QStringLiteral("the customer code needs the access code typed at a "
                                     "terminal; it is not taken from a script"));
    if (!accessCodeTyped(QStringLiteral("Access code: ")))
        fail(Refused, QStringLiteral("wrong access code; the customer code was not written"));
}

// A recording never replaces a file unless asked to. A link that leads
// nowhere counts as a file: opening it would create its target.
void refuseToReplace(const QString& fileName, bool force)
{
    const QFileInfo target(fileName);
    if (!force && (target.exists() || target.isSymLink()))
        fail(FileError, QStringLiteral("%1 exists; --force replaces it").arg(fileName));
}

int Companion::runOnFile(const Command& command)
{
    // Write only: the ECU takes it and keeps nothing that a file could hold.
    if (command.name == "set" &&
        ParameterTable::row(command.target.id).kind == ParameterTable::Kind::CustomerCode)
        fail(Refused, QStringLiteral("the customer code is written only to an ECU: %1 does not "
                                     "keep it; nothing was changed")
                          .arg(command.file));
    // Read as diff reads a file without an ECU, keeping the file's header as
    // the configuration's origin, so that the rewrite keeps it.
    m_store = withFile(ConfCar(), command.file, KeptAsTheDefaults);
    if (command.name == "get") {
        get(command.target);
        return Done;
    }
    // A refused value leaves before anything is written.
    set(command.target, command.value);
    write(command.file);
    return Done;
}

int Companion::run(const Command& command)
{
    const QString& name = command.name;
    const QStringList& arguments = command.arguments;
    m_limitsOff = command.limitsOff;
    if (!command.file.isEmpty())
        return runOnFile(command);
    if (name == "diff" && arguments.size() == 2)
        return diffFiles(arguments.at(0), arguments.at(1));
    if (name == "set" &&
        ParameterTable::row(command.target.id).kind == ParameterTable::Kind::CustomerCode)
        requireAccessCode();
    if (name == "live" && !command.live.csv.isEmpty())
        refuseToReplace(command.live.csv, command.live.force);

    connect(name != "ident");
    int result = Done;
    if (name == "ident")
        ident();
    else if (name == "save")
        save(arguments.at(0));
    else if (name == "load")
        load(arguments.at(0));
    else if (name == "diff")
        result = diff(arguments.at(0));
    else if (name == "get") {
        readAll();
        get(command.target);
    } else if (name == "set") {
        readAll();
        set(command.target, command.value);
    } else if (name == "live" && !command.live.csv.isEmpty())
        record(command.live.csv, command.live.seconds);
    else if (name == "live")
        live(command.live.count);
    else if (name == "erase")
        erase();
    m_link->Disconnect();
    return result;
}

int setAccessCode()
{
    // Only who knows the access code may replace it.
    if (AccessCode::isSet() && !accessCodeTyped(QStringLiteral("Current access code: ")))
        fail(Refused, QStringLiteral("wrong access code; nothing was changed"));
    QString first;
    QString second;
    if (!readSecretLine(QStringLiteral("New access code: "), &first) ||
        !readSecretLine(QStringLiteral("Once more: "), &second))
        fail(UsageError, QStringLiteral("the access code must be given twice"));
    if (first != second)
        fail(UsageError, QStringLiteral("the two access codes differ; nothing was changed"));
    QString errorText;
    if (!AccessCode::set(first, &errorText))
        fail(UsageError, QStringLiteral("access code not set: %1").arg(errorText));
    return Done;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("miravo-cli"));

    try {
        const Parsed parsed = CommandLine::parse(application.arguments());
        if (!parsed.ok())
            fail(parsed.exitStatus, parsed.error);
        const Command& command = parsed.command;
        if (command.help) {
            std::fputs(HelpText, stdout);
            return Done;
        }
        if (command.name == "access-code")
            return setAccessCode();
        if (command.port)
            qputenv("MIRAVO_PORT", command.port->toLocal8Bit());
        Companion companion;
        return companion.run(command);
    } catch (const Failure& failure) {
        const QString hint =
            failure.code == UsageError ? QStringLiteral(" (see miravo-cli --help)") : QString();
        std::fprintf(stderr, "miravo-cli: %s%s\n", qPrintable(failure.message), qPrintable(hint));
        return failure.code;
    }
}
