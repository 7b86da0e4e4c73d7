/*
 * Hands RowEditor the live-view opener and TFormFile the chart opener, so both must be installed
 * before those windows open them.
 */
#include "WindowOpeners.h"

#include "editors/RowEditor.h"
#include "files/TFormFile.h"
#include "view/TFormGrafico.h"
#include "view/TFormVisualizza.h"

namespace WindowOpeners {

void install()
{
    RowEditor::setLiveViewOpener(&TFormVisualizza::openModal);
    TFormFile::setChartOpener(&TFormGrafico::openWithDialog);
}

} // namespace WindowOpeners
