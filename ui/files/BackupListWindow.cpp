/*
 * Shows a list of configuration backups in a modal dialog and returns the path of the row the user
 * picks. Each entry is one row with columns for date, time, ECU, a count of differing values and
 * the reason. The constructor builds the widgets first, then fills a KeptTexts map with the
 * Italian design texts for the non-column keys and passes it to translateWithHeaders. Only then
 * does fill read that map for every cell. The entries are copied into m_backups, so a row index
 * leads back to its entry's path.
 */
#include "BackupListWindow.h"

#include "HeaderColumns.h"

#include "ConfCar.h"

#include "platform/DialogFrame.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The size requested from Platform::fitToScreen.
constexpr int PreferredWidth = 720;
constexpr int PreferredHeight = 400;
// Each entry pairs a translation key with the Italian header text; their order is the order of the
// cells that fill writes per row.
constexpr HeaderColumn Columns[] = {{"ColonnaData", "Data"},
                                    {"ColonnaOra", "Ora"},
                                    {"ColonnaCentralina", "Centralina"},
                                    {"ColonnaDifferenze", "Valori diversi"},
                                    {"ColonnaMotivo", "Motivo"}};
// Must match the entries of Columns and the cells of each row in fill.
constexpr int ColumnCount = 5;
const char* const KeyEcu = "TestoCentralina";
const char* const KeySame = "TestoUguale";
const char* const KeyUnreadable = "TestoIlleggibile";
// The length limit given to keptText for each reason translation.
constexpr int ReasonLength = 40;

// Why each copy was taken, in the user's words. A copy written before the
// reason was recorded says nothing.
struct ReasonText
{
    BackupReason reason;
    const char* key;
    const char* designText;
};
// translationTable refers to these entries by index 0 to 5, so an added reason also needs its own
// line there.
constexpr ReasonText ReasonTexts[] = {
    {BackupReason::ReadAtConnection, "TestoMotivoLettura", "letta alla connessione"},
    {BackupReason::ReadAfterWrite, "TestoMotivoRiletta", "riletta dopo una scrittura"},
    {BackupReason::BeforeLoad, "TestoMotivoCarica", "prima di un caricamento"},
    {BackupReason::BeforeErase, "TestoMotivoCancella", "prima di una cancellazione"},
    {BackupReason::BeforeSend, "TestoMotivoInvio", "prima dell'invio delle modifiche"},
    {BackupReason::UnsentChanges, "TestoMotivoModifiche", "modifiche non inviate"}};

// Linear search by reason; a reason missing from ReasonTexts falls through to the em dash.
QString reasonText(BackupReason reason, const KeptTexts& kept)
{
    for (const ReasonText& text : ReasonTexts)
        if (text.reason == reason)
            return kept.value(QLatin1String(text.key));
    return QStringLiteral("\u2014");
}

// How a copy stands against the configuration held now: the same, how many
// values differ, or a copy that cannot be read.
QString differenceText(const std::optional<int>& count, const KeptTexts& kept)
{
    // nullopt means the copy could not be read, zero means identical, and any other count is
    // formatted by the system locale.
    if (!count)
        return kept.value(QLatin1String(KeyUnreadable));
    if (*count == 0)
        return kept.value(QLatin1String(KeySame));
    return QLocale::system().toString(*count);
}

} // namespace

// Built once on first call. Its order is: window caption, the two buttons, the five headers, the
// three fixed texts, then the six reasons. The numbers are the length limits of the translations.
const TranslationTable& BackupListWindow::translationTable()
{
    static const TranslationTable table = {
        windowCaption("FinestraBackup", 70),
        captionOf("ButtonCarica", 20),
        captionOf("ButtonEsci", 20),
        keptText(Columns[0].key, HeaderLength),
        keptText(Columns[1].key, HeaderLength),
        keptText(Columns[2].key, HeaderLength),
        keptText(Columns[3].key, HeaderLength),
        keptText(Columns[4].key, HeaderLength),
        keptText(KeyEcu, 40),
        keptText(KeySame, 20),
        keptText(KeyUnreadable, 20),
        keptText(ReasonTexts[0].key, ReasonLength),
        keptText(ReasonTexts[1].key, ReasonLength),
        keptText(ReasonTexts[2].key, ReasonLength),
        keptText(ReasonTexts[3].key, ReasonLength),
        keptText(ReasonTexts[4].key, ReasonLength),
        keptText(ReasonTexts[5].key, ReasonLength),
    };
    return table;
}

// Only the copied entries survive construction; current is used only by fill.
BackupListWindow::BackupListWindow(const QVector<BackupEntry>& backups, const ConfCar& current,
                                   QWidget* parent)
    : QDialog(parent), m_backups(backups)
{
    setObjectName(QStringLiteral("BackupListWindow"));
    buildControls();
    // Italian defaults for the ECU, same and unreadable texts; the reason texts are added from
    // ReasonTexts just below.
    KeptTexts kept = {{QLatin1String(KeyEcu), QStringLiteral("tipo %1, versione %2")},
                      {QLatin1String(KeySame), QStringLiteral("uguale")},
                      {QLatin1String(KeyUnreadable), QStringLiteral("illeggibile")}};
    for (const ReasonText& text : ReasonTexts)
        kept.insert(QLatin1String(text.key), QString::fromUtf8(text.designText));
    ListBackup->setHeaderLabels(
        translateWithHeaders(this, translationTable(), Columns, ColumnCount, &kept));
    // Runs after the headers are translated, so kept is complete when the cells read it.
    fill(backups, current, kept);
    Platform::fitToScreen(this, QSize(PreferredWidth, PreferredHeight));
    // Focus on the list lets the arrow keys and Enter act on the rows at once.
    ListBackup->setFocus();
}

BackupListWindow::~BackupListWindow() = default;

void BackupListWindow::buildControls()
{
    setWindowTitle(QStringLiteral("Copie di sicurezza delle centraline"));
    Platform::setDialogFrameFlags(*this);
    auto* layout = new QVBoxLayout(this);
    ListBackup = new QTreeWidget(this);
    ListBackup->setObjectName(QStringLiteral("ListBackup"));
    ListBackup->setColumnCount(ColumnCount);
    // The rows are flat, so no expand markers are drawn.
    ListBackup->setRootIsDecorated(false);
    ListBackup->setUniformRowHeights(true);
    ListBackup->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(ListBackup, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonCarica = new QPushButton(QStringLiteral("&Carica"), this);
    ButtonCarica->setObjectName(QStringLiteral("ButtonCarica"));
    // Being the default button, Carica takes Enter when the list does not consume it.
    ButtonCarica->setDefault(true);
    ButtonEsci = new QPushButton(QStringLiteral("&Esci"), this);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    buttons->addWidget(ButtonCarica);
    buttons->addWidget(ButtonEsci);
    layout->addLayout(buttons);

    connect(ButtonCarica, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);
    // A double click or Enter on a row accepts the dialog just like Carica.
    connect(ListBackup, &QTreeWidget::itemActivated, this, [this] { accept(); });
}

// Rows are added in the order of backups, which keeps row i matched to m_backups[i] for
// selectedPath.
void BackupListWindow::fill(const QVector<BackupEntry>& backups, const ConfCar& current,
                            const KeptTexts& kept)
{
    const QLocale locale = QLocale::system();
    for (const BackupEntry& backup : backups) {
        QString ecu = kept.value(QLatin1String(KeyEcu));
        // A translation without %2 falls back to kind and version separated by a space. With the
        // default template, kind 3 and version 12 give "tipo 3, versione 12".
        ecu = ecu.contains(QLatin1String("%2"))
                  ? ecu.arg(backup.ecuKind).arg(backup.ecuVersion)
                  : QStringLiteral("%1 %2").arg(backup.ecuKind).arg(backup.ecuVersion);
        auto* item = new QTreeWidgetItem(
            ListBackup,
            {locale.toString(backup.taken.date(), QLocale::ShortFormat),
             backup.taken.time().toString(QStringLiteral("HH:mm:ss")), ecu,
             differenceText(ConfigurationBackups::differenceCount(backup.path, current), kept),
             reasonText(backup.reason, kept)});
        // The full path appears only as the tooltip of the date cell.
        item->setToolTip(0, backup.path);
    }
    // Selecting the first row lets Carica work without a click; an empty list leaves nothing
    // selected.
    if (ListBackup->topLevelItemCount() > 0)
        ListBackup->setCurrentItem(ListBackup->topLevelItem(0));
}

QString BackupListWindow::selectedPath() const
{
    // The row is -1 when there is no current item, and the range check then yields an empty path.
    const int row = ListBackup->indexOfTopLevelItem(ListBackup->currentItem());
    return row >= 0 && row < m_backups.size() ? m_backups[row].path : QString();
}

int BackupListWindow::backupCount() const
{
    return ListBackup->topLevelItemCount();
}
