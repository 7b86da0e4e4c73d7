#include "TFormConfOpt.h"

#include "EditorPages.h"
#include "EditorWindow.h"
#include "RowEditor.h"

#include "ConfCar.h"
#include "EcuLink.h"
#include "EditorOptions.h"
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

const EditorRows::Window& optionalTable()
{
    return EditorRows::window(EditorRows::WindowName::Optional);
}

constexpr EditorVariations OptionalVariations{
    /*visibleRowsOnly*/ false,
    /*pageKeysForWindow*/ true,
    /*editLengthLimit*/ 0,
    /*fillLastToFirst*/ true,
    /*unitCaptionWhenEnabled*/ true,
    /*restoreCaptionOnLeave*/ true,
};

constexpr int MonoBoschTps = 4;

} // namespace

TFormConfOpt::TFormConfOpt(QWidget* owner, ConfCar* confCar, EcuLink* link)
    : QDialog(owner), m_confCar(confCar), m_link(link)
{
    setObjectName(QStringLiteral("TFormConfOpt"));
    m_editor = new RowEditor(this, optionalTable(), OptionalVariations, m_confCar, m_link);
    m_editor->setHandler(RowAbilFuoriGiri, this, &TFormConfOpt::overRevHandler);
    m_editor->setHandler(RowRientro, this, &TFormConfOpt::lowLevelHandler);
    m_editor->setHandler(RowDefFisso, this, &TFormConfOpt::fixedDefaultHandler);
    m_editor->setHandler(RowAffondata, this, &TFormConfOpt::kickDownHandler);
    m_editor->setHandler(RowOpCutOff, this, &TFormConfOpt::cutOffHandler);
    buildForm();
    Platform::scaleToScreen(this);
    runTranslationBlock(this, translationTable(), OptionalErrorCode, &m_keptTexts);
    m_editor->setKeptTexts(m_keptTexts);
    m_editor->activate();
}

TFormConfOpt::~TFormConfOpt() = default;

const TranslationTable& TFormConfOpt::translationTable()
{
    static const TranslationTable table = [] {
        TranslationTable entries = {captionOf("ButtonEsci", 15)};
        const TranslationTable rows = RowEditor::translationEntries(optionalTable());
        entries.insert(entries.end(), rows.begin(), rows.end());
        const TranslationTable own = {
            captionOf("PageCambio", 25),
            captionOf("PageAttuatore", 25),
            captionOf("PageTps", 25),
            captionOf("PageCutOff", 25),
            captionOf("LabelLimiti", 45),
            captionOf("LabelGoVis", 45),
            captionOf("LabelNonConnesso", "MessNoConn", 30),
            captionOf("LabelModificheLocali", "MessModificheNelProgramma", 50),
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
    m_pages = new EditorPages(*m_editor, PageControl1, optionalTable());
    m_editor->createControls([this, &pages](int row) { return pages[m_pages->pageOfRow(row)]; });
    m_pages->layoutRows();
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
    const bool ticked = m_editor->settleOption(RowAbilFuoriGiri, mode);
    if (mode == HandlerMode::Show)
        return;
    if (ticked)
        m_editor->showValue(RowFuoriGiri, OverRevTicked);
    if (m_confCar->SetParameter(62, ticked ? OverRevTicked : OverRevOff) == 0)
        m_editor->showStoreAfterRefusal(RowAbilFuoriGiri);
}

void TFormConfOpt::lowLevelHandler(HandlerMode mode)
{
    const bool ticked = m_editor->settleOption(RowRientro, mode);
    if (mode == HandlerMode::Show)
        return;
    const double value = lowLevelValue(ticked, m_confCar->LevelInverted());
    if (ticked)
        m_editor->showValue(RowLivello, value);
    if (m_confCar->SetParameter(66, value) == 0)
        m_editor->showStoreAfterRefusal(RowRientro);
}

void TFormConfOpt::fixedDefaultHandler(HandlerMode mode)
{
    const bool ticked = m_editor->settleOption(RowDefFisso, mode);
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
    const bool ticked = m_editor->settleOption(RowAffondata, mode);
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
    const bool ticked = m_editor->settleOption(RowOpCutOff, mode);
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
