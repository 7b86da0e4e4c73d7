#include "UnsentChanges.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConfigurationComparison.h"
#include "ConfigurationFiles.h"
#include "ConnectionSequence.h"
#include "CurrentEcu.h"
#include "DifferenceReportWindow.h"
#include "EcuSession.h"
#include "lang/Messages.h"
#include "overwrite/EcuOverwrite.h"
#include "platform/MessageBox.h"

#include <QDateTime>
#include <QDir>

namespace UnsentChanges {

namespace {

constexpr int MessageLength = 160;
constexpr const char* SavedText = "Le modifiche non inviate sono state salvate in %1; il "
                                  "programma ha preso la configurazione della centralina.";

// The edits were made for the other kind of ECU than the one accepted: the
// two layouts do not share their values' meaning.
bool madeForOtherKind(const ConfCar& store)
{
    return store.origin() && store.acceptedEcu &&
           ConnectionSequence::isSecondKind((*store.origin())[1]) !=
               ConnectionSequence::isSecondKind((*store.acceptedEcu)[1]);
}

QString withPath(const char* key, const char* designText, const QString& path)
{
    return Messages::withNumber(Messages::messageText(key, designText, MessageLength),
                                QDir::toNativeSeparators(path));
}

// The store takes what the ECU holds, kept as its backup.
void takeTheEcus(EcuSession& session, const ConfCar& ecu)
{
    session.store()->adoptValues(ecu);
    session.backups().keep(*session.store());
    session.notifyStoreReplaced();
}

// Saves the changes as a file of their own, then lets the store take what
// the ECU holds. When the file cannot be written the store keeps the
// changes: nothing is lost.
void saveThenTakeTheEcus(QWidget* parent, EcuSession& session, const QString& caption,
                         const ConfCar& ecu, const char* key, const char* designText)
{
    const QString folder = session.backups().folder();
    const QString path = QDir(folder).filePath(fileNameFor(folder));
    ConfCar edits = session.store()->detachedCopy();
    edits.SetFileName(path);
    QString why;
    if (!QDir().mkpath(folder) || !edits.SaveFile(&why)) {
        Platform::showError(parent,
                            withPath(KeyNotSaved,
                                     "Le modifiche non inviate non sono state salvate in %1: "
                                     "restano nel programma.",
                                     path) +
                                QLatin1String("\n\n") + why,
                            caption);
        return;
    }
    takeTheEcus(session, ecu);
    Platform::showInformation(parent, withPath(key, designText, path), caption);
}

// Yes to the report: the ECU's configuration is kept as a backup, the
// changes go out as a file load would send them, and the ECU is read back.
bool sendTheChanges(QWidget* parent, EcuSession& session, const QString& caption,
                    const ConfCar& ecu)
{
    if (!EcuOverwrite::keepBackup(parent, caption, session.backups(), ecu)) {
        saveThenTakeTheEcus(parent, session, caption, ecu, KeySaved, SavedText);
        return true;
    }
    if (session.store()->WriteAllToEcu() != 0) {
        ConfigurationFiles::reportUnsent(parent, session, caption, QString());
        return true;
    }
    const bool readBack = session.backups().readAllAndKeep(*session.store());
    if (readBack)
        session.notifyStoreReplaced();
    return readBack;
}

} // namespace

QString fileNameFor(const QString& folder)
{
    const QString stem = QStringLiteral("modifiche_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString name = stem + QStringLiteral(".mrv");
    for (int again = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++again)
        name = stem + QStringLiteral("_%1.mrv").arg(again);
    return name;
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
    if (madeForOtherKind(store)) {
        saveThenTakeTheEcus(parent, session, caption, ecu, KeyOtherKind,
                            "La centralina è di un altro tipo: le modifiche non sono state "
                            "inviate e sono state salvate in %1.");
        return true;
    }
    const QVector<ParameterDifference> differences = ConfigurationComparison::compare(ecu, store);
    if (differences.isEmpty()) {
        takeTheEcus(session, ecu);
        return true;
    }
    if (DifferenceReportWindow::confirm(parent, differences, ecu, store,
                                        DifferenceReportWindow::Subject::Edits))
        return sendTheChanges(parent, session, caption, ecu);
    saveThenTakeTheEcus(parent, session, caption, ecu, KeySaved, SavedText);
    return true;
}

} // namespace UnsentChanges
