#pragma once

#include "ConfCar.h"

#include <QString>

#include <optional>

class BackupKeeper;
enum class BackupReason;
class EcuSession;
class QWidget;

// The steps before a file load, a backup load or an erase changes a
// connected ECU. The store is no proof of what the ECU holds (nothing polls
// the ECU while the program is idle, and the cable may have been moved to
// another car), so the ECU is read afresh, the difference report and the
// backup are made from that reading, and nothing is changed when the ECU is
// not the one the connection accepted.
namespace EcuOverwrite {

constexpr const char* KeyNotRead = "MessCentralinaNonLetta";
constexpr const char* KeyOtherEcu = "MessCentralinaDiversa";
constexpr const char* KeyBackupQuestion = "MessBackupContinuare";

// What the ECU holds now (CurrentEcu::read, under the wait cursor). When it
// cannot be read, or it is another ECU, the user is told (error box titled
// caption) and nothing is given.
std::optional<ConfCar> readCurrent(QWidget* parent, const QString& caption, const ConfCar& store);

// Right before the first write: asks the ECU who it is again. Another ECU
// on the line now (a cable moved while a question was open), or none
// answering, is told and false is given: nothing may be written.
bool stillTheSameEcu(QWidget* parent, const QString& caption, const ConfCar& store);

// Keeps the backup of ecu. When it cannot be written the user is asked
// whether to go on without it, No being the default. True to go on.
bool keepBackup(QWidget* parent, const QString& caption, const BackupKeeper& backups,
                const ConfCar& ecu, BackupReason reason);

// Keeps the backup of ecu (what readCurrent gave). When it cannot be
// written the user is asked whether to go on without it, No being the
// default. True to go on: the session's store then takes ecu's values, so
// that what follows starts from what the ECU really holds.
bool keepBackupAndAdopt(QWidget* parent, const QString& caption, EcuSession& session,
                        const ConfCar& ecu, BackupReason reason);

// The steps, for an overwrite with no report of its own (the erase): the
// reading, the backup and, after any question, the ECU asked who it is
// again. True at once when no ECU is connected: there is nothing to keep,
// and the overwrite will find no ECU to take it.
bool prepare(QWidget* parent, const QString& caption, EcuSession& session);

} // namespace EcuOverwrite
