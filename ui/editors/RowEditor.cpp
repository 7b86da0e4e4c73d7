/*
 * Drives a configuration window described by a row table. It builds a caption label and an edit,
 * list or check control for each row, fills them from the ECU parameter store, and writes values
 * the user confirms back to it. m_captions, m_controls and m_handlers are parallel per-row
 * vectors, and each row's handler runs after a fill (Show) and after an accepted change (Apply).
 * One current row is marked by an arrow and a highlighted caption, and it moves with keys, the
 * wheel or focus changes seen by the event filter. createControls must run before activate,
 * filling or navigation.
 */
#include "RowEditor.h"

#include "ConfCar.h"
#include "ConnectionIndication.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "EditorRules.h"
#include "lang/Messages.h"
#include "platform/Platform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ArrowPixels = 32;
constexpr int UnitGap = 10;
constexpr int HintGap = 5;
// Narrower than this, a hint in two lines would be hard to read.
constexpr int MinimumWrappedHintWidth = 120;
constexpr int ArrowRise = 6;
// The arrow glyph of the design font.
const QChar DesignArrow(0xF0);

using EditorRows::RowKind;
using EditorRows::Unit;

bool wholeTextSelected(const QLineEdit* edit)
{
    return edit->selectedText() == edit->text();
}

} // namespace

// All per-row vectors are sized to rowCount here, so any valid row index can be used directly.
// Captions and controls stay null until createControls runs.
RowEditor::RowEditor(QDialog* window, const EditorRows::Row* rows, int rowCount,
                     const EditorVariations& variations, EcuSession& session)
    : QObject(window), m_window(window), m_rows(rows), m_rowCount(rowCount), m_handlers(rowCount),
      m_variations(variations), m_store(session.store()), m_link(session.link()),
      m_captions(rowCount, nullptr), m_controls(rowCount, nullptr),
      m_connection(new ConnectionIndication(window, session))
{
    // Queued: another ECU read under the window is shown once the read and
    // whatever asked for it are over, never in the middle of an edit.
    connect(&session, &EcuSession::storeReplaced, this, &RowEditor::refillFromStore,
            Qt::QueuedConnection);
}

RowEditor::RowEditor(QDialog* window, const EditorRows::Window& table,
                     const EditorVariations& variations, EcuSession& session)
    : RowEditor(window, table.rows, table.rowCount, variations, session)
{
    setOptionBoxes(table.options, table.optionCount);
    // Only option boxes that have a written function get storeOption as their handler; the others
    // get no handler here.
    for (int option = 0; option < table.optionCount; ++option) {
        const int box = table.options[option].box;
        if (table.options[option].written)
            setHandler(box, [this, box](HandlerMode mode) { storeOption(box, mode); });
    }
}

TranslationTable RowEditor::translationEntries(const EditorRows::Window& table)
{
    return translationEntries(table.rows, table.rowCount);
}

TranslationTable RowEditor::translationEntries(const EditorRows::Row* rows, int rowCount)
{
    // Collects every translatable text in order: row captions that have a length, each distinct
    // unit once, each keyed list entry, then the fixed message texts.
    TranslationTable table;
    for (int row = 0; row < rowCount; ++row)
        if (rows[row].captionLength > 0)
            table.push_back(captionOf(rows[row].caption, rows[row].captionLength));
    QVector<Unit> units;
    for (int row = 0; row < rowCount; ++row) {
        const Unit unit = rows[row].value ? rows[row].value->unit : Unit::None;
        // The units vector keeps a unit shared by several rows from being listed twice.
        if (unit != Unit::None && !units.contains(unit)) {
            units << unit;
            table.push_back(keptText(EditorRows::unitKey(unit), EditorRows::UnitTextLength));
        }
    }
    for (int row = 0; row < rowCount; ++row)
        for (int entry = 0; entry < rows[row].entryCount; ++entry)
            if (rows[row].entries[entry].key)
                table.push_back(listItem(rows[row].control, entry, rows[row].entries[entry].key,
                                         rows[row].entryLength));
    table.push_back(keptText(KeyNotANumber, MessageLength));
    table.push_back(keptText(KeyRefused, NoticeLength));
    table.push_back(keptText(KeyNoAnswer, NoticeLength));
    table.push_back(keptText(KeyOutOfRange, NoticeLength));
    table.push_back(keptText(KeyHeldAs, NoticeLength));
    return table;
}

// ---------------------------------------------------------------------------
// Building

void RowEditor::createControls(const std::function<QWidget*(int row)>& parentOf)
{
    for (int row = 0; row < m_rowCount; ++row) {
        // parentOf chooses each row's container. Caption and control both carry the row index as
        // their tag.
        QWidget* parent = parentOf(row);
        auto* label = new QLabel(QString::fromUtf8(m_rows[row].designText), parent);
        label->setObjectName(QLatin1String(m_rows[row].caption));
        Platform::setTag(label, row);
        m_captions[row] = label;
        m_controls[row] = createControl(row, parent);
        Platform::setTag(m_controls[row], row);
        // Through this filter, eventFilter sees the control's focus changes and key presses.
        m_controls[row]->installEventFilter(this);
    }
    // The arrow and hint start under the first row's parent. placeArrow and placeBeside reparent
    // them when a row lives in another container.
    QWidget* firstParent = m_rowCount > 0 ? m_captions[0]->parentWidget() : m_window;
    m_arrow = new QLabel(Platform::arrowTextFromWingdings(QString(DesignArrow)), firstParent);
    m_arrow->setObjectName(QStringLiteral("LabelFreccia"));
    m_arrow->setFont(Platform::arrowFont(ArrowPixels));
    Platform::setTextColour(m_arrow, Platform::Colour::Maroon);
    m_arrow->adjustSize();
    Platform::setTag(m_arrow, -1);
    m_hint = new QLabel(firstParent);
    m_hint->setObjectName(QStringLiteral("LabelHint"));
    Platform::setBackgroundColour(m_hint, Platform::Colour::InfoBackground);
    Platform::setTextColour(m_hint, Platform::Colour::Maroon);
    m_hint->hide();
    // There is one single-shot timer per editor. Each showNotice restarts it, so only the latest
    // notice's time counts.
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    connect(m_noticeTimer, &QTimer::timeout, this, &RowEditor::noticeEnded);
}

QWidget* RowEditor::createControl(int row, QWidget* parent)
{
    const EditorRows::Row& entry = m_rows[row];
    const QString name = QLatin1String(entry.control);
    switch (entry.kind) {
    case RowKind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        // A limit of zero or less keeps Qt's default maximum length.
        if (m_variations.editLengthLimit > 0)
            edit->setMaxLength(m_variations.editLengthLimit);
        return edit;
    }
    case RowKind::List: {
        auto* list = new EditorList(parent);
        list->setObjectName(name);
        for (int item = 0; item < entry.entryCount; ++item)
            list->addItem(QString::fromUtf8(entry.entries[item].text));
        // Starts with no entry chosen, so a list shows blank until fillRow sets its index.
        list->setCurrentIndex(-1);
        // The open list wraps round at its ends.
        list->view()->installEventFilter(this);
        // Only a pick by the user writes: activated, never a change made
        // from code while the window fills itself.
        connect(list, qOverload<int>(&QComboBox::activated), this,
                [this, row](int) { listPicked(row); });
        return list;
    }
    case RowKind::Check: {
        auto* box = new QCheckBox(parent);
        box->setObjectName(name);
        connect(box, &QCheckBox::clicked, this, [this, row](bool) { checkClicked(row); });
        return box;
    }
    }
    return nullptr;
}

void RowEditor::activate()
{
    // The key preview sends window-wide keys to handleKey. The window is filtered itself, and
    // watchWheel then filters every descendant widget that is not a window.
    Platform::installKeyPreview(m_window, [this](QKeyEvent* event) { return handleKey(event); });
    m_window->installEventFilter(this);
    watchWheel(m_window);
}

void RowEditor::watchWheel(QWidget* widget)
{
    // activate has already filtered the window. Child widgets that are windows are skipped along
    // with their whole subtree.
    if (widget != m_window)
        widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (!child->isWindow())
            watchWheel(child);
}

QLineEdit* RowEditor::edit(int row) const
{
    // QVector::value gives null for a row out of range such as -1, and qobject_cast gives null for
    // a different control kind. These accessors therefore also tell a caller which kind a row
    // holds.
    return qobject_cast<QLineEdit*>(m_controls.value(row));
}

EditorList* RowEditor::list(int row) const
{
    return qobject_cast<EditorList*>(m_controls.value(row));
}

QCheckBox* RowEditor::check(int row) const
{
    return qobject_cast<QCheckBox*>(m_controls.value(row));
}

int RowEditor::rowOf(const QObject* object) const
{
    // An object that is either the control or the caption of a row maps to that row. eventFilter
    // checks separately that the object is the control.
    for (int row = 0; row < m_rowCount; ++row)
        if (m_controls[row] == object || m_captions[row] == object)
            return row;
    return -1;
}

QString RowEditor::unitText(Unit unit) const
{
    const char* key = EditorRows::unitKey(unit);
    // Unit texts come from m_keptTexts; a unit with no key gives an empty string.
    return key ? m_keptTexts.value(QLatin1String(key)) : QString();
}

// ---------------------------------------------------------------------------
// Store access

double RowEditor::readValue(int row) const
{
    const EditorRows::Value* value = m_rows[row].value;
    // A row without a value reads as ConfCar::Missing, and the store is not read.
    if (!value)
        return ConfCar::Missing;
    // A non-negative element index reads one element; otherwise the whole parameter is read.
    if (value->index >= 0)
        return m_store->GetElement(value->id, value->index);
    return m_store->GetParameter(value->id);
}

int RowEditor::writeValue(int row, double shown) const
{
    const EditorRows::Value* value = m_rows[row].value;
    // A row without a value of its own: its handler does all the work.
    if (!value)
        return -1;
    // Returns the store's answer, and callers treat zero as a refusal.
    if (value->index >= 0)
        return int(m_store->SetElement(value->id, value->index, shown));
    return m_store->SetParameter(value->id, shown);
}

void RowEditor::showValue(int row, double value)
{
    if (QLineEdit* field = edit(row)) {
        field->setText(Platform::formatGeneral(value));
    } else if (EditorList* entries = list(row)) {
        // A list takes the floor of the value, so 2.7 selects entry 2. A value below 0 or past the
        // last entry clears the selection to -1.
        const double index = std::floor(value);
        entries->setCurrentIndex(index >= 0 && index < entries->count() ? int(index) : -1);
    }
}

double RowEditor::shownNumber(int row) const
{
    double value = 0;
    const QLineEdit* field = edit(row);
    // Falls back to the store when the field holds no parseable number, for example while it is
    // empty.
    if (field && Platform::parseNumber(field->text(), &value))
        return value;
    return readValue(row);
}

// ---------------------------------------------------------------------------
// Showing

void RowEditor::fillRows()
{
    // The variations choose which end fills first. Each row's handler runs as that row is filled,
    // so the order decides which rows are already filled when a handler runs.
    if (m_variations.fillLastToFirst) {
        for (int row = m_rowCount - 1; row >= 0; --row)
            fillRow(row);
    } else {
        for (int row = 0; row < m_rowCount; ++row)
            fillRow(row);
    }
}

void RowEditor::fillRow(int row)
{
    const EditorRows::Row& entry = m_rows[row];
    const double value = readValue(row);
    if (entry.kind == RowKind::Edit) {
        // Edit rows show the stored value through shownValue and then place their unit label.
        showValue(row, EditorRows::shownValue(*entry.value, value));
        placeUnitCaption(row);
    } else if (entry.kind == RowKind::List) {
        showValue(row, value);
    }
    // Check rows get no value here. Their tick, if any, is set by their handler, such as
    // storeOption through settleOption.
    runHandler(row, HandlerMode::Show);
}

bool RowEditor::isTicked(int row) const
{
    const QCheckBox* box = check(row);
    return box && box->isChecked();
}

void RowEditor::setTicked(int row, bool ticked)
{
    if (QCheckBox* box = check(row))
        box->setChecked(ticked);
}

const EditorRows::OptionBox* RowEditor::optionBox(int box) const
{
    for (const EditorRows::OptionBox& option : m_optionBoxes)
        if (option.box == box)
            return &option;
    return nullptr;
}

bool RowEditor::settleOption(int box, HandlerMode mode)
{
    const EditorRows::OptionBox* option = optionBox(box);
    // In Show mode the tick comes from the store; otherwise the box keeps the tick the user has
    // just given it.
    const bool ticked = mode == HandlerMode::Show
                            ? option && EditorRows::optionOn(*option, *m_store)
                            : isTicked(box);
    setTicked(box, ticked);
    // The box governs rows box + 1 to lastRow. With box 4 and lastRow 7, rows 5, 6 and 7 are shown
    // and enabled only while the box is ticked.
    if (option)
        for (int governed = box + 1; governed <= option->lastRow; ++governed)
            showRow(governed, ticked);
    return ticked;
}

void RowEditor::setOptionBoxes(const EditorRows::OptionBox* boxes, int count)
{
    m_optionBoxes = QVector<EditorRows::OptionBox>(boxes, boxes + count);
}

void RowEditor::storeOption(int box, HandlerMode mode)
{
    const bool ticked = settleOption(box, mode);
    if (mode == HandlerMode::Show)
        return;
    const EditorRows::OptionBox& option = *optionBox(box);
    // The box's written function derives the parameter value for the new tick from the store.
    const double written = option.written(ticked, *m_store);
    const int valueRow = box + 1;
    // The first governed row shows the written value, converted by signedShown when that row is
    // sign-magnitude.
    if (ticked && option.lastRow >= valueRow) {
        const bool signMagnitude = m_rows[valueRow].value->signMagnitude;
        showValue(valueRow, signMagnitude ? EditorOptions::signedShown(written) : written);
    }
    // A zero answer from the store is a refusal. The governed rows and the box are filled from the
    // store again, and the user is told.
    if (m_store->SetParameter(option.id, written) == 0)
        showStoreAfterRefusal(box);
}

void RowEditor::showStoreAfterRefusal(int box)
{
    if (const EditorRows::OptionBox* option = optionBox(box))
        for (int governed = option->lastRow; governed > box; --governed)
            fillRow(governed);
    fillRow(box);
    tellRefusal(box);
}

void RowEditor::tellRefusal(int row)
{
    Platform::beep();
    const bool connected = m_connection->linkConnected();
    // With no connection the notice says no answer. With a connection it depends on whether the
    // link's last failure was a missing answer.
    const bool answered = connected && m_link->LastFailure() != LinkFailureNoAnswer;
    showNotice(row, m_keptTexts.value(QLatin1String(answered ? KeyRefused : KeyNoAnswer)));
    if (!connected)
        showConnectionState(false);
}

QString RowEditor::notice() const
{
    return m_notice;
}

void RowEditor::noticeEnded()
{
    // Stopping the timer matters because controlLeft calls this before the timer has run out.
    m_noticeTimer->stop();
    m_notice.clear();
    const int row = rowOf(QApplication::focusWidget());
    // When the focus is on an edit row, that row's range hint replaces the notice; otherwise the
    // label hides.
    if (row >= 0 && edit(row))
        placeHint(row);
    else
        m_hint->hide();
}

EditorRows::Range RowEditor::range(int row) const
{
    const EditorRows::Value* value = m_rows[row].value;
    // A row without a value gets the empty range 0 to 0.
    return value ? EditorRows::rangeOf(*value, *m_store) : EditorRows::Range{0, 0};
}

QString RowEditor::hintText(int row) const
{
    const EditorRows::Range limits = range(row);
    const EditorRows::Value* value = m_rows[row].value;
    return EditorRules::hintText(limits.minimum, limits.maximum,
                                 unitText(value ? value->unit : Unit::None));
}

QLabel* RowEditor::unitCaption(int row) const
{
    QWidget* field = m_controls[row];
    // Unit labels are found among the field's sibling widgets by the name UM followed by the row
    // index. placeUnitCaption creates them on demand.
    return field->parentWidget()->findChild<QLabel*>(QStringLiteral("UM%1").arg(row),
                                                     Qt::FindDirectChildrenOnly);
}

void RowEditor::showRow(int row, bool shown)
{
    m_captions[row]->setVisible(shown);
    m_controls[row]->setVisible(shown);
    // A hidden row is also disabled, so isReachable skips it even when visibleRowsOnly is off.
    m_controls[row]->setEnabled(shown);
    if (QLabel* unit = unitCaption(row))
        unit->setVisible(shown);
}

void RowEditor::placeUnitCaption(int row)
{
    const Unit unitOfRow = m_rows[row].value ? m_rows[row].value->unit : Unit::None;
    QWidget* field = m_controls[row];
    // The variations decide whether being enabled or being not hidden makes a field earn a unit
    // label.
    const bool wanted =
        m_variations.unitCaptionWhenEnabled ? field->isEnabled() : !field->isHidden();
    if (unitOfRow == Unit::None || !wanted)
        return;
    QLabel* unit = unitCaption(row);
    if (!unit) {
        unit = new QLabel(field->parentWidget());
        unit->setObjectName(QStringLiteral("UM%1").arg(row));
        // The label is created after activate has run, so it is filtered here, and the wheel over
        // it moves rows like over any other child.
        unit->installEventFilter(this);
    }
    unit->setText(unitText(unitOfRow));
    unit->adjustSize();
    unit->move(field->x() + field->width() + UnitGap,
               field->y() + (field->height() - unit->height()) / 2);
    // The label stays below its sibling widgets, such as the arrow and the hint.
    unit->lower();
    unit->show();
}

void RowEditor::setHandler(int row, RowHandler handler)
{
    m_handlers[row] = std::move(handler);
}

void RowEditor::runHandler(int row, HandlerMode mode)
{
    // An empty std::function means the row has no handler, and nothing runs.
    if (m_handlers[row])
        m_handlers[row](mode);
}

void RowEditor::setNotConnectedWidgets(const QList<QWidget*>& widgets)
{
    m_connection->setWidgets(widgets);
}

void RowEditor::refreshConnectionState()
{
    m_connection->refresh();
}

void RowEditor::showConnectionState(bool connected)
{
    m_connection->show(connected);
}

// ---------------------------------------------------------------------------
// Navigation

bool RowEditor::isReachable(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return false;
    const QWidget* field = m_controls[row];
    if (!field->isEnabled())
        return false;
    if (m_variations.visibleRowsOnly && field->isHidden())
        return false;
    // extraReachable, when set, can rule out more rows. It is asked only after the enabled and
    // visibility checks pass.
    return !extraReachable || extraReachable(row);
}

int RowEditor::nextReachable(int from) const
{
    // nextReachable(-1) starts at row 0, and std::max stops a lower start from reaching negative
    // rows. The result is -1 when nothing later is reachable, and moveToRow ignores -1.
    for (int row = std::max(from + 1, 0); row < m_rowCount; ++row)
        if (isReachable(row))
            return row;
    return -1;
}

int RowEditor::previousReachable(int from) const
{
    // previousReachable(m_rowCount) starts at the last row.
    for (int row = std::min(from - 1, m_rowCount - 1); row >= 0; --row)
        if (isReachable(row))
            return row;
    return -1;
}

void RowEditor::moveToRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    // beforeRowChange runs even when the row stays the same.
    if (beforeRowChange)
        beforeRowChange(row);
    if (row != m_arrowRow)
        restoreCurrentCaption();
    m_arrowRow = row;
    QWidget* field = m_controls[row];
    // A control that already has the focus gets no focus event: enter it
    // here (the window's first showing gives the focus before any row).
    const bool hadFocus = field->hasFocus();
    field->setFocus(Qt::OtherFocusReason);
    if (hadFocus)
        controlEntered(row);
    // Highlighting comes after the focus change, so the caption state left by controlEntered
    // during that focus change is settled here.
    highlightCaption(row);
    placeArrow(row);
    if (afterRowChange)
        afterRowChange(row);
}

void RowEditor::moveToFirstRow()
{
    moveToRow(nextReachable(-1));
}

void RowEditor::moveToLastRow()
{
    moveToRow(previousReachable(m_rowCount));
}

void RowEditor::moveToNextRow()
{
    moveToRow(nextReachable(m_arrowRow));
}

void RowEditor::moveToPreviousRow()
{
    // With no current row yet, Up starts from the bottom.
    moveToRow(previousReachable(m_arrowRow < 0 ? m_rowCount : m_arrowRow));
}

void RowEditor::highlightCaption(int row)
{
    // Highlighting the same row again is skipped. Saving the palette a second time would store the
    // highlight colours, and restoring would then keep them.
    if (m_highlightedRow == row)
        return;
    QLabel* label = m_captions[row];
    // Only one caption's palette is saved, so the previous caption must be restored before another
    // is highlighted, as moveToRow and controlEntered do.
    m_savedCaptionPalette = label->palette();
    m_savedCaptionFill = label->autoFillBackground();
    m_highlightedRow = row;
    Platform::setBackgroundColour(label, Platform::Colour::ActiveCaption);
    Platform::setTextColour(label, Platform::Colour::HighlightText);
}

void RowEditor::restoreCurrentCaption()
{
    if (m_highlightedRow < 0)
        return;
    QLabel* label = m_captions[m_highlightedRow];
    label->setPalette(m_savedCaptionPalette);
    label->setAutoFillBackground(m_savedCaptionFill);
    m_highlightedRow = -1;
}

void RowEditor::placeArrow(int row)
{
    QLabel* label = m_captions[row];
    // The arrow moves into the caption's parent when the row lives in another container.
    // m_arrowLeft gives it the same x on every row.
    if (m_arrow->parentWidget() != label->parentWidget())
        m_arrow->setParent(label->parentWidget());
    m_arrow->move(m_arrowLeft, label->y() - ArrowRise);
    m_arrow->raise();
    m_arrow->show();
}

void RowEditor::placeHint(int row)
{
    placeBeside(row, hintText(row));
}

void RowEditor::placeBeside(int row, const QString& text)
{
    QWidget* field = m_controls[row];
    QWidget* parent = field->parentWidget();
    if (m_hint->parentWidget() != parent)
        m_hint->setParent(parent);
    m_hint->setWordWrap(false);
    m_hint->setText(text);
    m_hint->adjustSize();
    // Right of the field. A text longer than the room there takes two
    // lines rather than covering the field, whose value it is about; only
    // where even that leaves too little room does it move left, never
    // further than the field's own start.
    const int right = field->x() + field->width() + HintGap;
    const int room = parent->width() - right;
    int left = right;
    // Worked case: a parent 400 wide and a field ending at 295 give right 300 and room 100. Since
    // 100 is below 120, the hint does not wrap and is pulled left to end at 400, but never further
    // left than the field's x.
    if (m_hint->width() > room && room >= MinimumWrappedHintWidth) {
        m_hint->setWordWrap(true);
        m_hint->resize(room, m_hint->heightForWidth(room));
    } else {
        // When the hint fits, min keeps right. Otherwise it ends at the parent's edge, and max
        // stops it at the field's start.
        left = std::max(field->x(), std::min(right, parent->width() - m_hint->width()));
    }
    // The hint is centred vertically on the field, one line or two.
    m_hint->move(left, field->y() + (field->height() - m_hint->height()) / 2);
    m_hint->raise();
    m_hint->show();
}

// ---------------------------------------------------------------------------
// Entering and leaving a row's control

void RowEditor::controlEntered(int row)
{
    if (QLineEdit* field = edit(row)) {
        // Entering a field ends any notice at once and shows the range hint instead.
        m_noticeTimer->stop();
        m_notice.clear();
        placeHint(row);
        double typed = 0;
        // currentValue is the confirmed value that Escape and leaving the row put back. A field
        // without a number takes it from the store.
        currentValue = Platform::parseNumber(field->text(), &typed) ? typed : readValue(row);
        // Arriving by the arrows, Tab or the wheel leaves the caret where it
        // was: the first key typed would be added to the value (a "-" after
        // "0" dropped, a full field refusing more) instead of replacing it.
        field->selectAll();
    } else if (EditorList* entries = list(row)) {
        currentValue = entries->currentIndex();
    }
    // Focus that arrives by click or Tab, not through moveToRow, still makes this the current row
    // and moves the arrow.
    if (row != m_arrowRow) {
        if (beforeRowChange)
            beforeRowChange(row);
        restoreCurrentCaption();
        m_arrowRow = row;
        placeArrow(row);
        if (afterRowChange)
            afterRowChange(row);
    }
    highlightCaption(row);
}

void RowEditor::controlLeft(int row)
{
    if (!m_notice.isEmpty())
        noticeEnded();
    if (QLineEdit* field = edit(row)) {
        m_hint->hide();
        // Typing that was not confirmed with Enter is dropped; setText also
        // empties the undo memory.
        field->setText(Platform::formatGeneral(currentValue));
    }
    // When this variation is off, the caption of the row being left stays highlighted until
    // another row takes over.
    if (m_variations.restoreCaptionOnLeave && row == m_highlightedRow)
        restoreCurrentCaption();
}

// ---------------------------------------------------------------------------
// Confirming a value

void RowEditor::confirmNumber(int row)
{
    const EditorRows::Row& entry = m_rows[row];
    QLineEdit* field = edit(row);
    double typed = 0;
    // Unparseable text shows an error and leaves the field as the user typed it.
    if (!Platform::parseNumber(field->text(), &typed)) {
        Platform::showError(m_window, m_keptTexts.value(QLatin1String(KeyNotANumber)),
                            m_window->windowTitle());
        return;
    }
    // A value the ECU holds off the row's grid is shown as it is: Enter
    // without typing must not put it on the grid behind the user's back.
    const bool untouchedOffGrid = !field->isModified() && !EditorRows::onGrid(*entry.value, typed);
    if (!untouchedOffGrid) {
        // Switching the limits off lifts the row's range, never the ECU's.
        const EditorRows::Taken taken = EditorRows::rawFor(entry, typed, *m_store, m_limitsOff);
        bool refused = false;
        // A value rawFor did not send only beeps, and the store is not written.
        if (taken.outcome != EditorRows::Taken::Sent)
            Platform::beep();
        else if (writeValue(row, taken.value) == 0)
            refused = true;
        // After any attempt the field shows what the store now holds, with ties rounded down, so a
        // refused or adjusted value is visible at once.
        currentValue =
            EditorRows::shownValue(*entry.value, readValue(row), EditorRules::Ties::Down);
        field->setText(Platform::formatGeneral(currentValue));
        field->selectAll();
        if (refused)
            tellRefusal(row);
        else
            tellAfterEnter(row, EditorRows::noticeAfterEnter(taken, currentValue, false));
        return;
    }
    // An untouched off-grid value writes nothing; the stored value is simply shown again.
    currentValue = EditorRows::shownValue(*entry.value, readValue(row), EditorRules::Ties::Down);
    field->setText(Platform::formatGeneral(currentValue));
    field->selectAll();
}

void RowEditor::tellAfterEnter(int row, const EditorRows::EnterNotice& notice)
{
    // A workshop PC often has no sound: what the beep says is also written.
    const EditorRows::Value* value = m_rows[row].value;
    const QString unit = unitText(value ? value->unit : Unit::None);
    switch (notice.kind) {
    case EditorRows::EnterNotice::None:
        return;
    case EditorRows::EnterNotice::OutOfRange:
        // The range text is trimmed before it goes into the out-of-range message.
        showNotice(
            row,
            Messages::withNumber(
                m_keptTexts.value(QLatin1String(KeyOutOfRange)),
                EditorRules::hintText(notice.range.minimum, notice.range.maximum, unit).trimmed()));
        return;
    case EditorRows::EnterNotice::HeldAs:
        showNotice(
            row, Messages::withNumber(m_keptTexts.value(QLatin1String(KeyHeldAs)),
                                      Platform::formatGeneral(notice.held) +
                                          (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit)));
        return;
    }
}

void RowEditor::showNotice(int row, const QString& text)
{
    m_notice = text;
    placeBeside(row, m_notice);
    // Restarting the timer gives each new notice the full NoticeMilliseconds before noticeEnded
    // clears it.
    m_noticeTimer->start(NoticeMilliseconds);
}

void RowEditor::listPicked(int row)
{
    EditorList* entries = list(row);
    const int index = entries->currentIndex();
    // Nothing chosen: nothing to send (index -1 never goes out).
    if (index < 0)
        return;
    // A non-zero answer means the value was accepted.
    if (writeValue(row, index) != 0) {
        // The handler still finds the previous entry in currentValue.
        runHandler(row, HandlerMode::Apply);
        currentValue = entries->currentIndex();
    } else {
        // A refusal puts the previous entry back from currentValue.
        showValue(row, currentValue);
        tellRefusal(row);
    }
}

void RowEditor::checkClicked(int row)
{
    // Check rows write nothing themselves; their handler does any writing.
    runHandler(row, HandlerMode::Apply);
}

void RowEditor::toggleLimits()
{
    // confirmNumber passes m_limitsOff to rawFor. The optional label is shown while the limits are
    // off.
    m_limitsOff = !m_limitsOff;
    if (m_limitsLabel)
        m_limitsLabel->setVisible(m_limitsOff);
}

bool RowEditor::isListOpen() const
{
    const EditorList* entries = list(m_arrowRow);
    return entries && entries->isListOpen();
}

// ---------------------------------------------------------------------------
// Keys, wheel and messages

bool RowEditor::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl with the keypad asterisk toggles the limits and F12 asks for the live view. Both are
    // taken before windowKeys and the row handlers.
    if (key == Qt::Key_Asterisk && (modifiers & Qt::ControlModifier) &&
        (modifiers & Qt::KeypadModifier)) {
        toggleLimits();
        return true;
    }
    if (key == Qt::Key_F12) {
        emit liveViewRequested();
        return true;
    }
    // windowKeys sees a key before the focused row's handler does.
    if (windowKeys && windowKeys(event))
        return true;

    const int row = rowOf(QApplication::focusWidget());
    if (row >= 0) {
        if (QLineEdit* field = edit(row))
            return handleEditKey(row, field, event);
        if (list(row))
            return handleListKey(row, event);
        if (check(row))
            return handleCheckKey(row, event);
    }
    // Escape with the focus outside every row control closes the window.
    if (key == Qt::Key_Escape) {
        m_window->reject();
        return true;
    }
    return false;
}

// Up, Down, Home and End between rows.
bool RowEditor::handleRowKeys(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveToPreviousRow();
        return true;
    case Qt::Key_Down:
        moveToNextRow();
        return true;
    case Qt::Key_Home:
        moveToFirstRow();
        return true;
    case Qt::Key_End:
        moveToLastRow();
        return true;
    default:
        return false;
    }
}

bool RowEditor::handleEditKey(int row, QLineEdit* field, QKeyEvent* event)
{
    const int key = event->key();
    // whole is also true for an empty field, because its empty selection equals its empty text.
    const bool whole = wholeTextSelected(field);
    if (key == Qt::Key_Escape) {
        // Only an untouched field closes: an emptied one is wholly
        // "selected" too, and gets its value back first.
        if (whole && field->text() == Platform::formatGeneral(currentValue)) {
            m_window->reject();
        } else {
            field->setText(Platform::formatGeneral(currentValue));
            field->selectAll();
        }
        return true;
    }
    if (Platform::isEnterKey(event)) {
        confirmNumber(row);
        return true;
    }
    // Home and End move between rows only while the whole text is selected; otherwise the field
    // keeps them to move the caret.
    if (key == Qt::Key_Up || key == Qt::Key_Down ||
        ((key == Qt::Key_Home || key == Qt::Key_End) && whole))
        return handleRowKeys(event);
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        return whole;
    const QString text = event->text();
    // Keys without text, and any key with Ctrl or Alt, pass through to Qt.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Tab and the other control keys keep their usual meaning.
    if (text.front() < QLatin1Char(' ') && text.front() != QLatin1Char('\b'))
        return false;
    // The rules see the text, where the next character goes (the selection start or the caret),
    // and how many characters it replaces.
    const EditorRules::FieldState state{
        field->text(), field->hasSelectedText() ? field->selectionStart() : field->cursorPosition(),
        int(field->selectedText().size())};
    const QChar separator = Platform::decimalSeparator();
    const QChar typed = EditorRules::typedCharacter(
        text.front(), event->modifiers() & Qt::KeypadModifier, separator);
    // A character that may not go in is dropped without a beep.
    if (!EditorRules::acceptsCharacter(typed, state, separator, range(row).minimum < 0))
        return true;
    // An accepted character that typedCharacter left unchanged is typed by the line edit itself. A
    // changed one is inserted here instead.
    if (typed == text.front())
        return false;
    field->insert(QString(typed));
    // confirmNumber reads isModified, so a character inserted here must count as typing.
    field->setModified(true);
    return true;
}

bool RowEditor::handleListKey(int row, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        m_window->reject();
        return true;
    }
    if (Platform::isEnterKey(event)) {
        // Enter opens the drop-down rather than writing. A pick made there is written by
        // listPicked through activated.
        list(row)->showPopup();
        return true;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // These keys are consumed, so they cannot change the shown entry without a pick.
        return true;
    default:
        return handleRowKeys(event);
    }
}

bool RowEditor::handleCheckKey(int row, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        m_window->reject();
        return true;
    }
    if (Platform::isEnterKey(event)) {
        check(row)->click();
        return true;
    }
    // Left and Right are consumed, and any other key is tried as a row key.
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return true;
    return handleRowKeys(event);
}

bool RowEditor::wrapOpenList(QObject* watched, QKeyEvent* event)
{
    for (int row = 0; row < m_rowCount; ++row) {
        EditorList* entries = list(row);
        // Only the open view of a list that has entries is handled. The key passes on unless it
        // would step past an end.
        if (!entries || entries->view() != watched || entries->count() == 0)
            continue;
        QAbstractItemView* view = entries->view();
        const int current = view->currentIndex().row();
        const int last = entries->count() - 1;
        int target = -1;
        // Up on the first entry goes to the last, and Down on the last goes to the first: with 4
        // entries, Up at 0 selects 3.
        if (event->key() == Qt::Key_Up && current <= 0)
            target = last;
        else if (event->key() == Qt::Key_Down && current >= last)
            target = 0;
        if (target < 0)
            return false;
        view->setCurrentIndex(entries->model()->index(target, entries->modelColumn()));
        return true;
    }
    return false;
}

bool RowEditor::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return wrapOpenList(watched, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Another window opening or closing (a message box, a list's
        // drop-down) is not the user moving between rows.
        const int row = rowOf(watched);
        // Only focus on a control counts, not on a caption or unit label, and only when
        // movesBetweenControls says the focus moved between controls.
        if (row < 0 || m_controls[row] != watched ||
            !Platform::movesBetweenControls(static_cast<QFocusEvent*>(event)))
            return false;
        if (event->type() == QEvent::FocusIn)
            controlEntered(row);
        else
            controlLeft(row);
        // Focus events are never consumed, so the controls still handle them as usual.
        return false;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->angleDelta().y() < 0)
            moveToNextRow();
        else if (wheel->angleDelta().y() > 0)
            moveToPreviousRow();
        // Every wheel event that reaches the filter is consumed, so no watched widget scrolls or
        // changes its value by the wheel.
        return true;
    }
    default:
        break;
    }
    return false;
}

void RowEditor::refillFromStore()
{
    // m_refill, when set, replaces the default refill of every row.
    if (m_refill)
        m_refill();
    else
        fillRows();
}
