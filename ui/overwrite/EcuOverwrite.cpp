/*
 * Guards an overwrite of a connected ECU with a fresh read, a backup and a second identity check.
 * readCurrent and stillTheSameEcu ask CurrentEcu under a wait cursor and pass any outcome other
 * than Read to tellNotOverwritten. keepBackup asks whether to go on when the backup fails, and
 * keepBackupAndAdopt then copies the read values into the session store. prepare chains these
 * steps in that order and stops at the first refusal.
 */
#include "EcuOverwrite.h"

#include "ConfigurationBackups.h"
#include "CurrentEcu.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "lang/Messages.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

namespace EcuOverwrite {

namespace {

constexpr int MessageLength = 120;

// Tells why nothing was changed: the ECU did not answer, or another one did.
void tellNotOverwritten(QWidget* parent, const QString& caption, CurrentEcu::Outcome outcome)
{
    // Read is success, so there is nothing to tell; callers pass every outcome through here.
    if (outcome == CurrentEcu::Outcome::Read)
        return;
    // Every outcome other than Read and OtherEcu is reported as unreadable.
    const bool other = outcome == CurrentEcu::Outcome::OtherEcu;
    Platform::showError(
        parent,
        other ? Messages::messageText(KeyOtherEcu,
                                      "La centralina collegata non è quella riconosciuta alla "
                                      "connessione: non è stato cambiato nulla. Ricollegarsi.",
                                      MessageLength)
              : Messages::messageText(KeyNotRead,
                                      "Impossibile leggere la configurazione della centralina: "
                                      "non è stato cambiato nulla.",
                                      MessageLength),
        caption);
}

} // namespace

std::optional<ConfCar> readCurrent(QWidget* parent, const QString& caption, const ConfCar& store)
{
    Platform::WaitCursor waitCursor;
    CurrentEcu::Reading reading = CurrentEcu::read(store);
    // The cursor is restored before any message box, so the box is not shown under the busy
    // cursor.
    waitCursor.restore();
    if (reading.outcome == CurrentEcu::Outcome::Read)
        return std::move(reading.configuration);
    tellNotOverwritten(parent, caption, reading.outcome);
    return std::nullopt;
}

bool stillTheSameEcu(QWidget* parent, const QString& caption, const ConfCar& store)
{
    Platform::WaitCursor waitCursor;
    const CurrentEcu::Outcome outcome = CurrentEcu::identify(store);
    waitCursor.restore();
    tellNotOverwritten(parent, caption, outcome);
    return outcome == CurrentEcu::Outcome::Read;
}

bool keepBackup(QWidget* parent, const QString& caption, const BackupKeeper& backups,
                const ConfCar& ecu, BackupReason reason)
{
    const BackupOutcome backup = backups.keep(ecu, reason);
    if (!backup.failed())
        return true;
    const QString question = Messages::messageText(
        KeyBackupQuestion, "La copia di sicurezza non è stata salvata. Continuare comunque?",
        MessageLength);
    // The backup's own reason follows the question after a blank line; Yes goes on without a
    // backup.
    return Platform::askYesNo(parent, question + QLatin1String("\n\n") + backup.reason, caption);
}

bool keepBackupAndAdopt(QWidget* parent, const QString& caption, EcuSession& session,
                        const ConfCar& ecu, BackupReason reason)
{
    if (!keepBackup(parent, caption, session.backups(), ecu, reason))
        return false;
    // Only after the backup was kept or waived: the store takes the ECU's values, so later steps
    // start from them.
    session.store()->adoptValues(ecu);
    return true;
}

bool prepare(QWidget* parent, const QString& caption, EcuSession& session)
{
    // Without a store or a link there is nothing to read or back up, so the overwrite goes ahead.
    if (!session.store() || !session.isLinkConnected())
        return true;
    const std::optional<ConfCar> ecu = readCurrent(parent, caption, *session.store());
    // Short-circuit: a failed read, a refused backup or a changed ECU each stops the chain; the
    // identity check comes last, after any question the backup asked.
    return ecu && keepBackupAndAdopt(parent, caption, session, *ecu, BackupReason::BeforeErase) &&
           stillTheSameEcu(parent, caption, *session.store());
}

} // namespace EcuOverwrite
