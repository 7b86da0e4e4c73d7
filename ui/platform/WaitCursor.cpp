/*
 * Sets the application's wait cursor on construction and takes it back exactly once, through
 * restore() or the destructor.
 */
#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace Platform {

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    // The flag turns a second restore into nothing, so the override stack is popped only once.
    if (!m_active)
        return;
    m_active = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace Platform
