/*
 * Builds the advanced software configuration window in the same way as the optional one: the
 * Software row table, the TabbedPages profile and this translation table, with three option-box
 * handlers attached before the form is laid out. buildForm relabels the deceleration band list to
 * match the system's decimal separator and adds a heading above the adapter-only rows. fillWindow
 * fills the rows and starts on the given page without changing page visibility. Each handler
 * settles its box and writes to the store only in apply mode. After any refusal it calls
 * showStoreAfterRefusal.
 */
#include "TFormConfSw.h"

#include "EditorPages.h"
#include "RowEditor.h"

#include "ConfCar.h"
#include "EditorOptions.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QLabel>

#include <cmath>

using namespace EditorOptions;

TFormConfSw::TFormConfSw(QWidget* owner, EcuSession& session)
    : EditorWindow(owner,
                   {"TFormConfSw", "Configurazioni Software avanzate",
                    EditorRows::WindowName::Software, &EditorProfile::TabbedPages,
                    &TFormConfSw::translationTable, SoftwareErrorCode, Filling::Once},
                   session)
{
    m_editor->setHandler(RowBloccoTps, this, &TFormConfSw::fixedIdleTpsHandler);
    m_editor->setHandler(RowApTps, this, &TFormConfSw::limitedOpeningHandler);
    m_editor->setHandler(RowOpenLoop, this, &TFormConfSw::openLoopHandler);
    buildForm();
    finishConstruction();
}

TFormConfSw::~TFormConfSw() = default;

const TranslationTable& TFormConfSw::translationTable()
{
    // Built once, on the first call: page and heading captions, then the Software rows' entries,
    // then the window's labels, button and title.
    static const TranslationTable table = [] {
        TranslationTable entries = {
            captionOf("PageMinimo", 30),       captionOf("PageCrociera", 30),
            captionOf("PageMaxPotenza", 30),   captionOf("PageAltre", 30),
            captionOf("LabelSoloAdapter", 60),
        };
        const TranslationTable rows =
            RowEditor::translationEntries(EditorRows::window(EditorRows::WindowName::Software));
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
    // With a comma separator the second entry reads "12,5%", and with a point it reads "12.5%".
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
    const QVector<QWidget*> pages = createPages({
        {"PageMinimo", "Configurazione minimo"},
        {"PageCrociera", "Configurazione crociera"},
        {"PageMaxPotenza", "Configurazione max potenza"},
        {"PageAltre", "Varie"},
    });

    QComboBox* bands = m_editor->list(RowFasciaDec);
    const QStringList entries = decelerationBandEntries();
    // Only the texts are replaced, by position. The list items themselves are those createControls
    // made for the row.
    for (int entry = 0; entry < entries.size(); ++entry)
        bands->setItemText(entry, entries[entry]);

    // The last two rows work only with a TPS adapter: a heading of their own
    // says so, apart from the rows above.
    LabelSoloAdapter = new QLabel(QStringLiteral("Solo con Tps Adapter"), pages[PageAltre]);
    LabelSoloAdapter->setObjectName(QStringLiteral("LabelSoloAdapter"));
    Platform::setTextColour(LabelSoloAdapter, Platform::Colour::Maroon);
    // The heading is attached to RowFasciaDec before layoutRows, so the layout leaves room for it
    // above that row.
    m_pages->addHeading(RowFasciaDec, LabelSoloAdapter);
    m_pages->layoutRows();

    createFooter(488, false, QStringLiteral("&Esci"));
}

void TFormConfSw::fillWindow()
{
    showConnectionState();
    m_editor->fillRows();
    // Unlike the optional window, every page stays visible and no extra reachability condition is
    // set.
    showOnlyWithMonoBoschTps(RowIstBosch);
    startOnGivenPage();
}

// ---------------------------------------------------------------------------
// Row handlers

void TFormConfSw::fixedIdleTpsHandler(HandlerMode mode)
{
    const bool ticked = m_editor->settleOption(RowBloccoTps, mode);
    if (mode == HandlerMode::Show)
        return;
    // The box writes the fixed value first; ticking, never one its own row
    // refuses.
    const double tps = fixedIdleTps(ticked, m_editor->shownNumber(RowTpsBloccato));
    // The row shows exactly the value about to be written, so the row and the store agree if the
    // writes succeed.
    m_editor->showValue(RowTpsBloccato, tps);
    // The element is written first; if it is refused, the short-circuit skips the option flag
    // write entirely.
    const bool accepted =
        m_confCar->SetElement(ParameterId::TpsMarks, ParameterId::FixedIdleTpsElement, tps) != 0 &&
        m_confCar->SetParameter(ParameterId::FixedIdleTpsOption, flagValue(ticked)) != 0;
    if (!accepted)
        m_editor->showStoreAfterRefusal(RowBloccoTps);
}

void TFormConfSw::limitedOpeningHandler(HandlerMode mode)
{
    // The stored steps are read before settling, because show mode displays them.
    const double stored = m_confCar->GetParameter(ParameterId::JustOffIdleSteps);
    const bool ticked = m_editor->settleOption(RowApTps, mode);
    if (mode == HandlerMode::Show) {
        // Floored and masked to the low byte: a stored 300.7 becomes 300, and 300 & 0xFF shows as
        // 44.
        m_editor->showValue(RowPassiApTps, int(std::floor(stored)) & 0xFF);
        return;
    }
    // Ticking replaces the row's number with LimitedOpeningTicked before it is read back. When the
    // row's text is not a number, shownNumber falls back to the stored value.
    if (ticked)
        m_editor->showValue(RowPassiApTps, LimitedOpeningTicked);
    const double written = ticked ? m_editor->shownNumber(RowPassiApTps) : LimitedOpeningOff;
    if (m_confCar->SetParameter(ParameterId::JustOffIdleSteps, written) == 0)
        m_editor->showStoreAfterRefusal(RowApTps);
}

void TFormConfSw::openLoopHandler(HandlerMode mode)
{
    const double stored = m_confCar->GetParameter(ParameterId::OpenLoopPosition);
    const bool ticked = m_editor->settleOption(RowOpenLoop, mode);
    if (mode == HandlerMode::Show) {
        m_editor->showValue(RowAttOpenLoop, int(std::floor(stored)) & 0xFF);
        return;
    }
    // The value depends only on the tick; any number typed in the row is overwritten with it
    // before the write.
    const double written = openLoopValue(ticked);
    m_editor->showValue(RowAttOpenLoop, written);
    if (m_confCar->SetParameter(ParameterId::OpenLoopPosition, written) == 0)
        m_editor->showStoreAfterRefusal(RowOpenLoop);
}
