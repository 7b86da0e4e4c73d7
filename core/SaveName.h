#pragma once

#include "ConnectionSequence.h"

#include <QDate>
#include <QString>

#include <optional>

// The name the file management window saves under: typed without folder or
// extension, so that the file stays in the configurations folder.
namespace SaveName {

// Whether typing may put the character into a name: not '!' to '/' (which
// includes the point and the hyphen), ':' to '@' or '\'.
bool isAllowed(char32_t character);

// What typing would have left of text: its printable characters that
// isAllowed lets through, in order.
QString typeable(const QString& text);

// The name a file is saved under: the text without the blanks around it.
// Empty when nothing but blanks was typed, which names no file (" .mrv"
// would show as ".mrv" everywhere).
QString fileBaseName(const QString& text);

struct Edit
{
    QString text;
    int cursor = 0;
};

// An edit of the name box from before to after (a paste, a drop, a typed
// key), the cursor at cursor in after: the characters the edit brought in
// pass through typeable; the ones that were there already stay, so that a
// proposed name keeps its point. The cursor moves with the text.
Edit keepTypeable(const QString& before, const QString& after, int cursor);

// The name the name window proposes: the file last loaded or saved, without
// folder and extension (as it is, points included); else, as when only the
// defaults the program starts from (a ".vkt" file) are held, one from date
// and, when an ECU was accepted, its kind and version ("20261217_k3_v31"),
// which typing could have given.
QString proposal(const QString& lastFile, const QDate& date,
                 const std::optional<IdentificationBlock>& ecu);

// The path a configuration chosen as path is saved under: it always ends in
// ".<extension>" (any case), so that it lists and loads as a configuration.
// Another extension (one to four letters or digits, starting with a letter,
// as ".csv") is replaced; anything else after a point ("prova.1") belongs to
// the name, and the extension is added.
QString withExtension(const QString& path, const QString& extension);

} // namespace SaveName
