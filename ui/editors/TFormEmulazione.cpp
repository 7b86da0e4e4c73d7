/*
 * Edits the four values of an emulated lambda wave (high time, low time, tristate time and number
 * of waves) and draws a preview of it. Each field has a value in m_remembered that is kept valid:
 * entering a field stores its valid text, leaving it holds the value on the grid or falls back to
 * the remembered one, and the preview is drawn from the remembered values only. A key preview
 * checks each typed character and handles Escape and stepping between fields, while OK checks
 * every field, holds all of them on the grid and refuses a wave with no time at all. The
 * EmulationWave functions clamp, parse, hold and build the strokes; values() turns the fields into
 * what the caller gets.
 */
#include "TFormEmulazione.h"

#include "ConnectionIndication.h"

#include "platform/Beep.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogFrame.h"
#include "platform/DialogKeys.h"
#include "platform/FocusCues.h"
#include "platform/KeyPreview.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QTimer>

namespace {

using EmulationWave::Field;
using EmulationWave::Stroke;

constexpr int ClientWidth = 536;
constexpr int ClientHeight = 365;
constexpr int FontPixels = 13;

constexpr int CaptionLeft = 24;
constexpr int CaptionWidth = 220;
constexpr int EditLeft = 250;
constexpr int EditWidth = 80;
constexpr int RowHeight = 22;
constexpr int UnitLeft = 338;
constexpr int UnitWidth = 40;
constexpr int FirstRowTop = 24;
constexpr int RowSpacing = 36;

constexpr int ButtonLeft = 424;
constexpr int ButtonWidth = 92;
constexpr int ButtonHeight = 28;

// The panel spans x 18 to 518, with its caption just above it at 196 and the notice just below at
// 334.
constexpr QRect PreviewCaptionGeometry(18, 196, 500, 18);
constexpr QRect PanelGeometry(18, 220, 500, 105);
constexpr QRect NoticeGeometry(18, 334, 500, 20);

const QColor WaveYellow(0xFF, 0xFF, 0x00);
const QColor TristateRed(0xFF, 0x00, 0x00);

const char* const DesignNonDisp = "(non disponibile)";
const char* const DesignEmulIndef = "Emulazione non definita: impostare almeno un tempo.";

// The standard wave: 0.36 s high, 0.36 s low, no tristate, one wave.
constexpr double StandardHalfPeriod = 0.36;

// Row tops are 24, 60, 96 and 132.
int rowTop(int row)
{
    return FirstRowTop + row * RowSpacing;
}

QPen penOf(Stroke::Style style)
{
    // A style not listed gets a default pen.
    switch (style) {
    case Stroke::Solid2Yellow:
        return QPen(WaveYellow, 2, Qt::SolidLine);
    case Stroke::Dotted1Red:
        return QPen(TristateRed, 1, Qt::DotLine);
    case Stroke::Dotted1Yellow:
        return QPen(WaveYellow, 1, Qt::DotLine);
    }
    return QPen();
}

} // namespace

// ---------------------------------------------------------------- paint box

EmulationPaintBox::EmulationPaintBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // Transparent: the panel's colour and caption show through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EmulationPaintBox::setStrokes(const QVector<EmulationWave::Stroke>& strokes)
{
    // update() only schedules the repaint; the strokes are drawn in the next paintEvent.
    m_strokes = strokes;
    update();
}

void EmulationPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Strokes are drawn in order, so a later stroke covers an earlier one where they cross.
    for (const Stroke& stroke : m_strokes) {
        painter.setPen(penOf(stroke.style));
        painter.drawPolyline(stroke.points.constData(), stroke.points.size());
    }
}

// ---------------------------------------------------------------- the form

const TranslationTable& TFormEmulazione::translationTable()
{
    static const TranslationTable table = {
        captionOf("LabelTempoAlto", 35),
        captionOf("LabelTempoBasso", 35),
        captionOf("LabelTempoTristate", 35),
        captionOf("LabelNOnde", 35),
        captionOf("LabelAnteprima", 50),
        captionOf("ButtonOk", 15),
        captionOf("ButtonAnnulla", 15),
        captionOf("ButtonDefault", 15),
        captionOf("LabelS", "UnitaSecondi", 5),
        captionOf("LabelMs1", "UnitaSecondi", 5),
        captionOf("LabelMs2", "UnitaSecondi", 5),
        captionOf("LabelNonConnesso", "MessNoConn", 30),
        windowCaption("FinestraEmulazione", 70),
        keptText("MessNonDisp", 70),
        keptText("MessEmulIndef", 70),
    };
    return table;
}

// The order matters: setStartValues needs the edits, and redrawPreview needs both m_remembered
// from it and the kept "not available" text from applyTranslation.
TFormEmulazione::TFormEmulazione(QWidget* owner, EcuSession& session, const EmulationValues& start)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormEmulazione"));
    buildControls();
    // Without the ECU, OK keeps the wave in the program: the window says so.
    auto* connection = new ConnectionIndication(this, session);
    connection->setWidgets({LabelNonConnesso});
    connection->refresh();
    setStartValues(start);
    applyTranslation();
    redrawPreview();
    Platform::installKeyPreview(this, [this](QKeyEvent* event) { return previewKey(event); });
    // The whole text is selected, so typing replaces the starting value.
    EditAlto->setFocus();
    EditAlto->selectAll();
}

void TFormEmulazione::buildControls()
{
    Platform::setFixedDialogFrame(*this,
                                  QStringLiteral("Definizione parametri emulazione sonda Lambda"),
                                  ClientWidth, ClientHeight, FontPixels);
    // A named family with a sans-serif hint, so another sans-serif font is used where it is
    // missing.
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setStyleHint(QFont::SansSerif);
    plain.setPixelSize(FontPixels);
    setFont(plain);

    buildFields();
    buildButtons();
    buildPreview();
    setTabOrder(EditAlto, EditBasso);
    setTabOrder(EditBasso, EditTristate);
    setTabOrder(EditTristate, EditOnde);
    setTabOrder(EditOnde, ButtonDefault);
    setTabOrder(ButtonDefault, ButtonOk);
    setTabOrder(ButtonOk, ButtonAnnulla);
}

void TFormEmulazione::buildFields()
{
    const auto caption = [this](const char* name, const char* text, int row) {
        return Platform::makeLabel(this, name, text,
                                   QRect(CaptionLeft, rowTop(row), CaptionWidth, RowHeight));
    };
    const auto edit = [this](const char* name, int row) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(EditLeft, rowTop(row), EditWidth, RowHeight);
        // Through this filter the window's eventFilter sees each field gaining and losing focus.
        field->installEventFilter(this);
        return field;
    };
    // Only the three time rows get a unit; the wave count has none.
    const auto unit = [this](const char* name, int row) {
        return Platform::makeLabel(this, name, "s",
                                   QRect(UnitLeft, rowTop(row), UnitWidth, RowHeight));
    };

    LabelTempoAlto = caption("LabelTempoAlto", "Tempo di alto", 0);
    LabelTempoBasso = caption("LabelTempoBasso", "Tempo di basso", 1);
    LabelTempoTristate = caption("LabelTempoTristate", "Tempo di tristate", 2);
    LabelNOnde = caption("LabelNOnde", "Numero onde emulazione", 3);
    EditAlto = edit("EditAlto", 0);
    EditBasso = edit("EditBasso", 1);
    EditTristate = edit("EditTristate", 2);
    EditOnde = edit("EditOnde", 3);
    LabelMs1 = unit("LabelMs1", 0);
    LabelMs2 = unit("LabelMs2", 1);
    LabelS = unit("LabelS", 2);
}

void TFormEmulazione::buildButtons()
{
    const auto button = [this](const char* name, const char* text, int row) {
        return Platform::makePushButton(this, name, text,
                                        QRect(ButtonLeft, rowTop(row), ButtonWidth, ButtonHeight));
    };
    // Buttons sit on rows 0, 2 and 3; row 1 is left empty.
    ButtonDefault = button("ButtonDefault", "&Standard", 0);
    ButtonOk = button("ButtonOk", "&OK", 2);
    ButtonAnnulla = button("ButtonAnnulla", "&Annulla", 3);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormEmulazione::ButtonDefaultClick);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormEmulazione::ButtonOkClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormEmulazione::buildPreview()
{
    LabelAnteprima = Platform::makeLabel(this, "LabelAnteprima", "Anteprima onda generata",
                                         PreviewCaptionGeometry);
    QFont bold = LabelAnteprima->font();
    bold.setBold(true);
    LabelAnteprima->setFont(bold);

    // The panel's own text is the "not available" notice; redrawPreview empties it when the wave
    // can be drawn.
    Panel1 = Platform::makeLabel(this, "Panel1", DesignNonDisp, PanelGeometry);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Platform::setBackgroundColour(Panel1, Platform::Colour::InactiveCaption);

    // A child covering the whole panel, so the strokes are drawn over the panel's background.
    PaintBox1 = new EmulationPaintBox(Panel1);
    PaintBox1->setGeometry(Panel1->rect());

    LabelNonConnesso =
        Platform::makeLabel(this, "LabelNonConnesso", "Centralina non connessa", NoticeGeometry);
    Platform::setTextColour(LabelNonConnesso, Qt::red);
}

void TFormEmulazione::applyTranslation()
{
    // Design texts stay wherever the block does not reach.
    m_keptTexts = {
        {QStringLiteral("MessNonDisp"), QString::fromUtf8(DesignNonDisp)},
        {QStringLiteral("MessEmulIndef"), QString::fromUtf8(DesignEmulIndef)},
    };
    runTranslationBlock(this, translationTable(), VehicleErrorCode, &m_keptTexts);
}

void TFormEmulazione::setStartValues(const EmulationValues& start)
{
    // Brought into range at once, so that every field starts valid.
    const std::array<double, EmulationWave::FieldCount> values = {
        start.highMs / 1000.0, start.lowMs / 1000.0, double(start.tristateSeconds),
        double(start.waves)};
    for (int index = 0; index < EmulationWave::FieldCount; ++index) {
        const auto field = Field(index);
        m_remembered[index] = EmulationWave::clampToField(field, values[index]);
        showValue(field, m_remembered[index]);
    }
    // The starting tristate in whole seconds, which tristateTouched compares against.
    m_startTristate = int(m_remembered[int(Field::Tristate)]);
}

void TFormEmulazione::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Platform::centreOnScreen(this);
}

// ---------------------------------------------------------------- fields

QLineEdit* TFormEmulazione::editOf(Field field) const
{
    switch (field) {
    case Field::High:
        return EditAlto;
    case Field::Low:
        return EditBasso;
    case Field::Tristate:
        return EditTristate;
    case Field::Waves:
        return EditOnde;
    }
    return nullptr;
}

// Returns -1 for anything that is not one of the four fields, a null object included.
int TFormEmulazione::fieldIndexOf(const QObject* object) const
{
    for (int index = 0; index < EmulationWave::FieldCount; ++index) {
        if (object && object == editOf(Field(index)))
            return index;
    }
    return -1;
}

std::optional<double> TFormEmulazione::validValueOf(Field field) const
{
    return EmulationWave::validValue(field, editOf(field)->text());
}

double TFormEmulazione::currentValueOf(Field field) const
{
    // An invalid text falls back to the remembered value, so values() never reads a bad field.
    return validValueOf(field).value_or(m_remembered[int(field)]);
}

void TFormEmulazione::showValue(Field field, double value)
{
    // setText also empties the field's undo memory.
    editOf(field)->setText(EmulationWave::fieldText(field, value));
}

void TFormEmulazione::holdOnGrid(Field field)
{
    const std::optional<double> value = validValueOf(field);
    if (!value)
        return;
    // The held value can differ from the typed one when the typed time is off the grid.
    m_remembered[int(field)] = EmulationWave::heldValue(field, *value);
    // A time off the grid shows what the ECU makes of it.
    if (m_remembered[int(field)] != *value)
        showValue(field, m_remembered[int(field)]);
}

bool TFormEmulazione::tristateTouched() const
{
    // Compares whole seconds only, so a tristate typed with a fraction of a second counts by its
    // whole part.
    return int(currentValueOf(Field::Tristate)) != m_startTristate;
}

EmulationValues TFormEmulazione::values() const
{
    EmulationValues result;
    // The times go out as milliseconds held on the grid, while tristate and the wave count are cut
    // to whole numbers.
    result.highMs = EmulationWave::heldMilliseconds(currentValueOf(Field::High));
    result.lowMs = EmulationWave::heldMilliseconds(currentValueOf(Field::Low));
    result.tristateSeconds = int(currentValueOf(Field::Tristate));
    result.waves = int(currentValueOf(Field::Waves));
    return result;
}

bool TFormEmulazione::previewKey(QKeyEvent* event)
{
    QWidget* focus = focusWidget();
    const int field = fieldIndexOf(focus);
    // Keys in a field go through fieldKey; a true result means the key was dealt with here.
    if (field >= 0)
        return fieldKey(Field(field), event);
    // Enter presses the focused button, as on the buttons of any dialog.
    return Platform::pressFocusedButton(event);
}

bool TFormEmulazione::fieldKey(Field field, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        fieldEscape(field);
        return true;
    }
    if (Platform::stepFieldFocus(event))
        return true;
    // Keys that type nothing, such as the arrows, go on to the field.
    if (!Platform::typesCharacter(event))
        return false;
    // A character that does not pass is swallowed, so the field never shows it.
    return !characterPasses(field, event->text());
}

bool TFormEmulazione::characterPasses(Field field, const QString& character) const
{
    // Digits pass in every field.
    if (Platform::isDigits(character))
        return true;
    const QChar separator = Platform::decimalSeparator();
    // Whole-number fields take no separator at all, and no other character passes.
    if (EmulationWave::isWhole(field) || character != QString(separator))
        return false;
    // One separator only; typing over a selected one is fine.
    const QLineEdit* edit = editOf(field);
    QString outside = edit->text();
    if (edit->hasSelectedText())
        outside.remove(edit->selectionStart(), edit->selectionLength());
    // With "0.3" and the cursor at the end the separator is refused; with the whole "0.36"
    // selected it passes, since the selection is removed before the test.
    return !outside.contains(separator);
}

void TFormEmulazione::fieldEscape(Field field)
{
    QLineEdit* edit = editOf(field);
    // An empty field never counts as fully selected, so Escape there restores the remembered value
    // rather than closing.
    const bool wholeTextSelected =
        !edit->text().isEmpty() && edit->selectionLength() == edit->text().size();
    if (wholeTextSelected) {
        reject();
        return;
    }
    // The first Escape restores and selects the whole text, so a second Escape closes the dialog.
    showValue(field, m_remembered[int(field)]);
    edit->selectAll();
}

void TFormEmulazione::fieldEntered(Field field)
{
    // Text that is not valid on entering leaves the remembered value as it was.
    if (const std::optional<double> value = validValueOf(field))
        m_remembered[int(field)] = *value;
}

void TFormEmulazione::fieldLeft(Field field)
{
    QLineEdit* edit = editOf(field);
    if (validValueOf(field)) {
        holdOnGrid(field);
    } else {
        // A number out of range (or not whole) sends the user back to the
        // field; an empty or unreadable text just takes the remembered value.
        const bool wrongNumber = Platform::parseNumber(edit->text(), nullptr);
        showValue(field, m_remembered[int(field)]);
        if (wrongNumber) {
            // Kept both for the deferred call and for a button click that comes first.
            m_focusBack = edit;
            // Not while the focus is still moving to the next control.
            QTimer::singleShot(0, this, &TFormEmulazione::takeFocusBack);
        }
    }
    redrawPreview();
}

bool TFormEmulazione::returnToRefusedField()
{
    // False when no field is waiting, so the button goes on with its own work.
    if (!m_focusBack)
        return false;
    takeFocusBack();
    return true;
}

void TFormEmulazione::takeFocusBack()
{
    QLineEdit* edit = m_focusBack;
    // Cleared first, so a second call, whether deferred or from a button, does nothing.
    m_focusBack = nullptr;
    // The dialog may have closed before the deferred call runs; then the focus is left alone.
    if (!edit || !isVisible())
        return;
    Platform::focusSelected(edit);
}

bool TFormEmulazione::eventFilter(QObject* watched, QEvent* event)
{
    const int field = fieldIndexOf(watched);
    // Only focus changes that Platform::movesBetweenControls accepts count as entering or leaving
    // a field.
    if (field >= 0 && event->type() == QEvent::FocusIn &&
        Platform::movesBetweenControls(static_cast<QFocusEvent*>(event)))
        fieldEntered(Field(field));
    else if (field >= 0 && event->type() == QEvent::FocusOut &&
             Platform::movesBetweenControls(static_cast<QFocusEvent*>(event)))
        fieldLeft(Field(field));
    // The event is always passed on; the filter never swallows one.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- buttons

void TFormEmulazione::ButtonDefaultClick()
{
    // A click that left a field with a wrong number goes back to that field
    // (a click with the mouse: the focus returns before the button is up).
    if (returnToRefusedField())
        return;
    // In field order: high, low, tristate, number of waves.
    const std::array<double, EmulationWave::FieldCount> standard = {StandardHalfPeriod,
                                                                    StandardHalfPeriod, 0, 1};
    for (int index = 0; index < EmulationWave::FieldCount; ++index) {
        m_remembered[index] = standard[index];
        showValue(Field(index), standard[index]);
    }
    redrawPreview();
    // The focus goes to OK, ready to confirm the standard wave.
    ButtonOk->setFocus(Qt::OtherFocusReason);
}

int TFormEmulazione::firstInvalidField() const
{
    // Looks at the fields in order, so an invalid high time is reported before a low one.
    for (int index = 0; index < EmulationWave::FieldCount; ++index) {
        if (!validValueOf(Field(index)))
            return index;
    }
    return -1;
}

void TFormEmulazione::refuseField(Field field)
{
    QLineEdit* edit = editOf(field);
    // The remembered value comes back, selected, with a beep to mark the refusal.
    showValue(field, m_remembered[int(field)]);
    Platform::focusSelected(edit);
    Platform::beep();
}

void TFormEmulazione::ButtonOkClick()
{
    if (returnToRefusedField())
        return;
    // Reached also by Alt+O, without leaving the field being edited.
    const int invalid = firstInvalidField();
    // Only the first invalid field is refused; the others keep their text until OK is pressed
    // again.
    if (invalid >= 0) {
        refuseField(Field(invalid));
        return;
    }
    // Every field shows what the ECU will get, and that decides: 0.009 s
    // is nothing.
    for (int index = 0; index < EmulationWave::FieldCount; ++index)
        holdOnGrid(Field(index));
    redrawPreview();
    const EmulationValues chosen = values();
    // The number of waves does not matter here: three zero times make no wave at all.
    if (chosen.highMs == 0 && chosen.lowMs == 0 && chosen.tristateSeconds == 0) {
        Platform::showMessage(this, m_keptTexts.value(QStringLiteral("MessEmulIndef")),
                              windowTitle(), QMessageBox::Critical);
        Platform::focusSelected(EditAlto);
        return;
    }
    // The caller then reads values() for the accepted wave.
    accept();
}

// ---------------------------------------------------------------- preview

void TFormEmulazione::redrawPreview()
{
    // From the remembered values, which are always valid.
    m_preview = EmulationWave::previewOfFields(
        m_remembered[int(Field::High)], m_remembered[int(Field::Low)],
        int(m_remembered[int(Field::Tristate)]), int(m_remembered[int(Field::Waves)]),
        PaintBox1->width());
    // The notice is emptied when the wave can be drawn, so only the strokes show.
    Panel1->setText(m_preview.drawable ? QString()
                                       : m_keptTexts.value(QStringLiteral("MessNonDisp")));
    PaintBox1->setStrokes(m_preview.strokes);
}

bool TFormEmulazione::nonDisplayableShown() const
{
    // True only while the wave cannot be drawn and the panel shows exactly the kept notice.
    return !m_preview.drawable && !Panel1->text().isEmpty() &&
           Panel1->text() == m_keptTexts.value(QStringLiteral("MessNonDisp"));
}
