#include "UnsentChanges.h"

#include "ChangesToSend.h"
#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConfigurationComparison.h"
#include "CurrentEcu.h"
#include "DifferenceReportWindow.h"
#include "EcuSession.h"
#include "lang/DictionarySession.h"
#include "lang/Messages.h"
#include "lang/ParameterWording.h"
#include "overwrite/EcuOverwrite.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QDateTime>
#include <QDir>
#include <QSet>

namespace UnsentChanges {

namespace {

constexpr int MessageLength = 160;
constexpr const char* SavedText = "Le modifiche non inviate sono state salvate in %1; il "
                                  "programma ha preso la configurazione della centralina.";
constexpr const char* RefusedText =
    "La centralina non ha accettato %1 modifiche, che restano tra le modifiche non inviate:";
constexpr const char* PartlySentText =
    "Modifiche inviate solo in parte: la linea si è interrotta dopo %1 valori su %2. Le altre "
    "restano tra le modifiche non inviate.";
constexpr const char* NotReadBackText =
    "La configurazione della centralina non è stata riletta completamente.";

QString withPath(const char* key, const char* designText, const QString& path)
{
    return Messages::withNumber(Messages::messageText(key, designText, MessageLength),
                                QDir::toNativeSeparators(path));
}

// The store takes what the ECU holds, kept as its backup: every window
// shows it.
void takeTheEcus(EcuSession& session, const ConfCar& ecu)
{
    session.store()->adoptValues(ecu);
    session.backups().keep(*session.store(), BackupReason::ReadAtConnection);
    session.notifyStoreReplaced();
}

// Saves the changes as a file of their own, then lets the store take what
// the ECU holds. When the file cannot be written the store keeps the
// changes: nothing is lost.
void saveThenTakeTheEcus(QWidget* parent, EcuSession& session, const QString& caption,
                         const ConfCar& ecu, const QByteArray& changesText, const char* key,
                         const char* designText)
{
    const QString path = keepInBackupFolder(parent, session, caption, changesText);
    if (path.isEmpty())
        return;
    takeTheEcus(session, ecu);
    Platform::showInformation(parent, withPath(key, designText, path), caption);
}

// The ECU's configuration with the changes applied, under the ECU's own
// header: the file an installer can load into that ECU later.
QByteArray changesOnTheEcu(const ConfCar& ecu, const ConfCar& store)
{
    const ConfCar applied = ChangesToSend::applied(ecu, store);
    return applied.fileTextFor(store.acceptedEcu.value_or(ChangesToSend::headerOf(store)));
}

// The captions of values, one a line, each once (two identifiers may share
// one ECU value).
QString captionList(const QVector<ConfCar::ValueRef>& values)
{
    const DictionarySession dictionary;
    const ParameterWording wording(dictionary);
    QStringList captions;
    for (const ConfCar::ValueRef& value : values) {
        const QString caption = QLatin1String("- ") + wording.caption(value.id, value.index);
        if (!captions.contains(caption))
            captions << caption;
    }
    return captions.join(QLatin1Char('\n'));
}

QVector<int> cellsOf(const QVector<ConfCar::ValueRef>& values)
{
    QVector<int> cells;
    for (const ConfCar::ValueRef& value : values)
        cells << ConfCar::cellOf(value);
    return cells;
}

// After the send: the ECU's values are read back, and the values it did not
// take stay changes not sent, with what the installer chose.
void readBackKeeping(QWidget* parent, EcuSession& session, const QString& caption,
                     const ConfCar& sent)
{
    ConfCar& store = *session.store();
    const ConfCar::BulkWrite write = store.lastBulkWrite();
    const QVector<int> refused = cellsOf(write.notTaken);
    Platform::WaitCursor waitCursor;
    const std::optional<ConfCar> readBack = CurrentEcu::readConfiguration(store);
    waitCursor.restore();
    if (readBack) {
        store.adoptValues(*readBack);
        session.backups().keep(store, BackupReason::ReadAfterWrite);
        store.keepAsUnsent(refused, sent);
    }
    session.notifyStoreReplaced();
    if (write.notTaken.isEmpty() && readBack)
        return;
    QString text;
    const int taken = write.attempted - int(write.notTaken.size());
    if (!store.ecuConnected() && taken > 0)
        text = Messages::messageText("MessModificheInviateInParte", PartlySentText, MessageLength)
                   .arg(taken)
                   .arg(write.attempted);
    else if (!write.notTaken.isEmpty())
        text = Messages::withNumber(
                   Messages::messageText("MessModificheRifiutate", RefusedText, MessageLength),
                   int(write.notTaken.size())) +
               QLatin1Char('\n') + captionList(write.notTaken);
    if (!readBack)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                Messages::messageText("MessConfNonRiletta", NotReadBackText);
    Platform::showError(parent, text, caption);
}

// Yes to the report: the ECU's configuration is kept as a backup, the ECU
// is asked who it is again, the changes go out, and the ECU is read back.
bool sendTheChanges(QWidget* parent, EcuSession& session, const QString& caption,
                    const ConfCar& ecu)
{
    ConfCar& store = *session.store();
    if (!EcuOverwrite::keepBackup(parent, caption, session.backups(), ecu,
                                  BackupReason::BeforeSend)) {
        saveThenTakeTheEcus(parent, session, caption, ecu, changesOnTheEcu(ecu, store), KeySaved,
                            SavedText);
        return true;
    }
    // The answer may have taken a while: the cable may be on another car now.
    if (!EcuOverwrite::stillTheSameEcu(parent, caption, store))
        return true;
    const ConfCar sent = ChangesToSend::applied(ecu, store);
    store.adoptValues(sent);
    store.WriteValues(ChangesToSend::writes(store));
    readBackKeeping(parent, session, caption, sent);
    return true;
}

} // namespace

QString fileNameFor(const QString& folder)
{
    // Numbered with the copies of the same second, so that the list shows
    // it before the copy of the ECU's configuration taken right after it.
    return ConfigurationBackups::unusedFileNameFor(folder, QDateTime::currentDateTime(), 0, 0,
                                                   BackupReason::UnsentChanges);
}

QString keepInBackupFolder(QWidget* parent, EcuSession& session, const QString& caption,
                           const QByteArray& text)
{
    const QString folder = session.backups().folder();
    const QString path = QDir(folder).filePath(fileNameFor(folder));
    ConfCar file;
    if (QDir().mkpath(folder) && file.ReadText(text)) {
        file.SetFileName(path);
        if (file.SaveFile())
            return path;
    }
    const FileProblem::Kind problem = file.lastFileProblem().kind == FileProblem::None
                                          ? FileProblem::CannotWrite
                                          : file.lastFileProblem().kind;
    Platform::showError(parent,
                        withPath(KeyNotSaved,
                                 "Le modifiche non inviate non sono state salvate in %1: "
                                 "restano nel programma.",
                                 path) +
                            QLatin1String("\n\n") + Messages::reasonText(problem),
                        caption);
    return QString();
}

bool settle(QWidget* parent, EcuSession& session, const QString& caption,
            const std::function<void()>& readFinished)
{
    if (!session.store())
        return false;
    ConfCar& store = *session.store();
    const std::optional<ConfCar> read = CurrentEcu::readConfiguration(store, store.progressSink());
    if (!read)
        return false;
    const ConfCar& ecu = *read;
    if (readFinished)
        readFinished();
    // Nothing of the installer's: the ECU's configuration is simply taken.
    if (!store.hasUnsentChanges()) {
        takeTheEcus(session, ecu);
        return true;
    }
    if (store.acceptedEcu && ChangesToSend::madeForOtherKind(store, *store.acceptedEcu)) {
        saveThenTakeTheEcus(parent, session, caption, ecu,
                            store.fileTextFor(ChangesToSend::headerOf(store)), KeyOtherKind,
                            "La centralina è di un altro tipo: le modifiche non sono state "
                            "inviate e sono state salvate in %1.");
        return true;
    }
    const QVector<ParameterDifference> rows = ChangesToSend::report(ecu, store);
    // The ECU already holds every change.
    if (rows.isEmpty()) {
        takeTheEcus(session, ecu);
        return true;
    }
    if (DifferenceReportWindow::confirm(parent, rows, ecu, ChangesToSend::applied(ecu, store),
                                        DifferenceReportWindow::Subject::Edits))
        return sendTheChanges(parent, session, caption, ecu);
    saveThenTakeTheEcus(parent, session, caption, ecu, changesOnTheEcu(ecu, store), KeySaved,
                        SavedText);
    return true;
}

} // namespace UnsentChanges
