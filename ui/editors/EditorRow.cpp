#include "EditorRow.h"

const char* unitKey(RowUnit unit)
{
    switch (unit) {
    case RowUnit::Volt:
        return "UnitaVolt";
    case RowUnit::Giri:
        return "UnitaGiri";
    case RowUnit::Secondi:
        return "UnitaSecondi";
    case RowUnit::MilliSec:
        return "UnitaMilliSec";
    case RowUnit::Gradi:
        return "UnitaGradi";
    case RowUnit::Passi:
        return "UnitaPassi";
    case RowUnit::None:
        break;
    }
    return nullptr;
}

void EditorList::showPopup()
{
    m_open = true;
    emit listOpened();
    QComboBox::showPopup();
}

void EditorList::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_open)
        return;
    m_open = false;
    emit listClosed();
}
