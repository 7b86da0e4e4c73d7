/*
 * Builds a column of six captioned line edits on a dialog and lets that dialog map its own
 * pointers and filtered objects back to them. The constructor lays each row out at design.top plus
 * index times design.spacing, gives every field a fixed object name and a limit of FieldLength
 * characters, and makes the dialog the event filter of every field. The dialog's filter then uses
 * indexOf or fieldOf to tell these fields from other objects, and passes key presses to
 * previewKey.
 */
#include "FieldColumn.h"

#include "platform/Controls.h"
#include "platform/DialogKeys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

FieldColumn::FieldColumn(QDialog* window, const Design& design)
{
    static const char* const fieldNames[Count] = {"Edit1", "Edit2", "Edit3",
                                                  "Edit4", "Edit5", "Edit6"};
    for (int index = 0; index < Count; ++index) {
        // Rows are evenly spaced. With top 20 and spacing 30, row 0 sits at y 20 and row 5 at y
        // 170, and the caption and field of a row share that y and design.height.
        const int top = design.top + index * design.spacing;
        m_captions[size_t(index)] = Platform::makeLabel(
            window, design.captionNames[index], QString::fromLatin1(design.captionTexts[index]),
            QRect(design.captionLeft, top, design.captionWidth, design.height));
        auto* field = new QLineEdit(window);
        field->setObjectName(QLatin1String(fieldNames[index]));
        field->setGeometry(design.fieldLeft, top, design.fieldWidth, design.height);
        field->setMaxLength(FieldLength);
        // The dialog, not this column, receives the field's events; the column installs no filter
        // of its own.
        field->installEventFilter(window);
        m_fields[size_t(index)] = field;
    }
}

int FieldColumn::indexOf(const QObject* object) const
{
    const auto found = std::find(m_fields.begin(), m_fields.end(), object);
    // This compares pointers with the stored fields only, so a caption or any other object gives
    // -1.
    return found == m_fields.end() ? -1 : int(found - m_fields.begin());
}

QLineEdit* FieldColumn::fieldOf(const QObject* object) const
{
    const int index = indexOf(object);
    return index < 0 ? nullptr : m_fields[size_t(index)];
}

void FieldColumn::name(const std::array<QLineEdit**, Count>& fields,
                       const std::array<QLabel**, Count>& captions) const
{
    for (size_t index = 0; index < size_t(Count); ++index) {
        *fields[index] = m_fields[index];
        *captions[index] = m_captions[index];
    }
}

bool FieldColumn::previewKey(QKeyEvent* event, QLineEdit* focused,
                             const std::function<void()>& escape,
                             const std::function<bool(QLineEdit*, QKeyEvent*)>& fieldKey)
{
    // Escape is taken here before any field handling, whichever field has the focus.
    if (event->key() == Qt::Key_Escape) {
        escape();
        return true;
    }
    if (focused)
        return fieldKey(focused, event) || Platform::refuseNonDigit(event);
    return Platform::pressFocusedButton(event);
}
