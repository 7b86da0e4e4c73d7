#include "TFormConfSw.h"

#include "EditorPages.h"
#include "EditorWindow.h"
#include "RowEditor.h"

#include "ConfCar.h"
#include "EcuLink.h"
#include "EditorOptions.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include <cmath>

using namespace EditorOptions;

namespace {

const EditorRows::Window& softwareTable()
{
    return EditorRows::window(EditorRows::WindowName::Software);
}

constexpr EditorVariations SoftwareVariations{
    /*visibleRowsOnly*/ false,
    /*pageKeysForWindow*/ true,
    /*editLengthLimit*/ 0,
    /*fillLastToFirst*/ true,
    /*unitCaptionWhenEnabled*/ true,
    /*restoreCaptionOnLeave*/ true,
};

constexpr int MonoBoschTps = 4;
constexpr double IdleExitTicked = 5;

} // namespace

TFormConfSw::TFormConfSw(QWidget* owner, ConfCar* confCar, EcuLink* link)
    : QDialog(owner), m_confCar(confCar), m_link(link)
{
    setObjectName(QStringLiteral("TFormConfSw"));
    m_editor = new RowEditor(this, softwareTable(), SoftwareVariations, m_confCar, m_link);
    m_editor->setHandler(RowAttMin, this, &TFormConfSw::idleEntryHandler);
    m_editor->setHandler(RowBloccoTps, this, &TFormConfSw::fixedIdleTpsHandler);
    m_editor->setHandler(RowAttEscoMin, this, &TFormConfSw::idleExitHandler);
    m_editor->setHandler(RowApTps, this, &TFormConfSw::limitedOpeningHandler);
    m_editor->setHandler(RowSbanaNormal, this, &TFormConfSw::fullPowerHandler);
    m_editor->setHandler(RowOpenLoop, this, &TFormConfSw::openLoopHandler);
    m_editor->setHandler(RowIngrassa, this, &TFormConfSw::enrichHandler);
    buildForm();
    Platform::scaleToScreen(this);
    runTranslationBlock(this, translationTable(), SoftwareErrorCode, &m_keptTexts);
    m_editor->setKeptTexts(m_keptTexts);
    m_editor->activate();
}

TFormConfSw::~TFormConfSw() = default;

const TranslationTable& TFormConfSw::translationTable()
{
    static const TranslationTable table = [] {
        TranslationTable entries = {
            captionOf("PageMinimo", 30),       captionOf("PageCrociera", 30),
            captionOf("PageMaxPotenza", 30),   captionOf("PageAltre", 30),
            captionOf("LabelSoloAdapter", 60),
        };
        const TranslationTable rows = RowEditor::translationEntries(softwareTable());
        entries.insert(entries.end(), rows.begin(), rows.end());
        const TranslationTable own = {
            captionOf("LabelLimiti", 45),
            captionOf("LabelGoVis", 45),
            captionOf("ButtonEsci", 20),
            captionOf("LabelNonConnesso", "MessNoConn", 30),
            captionOf("LabelModificheLocali", "MessModificheNelProgramma", 50),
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
    m_pages = new EditorPages(*m_editor, PageControl1, softwareTable());
    m_editor->createControls([this, &pages](int row) { return pages[m_pages->pageOfRow(row)]; });

    QComboBox* bands = m_editor->list(RowFasciaDec);
    const QStringList entries = decelerationBandEntries();
    for (int entry = 0; entry < entries.size(); ++entry)
        bands->setItemText(entry, entries[entry]);

    // The last two rows work only with a TPS adapter: a heading of their own
    // says so, apart from the rows above.
    LabelSoloAdapter = new QLabel(QStringLiteral("Solo con Tps Adapter"), pages[PageAltre]);
    LabelSoloAdapter->setObjectName(QStringLiteral("LabelSoloAdapter"));
    Platform::setTextColour(LabelSoloAdapter, Platform::Colour::Maroon);
    m_pages->addHeading(RowFasciaDec, LabelSoloAdapter);
    m_pages->layoutRows();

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

void TFormConfSw::idlePositionOption(int box, int positionRow, int id, double tickedPosition,
                                     HandlerMode mode)
{
    const bool ticked = m_editor->settleOption(box, mode);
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
    const bool ticked = m_editor->settleOption(RowBloccoTps, mode);
    if (mode == HandlerMode::Show)
        return;
    // The box writes the fixed value first; ticking, never one its own row
    // refuses.
    const double tps = fixedIdleTps(ticked, m_editor->shownNumber(RowTpsBloccato));
    m_editor->showValue(RowTpsBloccato, tps);
    const bool accepted = m_confCar->SetElement(25, 0, tps) != 0 &&
                          m_confCar->SetParameter(68, flagValue(ticked)) != 0;
    if (!accepted)
        m_editor->showStoreAfterRefusal(RowBloccoTps);
}

void TFormConfSw::limitedOpeningHandler(HandlerMode mode)
{
    const double stored = m_confCar->GetParameter(19);
    const bool ticked = m_editor->settleOption(RowApTps, mode);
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
    const bool ticked = m_editor->settleOption(RowSbanaNormal, mode);
    if (mode == HandlerMode::Apply && m_confCar->SetParameter(46, fullPowerValue(ticked)) == 0)
        m_editor->showStoreAfterRefusal(RowSbanaNormal);
}

void TFormConfSw::openLoopHandler(HandlerMode mode)
{
    const double stored = m_confCar->GetParameter(43);
    const bool ticked = m_editor->settleOption(RowOpenLoop, mode);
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
    const bool ticked = m_editor->settleOption(RowIngrassa, mode);
    if (mode == HandlerMode::Apply && m_confCar->SetParameter(69, flagValue(ticked)) == 0)
        m_editor->showStoreAfterRefusal(RowIngrassa);
}
