/*
 * Finds a free path in folder by numbering copies of fileName.
 */
#include "UnusedPath.h"

#include <QDir>
#include <QFileInfo>

QString unusedPath(const QString& folder, const QString& fileName, int lastCopy)
{
    const QDir dir(folder);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The number goes before the last dot, or at the end without one: "log.tar.gz" becomes
    // "log.tar_2.gz", "notes" becomes "notes_2".
    const int numberAt = dot < 0 ? int(fileName.size()) : dot;
    QString path = dir.filePath(fileName);
    for (int copy = 2; QFileInfo::exists(path); ++copy) {
        if (copy > lastCopy)
            return QString();
        QString name = fileName;
        name.insert(numberAt, QStringLiteral("_%1").arg(copy));
        path = dir.filePath(name);
    }
    return path;
}
