/*
 * Shows a modal Yes/No report listing how each differing parameter reads in the ECU and in the
 * other configuration, and returns the user's answer. The constructor builds the widgets, then
 * runs the translation block, whose texts replace the design texts. For Subject::Edits it then
 * swaps in the edits wording, fills the table, and only after filling sizes the two value columns
 * to their widest text. confirm wraps construction and the modal run, and rowTexts reads the table
 * back as shown.
 */
#include "DifferenceReportWindow.h"

#include "HeaderColumns.h"

#include "lang/DictionarySession.h"
#include "lang/ParameterWording.h"
#include "platform/DialogFrame.h"
#include "platform/Modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int PreferredWidth = 760;
constexpr int PreferredHeight = 480;
// Sizes Columns and bounds the loops in fill, fitValueColumn and rowTexts; index ColumnCount - 1
// is the header replaced for edits.
constexpr int ColumnCount = 3;
// Room either side of a cell's text.
constexpr int CellMargin = 8;
// translateWithHeaders seeds the kept texts with these design texts and returns the headers in
// this order: 0 is the parameter, 1 the ECU value and 2 the file value.
constexpr HeaderColumn Columns[ColumnCount] = {{"ColonnaParametro", "Parametro"},
                                               {"ColonnaCentralina", "Centralina"},
                                               {"ColonnaFile", "File"}};
// For the changes made without the ECU: the title, the question and the
// last column.
constexpr const char* KeyEditsTitle = "FinestraDifferenzeModifiche";
constexpr const char* KeyEditsQuestion = "LabelDifferenzeModifiche";
constexpr HeaderColumn EditsColumn = {"ColonnaModifiche", "Modifiche"};

} // namespace

// Built once on the first call and reused by every window; the three header keys and the edits
// texts are kept texts, so their translations come back through the KeptTexts map rather than onto
// a widget.
const TranslationTable& DifferenceReportWindow::translationTable()
{
    static const TranslationTable table = {
        windowCaption("FinestraDifferenze", 70),
        captionOf("LabelDifferenze", 100),
        captionOf("ButtonSi", 15),
        captionOf("ButtonNo", 15),
        keptText(Columns[0].key, HeaderLength),
        keptText(Columns[1].key, HeaderLength),
        keptText(Columns[2].key, HeaderLength),
        keptText(KeyEditsTitle, 70),
        keptText(KeyEditsQuestion, 140),
        keptText(EditsColumn.key, HeaderLength),
    };
    return table;
}

DifferenceReportWindow::DifferenceReportWindow(const QVector<ParameterDifference>& differences,
                                               const ConfCar& ecu, const ConfCar& file,
                                               QWidget* parent, Subject subject)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DifferenceReportWindow"));
    // Runs before the translation block so the label and buttons whose object names match the
    // table's caption keys already exist.
    buildControls();
    KeptTexts kept;
    QStringList headers =
        translateWithHeaders(this, translationTable(), Columns, ColumnCount, &kept);
    // kept.value falls back to the Italian text given here when the kept texts hold no entry for
    // the key.
    if (subject == Subject::Edits) {
        // The rows are the installer's own changes, not a file's.
        setWindowTitle(kept.value(QLatin1String(KeyEditsTitle),
                                  QStringLiteral("Modifiche non inviate e centralina")));
        LabelDifferenze->setText(kept.value(
            QLatin1String(KeyEditsQuestion),
            QStringLiteral("La centralina ha questi valori diversi dalle modifiche non inviate. "
                           "Inviare le modifiche alla centralina?")));
        // Only the last header changes ("File" becomes the edits column); the parameter and ECU
        // headers keep their translations.
        headers[ColumnCount - 1] =
            kept.value(QLatin1String(EditsColumn.key), QLatin1String(EditsColumn.designText));
    }
    // Set after the edits swap and before fill, so fitValueColumn measures the final header
    // through sectionSizeHint.
    TableDifferenze->setHorizontalHeaderLabels(headers);
    fill(differences, ecu, file);
    Platform::fitToScreen(this, QSize(PreferredWidth, PreferredHeight));
    // With ButtonNo also the default button, Enter answers No until the user moves focus to Yes.
    ButtonNo->setFocus();
}

DifferenceReportWindow::~DifferenceReportWindow() = default;

bool DifferenceReportWindow::confirm(QWidget* parent,
                                     const QVector<ParameterDifference>& differences,
                                     const ConfCar& ecu, const ConfCar& file, Subject subject)
{
    // The window lives on the stack and is destroyed, with its children, when confirm returns;
    // only Yes is connected to accept, so Esc or closing gives false.
    DifferenceReportWindow window(differences, ecu, file, parent, subject);
    return Platform::execModal(window) == QDialog::Accepted;
}

void DifferenceReportWindow::buildControls()
{
    setWindowTitle(QStringLiteral("Differenze tra centralina e file"));
    Platform::setDialogFrameFlags(*this);
    auto* layout = new QVBoxLayout(this);

    LabelDifferenze = new QLabel(
        QStringLiteral(
            "Questi valori della centralina cambieranno. Inviare il file alla centralina?"),
        this);
    LabelDifferenze->setObjectName(QStringLiteral("LabelDifferenze"));
    LabelDifferenze->setWordWrap(true);
    layout->addWidget(LabelDifferenze);

    // Starts with no rows; fill sets the count once the texts are known.
    TableDifferenze = new QTableWidget(0, ColumnCount, this);
    TableDifferenze->setObjectName(QStringLiteral("TableDifferenze"));
    TableDifferenze->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableDifferenze->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableDifferenze->verticalHeader()->hide();
    // Column 0 takes whatever width the two fixed value columns leave.
    TableDifferenze->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The value columns are sized to every row's text once filled (sizing
    // to contents would measure only the rows in view).
    TableDifferenze->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    TableDifferenze->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    TableDifferenze->setWordWrap(false);
    layout->addWidget(TableDifferenze, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonSi = new QPushButton(QStringLiteral("&Sì"), this);
    ButtonSi->setObjectName(QStringLiteral("ButtonSi"));
    ButtonNo = new QPushButton(QStringLiteral("&No"), this);
    ButtonNo->setObjectName(QStringLiteral("ButtonNo"));
    ButtonNo->setDefault(true);
    buttons->addWidget(ButtonSi);
    buttons->addWidget(ButtonNo);
    layout->addLayout(buttons);

    connect(ButtonSi, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonNo, &QPushButton::clicked, this, &QDialog::reject);
}

void DifferenceReportWindow::fill(const QVector<ParameterDifference>& differences,
                                  const ConfCar& ecu, const ConfCar& file)
{
    // The dictionary lives only while fill runs; the wording uses it to name parameters and write
    // their values.
    const DictionarySession dictionary;
    const ParameterWording wording(dictionary);
    QList<QStringList> rows;
    // The rows differenceRows gives for each difference are appended in the order of differences.
    for (const ParameterDifference& difference : differences)
        rows << wording.differenceRows(difference, ecu, file);
    TableDifferenze->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < ColumnCount; ++column)
            TableDifferenze->setItem(row, column, new QTableWidgetItem(rows[row].value(column)));
    // Starts at 1 because column 0 stretches instead.
    for (int column = 1; column < ColumnCount; ++column)
        fitValueColumn(column);
}

void DifferenceReportWindow::fitValueColumn(int column)
{
    // The widest text of the column, header included, in the table's own
    // font, whatever the language made of it.
    const QFontMetrics metrics(TableDifferenze->font());
    const QHeaderView* header = TableDifferenze->horizontalHeader();
    // Starting from the header's hint keeps a long header readable: hint 90 and widest text 60
    // give max(90, 60 + 16) = 90.
    int width = header->sectionSizeHint(column);
    // Each cell adds 2 * CellMargin to its text advance: a 120-pixel value makes the column at
    // least 136.
    for (int row = 0; row < TableDifferenze->rowCount(); ++row)
        width =
            std::max(width, metrics.horizontalAdvance(TableDifferenze->item(row, column)->text()) +
                                2 * CellMargin);
    // The section is Fixed, so this width holds until the next call.
    TableDifferenze->horizontalHeader()->resizeSection(column, width);
}

QStringList DifferenceReportWindow::rowTexts(int row) const
{
    QStringList texts;
    for (int column = 0; column < ColumnCount; ++column) {
        const QTableWidgetItem* item = TableDifferenze->item(row, column);
        // QTableWidget::item gives null for an out-of-range row, so such a row reads as three
        // empty strings.
        texts << (item ? item->text() : QString());
    }
    return texts;
}
