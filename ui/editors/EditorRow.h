#pragma once

#include <QComboBox>

class QWidget;

// One row of a configuration window, as a constant table entry: the caption,
// the input control, the range, the unit, the step, the parameter it edits
// and its special behaviour. Each window keeps one constexpr table of these;
// the row editor builds, fills, translates and drives the rows from it.

enum class RowControl
{
    Edit,
    List,
    Check
};

enum class RowUnit
{
    None,
    Volt,     // "UnitaVolt"
    Giri,     // "UnitaGiri"
    Secondi,  // "UnitaSecondi"
    MilliSec, // "UnitaMilliSec"
    Gradi,    // "UnitaGradi"
    Passi     // "UnitaPassi"
};

// The dictionary key of a unit text; null for none.
const char* unitKey(RowUnit unit);
// The unit's text while the dictionary gives none.
const char* unitDesignText(RowUnit unit);
constexpr int UnitTextLength = 5;

// A row handler's mode: after the row was filled from the store, or after
// the user changed it.
enum class HandlerMode
{
    Apply = 0,
    Show = 1
};

// The row's special behaviour, called with the window it belongs to.
using RowHandler = void (*)(QWidget* window, HandlerMode mode);

// One entry of a drop-down list: its dictionary key (null: the design text
// stays) and its design text.
struct ListEntry
{
    const char* key;
    const char* text;
};

struct EditorRow
{
    const char* caption;    // caption label's object name (and dictionary key)
    const char* designText; // the caption's design text
    int captionLength;      // dictionary length; 0: the caption is not looked up
    const char* control;    // the input control's object name
    RowControl kind;
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    RowUnit unit = RowUnit::None;
    int parameterId = -1;  // -1: the handler does all the work
    int elementIndex = -1; // 0..n: one element of an array parameter
    RowHandler handler = nullptr;
    const ListEntry* entries = nullptr; // list rows
    int entryCount = 0;
    int entryLength = 0; // dictionary length of the entries
    // The ECU keeps the value as sign and magnitude in one byte: magnitudes
    // above 127 can never be sent, whatever the row's range.
    bool signedByte = false;
};

// An option box and the rows it governs: the rows after it up to lastRow.
struct OptionGroup
{
    int box;
    int lastRow;
};

// A drop-down list that tells when its list opens and closes, so that the
// row editor knows whether Up, Down and Enter belong to the list.
class EditorList : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;
    void hidePopup() override;
    bool isListOpen() const { return m_open; }

signals:
    void listOpened();
    void listClosed();

private:
    bool m_open = false;
};
