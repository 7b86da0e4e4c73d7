/*
 * Saves automatic copies of a connected ECU's configuration into a folder and tells a reporter how
 * each attempt ended. The folder and the reporter are function-local statics shared by every call,
 * so the setters affect all later calls to keep.
 */
#include "Backups.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "EcuLink.h"
#include "lang/DictionarySession.h"

namespace Backups {

namespace {

constexpr int MessageLength = 70;

// An empty value means the ConfigurationBackups default folder.
QString& folderSetting()
{
    static QString folder;
    return folder;
}

FailureReporter& reporterSetting()
{
    static FailureReporter reporter;
    return reporter;
}

// Without a reporter set, the text is dropped.
void report(const QString& text)
{
    if (reporterSetting())
        reporterSetting()(text);
}

} // namespace

QString folder()
{
    return folderSetting().isEmpty() ? ConfigurationBackups::defaultFolder() : folderSetting();
}

void setFolder(const QString& folder)
{
    folderSetting() = folder;
}

bool readAllAndKeep(ConfCar& store)
{
    if (!store.ReadAllFromEcu())
        return false;
    keep(store);
    return true;
}

bool keep(const ConfCar& store, QString* why)
{
    EcuLink* link = store.link();
    // With no connected ECU nothing is saved, and that counts as success.
    if (!link || !link->IsConnected())
        return true;
    QString reason;
    // Any result other than Failed counts as kept and clears the reported message.
    if (ConfigurationBackups(folder()).save(store, QDateTime::currentDateTime(), &reason) !=
        ConfigurationBackups::Result::Failed) {
        report(QString());
        return true;
    }
    const DictionarySession dictionary;
    const QString text = dictionary.text(KeyFailed, MessageLength,
                                         QStringLiteral("Copia di sicurezza non salvata: %1"));
    // A translation without %1 gets the reason appended after a space.
    report(text.contains(QLatin1String("%1")) ? text.arg(reason)
                                              : text + QLatin1Char(' ') + reason);
    if (why)
        *why = reason;
    return false;
}

void setFailureReporter(FailureReporter reporter)
{
    reporterSetting() = std::move(reporter);
}

} // namespace Backups
