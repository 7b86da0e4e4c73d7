#include "TFormConfSw.h"

#include "EditorPages.h"
#include "EditorWindow.h"
#include "RowEditor.h"

#include "ConfCar.h"
#include "EcuLink.h"
#include "EditorOptions.h"
#include "Globals.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include <cmath>
#include <iterator>

using namespace EditorOptions;

namespace {

TFormConfSw& software(QWidget* window)
{
    return *static_cast<TFormConfSw*>(window);
}
void signedValue(QWidget* window, HandlerMode mode)
{
    software(window).signedHandler(mode);
}
void idleEntry(QWidget* window, HandlerMode mode)
{
    software(window).idleEntryHandler(mode);
}
void idleExit(QWidget* window, HandlerMode mode)
{
    software(window).idleExitHandler(mode);
}
void fixedIdleTpsOption(QWidget* window, HandlerMode mode)
{
    software(window).fixedIdleTpsHandler(mode);
}
void limitedOpening(QWidget* window, HandlerMode mode)
{
    software(window).limitedOpeningHandler(mode);
}
void fullPower(QWidget* window, HandlerMode mode)
{
    software(window).fullPowerHandler(mode);
}
void openLoop(QWidget* window, HandlerMode mode)
{
    software(window).openLoopHandler(mode);
}
void enrich(QWidget* window, HandlerMode mode)
{
    software(window).enrichHandler(mode);
}

constexpr int CaptionLength = 60;

// A row whose caption keeps its design text (captionLength 0) or comes from
// the dictionary.
constexpr EditorRow edit(const char* caption, const char* text, const char* control, double minimum,
                         double maximum, double step, RowUnit unit, int id, int element = -1,
                         int captionLength = CaptionLength)
{
    return {caption, text, captionLength, control, RowControl::Edit, minimum, maximum, step,
            unit,    id,   element,       nullptr, nullptr,          0,       0,       false};
}

constexpr EditorRow signedEdit(const char* caption, const char* text, const char* control, int id)
{
    return {caption,
            text,
            CaptionLength,
            control,
            RowControl::Edit,
            -120,
            120,
            1,
            RowUnit::None,
            id,
            -1,
            signedValue,
            nullptr,
            0,
            0,
            true};
}

constexpr EditorRow box(const char* caption, const char* text, const char* control, int id,
                        RowHandler handler, int captionLength = CaptionLength)
{
    return {caption,
            text,
            captionLength,
            control,
            RowControl::Check,
            0,
            0,
            1,
            RowUnit::None,
            id,
            -1,
            handler,
            nullptr,
            0,
            0,
            false};
}

// The band entries are rebuilt at construction with the system's separator.
constexpr ListEntry BandEntries[] = {{nullptr, "25%"}, {nullptr, "12,5%"}, {nullptr, "6%"},
                                     {nullptr, "3%"},  {nullptr, "1,5%"},  {nullptr, "0,75%"}};

constexpr EditorRow bandList()
{
    return {"LabelFasciaDec",
            "Larghezza fascia per decelerazione",
            CaptionLength,
            "ComboFasciaDec",
            RowControl::List,
            0,
            7,
            1,
            RowUnit::None,
            70,
            -1,
            nullptr,
            BandEntries,
            int(std::size(BandEntries)),
            0,
            false};
}

const EditorRow SoftwareRows[TFormConfSw::RowTotal] = {
    edit("LabelLambdaMinimo", "Riferimento lambda al minimo", "EditLambdaMin", 0, 5, 0.01,
         RowUnit::Volt, 27, 0),
    edit("LabelTAperturaMin", "Tempo tra passi in apertura al minimo", "EditPassiAp", 5, 255, 1,
         RowUnit::MilliSec, 9),
    edit("LabelTChiusuraMin", "Tempo tra passi in chiusura al minimo", "EditPassiCh", 5, 255, 1,
         RowUnit::MilliSec, 10),
    edit("LabelMaxApMin", "Passi in apertura al minimo oltre default", "EditMaxApMin", 0, 255, 1,
         RowUnit::None, 31),
    edit("LabelMinApMin", "Passi in chiusura al minimo sotto default", "EditMinApMin", 0, 255, 1,
         RowUnit::None, 32),
    box("LabelOpAttMin", "Opzione attuatore in entrata al minimo", "CheckAttMin", 17, idleEntry),
    signedEdit("LabelPosAttMin", "Posizione attuatore in entrata al minimo (def +/-)",
               "EditPosAttMin", 17),
    signedEdit("LabelAttSondaFredda", "Posizione attuatore a sonda fredda (def. +/-)",
               "EditAttSondaFredda", 55),
    box("LabelBloccoTps", "Opzione minimo TPS fisso", "CheckBloccoTps", 68, fixedIdleTpsOption),
    edit("LabelValoreTpsBloccato", "Valore del tps", "EditTpsBloccato", FixedIdleTpsMinimum, 5,
         0.01, RowUnit::Volt, 25, 0),
    edit("LabelIstMin", "Isteresi minimo TPS", "EditIstMin", 0, 5, 0.01, RowUnit::Volt, 24),
    edit("LabelIstBosch", "Isteresi Mono Bosch", "EditIstBosch", 0, 5, 0.01, RowUnit::Volt, 23),
    edit("LabelLambdaCrociera", "Riferimento sonda lambda in crociera", "EditLambdaCrociera", 0, 5,
         0.01, RowUnit::Volt, 28),
    edit("LabelTApertura", "Tempo tra passi in apertura in crociera", "EditTPassiAp", 5, 255, 1,
         RowUnit::MilliSec, 12),
    edit("LabelTChiusura", "Tempo tra passi in chiusura in crociera", "EditTPassiCh", 5, 255, 1,
         RowUnit::MilliSec, 13),
    edit("LabelInvIngr", "Numero passi a ingrassare al primo magro", "EditInvIngr", 0, 255, 1,
         RowUnit::None, 45),
    edit("LabelInvSmagr", "Numero passi a smagrire al primo grasso", "EditInvSmagr", 0, 255, 1,
         RowUnit::None, 44),
    edit("LabelMaxApFMin", "Passi in apertura fuori minimo oltre default", "EditMaxApFMin", 0, 255,
         1, RowUnit::None, 33),
    edit("LabelMinApFMin", "Passi in chiusura fuori minimo sotto default", "EditMinApFMin", 0, 255,
         1, RowUnit::None, 34),
    box("LabelOpAttEscoMin", "Opzione attuatore in uscita dal minimo", "CheckAttEscoMin", 18,
        idleExit),
    signedEdit("LabelAttEscoMin", "Posizione quando esco dal minimo (def +/-)", "EditAttEscoMin",
               18),
    box("LabelApTps", "Opzione apertura limitata con TPS appena fuori minimo", "CheckApTps", 19,
        limitedOpening),
    // 255 switches the limited opening off: the row never sends it.
    edit("LabelPassiApTps", "Passi apertura appena fuori minimo", "EditPassiApTps",
         limitedOpeningRange().minimum, limitedOpeningRange().maximum, 1, RowUnit::None, 19),
    box("LabelSbanaNormale", "Max potenza come minimo/fuori minimo", "CheckSbanaNormal", 46,
        fullPower, 0),
    edit("LabelTpsFasciaAppr", "Valore Tps iniziale fascia di apprendimento", "EditTpsFascia", 0, 5,
         0.01, RowUnit::Volt, 25, 1, 0),
    edit("LabelTpsPotenza", "Valore Tps per inizio potenza", "EditTpsPotenza", 0, 5, 0.01,
         RowUnit::Volt, 25, 2),
    edit("LabelGiriPotenza", "Riferimento giri per inizio potenza", "EditGiriPotenza", 1000, 7000,
         50, RowUnit::Giri, 48),
    edit("LabelTAperturaPotenza", "Tempo tra passi in apertura in max potenza",
         "EditTPassiApPotenza", 5, 255, 1, RowUnit::MilliSec, 14, -1, 0),
    edit("LabelTChiusuraPotenza", "Tempo tra passi in chiusura in max potenza",
         "EditTPassiChPotenza", 5, 255, 1, RowUnit::MilliSec, 15, -1, 0),
    edit("LabelTSgolfaPotenza", "Tempo tra passi sgolfamento in max potenza", "EditTPassiSgolfa", 5,
         255, 1, RowUnit::MilliSec, 16, -1, 0),
    box("LabelOpenLoop", "Opzione Open Loop in max potenza", "CheckOpenLoop", 43, openLoop),
    // 0 switches the open loop off: the row never sends it.
    edit("LabelAttOpenLoop", "Posizione attuatore in Open Loop", "EditAttOpenLoop",
         openLoopRange().minimum, openLoopRange().maximum, 1, RowUnit::None, 43),
    box("LabelIngrassa", "Opzione ingrassa in giusto", "CheckIngrassa", 69, enrich),
    edit("LabelOffsetLambda", "Offset riferimento Lambda (per sonda 0,8-1,6V)", "EditOffsetLambda",
         0, 5, 0.1, RowUnit::Volt, 30),
    bandList(),
    edit("LabelTempoDec", "Tempo per uscire dalla decelerazione", "EditTempoDec", 0, 4960, 160,
         RowUnit::MilliSec, 71),
};

constexpr EditorVariations SoftwareVariations{
    /*visibleRowsOnly*/ false,
    /*pageKeysForWindow*/ true,
    /*editLengthLimit*/ 0,
    /*fillLastToFirst*/ true,
    /*handlerAroundValue*/ true,
    /*unitCaptionWhenEnabled*/ true,
    /*restoreCaptionOnLeave*/ true,
};

constexpr OptionGroup SoftwareOptions[] = {
    {TFormConfSw::RowAttMin, TFormConfSw::RowPosAttMin},
    {TFormConfSw::RowBloccoTps, TFormConfSw::RowTpsBloccato},
    {TFormConfSw::RowAttEscoMin, TFormConfSw::RowPosAttEscoMin},
    {TFormConfSw::RowApTps, TFormConfSw::RowPassiApTps},
    {TFormConfSw::RowSbanaNormal, TFormConfSw::RowSbanaNormal},
    {TFormConfSw::RowOpenLoop, TFormConfSw::RowAttOpenLoop},
    {TFormConfSw::RowIngrassa, TFormConfSw::RowIngrassa},
};

constexpr int MonoBoschTps = 4;
constexpr double IdleExitTicked = 5;

} // namespace

TFormConfSw::TFormConfSw(QWidget* owner, ConfCar* confCar, EcuLink* link)
    : QDialog(owner), m_confCar(confCar ? confCar : Globals::confCar()),
      m_link(link ? link : Globals::link())
{
    setObjectName(QStringLiteral("TFormConfSw"));
    m_editor = new RowEditor(this, SoftwareRows, RowTotal, SoftwareVariations, m_confCar, m_link);
    buildForm();
    Platform::scaleToScreen(this);
    runTranslationBlock(this, translationTable(), SoftwareErrorCode, &m_keptTexts);
    m_editor->setKeptTexts(m_keptTexts);
    m_editor->activate();
}

TFormConfSw::~TFormConfSw() = default;

const EditorRow* TFormConfSw::rows()
{
    return SoftwareRows;
}

const TranslationTable& TFormConfSw::translationTable()
{
    static const TranslationTable table = [] {
        TranslationTable entries = {
            captionOf("PageMinimo", 30),       captionOf("PageCrociera", 30),
            captionOf("PageMaxPotenza", 30),   captionOf("PageAltre", 30),
            captionOf("LabelSoloAdapter", 60),
        };
        const TranslationTable rows = RowEditor::translationEntries(SoftwareRows, RowTotal);
        entries.insert(entries.end(), rows.begin(), rows.end());
        const TranslationTable own = {
            captionOf("LabelLimiti", 45),
            captionOf("LabelGoVis", 45),
            captionOf("ButtonEsci", 20),
            captionOf("LabelNonConnesso", "MessNoConn", 30),
            windowCaption("FinestraConfSoftware", 50),
        };
        entries.insert(entries.end(), own.begin(), own.end());
        return entries;
    }();
    return table;
}

QStringList TFormConfSw::decelerationBandEntries()
{
    const QString separator = Platform::decimalSeparator();
    return {QStringLiteral("25%"),
            QStringLiteral("12") + separator + QStringLiteral("5%"),
            QStringLiteral("6%"),
            QStringLiteral("3%"),
            QStringLiteral("1") + separator + QStringLiteral("5%"),
            QStringLiteral("0") + separator + QStringLiteral("75%")};
}

void TFormConfSw::buildForm()
{
    frameEditorWindow(this, QStringLiteral("Configurazioni Software avanzate"));
    PageControl1 = createPageControl(this);
    QWidget* pages[] = {
        EditorPages::addPage(PageControl1, "PageMinimo", "Configurazione minimo"),
        EditorPages::addPage(PageControl1, "PageCrociera", "Configurazione crociera"),
        EditorPages::addPage(PageControl1, "PageMaxPotenza", "Configurazione max potenza"),
        EditorPages::addPage(PageControl1, "PageAltre", "Varie"),
    };
    m_pages = new EditorPages(*m_editor, PageControl1, {0, 12, 23, 32});
    m_editor->createControls([this, &pages](int row) { return pages[m_pages->pageOfRow(row)]; });
    m_pages->layoutRows();
    m_editor->setOptionGroups(SoftwareOptions, int(std::size(SoftwareOptions)));

    QComboBox* bands = m_editor->list(RowFasciaDec);
    const QStringList entries = decelerationBandEntries();
    for (int entry = 0; entry < entries.size(); ++entry)
        bands->setItemText(entry, entries[entry]);

    // The last two rows work only with a TPS adapter: say so beside them.
    QWidget* bandCaption = m_editor->caption(RowFasciaDec);
    LabelSoloAdapter = new QLabel(QStringLiteral("Solo con Tps Adapter"), pages[PageAltre]);
    LabelSoloAdapter->setObjectName(QStringLiteral("LabelSoloAdapter"));
    LabelSoloAdapter->move(bandCaption->x(), bandCaption->y() - 30);
    Platform::setTextColour(LabelSoloAdapter, Platform::Colour::Maroon);

    const EditorFooter footer =
        EditorFooter::create(this, *m_editor, 488, false, QStringLiteral("&Esci"));
    LabelNonConnesso = footer.LabelNonConnesso;
    LabelLimiti = footer.LabelLimiti;
    LabelGoVis = footer.LabelGoVis;
    ButtonEsci = footer.ButtonEsci;
}

void TFormConfSw::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_filled)
        fillWindow();
}

void TFormConfSw::fillWindow()
{
    m_filled = true;
    m_editor->showConnectionState(m_link && m_link->IsConnected() != 0);
    m_editor->fillRows();
    if (int(std::floor(m_confCar->GetParameter(3))) != MonoBoschTps)
        m_editor->showRow(RowIstBosch, false);
    m_pages->startOnPage(Tag & 0xFF);
}

void TFormConfSw::done(int result)
{
    Tag = m_pages->activePage();
    QDialog::done(result);
}

// ---------------------------------------------------------------------------
// Row handlers

void TFormConfSw::signedHandler(HandlerMode mode)
{
    double& value = m_editor->currentValue;
    value = mode == HandlerMode::Show ? signedShown(value) : signedStored(value);
}

void TFormConfSw::idlePositionOption(int box, int positionRow, int id, double tickedPosition,
                                     HandlerMode mode)
{
    const bool ticked =
        m_editor->settleOption(box, mode, idlePositionOn(m_confCar->GetParameter(id)));
    if (mode == HandlerMode::Show)
        return;
    if (ticked)
        m_editor->showValue(positionRow, tickedPosition);
    const double written =
        ticked ? signedStored(m_editor->shownNumber(positionRow)) : IdlePositionOff;
    if (m_confCar->SetParameter(id, written) == 0)
        m_editor->showStoreAfterRefusal(box);
}

void TFormConfSw::idleEntryHandler(HandlerMode mode)
{
    idlePositionOption(RowAttMin, RowPosAttMin, 17, 0, mode);
}

void TFormConfSw::idleExitHandler(HandlerMode mode)
{
    idlePositionOption(RowAttEscoMin, RowPosAttEscoMin, 18, IdleExitTicked, mode);
}

void TFormConfSw::fixedIdleTpsHandler(HandlerMode mode)
{
    const bool ticked =
        m_editor->settleOption(RowBloccoTps, mode, flagOn(m_confCar->GetParameter(68)));
    if (mode == HandlerMode::Show)
        return;
    // The box writes the fixed value first; never one its own row refuses.
    const double tps = fixedIdleTps(m_editor->shownNumber(RowTpsBloccato));
    m_editor->showValue(RowTpsBloccato, tps);
    const bool accepted = m_confCar->SetElement(25, 0, tps) != 0 &&
                          m_confCar->SetParameter(68, flagValue(ticked)) != 0;
    if (!accepted)
        m_editor->showStoreAfterRefusal(RowBloccoTps);
}

void TFormConfSw::limitedOpeningHandler(HandlerMode mode)
{
    const double stored = m_confCar->GetParameter(19);
    const bool ticked = m_editor->settleOption(RowApTps, mode, limitedOpeningOn(stored));
    if (mode == HandlerMode::Show) {
        m_editor->showValue(RowPassiApTps, int(std::floor(stored)) & 0xFF);
        return;
    }
    if (ticked)
        m_editor->showValue(RowPassiApTps, LimitedOpeningTicked);
    const double written = ticked ? m_editor->shownNumber(RowPassiApTps) : LimitedOpeningOff;
    if (m_confCar->SetParameter(19, written) == 0)
        m_editor->showStoreAfterRefusal(RowApTps);
}

void TFormConfSw::fullPowerHandler(HandlerMode mode)
{
    const bool ticked =
        m_editor->settleOption(RowSbanaNormal, mode, fullPowerOn(m_confCar->GetParameter(46)));
    if (mode == HandlerMode::Apply && m_confCar->SetParameter(46, fullPowerValue(ticked)) == 0)
        m_editor->showStoreAfterRefusal(RowSbanaNormal);
}

void TFormConfSw::openLoopHandler(HandlerMode mode)
{
    const double stored = m_confCar->GetParameter(43);
    const bool ticked = m_editor->settleOption(RowOpenLoop, mode, openLoopOn(stored));
    if (mode == HandlerMode::Show) {
        m_editor->showValue(RowAttOpenLoop, int(std::floor(stored)) & 0xFF);
        return;
    }
    const double written = openLoopValue(ticked);
    m_editor->showValue(RowAttOpenLoop, written);
    if (m_confCar->SetParameter(43, written) == 0)
        m_editor->showStoreAfterRefusal(RowOpenLoop);
}

void TFormConfSw::enrichHandler(HandlerMode mode)
{
    const bool ticked =
        m_editor->settleOption(RowIngrassa, mode, flagOn(m_confCar->GetParameter(69)));
    if (mode == HandlerMode::Apply && m_confCar->SetParameter(69, flagValue(ticked)) == 0)
        m_editor->showStoreAfterRefusal(RowIngrassa);
}
