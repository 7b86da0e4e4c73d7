/*
 * Lets the user switch each of three lambda checks on or off in the ECU through one enable mask,
 * and polls a fault-flag word to show each check's status. Construction builds the controls,
 * translates them, reads both words from the store and only then starts the timer. Row i of boxes
 * and labels belongs to bit i of both words, found through the tag set on its box. A box click
 * writes the whole mask back and rereads it on refusal, each timer tick rereads the fault flags
 * while the link is connected, and the reset button writes zero to the fault flags; m_enableMask
 * and m_faultFlags are the window's copies that these handlers keep in step with the store.
 */
#include "TFormDiagnosi.h"

#include "ConfCar.h"
#include "ConnectionIndication.h"
#include "EcuLink.h"
#include "EcuSession.h"

#include "platform/Beep.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogFrame.h"
#include "platform/DialogKeys.h"
#include "platform/FocusCues.h"
#include "platform/KeyPreview.h"
#include "platform/Tag.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 560;
constexpr int ClientHeight = 250;
constexpr int FontPixels = 13;

constexpr int HeadingTop = 16;
constexpr int RowTop = 56;
constexpr int RowSpacing = 40;
constexpr int RowHeight = 24;
constexpr int BoxLeft = 24;
constexpr int BoxWidth = 20;
constexpr int DescriptionLeft = 52;
constexpr int DescriptionWidth = 316;
constexpr int StatusLeft = 380;
constexpr int StatusWidth = 164;
constexpr int NoticeTop = 164;
constexpr int ButtonTop = 196;
constexpr int ButtonHeight = 32;

// The button that receives the focus grows by this much.
constexpr int FocusedButtonGrowth = 2;

const char* const KeyErrorText = "LabelStatoErrore";
const char* const KeyOkText = "LabelStatoOk";

const QColor FaultColour(Qt::red);         // RGB 255, 0, 0
const QColor NoFaultColour(Qt::darkGreen); // RGB 0, 128, 0

// Shifts the bit down and masks it: value 5 (binary 101) gives 1 for bit 2 and 0 for bit 1.
bool bitSet(int value, int bit)
{
    return (value >> bit) & 1;
}

// Sets or clears one bit and leaves the others: value 5 with bit 1 on gives 7, with bit 0 off
// gives 4.
int withBit(int value, int bit, bool on)
{
    return on ? (value | (1 << bit)) : (value & ~(1 << bit));
}

} // namespace

// The order matters: readAtOpening sets the boxes built by buildForm, and its statuses take their
// words from m_keptTexts, which translate fills first; the timer starts last, so no poll runs
// before the controls exist.
TFormDiagnosi::TFormDiagnosi(QWidget* owner, EcuSession& session)
    : QDialog(owner), m_session(session), m_confCar(session.store()), m_link(session.link())
{
    buildForm();
    translate();
    readAtOpening();

    Platform::installKeyPreview(this, [this](QKeyEvent* event) { return previewKey(event); });

    // The first poll comes one interval after opening; until then the statuses show the values
    // read at opening.
    Timer1.setInterval(TickMilliseconds);
    connect(&Timer1, &QTimer::timeout, this, &TFormDiagnosi::Timer1Timer);
    Timer1.start();
}

TFormDiagnosi::~TFormDiagnosi() = default;

const TranslationTable& TFormDiagnosi::translationTable()
{
    // Built once, on the first call, and shared by every window.
    static const TranslationTable table = {
        captionOf("LabelAbilDiagnosi", 30),
        captionOf("LabelStatoDiagnosi", 30),
        captionOf("ButtonEsci", 20),
        captionOf("ButtonReset", 20),
        captionOf("LabelDLambdaGiusto", 50),
        captionOf("LabelDLambdaMagro", 50),
        captionOf("LabelDLambdaRicco", 50),
        windowCaption("FinestraDiagnosi", 50),
        captionOf("LabelNonConnesso", "MessNoConn", 30),
        keptText(KeyErrorText, 15),
        keptText(KeyOkText, 15),
    };
    return table;
}

// ---------------------------------------------------------------- the form

void TFormDiagnosi::buildForm()
{
    setObjectName(QStringLiteral("FormDiagnosi"));
    Platform::setFixedDialogFrame(*this, QStringLiteral("Diagnosi di funzionamento"), ClientWidth,
                                  ClientHeight, FontPixels);
    // The heading runs from the boxes to the end of the descriptions: 52 + 316 - 24 = 344 pixels
    // wide.
    LabelAbilDiagnosi = Platform::makeLabel(
        this, "LabelAbilDiagnosi", "Abilitazione controlli",
        QRect(BoxLeft, HeadingTop, DescriptionLeft + DescriptionWidth - BoxLeft, RowHeight));
    LabelStatoDiagnosi = Platform::makeLabel(this, "LabelStatoDiagnosi", "Stato controlli",
                                             QRect(StatusLeft, HeadingTop, StatusWidth, RowHeight));
    buildChecks();
    buildButtons();
    // The notice spans the client width less the margin on both sides: 560 - 2 * 24 = 512 pixels.
    LabelNonConnesso =
        Platform::makeLabel(this, "LabelNonConnesso", "Centralina non connessa",
                            QRect(BoxLeft, NoticeTop, ClientWidth - 2 * BoxLeft, RowHeight));
    Platform::setTextColour(LabelNonConnesso, Qt::red);
    // The indication takes the notice label and is refreshed at once, so the notice matches the
    // session's link before the first tick.
    m_connection = new ConnectionIndication(this, m_session);
    m_connection->setWidgets({LabelNonConnesso});
    m_connection->refresh();
    CheckBox1->setFocus();
}

void TFormDiagnosi::buildChecks()
{
    struct Design
    {
        const char* box;
        const char* description;
        const char* descriptionText;
        const char* status;
    };
    // Sized by CheckCount, so the table and the loop below stay in step.
    static const Design designs[CheckCount] = {
        {"CheckBox1", "LabelDLambdaGiusto", "Lambda non funzionante", "LabelStato1"},
        {"CheckBox2", "LabelDLambdaMagro", "Lambda troppo tempo in magro", "LabelStato2"},
        {"CheckBox3", "LabelDLambdaRicco", "Lambda troppo tempo in ricco", "LabelStato3"},
    };
    for (int bit = 0; bit < CheckCount; ++bit) {
        // Row tops are 56, 96 and 136; the third row ends at 160, just above the notice at 164.
        const int top = RowTop + bit * RowSpacing;
        Check& check = m_checks[size_t(bit)];
        check.box = new QCheckBox(this);
        check.box->setObjectName(QLatin1String(designs[bit].box));
        check.box->setGeometry(BoxLeft, top, BoxWidth, RowHeight);
        // The tag is the row's bit, read back through sender() in CheckBox1Click, so one slot
        // serves all three boxes.
        Platform::setTag(check.box, bit);
        check.description =
            Platform::makeLabel(this, designs[bit].description, designs[bit].descriptionText,
                                QRect(DescriptionLeft, top, DescriptionWidth, RowHeight));
        check.status = Platform::makeLabel(this, designs[bit].status, "",
                                           QRect(StatusLeft, top, StatusWidth, RowHeight));
        Platform::highlightLabelWhileFocused(check.box, check.description);
        // clicked, not toggled: a box put back by the window is no click.
        connect(check.box, &QCheckBox::clicked, this, &TFormDiagnosi::CheckBox1Click);
    }
    // The named members point to the same widgets as m_checks.
    CheckBox1 = m_checks[0].box;
    CheckBox2 = m_checks[1].box;
    CheckBox3 = m_checks[2].box;
    LabelDLambdaGiusto = m_checks[0].description;
    LabelDLambdaMagro = m_checks[1].description;
    LabelDLambdaRicco = m_checks[2].description;
    LabelStato1 = m_checks[0].status;
    LabelStato2 = m_checks[1].status;
    LabelStato3 = m_checks[2].status;
}

void TFormDiagnosi::buildButtons()
{
    // The two buttons sit side by side, from x 124 to 294 and from 318 to 438.
    ButtonReset = Platform::makePushButton(this, "ButtonReset", "&Azzera errori",
                                           QRect(124, ButtonTop, 170, ButtonHeight));
    ButtonEsci = Platform::makePushButton(this, "ButtonEsci", "&Esci",
                                          QRect(318, ButtonTop, 120, ButtonHeight));
    for (QPushButton* button : {ButtonReset, ButtonEsci})
        Platform::enlargeFontWhileFocused(button, FocusedButtonGrowth);
    // Tab moves on from the last box to the buttons.
    setTabOrder(CheckBox3, ButtonReset);
    setTabOrder(ButtonReset, ButtonEsci);
    connect(ButtonReset, &QPushButton::clicked, this, &TFormDiagnosi::ButtonResetClick);
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormDiagnosi::translate()
{
    // What the statuses say when the dictionary cannot be read.
    m_keptTexts.insert(QLatin1String(KeyErrorText), QStringLiteral("Errore"));
    m_keptTexts.insert(QLatin1String(KeyOkText), QStringLiteral("OK"));
    // Replaces the design texts, and the entries in m_keptTexts, with the dictionary's.
    runTranslationBlock(this, translationTable(), DiagnosisErrorCode, &m_keptTexts);
}

QString TFormDiagnosi::statusText(bool fault) const
{
    return m_keptTexts.value(QLatin1String(fault ? KeyErrorText : KeyOkText));
}

void TFormDiagnosi::readAtOpening()
{
    readFaultFlags();
    // Read once here; from now on the window keeps its own copy and writes it back whole.
    m_enableMask = int(m_confCar->GetParameter(EnableMaskId));
    showBoxesOf(m_enableMask);
    showStatuses();
}

void TFormDiagnosi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Platform::centreOnScreen(this);
}

// ---------------------------------------------------------------- checks

void TFormDiagnosi::showBoxesOf(int mask)
{
    // setChecked emits no clicked signal: nothing is written back.
    for (int bit = 0; bit < CheckCount; ++bit)
        m_checks[size_t(bit)].box->setChecked(bitSet(mask, bit));
}

void TFormDiagnosi::CheckBox1Click(bool checked)
{
    // The tag gives the bit of the row whose box was clicked.
    const int bit = Platform::tagOf(sender());
    // With mask 1, checking the third box gives 1 | 4 = 5.
    m_enableMask = withBit(m_enableMask, bit, checked);
    // The checks run in the car: without it nothing is kept for later.
    if (m_confCar->ecuConnected() && m_confCar->SetParameter(EnableMaskId, m_enableMask) == 1)
        return;
    // Refused: the boxes must show the checks the ECU really runs, and the
    // window's copy must not send the refused bit again with the next box.
    Platform::beep();
    // Showing the store's mask also undoes the click on the box itself.
    m_enableMask = int(m_confCar->GetParameter(EnableMaskId));
    showBoxesOf(m_enableMask);
}

bool TFormDiagnosi::previewKey(QKeyEvent* event)
{
    // Only Enter is handled here; any other key goes on as usual.
    if (!Platform::isEnterKey(event))
        return false;
    if (auto* box = qobject_cast<QCheckBox*>(QApplication::focusWidget())) {
        // click() emits clicked, so Enter on a box runs CheckBox1Click just as a mouse click does.
        box->click();
        return true;
    }
    return Platform::pressFocusedButton(event);
}

// ---------------------------------------------------------------- statuses

void TFormDiagnosi::readFaultFlags()
{
    // The store fetches the flags afresh from the ECU at every call.
    m_faultFlags = int(m_confCar->GetParameter(FaultFlagsId));
}

void TFormDiagnosi::showStatus(const Check& check, bool fault)
{
    check.status->setText(statusText(fault));
    Platform::setTextColour(check.status, fault ? FaultColour : NoFaultColour);
}

void TFormDiagnosi::showStatuses()
{
    // Bit i of the flags sets row i: flags 2 shows the error text on the second row and the OK
    // text on the others.
    for (int bit = 0; bit < CheckCount; ++bit)
        showStatus(m_checks[size_t(bit)], bitSet(m_faultFlags, bit));
}

void TFormDiagnosi::Timer1Timer()
{
    // A poll that lost the line has no report of its own to show.
    const bool connected = m_connection->linkConnected();
    // The notice follows the link at every tick, even when no poll is made.
    m_connection->show(connected);
    if (!connected)
        return;
    readFaultFlags();
    showStatuses();
}

void TFormDiagnosi::ButtonResetClick()
{
    if (!m_confCar->ecuConnected()) {
        // The faults are the car's: without it there is nothing to clear.
        Platform::beep();
        return;
    }
    // A result of 1 means the ECU took the value, as for the enable mask.
    if (m_confCar->SetParameter(FaultFlagsId, 0) == 1) {
        // No reread is needed after a success; the next tick reads the flags again.
        m_faultFlags = 0;
    } else {
        // Refused: the faults are still recorded; show what the ECU says
        // rather than a clean state it does not have.
        Platform::beep();
        readFaultFlags();
    }
    showStatuses();
}
