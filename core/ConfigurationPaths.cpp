/*
 * Finds the settings' configurations folder, creating it on the way, and takes the file name from
 * a path using either kind of separator.
 */
#include "ConfigurationPaths.h"

#include "GlobalData.h"

#include <QDir>

#include <algorithm>

namespace ConfigurationPaths {

QString configurationsFolder(const GlobalData* settings, QString* notCreated)
{
    QString folder;
    if (!settings || !settings->GetPath(GlobalData::ConfigurationsPathKind, folder) ||
        folder.isEmpty())
        return QString();
    if (QDir().mkpath(folder))
        return folder;
    if (notCreated)
        *notCreated = folder;
    return QString();
}

QString fileNameOf(const QString& path)
{
    // With no separator, both searches give -1, so mid(0) returns the whole path.
    const int separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}

} // namespace ConfigurationPaths
