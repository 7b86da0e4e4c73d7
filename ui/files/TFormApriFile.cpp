/*
 * Shows the files of one folder that match a pattern, with Carica and Esci below, inside a fixed
 * client area laid out from the constants. The caller sets the folder, may preselect a row and
 * runs the dialog, then reads selectedPath, which joins the stored folder with the chosen name. A
 * double click accepts just as Carica does.
 */
#include "TFormApriFile.h"

#include "platform/DialogFrame.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 536;
constexpr int ClientHeight = 348;
constexpr int ItemHeight = 20;
constexpr int Margin = 16;
constexpr int ButtonWidth = 130;
constexpr int ButtonHeight = 37;

} // namespace

TFormApriFile::TFormApriFile(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormApriFile"));
    Platform::setFixedDialogFrame(*this, QStringLiteral("Carica la configurazione da un file"),
                                  ClientWidth, ClientHeight);

    // 348 - 16 - 37 = 295; the list then gets 536 - 32 = 504 by 295 - 32 = 263 pixels.
    const int buttonTop = ClientHeight - Margin - ButtonHeight;
    FileListBox = new QListWidget(this);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->setGeometry(Margin, Margin, ClientWidth - 2 * Margin, buttonTop - 2 * Margin);
    FileListBox->setUniformItemSizes(true);
    FileListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(FileListBox, &QListWidget::itemDoubleClicked, this,
            &TFormApriFile::FileListBoxDblClick);

    ButtonCarica = new QPushButton(QStringLiteral("&Carica"), this);
    ButtonCarica->setObjectName(QStringLiteral("ButtonCarica"));
    // The pair is centred with a 16-pixel gap: Carica spans 130–260 and Esci starts at 268 + 8 =
    // 276.
    ButtonCarica->setGeometry(ClientWidth / 2 - Margin / 2 - ButtonWidth, buttonTop, ButtonWidth,
                              ButtonHeight);
    ButtonCarica->setDefault(true);
    connect(ButtonCarica, &QPushButton::clicked, this, &QDialog::accept);

    ButtonEsci = new QPushButton(QStringLiteral("&Esci"), this);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    ButtonEsci->setGeometry(ClientWidth / 2 + Margin / 2, buttonTop, ButtonWidth, ButtonHeight);
    // Esci never becomes default on focus, so Enter keeps loading through Carica.
    ButtonEsci->setAutoDefault(false);
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(FileListBox, ButtonCarica);
    setTabOrder(ButtonCarica, ButtonEsci);
    FileListBox->setFocus();

    Platform::centreOnScreen(this);
}

TFormApriFile::~TFormApriFile() = default;

// The list is cleared first so repeated calls replace entries instead of adding to them.
void TFormApriFile::setFolder(const QString& folder, const QString& pattern)
{
    m_folder = folder;
    FileListBox->clear();
    // An empty QDir path means the current directory, so an empty folder leaves the list empty
    // instead.
    if (folder.isEmpty())
        return;
    const QStringList names =
        QDir(folder).entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, FileListBox);
        item->setSizeHint(QSize(0, ItemHeight));
    }
}

int TFormApriFile::fileCount() const
{
    return FileListBox->count();
}

void TFormApriFile::selectFile(int index)
{
    FileListBox->setCurrentRow(index);
}

QString TFormApriFile::selectedPath() const
{
    const QListWidgetItem* item = FileListBox->currentItem();
    // A current item need not be selected, so both checks must pass before a path is given.
    if (!item || !item->isSelected())
        return QString();
    // Joins the stored folder and the shown name, e.g. folder "Configurazioni" and "a.mrv" give
    // "Configurazioni/a.mrv".
    return QDir(m_folder).filePath(item->text());
}

void TFormApriFile::FileListBoxDblClick(QListWidgetItem* item)
{
    // Accepts with whatever item is current; selectedPath still checks that it is selected.
    if (item)
        accept();
}
