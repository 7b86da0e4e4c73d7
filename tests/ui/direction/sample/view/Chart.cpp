// A view file that reaches sideways into the editors, for the check to find.
#include "Chart.h"
#include "editors/RowEditor.h"
#include "lang/Messages.h"
