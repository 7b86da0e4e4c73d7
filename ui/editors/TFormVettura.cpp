/*
 * The vehicle configuration window's behaviour: a scrolled column of editor rows, laid out again
 * on every showing, plus four list handlers that turn a pick into ECU writes. Sensor and emulation
 * picks go through WriteSequence::send, and afterwards the list is set again from the store rather
 * than left on the pick. A non-standard or optical sensor pick first reads the stored thresholds,
 * shows them in a modal TFormSensore, and converts between the store's orientation and the
 * dialog's readings in both directions. The erase prepares through EcuOverwrite, sends the erase
 * write, waits with input blocked, then reloads defaults, re-reads everything and refills the
 * window.
 */
#include "TFormVettura.h"

#include "RowEditor.h"
#include "TFormEmulazione.h"
#include "TFormSensore.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "EditorOptions.h"
#include "EmulationWave.h"
#include "lang/DictionarySession.h"
#include "overwrite/EcuOverwrite.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <cmath>

namespace {

// The size of the start-up's wait window.
constexpr int WaitTextWidth = 391;
constexpr int WaitTextHeight = 68;

// Kept texts.
const char* const KeySovrappos = "LabelSovrappos";
const char* const KeyCicchetto = "LabelCicchetto";
const char* const KeyEraseQuestion = "MessCancEe";
const char* const KeyErased = "MessCancOk";
const char* const KeyEraseRefused = "MessCancRifiutata";
const char* const KeyEraseReadIncomplete = "MessCancLetturaIncompleta";
const char* const KeyCalibrationNotStored = "MessSensoreNonMemorizzato";
const char* const KeyThresholdsNotRead = "MessSensoreNonLetto";
const char* const KeyEmulationNotStored = "MessEmulNonMemorizzata";
// Widths given to keptText: 50 for the two overlap captions, 70 for the messages.
constexpr int KeptLength = 50;
constexpr int MessageLength = 70;

// The design: 800 x 600, scaled to the screen.
constexpr int DesignWidth = 800;
constexpr int CaptionLeft = 44;
constexpr int ControlLeft = 470;
constexpr int ListWidth = 250;
constexpr int EditWidth = 64;

// The values the ECU leaves for the level sensor and the emulation.
constexpr int ReserveType = 6;
// Six values, the length of the calibration array; written unchanged, together with ReserveType,
// when the reserve entry is picked.
constexpr std::array<int, 6> ReserveThresholds = {0, 100, 128, 153, 178, 255};
constexpr int NonStandardRising = 2;
// calibrate writes this type with each threshold stored as 255 - value, and on reading treats both
// this type and type 0 as stored that way.
constexpr int NonStandardFalling = 3;
// Both the high and the low time of the standard wave; emulationEntryOf recognises it only with
// one wave and no tristate time.
constexpr int StandardWaveMs = 360;

// Swallows the user's input while the ECU resets itself after an erase.
class InputBlocker : public QObject
{
public:
    // Installed on the application, so it sees the events of every object; the destructor removes
    // it, so a local blocker's scope is exactly the blocked span.
    InputBlocker() { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    // Returning true consumes the event. Close is swallowed too, so the window cannot be closed
    // during the wait, while paint and timer events pass and the wait still ends.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

using WriteSequence::Write;

} // namespace

TFormVettura::TFormVettura(QWidget* owner, EcuSession& session)
    : EditorWindow(owner,
                   {"TFormVettura", "Parametri di configurazione della vettura",
                    EditorRows::WindowName::Vehicle, &EditorProfile::ScrolledColumn,
                    &TFormVettura::translationTable, VehicleErrorCode, Filling::EveryShowing},
                   session)
{
    m_editor->setHandler(RowCambio, this, &TFormVettura::ComboBoxCambioHandler);
    m_editor->setHandler(RowSensore, this, &TFormVettura::ComboBoxSensoreHandler);
    m_editor->setHandler(RowEmulazione, this, &TFormVettura::ComboBoxEmulazioneHandler);
    m_editor->setHandler(RowGialli, this, &TFormVettura::ComboBoxGialliHandler);
    buildForm();
    finishConstruction();
}

TFormVettura::~TFormVettura() = default;

const TranslationTable& TFormVettura::translationTable()
{
    // Built once, on the first call: the rows' own entries come first, then the window's captions,
    // title and kept texts in the order listed.
    static const TranslationTable table = [] {
        TranslationTable entries =
            RowEditor::translationEntries(EditorRows::window(EditorRows::WindowName::Vehicle));
        const TranslationTable own = {
            captionOf("LabelConfVettura", 50),
            captionOf("LabelLimiti", 45),
            captionOf("LabelGoVis", 45),
            captionOf("ButtonEsci", 15),
            captionOf("ButtonAzzera", 35),
            captionOf("LabelNonConnesso", "MessNoConn", 30),
            captionOf("LabelModificheLocali", "MessModificheNelProgramma", 50),
            windowCaption("FinestraConfVettura", 50),
            keptText(KeySovrappos, KeptLength),
            keptText(KeyCicchetto, KeptLength),
            keptText(KeyEraseQuestion, MessageLength),
            keptText(KeyErased, MessageLength),
            keptText(KeyEraseRefused, MessageLength),
            keptText(KeyEraseReadIncomplete, MessageLength),
            keptText(KeyCalibrationNotStored, MessageLength),
            keptText(KeyThresholdsNotRead, MessageLength),
            keptText(KeyEmulationNotStored, MessageLength),
        };
        entries.insert(entries.end(), own.begin(), own.end());
        return entries;
    }();
    return table;
}

// ---------------------------------------------------------------------------
// Construction

void TFormVettura::buildForm()
{
    LabelConfVettura = new QLabel(QStringLiteral("Configurazione Vettura"), this);
    LabelConfVettura->setObjectName(QStringLiteral("LabelConfVettura"));
    QFont titleFont = font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    LabelConfVettura->setFont(titleFont);
    LabelConfVettura->setAlignment(Qt::AlignCenter);
    // Over the scroll box, centred as it is: a maximised window's frame
    // leaves less than the screen's width inside.
    LabelConfVettura->setGeometry(16, 8, DesignWidth - 32, 32);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(16, 46, DesignWidth - 32, 430);
    // The scroll box passes the focus on to the rows: it never keeps it.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    ScrollContents = new QWidget;
    ScrollContents->setObjectName(QStringLiteral("ScrollContents"));
    Platform::setBackgroundColour(ScrollContents, Platform::Colour::Light3D);
    ScrollBox1->setWidget(ScrollContents);
    // Four pixels smaller than the box in each direction; layoutRows later sizes it to the
    // viewport and lets it grow to fit the rows.
    ScrollContents->resize(ScrollBox1->width() - 4, ScrollBox1->height() - 4);

    // Every row's caption and control get ScrollContents as parent, whatever the row number.
    m_editor->createControls([this](int) { return ScrollContents; });
    m_editor->setArrowLeft(6);
    for (int row = 0; row < RowTotal; ++row) {
        QWidget* control = m_editor->control(row);
        // Lists are 250 wide, every other kind 64; only x is set here, since layoutRows places
        // each row vertically.
        control->resize(m_editor->row(row).kind == EditorRows::RowKind::List ? ListWidth
                                                                             : EditWidth,
                        control->sizeHint().height());
        m_editor->caption(row)->move(CaptionLeft, 0);
        control->move(ControlLeft, 0);
    }
    // The switch type row is kept for the file and the translation but never
    // shown here.
    m_editor->caption(RowCommutatore)->hide();
    m_editor->control(RowCommutatore)->hide();
    m_editor->control(RowCommutatore)->setEnabled(false);

    createFooter(486, true, QStringLiteral("&ESCI"));

    ButtonAzzera = new QPushButton(QStringLiteral("&Cancellazione EEprom (Alt-C)"), this);
    ButtonAzzera->setObjectName(QStringLiteral("ButtonAzzera"));
    ButtonAzzera->setGeometry(440, 486, 340, 40);
    ButtonAzzera->setAutoDefault(false);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFormVettura::ButtonAzzeraClick);

    // Moving to a row scrolls the box so that the row's control is in view.
    m_editor->afterRowChange = [this](int row) {
        ScrollBox1->ensureWidgetVisible(m_editor->control(row));
    };
}

// ---------------------------------------------------------------------------
// Showing

void TFormVettura::fillWindow()
{
    // applySecondKind must come first: layoutRows skips hidden rows and spaces the rest by
    // m_visibleRows. fillRows comes after the layout so the values land in placed controls.
    applySecondKind();
    layoutRows();
    translate();
    // The translated texts may be longer than the design's.
    for (int row = 0; row < RowTotal; ++row)
        m_editor->caption(row)->adjustSize();
    m_editor->fillRows();
    showConnectionState();
    m_editor->moveToFirstRow();
}

void TFormVettura::applySecondKind()
{
    const bool second = m_confCar && m_confCar->secondKind;
    // 8 when the three rows below are hidden, 11 otherwise; used only to share out the spare
    // height in layoutRows.
    m_visibleRows = second ? 8 : 11;
    for (int row : {RowCambio, RowGiriCambio, RowSensore}) {
        m_editor->caption(row)->setVisible(!second);
        m_editor->control(row)->setVisible(!second);
        m_editor->control(row)->setEnabled(!second);
    }
}

void TFormVettura::layoutRows()
{
    const int height = m_editor->control(RowCilindri)->height();
    ScrollContents->resize(ScrollBox1->viewport()->width(), ScrollBox1->viewport()->height());
    // The spare height is split into visibleRows + 3 gaps: two above the first row, one between
    // each pair and two below the last. Example: viewport 426 high, rows 24 high, 11 rows: (426 -
    // 264) / 14 = 11, so the first row sits at 22 and each next one 35 lower. Never less than 2
    // when the rows overflow.
    const int gap =
        std::max(2, (ScrollContents->height() - m_visibleRows * height) / (m_visibleRows + 3));
    int top = 2 * gap;
    for (int row = 0; row < RowTotal; ++row) {
        QWidget* control = m_editor->control(row);
        if (control->isHidden())
            continue;
        QLabel* caption = m_editor->caption(row);
        caption->adjustSize();
        control->move(control->x(), top);
        // Every caption starts at the cylinder caption's x and is centred vertically on its
        // control; every row steps down by the cylinder control's height.
        caption->move(m_editor->caption(RowCilindri)->x(),
                      top + (control->height() - caption->height()) / 2);
        top += height + gap;
    }
    // The contents grow to the last row's bottom when the rows overflow, so the box scrolls; they
    // never shrink below the viewport.
    ScrollContents->resize(ScrollContents->width(), std::max(ScrollContents->height(), top));
}

QString TFormVettura::kept(const char* key) const
{
    return m_keptTexts.value(QLatin1String(key));
}

// ---------------------------------------------------------------------------
// Change-over and yellow wires

void TFormVettura::greyRow(int row, bool grey)
{
    // Caption text and field background both take the inactive caption colour, and the field stops
    // taking input.
    Platform::setTextColour(m_editor->caption(row), grey ? Platform::Colour::InactiveCaptionText
                                                         : Platform::Colour::WindowText);
    QWidget* field = m_editor->control(row);
    Platform::setBackgroundColour(field, grey ? Platform::Colour::InactiveCaptionText
                                              : Platform::Colour::Window);
    field->setEnabled(!grey);
}

void TFormVettura::ComboBoxCambioHandler(HandlerMode)
{
    // Entry 3 greys the rev row and swaps the overlap caption to the KeyCicchetto text; an empty
    // kept text leaves the caption as it was.
    const bool startOnGas = m_editor->list(RowCambio)->currentIndex() == 3;
    greyRow(RowGiriCambio, startOnGas);
    QLabel* overlap = m_editor->caption(RowSovrappos);
    const QString text = kept(startOnGas ? KeyCicchetto : KeySovrappos);
    if (!text.isEmpty()) {
        overlap->setText(text);
        overlap->adjustSize();
    }
    // The overlap row's greying also depends on this list, so it is worked out again here.
    applyYellowWires();
}

void TFormVettura::ComboBoxGialliHandler(HandlerMode)
{
    applyYellowWires();
}

void TFormVettura::applyYellowWires()
{
    // Greyed only for yellow wires entry 1 with change-over not 3; for example Gialli 1 with
    // Cambio 3 leaves the overlap row active.
    const bool cutMemory = m_editor->list(RowGialli)->currentIndex() == 1 &&
                           m_editor->list(RowCambio)->currentIndex() != 3;
    greyRow(RowSovrappos, cutMemory);
}

// ---------------------------------------------------------------------------
// Level sensor

int TFormVettura::sensorEntryOfStore()
{
    return EditorOptions::levelSensorEntry(*m_confCar);
}

void TFormVettura::showSensorEntryOfStore()
{
    m_editor->showValue(RowSensore, sensorEntryOfStore());
}

void TFormVettura::ComboBoxSensoreHandler(HandlerMode mode)
{
    // Show only brings the list in line with the store; any other mode applies the entry picked.
    if (mode == HandlerMode::Show)
        showSensorEntryOfStore();
    else
        applySensorEntry(m_editor->list(RowSensore)->currentIndex());
}

void TFormVettura::applySensorEntry(int entry)
{
    // VKT and Ohm write their own entry number as the sensor type (0 or 1); the reserve entry
    // writes type 6 with fixed thresholds.
    switch (entry) {
    case SensorVkt:
    case SensorOhm:
        storeSensor(
            {Write::parameter(ParameterId::LevelSensorType, entry), Write::opticalSensor(false)},
            false);
        break;
    case SensorReserve:
        storeSensor({Write::parameter(ParameterId::LevelSensorType, ReserveType),
                     Write::array(ParameterId::LevelSensorThresholds, ReserveThresholds),
                     Write::opticalSensor(false)},
                    false);
        break;
    case SensorNonStandard:
    case SensorOptical:
        calibrate(entry);
        break;
    // No selection (index -1) writes nothing, but the list is still shown from the store.
    default:
        break;
    }
    // Whatever was accepted, the list tells what the store now holds.
    showSensorEntryOfStore();
}

void TFormVettura::storeSensor(const std::vector<Write>& writes, bool calibrated)
{
    // Half a setting can leave the sensor read backwards (a falling type
    // with rising thresholds): what was taken goes back.
    const WriteSequence::Outcome outcome =
        WriteSequence::send(*m_confCar, writes, WriteSequence::OnRefusal::WriteBack);
    // Complete means the ECU took every write in the list; anything less beeps and may mark the
    // window not connected.
    if (outcome.complete())
        return;
    Platform::beep();
    showLinkStateAfterFailure();
    if (calibrated || outcome.taken > 0)
        Platform::showError(this, kept(KeyCalibrationNotStored), windowTitle());
}

void TFormVettura::calibrate(int entry)
{
    // Without a successful read no dialog opens, so the calibration never starts from unread
    // values.
    int read[6];
    if (!m_confCar->ReadArray(ParameterId::LevelSensorThresholds, read)) {
        // The store's thresholds may not be this sensor's: no calibration
        // over them.
        showLinkStateAfterFailure();
        Platform::showError(this, kept(KeyThresholdsNotRead), windowTitle());
        return;
    }
    const int type = int(std::floor(m_confCar->GetParameter(ParameterId::LevelSensorType)));
    std::array<int, 6> thresholds;
    for (int i = 0; i < 6; ++i)
        thresholds[size_t(i)] = (type == 0 || type == NonStandardFalling) ? 255 - read[i] : read[i];

    TFormSensore calibration(this, m_session);
    calibration.setThresholds(thresholds.data());
    calibration.setCalculateVisible(entry == SensorOptical);
    if (Platform::execModal(calibration) != QDialog::Accepted)
        return;
    calibration.thresholds(thresholds.data());
    // falling comes from the dialog's OK check (full below empty). Example: empty 200, full 40 is
    // falling, so 55 and 215 are stored under type 3, which calibrate reads back as 200 and 40.
    const bool falling = calibration.falling();
    if (falling)
        for (int& value : thresholds)
            value = 255 - value;
    const Write sensorType = Write::parameter(ParameterId::LevelSensorType,
                                              falling ? NonStandardFalling : NonStandardRising);
    const Write array = Write::array(ParameterId::LevelSensorThresholds, thresholds);
    // The order sets what has been taken if the ECU refuses partway, and that is what WriteBack
    // then returns: optical sets its flag before the array, non-standard writes the array before
    // clearing the flag.
    if (entry == SensorOptical)
        storeSensor({sensorType, Write::opticalSensor(true), array}, true);
    else
        storeSensor({sensorType, array, Write::opticalSensor(false)}, true);
}

void TFormVettura::showLinkStateAfterFailure()
{
    // Only a missing link, a link reporting no connection or a last failure of no answer marks the
    // window not connected; any other failure leaves the shown state.
    if (!m_link || m_link->IsConnected() == 0 || m_link->LastFailure() == LinkFailureNoAnswer)
        m_editor->showConnectionState(false);
}

// ---------------------------------------------------------------------------
// Lambda emulation

int TFormVettura::emulationEntryOf(const EmulationValues& values)
{
    // The fixed entries all need exactly one wave; anything else, such as {360, 360, 0, 2}, is a
    // built wave. Each fixed pick in ComboBoxEmulazioneHandler stores values this function maps
    // back to the same entry.
    if (values.waves == 1 && values.highMs == 0 && values.lowMs == 0 && values.tristateSeconds != 0)
        return EmulationGround;
    if (values.waves == 1 && values.highMs == 0 && values.lowMs != 0 && values.tristateSeconds == 0)
        return EmulationDisconnected;
    if (values.waves == 1 && values.highMs == StandardWaveMs && values.lowMs == StandardWaveMs &&
        values.tristateSeconds == 0)
        return EmulationStandardWave;
    return EmulationBuiltWave;
}

EmulationValues TFormVettura::emulationValuesOfStore() const
{
    EmulationValues values;
    // Each stored value is cut down to a whole number.
    values.highMs = int(std::floor(m_confCar->GetParameter(ParameterId::EmulationHighTime)));
    values.lowMs = int(std::floor(m_confCar->GetParameter(ParameterId::EmulationLowTime)));
    values.tristateSeconds =
        int(std::floor(m_confCar->GetParameter(ParameterId::EmulationTristateTime)));
    values.waves = int(std::floor(m_confCar->GetParameter(ParameterId::EmulationWaveCount)));
    return values;
}

void TFormVettura::selectEmulationEntryOfStore()
{
    m_editor->showValue(RowEmulazione, emulationEntryOf(emulationValuesOfStore()));
}

void TFormVettura::ComboBoxEmulazioneHandler(HandlerMode mode)
{
    if (mode == HandlerMode::Show) {
        selectEmulationEntryOfStore();
        return;
    }
    // The three fixed entries are written directly, tristate time included; only the built wave
    // opens the editor, seeded with the store's values.
    switch (m_editor->list(RowEmulazione)->currentIndex()) {
    case EmulationGround:
        storeEmulation({0, 0, 1, 1}, true);
        return;
    case EmulationDisconnected:
        storeEmulation({0, StandardWaveMs, 0, 1}, true);
        return;
    case EmulationStandardWave:
        storeEmulation({StandardWaveMs, StandardWaveMs, 0, 1}, true);
        return;
    default:
        break;
    }
    TFormEmulazione editor(this, m_session, emulationValuesOfStore());
    if (Platform::execModal(editor) != QDialog::Accepted) {
        // Writing the shown values back could change what the ECU holds
        // (the tristate time is shown in whole seconds): send nothing.
        selectEmulationEntryOfStore();
        return;
    }
    // An untouched tristate field may show less than the ECU holds.
    storeEmulation(editor.values(), editor.tristateTouched());
}

void TFormVettura::storeEmulation(const EmulationValues& values, bool withTristate)
{
    // In this order, up to the first write the ECU does not take: the rest
    // of the wave would only mix with the one it holds.
    std::vector<Write> writes = {Write::parameter(ParameterId::EmulationHighTime, values.highMs),
                                 Write::parameter(ParameterId::EmulationLowTime, values.lowMs)};
    // Left out when the editor's tristate field was not touched, so the ECU keeps its own value.
    if (withTristate)
        writes.push_back(
            Write::parameter(ParameterId::EmulationTristateTime, values.tristateSeconds));
    writes.push_back(Write::parameter(ParameterId::EmulationWaveCount, values.waves));
    const WriteSequence::Outcome outcome =
        WriteSequence::send(*m_confCar, writes, WriteSequence::OnRefusal::Stop);
    if (!outcome.complete()) {
        Platform::beep();
        showLinkStateAfterFailure();
        Platform::showError(this, kept(KeyEmulationNotStored), windowTitle());
    }
    // What the ECU holds, even when that is another entry than the pick.
    selectEmulationEntryOfStore();
}

// ---------------------------------------------------------------------------
// Erasing the ECU's stored configuration

void TFormVettura::ButtonAzzeraClick()
{
    if (!Platform::askYesNo(this, kept(KeyEraseQuestion), windowTitle()))
        return;
    eraseEcu();
}

void TFormVettura::eraseEcu()
{
    // What the erase wipes is read from the ECU itself, and kept first.
    if (!EcuOverwrite::prepare(this, windowTitle(), m_session))
        return;
    // The hourglass is restored by hand before each message box, so the box is not shown under the
    // wait cursor.
    Platform::WaitCursor hourglass;
    // With no link, or an erase write not taken, the ECU was not reset: the rows are only refilled
    // from the store as the preparation left it.
    if (!m_link || !m_link->WriteElement(0, 0, 0)) {
        // The store now holds what the ECU was read to hold: so do the rows.
        m_editor->fillRows();
        hourglass.restore();
        Platform::showError(this, kept(KeyEraseRefused), windowTitle());
        return;
    }
    waitWithoutInput();
    // The store restarts from defaults before everything is read back and kept.
    m_confCar->LoadDefaults();
    const bool complete =
        m_session.backups().readAllAndKeep(*m_confCar, BackupReason::ReadAfterWrite);
    m_editor->restoreCurrentCaption();
    fillWindow();
    // Set even when the read-back was incomplete, since the erase itself was taken.
    eepromErased = true;
    hourglass.restore();
    if (complete)
        Platform::showInformation(this, kept(KeyErased), windowTitle());
    else
        Platform::showError(this, kept(KeyEraseReadIncomplete), windowTitle());
    // After the message, the current row goes back to the cylinder row.
    m_editor->moveToRow(RowCilindri);
}

void TFormVettura::waitWithoutInput()
{
    // The window keeps painting, but a key or click now would act on an
    // ECU in the middle of its reset: input is dropped until the wait ends.
    InputBlocker blocker;
    // The rows still show the values the erase wiped: a wait text over them
    // says why nothing moves.
    QLabel wait(DictionarySession().text("LabelAttendere", 70, QStringLiteral("Attendere...")),
                this);
    wait.setObjectName(QStringLiteral("LabelAttendere"));
    wait.setAlignment(Qt::AlignCenter);
    wait.setFrameStyle(QFrame::Panel | QFrame::Raised);
    wait.setLineWidth(2);
    wait.setAutoFillBackground(true);
    wait.setFont(font());
    wait.resize(WaitTextWidth, WaitTextHeight);
    // Centred on the window, over the scroll box and the rows.
    wait.move((width() - wait.width()) / 2, (height() - wait.height()) / 2);
    wait.show();
    wait.raise();
    // Painted at once, before the loop, so the text shows from the wait's first moment.
    wait.repaint();
    // A local event loop runs for m_eraseWaitMilliseconds (3000 unless set), handling paint and
    // timer events while the blocker drops input; on return the label and then the blocker are
    // destroyed.
    QEventLoop loop;
    QTimer::singleShot(m_eraseWaitMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
