/*
 * Turns miravo-cli's argument list into a Command, or into the usage error that stops it, before
 * any port is opened. parse hands the list to check. check builds a QCommandLineParser with every
 * option and marks negative numbers so the parser leaves them as positional arguments. It then
 * runs its checks in a fixed order: help and version first, then which command each option belongs
 * to, then the argument count, the target and the value. The first non-empty error text ends the
 * checks, and parse turns it into UsageError with an empty Command. The small helpers each fill
 * one field through a pointer and return an error text or an empty one; valueName formats the IDs
 * that diff prints.
 */
#include "CommandLine.h"

#include "ParameterTable.h"

#include <QCommandLineParser>
#include <QHash>
#include <QPair>

#include <array>
#include <cmath>

namespace CommandLine {

// One raw literal, so the text prints exactly as laid out here; the exit statuses it lists are the
// values of ExitCode in the header.
const char* const HelpText = R"(Usage: miravo-cli [--port PORT] COMMAND [ARGUMENTS]

Talks to the ECU through the link library SerVktDL in this program's folder.

Commands:
  ident                  prints the four identification bytes, space separated
  save FILE              reads the whole configuration and saves it in the file format
  load FILE              reads the whole configuration, keeps it in the program's backup
                         folder as the program does before a load, then loads FILE into the
                         store and sends it to the ECU (all but the diagnosis fault bits,
                         53, which only their reset changes). A file shorter than a whole
                         configuration (an older edition) loads when its last record ends
                         with a line end: standard error tells how many records it held, the
                         other values stay as the ECU has them. A file that ends inside a
                         record, or a whole one without its end line, is damaged (exit 4)
  get ID [INDEX]         reads the whole configuration, then prints the shown value of
                         parameter ID (0 to 74), or of element INDEX of an array parameter
  get ... --names        the same line, then a tab, the value's caption, a tab and its unit
                         (empty when it has none), as params prints them
  set ID VALUE           reads the whole configuration, sets parameter ID to VALUE and
                         prints the value read back. VALUE is taken as the program's editor
                         row for it takes it: it must lie in the row's range (for some rows
                         that range follows the configuration just read, such as a falling
                         TPS), it is rounded to the row's step with a tie going up ("set 56
                         2050" sets 2100 rpm, "set 48 1025" sends 1050 rpm), and a negative
                         position is sent as sign and magnitude ("set 55 -- -5" sends 133).
                         A parameter no editor row shows is rounded to the steps the ECU
                         keeps it in (x20 values to 20, x5 values to 5). When the value read
                         back is not VALUE on the row's step (the ECU keeps engine speeds as
                         periods: "set 48 1025" reads back 1000), standard error notes what
                         the ECU holds: "note: the ECU holds 48 as 1000, not 1025"; the exit
                         status stays 0
  set ID INDEX VALUE     the same for element INDEX of an array parameter. A VALUE outside
                         the row's range (exit 1, the range in the message) or one the
                         parameter cannot hold is refused before anything is sent
  set ... --no-limits    sends a VALUE outside the editor row's range, as the editors'
                         limits switch does, when the ECU can hold it
  get --file FILE ID [INDEX]
  set --file FILE ID [INDEX] VALUE
                         the same on a configuration file, as the program's editors change a
                         configuration with no ECU connected: no port is opened. The file is
                         read onto the program's default values (for a shorter file, as for
                         load, standard error tells how many records it held); set takes
                         VALUE by the same rules, then rewrites FILE atomically, the record
                         that holds the value in the format save writes and every other byte
                         as it was: its header (the ECU it came from), how many records it
                         holds and its end line. A record that a shorter FILE does not hold
                         (an older edition wrote fewer) is neither shown nor set (exit 1,
                         FILE unchanged), nor are 73 and 74, which no file keeps. A refused
                         VALUE (exit 1) leaves FILE as it was, byte for byte; a damaged FILE
                         is not changed (exit 4). The customer code (72) is written only to
                         an ECU: a file does not keep it
  set 72 VALUE           writes the customer code, as the program's customer code entry does:
                         first asks for the access code (see access-code), typed at a terminal
                         without echo. Refused (exit 1), with nothing sent and no port opened,
                         when no access code is set, when standard input is not a terminal (a
                         script), or when the code typed is wrong
  live [--count N]       reads the whole configuration, then prints the live engine values
                         N times (default 10), ten times a second; the idle TPS as the
                         program's live view shows it (fixed-idle hysteresis, inverted sensor)
  live --csv FILE [--seconds N]
                         reads the whole configuration, then records the live values to the
                         datalog FILE as the program's live view records them: a CSV in the C
                         locale, a header line, then one row ten times a second, the slower
                         values (temperature, level, idle TPS, default) read every 1.1 s.
                         Records for N seconds, or until Ctrl+C. A lost connection ends the
                         recording with status 3; the rows recorded so far stay in FILE.
                         An existing FILE is refused (exit 4, no port opened)
  live --csv FILE --force
                         the same, replacing an existing FILE
  erase --yes            reads the whole configuration and keeps it in the program's backup
                         folder, as the program does before an erase, then erases the ECU's
                         stored configuration (back to the factory values) and returns once
                         the ECU, busy meanwhile (up to 2 s), answers again
  diff FILE              reads the whole configuration and prints what loading FILE would
                         change in the ECU (the file applied on top of what the ECU holds);
                         nothing is sent
  diff FILE1 FILE2       prints how FILE2 differs from FILE1, each loaded onto the program's
                         default values; no port is opened. For a shorter file, as for load,
                         standard error tells how many records it held
  diff ... --names       each line as without it, then a tab, the value's caption, a tab and
                         its unit (empty for a raw value or a value without one)
  params                 prints every value get and set name, without opening a port: a
                         header line, then one line per value in the order of ID and INDEX,
                         its fields separated by tabs:
                           ID  CAPTION  UNIT  MINIMUM  MAXIMUM  STEP
                         ID as diff names it (25[1] for an element); the caption and the
                         unit as the program's windows show them, in the language the
                         program was last used in (read from the dictionary Dizionario.dbf
                         in this program's folder); the range the editor row takes ("-"
                         where no row limits the value; a range that follows the
                         configuration is the one of the program's default values) and the
                         step a value is rounded to
  access-code            sets the access code of the customer code entry. When one is set,
                         asks for it first (a wrong one changes nothing, exit 1); then asks
                         for the new one twice (from a terminal without echo, otherwise lines
                         of standard input)

Options:
  --port PORT            the port: a device (/dev/ttyUSB0, /dev/pts/3, COM3), "sim" for the
                         built-in simulated ECU, or "auto" (the first serial port where the ECU
                         answers, USB ones first). Overrides the environment variable MIRAVO_PORT;
                         without either, "auto".
  --force                live --csv: replaces an existing FILE
  --file FILE            get and set: work on the configuration FILE instead of the ECU
  --names                get and diff: add the caption and unit of each value
  --version              prints the program's version
  -h, --help             shows this text

A negative number after the command is an argument, not an option: "set 17 -5" sets
the idle entry position to -5. A VALUE takes a decimal point or a decimal comma ("0.5" or "0,5"). Values
print as the program's editors show them (get, set and diff): on the editor row's step
(engine speeds in 100 rpm, voltages to 0.01 V, degrees whole), a stored value the row's
step does not reach as the ECU holds it, positions with their sign (133 prints -5); for a
write-only parameter, what was sent.

Every command but ident, access-code and diff FILE1 FILE2 checks the identification as the
program does: ECU kinds 0, 2 and 35 are accepted.

Before load and erase change the ECU, its identification is read again (it must be the
one accepted when connecting, else exit 3 and nothing changes), then its whole
configuration, which is kept as the program keeps it; right before the first write the
identification is read once more, so that nothing is written to another ECU put on the
line meanwhile (exit 3, nothing changed). The copy kept is a file named by date, time
and ECU (e.g. 2026-12-16_143012_k0_v31.mrv) in the program's backup folder (on Linux
$XDG_DATA_HOME/VKT srl/miravo/Backup, by default under ~/.local/share), listed by the
program's file management window. No new file is written when the newest copy of that ECU
already holds the configuration. A backup that cannot be written stops the command before
the ECU changes (exit 4).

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
     the configurations differ; for set 72 and access-code: the access code is not set, was
     not typed at a terminal (set 72), or is wrong; for get --file and set --file: FILE does
     not hold the value's record
  2  usage error
  3  no connection: the port could not be opened (it does not exist, or another program
     has it open), the ECU is silent, the identification was refused, another ECU answers
     than the one accepted (load and erase change nothing), or the connection was lost
     during the command (then no file is written and nothing more is sent; a load tells how
     many values were sent before, and the ECU must be read again)
  4  the file could not be read or written, or it is damaged; for load and erase: the backup
     could not be written, and the ECU was not changed; for live --csv: the datalog exists
     and --force was not given, or it could not be written (the rows written so far stay
     readable)
  5  the ECU stayed busy rewriting its memory for more than 3 s: try again in a moment
     (then no file is written and nothing more is sent)
)";

namespace {

// Each check gives the usage error it finds, or an empty text.

QString integerArgument(const QString& text, const char* what, int* value)
{
    // toInt fails on an empty text, on anything but an optional sign and digits, and on a number
    // beyond int's range. *value is written even then (Qt gives 0), but callers stop at the
    // returned error. Example: "12a" as ID gives: ID must be a whole number, not "12a".
    bool ok = false;
    *value = text.toInt(&ok);
    if (!ok)
        return QStringLiteral("%1 must be a whole number, not \"%2\"").arg(what, text);
    return {};
}

// Fills *value from a typed VALUE for set. The text is copied, so the error message quotes it as
// the user typed it.
QString realArgument(const QString& text, double* value)
{
    // A decimal comma, as many installers type it, is a point.
    QString number = text;
    // A comma is only taken as the decimal mark when there is no point and exactly one comma:
    // "0,5" becomes "0.5". "1,2,3" and "1,000.5" are left as they are and parsed unchanged.
    if (!number.contains(QLatin1Char('.')) && number.count(QLatin1Char(',')) == 1)
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *value = number.toDouble(&ok);
    if (!ok || !std::isfinite(*value))
        return QStringLiteral("VALUE must be a number, not \"%1\"").arg(text);
    return {};
}

// Maps each command to the lowest and highest number of positional arguments after its name. For
// example, set takes 2 (ID VALUE) or 3 (ID INDEX VALUE), and diff takes 1 (FILE) or 2 (FILE1
// FILE2). access-code is not listed because check returns for it before this is called. An unknown
// command is also reported here, so it comes after any option error found earlier.
QString argumentCountError(const QString& command, const QStringList& arguments)
{
    static const QHash<QString, QPair<int, int>> counts = {
        {"ident", {0, 0}}, {"save", {1, 1}}, {"load", {1, 1}},  {"diff", {1, 2}},  {"get", {1, 2}},
        {"set", {2, 3}},   {"live", {0, 0}}, {"erase", {0, 0}}, {"params", {0, 0}}};
    const auto found = counts.find(command);
    if (found == counts.end())
        return QStringLiteral("unknown command \"%1\"").arg(command);
    if (arguments.size() < found->first || arguments.size() > found->second)
        return QStringLiteral("wrong number of arguments for %1").arg(command);
    return {};
}

// Fills target from the leading positional arguments of get or set. The argument count has already
// been checked, so arguments.at(0) exists, and at(1) exists whenever element is true.
QString targetOf(const QStringList& arguments, bool forSet, Target* target)
{
    if (QString error = integerArgument(arguments.at(0), "ID", &target->id); !error.isEmpty())
        return error;
    if (!ParameterTable::isIdentifier(target->id))
        return QStringLiteral("ID must be 0 to 74, not %1").arg(target->id);
    const ParameterTable::Row& row = ParameterTable::row(target->id);
    // The element form is told apart by the count alone. For set, three arguments mean ID INDEX
    // VALUE; for get, two mean ID INDEX. "set 25 1 1.5" names element 1 of 25, while "set 56 2100"
    // names 56 itself.
    const bool element = arguments.size() == (forSet ? 3 : 2);
    if (element) {
        if (QString error = integerArgument(arguments.at(1), "INDEX", &target->index);
            !error.isEmpty())
            return error;
        if (row.cellCount < 2)
            return QStringLiteral("parameter %1 is not an array").arg(target->id);
        // INDEX runs from 0 to cellCount - 1. With cellCount 4, "get 25 4" is refused with "must
        // be 0 to 3".
        if (target->index < 0 || target->index >= row.cellCount)
            return QStringLiteral("INDEX of parameter %1 must be 0 to %2")
                .arg(target->id)
                .arg(row.cellCount - 1);
    } else if (row.cellCount > 1) {
        return QStringLiteral("parameter %1 is an array: give an INDEX").arg(target->id);
    } else if (forSet ? !row.writable : !row.readable) {
        return QStringLiteral("parameter %1 cannot be %2")
            .arg(target->id)
            .arg(forSet ? QStringLiteral("set") : QStringLiteral("read"));
    }
    return {};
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

// Puts NegativeNumberMarker in front of each negative number so the parser keeps it positional.
// The exception is a negative number right after an option that takes a value. takeValues collects
// every spelling of such options ("--port", "--count", "--csv", "--seconds", "--file"; a
// one-letter name gets one dash). In "set 17 -5", the "-5" is marked. In "live --count -3", it is
// left alone, becomes the value of --count, and liveOptions then refuses it as below 1.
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
        // Looks only at the argument just before, as it was added. A value written inside an
        // option ("--count=-3") is a single argument that does not start with a digit-bearing
        // minus number, so it is never marked.
        const bool optionValue = !marked.isEmpty() && takeValues.contains(marked.last());
        marked << (isNegativeNumber(argument) && !optionValue ? NegativeNumberMarker + argument
                                                              : argument);
    }
    return marked;
}

// Returns the parser's positional arguments with the marker removed, so the Command holds "-5" as
// it was typed.
QStringList positionalArguments(const QCommandLineParser& parser)
{
    QStringList arguments = parser.positionalArguments();
    for (QString& argument : arguments)
        if (argument.startsWith(NegativeNumberMarker))
            argument.remove(0, NegativeNumberMarker.size());
    return arguments;
}

// --count, --csv, --seconds and --force, checked: only live takes them,
// --seconds and --force only with --csv, and --csv not with --count.
QString liveOptions(const QCommandLineParser& parser, const QString& command,
                    const std::array<QCommandLineOption, 4>& countCsvSecondsForce,
                    LiveOptions* live)
{
    // The checks run in this order: a live option on another command, then --seconds or --force
    // without --csv, then --count together with --csv, then the values themselves. Whatever is not
    // given keeps its LiveOptions default, such as count 10 and seconds 0.
    const auto& [countOption, csvOption, secondsOption, forceOption] = countCsvSecondsForce;
    for (const QCommandLineOption& option : countCsvSecondsForce)
        if (parser.isSet(option) && command != "live")
            return QStringLiteral("--%1 belongs to the live command")
                .arg(option.names().constFirst());
    for (const QCommandLineOption& option : {secondsOption, forceOption})
        if (parser.isSet(option) && !parser.isSet(csvOption))
            return QStringLiteral("--%1 belongs to live --csv").arg(option.names().constFirst());
    live->force = parser.isSet(forceOption);
    if (parser.isSet(countOption) && parser.isSet(csvOption))
        return QStringLiteral("--count and --csv do not go together: --csv records "
                              "for --seconds or until Ctrl+C");
    if (parser.isSet(countOption)) {
        // A non-number like "--count ten" is refused with integerArgument's message, and a number
        // below 1, such as 0 or -3, is refused next.
        if (QString error = integerArgument(parser.value(countOption), "--count", &live->count);
            !error.isEmpty())
            return error;
        if (live->count < 1)
            return QStringLiteral("--count must be 1 or more");
    }
    if (parser.isSet(csvOption)) {
        live->csv = parser.value(csvOption);
        // --csv "" sets the option but names no file; refusing it here means live never tries to
        // open a datalog with an empty name.
        if (live->csv.isEmpty())
            return QStringLiteral("--csv needs a file name");
    }
    if (parser.isSet(secondsOption)) {
        if (QString error =
                integerArgument(parser.value(secondsOption), "--seconds", &live->seconds);
            !error.isEmpty())
            return error;
        if (live->seconds < 1)
            return QStringLiteral("--seconds must be 1 or more");
    }
    return {};
}

// --file, checked: only get and set take it, with a name, and with no port,
// since none is opened.
QString fileOptionError(const QCommandLineParser& parser, const QString& command,
                        const QCommandLineOption& fileOption, const QCommandLineOption& portOption,
                        QString* file)
{
    // Without --file, *file is left empty, which tells get and set to work on the ECU.
    if (!parser.isSet(fileOption))
        return {};
    if (command != "get" && command != "set")
        return QStringLiteral("--file belongs to the get and set commands");
    *file = parser.value(fileOption);
    if (file->isEmpty())
        return QStringLiteral("--file needs a file name");
    // --file opens no port, so a --port given with it would have no effect; it is refused rather
    // than ignored.
    if (parser.isSet(portOption))
        return QStringLiteral("--file and --port do not go together: --file opens no port");
    return {};
}

// The checks in the order they are made: the first error found is the one
// told.
QString check(const QStringList& arguments, Command* command)
{
    // The parser lives only for this call. ParseAsOptions lets options follow the command and its
    // arguments, as in "set 56 2100 --no-limits". Each option knows its own name, so every check
    // below refers to an option by its object.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption helpOption({"h", "help"}, "Shows the help.");
    const QCommandLineOption portOption("port", "The port.", "PORT");
    const QCommandLineOption countOption("count", "How many times.", "N");
    const QCommandLineOption yesOption("yes", "Confirms the erase.");
    const QCommandLineOption csvOption("csv", "The datalog to record.", "FILE");
    const QCommandLineOption secondsOption("seconds", "How long to record.", "N");
    const QCommandLineOption forceOption("force", "Replaces an existing datalog.");
    const QCommandLineOption noLimitsOption("no-limits", "Sets values outside the rows' ranges.");
    const QCommandLineOption fileOption("file", "The configuration file to work on.", "FILE");
    const QCommandLineOption versionOption("version", "Shows the version.");
    const QCommandLineOption namesOption("names", "Adds captions and units.");
    const QList<QCommandLineOption> options = {
        helpOption,  portOption,     countOption, yesOption,     csvOption,  secondsOption,
        forceOption, noLimitsOption, fileOption,  versionOption, namesOption};
    parser.addOptions(options);

    // Fails, for example, on an unknown option such as "--bogus" or on "--port" with no value
    // after it. The parser's own message is the error.
    if (!parser.parse(withNegativeNumbersMarked(arguments, options)))
        return parser.errorText();
    // --help and --version come before every other check: "miravo-cli --help bogus" still shows
    // the help, and the rest of the command line is not looked at.
    if (parser.isSet(helpOption)) {
        command->help = true;
        return {};
    }
    if (parser.isSet(versionOption)) {
        command->version = true;
        return {};
    }
    QStringList positional = positionalArguments(parser);
    if (positional.isEmpty())
        return QStringLiteral("no command given");
    // The parser has already dropped the program's name, so the first positional argument is the
    // command and the rest are its arguments.
    const QString name = positional.takeFirst();
    if (parser.isSet(yesOption) && name != "erase")
        return QStringLiteral("--yes belongs to the erase command");
    // --yes is required, so a mistyped command line cannot erase the ECU by itself.
    if (name == "erase" && !parser.isSet(yesOption))
        return QStringLiteral("erase needs --yes: it puts back every factory value");
    if (parser.isSet(noLimitsOption) && name != "set")
        return QStringLiteral("--no-limits belongs to the set command");
    if (parser.isSet(namesOption) && name != "get" && name != "diff")
        return QStringLiteral("--names belongs to the get and diff commands");
    if (QString error = liveOptions(
            parser, name, {countOption, csvOption, secondsOption, forceOption}, &command->live);
        !error.isEmpty())
        return error;
    if (QString error = fileOptionError(parser, name, fileOption, portOption, &command->file);
        !error.isEmpty())
        return error;
    // The name and arguments are stored before the access-code and count checks below. After an
    // error, parse clears the whole Command, so these fields never reach a caller on their own.
    command->name = name;
    command->arguments = positional;
    // access-code takes nothing. Any option that belongs to another command has already been
    // refused above, and --port is refused here as well.
    if (name == "access-code") {
        if (!positional.isEmpty() || parser.isSet(portOption))
            return QStringLiteral("access-code takes no arguments");
        return {};
    }
    // params reads the tables built into the program: no port is opened.
    if (name == "params" && parser.isSet(portOption))
        return QStringLiteral("params takes no port: it opens none");
    // Stored only when given, so the caller can tell "no --port" (then MIRAVO_PORT or "auto")
    // apart from an empty --port.
    if (parser.isSet(portOption))
        command->port = parser.value(portOption);
    command->limitsOff = parser.isSet(noLimitsOption);
    command->names = parser.isSet(namesOption);
    if (QString error = argumentCountError(name, positional); !error.isEmpty())
        return error;
    // Only get and set name a parameter. For get --file and set --file, the positional arguments
    // take the same form, since FILE comes through the option.
    if (name == "get" || name == "set") {
        if (QString error = targetOf(positional, name == "set", &command->target); !error.isEmpty())
            return error;
    }
    if (name == "set") {
        // The value is always the last argument, in both "set ID VALUE" and "set ID INDEX VALUE".
        if (QString error = realArgument(positional.last(), &command->value); !error.isEmpty())
            return error;
    }
    return {};
}

} // namespace

// Runs every check and returns either a ready Command or the usage error.
Parsed parse(const QStringList& arguments)
{
    Parsed parsed;
    parsed.error = check(arguments, &parsed.command);
    if (!parsed.error.isEmpty()) {
        // A rejected command line gives exit status 2 with a default Command, so nothing
        // half-filled can be acted on. help and version return Done with their flag set.
        parsed.exitStatus = UsageError;
        parsed.command = Command();
    }
    return parsed;
}

// Any negative index gives the plain ID: (56, -1) gives "56", and (60, 3) gives "60[3]".
QString valueName(int id, int index)
{
    return index < 0 ? QString::number(id) : QStringLiteral("%1[%2]").arg(id).arg(index);
}

} // namespace CommandLine
