#pragma once

#include "EditorList.h"
#include "EditorRows.h"
#include "lang/TranslationBlock.h"

#include <QLabel>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class ConfCar;
class ConnectionIndication;
class EcuLink;
class EcuSession;
class QCheckBox;
class QDialog;
class QKeyEvent;
class QLineEdit;
class QTimer;
class QWidget;

// A row handler's mode: after the row was filled from the store, or after
// the user changed it.
enum class HandlerMode
{
    Apply = 0,
    Show = 1
};

// A row's special behaviour, given by its window.
using RowHandler = std::function<void(HandlerMode mode)>;

// What differs between the configuration windows that share the row editor;
// the windows use one of the two profiles below.
struct EditorVariations
{
    // Rows a navigation step may land on: the control must be enabled, and
    // with visibleRowsOnly also shown.
    bool visibleRowsOnly = false;
    // PageUp/PageDown belong to the window (its pages) rather than to the
    // focused edit or list.
    bool pageKeysForWindow = false;
    // Longest text an edit takes; 0: no limit.
    int editLengthLimit = 0;
    // Rows are filled from the last to the first.
    bool fillLastToFirst = false;
    // A unit caption is put beside an edit only when it is enabled (else:
    // only when it is shown).
    bool unitCaptionWhenEnabled = false;
    // The caption of a row gets its normal look back as soon as its control
    // is left (else: when another row becomes current).
    bool restoreCaptionOnLeave = false;
};

namespace EditorProfile {

// One scrolled column of rows (the vehicle window): only shown rows are
// reached, and an edit takes at most four characters.
constexpr EditorVariations ScrolledColumn{
    /*visibleRowsOnly*/ true,
    /*pageKeysForWindow*/ false,
    /*editLengthLimit*/ 4,
    /*fillLastToFirst*/ false,
    /*unitCaptionWhenEnabled*/ false,
    /*restoreCaptionOnLeave*/ false,
};

// Rows on tabbed pages (the optional and software windows): the page keys
// turn the pages, and the rows fill from the last, so that a box's handler
// finds the rows it governs already filled.
constexpr EditorVariations TabbedPages{
    /*visibleRowsOnly*/ false,
    /*pageKeysForWindow*/ true,
    /*editLengthLimit*/ 0,
    /*fillLastToFirst*/ true,
    /*unitCaptionWhenEnabled*/ true,
    /*restoreCaptionOnLeave*/ true,
};

} // namespace EditorProfile

// The shared behaviour of the configuration windows: a list of rows, each a
// caption and one control bound to a store parameter; an arrow beside the
// current row; keyboard navigation; a number goes to the ECU on Enter, a
// list choice at once; and every field ends up showing what the store holds.
//
// One controller is attached to a window (it is a child of it). The window
// gives it the row table (core/EditorRows) and the variations, places the
// controls and attaches its handlers; the controller owns Enter,
// navigation, Esc, the limits toggle, F12, the mouse wheel, the option
// boxes' governed rows and the connection indication.
class RowEditor : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* KeyNotANumber = "MessNonNumero";
    // Said beside a field whose value did not reach the ECU.
    static constexpr const char* KeyRefused = "MessRifiutatoEcu";
    static constexpr const char* KeyNoAnswer = "MessNessunaRisposta";
    // Said beside a field whose number was not taken (with the range), or
    // that the ECU keeps as another value (with that value).
    static constexpr const char* KeyOutOfRange = "MessFuoriLimiti";
    static constexpr const char* KeyHeldAs = "MessTenutoCome";
    static constexpr int MessageLength = 70;
    static constexpr int NoticeLength = 40;
    // How long such a notice stays in the hint's place.
    static constexpr int NoticeMilliseconds = 4000;

    // The store and the link are the session's; the editor hears its news
    // while the window lives.
    RowEditor(QDialog* window, const EditorRows::Row* rows, int rowCount,
              const EditorVariations& variations, EcuSession& session);
    // A window of the core's tables, with its option boxes; a box whose
    // table entry says what it writes gets storeOption as its handler.
    RowEditor(QDialog* window, const EditorRows::Window& table, const EditorVariations& variations,
              EcuSession& session);

    // The translation entries the rows need: captions looked up by control
    // name, list entries with keys, the unit texts the rows use and the
    // editor's own message. Windows add them to their own table.
    static TranslationTable translationEntries(const EditorRows::Row* rows, int rowCount);
    static TranslationTable translationEntries(const EditorRows::Window& table);

    // A row's special behaviour: mode show after the row was filled, mode
    // apply after the user changed it.
    void setHandler(int row, RowHandler handler);
    template <class Window>
    void setHandler(int row, Window* window, void (Window::*handler)(HandlerMode))
    {
        setHandler(row, [window, handler](HandlerMode mode) { (window->*handler)(mode); });
    }

    // Creates every row's caption (with its design text) and control as
    // children of parentOf(row), both tagged with the row's index, plus the
    // arrow and the hint. Call once, from the window's construction.
    void createControls(const std::function<QWidget*(int row)>& parentOf);
    // Starts watching keys, the mouse wheel and the connection message.
    // Call once the window's children all exist.
    void activate();

    int rowCount() const { return m_rowCount; }
    const EditorRows::Row& row(int index) const { return m_rows[index]; }
    // The range an edit row takes with the store's configuration.
    EditorRows::Range range(int row) const;
    // The hint of an edit row: its range and unit.
    QString hintText(int row) const;
    // Shows or hides a row (caption, control, unit caption) and enables its
    // control exactly when shown: what an option box does to its rows.
    void showRow(int row, bool shown);
    // A check box row's state; setting it from code never runs its handler.
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // How every option handler starts: in show mode the box takes the
    // stored state (its option's test on the store), in apply mode it keeps
    // the user's; the rows it governs are shown and enabled exactly while it
    // is ticked. Returns whether it is ticked.
    bool settleOption(int box, HandlerMode mode);
    // The window's option boxes and the rows each governs.
    void setOptionBoxes(const EditorRows::OptionBox* boxes, int count);
    // The handler of a box that writes one value (its table's written): the
    // box settles; after the user changed it, the value is written and, on
    // ticking, shown in the row the box governs.
    void storeOption(int box, HandlerMode mode);
    // After a write the ECU refused in an option handler: the refusal is
    // told (tellRefusal), then the box's governed rows and the box itself
    // are filled again from the store, so that nothing on screen claims what
    // the ECU does not hold.
    void showStoreAfterRefusal(int box);
    // A value of a row did not reach the ECU: a beep, and beside the row's
    // control, in the hint's place for a few seconds, whether the ECU
    // refused it or did not answer; a lost link also shows the not-connected
    // indication. Many workshop PCs have no sound.
    void tellRefusal(int row);
    // The text tellRefusal shows, or empty while there is none.
    QString notice() const;
    // The unit caption beside an edit row ("UM" and the row), or null.
    QLabel* unitCaption(int row) const;
    QLabel* caption(int row) const { return m_captions[row]; }
    QWidget* control(int row) const { return m_controls[row]; }
    QLineEdit* edit(int row) const;
    EditorList* list(int row) const;
    QCheckBox* check(int row) const;
    QLabel* arrow() const { return m_arrow; }
    QLabel* hint() const { return m_hint; }
    // The row of a caption or control (its tag), or -1.
    int rowOf(const QObject* object) const;

    // Texts from the window's translation block: unit texts and messages.
    void setKeptTexts(const KeptTexts& texts) { m_keptTexts = texts; }
    QString unitText(EditorRows::Unit unit) const;
    // The window's widgets that say "not connected" and its limits label.
    void setNotConnectedWidgets(const QList<QWidget*>& widgets);
    void setLimitsLabel(QLabel* label) { m_limitsLabel = label; }
    // Where the arrow stands, left of the captions, in their parent.
    void setArrowLeft(int left) { m_arrowLeft = left; }

    // Showing: each row filled from the store in the window's order, with
    // its unit caption and hint, then its handler in show mode.
    void fillRows();
    // What a store replaced under the window (another ECU read) runs:
    // fillRows unless the window refills more than its rows.
    void setRefill(std::function<void()> refill) { m_refill = std::move(refill); }
    void fillRow(int row);
    void showConnectionState(bool connected);
    // The state the link reports now.
    void refreshConnectionState();

    // Navigation.
    int arrowRow() const { return m_arrowRow; }
    bool isReachable(int row) const;
    int nextReachable(int from) const;
    int previousReachable(int from) const;
    void moveToRow(int row);
    void moveToFirstRow();
    void moveToLastRow();
    void moveToNextRow();
    void moveToPreviousRow();
    // Gives the current row's caption its normal look back.
    void restoreCurrentCaption();

    // The value of the current row as last accepted or read; handlers read
    // and convert it.
    double currentValue = 0;
    bool limitsOff() const { return m_limitsOff; }
    void toggleLimits();
    bool isListOpen() const;

    // Store access by row (element rows use the element operations).
    double readValue(int row) const;
    int writeValue(int row, double value) const;
    // Puts a value into an edit as text (general format) or selects a list
    // entry: never writes, never runs a handler.
    void showValue(int row, double value);
    // The number an edit row shows; what the store holds when its text is
    // not a number.
    double shownNumber(int row) const;

    // Hooks for windows with pages: called before a row becomes current
    // (to bring its page forward), after it did, and for keys the window
    // takes before the row editor (return true when handled).
    std::function<void(int row)> beforeRowChange;
    std::function<void(int row)> afterRowChange;
    std::function<bool(QKeyEvent* event)> windowKeys;
    // A further condition for a row to be reachable.
    std::function<bool(int row)> extraReachable;

signals:
    // F12: the live view over the window. It lies beside the editors, not
    // below them: whoever opened the window opens it.
    void liveViewRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refillFromStore();
    void tellAfterEnter(int row, const EditorRows::EnterNotice& notice);
    void showNotice(int row, const QString& text);
    QWidget* createControl(int row, QWidget* parent);
    void placeUnitCaption(int row);
    void runHandler(int row, HandlerMode mode);
    const EditorRows::OptionBox* optionBox(int box) const;

    bool handleKey(QKeyEvent* event);
    bool handleEditKey(int row, QLineEdit* edit, QKeyEvent* event);
    bool handleListKey(int row, QKeyEvent* event);
    bool handleCheckKey(int row, QKeyEvent* event);
    bool handleRowKeys(QKeyEvent* event);
    bool wrapOpenList(QObject* watched, QKeyEvent* event);

    void controlEntered(int row);
    void controlLeft(int row);
    void confirmNumber(int row);
    void listPicked(int row);
    void checkClicked(int row);

    void highlightCaption(int row);
    void placeArrow(int row);
    void placeHint(int row);
    void placeBeside(int row, const QString& text);
    void noticeEnded();
    void watchWheel(QWidget* widget);

    QDialog* m_window;
    const EditorRows::Row* m_rows;
    int m_rowCount;
    QVector<RowHandler> m_handlers;
    EditorVariations m_variations;
    ConfCar* m_store;
    EcuLink* m_link;

    QVector<QLabel*> m_captions;
    QVector<QWidget*> m_controls;
    QLabel* m_arrow = nullptr;
    QLabel* m_hint = nullptr;
    QTimer* m_noticeTimer = nullptr;
    QString m_notice;
    QPointer<QLabel> m_limitsLabel;
    std::function<void()> m_refill;
    ConnectionIndication* m_connection = nullptr;
    KeptTexts m_keptTexts;
    QVector<EditorRows::OptionBox> m_optionBoxes;
    int m_arrowLeft = 4;

    int m_arrowRow = -1;
    int m_highlightedRow = -1;
    QPalette m_savedCaptionPalette;
    bool m_savedCaptionFill = false;
    bool m_limitsOff = false;
};
