#pragma once

#include "EditorRows.h"

#include <QString>

#include <functional>

// How the program names a value: the caption of the row that shows it, or
// the wording of the window that sets it, or the parameter table's
// description; and the unit it is shown in. The texts come from whatever
// reads the dictionary: the windows' dictionary module, or miravo-cli's
// reading of the shipped table, so that both name a value alike.
namespace ParameterNames {

// A dictionary text: the first maxLength characters of key's text in the
// language in use, or designText when the dictionary has none.
using Texts = std::function<QString(const char* key, int maxLength, const QString& designText)>;

// The name of an identifier (index -1) or of one of its elements.
QString caption(int id, int index, const Texts& texts);
// A row's caption as a report shows it: no accelerator mark, no colon.
QString rowCaption(const EditorRows::Row& row, const Texts& texts);

// The unit a value is shown in; None for a list, an option or a count.
EditorRows::Unit unitOf(int id, int index);
// The unit's text; empty for none.
QString unitText(EditorRows::Unit unit, const Texts& texts);

} // namespace ParameterNames
