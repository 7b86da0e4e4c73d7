/*
 * Maps each row unit to its dictionary key and to the text shown when the dictionary gives none.
 * None gives a null key and an empty text.
 */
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
    // This is reached only for None, because every other unit returns inside the switch.
    return nullptr;
}

const char* unitDesignText(RowUnit unit)
{
    switch (unit) {
    case RowUnit::Volt:
        return "V";
    case RowUnit::Giri:
        return "rpm";
    case RowUnit::Secondi:
        return "s";
    case RowUnit::MilliSec:
        return "ms";
    case RowUnit::Gradi:
        return "\u00b0C";
    case RowUnit::Passi:
        return "passi";
    case RowUnit::None:
        break;
    }
    // Unlike unitKey, None gives an empty text here rather than null.
    return "";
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
