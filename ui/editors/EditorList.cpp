/*
 * Tracks whether the drop-down is open and signals each opening and each closing.
 */
#include "EditorList.h"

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
