#include "TFormSensore.h"

#include "EcuSession.h"

#include "EcuLink.h"
#include "FieldColumn.h"

#include "platform/Controls.h"
#include "platform/DialogFrame.h"
#include "platform/DialogKeys.h"
#include "platform/FocusCues.h"
#include "platform/KeyPreview.h"
#include "platform/MessageBox.h"

#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int ClientWidth = 536;
constexpr int ClientHeight = 340;
constexpr int FontPixels = 13;

constexpr int CaptionLeft = 24;
constexpr int CaptionWidth = 168;
constexpr int FieldLeft = 200;
constexpr int FieldWidth = 56;
constexpr int RowTop = 24;
constexpr int RowSpacing = 40;
constexpr int RowHeight = 24;
constexpr int ReadingLeft = 296;
constexpr int ReadingWidth = 224;

// Block 1 of the live data: byte 1 is the gas level sensor's reading.
constexpr int LiveBlock = 1;
constexpr int ByteGasLevel = 1;

// What a field holds when leaving it is refused: one above the highest
// reading, so that "not a number" and "too big" are one case.
constexpr int NotAReading = TFormSensore::HighestReading + 1;

// The inner thresholds of an optical sensor lie at these multiples of a
// 22nd of the span, counted from the empty reading.
constexpr std::array<int, 4> InnerSteps = {3, 6, 9, 14};
constexpr int SpanDivisions = 22;

const char* const KeyInvalidValue = "MessDatoNoValido";
const char* const KeyWrongOrder = "MessOrdineNoValido";
const char* const KeyNotAvailable = "MessND";

// Not from the dictionary: the window has always shown it in Italian.
const char* const CalculateNeedsEndsText =
    "Inserire i valori di VUOTO e PIENO per poter calcolare le soglie di scatto";

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool isReading(const std::optional<int>& value)
{
    return value && *value >= 0 && *value <= TFormSensore::HighestReading;
}

bool wholeTextSelected(const QLineEdit* field)
{
    return field->selectedText().size() == field->text().size();
}

// Empty first, full last: each threshold must not pass the next one in the
// direction the sensor runs.
bool inOrder(const std::array<int, TFormSensore::FieldCount>& values, bool falling)
{
    for (size_t i = 1; i < values.size(); ++i) {
        if (falling ? values[i] > values[i - 1] : values[i] < values[i - 1])
            return false;
    }
    return true;
}

} // namespace

TFormSensore::TFormSensore(QWidget* owner, EcuSession& session)
    : QDialog(owner), m_session(session), m_link(session.link())
{
    buildForm();
    translate();
    // The ECU lost or back: the reading says so at once, not at the next tick.
    connect(&session, &EcuSession::linkStateChanged, this, &TFormSensore::Timer1Timer);

    Platform::installKeyPreview(this, [this](QKeyEvent* event) { return previewKey(event); });

    Timer1.setInterval(TickMilliseconds);
    connect(&Timer1, &QTimer::timeout, this, &TFormSensore::Timer1Timer);
    Timer1.start();
}

TFormSensore::~TFormSensore() = default;

const TranslationTable& TFormSensore::translationTable()
{
    static const TranslationTable table = {
        captionOf("LabelLivVuoto", 20),
        captionOf("LabelLivRiserva", 20),
        captionOf("LabelLiv1_4", 20),
        captionOf("LabelLiv2_4", 20),
        captionOf("LabelLiv3_4", 20),
        captionOf("LabelLivPieno", 20),
        captionOf("LabelLettSens", 30),
        captionOf("ButtonOk", 15),
        captionOf("ButtonAnnulla", 15),
        captionOf("ButtonCalcola", "ButtonCalcolaSensore", 40),
        windowCaption("FinestraSensore", 70),
        keptText(KeyInvalidValue, 70),
        keptText(KeyWrongOrder, 70),
        keptText(KeyNotAvailable, 5),
    };
    return table;
}

// ---------------------------------------------------------------- the form

void TFormSensore::buildForm()
{
    setObjectName(QStringLiteral("FormSensore"));
    Platform::setFixedDialogFrame(*this,
                                  QStringLiteral("Impostazione sensore di livello non standard"),
                                  ClientWidth, ClientHeight, FontPixels);
    // The frame's font is bold; this window's is a plain sans-serif.
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setStyleHint(QFont::SansSerif);
    plain.setPixelSize(FontPixels);
    plain.setBold(false);
    setFont(plain);

    buildFields();
    LabelLettSens =
        Platform::makeLabel(this, "LabelLettSens", QStringLiteral("Valore attuale del sensore"),
                            QRect(ReadingLeft, RowTop, ReadingWidth, RowHeight));
    LabelvSens =
        Platform::makeLabel(this, "LabelvSens", QStringLiteral("0"),
                            QRect(ReadingLeft, RowTop + RowSpacing, ReadingWidth, RowHeight));
    QFont bold = plain;
    bold.setBold(true);
    LabelvSens->setFont(bold);
    buildButtons();
    Edit1->setFocus();
}

void TFormSensore::buildFields()
{
    m_column = std::make_unique<FieldColumn>(
        this, FieldColumn::Design{
                  CaptionLeft,
                  CaptionWidth,
                  FieldLeft,
                  FieldWidth,
                  RowTop,
                  RowSpacing,
                  RowHeight,
                  {"LabelLivVuoto", "LabelLivRiserva", "LabelLiv1_4", "LabelLiv2_4", "LabelLiv3_4",
                   "LabelLivPieno"},
                  {"Livello di vuoto", "Riserva", "1/4", "2/4", "3/4", "Livello di pieno"}});
    m_column->name({&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6},
                   {&LabelLivVuoto, &LabelLivRiserva, &LabelLiv1_4, &LabelLiv2_4, &LabelLiv3_4,
                    &LabelLivPieno});
}

void TFormSensore::buildButtons()
{
    const int buttonTop = ClientHeight - 50;
    ButtonOk = Platform::makePushButton(this, "ButtonOk", QStringLiteral("&OK"),
                                        QRect(150, buttonTop, 100, 32));
    ButtonAnnulla = Platform::makePushButton(this, "ButtonAnnulla", QStringLiteral("&Annulla"),
                                             QRect(286, buttonTop, 100, 32));
    ButtonCalcola = Platform::makePushButton(
        this, "ButtonCalcola", QStringLiteral("Calcola valori (sensore ottico)"),
        QRect(ReadingLeft, RowTop + 4 * RowSpacing, ReadingWidth, 32));
    ButtonCalcola->hide();

    // Tab order: the six fields from empty to full, then the buttons.
    QWidget* previous = Edit6;
    for (QWidget* next : {static_cast<QWidget*>(ButtonOk), static_cast<QWidget*>(ButtonAnnulla),
                          static_cast<QWidget*>(ButtonCalcola)}) {
        setTabOrder(previous, next);
        previous = next;
    }

    connect(ButtonOk, &QPushButton::clicked, this, &TFormSensore::ButtonOkClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonCalcola, &QPushButton::clicked, this, &TFormSensore::ButtonCalcolaClick);
}

void TFormSensore::translate()
{
    // What the messages say when the dictionary cannot be read.
    m_keptTexts.insert(QLatin1String(KeyInvalidValue),
                       QStringLiteral("Valore non valido: inserire un numero da 0 a 255."));
    m_keptTexts.insert(
        QLatin1String(KeyWrongOrder),
        QStringLiteral("Valori non in ordine: devono crescere o calare dal vuoto al pieno."));
    m_keptTexts.insert(QLatin1String(KeyNotAvailable), QStringLiteral("n.d."));
    runTranslationBlock(this, translationTable(), VehicleErrorCode, &m_keptTexts);
}

QString TFormSensore::messageText(const char* key) const
{
    return m_keptTexts.value(QLatin1String(key));
}

void TFormSensore::showEvent(QShowEvent* event)
{
    m_closing = false;
    QDialog::showEvent(event);
    Platform::centreOnScreen(this);
    // The first reading at once: the timer's first tick is seconds away.
    if (!event->spontaneous())
        Timer1Timer();
}

void TFormSensore::done(int result)
{
    m_closing = true;
    QDialog::done(result);
}

// ---------------------------------------------------------------- values

void TFormSensore::setThresholds(const int values[6])
{
    for (int i = 0; i < FieldCount; ++i)
        m_column->field(i)->setText(QString::number(values[i]));
}

void TFormSensore::thresholds(int values[6]) const
{
    for (int i = 0; i < FieldCount; ++i)
        values[i] = wholeNumber(m_column->field(i)->text()).value_or(0);
}

void TFormSensore::setCalculateVisible(bool visible)
{
    ButtonCalcola->setVisible(visible);
}

void TFormSensore::Timer1Timer()
{
    unsigned char buffer[LiveBlockSize] = {};
    int size = LiveBlockSize;
    if (m_session.isLinkConnected() && m_link->ReadLiveBlock(LiveBlock, buffer, &size))
        LabelvSens->setText(QString::number(buffer[ByteGasLevel]));
    else
        LabelvSens->setText(messageText(KeyNotAvailable));
}

// ---------------------------------------------------------------- buttons

int TFormSensore::firstInvalidField() const
{
    for (int i = 0; i < FieldCount; ++i) {
        if (!isReading(wholeNumber(m_column->field(i)->text())))
            return i;
    }
    return -1;
}

void TFormSensore::showInvalidValue()
{
    Platform::showMessage(this, messageText(KeyInvalidValue), windowTitle(), QMessageBox::Warning);
}

void TFormSensore::ButtonOkClick()
{
    const int invalid = firstInvalidField();
    if (invalid >= 0) {
        showInvalidValue();
        Platform::focusSelected(m_column->field(invalid));
        return;
    }
    std::array<int, FieldCount> values{};
    thresholds(values.data());
    m_falling = values.back() < values.front();
    if (!inOrder(values, m_falling)) {
        Platform::showMessage(this, messageText(KeyWrongOrder), windowTitle(),
                              QMessageBox::Critical);
        Platform::focusSelected(Edit1);
        return;
    }
    accept();
}

void TFormSensore::ButtonCalcolaClick()
{
    const std::optional<int> empty = wholeNumber(Edit1->text());
    const std::optional<int> full = wholeNumber(Edit6->text());
    if (!empty || !full || *empty < 0 || *full < 0) {
        Platform::showMessage(this, QString::fromLatin1(CalculateNeedsEndsText), windowTitle(),
                              QMessageBox::Critical);
        return;
    }
    // A falling sensor gives a negative step; both ways it truncates toward zero.
    const int step = (*empty - *full) / SpanDivisions;
    for (size_t i = 0; i < InnerSteps.size(); ++i)
        m_column->field(int(i) + 1)->setText(QString::number(*empty - InnerSteps[i] * step));
}

// ---------------------------------------------------------------- keys

QLineEdit* TFormSensore::focusedField() const
{
    return m_column->fieldOf(focusWidget());
}

// Buttons do not press themselves on Enter (they are not auto-default), so
// the focused one is pressed here: the keyboard alone works the window.
bool TFormSensore::previewKey(QKeyEvent* event)
{
    return FieldColumn::previewKey(
        event, focusedField(), [this] { EscapePressed(); },
        [](QLineEdit*, QKeyEvent* key) { return Platform::stepFieldFocus(key); });
}

void TFormSensore::EscapePressed()
{
    QLineEdit* field = focusedField();
    if (!field || wholeTextSelected(field)) {
        reject();
        return;
    }
    // setText also empties the field's undo memory.
    field->setText(QString::number(m_remembered));
    field->selectAll();
}

// ---------------------------------------------------------------- focus

bool TFormSensore::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* field = m_column->fieldOf(watched);
    if (field && event->type() == QEvent::FocusIn)
        EditEnter(field, static_cast<QFocusEvent*>(event));
    else if (field && event->type() == QEvent::FocusOut)
        EditExit(field, static_cast<QFocusEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

void TFormSensore::EditEnter(QLineEdit* field, const QFocusEvent* event)
{
    if (field == m_fieldInUse)
        return;
    m_fieldInUse = field;
    m_remembered = std::clamp(wholeNumber(field->text()).value_or(0), 0, HighestReading);
    // A click places the caret; any other way in selects the whole value.
    if (event->reason() != Qt::MouseFocusReason)
        field->selectAll();
}

void TFormSensore::EditExit(QLineEdit* field, const QFocusEvent* event)
{
    // Closing the window, or a focus change that is not between its controls,
    // is not leaving the field.
    if (m_closing || !Platform::movesBetweenControls(event) || field != m_fieldInUse)
        return;
    m_fieldInUse = nullptr;
    const int previous = m_remembered;
    if (wholeNumber(field->text()).value_or(NotAReading) < NotAReading)
        return;
    showInvalidValue();
    field->setText(QString::number(previous));
    takeFocusBack(field);
}

// The focus is still on its way to the next control; it is taken back once
// that move is over.
void TFormSensore::takeFocusBack(QLineEdit* field)
{
    QTimer::singleShot(0, field, [this, field] {
        if (!m_closing)
            Platform::focusSelected(field);
    });
}
