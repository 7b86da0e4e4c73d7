#pragma once

#include <QString>

#include <functional>

class ConfCar;

// The program's automatic copies of ECU configurations: taken after every
// complete read and before a load or an erase changes a connected ECU. The
// main window shows in its status bar why a copy could not be written;
// before an overwrite the user is asked as well (EcuOverwrite).
namespace Backups {

// The folder of the copies: the user's application data "Backup" folder
// until set otherwise (tests keep theirs in a temporary folder).
QString folder();
void setFolder(const QString& folder);

// Keeps a copy of the store's configuration when an ECU is connected (a
// configuration that came from no ECU is no backup), named after the ECU
// the connection accepted; the ECU is asked nothing. Reports the outcome
// to the failure reporter: the text of a failure, or an empty text once a
// copy was kept again. False when the copy could not be written; why
// (optional) then says why.
bool keep(const ConfCar& store, QString* why = nullptr);

// Reads the whole configuration from the ECU and keeps a copy when the read
// was complete. True when it was.
bool readAllAndKeep(ConfCar& store);

using FailureReporter = std::function<void(const QString& text)>;
void setFailureReporter(FailureReporter reporter);

constexpr const char* KeyFailed = "MessBackupFallito";

} // namespace Backups
