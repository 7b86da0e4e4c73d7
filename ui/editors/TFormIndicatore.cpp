/*
 * Runs the set-up dialog for the fuel gauge's marks: six fields, one per mark, filled from
 * GaugeMarks after it loads through the car store, and written back once, on the first close,
 * through done. Fields rest read-only; Enter or a click on the focused field starts an edit, which
 * attaches the shared up-down control and shows OK and the two hints. Each step of the up-down
 * control drives the gauge output with the new value. OK, Enter or Tab onto OK confirms through
 * GaugeMarks::confirm, while Esc or leaving the field puts back the kept value. m_edited names the
 * one field in edit, or is null when all rest.
 */
#include "TFormIndicatore.h"

#include "ConfCar.h"
#include "ConnectionIndication.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "FieldColumn.h"

#include "platform/Beep.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogFrame.h"
#include "platform/DialogKeys.h"
#include "platform/FocusCues.h"
#include "platform/KeyPreview.h"
#include "platform/MessageBox.h"
#include "platform/Tag.h"
#include "platform/UpDown.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 440;
constexpr int ClientHeight = 376;
constexpr int FontPixels = 13;

constexpr int CaptionLeft = 24;
constexpr int CaptionWidth = 190;
constexpr int FieldLeft = 222;
constexpr int FieldWidth = 48;
constexpr int RowTop = 20;
constexpr int RowSpacing = 38;
constexpr int RowHeight = 24;
constexpr int UpDownLeft = FieldLeft + FieldWidth + 4;
// With the up-down control 30 wide this gives UpDownLeft 222 + 48 + 4 = 274 and OkLeft 274 + 30 +
// 8 = 312, so OK sits just right of the control on the same row.
constexpr int OkLeft = UpDownLeft + TFormIndicatore::UpDownWidth + 8;
constexpr int OkWidth = 64;
// With six marks this is 20 + 6 * 38 + 12 = 260, just under the last row, and NoticeTop is 292.
constexpr int HintTop = RowTop + GaugeMarks::Count * RowSpacing + 12;
constexpr int NoticeTop = HintTop + 32;
// The exit button goes at y 328, centred at x (440 - 120) / 2 = 160.
constexpr int ExitTop = ClientHeight - 48;

// ButtonEsci grows by this much, and turns bold, while it has the focus.
constexpr int FocusedExitGrowth = 4;

// Read after every Esc. What the ECU does with it after the gauge was
// driven by hand is its own; the answer is not used.
constexpr int ReadAfterEscapeCode = 3;

const char* const KeyNotStored = "MessIndicNonMemorizzato";

} // namespace

TFormIndicatore::TFormIndicatore(QWidget* owner, EcuSession& session)
    : QDialog(owner), m_session(session), m_confCar(session.store()), m_link(session.link())
{
    // The load must come first: showMarks fills the fields from its values, and the LabelNonLetti
    // check in buildNotices asks whether it came from the ECU.
    m_marks.load(*m_confCar);
    buildForm();
    showMarks();
    translate();
    // Installed last, because previewKey goes through m_column and the editing controls, which
    // exist only after buildForm.
    Platform::installKeyPreview(this, [this](QKeyEvent* event) { return previewKey(event); });
}

TFormIndicatore::~TFormIndicatore() = default;

const TranslationTable& TFormIndicatore::translationTable()
{
    // Built on the first call and then shared by every window of this kind.
    static const TranslationTable table = {
        captionOf("LabelIndicVuoto", 25),
        captionOf("LabelIndicPieno", 25),
        captionOf("LabelLivRiserva", 25),
        captionOf("LabelLiv1_4", 20),
        captionOf("LabelLiv2_4", 20),
        captionOf("LabelLiv3_4", 20),
        captionOf("LabelInvio", 20),
        captionOf("LabelEsc", 20),
        captionOf("ButtonEsci", 15),
        windowCaption("FinestraIndicatore", 70),
        keptText(KeyNotStored, 70),
        captionOf("LabelNonConnesso", "MessNoConn", 30),
        captionOf("LabelNonLetti", "MessIndicNonLetti", 40),
    };
    return table;
}

// ---------------------------------------------------------------- the form

void TFormIndicatore::buildForm()
{
    setObjectName(QStringLiteral("FormIndicatore"));
    Platform::setFixedDialogFrame(*this, QStringLiteral("Impostazione Indicatore originale"),
                                  ClientWidth, ClientHeight, FontPixels);
    buildFields();
    buildEditingControls();
    buildNotices();
    // Esci only rejects; the marks are still saved, since every close runs through done.
    ButtonEsci = Platform::makePushButton(this, "ButtonEsci", "&Esci",
                                          QRect((ClientWidth - 120) / 2, ExitTop, 120, 32));
    Platform::enlargeFontWhileFocused(ButtonEsci, FocusedExitGrowth, true);
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);

    // The fields from empty to full, then OK (reached only while a field
    // is being edited: reaching it confirms), then Esci.
    setTabOrder(Edit6, ButtonOk);
    setTabOrder(ButtonOk, ButtonEsci);
    Edit1->setFocus();
}

void TFormIndicatore::buildFields()
{
    m_column = std::make_unique<FieldColumn>(
        this, FieldColumn::Design{CaptionLeft,
                                  CaptionWidth,
                                  FieldLeft,
                                  FieldWidth,
                                  RowTop,
                                  RowSpacing,
                                  RowHeight,
                                  {"LabelIndicVuoto", "LabelLivRiserva", "LabelLiv1_4",
                                   "LabelLiv2_4", "LabelLiv3_4", "LabelIndicPieno"},
                                  {"Indicazione di vuoto", "Riserva", "1/4", "2/4", "3/4",
                                   "Indicazione di pieno"}});
    // A field rests read-only until Enter or a click starts editing it.
    for (int index = 0; index < FieldCount; ++index) {
        m_column->field(index)->setReadOnly(true);
        Platform::setTag(m_column->field(index), index);
    }
    // Binds the public field and caption pointers to the widgets the column made, in mark order.
    m_column->name({&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6},
                   {&LabelIndicVuoto, &LabelLivRiserva, &LabelLiv1_4, &LabelLiv2_4, &LabelLiv3_4,
                    &LabelIndicPieno});
}

void TFormIndicatore::buildEditingControls()
{
    UpDown1 = new Platform::UpDown(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // With wrap on, a step past Highest comes back at Lowest, and a step below Lowest goes to
    // Highest.
    UpDown1->setRange(GaugeMarks::Lowest, GaugeMarks::Highest);
    UpDown1->setWrap(true);
    UpDown1->setGeometry(UpDownLeft, RowTop, UpDownWidth, RowHeight);
    connect(UpDown1, &Platform::UpDown::stepped, this, &TFormIndicatore::UpDown1Click);

    ButtonOk = Platform::makePushButton(this, "ButtonOk", "&OK",
                                        QRect(OkLeft, RowTop, OkWidth, RowHeight));
    ButtonOk->setDefault(true);
    // Watched so that focus reaching OK by moving between controls confirms the edit (see
    // eventFilter).
    ButtonOk->installEventFilter(this);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormIndicatore::ButtonOkClick);

    LabelInvio = Platform::makeLabel(this, "LabelInvio", "INVIO: conferma",
                                     QRect(CaptionLeft, HintTop, CaptionWidth, RowHeight));
    LabelEsc = Platform::makeLabel(this, "LabelEsc", "ESC: annulla",
                                   QRect(FieldLeft, HintTop, CaptionWidth, RowHeight));
    // OK, the up-down control and the hints stay hidden until an edit starts.
    setEditingControlsVisible(false);
}

void TFormIndicatore::buildNotices()
{
    // Both notices share one place; the changed callback keeps LabelNonLetti hidden while there is
    // no link, so they never overlap.
    const QRect place(CaptionLeft, NoticeTop, ClientWidth - 2 * CaptionLeft, RowHeight);
    LabelNonConnesso =
        Platform::makeLabel(this, "LabelNonConnesso", "Centralina non connessa", place);
    LabelNonLetti =
        Platform::makeLabel(this, "LabelNonLetti", "Valori non letti dalla centralina", place);
    for (QLabel* label : {LabelNonConnesso, LabelNonLetti}) {
        Platform::setTextColour(label, Qt::red);
        label->setAlignment(Qt::AlignCenter);
    }
    m_connection = new ConnectionIndication(this, m_session);
    m_connection->setWidgets({LabelNonConnesso});
    // One notice at a time: without a link, that is the one to say.
    m_connection->changed = [this](bool connected) {
        // Shown only when connected and the marks did not come from the ECU.
        LabelNonLetti->setVisible(connected && !m_marks.loadedFromEcu());
    };
    m_connection->refresh();
}

void TFormIndicatore::translate()
{
    // What the message says when the dictionary cannot be read.
    m_keptTexts.insert(QLatin1String(KeyNotStored),
                       QStringLiteral("Valori dell'indicatore non memorizzati nella centralina."));
    // The fallback text is put in before the block runs, so the save error always has a message.
    runTranslationBlock(this, translationTable(), IndicatorErrorCode, &m_keptTexts);
}

void TFormIndicatore::showMarks()
{
    for (int index = 0; index < FieldCount; ++index)
        m_column->field(index)->setText(QString::number(m_marks.value(index)));
}

void TFormIndicatore::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Platform::centreOnScreen(this);
}

void TFormIndicatore::done(int result)
{
    // The save comes before the base class closes, so the error box still has a visible owner.
    saveMarks();
    QDialog::done(result);
}

void TFormIndicatore::saveMarks()
{
    // done can run more than once; the marks are written only by the first.
    if (m_saved)
        return;
    m_saved = true;
    if (!m_marks.save(*m_confCar))
        Platform::showError(this, m_keptTexts.value(QLatin1String(KeyNotStored)), windowTitle());
}

// ---------------------------------------------------------------- fields

QLineEdit* TFormIndicatore::focusedField() const
{
    // Null when the focus is on anything but one of the six fields.
    return m_column->fieldOf(QApplication::focusWidget());
}

void TFormIndicatore::setEditingControlsVisible(bool visible)
{
    for (QWidget* control : {static_cast<QWidget*>(UpDown1), static_cast<QWidget*>(LabelEsc),
                             static_cast<QWidget*>(LabelInvio), static_cast<QWidget*>(ButtonOk)})
        control->setVisible(visible);
}

void TFormIndicatore::driveGauge(int value)
{
    // Without a link nothing is driven; the window still edits the marks.
    if (m_link)
        m_link->DriveIndicator(value, -1);
}

void TFormIndicatore::startEdit(QLineEdit* field)
{
    field->setReadOnly(false);
    // The control starts from the kept mark, not from whatever the field shows.
    UpDown1->setPosition(m_marks.value(m_column->indexOf(field)));
    UpDown1->attach(field);
    UpDown1->resize(UpDownWidth, field->height());
    setEditingControlsVisible(true);
    m_edited = field;
}

void TFormIndicatore::showKeptValue(QLineEdit* field)
{
    // setText also empties the field's undo memory.
    field->setText(QString::number(m_marks.value(m_column->indexOf(field))));
}

// The field rests again: read-only, the up-down control let go.
void TFormIndicatore::endEdit(QLineEdit* field)
{
    field->setReadOnly(true);
    UpDown1->detach();
    m_edited = nullptr;
}

void TFormIndicatore::cancelEdit(QLineEdit* field)
{
    showKeptValue(field);
    // The field keeps the focus with its kept value selected, ready for another Enter.
    field->selectAll();
    endEdit(field);
    setEditingControlsVisible(false);
}

void TFormIndicatore::ButtonOkClick()
{
    // OK does nothing unless a field is in edit.
    if (!m_edited)
        return;
    // The tag holds the index of the field that last took the focus (set in EditEnter), which is
    // the edited one.
    const int index = Platform::tagOf(ButtonOk);
    QLineEdit* field = m_column->field(index);
    field->setReadOnly(true);
    // A refused text beeps; either way the field then shows what the marks hold after confirm, and
    // the gauge is driven with the value confirm returned.
    const GaugeMarks::Confirmation confirmed = m_marks.confirm(index, field->text());
    if (!confirmed.accepted)
        Platform::beep();
    showKeptValue(field);
    endEdit(field);
    driveGauge(confirmed.value);
    // The focus goes back before OK hides, or hiding it would move the
    // focus on by itself.
    Platform::focusSelected(field);
    setEditingControlsVisible(false);
}

void TFormIndicatore::UpDown1Click(int position)
{
    driveGauge(position);
    repaint();
}

// ---------------------------------------------------------------- events

bool TFormIndicatore::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus moved between controls counts, so OK regaining focus when the window is activated
    // does not confirm again; false lets the focus event go on.
    if (watched == ButtonOk && event->type() == QEvent::FocusIn &&
        Platform::movesBetweenControls(static_cast<QFocusEvent*>(event))) {
        ButtonOkEnter();
        return false;
    }
    QLineEdit* field = m_column->fieldOf(watched);
    // Events of any other object go straight to the base class.
    if (!field)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        EditEnter(field, static_cast<QFocusEvent*>(event));
        break;
    case QEvent::FocusOut:
        EditExit(field, static_cast<QFocusEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        EditClick(field);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormIndicatore::EditEnter(QLineEdit* field, const QFocusEvent* event)
{
    if (!Platform::movesBetweenControls(event))
        return;
    // Up-down control and OK follow the focused field to its row, and OK's tag takes its index, so
    // a later confirm knows which mark to set.
    UpDown1->move(UpDownLeft, field->y());
    ButtonOk->move(OkLeft, UpDown1->y());
    Platform::setTag(ButtonOk, m_column->indexOf(field));
    // A click keeps the caret where it fell; Tab or the arrow keys select the whole value.
    if (event->reason() != Qt::MouseFocusReason)
        field->selectAll();
}

void TFormIndicatore::EditExit(QLineEdit* field, const QFocusEvent* event)
{
    // Only the edited field reacts, and only to a real move between controls.
    if (!Platform::movesBetweenControls(event) || field != m_edited)
        return;
    // Towards OK the entry is confirmed there, with the text as typed.
    if (QApplication::focusWidget() == ButtonOk) {
        // m_edited stays set and the controls stay shown, so the click that follows on OK still
        // finds the field and confirms its typed text.
        field->setReadOnly(true);
        UpDown1->detach();
        return;
    }
    showKeptValue(field);
    endEdit(field);
    setEditingControlsVisible(false);
}

void TFormIndicatore::EditClick(QLineEdit* field)
{
    // An editing field ignores clicks; a release on a resting field that holds the focus starts
    // its edit.
    if (field->isReadOnly() && field->hasFocus())
        startEdit(field);
}

void TFormIndicatore::ButtonOkEnter()
{
    // The click emits clicked, which runs ButtonOkClick just as a mouse click would.
    ButtonOk->click();
}

// ---------------------------------------------------------------- keys

bool TFormIndicatore::previewKey(QKeyEvent* event)
{
    return FieldColumn::previewKey(
        event, focusedField(), [this] { EscapePressed(); },
        [this](QLineEdit* field, QKeyEvent* key) { return EditKeyDown(field, key); });
}

bool TFormIndicatore::EditKeyDown(QLineEdit* field, QKeyEvent* event)
{
    // Enter toggles: on a resting field it starts the edit, on the edited one it confirms.
    const bool editing = field == m_edited;
    if (Platform::isEnterKey(event)) {
        if (editing)
            ButtonOkClick();
        else
            startEdit(field);
        return true;
    }
    // Any other key is left to the field.
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return false;
    if (!editing)
        return Platform::stepFieldFocus(event);
    // The attached up-down control takes the field's arrow keys.
    UpDown1->step(event->key() == Qt::Key_Up ? Platform::UpDown::Direction::Up
                                             : Platform::UpDown::Direction::Down);
    return true;
}

void TFormIndicatore::EscapePressed()
{
    // The answer lands in a zeroed scratch buffer and is then dropped.
    int scratch[GaugeMarks::Count] = {};
    if (m_link)
        m_link->ReadParameter(ReadAfterEscapeCode, scratch);
    QLineEdit* field = focusedField();
    // Esc inside an edit cancels only that edit; anywhere else it closes the window, which still
    // saves the marks through done.
    if (field && field == m_edited)
        cancelEdit(field);
    else
        reject();
}
