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
#include "Datalog.h"
#include "DictionaryTexts.h"
#include "EcuLink.h"
#include "EditorRows.h"
#include "LinkLibrary.h"
#include "LiveDecoding.h"
#include "LivePoller.h"
#include "MiravoVersion.h"
#include "OverwriteCommands.h"
#include "ParameterNames.h"
#include "ParameterTable.h"
#include "SecretInput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

void failUnlessDone(const OverwriteCommands::Result& result)
{
    if (!result.done())
        fail(result.code, result.message);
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

// A typed value after its row's own rounding (the step, ties up), as the
// editors show it; a value no row shows, on the ECU's own steps.
QString typedText(const Target& target, double typed)
{
    const EditorRows::Row* row = EditorRows::valueRowOf(target.id, target.index);
    const double step = row && row->value ? row->value->step : EditorRows::heldStep(target.id);
    return QString::number(EditorRules::roundToStep(typed, step, EditorRules::Ties::Up), 'f',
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

// The dictionary the captions come from, read once. One that cannot be read
// is told, and the captions are the program's own (Italian) design texts.
const DictionaryTexts& dictionary()
{
    static const std::unique_ptr<const DictionaryTexts> texts = [] {
        auto read = std::make_unique<const DictionaryTexts>(QCoreApplication::applicationDirPath());
        if (!read->why().isEmpty())
            tell(QStringLiteral("the captions are the program's Italian texts: %1")
                     .arg(read->why()));
        return read;
    }();
    return *texts;
}

// The fields --names adds to a line: the caption and the unit, each after a
// tab. A raw value has no unit.
QString namesOf(int id, int index, bool raw = false)
{
    const ParameterNames::Texts texts = dictionary().texts();
    const QString unit =
        raw ? QString() : ParameterNames::unitText(ParameterNames::unitOf(id, index), texts);
    return QLatin1Char('\t') + ParameterNames::caption(id, index, texts) + QLatin1Char('\t') + unit;
}

// The range and the step of params: the editor row's (a list's entries),
// the range as for the program's default values where it follows the
// configuration; a value no row limits has only the ECU's own step.
QStringList limitsOf(int id, int index, const ConfCar& defaults)
{
    const EditorRows::Row* row = EditorRows::valueRowOf(id, index);
    const QString none = QStringLiteral("-");
    if (!row)
        return {none, none, numberText(EditorRows::heldStep(id))};
    if (row->kind == EditorRows::RowKind::List)
        return {QStringLiteral("0"), QString::number(row->entryCount - 1), QStringLiteral("1")};
    const EditorRows::Range range = EditorRows::rangeOf(*row->value, defaults);
    return {numberText(range.minimum), numberText(range.maximum), numberText(row->value->step)};
}

// Every value get and set name, in the order of their names; no port.
int printParameters()
{
    const ParameterNames::Texts texts = dictionary().texts();
    const ConfCar defaults;
    print(QStringLiteral("id\tcaption\tunit\tminimum\tmaximum\tstep"));
    const auto line = [&](int id, int index) {
        print((QStringList{valueName(id, index), ParameterNames::caption(id, index, texts),
                           ParameterNames::unitText(ParameterNames::unitOf(id, index), texts)} +
               limitsOf(id, index, defaults))
                  .join(QLatin1Char('\t')));
    };
    for (int id = 0; id < ParameterTable::IdentifierCount; ++id) {
        const ParameterTable::Row& row = ParameterTable::row(id);
        if (row.kind == ParameterTable::Kind::None)
            continue;
        if (row.cellCount > 1) {
            for (int index = 0; index < row.cellCount; ++index)
                line(id, index);
        } else if (row.readable || row.writable) {
            line(id, -1);
        }
    }
    return Done;
}

// What a store would hold after loading a file: read onto a copy, never sent.
// An older, shorter file is told: the values it leaves out stay as base has
// them, which keptAs names.
ConfCar withFile(const ConfCar& base, const QString& fileName, const QString& keptAs)
{
    ConfCar incoming;
    failUnlessDone(OverwriteCommands::readFile(base, fileName, keptAs, tell, &incoming));
    return incoming;
}

using OverwriteCommands::KeptAsTheDefaults;
using OverwriteCommands::KeptAsTheEcuHasThem;

int printDifferences(const ConfCar& before, const ConfCar& after, bool names)
{
    const QVector<ParameterDifference> differences =
        ConfigurationComparison::compare(before, after);
    for (const ParameterDifference& difference : differences)
        print(differenceLine(difference) +
              (names ? namesOf(difference.id, difference.index, difference.rawOnly) : QString()));
    return differences.isEmpty() ? Done : Different;
}

// Two files need no ECU: each is loaded onto the defaults, as into a program
// just started.
int diffFiles(const QString& first, const QString& second, bool names)
{
    const ConfCar before = withFile(ConfCar(), first, KeptAsTheDefaults);
    const ConfCar after = withFile(ConfCar(), second, KeptAsTheDefaults);
    return printDifferences(before, after, names);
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
    // What load and erase take from this command: the store on the link,
    // the connection watch, the backup folder and standard error.
    OverwriteCommands::Session overwriteSession();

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
    // --names: get and diff add captions and units.
    bool m_names = false;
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
    failUnlessDone(OverwriteCommands::connectionState(*m_link, m_watch.lost));
}

void Companion::failAfterLink(ExitCode code, const QString& message)
{
    if (m_link)
        failUnlessDone(OverwriteCommands::afterFailedCall(*m_link, code, message));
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

// Keeps the configuration just read, as the program keeps it before a load
// or an erase.
OverwriteCommands::Result keepBackup(const ConfCar& store)
{
    QString why;
    if (ConfigurationBackups().save(store, QDateTime::currentDateTime(), &why) ==
        ConfigurationBackups::Result::Failed)
        return {FileError, QStringLiteral("the ECU was not changed: its configuration could not "
                                          "be kept in the backup folder first: %1")
                               .arg(why)};
    return {};
}

OverwriteCommands::Session Companion::overwriteSession()
{
    return {m_store, [this] { return m_watch.lost; }, keepBackup, tell};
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

void Companion::load(const QString& fileName)
{
    failUnlessDone(OverwriteCommands::load(overwriteSession(), fileName));
}

int Companion::diff(const QString& fileName)
{
    readAll();
    // A load applies the file on top of what the store holds: the copy shows
    // what the ECU would hold afterwards.
    const ConfCar incoming = withFile(m_store, fileName, KeptAsTheEcuHasThem);
    return printDifferences(m_store, incoming, m_names);
}

void Companion::get(const Target& target)
{
    const double value = target.index < 0 ? m_store.GetParameter(target.id)
                                          : m_store.GetElement(target.id, target.index);
    checkConnection();
    print(shownText(target, value) + (m_names ? namesOf(target.id, target.index) : QString()));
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
    // The ECU keeps some values coarser than their row's step (engine
    // speeds as periods): the installer learns that what was typed is not
    // what it holds, though the command did what it was asked.
    if (readBack != ConfCar::Missing && shownText(target, readBack) != typedText(target, value))
        tell(QStringLiteral("note: %1 holds %2 as %3, not %4")
                 .arg(m_link ? QStringLiteral("the ECU") : QStringLiteral("the file"),
                      valueName(target.id, target.index), shownText(target, readBack),
                      numberText(value)));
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
    failUnlessDone(OverwriteCommands::erase(overwriteSession()));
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

// The file identifier whose record holds a value: its own, or its owner's
// for a bit or a field; -1 when no configuration file keeps it.
int recordOf(const Target& target)
{
    const int cell = ConfCar::cellOf({target.id, target.index});
    for (int id = 0; cell >= 0 && id <= ConfCar::LastFileIdentifier; ++id) {
        const ParameterTable::Row& row = ParameterTable::row(id);
        if (row.firstCell >= 0 && cell >= row.firstCell && cell < row.firstCell + row.cellCount)
            return id;
    }
    return -1;
}

// Why get or set cannot work on a file that lacks the value's record: an
// older edition wrote fewer records, and nothing in the file says what the
// car had there.
QString notInFile(const QString& fileName, int records, const Target& target, int record)
{
    QString what;
    if (record < 0)
        what = QStringLiteral("parameter %1, which no configuration file keeps").arg(target.id);
    else if (record == target.id)
        what = QStringLiteral("the record of parameter %1").arg(target.id);
    else
        what = QStringLiteral("the record of parameter %1, which holds parameter %2")
                   .arg(record)
                   .arg(target.id);
    return QStringLiteral("%1 does not hold %2: it holds %3 records (identifiers 0 to %4)")
        .arg(fileName, what)
        .arg(records)
        .arg(records - 1);
}

QByteArray contentsOf(const QString& fileName)
{
    QFile file(fileName);
    QByteArray text;
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        fail(FileError, QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
    return text;
}

// The file's own text with the records whose cells changed from before to
// after written as a save writes them. Every other byte stays: the header
// (the ECU the file came from), how many records the file holds and its end
// line, or its lack of one. Written whole, an older, shorter file would
// gain the program's defaults, and a load of it would put them on a car.
QByteArray withChangedRecords(const QByteArray& text, int records, const ConfCar& before,
                              const ConfCar& after)
{
    // The start line and the header come before the records, one a line.
    constexpr int FirstRecordLine = 2;
    QList<QByteArray> lines = text.split('\n');
    const QList<QByteArray> written = after.originFileText().split('\n');
    for (int id = 0; id < records; ++id) {
        const ParameterTable::Row& row = ParameterTable::row(id);
        bool changed = false;
        for (int cell = row.firstCell; row.firstCell >= 0 && cell < row.firstCell + row.cellCount;
             ++cell)
            changed = changed || before.cells()[size_t(cell)] != after.cells()[size_t(cell)];
        if (!changed)
            continue;
        QByteArray& line = lines[FirstRecordLine + id];
        QByteArray record = written.at(FirstRecordLine + id);
        if (record.endsWith('\r'))
            record.chop(1);
        // The file's own line end, CR LF or LF.
        if (line.endsWith('\r'))
            record += '\r';
        line = record;
    }
    return lines.join('\n');
}

// Replaces the file atomically, as a save does: a failed write leaves the
// file that was there, and only a regular file is replaced.
void rewrite(const QString& fileName, const QByteArray& text)
{
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile())
        fail(FileError,
             QStringLiteral("cannot write %1: it exists and is not a regular file").arg(fileName));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        fail(FileError, QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
}

int Companion::runOnFile(const Command& command)
{
    const bool setting = command.name == "set";
    // Write only: the ECU takes it and keeps nothing that a file could hold.
    if (setting &&
        ParameterTable::row(command.target.id).kind == ParameterTable::Kind::CustomerCode)
        fail(Refused, QStringLiteral("the customer code is written only to an ECU: %1 does not "
                                     "keep it; nothing was changed")
                          .arg(command.file));
    // Read as diff reads a file without an ECU, onto the program's defaults;
    // the text is read once, so that the rewrite starts from what was read.
    const QByteArray text = contentsOf(command.file);
    m_store.SetFileName(command.file);
    QString errorText;
    int records = 0;
    if (!m_store.ReadText(text, &errorText, &records))
        fail(FileError, QStringLiteral("cannot read %1: %2").arg(command.file, errorText));
    const int record = recordOf(command.target);
    if (record < 0 || record >= records)
        fail(Refused, notInFile(command.file, records, command.target, record) +
                          (setting ? QStringLiteral("; nothing was changed") : QString()));
    if (records < ConfCar::FileRecordCount)
        tell(OverwriteCommands::shorterFileNote(
            command.file, records, setting ? QStringLiteral("out of it") : KeptAsTheDefaults));
    if (!setting) {
        get(command.target);
        return Done;
    }
    const ConfCar before = m_store.detachedCopy();
    // A refused value leaves before anything is written.
    set(command.target, command.value);
    rewrite(command.file, withChangedRecords(text, records, before, m_store));
    return Done;
}

int Companion::run(const Command& command)
{
    const QString& name = command.name;
    const QStringList& arguments = command.arguments;
    m_limitsOff = command.limitsOff;
    m_names = command.names;
    if (name == "params")
        return printParameters();
    if (!command.file.isEmpty())
        return runOnFile(command);
    if (name == "diff" && arguments.size() == 2)
        return diffFiles(arguments.at(0), arguments.at(1), m_names);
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
    QCoreApplication::setApplicationVersion(QString::fromLatin1(MiravoVersion));

    try {
        const Parsed parsed = CommandLine::parse(application.arguments());
        if (!parsed.ok())
            fail(parsed.exitStatus, parsed.error);
        const Command& command = parsed.command;
        if (command.help) {
            std::fputs(HelpText, stdout);
            return Done;
        }
        if (command.version) {
            print(QCoreApplication::applicationVersion());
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
