#pragma once

#include <QString>

#include <climits>

// Where a new file goes without replacing one: the path of fileName in
// folder or, when something is there already, of the first free
// "<name>_2.<extension>", "<name>_3.<extension>"... Empty when every copy up
// to lastCopy is taken.
QString unusedPath(const QString& folder, const QString& fileName, int lastCopy = INT_MAX);
