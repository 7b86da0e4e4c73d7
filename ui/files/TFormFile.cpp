/*
 * Runs the file management window: five stacked buttons, with an arrow label that follows keyboard
 * focus, load, save, list backups, open a datalog chart or quit. Translated texts are read once
 * into the public string fields and later copied onto the child dialogs each click opens. Loads
 * from the open list or the backup list both end in loadChosenFile, where
 * ConfigurationFiles::loadAndSend's result decides whether the window accepts, rejects or stays
 * open. Saving asks for a name, builds the path in ConfigFolder, confirms an overwrite and writes
 * the session's store. m_loaded tells the caller which of the two an Accepted meant.
 */
#include "TFormFile.h"

#include "BackupListWindow.h"
#include "ConfigurationFiles.h"
#include "TFormApriFile.h"
#include "TFormFileSalva.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "EcuSession.h"
#include "SaveName.h"
#include "lang/Messages.h"
#include "platform/Colours.h"
#include "platform/DialogFrame.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/WaitCursor.h"

#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 536;
// Five buttons: the design's three, the backups and the datalog chart.
constexpr int ClientHeight = 293;
constexpr int ButtonLeft = 104;
constexpr int ButtonWidth = 340;
constexpr int ButtonHeight = 41;
constexpr int FirstButtonTop = 20;
// A 41-pixel button plus a 13-pixel gap.
constexpr int ButtonSpacing = 54;
constexpr int ArrowLeft = 44;
constexpr int ArrowWidth = 52;

} // namespace

const TranslationTable& TFormFile::translationTable()
{
    static const TranslationTable table = {
        captionOf("ButtonCaricaConf", 30),
        captionOf("ButtonSalvaConf", 30),
        captionOf("ButtonEsci", 20),
        captionOf("ButtonBackup", 30),
        windowCaption("FinestraGestioneFiles", 70),
        keptText("MessNoFiles", 70),
        keptText("FinestraCarica", 70),
        keptText("ButtonCarica", 20),
        keptText("ButtonOk", 15),
        keptText("ButtonAnnulla", 15),
        keptText("FinestraSalva", 70),
        keptText("LabelNomeFile", 50),
        keptText("MessCaratteriNome", 50),
        keptText("MessSovraFile", 50),
        keptText("MessFileEsiste", 50),
        keptText("MessErrCaricaFile", 100),
        keptText("MessErrSalvaFile", 100),
        keptText("MessNoBackup", 70),
        captionOf("ButtonDatalog", 30),
    };
    return table;
}

TFormFile::TFormFile(QWidget* parent, EcuSession& session, ChartOpener openChart)
    : QDialog(parent), m_session(session), m_openChart(std::move(openChart))
{
    setObjectName(QStringLiteral("FormFile"));
    // Read once here; every later load list and save path uses this folder.
    ConfigFolder = ConfigurationFiles::configurationsFolder();
    buildControls();
    // Runs after buildControls so the buttons exist when the block captions them; it also fills
    // the text fields the click handlers later copy.
    applyTranslation();
}

TFormFile::~TFormFile() = default;

void TFormFile::buildControls()
{
    Platform::setFixedDialogFrame(*this, QStringLiteral("Gestione files"), ClientWidth,
                                  ClientHeight);

    LabelFreccia = new QLabel(Platform::arrowTextFromWingdings(QStringLiteral("ð")), this);
    LabelFreccia->setObjectName(QStringLiteral("LabelFreccia"));
    LabelFreccia->setFont(Platform::arrowFont(37, true));
    QPalette arrowPalette = LabelFreccia->palette();
    arrowPalette.setColor(QPalette::WindowText, Platform::Colour::ActiveCaption);
    LabelFreccia->setPalette(arrowPalette);
    LabelFreccia->setAlignment(Qt::AlignCenter);
    // Starts beside row 0; only its vertical position changes afterwards.
    LabelFreccia->setGeometry(ArrowLeft, FirstButtonTop, ArrowWidth, ButtonHeight);

    const auto makeButton = [this](const char* name, const char* caption, int row) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(ButtonLeft, FirstButtonTop + row * ButtonSpacing, ButtonWidth,
                            ButtonHeight);
        // Lets eventFilter see each button's focus changes and arrow keys.
        button->installEventFilter(this);
        return button;
    };
    ButtonCaricaConf = makeButton("ButtonCaricaConf", "&Carica configurazione", 0);
    ButtonSalvaConf = makeButton("ButtonSalvaConf", "&Salva configurazione", 1);
    ButtonBackup = makeButton("ButtonBackup", "Co&pie di sicurezza", 2);
    ButtonDatalog = makeButton("ButtonDatalog", "Grafico &datalog", 3);
    ButtonEsci = makeButton("ButtonEsci", "&Esci", 4);

    connect(ButtonCaricaConf, &QPushButton::clicked, this, &TFormFile::ButtonCaricaConfClick);
    connect(ButtonSalvaConf, &QPushButton::clicked, this, &TFormFile::ButtonSalvaConfClick);
    connect(ButtonBackup, &QPushButton::clicked, this, &TFormFile::ButtonBackupClick);
    connect(ButtonDatalog, &QPushButton::clicked, this, &TFormFile::ButtonDatalogClick);
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);

    ButtonCaricaConf->setFocus();
    // Places the arrow directly instead of waiting for a FocusIn on the first button.
    ButtonCaricaConfEnter(ButtonCaricaConf);

    Platform::centreOnScreen(this);
}

void TFormFile::applyTranslation()
{
    // Design texts stay wherever the block does not reach.
    KeptTexts kept = {
        {QStringLiteral("MessNoFiles"),
         QStringLiteral("Nessun file di configurazione nella cartella Configurazioni.")},
        {QStringLiteral("FinestraCarica"), QStringLiteral("Carica la configurazione da un file")},
        {QStringLiteral("ButtonCarica"), QStringLiteral("&Carica")},
        {QStringLiteral("ButtonOk"), QStringLiteral("&OK")},
        {QStringLiteral("ButtonAnnulla"), QStringLiteral("&Annulla")},
        {QStringLiteral("FinestraSalva"), QStringLiteral("Salvataggio configurazione su file")},
        {QStringLiteral("LabelNomeFile"), QStringLiteral("Immettere il nome del file")},
        {QStringLiteral("MessCaratteriNome"), QString::fromUtf8(TFormFileSalva::DesignNameRule)},
        {QStringLiteral("MessSovraFile"), QStringLiteral("Sovrascrivere il file?")},
        {QStringLiteral("MessFileEsiste"), QStringLiteral("Il file esiste già.")},
        {QStringLiteral("MessErrCaricaFile"),
         QString::fromUtf8(ConfigurationFiles::DesignLoadFailureText)},
        {QStringLiteral("MessErrSalvaFile"),
         QString::fromUtf8(ConfigurationFiles::DesignSaveFailureText)},
        {QStringLiteral("MessNoBackup"), QStringLiteral("Non ci sono copie di sicurezza.")},
    };
    // Seeded with the design texts, so any key the block does not fill keeps its Italian text in
    // the fields below.
    runTranslationBlock(this, translationTable(), FileManagementErrorCode, &kept);

    MessNoFiles = kept.value(QStringLiteral("MessNoFiles"));
    FinestraCarica = kept.value(QStringLiteral("FinestraCarica"));
    ButtonCarica = kept.value(QStringLiteral("ButtonCarica"));
    ButtonOk = kept.value(QStringLiteral("ButtonOk"));
    ButtonAnnulla = kept.value(QStringLiteral("ButtonAnnulla"));
    FinestraSalva = kept.value(QStringLiteral("FinestraSalva"));
    LabelNomeFile = kept.value(QStringLiteral("LabelNomeFile"));
    MessCaratteriNome = kept.value(QStringLiteral("MessCaratteriNome"));
    MessErrCaricaFile = kept.value(QStringLiteral("MessErrCaricaFile"));
    MessErrSalvaFile = kept.value(QStringLiteral("MessErrSalvaFile"));
    MessNoBackup = kept.value(QStringLiteral("MessNoBackup"));
    // Follows the path in the overwrite question, giving e.g. "<path>\nIl file esiste
    // già.\n\nSovrascrivere il file?".
    OverwriteText = QLatin1Char('\n') + kept.value(QStringLiteral("MessFileEsiste")) +
                    QLatin1String("\n\n") + kept.value(QStringLiteral("MessSovraFile"));
}

void TFormFile::ButtonCaricaConfEnter(QPushButton* button)
{
    LabelFreccia->move(LabelFreccia->x(), button->y());
}

void TFormFile::ButtonCaricaConfClick()
{
    TFormApriFile list(this);
    list.setWindowTitle(FinestraCarica);
    // Copies this window's already translated Esci caption instead of keeping a separate text.
    list.ButtonEsci->setText(ButtonEsci->text());
    list.ButtonCarica->setText(ButtonCarica);
    list.setFolder(ConfigFolder, QStringLiteral("*.") + QLatin1String(FileExtension));

    // With no matching file the list is never shown, only the message.
    if (list.fileCount() == 0) {
        Platform::showInformation(this, MessNoFiles, windowTitle());
        return;
    }
    // Preselecting the first file lets Enter or Carica load without a click, so selectedPath is
    // not empty on accept.
    list.selectFile(0);
    if (Platform::execModal(list) != QDialog::Accepted)
        return;
    loadChosenFile(list.selectedPath());
}

void TFormFile::ButtonBackupClick()
{
    const QVector<BackupEntry> backups = ConfigurationBackups(m_session.backups().folder()).list();
    if (backups.isEmpty()) {
        Platform::showInformation(this, MessNoBackup, windowTitle());
        return;
    }
    // Each copy is compared with the configuration the program holds.
    const ConfCar* store = m_session.store();
    // With no store, each backup is compared against a default-constructed configuration.
    const ConfCar defaults;
    BackupListWindow list(backups, store ? *store : defaults, this);
    if (Platform::execModal(list) != QDialog::Accepted)
        return;
    loadChosenFile(list.selectedPath());
}

void TFormFile::ButtonDatalogClick()
{
    // Without an opener handed to the constructor the button does nothing.
    if (m_openChart)
        m_openChart(this);
}

void TFormFile::loadChosenFile(const QString& path)
{
    // Nothing chosen leaves this window open.
    if (path.isEmpty())
        return;
    switch (
        ConfigurationFiles::loadAndSend(this, m_session, windowTitle(), path, MessErrCaricaFile)) {
    // These outcomes leave the window open so the user can pick again or leave.
    case ConfigurationFiles::LoadResult::NotRead:
    case ConfigurationFiles::LoadResult::Unchanged:
    case ConfigurationFiles::LoadResult::Declined:
    case ConfigurationFiles::LoadResult::Stopped:
        return;
    case ConfigurationFiles::LoadResult::Sent:
    case ConfigurationFiles::LoadResult::Kept:
        // Set before accept so loadedAFile reads true once exec returns Accepted.
        m_loaded = true;
        accept();
        return;
    case ConfigurationFiles::LoadResult::NotSent:
        // The store holds the file, but the ECU does not: the main window
        // must not name the file as the car's configuration.
        reject();
        return;
    }
}

void TFormFile::ButtonSalvaConfClick()
{
    TFormFileSalva nameWindow(this);
    nameWindow.setWindowTitle(FinestraSalva);
    nameWindow.ButtonOk->setText(ButtonOk);
    nameWindow.ButtonAnnulla->setText(ButtonAnnulla);
    nameWindow.Label1->setText(LabelNomeFile);

    nameWindow.LabelCaratteri->setText(MessCaratteriNome);

    const ConfCar* store = m_session.store();
    // Without a store the proposal gets an empty file name and no accepted ECU.
    nameWindow.ProposeName(SaveName::proposal(store ? store->FileName() : QString(),
                                              QDate::currentDate(),
                                              store ? store->acceptedEcu : std::nullopt));

    if (Platform::execModal(nameWindow) != QDialog::Accepted)
        return;

    // The typed text goes through fileBaseName before the extension is added, so the saved name
    // may differ from what the box shows.
    const QString path = QDir(ConfigFolder)
                             .filePath(SaveName::fileBaseName(nameWindow.EditNome->text()) +
                                       QLatin1Char('.') + QLatin1String(FileExtension));
    // Only an existing file prompts; No returns to this window without saving.
    if (QFileInfo::exists(path) &&
        !Platform::askYesNo(this, QDir::toNativeSeparators(path) + OverwriteText, windowTitle()))
        return;

    QString errorText;
    // A missing store is reported as a save failure with an empty error text; m_loaded stays
    // false, so Accepted here means saved.
    if (!store || !ConfigurationFiles::saveConfiguration(*m_session.store(), path, &errorText)) {
        Messages::reportFailure(this, windowTitle(), MessErrSalvaFile, path, errorText);
        return;
    }
    accept();
}

bool TFormFile::eventFilter(QObject* watched, QEvent* event)
{
    // Non-button objects pass through to the base filter untouched.
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // The event is not consumed, so the button still gets its focus.
        ButtonCaricaConfEnter(button);
    } else if (event->type() == QEvent::KeyPress) {
        // Up and Down move between the buttons, as Tab does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true stops the button from receiving the arrow key; focus moves as with Tab.
        if (key == Qt::Key_Down || key == Qt::Key_Right) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Left) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
