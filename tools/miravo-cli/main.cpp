// miravo-cli: the command-line companion for installers who program many
// ECUs, and for scripts. It loads the link library from its own folder and
// works through the same parameter store and file format as the program.

#include "AccessCode.h"
#include "BusyRetryingLink.h"
#include "ConfCar.h"
#include "ConfigurationComparison.h"
#include "ConnectionSequence.h"
#include "Datalog.h"
#include "EcuLink.h"
#include "EditorRules.h"
#include "LinkLibrary.h"
#include "LiveDecoding.h"
#include "LivePoller.h"
#include "ParameterTable.h"
#include "SecretInput.h"
#include "editors/EditorRow.h"
#include "editors/ParameterWording.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

enum ExitCode
{
    Done = 0,
    Refused = 1,
    Different = 1, // diff: the two configurations differ
    UsageError = 2,
    NoConnection = 3,
    FileError = 4,
    StillBusy = 5,
};

const char* const HelpText = R"(Usage: miravo-cli [--port PORT] COMMAND [ARGUMENTS]

Talks to the ECU through the link library SerVktDL in this program's folder.

Commands:
  ident                  prints the four identification bytes, space separated
  save FILE              reads the whole configuration and saves it in the file format
  load FILE              reads the whole configuration, then loads FILE into the store
                         and sends it to the ECU
  get ID [INDEX]         reads the whole configuration, then prints the shown value of
                         parameter ID (0 to 74), or of element INDEX of an array parameter
  set ID VALUE           reads the whole configuration, sets parameter ID to VALUE and
                         prints the value read back. VALUE is first rounded as the program's
                         editors round it (engine speeds to 100 rpm, voltages to 0.01 V,
                         x20 values to 20, x5 values to 5, others to whole numbers; a tie
                         goes up): "set 56 2050" sets 2100 rpm
  set ID INDEX VALUE     the same for element INDEX of an array parameter. A VALUE the
                         parameter cannot hold is refused before anything is sent, and so
                         is a VALUE outside the range of the program's editor row for it
                         (exit 1, the range in the message)
  set ... --no-limits    sends a VALUE outside the editor row's range, as the editors'
                         limits switch does, when the ECU can hold it
  live [--count N]       reads the whole configuration, then prints the live engine values
                         N times (default 10), ten times a second; the idle TPS as the
                         program's live view shows it (fixed-idle hysteresis, inverted sensor)
  live --csv FILE [--seconds N]
                         reads the whole configuration, then records the live values to the
                         datalog FILE as the program's live view records them: a CSV in the C
                         locale, a header line, then one row ten times a second, the slower
                         values (temperature, level, idle TPS, default) read every 1.1 s.
                         Records for N seconds, or until Ctrl+C. A lost connection ends the
                         recording with status 3; the rows recorded so far stay in FILE
  erase --yes            erases the ECU's stored configuration (back to the factory values)
                         and returns once the ECU, busy meanwhile (up to 2 s), answers again
  diff FILE              reads the whole configuration and prints what loading FILE would
                         change in the ECU (the file applied on top of what the ECU holds);
                         nothing is sent
  diff FILE1 FILE2       prints how FILE2 differs from FILE1, each loaded onto the program's
                         default values; no port is opened
  access-code            sets the access code of the customer code entry; asks for it twice
                         (from a terminal without echo, otherwise two lines of standard input)

Options:
  --port PORT            the port: a device (/dev/ttyUSB0, /dev/pts/3, COM3), "sim" for the
                         built-in simulated ECU, or "auto" (the first serial port where the ECU
                         answers, USB ones first). Overrides the environment variable MIRAVO_PORT;
                         without either, "auto".
  -h, --help             shows this text

A negative number after the command is an argument, not an option: "set 58 -10" sets
-10 degrees. A VALUE takes a decimal point or a decimal comma ("0.5" or "0,5"). Values
print as the program's editors show them: on the parameter's grid (engine speeds in
100 rpm, voltages to 0.01 V, degrees whole); for a write-only parameter, what was sent.

Every command but ident, access-code and diff FILE1 FILE2 checks the identification as the
program does: ECU kinds 0, 2 and 35 are accepted.

While the ECU rewrites its memory (for up to 2 s after an erase) it answers every request
"busy". Every command then asks again ten times a second for up to 3 s; an ECU busy for
longer ends the command with status 5, and nothing more is sent.

diff prints one line per value that differs, ordered by ID and INDEX, and nothing when
none does. BEFORE is the ECU (or FILE1), AFTER what FILE (or FILE2) gives. Fields are
separated by one space; numbers have a decimal point, whatever the locale:
  ID BEFORE AFTER              a parameter's shown values: "56 2000 2100"
  ID[INDEX] BEFORE AFTER       an element of an array parameter: "25[1] 2 1.51"
  ID raw BEFORE AFTER          the raw values, when the shown ones are the same (or the
  ID[INDEX] raw BEFORE AFTER   parameter shows none) but the ECU would still change: "1 raw 0 32"
800000 stands for no value, as in get.

Exit status:
  0  done; for diff: no difference
  1  the value does not fit the parameter, or the ECU refused (a value, the erase); for diff:
     the configurations differ
  2  usage error
  3  no connection: the port could not be opened (it does not exist, or another program
     has it open), the ECU is silent, the identification was refused, or the connection was
     lost during the command (then no file is written and nothing more is sent)
  4  the file could not be read or written, or it is damaged (for live --csv: the datalog
     could not be written; the rows written so far stay readable)
  5  the ECU stayed busy rewriting its memory for more than 3 s: try again in a moment
     (then no file is written and nothing more is sent)
)";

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

int integerArgument(const QString& text, const char* what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        fail(UsageError, QStringLiteral("%1 must be a whole number, not \"%2\"").arg(what, text));
    return value;
}

// The grid a typed value is rounded to before it is set, as the program's
// editors round it: engine speeds to 100 rpm, voltages to 0.01 V, and so on.
double gridOf(int id)
{
    using ParameterTable::Kind;
    switch (ParameterTable::row(id).kind) {
    case Kind::Rpm:
        return 100;
    case Kind::Volt:
    case Kind::Volt2:
    case Kind::TpsVolt:
    case Kind::TpsVoltElement:
        return 0.01;
    case Kind::Times20:
        return 20;
    case Kind::Times5:
        return 5;
    case Kind::TimesTwoHundredths:
        return 0.02;
    default:
        return 1;
    }
}

double realArgument(const QString& text)
{
    // A decimal comma, as many installers type it, is a point.
    QString number = text;
    if (!number.contains(QLatin1Char('.')) && number.count(QLatin1Char(',')) == 1)
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        fail(UsageError, QStringLiteral("VALUE must be a number, not \"%1\"").arg(text));
    return value;
}

// A shown value as the editors show it: on the parameter's grid, with as
// many decimals as the grid has (a temperature reads 15, not
// 14.9420741901). 800000 (no value) stays as it is.
QString shownText(int id, double value)
{
    if (value == ConfCar::Missing)
        return numberText(value);
    const double grid = gridOf(id);
    const double onGrid = EditorRules::roundToStep(value, grid, EditorRules::Ties::Down);
    return QString::number(onGrid, 'f', grid < 1 ? 2 : 0);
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

// What the live command was asked for.
struct LiveOptions
{
    int count = 10;
    QString csv;     // records to this datalog instead of printing
    int seconds = 0; // 0: until Ctrl+C
};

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

// Which parameter or element a get or set names, checked before any transfer.
struct Target
{
    int id = 0;
    int index = -1; // -1: the parameter itself
};

Target targetOf(const QStringList& arguments, bool forSet)
{
    Target target;
    target.id = integerArgument(arguments.at(0), "ID");
    if (!ParameterTable::isIdentifier(target.id))
        fail(UsageError, QStringLiteral("ID must be 0 to 74, not %1").arg(target.id));
    const ParameterTable::Row& row = ParameterTable::row(target.id);
    const bool element = arguments.size() == (forSet ? 3 : 2);
    if (element) {
        target.index = integerArgument(arguments.at(1), "INDEX");
        if (row.cellCount < 2)
            fail(UsageError, QStringLiteral("parameter %1 is not an array").arg(target.id));
        if (target.index < 0 || target.index >= row.cellCount)
            fail(UsageError, QStringLiteral("INDEX of parameter %1 must be 0 to %2")
                                 .arg(target.id)
                                 .arg(row.cellCount - 1));
    } else if (row.cellCount > 1) {
        fail(UsageError, QStringLiteral("parameter %1 is an array: give an INDEX").arg(target.id));
    } else if (forSet ? !row.writable : !row.readable) {
        fail(UsageError, QStringLiteral("parameter %1 cannot be %2")
                             .arg(target.id)
                             .arg(forSet ? QStringLiteral("set") : QStringLiteral("read")));
    }
    return target;
}

// One diff line, see HelpText: scripts split it on spaces.
QString differenceLine(const ParameterDifference& difference)
{
    QString name = QString::number(difference.id);
    if (difference.index >= 0)
        name += QStringLiteral("[%1]").arg(difference.index);
    if (difference.rawOnly)
        name += QStringLiteral(" raw");
    return QStringLiteral("%1 %2 %3")
        .arg(name, numberText(difference.before), numberText(difference.after));
}

// What a store would hold after loading a file: read onto a copy, never sent.
ConfCar withFile(const ConfCar& base, const QString& fileName)
{
    ConfCar incoming = base.detachedCopy();
    incoming.SetFileName(fileName);
    QString errorText;
    if (!incoming.ReadFile(&errorText))
        fail(FileError, QStringLiteral("cannot read %1: %2").arg(fileName, errorText));
    return incoming;
}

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
    const ConfCar before = withFile(ConfCar(), first);
    const ConfCar after = withFile(ConfCar(), second);
    return printDifferences(before, after);
}

class Companion
{
public:
    Companion() = default;
    ~Companion() { m_library.unload(); }

    int run(const QString& command, const QStringList& arguments, const LiveOptions& asked);
    // --no-limits: the editors' limits switch, for values outside a row's
    // range that the ECU can still hold.
    void setLimitsOff(bool off) { m_limitsOff = off; }

private:
    void checkArguments(const QString& command, const QStringList& arguments) const;
    void connect(bool checkIdentification);
    // Leaves with "no connection" when the link reported the connection lost.
    void checkConnection();
    // Leaves after a failed call to the link: as busy when the ECU was still
    // busy after every retry, otherwise with code and message.
    [[noreturn]] void failAfterLink(ExitCode code, const QString& message);
    void readAll();

    void ident();
    void save(const QString& fileName);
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
    bool m_limitsOff = false;
};

void Companion::checkArguments(const QString& command, const QStringList& arguments) const
{
    static const QHash<QString, QPair<int, int>> counts = {
        {"ident", {0, 0}}, {"save", {1, 1}}, {"load", {1, 1}}, {"diff", {1, 2}},
        {"get", {1, 2}},   {"set", {2, 3}},  {"live", {0, 0}}, {"erase", {0, 0}}};
    const auto found = counts.find(command);
    if (found == counts.end())
        fail(UsageError, QStringLiteral("unknown command \"%1\"").arg(command));
    if (arguments.size() < found->first || arguments.size() > found->second)
        fail(UsageError, QStringLiteral("wrong number of arguments for %1").arg(command));
}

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
        m_store.secondKind = ConnectionSequence::isSecondKind(outcome.kind());
        m_store.acceptedEcu = outcome.identification;
        return;
    }
}

void Companion::checkConnection()
{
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
    m_store.SetFileName(fileName);
    QString errorText;
    if (!m_store.SaveFile(&errorText))
        fail(FileError, QStringLiteral("cannot write %1: %2").arg(fileName, errorText));
}

void Companion::load(const QString& fileName)
{
    readAll();
    m_store.SetFileName(fileName);
    QString errorText;
    int unsent = 0;
    if (!m_store.LoadFile(&errorText, &unsent)) {
        checkConnection();
        fail(FileError, QStringLiteral("cannot load %1: %2").arg(fileName, errorText));
    }
    checkConnection();
    if (unsent > 0)
        failAfterLink(
            Refused,
            QStringLiteral("the ECU did not take %1 values of %2").arg(unsent).arg(fileName));
}

int Companion::diff(const QString& fileName)
{
    readAll();
    // A load applies the file on top of what the store holds: the copy shows
    // what the ECU would hold afterwards.
    const ConfCar incoming = withFile(m_store, fileName);
    return printDifferences(m_store, incoming);
}

void Companion::get(const Target& target)
{
    readAll();
    const double value = target.index < 0 ? m_store.GetParameter(target.id)
                                          : m_store.GetElement(target.id, target.index);
    checkConnection();
    print(shownText(target.id, value));
}

void Companion::set(const Target& target, double value)
{
    // The range of the editor row that sets the value, from the row tables
    // the program's windows use.
    const EditorRow* row = ParameterWording::rowOf(target.id, target.index);
    if (!m_limitsOff && row && row->kind == RowControl::Edit &&
        (value < row->minimum || value > row->maximum))
        fail(Refused,
             QStringLiteral("the value %1 is outside %2 to %3 for parameter %4 "
                            "(--no-limits sends it anyway)")
                 .arg(numberText(value), numberText(row->minimum), numberText(row->maximum))
                 .arg(target.id));
    readAll();
    // Checked on the configuration just read: an inverted sensor changes
    // which values fit.
    if (!m_store.CanHold(target.id, target.index, value))
        fail(Refused, QStringLiteral("the value %1 does not fit parameter %2")
                          .arg(numberText(value))
                          .arg(target.id));
    const bool accepted = target.index < 0
                              ? m_store.SetParameter(target.id, value) == 1
                              : m_store.SetElement(target.id, target.index, value) == 1;
    checkConnection();
    if (!accepted)
        failAfterLink(Refused,
                      QStringLiteral("the ECU refused the value %1").arg(numberText(value)));
    const double readBack = target.index < 0 ? m_store.GetParameter(target.id)
                                             : m_store.GetElement(target.id, target.index);
    checkConnection();
    // A write-only parameter has nothing to read back: what was sent is
    // what the user needs to see.
    print(shownText(target.id, readBack != ConfCar::Missing ? readBack : value));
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
        const LivePoller::Tick done = poller.tick();
        if (!writer.record(poller, done))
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

int Companion::run(const QString& command, const QStringList& arguments, const LiveOptions& asked)
{
    checkArguments(command, arguments);
    Target target;
    double value = 0;
    if (command == "get" || command == "set")
        target = targetOf(arguments, command == "set");
    if (command == "set")
        value = EditorRules::roundToStep(realArgument(arguments.last()), gridOf(target.id),
                                         EditorRules::Ties::Up);

    if (command == "diff" && arguments.size() == 2)
        return diffFiles(arguments.at(0), arguments.at(1));

    connect(command != "ident");
    int result = Done;
    if (command == "ident")
        ident();
    else if (command == "save")
        save(arguments.at(0));
    else if (command == "load")
        load(arguments.at(0));
    else if (command == "diff")
        result = diff(arguments.at(0));
    else if (command == "get")
        get(target);
    else if (command == "set")
        set(target, value);
    else if (command == "live" && !asked.csv.isEmpty())
        record(asked.csv, asked.seconds);
    else if (command == "live")
        live(asked.count);
    else if (command == "erase")
        erase();
    m_link->Disconnect();
    return result;
}

// QCommandLineParser takes every argument that starts with "-" for an
// option, but shown values go below zero (temperatures to -55): a negative
// number is an argument, unless it is the value of the option before it. It
// reaches the parser behind a marker that no option starts with, and
// positionalArguments takes the marker off again.
const QString NegativeNumberMarker = QStringLiteral("\x01");

bool isNegativeNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok && text.startsWith(QLatin1Char('-'));
}

QStringList withNegativeNumbersMarked(const QStringList& arguments,
                                      const QList<QCommandLineOption>& options)
{
    QStringList takeValues;
    for (const QCommandLineOption& option : options)
        if (!option.valueName().isEmpty())
            for (const QString& name : option.names())
                takeValues << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                                  name;
    QStringList marked;
    for (const QString& argument : arguments) {
        const bool optionValue = !marked.isEmpty() && takeValues.contains(marked.last());
        marked << (isNegativeNumber(argument) && !optionValue ? NegativeNumberMarker + argument
                                                              : argument);
    }
    return marked;
}

QStringList positionalArguments(const QCommandLineParser& parser)
{
    QStringList arguments = parser.positionalArguments();
    for (QString& argument : arguments)
        if (argument.startsWith(NegativeNumberMarker))
            argument.remove(0, NegativeNumberMarker.size());
    return arguments;
}

// --count, --csv and --seconds, checked: only live takes them, --seconds
// only with --csv, and --csv not with --count.
LiveOptions liveOptions(const QCommandLineParser& parser, const QString& command,
                        const std::array<QCommandLineOption, 3>& countCsvSeconds)
{
    const auto& [countOption, csvOption, secondsOption] = countCsvSeconds;
    for (const QCommandLineOption& option : countCsvSeconds)
        if (parser.isSet(option) && command != "live")
            fail(UsageError, QStringLiteral("--%1 belongs to the live command")
                                 .arg(option.names().constFirst()));
    if (parser.isSet(secondsOption) && !parser.isSet(csvOption))
        fail(UsageError, QStringLiteral("--seconds belongs to live --csv"));
    if (parser.isSet(countOption) && parser.isSet(csvOption))
        fail(UsageError, QStringLiteral("--count and --csv do not go together: --csv records "
                                        "for --seconds or until Ctrl+C"));
    LiveOptions live;
    if (parser.isSet(countOption)) {
        live.count = integerArgument(parser.value(countOption), "--count");
        if (live.count < 1)
            fail(UsageError, QStringLiteral("--count must be 1 or more"));
    }
    if (parser.isSet(csvOption)) {
        live.csv = parser.value(csvOption);
        if (live.csv.isEmpty())
            fail(UsageError, QStringLiteral("--csv needs a file name"));
    }
    if (parser.isSet(secondsOption)) {
        live.seconds = integerArgument(parser.value(secondsOption), "--seconds");
        if (live.seconds < 1)
            fail(UsageError, QStringLiteral("--seconds must be 1 or more"));
    }
    return live;
}

int setAccessCode()
{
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

    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption helpOption({"h", "help"}, "Shows the help.");
    const QCommandLineOption portOption("port", "The port.", "PORT");
    const QCommandLineOption countOption("count", "How many times.", "N");
    const QCommandLineOption yesOption("yes", "Confirms the erase.");
    const QCommandLineOption csvOption("csv", "The datalog to record.", "FILE");
    const QCommandLineOption secondsOption("seconds", "How long to record.", "N");
    const QCommandLineOption noLimitsOption("no-limits", "Sets values outside the rows' ranges.");
    const QList<QCommandLineOption> options = {helpOption, portOption,    countOption,   yesOption,
                                               csvOption,  secondsOption, noLimitsOption};
    parser.addOptions(options);

    try {
        if (!parser.parse(withNegativeNumbersMarked(application.arguments(), options)))
            fail(UsageError, parser.errorText());
        if (parser.isSet(helpOption)) {
            std::fputs(HelpText, stdout);
            return Done;
        }
        QStringList positional = positionalArguments(parser);
        if (positional.isEmpty())
            fail(UsageError, QStringLiteral("no command given"));
        const QString command = positional.takeFirst();
        if (parser.isSet(yesOption) && command != "erase")
            fail(UsageError, QStringLiteral("--yes belongs to the erase command"));
        if (command == "erase" && !parser.isSet(yesOption))
            fail(UsageError, QStringLiteral("erase needs --yes: it puts back every factory value"));
        if (parser.isSet(noLimitsOption) && command != "set")
            fail(UsageError, QStringLiteral("--no-limits belongs to the set command"));
        const LiveOptions asked =
            liveOptions(parser, command, {countOption, csvOption, secondsOption});
        if (command == "access-code") {
            if (!positional.isEmpty() || parser.isSet(portOption))
                fail(UsageError, QStringLiteral("access-code takes no arguments"));
            return setAccessCode();
        }
        if (parser.isSet(portOption))
            qputenv("MIRAVO_PORT", parser.value(portOption).toLocal8Bit());
        Companion companion;
        companion.setLimitsOff(parser.isSet(noLimitsOption));
        return companion.run(command, positional, asked);
    } catch (const Failure& failure) {
        const QString hint =
            failure.code == UsageError ? QStringLiteral(" (see miravo-cli --help)") : QString();
        std::fprintf(stderr, "miravo-cli: %s%s\n", qPrintable(failure.message), qPrintable(hint));
        return failure.code;
    }
}
