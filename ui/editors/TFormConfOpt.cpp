#include "TFormConfOpt.h"

#include "EditorPages.h"
#include "EditorWindow.h"
#include "RowEditor.h"

#include "ConfCar.h"
#include "EcuLink.h"
#include "EditorOptions.h"
#include "Globals.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include <cmath>

using namespace EditorOptions;

namespace {

TFormConfOpt& optional(QWidget* window)
{
    return *static_cast<TFormConfOpt*>(window);
}
void overRev(QWidget* window, HandlerMode mode)
{
    optional(window).overRevHandler(mode);
}
void lowLevel(QWidget* window, HandlerMode mode)
{
    optional(window).lowLevelHandler(mode);
}
void fixedDefault(QWidget* window, HandlerMode mode)
{
    optional(window).fixedDefaultHandler(mode);
}
void kickDown(QWidget* window, HandlerMode mode)
{
    optional(window).kickDownHandler(mode);
}
void cutOff(QWidget* window, HandlerMode mode)
{
    optional(window).cutOffHandler(mode);
}

constexpr int CaptionLength = 60;

constexpr EditorRow edit(const char* caption, const char* text, const char* control, double minimum,
                         double maximum, double step, RowUnit unit, int id)
{
    return {caption, text,    CaptionLength, control, RowControl::Edit,
            minimum, maximum, step,          unit,    id,
            -1,      nullptr, nullptr,       0,       0,
            false};
}

constexpr EditorRow box(const char* caption, const char* text, const char* control, int id,
                        RowHandler handler)
{
    return {caption,
            text,
            CaptionLength,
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

const EditorRow OptionalRows[TFormConfOpt::RowTotal] = {
    edit("LabelTempCambio", "Temperatura minima per il cambio", "EditTCambio", 15, 40, 1,
         RowUnit::Gradi, 58),
    edit("LabelTempPartenzaGas", "Temperatura motore per partenza a gas", "EditTPartenzaGas", 30,
         80, 1, RowUnit::Gradi, 74),
    box("LabelAbilFuoriGiri", "Opzione ritorno a benzina in fuori giri", "CheckFuoriGiri", 62,
        overRev),
    edit("LabelFuoriGiri", "Soglia di intervento del fuori giri", "EditFuoriGiri", 4000,
         OverRevMaximum, 100, RowUnit::Giri, 62),
    box("LabelRientro", "Ritorno automatico a benzina con basso livello gas", "CheckRientro", 66,
        lowLevel),
    edit("LabelLivRientro", "Livello gas per ritorno a benzina", "EditLivello", 1, 255, 1,
         RowUnit::None, 66),
    box("LabelDefFisso", "Opzione default fisso", "CheckDefault", 67, fixedDefault),
    edit("LabelPosDefault", "Valore di default", "EditDefault", 0, 255, 1, RowUnit::None, 40),
    edit("LabelMaxApMin", "Passi in apertura al minimo oltre default", "EditMaxApMin", 0, 255, 1,
         RowUnit::None, 31),
    edit("LabelMinApMin", "Passi in chiusura al minimo sotto default", "EditMinApMin", 0, 255, 1,
         RowUnit::None, 32),
    edit("LabelMaxApFMin", "Passi in apertura fuori minimo oltre default", "EditMaxApFMin", 0, 255,
         1, RowUnit::None, 33),
    edit("LabelMinApFMin", "Passi in chiusura fuori minimo sotto default", "EditMinApFMin", 0, 255,
         1, RowUnit::None, 34),
    box("LabelAffondata", "Opzione Salto attuatore in Affondata", "CheckAffondata", 38, kickDown),
    edit("LabelPosAffondata", "Posizione attuatore in affondata", "EditAffondata", 0, 255, 1,
         RowUnit::None, 39),
    edit("LabelTpsAffondata", "Valore del Tps per affondata", "EditTpsAffondata", 0, 4.9, 0.1,
         RowUnit::Volt, 38),
    edit("LabelIstBosch", "Isteresi Bosch", "EditIstBosch", 0, 5, 0.1, RowUnit::Volt, 23),
    edit("LabelIstMin", "Isteresi al minimo", "EditIstMin", 0, 5, 0.01, RowUnit::Volt, 24),
    box("LabelOpCutOff", "Opzione CutOff", "CheckCutOff", 41, cutOff),
    edit("LabelGiriCutOff", "Giri termine CutOff", "EditCutOff", 1300, 7000, 100, RowUnit::Giri,
         41),
    edit("LabelPosCutOff", "Posizione attuatore in CutOff", "EditPosCutOff", 0, 255, 1,
         RowUnit::None, 42),
};

constexpr EditorVariations OptionalVariations{
    /*visibleRowsOnly*/ false,
    /*pageKeysForWindow*/ true,
    /*editLengthLimit*/ 0,
    /*fillLastToFirst*/ true,
    /*handlerAroundValue*/ false,
    /*unitCaptionWhenEnabled*/ true,
    /*restoreCaptionOnLeave*/ true,
};

constexpr OptionGroup OptionGroups[] = {
    {TFormConfOpt::RowAbilFuoriGiri, TFormConfOpt::RowFuoriGiri},
    {TFormConfOpt::RowRientro, TFormConfOpt::RowLivello},
    {TFormConfOpt::RowDefFisso, TFormConfOpt::RowDefault},
    {TFormConfOpt::RowAffondata, TFormConfOpt::RowTpsAffondata},
    {TFormConfOpt::RowOpCutOff, TFormConfOpt::RowPosCutOff},
};

constexpr int MonoBoschTps = 4;

} // namespace

TFormConfOpt::TFormConfOpt(QWidget* owner, ConfCar* confCar, EcuLink* link)
    : QDialog(owner), m_confCar(confCar ? confCar : Globals::confCar()),
      m_link(link ? link : Globals::link())
{
    setObjectName(QStringLiteral("TFormConfOpt"));
    m_editor = new RowEditor(this, OptionalRows, RowTotal, OptionalVariations, m_confCar, m_link);
    buildForm();
    Platform::scaleToScreen(this);
    runTranslationBlock(this, translationTable(), OptionalErrorCode, &m_keptTexts);
    m_editor->setKeptTexts(m_keptTexts);
    m_editor->activate();
}

TFormConfOpt::~TFormConfOpt() = default;

const EditorRow* TFormConfOpt::rows()
{
    return OptionalRows;
}

const TranslationTable& TFormConfOpt::translationTable()
{
    static const TranslationTable table = [] {
        TranslationTable entries = {captionOf("ButtonEsci", 15)};
        const TranslationTable rows = RowEditor::translationEntries(OptionalRows, RowTotal);
        entries.insert(entries.end(), rows.begin(), rows.end());
        const TranslationTable own = {
            captionOf("PageCambio", 25),
            captionOf("PageAttuatore", 25),
            captionOf("PageTps", 25),
            captionOf("PageCutOff", 25),
            captionOf("LabelLimiti", 45),
            captionOf("LabelGoVis", 45),
            captionOf("LabelNonConnesso", "MessNoConn", 30),
            windowCaption("FinestraConfOpt", 70),
        };
        entries.insert(entries.end(), own.begin(), own.end());
        return entries;
    }();
    return table;
}

void TFormConfOpt::buildForm()
{
    frameEditorWindow(this, QStringLiteral("Configurazioni opzionali"));
    PageControl1 = createPageControl(this);
    QWidget* pages[] = {
        EditorPages::addPage(PageControl1, "PageCambio", "Cambio Benzina-Gas"),
        EditorPages::addPage(PageControl1, "PageAttuatore", "Attuatore"),
        EditorPages::addPage(PageControl1, "PageTps", "Tps"),
        EditorPages::addPage(PageControl1, "PageCutOff", "CutOff"),
    };
    m_pages = new EditorPages(*m_editor, PageControl1, {0, 6, 15, 17});
    m_editor->createControls([this, &pages](int row) { return pages[m_pages->pageOfRow(row)]; });
    m_pages->layoutRows();
    m_editor->setOptionGroups(OptionGroups, int(std::size(OptionGroups)));
    // The engine temperature for starting on gas is not set here.
    m_editor->showRow(RowTPartenzaGas, false);

    const EditorFooter footer =
        EditorFooter::create(this, *m_editor, 488, true, QStringLiteral("&Esci"));
    Image1 = footer.Image1;
    LabelNonConnesso = footer.LabelNonConnesso;
    LabelLimiti = footer.LabelLimiti;
    LabelGoVis = footer.LabelGoVis;
    ButtonEsci = footer.ButtonEsci;
}

void TFormConfOpt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_filled)
        fillWindow();
}

void TFormConfOpt::fillWindow()
{
    m_filled = true;
    m_editor->showConnectionState(m_link && m_link->IsConnected() != 0);
    m_editor->fillRows();
    if (int(std::floor(m_confCar->GetParameter(3))) != MonoBoschTps)
        m_editor->showRow(RowIstBosch, false);
    if (m_confCar->secondKind) {
        PageControl1->setTabVisible(PageCambio, false);
        m_editor->extraReachable = [](int row) { return row >= RowDefFisso; };
    }
    m_pages->startOnPage(Tag & 0xFF);
}

void TFormConfOpt::done(int result)
{
    Tag = m_pages->activePage();
    QDialog::done(result);
}

// ---------------------------------------------------------------------------
// Option boxes

void TFormConfOpt::overRevHandler(HandlerMode mode)
{
    const bool ticked =
        m_editor->settleOption(RowAbilFuoriGiri, mode, overRevOn(m_confCar->GetParameter(62)));
    if (mode == HandlerMode::Show)
        return;
    if (ticked)
        m_editor->showValue(RowFuoriGiri, OverRevTicked);
    if (m_confCar->SetParameter(62, ticked ? OverRevTicked : OverRevOff) == 0)
        m_editor->showStoreAfterRefusal(RowAbilFuoriGiri);
}

void TFormConfOpt::lowLevelHandler(HandlerMode mode)
{
    const bool mirrored = m_confCar->LevelInverted();
    const Range range = lowLevelRange(mirrored);
    m_editor->setRange(RowLivello, range.minimum, range.maximum);
    const bool ticked =
        m_editor->settleOption(RowRientro, mode, lowLevelOn(m_confCar->GetParameter(66), mirrored));
    if (mode == HandlerMode::Show)
        return;
    const double value = lowLevelValue(ticked, mirrored);
    if (ticked)
        m_editor->showValue(RowLivello, value);
    if (m_confCar->SetParameter(66, value) == 0)
        m_editor->showStoreAfterRefusal(RowRientro);
}

void TFormConfOpt::fixedDefaultHandler(HandlerMode mode)
{
    const bool ticked =
        m_editor->settleOption(RowDefFisso, mode, flagOn(m_confCar->GetParameter(67)));
    const bool accepted =
        mode == HandlerMode::Show || m_confCar->SetParameter(67, flagValue(ticked)) != 0;
    // The default position is read afresh: the ECU may have moved it.
    m_editor->showValue(RowDefault, m_confCar->GetParameter(40));
    if (!accepted)
        m_editor->showStoreAfterRefusal(RowDefFisso);
}

void TFormConfOpt::kickDownHandler(HandlerMode mode)
{
    const bool falling = m_confCar->TpsInverted();
    const Range range = kickDownRange(falling);
    m_editor->setRange(RowTpsAffondata, range.minimum, range.maximum);
    const bool ticked = m_editor->settleOption(RowAffondata, mode,
                                               kickDownOn(m_confCar->GetParameter(38), falling));
    if (mode == HandlerMode::Show)
        return;
    if (ticked) {
        m_editor->showValue(RowTpsAffondata, kickDownTps(true, falling));
        m_editor->showValue(RowPosAffondata, KickDownPosition);
    }
    const double tps =
        ticked ? m_editor->shownNumber(RowTpsAffondata) : kickDownTps(false, falling);
    bool accepted = m_confCar->SetParameter(38, tps) != 0;
    accepted =
        m_confCar->SetParameter(39, std::trunc(m_editor->shownNumber(RowPosAffondata))) != 0 &&
        accepted;
    if (!accepted)
        m_editor->showStoreAfterRefusal(RowAffondata);
}

void TFormConfOpt::cutOffHandler(HandlerMode mode)
{
    const double speed = std::floor(m_confCar->GetParameter(41));
    const bool ticked = m_editor->settleOption(RowOpCutOff, mode, cutOffOn(speed));
    if (mode == HandlerMode::Show) {
        m_editor->showValue(RowGiriCutOff, ticked ? speed : CutOffOff);
        if (ticked)
            m_editor->showValue(RowPosCutOff, m_confCar->GetParameter(42));
        return;
    }
    if (ticked) {
        m_editor->showValue(RowGiriCutOff, cutOffTickedSpeed(speed));
        m_editor->showValue(RowPosCutOff, m_confCar->GetParameter(42));
    }
    const double written = ticked ? std::trunc(m_editor->shownNumber(RowGiriCutOff)) : CutOffOff;
    if (m_confCar->SetParameter(41, written) == 0)
        m_editor->showStoreAfterRefusal(RowOpCutOff);
}
