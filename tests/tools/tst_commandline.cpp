/*
 * Tests the command-line parser inside the test process. Each usageErrors row parses its arguments
 * behind a fixed --port and expects a failed parse with the usage-error status and the exact
 * message. Each commands row parses a good line and compares described(), which flattens the
 * parsed Command into " | "-separated fields naming only what the line set, so a row states just
 * the options it expects to see.
 */
#include "CommandLine.h"

#include <QTest>

using namespace CommandLine;

namespace {

// A port the tests name; nothing opens it.
const QString Port = QStringLiteral("/dev/ttyUSB0");

// What a parsed command asks for, the fields a command line set, e.g.
// "set 56 2050 | id 56 | value 2050".
QString described(const Command& command)
{
    // Help is checked before version, so a line that asks for both describes as "help" and no
    // other field is shown.
    if (command.help)
        return QStringLiteral("help");
    if (command.version)
        return QStringLiteral("version");
    // The first field is the command with its positional arguments as typed, e.g. "set 61 3 140";
    // a line without arguments gives just the name.
    QStringList parts{(QStringList{command.name} + command.arguments).join(' ')};
    // The port is an optional: an empty but given port still prints as port "", which tells it
    // apart from no --port at all.
    if (command.port)
        parts << QStringLiteral("port \"%1\"").arg(*command.port);
    if (command.limitsOff)
        parts << QStringLiteral("no limits");
    if (command.names)
        parts << QStringLiteral("names");
    if (!command.file.isEmpty())
        parts << QStringLiteral("file %1").arg(command.file);
    // Only get and set carry a target; an index below 0 means none was given, so "get 25 1" gives
    // "id 25 index 1" and "get 56" gives "id 56".
    if (command.name == "get" || command.name == "set")
        parts << (command.target.index < 0 ? QStringLiteral("id %1").arg(command.target.id)
                                           : QStringLiteral("id %1 index %2")
                                                 .arg(command.target.id)
                                                 .arg(command.target.index));
    // The value is printed with QString::arg of the parsed number, not as typed: "0,5" on the line
    // shows "value 0.5" here.
    if (command.name == "set")
        parts << QStringLiteral("value %1").arg(command.value);
    // A default-built LiveOptions is the reference: count and seconds appear only when they differ
    // from it, so a count equal to the default would not show.
    const LiveOptions plain;
    if (command.live.count != plain.count)
        parts << QStringLiteral("count %1").arg(command.live.count);
    if (!command.live.csv.isEmpty())
        parts << QStringLiteral("csv %1").arg(command.live.csv);
    if (command.live.seconds != plain.seconds)
        parts << QStringLiteral("seconds %1").arg(command.live.seconds);
    if (command.live.force)
        parts << QStringLiteral("force");
    // Joined with " | ", e.g. "live | csv log.csv | seconds 5".
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// miravo-cli's command line, taken apart in the test's own process: the
// usage error each wrong one is told, before any port is opened, and what a
// good one asks for. tst_miravocli runs the real program.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void usageErrors_data();
    void usageErrors();
    void commands_data();
    void commands();
};

void TestCommandLine::usageErrors_data()
{
    // Every row is parsed after "--port" and the port, so each error also has to be found with a
    // port present.
    QTest::addColumn<QStringList>("arguments"); // after --port
    QTest::addColumn<QString>("error");
    // An empty line after the port: no command at all.
    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"fly"} << "unknown command \"fly\"";
    QTest::newRow("unknown option") << QStringList{"--fast", "ident"} << "Unknown option 'fast'.";
    QTest::newRow("save without file")
        << QStringList{"save"} << "wrong number of arguments for save";
    QTest::newRow("get without id") << QStringList{"get"} << "wrong number of arguments for get";
    // 75 is one past the highest ID the message allows, 74.
    QTest::newRow("id out of range") << QStringList{"get", "75"} << "ID must be 0 to 74, not 75";
    // A word where the ID goes is named back in quotes as typed.
    QTest::newRow("id not a number")
        << QStringList{"get", "x"} << "ID must be a whole number, not \"x\"";
    // Parameter 25 is an array, so an ID alone is not enough for get.
    QTest::newRow("array without index")
        << QStringList{"get", "25"} << "parameter 25 is an array: give an INDEX";
    // The message gives its valid indexes as 0 to 2, so 3 is one past the end.
    QTest::newRow("index past the end")
        << QStringList{"get", "25", "3"} << "INDEX of parameter 25 must be 0 to 2";
    // The index is checked as a number before the value after it is looked at.
    QTest::newRow("index not a number")
        << QStringList{"set", "25", "x", "1"} << "INDEX must be a whole number, not \"x\"";
    // Giving an index to a parameter that holds a single value is refused too.
    QTest::newRow("index of a plain one")
        << QStringList{"get", "56", "0"} << "parameter 56 is not an array";
    // Parameter 11 is refused for get at parse time, before any port is opened.
    QTest::newRow("parameter without value")
        << QStringList{"get", "11"} << "parameter 11 cannot be read";
    // A word in place of the value is named back as typed.
    QTest::newRow("value not a number")
        << QStringList{"set", "56", "fast"} << "VALUE must be a number, not \"fast\"";
    // 1e400 is past what a double holds, so it is refused with the same message as a word.
    QTest::newRow("value past a double")
        << QStringList{"set", "28", "1e400"} << "VALUE must be a number, not \"1e400\"";
    // Parameter 1 can be read but not set.
    QTest::newRow("parameter that cannot be set")
        << QStringList{"set", "1", "3"} << "parameter 1 cannot be set";
    // erase without --yes is refused, and the message says what erase would do.
    QTest::newRow("erase without --yes")
        << QStringList{"erase"} << "erase needs --yes: it puts back every factory value";
    // Each option is tied to its command; --yes anywhere but erase is a usage error.
    QTest::newRow("--yes elsewhere")
        << QStringList{"ident", "--yes"} << "--yes belongs to the erase command";
    QTest::newRow("--no-limits elsewhere")
        << QStringList{"get", "56", "--no-limits"} << "--no-limits belongs to the set command";
    QTest::newRow("--count elsewhere")
        << QStringList{"ident", "--count", "2"} << "--count belongs to the live command";
    // Zero is a whole number, yet the count must be at least 1.
    QTest::newRow("--count zero") << QStringList{"live", "--count", "0"}
                                  << "--count must be 1 or more";
    QTest::newRow("--count not a number")
        << QStringList{"live", "--count", "x"} << "--count must be a whole number, not \"x\"";
    QTest::newRow("--csv elsewhere")
        << QStringList{"ident", "--csv", "log.csv"} << "--csv belongs to the live command";
    // An empty string given as the --csv argument counts as no file name.
    QTest::newRow("--csv without a name")
        << QStringList{"live", "--csv", ""} << "--csv needs a file name";
    // --seconds is only accepted together with --csv.
    QTest::newRow("--seconds without --csv")
        << QStringList{"live", "--seconds", "2"} << "--seconds belongs to live --csv";
    // A count of lines and a timed recording exclude each other.
    QTest::newRow("--csv with --count")
        << QStringList{"live", "--csv", "log.csv", "--count", "2"}
        << "--count and --csv do not go together: --csv records for --seconds or until Ctrl+C";
    QTest::newRow("--force elsewhere")
        << QStringList{"save", "a.mrv", "--force"} << "--force belongs to the live command";
    QTest::newRow("--force without --csv")
        << QStringList{"live", "--force"} << "--force belongs to live --csv";
    // As with --count, zero seconds is refused.
    QTest::newRow("--seconds zero") << QStringList{"live", "--csv", "log.csv", "--seconds", "0"}
                                    << "--seconds must be 1 or more";
    QTest::newRow("--file elsewhere") << QStringList{"save", "a.mrv", "--file", "b.mrv"}
                                      << "--file belongs to the get and set commands";
    // An empty --file argument is refused like an empty --csv.
    QTest::newRow("--file without a name")
        << QStringList{"get", "56", "--file", ""} << "--file needs a file name";
    // The port goes first in every row: a file opens none.
    QTest::newRow("--file with a port")
        << QStringList{"set", "--file", "a.mrv", "56", "2050"}
        << "--file and --port do not go together: --file opens no port";
    // --names is taken only by get and diff.
    QTest::newRow("--names elsewhere") << QStringList{"set", "56", "2050", "--names"}
                                       << "--names belongs to the get and diff commands";
    // The port goes first in every row: params opens none.
    QTest::newRow("params with a port")
        << QStringList{"params"} << "params takes no port: it opens none";
    // ident takes no positional argument, so "now" is one too many.
    QTest::newRow("too many arguments")
        << QStringList{"ident", "now"} << "wrong number of arguments for ident";
    // The same message serves for an extra argument and, in the next row, for the port every row
    // carries.
    QTest::newRow("access-code with an argument")
        << QStringList{"access-code", "now"} << "access-code takes no arguments";
    // The port goes first in every row: access-code takes no port either.
    QTest::newRow("access-code with a port")
        << QStringList{"access-code"} << "access-code takes no arguments";
}

// Runs one usage-error row.
void TestCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // The program name comes first, as in argv, then the fixed port, then the row's arguments.
    const Parsed parsed = parse(QStringList{"miravo-cli", "--port", Port} + arguments);
    // A failed parse must carry both the usage status and the exact message; a different status
    // with the right text still fails.
    QVERIFY(!parsed.ok());
    QCOMPARE(int(parsed.exitStatus), int(UsageError));
    QCOMPARE(parsed.error, error);
}

void TestCommandLine::commands_data()
{
    // Unlike usageErrors, no port is prepended: rows that want one give it themselves.
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QString>("command");       // as described()
    // Without --port the command has no port field at all.
    QTest::newRow("no port given: the environment's") << QStringList{"ident"} << "ident";
    QTest::newRow("the port") << QStringList{"--port", Port, "ident"}
                              << "ident | port \"/dev/ttyUSB0\"";
    // An empty port is "auto", and it overrides the environment's.
    QTest::newRow("an empty port") << QStringList{"--port", "", "ident"} << "ident | port \"\"";
    // An option after the command's arguments is still taken as an option.
    QTest::newRow("the port after the command")
        << QStringList{"save", "a.mrv", "--port", "sim"} << "save a.mrv | port \"sim\"";
    // Rounded later, on the editor row, once the range has seen it as typed.
    QTest::newRow("a value as typed")
        << QStringList{"set", "56", "2050"} << "set 56 2050 | id 56 | value 2050";
    // The arguments keep the text as typed while value holds the parsed number.
    QTest::newRow("decimals as typed")
        << QStringList{"set", "28", "0.125"} << "set 28 0.125 | id 28 | value 0.125";
    // A decimal comma is read as a point: the argument stays "0,5", the value becomes 0.5.
    QTest::newRow("decimal comma")
        << QStringList{"set", "28", "0,5"} << "set 28 0,5 | id 28 | value 0.5";
    // Three arguments to set mean ID, INDEX, VALUE.
    QTest::newRow("an element") << QStringList{"set", "61", "3", "140"}
                                << "set 61 3 140 | id 61 index 3 | value 140";
    // "-10" after the command is kept as an argument, not read as an option.
    QTest::newRow("a negative number is an argument")
        << QStringList{"set", "58", "-10", "--no-limits"}
        << "set 58 -10 | no limits | id 58 | value -10";
    // "--" ends the options, so "-100000" is taken as the value.
    QTest::newRow("a negative number after --")
        << QStringList{"set", "28", "--", "-100000"} << "set 28 -100000 | id 28 | value -100000";
    // "-1" right after --port is the port's value, so get keeps a single argument.
    QTest::newRow("the value of an option stays the option's")
        << QStringList{"get", "58", "--port", "-1"} << "get 58 | port \"-1\" | id 58";
    // --file may come before the positional arguments.
    QTest::newRow("a value of a file") << QStringList{"set", "--file", "a.mrv", "56", "2050"}
                                       << "set 56 2050 | file a.mrv | id 56 | value 2050";
    // A negative element value, --file and --no-limits can all go together.
    QTest::newRow("a negative element of a file, beyond the limits")
        << QStringList{"set", "61", "3", "-5", "--file", "a.mrv", "--no-limits"}
        << "set 61 3 -5 | no limits | file a.mrv | id 61 index 3 | value -5";
    // get on a file with an index.
    QTest::newRow("get from a file") << QStringList{"get", "--file", "a.mrv", "25", "1"}
                                     << "get 25 1 | file a.mrv | id 25 index 1";
    // A count different from the default shows as "count 3".
    QTest::newRow("live lines") << QStringList{"live", "--count", "3"} << "live | count 3";
    // A recording with its own length; no count field, since it stays at its default.
    QTest::newRow("live recording") << QStringList{"live", "--csv", "log.csv", "--seconds", "5"}
                                    << "live | csv log.csv | seconds 5";
    // --force with --csv is accepted.
    QTest::newRow("live recording over an existing file")
        << QStringList{"live", "--csv", "log.csv", "--force"} << "live | csv log.csv | force";
    // With --yes, erase parses to the bare command.
    QTest::newRow("erase") << QStringList{"erase", "--yes"} << "erase";
    QTest::newRow("diff of two files")
        << QStringList{"diff", "a.mrv", "b.mrv"} << "diff a.mrv b.mrv";
    // access-code parses with no port given.
    QTest::newRow("access-code") << QStringList{"access-code"} << "access-code";
    QTest::newRow("params") << QStringList{"params"} << "params";
    QTest::newRow("get with names")
        << QStringList{"get", "56", "--names"} << "get 56 | names | id 56";
    // --names before the command is also accepted.
    QTest::newRow("diff with names")
        << QStringList{"--names", "diff", "a.mrv", "b.mrv"} << "diff a.mrv b.mrv | names";
    // The version is shown whatever else the line holds, once it parses.
    QTest::newRow("version") << QStringList{"--version"} << "version";
    // --version wins over a complete get command.
    QTest::newRow("version after a command") << QStringList{"get", "56", "--version"} << "version";
    // Help is shown whatever else the line holds, once it parses.
    QTest::newRow("help alone") << QStringList{"--help"} << "help";
    // Help is given even for the unknown command "fly", which alone would be a usage error.
    QTest::newRow("help after a command") << QStringList{"fly", "-h"} << "help";
}

// Runs one good command-line row.
void TestCommandLine::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    const Parsed parsed = parse(QStringList{"miravo-cli"} + arguments);
    // On a failed parse the parser's own message is shown.
    QVERIFY2(parsed.ok(), qPrintable(parsed.error));
    // Compared as described(), so a field that is set but not expected shows up in the failure.
    QCOMPARE(described(parsed.command), command);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
