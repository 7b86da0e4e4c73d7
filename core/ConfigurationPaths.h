#pragma once

#include <QString>

class GlobalData;

namespace ConfigurationPaths {

// The configurations folder of the settings (GetPath kind 3: beside the
// program, or in the user's data folder), created with any missing parents.
// Empty when there are no settings or they are not installed, or when the
// folder cannot be created; notCreated (optional) then gets that folder.
QString configurationsFolder(const GlobalData* settings, QString* notCreated = nullptr);

// The file name of a path, without its folder ("C:\a\b.mrv" and "/a/b.mrv"
// both give "b.mrv").
QString fileNameOf(const QString& path);

} // namespace ConfigurationPaths
