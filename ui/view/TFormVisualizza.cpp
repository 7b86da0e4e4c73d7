/*
 * Shows live ECU readings in a dialog laid out on an 800 x 600 design: lambda and TPS colour bars,
 * a painted speed dial with its needle, temperature, gas level and fuel, and an actuator column
 * with its default marker and step bands. The constructor builds the controls, reads limits and
 * step counts from the car store, scales, translates and places the captions, then starts Timer1.
 * Each tick, the poller reads; on connected ticks refreshSlowDisplays runs on slow turns and
 * refreshFastDisplays on every turn, and recordTick passes the tick to an open datalog. The
 * session's link state shows or hides the veil and the notice, and freezes the recording time.
 * Every text set at run time comes from m_keptTexts, which starts with Italian defaults that
 * translate replaces.
 */
#include "TFormVisualizza.h"

#include "platform/DialogFrame.h"

#include "ActuatorTrack.h"
#include "ColourCell.h"

#include "ConfCar.h"
#include "ConfigurationPaths.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "GlobalData.h"

#include "lang/Messages.h"

#include "platform/Colours.h"
#include "platform/Fonts.h"
#include "platform/KeyPreview.h"
#include "platform/Modal.h"
#include "platform/Scaling.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace LiveDecoding;

namespace {

// The classic system colours the window was designed with.
const QColor PetrolColour(0x00, 0x80, 0x00);
const QColor GasColour(Qt::red);

// Indexed by the TPS zone. refreshTpsZoneBar clamps the zone to 3, so the index stays within these
// four entries.
const std::array<QColor, 4> TpsZoneColours = {QColor(0x00, 0xFF, 0xFF), QColor(0x00, 0xFF, 0x00),
                                              QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0x00, 0x00)};
// Indexed directly by m_fast.lambdaState in refreshLambdaBar, with no clamp, so that state must
// lie in 0..3.
const std::array<QColor, 4> LambdaStateColours = {
    QColor(0x00, 0x80, 0x00), QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0x00, 0x00),
    QColor(0x00, 0x00, 0x00)};

// Texts kept for later use, with the Italian text they have until the
// dictionary gives another.
const char* const KeyPetrol = "LabelFunzBenzina";
const char* const KeyGas = "LabelFunzGas";
const char* const KeyVolt = "UnitaVolt";
const char* const KeyRpm = "UnitaGiri";
const char* const KeyNotAvailable = "MessND";
// The chart's unit of the temperature, so both windows read alike.
const char* const KeyDegrees = "UnitaGradi";
// The datalog's button, its mark and its messages.
const char* const KeyRecord = "ButtonRegistra";
const char* const KeyStop = "ButtonFerma";
const char* const KeyRecording = "TestoRegistrazione";
const char* const KeyRecordingPaused = "TestoRegistrazionePausa";
const char* const KeyRecorded = "TestoRegistrato";
const char* const KeyRecordFailed = "MessErrDatalog";
const char* const KeyRecordStopped = "MessDatalogInterrotto";
const char* const KeyNoFolder = "MotivoCartellaDatalog";

// The layout's own coordinates. placeNotConnectedNotice and resizeEvent scale them by m_scale
// before use.
constexpr int DesignWidth = 798;
constexpr int DesignHeight = 570;
constexpr int FontPixelSize = 16;
constexpr int NoticeFontPixelSize = 30;
// Used both to paint the needle and to size its repaint strip in needleBounds, so the strip always
// covers the stroke.
constexpr int NeedlePenWidth = 5;
// The face's outer ring, inside which the dial's caption stays.
constexpr int DialRingWidth = 4;
// The least room between a caption and its value box.
constexpr int CaptionGap = 6;
// Captions shrink to fit no further than this.
constexpr int SmallestCaptionPixels = 8;

// Placed at left/top and sized to its text. translate sizes the caption again once the dictionary
// has changed the text.
QLabel* makeCaption(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A value text: right-aligned, sunken, on the button face.
QLabel* makeValueText(QWidget* parent, const char* name, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Button);
    return label;
}

// Sunken boxes that frame each group. buildForm lowers all of them behind the other controls.
QFrame* makeBevel(QWidget* parent, const char* name, const QRect& rect)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(rect);
    return bevel;
}

using Platform::setTextColour;

// Keeps x and changes only y. It slides the default marker and its caption along the track.
void moveTop(QWidget* widget, int top)
{
    widget->move(widget->x(), top);
}

// A limit's caption turns red while the actuator stands at it.
QColor limitColour(bool atLimit)
{
    return atLimit ? QColor(Qt::red) : Platform::Colour::ActiveCaption;
}

} // namespace

TFormVisualizza::TFormVisualizza(QWidget* owner, EcuSession& session)
    : QDialog(owner), m_confCar(session.store()), m_link(session.link())
{
    Platform::setDialogFrameFlags(*this);
    // Seeded before anything reads them, so kept() has a text even for a key the dictionary lacks;
    // runTranslationBlock in translate overwrites them.
    m_keptTexts.insert(QLatin1String(KeyPetrol), QStringLiteral("BENZINA"));
    m_keptTexts.insert(QLatin1String(KeyGas), QStringLiteral("GAS"));
    m_keptTexts.insert(QLatin1String(KeyVolt), QStringLiteral("V"));
    m_keptTexts.insert(QLatin1String(KeyRpm), QStringLiteral("rpm"));
    m_keptTexts.insert(QLatin1String(KeyNotAvailable), QStringLiteral("n.d."));
    m_keptTexts.insert(QLatin1String(KeyDegrees), QStringLiteral("\u00B0C"));
    m_keptTexts.insert(QLatin1String(KeyRecord), QStringLiteral("&Registra (F9)"));
    m_keptTexts.insert(QLatin1String(KeyStop), QStringLiteral("&Ferma (F9)"));
    m_keptTexts.insert(QLatin1String(KeyRecording), QStringLiteral("Registrazione %1"));
    m_keptTexts.insert(QLatin1String(KeyRecordingPaused),
                       QStringLiteral("Registrazione in pausa %1"));
    m_keptTexts.insert(QLatin1String(KeyRecorded), QStringLiteral("Registrato in %1"));
    m_keptTexts.insert(QLatin1String(KeyRecordFailed),
                       QStringLiteral("Impossibile registrare il datalog %1."));
    m_keptTexts.insert(QLatin1String(KeyRecordStopped),
                       QString::fromUtf8("Registrazione interrotta: il file %1 non si può più "
                                         "scrivere. Le letture finora restano nel file."));
    m_keptTexts.insert(QLatin1String(KeyNoFolder),
                       QString::fromUtf8("La cartella dei datalog non si può creare."));

    // The order matters. applySecondKindLayout widens BevelGiri, so it must run before
    // placeDialLabels, which takes the dial's centre and radius from that bevel. translate needs
    // that centre and radius for placeDialCaption.
    buildForm();
    readStoreValues();
    applyScreenScale();
    // With no car store, readStoreValues leaves the members at their defaults and the second
    // layout is never used.
    if (m_confCar && m_confCar->secondKind)
        applySecondKindLayout();
    placeDialLabels();
    translate();
    // Set after translate, so the first text is the translated petrol text, not the Italian one
    // from buildForm.
    LabelComm->setText(m_keptTexts.value(QLatin1String(KeyPetrol)));
    // The values' places show their units before the first reading, in the
    // format the readings will have.
    refreshFastDisplays();
    // LabelMinTps is otherwise refreshed only on slow turns, so it gets its formatted text here.
    LabelMinTps->setText(voltageText(m_slow.idleTps));
    // The current state is shown once here; the connection below then keeps it up to date on each
    // change.
    showConnectionState(session.isLinkConnected());
    connect(&session, &EcuSession::linkStateChanged, this, [this](EcuSession::LinkState state) {
        showConnectionState(EcuSession::isConnectedState(state));
    });
    showRecordingState();

    Platform::installKeyPreview(this, [this](QKeyEvent* event) {
        // F9 is consumed even when auto-repeated, so it never reaches another control. Returning
        // true tells the preview the key was handled.
        if (event->key() == Qt::Key_F9) {
            // Held down, the key would start and stop over and over.
            if (!event->isAutoRepeat())
                ButtonRegistraClick();
            return true;
        }
        // Only F9 and F12 are taken; every other key goes on to the focused control.
        if (event->key() != Qt::Key_F12)
            return false;
        reject();
        return true;
    });

    // One tick drives polling, display refresh and recording alike.
    Timer1.setInterval(TickMilliseconds);
    connect(&Timer1, &QTimer::timeout, this, &TFormVisualizza::Timer1Timer);
    Timer1.start();
}

TFormVisualizza::~TFormVisualizza() = default;

void TFormVisualizza::openModal(QWidget* owner, EcuSession& session)
{
    // The form is owned here and destroyed as soon as execModal returns. It opens at the screen's
    // top-left corner.
    auto form = std::make_unique<TFormVisualizza>(owner, session);
    form->move(0, 0);
    Platform::execModal(*form);
}

const TranslationTable& TFormVisualizza::translationTable()
{
    // Built once. captionOf entries translate the named control, keptText entries replace a value
    // in m_keptTexts, and windowCaption sets the title. LabelNonConnesso takes its text from the
    // key MessNoConn.
    static const TranslationTable table = {
        captionOf("LabelVisLambda", 10),
        captionOf("LabelVisTps", 10),
        captionOf("LabelVisMinTps", 10),
        captionOf("LabelVisCutoff", 10),
        captionOf("LabelVisGiri", 12),
        captionOf("LabelVisAltri", 15),
        captionOf("LabelVisTemp", 15),
        captionOf("LabelVisLivello", 15),
        captionOf("LabelVisFunz", 15),
        captionOf("LabelVisAtt", 20),
        captionOf("LabelVisDefault", 15),
        captionOf("LabelVisDef2", 5),
        captionOf("LabelVisPos", 15),
        captionOf("LabelVisContaGiri", 12),
        captionOf("ButtonEsci", 10),
        windowCaption("FinestraVisualizza", 50),
        keptText(KeyPetrol, 15),
        keptText(KeyGas, 15),
        keptText(KeyVolt, 5),
        keptText(KeyRpm, 5),
        keptText(KeyNotAvailable, 5),
        keptText(KeyDegrees, 5),
        captionOf("LabelNonConnesso", "MessNoConn", 30),
        keptText(KeyRecord, 20),
        keptText(KeyStop, 20),
        keptText(KeyRecording, 30),
        keptText(KeyRecordingPaused, 40),
        keptText(KeyRecorded, 30),
        keptText(KeyRecordFailed, 100),
        keptText(KeyRecordStopped, 100),
        keptText(KeyNoFolder, 100),
    };
    return table;
}

// ---------------------------------------------------------------- the form

void TFormVisualizza::buildForm()
{
    setObjectName(QStringLiteral("FormVisualizza"));
    setWindowTitle(QStringLiteral("Visualizzazione parametri vettura"));
    // Opens maximised; the resize gives the design size for when the window is restored.
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(DesignWidth, DesignHeight);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelSize);
    font.setBold(true);
    setFont(font);
    QPalette colours = palette();
    // The window takes the button colour made 4% lighter, so the sunken value boxes on
    // QPalette::Button stand out from it.
    colours.setColor(QPalette::Window,
                     colours.color(QPalette::Active, QPalette::Button).lighter(104));
    setPalette(colours);
    setAutoFillBackground(true);

    // Lambda group.
    BevelLambda = makeBevel(this, "BevelLambda", QRect(8, 8, 600, 110));
    LabelVisLambda = makeCaption(this, "LabelVisLambda", QStringLiteral("Lambda"), 20, 18);
    LabelLambda =
        makeValueText(this, "LabelLambda", QStringLiteral("0 V"), QRect(476, 14, 120, 28));
    PanelLambda = new QFrame(this);
    PanelLambda->setObjectName(QStringLiteral("PanelLambda"));
    PanelLambda->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelLambda->setGeometry(20, 52, 576, 54);
    // The Base colour marks an unlit cell; refreshTpsZoneBar and refreshLambdaBar put it back on
    // the cell they leave.
    const QColor windowColour = palette().color(QPalette::Active, QPalette::Base);
    // Ten cells 57 wide from x 3 end at 3 + 10 * 57 = 573, inside the 576-wide panel.
    for (int cell = 0; cell < 10; ++cell) {
        LambdaCells[cell] = new ColourCell(windowColour, PanelLambda);
        LambdaCells[cell]->setObjectName(QStringLiteral("Shape%1").arg(cell + 1));
        LambdaCells[cell]->setGeometry(3 + cell * 57, 3, 57, 48);
    }

    // TPS group.
    BevelTps = makeBevel(this, "BevelTps", QRect(8, 126, 600, 130));
    LabelVisTps = makeCaption(this, "LabelVisTps", QStringLiteral("TPS"), 20, 136);
    LabelTps = makeValueText(this, "LabelTps", QStringLiteral("0 V"), QRect(476, 132, 120, 28));
    PanelTps = new QFrame(this);
    PanelTps->setObjectName(QStringLiteral("PanelTps"));
    PanelTps->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelTps->setGeometry(20, 168, 576, 40);
    // Four cells 142 wide end at 3 + 4 * 142 = 571. Their names go on from Shape11, after the ten
    // lambda cells.
    for (int cell = 0; cell < 4; ++cell) {
        TpsCells[cell] = new ColourCell(windowColour, PanelTps);
        TpsCells[cell]->setObjectName(QStringLiteral("Shape%1").arg(cell + 11));
        TpsCells[cell]->setGeometry(3 + cell * 142, 3, 142, 34);
    }
    LabelVisMinTps = makeCaption(this, "LabelVisMinTps", QStringLiteral("Min. TPS"), 20, 222);
    LabelMinTps =
        makeValueText(this, "LabelMinTps", QStringLiteral("0 V"), QRect(130, 218, 120, 28));
    LabelVisCutoff = makeCaption(this, "LabelVisCutoff", QStringLiteral("CUTOFF"), 476, 222);
    setTextColour(LabelVisCutoff, Qt::red);
    // Shown only while m_fast.cutoff is set (refreshFastDisplays).
    LabelVisCutoff->hide();

    // Speed group: the dial itself is painted on the window.
    BevelGiri = makeBevel(this, "BevelGiri", QRect(8, 264, 330, 260));
    LabelVisGiri = makeCaption(this, "LabelVisGiri", QStringLiteral("Giri motore"), 18, 272);
    // The seven marks read 0 to 6, one every 1000 rpm of the needle's sweep. placeDialLabels
    // places them; until then they sit at 0,0.
    for (int label = 0; label < 7; ++label) {
        const QByteArray name = "LabelRifGiri" + QByteArray::number(label + 1);
        LabelRifGiri[label] = makeCaption(this, name.constData(), QString::number(label), 0, 0);
        setTextColour(LabelRifGiri[label], Qt::red);
    }
    LabelVisContaGiri = makeCaption(this, "LabelVisContaGiri", QStringLiteral("rpm x 1000"), 0, 0);
    setTextColour(LabelVisContaGiri, Qt::white);
    // Small enough to sit inside the face, under the hub.
    QFont dialFont = font;
    dialFont.setPixelSize(11);
    LabelVisContaGiri->setFont(dialFont);
    LabelVisContaGiri->adjustSize();
    // Placed under the dial by placeDialLabels.
    LabelGiri = makeValueText(this, "LabelGiri", QStringLiteral("0"), QRect(0, 0, 130, 28));

    // Other controls.
    BevelAltri = makeBevel(this, "BevelAltri", QRect(346, 264, 262, 260));
    BevelAltriTitolo = makeBevel(this, "BevelAltriTitolo", QRect(346, 264, 262, 36));
    LabelVisAltri = makeCaption(this, "LabelVisAltri", QStringLiteral("Altri Controlli"), 358, 272);
    LabelVisTemp = makeCaption(this, "LabelVisTemp", QStringLiteral("Temperatura"), 358, 318);
    LabelTemp = makeValueText(this, "LabelTemp", QStringLiteral("n.d."), QRect(488, 314, 108, 28));
    LabelVisLivello = makeCaption(this, "LabelVisLivello", QStringLiteral("Livello gas"), 358, 362);
    LabelLivello =
        makeValueText(this, "LabelLivello", QStringLiteral("0"), QRect(488, 358, 108, 28));
    LabelVisFunz = makeCaption(this, "LabelVisFunz", QStringLiteral("Funzionamento"), 358, 406);
    // Made by hand rather than with makeCaption: it has a fixed box with centred text, in a larger
    // font.
    LabelComm = new QLabel(QStringLiteral("BENZINA"), this);
    LabelComm->setObjectName(QStringLiteral("LabelComm"));
    LabelComm->setGeometry(440, 446, 156, 34);
    LabelComm->setAlignment(Qt::AlignCenter);
    QFont stateFont = font;
    stateFont.setPixelSize(22);
    LabelComm->setFont(stateFont);
    setTextColour(LabelComm, PetrolColour);

    // Actuator column.
    BevelAtt = makeBevel(this, "BevelAtt", QRect(616, 8, 174, 516));
    LabelVisAtt = makeCaption(this, "LabelVisAtt", QStringLiteral("Attuatore"), 628, 16);
    // Both bands start with no height; refreshBands gives them their top and height.
    ShapeFMin = new ColourCell(Qt::red, this);
    ShapeFMin->setObjectName(QStringLiteral("ShapeFMin"));
    ShapeFMin->setGeometry(628, 48, 6, 0);
    ShapeMin = new ColourCell(QColor(0x00, 0xFF, 0xFF), this);
    ShapeMin->setObjectName(QStringLiteral("ShapeMin"));
    ShapeMin->setGeometry(636, 48, 6, 0);
    TrackBarMax = new ActuatorTrack(this);
    TrackBarMax->setObjectName(QStringLiteral("TrackBarMax"));
    // The track counts from its other end: positions are set as ActuatorTrack::Maximum minus the
    // value, here and in refreshFastDisplays.
    TrackBarMax->setGeometry(644, 44, 44, 380);
    TrackBarMax->setPosition(254);
    LabelDef = new QLabel(Platform::arrowTextFromWingdings(QStringLiteral("\u00E7")), this);
    LabelDef->setObjectName(QStringLiteral("LabelDef"));
    LabelDef->setFont(Platform::arrowFont(20, true));
    setTextColour(LabelDef, Qt::blue);
    LabelDef->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LabelDef->setGeometry(690, 44, 24, 22);
    // Given LabelDef's top and 22-pixel height, so refreshActuatorMarkers can move both to one top
    // and they stay level.
    LabelVisDef2 = makeCaption(this, "LabelVisDef2", QStringLiteral("Def"), 716, 44);
    LabelVisDef2->resize(LabelVisDef2->width(), 22);
    LabelVisPos = makeCaption(this, "LabelVisPos", QStringLiteral("Posizione"), 626, 436);
    // The boxes hold three digits at most: narrow, they leave the captions
    // room for the longer languages.
    LabelPos = makeValueText(this, "LabelPos", QStringLiteral("0"), QRect(738, 432, 46, 28));
    LabelVisDefault = makeCaption(this, "LabelVisDefault", QStringLiteral("Default"), 626, 470);
    LabelDefault =
        makeValueText(this, "LabelDefault", QStringLiteral("0"), QRect(738, 466, 46, 28));
    // The limits are never shown; only their colour follows the ECU.
    LabelVisLimSup = makeCaption(this, "LabelVisLimSup", QStringLiteral("Limite sup."), 626, 44);
    LabelLimSup = makeValueText(this, "LabelLimSup", QStringLiteral("0"), QRect(722, 40, 60, 28));
    LabelVisLimInf = makeCaption(this, "LabelVisLimInf", QStringLiteral("Limite inf."), 626, 396);
    LabelLimInf = makeValueText(this, "LabelLimInf", QStringLiteral("0"), QRect(722, 392, 60, 28));
    // They stay hidden, yet readStoreValues still sets their texts and refreshFastDisplays their
    // colours.
    for (QLabel* hidden : {LabelVisLimSup, LabelLimSup, LabelVisLimInf, LabelLimInf})
        hidden->hide();
    setTextColour(LabelVisLimSup, Platform::Colour::ActiveCaption);
    setTextColour(LabelVisLimInf, Platform::Colour::ActiveCaption);

    ButtonEsci = new QPushButton(QStringLiteral("&ESCI"), this);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    ButtonEsci->setGeometry(690, 532, 100, 32);
    ButtonEsci->setAutoDefault(false);
    // Esci rejects the dialog. Without auto-default, Enter does not press it.
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);

    // Recording: the caption says what a press does; the red mark with the
    // time recorded shows while a datalog is written.
    ButtonRegistra = new QPushButton(QStringLiteral("&Registra (F9)"), this);
    ButtonRegistra->setObjectName(QStringLiteral("ButtonRegistra"));
    ButtonRegistra->setGeometry(8, 532, 190, 32);
    ButtonRegistra->setAutoDefault(false);
    connect(ButtonRegistra, &QPushButton::clicked, this, &TFormVisualizza::ButtonRegistraClick);
    LabelRegistrazione = new QLabel(this);
    LabelRegistrazione->setObjectName(QStringLiteral("LabelRegistrazione"));
    // All the room between the two buttons, to the window's bottom: a long
    // file name goes to a second line rather than out of sight.
    LabelRegistrazione->setGeometry(206, 525, 478, 45);
    LabelRegistrazione->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LabelRegistrazione->setWordWrap(true);
    setTextColour(LabelRegistrazione, Qt::red);
    LabelRegistrazione->hide();

    // Over the values while the link is down: they are the last ones read.
    LabelNonConnesso = new QLabel(QStringLiteral("Centralina non connessa"), this);
    LabelNonConnesso->setObjectName(QStringLiteral("LabelNonConnesso"));
    QFont noticeFont = font;
    noticeFont.setPixelSize(NoticeFontPixelSize);
    LabelNonConnesso->setFont(noticeFont);
    setTextColour(LabelNonConnesso, Qt::red);
    LabelNonConnesso->setAlignment(Qt::AlignCenter);
    LabelNonConnesso->setFrameStyle(QFrame::Box | QFrame::Plain);
    LabelNonConnesso->setLineWidth(2);
    LabelNonConnesso->setContentsMargins(16, 8, 16, 8);
    LabelNonConnesso->setAutoFillBackground(true);
    LabelNonConnesso->setBackgroundRole(QPalette::Base);
    LabelNonConnesso->hide();

    // Bevels behind everything, as the designer stacks them; the notice over
    // everything, for good: no control is made after this.
    for (QFrame* bevel : {BevelLambda, BevelTps, BevelGiri, BevelAltri, BevelAltriTitolo, BevelAtt})
        bevel->lower();
    // The veil lets every click through to the controls under it. Its white at alpha 170 dims the
    // last values shown; resizeEvent stretches it over the whole window.
    VeloNonConnesso = new QWidget(this);
    VeloNonConnesso->setObjectName(QStringLiteral("VeloNonConnesso"));
    VeloNonConnesso->setAttribute(Qt::WA_TransparentForMouseEvents);
    VeloNonConnesso->setAutoFillBackground(true);
    QPalette veil = VeloNonConnesso->palette();
    veil.setColor(QPalette::Window, QColor(255, 255, 255, 170));
    VeloNonConnesso->setPalette(veil);
    VeloNonConnesso->hide();
    // The veil is raised first and the notice after it, so the notice lies on top of the veil.
    VeloNonConnesso->raise();
    LabelNonConnesso->raise();
}

void TFormVisualizza::readStoreValues()
{
    // Without a store, the limits, steps and lambda range keep their defaults.
    if (!m_confCar)
        return;
    // The range is used by lambdaCellIndex to choose the lit cell.
    m_lambdaRange = lambdaRange(int(m_confCar->GetParameter(ParameterId::LambdaProbeType)),
                                m_confCar->GetParameter(ParameterId::LambdaOffset));

    // The limits drive the track's selection and clip both bands, even though their labels never
    // show.
    m_upperLimit = int(m_confCar->GetParameter(ParameterId::ActuatorUpperLimit));
    m_lowerLimit = int(m_confCar->GetParameter(ParameterId::ActuatorLowerLimit));
    m_idleStepsUp = int(m_confCar->GetParameter(ParameterId::IdleStepsUp));
    m_idleStepsDown = int(m_confCar->GetParameter(ParameterId::IdleStepsDown));
    m_offIdleStepsUp = int(m_confCar->GetParameter(ParameterId::OffIdleStepsUp));
    m_offIdleStepsDown = int(m_confCar->GetParameter(ParameterId::OffIdleStepsDown));
    m_justOffIdleSteps = int(m_confCar->GetParameter(ParameterId::JustOffIdleSteps));
    LabelLimInf->setText(QString::number(m_lowerLimit));
    LabelLimSup->setText(QString::number(m_upperLimit));
}

void TFormVisualizza::applyScreenScale()
{
    // Designed on a screen of 800 x 600: its 570 pixels leave room for the
    // title bar.
    m_scale = Platform::scaleToScreen(this, Platform::DesignScreenHeight);
    TrackBarMax->setScale(screenScale());
}

void TFormVisualizza::applySecondKindLayout()
{
    // The second layout hides the whole Altri group and gives the speed bevel the TPS bevel's
    // width. With the design widths of 330 and 600, the dial's centre moves from x 173 to x 308.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{BevelAltri, BevelAltriTitolo, LabelVisAltri, LabelVisTemp,
                                         LabelTemp, LabelVisLivello, LabelLivello, LabelVisFunz})
        widget->hide();
    BevelGiri->resize(BevelTps->width(), BevelGiri->height());
}

void TFormVisualizza::placeDialLabels()
{
    const QRect bevel = BevelGiri->geometry();
    // The radius and centre come from the bevel alone. At design size: 260 * 2 / 7 = 74, and the
    // centre is (173, 394).
    m_dialRadius = bevel.height() * 2 / 7;
    m_dialCentre = QPoint(bevel.left() + bevel.width() / 2, bevel.top() + bevel.height() / 2);
    const int cx = m_dialCentre.x();
    const int cy = m_dialCentre.y();
    const int radius = m_dialRadius;
    // The 45 degree offset: 74 / 1.414 gives k = 52.
    const int k = int(radius / 1.414);
    // The label font's point size is used to raise the side labels so they are level with the
    // centre.
    const int points = qRound(QFontInfo(LabelRifGiri[1]->font()).pointSizeF());
    // Label n sits where the needle points at n thousand rpm: 0 at the lower left, 3 straight
    // above, 6 at the lower right, matching the angles in needleTip.
    const std::array<QPoint, 7> places = {
        QPoint(cx - k - 15, cy + k + 5),  QPoint(cx - radius - 15, cy - points),
        QPoint(cx - k - 20, cy - k - 15), QPoint(cx - 5, cy - radius - 20),
        QPoint(cx + k + 10, cy - k - 15), QPoint(cx + radius + 10, cy - points),
        QPoint(cx + k + 5, cy + k + 5),
    };
    for (int label = 0; label < 7; ++label)
        LabelRifGiri[label]->move(places[size_t(label)]);

    // The caption follows its text: translate places it.
    LabelGiri->move(cx - LabelGiri->width() / 2, cy + radius + 20);
}

void TFormVisualizza::placeDialCaption()
{
    // Under the hub and inside the face's inner ring: a longer caption sits
    // higher, where the face is wider, and takes a smaller font only when
    // even that is not enough.
    const int inner = m_dialRadius - DialRingWidth;
    // Thirty pixels above the bottom of the face, where the caption was designed to sit.
    const int designedTop = m_dialCentre.y() + m_dialRadius - 30;
    // The caption may rise no higher than a third of the radius below the centre, to stay clear of
    // the hub.
    const int highest = m_dialCentre.y() + m_dialRadius / 3;
    QFont captionFont = LabelVisContaGiri->font();
    for (;;) {
        LabelVisContaGiri->setFont(captionFont);
        LabelVisContaGiri->adjustSize();
        // Half the width, rounded up, so an odd width still fits.
        const int halfWidth = (LabelVisContaGiri->width() + 1) / 2;
        const int height = LabelVisContaGiri->height();
        // The caption's bottom may reach the point where the circle is exactly as wide as the
        // caption: y = cy + sqrt(inner² - halfWidth²). With inner 70 and halfWidth 42 that is cy +
        // 56. A caption as wide as the circle has no such point, so its bottom is held at the
        // centre.
        const int lowestBottom =
            halfWidth < inner
                ? m_dialCentre.y() + int(std::sqrt(double(inner * inner - halfWidth * halfWidth)))
                : m_dialCentre.y();
        const int top = std::min(designedTop, lowestBottom - height);
        // The loop stops once the caption fits at or below the highest line, or at the smallest
        // size. Each pass takes one pixel off the size, so it always ends.
        if (top >= highest || captionFont.pixelSize() <= SmallestCaptionPixels) {
            LabelVisContaGiri->move(m_dialCentre.x() - halfWidth, top);
            return;
        }
        captionFont.setPixelSize(captionFont.pixelSize() - 1);
    }
}

void TFormVisualizza::keepCaptionsClearOfValues()
{
    // Captions whose boxes stand one under another keep one font, so a
    // column reads evenly.
    const std::vector<std::vector<std::pair<QLabel*, QLabel*>>> columns = {
        {{LabelVisLambda, LabelLambda}},
        {{LabelVisTps, LabelTps}},
        {{LabelVisMinTps, LabelMinTps}},
        {{LabelVisTemp, LabelTemp}, {LabelVisLivello, LabelLivello}},
        {{LabelVisPos, LabelPos}, {LabelVisDefault, LabelDefault}},
    };
    for (const auto& column : columns) {
        QFont captionFont = font();
        // A column fits when every caption's text plus CaptionGap ends before its value box
        // starts.
        auto fits = [&] {
            const QFontMetrics metrics(captionFont);
            for (const auto& [caption, value] : column)
                if (caption->x() + metrics.horizontalAdvance(caption->text()) + CaptionGap >
                    value->x())
                    return false;
            return true;
        };
        // The actuator's captions stay near the window's text size: below
        // that they are no longer read at a glance, so they wrap instead.
        const bool wrapsInstead = column.front().first == LabelVisPos;
        const int smallest = wrapsInstead
                                 ? std::max(SmallestCaptionPixels, font().pixelSize() * 3 / 4)
                                 : SmallestCaptionPixels;
        while (!fits() && captionFont.pixelSize() > smallest)
            captionFont.setPixelSize(captionFont.pixelSize() - 1);
        const QFontMetrics metrics(captionFont);
        // The font found is applied to every caption in the column, even those that would fit at a
        // larger size.
        for (const auto& [caption, value] : column) {
            caption->setFont(captionFont);
            caption->setWordWrap(false);
            caption->adjustSize();
            const int room = value->x() - CaptionGap - caption->x();
            if (!wrapsInstead || metrics.horizontalAdvance(caption->text()) <= room)
                continue;
            // On two lines, centred beside its box.
            caption->setWordWrap(true);
            // Wrapped to the room left and centred on its box. For a box at y 432, 28 high, and a
            // caption 38 high: y = 432 + (28 - 38) / 2 = 427.
            caption->resize(room, caption->heightForWidth(room));
            caption->move(caption->x(), value->y() + (value->height() - caption->height()) / 2);
        }
    }
}

void TFormVisualizza::translate()
{
    // Replaces control texts and kept texts. Everything after it sizes and places controls from
    // the new texts.
    runTranslationBlock(this, translationTable(), LiveViewErrorCode, &m_keptTexts);
    // Captions size themselves to their text, keeping their left edge; the
    // dial's caption stays centred under the hub.
    for (QLabel* caption :
         {LabelVisLambda, LabelVisTps, LabelVisMinTps, LabelVisCutoff, LabelVisGiri, LabelVisAltri,
          LabelVisTemp, LabelVisLivello, LabelVisFunz, LabelVisAtt, LabelVisDefault, LabelVisPos})
        caption->adjustSize();
    // Only the width follows the text; the 22-pixel height is kept so the caption stays level with
    // LabelDef.
    LabelVisDef2->resize(LabelVisDef2->sizeHint().width(), LabelVisDef2->height());
    // The order matters: captions are sized first, then fitted beside their boxes, then the dial
    // caption and the notice, whose widths depend on the new texts.
    keepCaptionsClearOfValues();
    placeDialCaption();
    placeNotConnectedNotice();
}

void TFormVisualizza::placeNotConnectedNotice()
{
    LabelNonConnesso->adjustSize();
    QRect notice = LabelNonConnesso->geometry();
    // The notice is centred on the design's middle (399, 285), scaled by m_scale.
    notice.moveCenter(
        QPoint(Platform::mulDiv(DesignWidth / 2, m_scale.numerator, m_scale.denominator),
               Platform::mulDiv(DesignHeight / 2, m_scale.numerator, m_scale.denominator)));
    LabelNonConnesso->move(notice.topLeft());
}

void TFormVisualizza::showConnectionState(bool connected)
{
    // The visibility is set on every call, even when the state has not changed.
    LabelNonConnesso->setVisible(!connected);
    VeloNonConnesso->setVisible(!connected);
    // A repeated state ends here, so m_pausedAt keeps the moment of the first disconnection.
    if (connected == m_connected)
        return;
    m_connected = connected;
    // The time at disconnection is frozen for showRecordingTime to show as paused.
    if (!connected)
        m_pausedAt = elapsedText();
    // No rows are written without the ECU: the recording says so.
    showRecordingState();
}

void TFormVisualizza::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // On a screen wider than the design's shape the view stays in the
    // middle, not in a corner.
    const int before = m_centringOffset;
    // Updates m_centringOffset to the new shift of the design area within the window.
    Platform::keepDesignCentred(
        this, Platform::mulDiv(DesignWidth, m_scale.numerator, m_scale.denominator),
        &m_centringOffset);
    // The dial is painted, not a control: it moves with them.
    m_dialCentre.rx() += m_centringOffset - before;
    // The veil always covers the whole window, whatever its size.
    VeloNonConnesso->setGeometry(rect());
}

double TFormVisualizza::screenScale() const
{
    return m_scale.value();
}

int TFormVisualizza::usableTrackLength() const
{
    // The track's height less 31 scaled pixels, rounded down. At scale 1 that is 380 - 31 = 349.
    return int(std::floor(TrackBarMax->height() - screenScale() * 31));
}

// ---------------------------------------------------------------- polling

void TFormVisualizza::Timer1Timer()
{
    // Taken before the read, so the row carries the moment the read was asked for.
    const qint64 askedAt = m_datalog.elapsedMilliseconds();
    const LivePoller::Tick tick = m_poller.tick();
    // Without the ECU nothing was read: the values stand as they are.
    if (tick.connected) {
        // Slow displays are refreshed only on the turns marked slow; fast displays on every
        // connected tick.
        if (tick.slowTurn)
            refreshSlowDisplays();
        refreshFastDisplays();
    }
    // Called on every tick, connected or not; m_datalog.record decides what it writes.
    recordTick(tick, askedAt);
}

// ---------------------------------------------------------------- recording

void TFormVisualizza::ButtonRegistraClick()
{
    // The datalog's open state alone decides whether a press starts or stops.
    if (m_datalog.isOpen())
        stopRecording();
    else
        startRecording();
}

void TFormVisualizza::startRecording()
{
    // The datalog folder lies beside the configurations folder of the current data.
    const QString folder =
        Datalog::folderBeside(ConfigurationPaths::configurationsFolder(GlobalData::current()));
    // When creation fails, the message gives the folder reason if the folder could not be made,
    // and the generic write reason otherwise.
    if (!m_datalog.create(folder, QDateTime::currentDateTime())) {
        const bool noFolder = m_datalog.error() == DatalogWriter::Error::CannotCreateFolder;
        Messages::reportFailure(this, windowTitle(), kept(KeyRecordFailed), m_datalog.path(),
                                noFolder ? kept(KeyNoFolder)
                                         : Messages::reasonText(FileProblem::CannotWrite));
    }
    // A recording started without the ECU pauses at its own start.
    m_pausedAt = elapsedText();
    showRecordingState();
}

void TFormVisualizza::stopRecording()
{
    // Taken before close, so the mark can still name the file afterwards.
    m_recordedPath = m_datalog.path();
    m_datalog.close();
    showRecordingState();
}

// Writes what the tick read; reads nothing of its own.
void TFormVisualizza::recordTick(const LivePoller::Tick& tick, qint64 askedAt)
{
    if (!m_datalog.isOpen())
        return;
    // False means the file can no longer be written.
    const bool written = m_datalog.record(m_poller, tick, askedAt);
    // The box names the file that stopped; no earlier one is "recorded".
    if (!written)
        m_recordedPath.clear();
    // Ten times a second only the time moves; the button and the mark follow
    // a recording that ended, or a file opened from outside.
    showRecordingState();
    // The button and mark are updated before the message, so the window behind it already shows
    // the stopped state.
    if (!written)
        Messages::reportFailure(this, windowTitle(), kept(KeyRecordStopped), m_datalog.path(),
                                Messages::reasonText(FileProblem::CannotWrite));
}

void TFormVisualizza::showRecordingState()
{
    const bool recording = m_datalog.isOpen();
    // The caption names what a press will do: Stop while recording, Record otherwise.
    ButtonRegistra->setText(kept(recording ? KeyStop : KeyRecord));
    if (recording) {
        showRecordingTime();
    } else if (!m_recordedPath.isEmpty()) {
        // Where the rows went, with its folder, so that it can be found.
        const QFileInfo file(m_recordedPath);
        // A name longer than the whole room loses its middle, never the end
        // that tells the recordings apart; the tip has the whole path.
        const QString name = LabelRegistrazione->fontMetrics().elidedText(
            file.dir().dirName() + QLatin1Char('/') + file.fileName(), Qt::ElideMiddle,
            LabelRegistrazione->contentsRect().width());
        // withNumber fills the %1 of the kept text with the name.
        LabelRegistrazione->setText(Messages::withNumber(kept(KeyRecorded), name));
        LabelRegistrazione->setToolTip(QDir::toNativeSeparators(m_recordedPath));
    }
    // With neither a recording nor a known file, the label is hidden and keeps its old text.
    LabelRegistrazione->setVisible(recording || !m_recordedPath.isEmpty());
}

QString TFormVisualizza::elapsedText() const
{
    // Whole seconds as mm:ss. The minutes are not capped: 3725 seconds gives 62:05.
    const qint64 seconds = m_datalog.elapsedMilliseconds() / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TFormVisualizza::showRecordingTime()
{
    // Without the ECU no rows are written: the time stands still, marked as
    // a pause, until it is back.
    LabelRegistrazione->setText(m_connected
                                    ? Messages::withNumber(kept(KeyRecording), elapsedText())
                                    : Messages::withNumber(kept(KeyRecordingPaused), m_pausedAt));
}

QString TFormVisualizza::kept(const char* key) const
{
    // An unknown key gives an empty string. Every key used here is seeded in the constructor.
    return m_keptTexts.value(QLatin1String(key));
}

// ---------------------------------------------------------------- displays

// The default locale is the system's unless a test chose another.
QString TFormVisualizza::voltageText(int hundredths) const
{
    // Hundredths of a volt shown with two decimals in the current locale: 253 gives "2.53 V", or
    // "2,53 V" in an Italian locale.
    return QLocale().toString(hundredths / 100.0, 'f', 2) + QLatin1Char(' ') +
           m_keptTexts.value(QLatin1String(KeyVolt));
}

void TFormVisualizza::refreshSlowDisplays()
{
    LabelMinTps->setText(voltageText(m_slow.idleTps));
    // A temperature the ECU does not report shows the kept "not available" text.
    LabelTemp->setText(m_slow.temperatureAvailable
                           ? QString::number(m_slow.temperature) + QLatin1Char(' ') +
                                 m_keptTexts.value(QLatin1String(KeyDegrees))
                           : m_keptTexts.value(QLatin1String(KeyNotAvailable)));
    LabelLivello->setText(QString::number(m_slow.gasLevel));

    // The fuel in use picks both the text and its colour.
    LabelComm->setText(m_keptTexts.value(QLatin1String(m_slow.onGas ? KeyGas : KeyPetrol)));
    setTextColour(LabelComm, m_slow.onGas ? GasColour : PetrolColour);

    // The selection spans from the upper to the lower limit, each counted from the track's other
    // end.
    TrackBarMax->setSelection(ActuatorTrack::Maximum - m_upperLimit,
                              ActuatorTrack::Maximum - m_lowerLimit);
    LabelDefault->setText(QString::number(m_slow.defaultPosition));
    // The markers must move first: refreshBands centres the bands on LabelDef's new middle.
    refreshActuatorMarkers();
    refreshBands();
}

void TFormVisualizza::refreshActuatorMarkers()
{
    // The first position lies 4 scaled pixels below the track's top. defaultMarkerTop spreads the
    // default position over the usable length from there.
    const int firstPosition = TrackBarMax->y() + int(std::floor(screenScale() * 4));
    const int top = defaultMarkerTop(m_slow.defaultPosition, usableTrackLength(), firstPosition);
    moveTop(LabelDef, top);
    moveTop(LabelVisDef2, top);
}

void TFormVisualizza::refreshBands()
{
    const int length = usableTrackLength();
    const int middle = LabelDef->y() + LabelDef->height() / 2;
    // The off-idle band depends on the current TPS zone. Both bands are clipped to the actuator's
    // limits.
    const BandSteps offIdle =
        offIdleBand(m_fast.tpsZone, m_justOffIdleSteps, m_offIdleStepsUp, m_offIdleStepsDown,
                    m_slow.defaultPosition, m_upperLimit, m_lowerLimit);
    const BandSteps idle = clippedBand(m_idleStepsUp, m_idleStepsDown, m_slow.defaultPosition,
                                       m_upperLimit, m_lowerLimit);
    const std::pair<ColourCell*, BandSteps> bands[] = {{ShapeFMin, offIdle}, {ShapeMin, idle}};
    for (const auto& [shape, steps] : bands) {
        const BandGeometry geometry = bandGeometry(steps, length, middle);
        // A negative height from the geometry is shown as no band at all.
        shape->setGeometry(shape->x(), geometry.top, shape->width(), std::max(0, geometry.height));
    }
}

void TFormVisualizza::refreshFastDisplays()
{
    LabelTps->setText(voltageText(m_fast.tps));
    refreshTpsZoneBar();

    // Inverted, like the selection in refreshSlowDisplays.
    TrackBarMax->setPosition(ActuatorTrack::Maximum - m_fast.actuatorPosition);
    LabelPos->setText(QString::number(m_fast.actuatorPosition));
    // The bands show only while the slow reading marks them valid.
    ShapeFMin->setVisible(m_slow.bandsValid);
    ShapeMin->setVisible(m_slow.bandsValid);

    // The colours follow the limits even though those captions are hidden.
    setTextColour(LabelVisLimSup, limitColour(m_fast.atUpperLimit));
    setTextColour(LabelVisLimInf, limitColour(m_fast.atLowerLimit));
    LabelVisCutoff->setVisible(m_fast.cutoff);

    LabelLambda->setText(voltageText(m_fast.lambda));
    refreshLambdaBar();

    LabelGiri->setText(QString::number(m_fast.rpm) + QLatin1Char(' ') +
                       m_keptTexts.value(QLatin1String(KeyRpm)));
    // The needle moves from where it was last drawn, so that a tick without
    // a new reading (no connection, a failed read) repaints nothing.
    if (m_fast.rpm != m_needleSpeed) {
        moveNeedle(m_needleSpeed, m_fast.rpm);
        m_needleSpeed = m_fast.rpm;
    }
}

void TFormVisualizza::refreshTpsZoneBar()
{
    // Zones above 3 light the last cell, so the index stays within TpsCells and TpsZoneColours.
    const int zone = std::min(m_fast.tpsZone, 3);
    const QColor windowColour = palette().color(QPalette::Active, QPalette::Base);
    // The old cell goes back to the window colour only when the zone moved; the new one is always
    // coloured again.
    if (zone != m_shownTpsZone)
        TpsCells[m_shownTpsZone]->setColour(windowColour);
    TpsCells[zone]->setColour(TpsZoneColours[size_t(zone)]);
    m_shownTpsZone = zone;
}

void TFormVisualizza::refreshLambdaBar()
{
    // The cell comes from the voltage within the probe's range; its colour comes from the lambda
    // state.
    const int index = LiveDecoding::lambdaCellIndex(m_fast.lambda, m_lambdaRange);
    m_lambdaIndex = index;
    const QColor windowColour = palette().color(QPalette::Active, QPalette::Base);
    if (index != m_shownLambdaIndex)
        LambdaCells[m_shownLambdaIndex]->setColour(windowColour);
    LambdaCells[index]->setColour(LambdaStateColours[size_t(m_fast.lambdaState)]);
    m_shownLambdaIndex = index;
}

// ---------------------------------------------------------------- the dial

QPoint TFormVisualizza::needleTip(int speed) const
{
    const double pi = 3.14159265358979323846;
    // The 270 degree sweep starts at 225 degrees for 0 rpm and reaches -45 degrees at 6000. At
    // 3000 rpm the angle is 90 degrees, straight up. Speeds past 6000 are not clamped.
    const double angle = (225.0 - speed / 6000.0 * 270.0) * pi / 180.0;
    // The needle is 60% of the radius: 44 pixels for a radius of 74, so at 3000 rpm the tip is
    // (cx, cy - 44).
    const int length = int(m_dialRadius * 0.6);
    // y takes the sine with a minus sign because screen y grows downward.
    return QPoint(m_dialCentre.x() + int(length * std::cos(angle)),
                  m_dialCentre.y() - int(length * std::sin(angle)));
}

QRect TFormVisualizza::needleBounds(int speed) const
{
    // Half the pen plus 2 pixels covers the stroke's width and its antialiased edge.
    const int margin = NeedlePenWidth / 2 + 2;
    // normalized, because the tip may lie left of or above the centre.
    return QRect(m_dialCentre, needleTip(speed))
        .normalized()
        .adjusted(-margin, -margin, margin, margin);
}

void TFormVisualizza::moveNeedle(int fromSpeed, int toSpeed)
{
    // Only the strip under the old and the new needle is painted again.
    QRegion dirty(needleBounds(fromSpeed));
    dirty += needleBounds(toSpeed);
    update(dirty);
}

void TFormVisualizza::paintEvent(QPaintEvent* event)
{
    // The dial's box with a pixel to spare; a repaint elsewhere skips all painting here.
    const QRect dial(m_dialCentre.x() - m_dialRadius - 1, m_dialCentre.y() - m_dialRadius - 1,
                     2 * m_dialRadius + 3, 2 * m_dialRadius + 3);
    if (!event->rect().intersects(dial))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDial(painter);
    // Always the current reading, which refreshFastDisplays also stores in m_needleSpeed.
    paintNeedle(painter, m_fast.rpm, Qt::white);
}

void TFormVisualizza::paintDial(QPainter& painter) const
{
    const int cx = m_dialCentre.x();
    const int cy = m_dialCentre.y();
    const int radius = m_dialRadius;
    // The inner face is 4 pixels inside the ring, matching DialRingWidth. b is its 45 degree
    // offset.
    const int a = radius - 4;
    const int b = int(a / 1.414);

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Platform::Colour::Desktop);
    painter.drawEllipse(QPointF(cx, cy), radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Platform::Colour::ActiveCaption);
    painter.drawEllipse(QPointF(cx, cy), a, a);

    painter.setPen(QPen(Qt::white, 2));
    // Short ticks at the four diagonals: 0, 2000, 4000 and 6000 rpm.
    painter.drawLine(cx - b, cy + b, cx - b + 10, cy + b - 10);
    painter.drawLine(cx - b, cy - b, cx - b + 10, cy - b + 10);
    painter.drawLine(cx + b, cy - b, cx + b - 10, cy - b + 10);
    painter.drawLine(cx + b, cy + b, cx + b - 10, cy + b - 10);
    painter.setPen(QPen(Qt::white, 3));
    // Longer ticks at the top, left and right: 3000, 1000 and 5000 rpm. The bottom lies in the gap
    // of the sweep.
    painter.drawLine(cx, cy - a, cx, cy - a + 15);
    painter.drawLine(cx - a, cy, cx - a + 15, cy);
    painter.drawLine(cx + a, cy, cx + a - 15, cy);

    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    // The hub covers the needle's root at the centre.
    painter.drawEllipse(QRectF(cx - 5, cy - 5, 10, 10));
}

void TFormVisualizza::paintNeedle(QPainter& painter, int speed, const QColor& colour) const
{
    // The round cap keeps the tip and root smooth; needleBounds' margin allows for it.
    painter.setPen(QPen(colour, NeedlePenWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(m_dialCentre, needleTip(speed));
}
