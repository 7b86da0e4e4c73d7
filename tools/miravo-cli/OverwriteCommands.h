#pragma once

#include "CommandLine.h"

#include <QString>

#include <functional>

class ConfCar;
class EcuLink;

// load and erase as the program does them: what the ECU holds is read
// afresh (only from the ECU the connection accepted) and kept as a backup,
// and right before the first write the ECU is asked once more who it is. A
// cable moved to another car meanwhile then changes nothing: the backup
// names the ECU that was read, and the other car is never written. The
// steps they share with miravo-cli's other commands (a file read onto a
// store, a lost connection, a busy ECU) are here too.
namespace OverwriteCommands {

// How a step ended: done, or the exit status and the line that tells why.
struct Result
{
    CommandLine::ExitCode code = CommandLine::Done;
    QString message;

    bool done() const { return code == CommandLine::Done; }
};

using Tell = std::function<void(const QString&)>;

// What a load or an erase takes from the command around it.
struct Session
{
    // On the link to the ECU; its acceptedEcu is the ECU the connection
    // accepted.
    ConfCar& store;
    // Whether the link has reported the connection closed.
    std::function<bool()> reportedLost;
    // Keeps the configuration just read where the program keeps backups.
    std::function<Result(const ConfCar&)> keepBackup;
    // A line on standard error that is no failure.
    Tell tell;
};

// How a note on an older, shorter file names the values it leaves out.
inline const QString KeptAsTheEcuHasThem = QStringLiteral("as the ECU has them");
inline const QString KeptAsTheDefaults = QStringLiteral("at the program's default values");

// The note on a file of fewer records than a whole configuration.
QString shorterFileNote(const QString& fileName, int records, const QString& keptAs);

// What a store would hold after loading a file: fileName read onto a copy
// of base (which is not changed), nothing sent. An older, shorter file is
// told through tell, the values it leaves out named by keptAs.
Result readFile(const ConfCar& base, const QString& fileName, const QString& keptAs,
                const Tell& tell, ConfCar* incoming);

// NoConnection when the link reported the connection closed or is no
// longer connected.
Result connectionState(EcuLink& link, bool reportedLost);

// After a failed call to the link: StillBusy when the ECU was still busy
// after every retry, otherwise code and message.
Result afterFailedCall(EcuLink& link, CommandLine::ExitCode code, const QString& message);

// Loads fileName into the store and sends it to the ECU.
Result load(const Session& session, const QString& fileName);

// Erases the ECU's configuration (back to its factory values) and returns
// once the ECU, busy meanwhile, answers again.
Result erase(const Session& session);

} // namespace OverwriteCommands
