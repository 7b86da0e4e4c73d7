#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// miravo-cli's command line taken apart and checked, before any port is
// opened: either what to do, or the usage error that stops it.
namespace CommandLine {

// miravo-cli's exit statuses, as its help text lists them.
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

// What -h and --help show.
extern const char* const HelpText;

// What the live command was asked for.
struct LiveOptions
{
    int count = 10;
    QString csv;        // records to this datalog instead of printing
    int seconds = 0;    // 0: until Ctrl+C
    bool force = false; // --force: csv may replace an existing file
};

// Which parameter or element a get or set names.
struct Target
{
    int id = 0;
    int index = -1; // -1: the parameter itself
};

struct Command
{
    // -h or --help: the help text, and nothing else.
    bool help = false;
    // --version: the program's version, and nothing else.
    bool version = false;
    // ident, save, load, get, set, live, erase, diff, params or access-code.
    QString name;
    // What follows the command, negative numbers included.
    QStringList arguments;
    // --port, when given (it may be given empty).
    std::optional<QString> port;
    // --no-limits: the editors' limits switch, for set.
    bool limitsOff = false;
    // --names: get and diff add each value's caption and unit to its line.
    bool names = false;
    // --file: get and set work on this configuration file, with no port
    // opened; empty: on the ECU.
    QString file;
    LiveOptions live;
    // get and set.
    Target target;
    // set: the value as typed; set takes it as the parameter's editor row does.
    double value = 0;
};

struct Parsed
{
    Command command;
    // UsageError, with error the line to print: the command line is wrong.
    ExitCode exitStatus = Done;
    QString error;

    bool ok() const { return exitStatus == Done; }
};

// arguments as the program gets them, its own name first.
Parsed parse(const QStringList& arguments);

// A value as diff names it: "2", or "60[3]" for an element.
QString valueName(int id, int index);

} // namespace CommandLine
