/*
 * Builds the optional configuration window on the shared row editor. The constructor gives the
 * base window the Optional row table, the TabbedPages profile and this translation table, then
 * attaches three option-box handlers before laying out the pages and footer. fillWindow shows the
 * link state and fills every row from the store, then adapts the pages and the reachable rows to
 * the kind of ECU. Each handler first settles its box, so the box and its governed rows agree.
 * Only in apply mode does it write to the store; when a write returns 0 it calls
 * showStoreAfterRefusal, so the screen goes back to what the store holds.
 */
#include "TFormConfOpt.h"

#include "EditorPages.h"
#include "RowEditor.h"

#include "ConfCar.h"
#include "EditorOptions.h"

#include <QTabWidget>

#include <cmath>

using namespace EditorOptions;

TFormConfOpt::TFormConfOpt(QWidget* owner, EcuSession& session)
    : EditorWindow(owner,
                   {"TFormConfOpt", "Configurazioni opzionali", EditorRows::WindowName::Optional,
                    &EditorProfile::TabbedPages, &TFormConfOpt::translationTable, OptionalErrorCode,
                    Filling::Once},
                   session)
{
    // Handlers are attached before buildForm and finishConstruction, so they exist before any fill
    // can run them.
    m_editor->setHandler(RowDefFisso, this, &TFormConfOpt::fixedDefaultHandler);
    m_editor->setHandler(RowAffondata, this, &TFormConfOpt::kickDownHandler);
    m_editor->setHandler(RowOpCutOff, this, &TFormConfOpt::cutOffHandler);
    buildForm();
    finishConstruction();
}

TFormConfOpt::~TFormConfOpt() = default;

const TranslationTable& TFormConfOpt::translationTable()
{
    // Built once, on the first call, as a static local: the exit button, then every caption, list
    // and unit entry of the Optional rows, then the page and label captions.
    static const TranslationTable table = [] {
        TranslationTable entries = {captionOf("ButtonEsci", 15)};
        const TranslationTable rows =
            RowEditor::translationEntries(EditorRows::window(EditorRows::WindowName::Optional));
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
    createPages({
        {"PageCambio", "Cambio Benzina-Gas"},
        {"PageAttuatore", "Attuatore"},
        {"PageTps", "Tps"},
        {"PageCutOff", "CutOff"},
    });
    // Laid out only after createPages has made the pages the rows are placed on.
    m_pages->layoutRows();
    // The engine temperature for starting on gas is not set here.
    m_editor->showRow(RowTPartenzaGas, false);
    // The first number is the footer height, as in the software window.
    createFooter(488, true, QStringLiteral("&Esci"));
}

void TFormConfOpt::fillWindow()
{
    showConnectionState();
    m_editor->fillRows();
    showOnlyWithMonoBoschTps(RowIstBosch);
    // Both ways: a refill may follow an ECU of the other kind.
    const bool second = m_confCar->secondKind;
    // The change-over page is hidden for the second kind and shown again otherwise.
    PageControl1->setTabVisible(PageCambio, !second);
    // Cleared first, so that a refill with a first-kind ECU drops a restriction set by an earlier
    // fill.
    m_editor->extraReachable = nullptr;
    if (second)
        m_editor->extraReachable = [](int row) { return row >= RowDefFisso; };
    startOnGivenPage();
}

// ---------------------------------------------------------------------------
// Option boxes

void TFormConfOpt::fixedDefaultHandler(HandlerMode mode)
{
    // The settled state is read before the write, so the flag written is the box's tick.
    const bool ticked = m_editor->settleOption(RowDefFisso, mode);
    // Show mode counts as accepted and writes nothing; in apply mode a return of 0 from
    // SetParameter means the ECU did not take the flag.
    const bool accepted =
        mode == HandlerMode::Show ||
        m_confCar->SetParameter(ParameterId::FixedDefaultOption, flagValue(ticked)) != 0;
    // The default position is read afresh: the ECU may have moved it.
    m_editor->showValue(RowDefault, m_confCar->GetParameter(ParameterId::DefaultPosition));
    if (!accepted)
        m_editor->showStoreAfterRefusal(RowDefFisso);
}

void TFormConfOpt::kickDownHandler(HandlerMode mode)
{
    // The TPS direction is read first, because kickDownTps depends on it both when ticking and
    // when unticking.
    const bool falling = m_confCar->TpsInverted();
    const bool ticked = m_editor->settleOption(RowAffondata, mode);
    if (mode == HandlerMode::Show)
        return;
    // Ticking puts default values into both rows before they are read back for writing. Unticking
    // leaves the shown position as it is.
    if (ticked) {
        m_editor->showValue(RowTpsAffondata, kickDownTps(true, falling));
        m_editor->showValue(RowPosAffondata, KickDownPosition);
    }
    const double tps =
        ticked ? m_editor->shownNumber(RowTpsAffondata) : kickDownTps(false, falling);
    bool accepted = m_confCar->SetParameter(ParameterId::KickDownTps, tps) != 0;
    // SetParameter is evaluated before the earlier result, so the position is always written. It
    // is true only if both writes succeed.
    accepted = m_confCar->SetParameter(ParameterId::KickDownPosition,
                                       std::trunc(m_editor->shownNumber(RowPosAffondata))) != 0 &&
               accepted;
    if (!accepted)
        m_editor->showStoreAfterRefusal(RowAffondata);
}

void TFormConfOpt::cutOffHandler(HandlerMode mode)
{
    // The stored speed is read and floored before settling. Show mode uses it directly, and
    // ticking derives the new speed from it.
    const double speed = std::floor(m_confCar->GetParameter(ParameterId::CutOffSpeed));
    const bool ticked = m_editor->settleOption(RowOpCutOff, mode);
    if (mode == HandlerMode::Show) {
        // An unticked box shows CutOffOff as its speed and leaves the position row unchanged.
        m_editor->showValue(RowGiriCutOff, ticked ? speed : CutOffOff);
        if (ticked)
            m_editor->showValue(RowPosCutOff, m_confCar->GetParameter(ParameterId::CutOffPosition));
        return;
    }
    if (ticked) {
        m_editor->showValue(RowGiriCutOff, cutOffTickedSpeed(speed));
        m_editor->showValue(RowPosCutOff, m_confCar->GetParameter(ParameterId::CutOffPosition));
    }
    // Only the speed is written, truncated toward zero; the position row is only shown here and
    // never written.
    const double written = ticked ? std::trunc(m_editor->shownNumber(RowGiriCutOff)) : CutOffOff;
    if (m_confCar->SetParameter(ParameterId::CutOffSpeed, written) == 0)
        m_editor->showStoreAfterRefusal(RowOpCutOff);
}
