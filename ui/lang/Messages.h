#pragma once

#include "ConfCar.h"

#include <QString>

class QWidget;

// The general helpers of the program's messages: a text in the user's
// language, a value put in its place, and the reasons and error box of a
// file that could not be read or written, which every window reading or
// writing files gives alike.
namespace Messages {

// The message of a key in the current language, cut to maxLength; the
// design text (UTF-8) when the dictionary has none. The default length is
// long enough that a translation keeps its %1.
QString messageText(const char* key, const char* designText, int maxLength = 100);

// A message with a number, or any other value, in place of its %1 (or after
// it, when a translation lost the %1).
QString withNumber(const QString& text, int number);
QString withNumber(const QString& text, const QString& value);

// The user's words for why a file could not be read or written (empty for
// FileProblem::None); record: the damaged record's number.
QString reasonText(FileProblem::Kind kind, int record = 0);

// The error box of a failed load or save: messageTemplate with %1 replaced
// by the file's path (the path is added when the text has no %1), then the
// reason on its own line.
void reportFailure(QWidget* parent, const QString& caption, const QString& messageTemplate,
                   const QString& path, const QString& reason);

} // namespace Messages
