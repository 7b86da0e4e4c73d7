#include "KeyPreview.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace Platform {
namespace {

class KeyPreviewFilter : public QObject
{
public:
    KeyPreviewFilter(QWidget* form, KeyPreviewHandler handler)
        : QObject(form), m_form(form), m_handler(std::move(handler))
    {
        watch(form);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                watch(static_cast<QWidget*>(child));
            return false;
        }
        if (event->type() != QEvent::KeyPress || watched != firstReceiver())
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!m_handler(keyEvent))
            return false;
        keyEvent->accept();
        return true;
    }

private:
    void watch(QWidget* widget)
    {
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
        const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            watch(child);
    }

    // A key press goes first to the focus widget and, when ignored, on to
    // its parents; the form must see it once, where it arrives first. Keys
    // of the form's own windows (dialogs it owns) are not the form's.
    QObject* firstReceiver() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() == m_form)
            return focus;
        // Not the active window: its keys still go to its own focus child.
        if (QWidget* own = m_form->focusWidget())
            return own;
        return m_form;
    }

    QWidget* m_form;
    KeyPreviewHandler m_handler;
};

} // namespace

void installKeyPreview(QWidget* form, KeyPreviewHandler handler)
{
    new KeyPreviewFilter(form, std::move(handler));
}

} // namespace Platform
