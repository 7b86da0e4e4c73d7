#pragma once

#include <QRect>

#include <array>
#include <functional>

class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;

// The column of six captioned number fields, from empty to full, that the
// original gauge and the level sensor windows share: captions at the left,
// fields Edit1 to Edit6 of three digits at the right, each watched by the
// window's event filter, and the keys the column takes.
class FieldColumn
{
public:
    static constexpr int Count = 6;
    static constexpr int FieldLength = 3;

    struct Design
    {
        int captionLeft;
        int captionWidth;
        int fieldLeft;
        int fieldWidth;
        int top;
        int spacing;
        int height;
        const char* captionNames[Count];
        const char* captionTexts[Count];
    };

    FieldColumn(QDialog* window, const Design& design);

    QLineEdit* field(int index) const { return m_fields[size_t(index)]; }
    // The index of a field, or -1 for anything else.
    int indexOf(const QObject* object) const;
    // The field itself, or null for anything else.
    QLineEdit* fieldOf(const QObject* object) const;
    // Hands the fields and captions, from empty to full, to the window's
    // own named pointers.
    void name(const std::array<QLineEdit**, Count>& fields,
              const std::array<QLabel**, Count>& captions) const;

    // The column's keys: Esc belongs to the window (escape); in a field,
    // the window's own field keys come first, then only digits are typed;
    // elsewhere Enter presses the focused button.
    static bool previewKey(QKeyEvent* event, QLineEdit* focused,
                           const std::function<void()>& escape,
                           const std::function<bool(QLineEdit* field, QKeyEvent* event)>& fieldKey);

private:
    std::array<QLabel*, Count> m_captions{};
    std::array<QLineEdit*, Count> m_fields{};
};
