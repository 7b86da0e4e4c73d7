/*
 * Builds the main window: a teal client area holding a menu of eight labels, an arrow beside the
 * highlighted label, a menu bar and a status bar, with one QAction per entry. The arrow's tag
 * holds the highlighted index. FormKeyDown, the labels' event filter and moveHighlightTo keep
 * colour, underline and arrow position in step. EcuSession signals drive the link state, which
 * entries are shown, the backup panel and the unsent-changes label. Kept texts start as Italian
 * design texts until a language replaces them. Scaling and the menu bar wait for the first
 * showEvent, and every close goes through mayClose.
 */
#include "TFormMain.h"

#include "ConnectionController.h"
#include "MainWindowLanguages.h"
#include "TAboutBox.h"
#include "TPasswordDlg.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConfigurationPaths.h"
#include "EcuSession.h"
#include "editors/EditorWindow.h"
#include "editors/RowEditor.h"
#include "editors/TFormConfOpt.h"
#include "editors/TFormConfSw.h"
#include "editors/TFormDiagnosi.h"
#include "editors/TFormIndicatore.h"
#include "editors/TFormVettura.h"
#include "lang/Messages.h"
#include "lang/TModuloLingua.h"
#include "platform/Platform.h"
#include "view/TFormGrafico.h"
#include "view/TFormVisualizza.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStatusBar>

#include <cmath>

namespace {

// Design values of the form.
constexpr int DesignWidth = 800;
constexpr int DesignHeight = 600;
const QColor FormColour(0, 98, 98);
constexpr int EntryFontPixels = 27;
constexpr int ArrowFontPixels = 37;
constexpr int ArrowGap = 50;
constexpr int ItalicOverhang = 6;
constexpr int DesignTitleTop = 40;
// Entry tops in design pixels: 48 apart, with the exit 64 below the seventh. These places hold
// only until LayoutMenu first runs.
constexpr int DesignEntryTops[TFormMain::EntryCount] = {96, 144, 192, 240, 288, 336, 384, 448};
// Minimum widths of the four status panels at design scale; fitStatusPanel scales them by m_scale.
constexpr int StatusPanelWidths[TFormMain::StatusPanelCount] = {230, 70, 100, 200};
// As setStatusText is used below, panel 0 holds the link state, 1 the port, 2 the language and 3
// the configuration file name.
const char* const DesignStatusTexts[TFormMain::StatusPanelCount] = {"Centralina non connessa", "",
                                                                    "Italiano", ""};
const char* const FatalLanguageMessage =
    "Problemi col database multilingua.\nIl programma verrà chiuso.";

struct EntryDesign
{
    const char* labelName;
    const char* caption;
};
// Ordered by entry index: position i must match DesignEntryTops[i] and EntryActions[i], so index 7
// is the exit.
constexpr EntryDesign EntryDesigns[TFormMain::EntryCount] = {
    {"LabelVisualizza", "Visualizzazione Parametri"},
    {"LabelConfVettura", "Configurazione Vettura"},
    {"LabelConfOpt", "Configurazioni Opzionali"},
    {"LabelConfSw", "Configurazione software"},
    {"LabelDiagnosi", "Diagnosi"},
    {"LabelIndicatore", "Indicatore originale"},
    {"LabelFile", "Gestione File"},
    {"LabelUscita", "Uscita"},
};

// The kept texts by their dictionary keys, with the Italian design text each
// has until a language is applied (a stored language the dictionary lacks
// applies none).
struct KeptTextDesign
{
    const char* key;
    const char* designText;
};
// Indexed by KeptText: keptTextKey reads the key at the enum value's position, so this order must
// follow the enum's. Each %1 is filled in by Messages::withNumber.
const KeptTextDesign KeptTextDesigns[TFormMain::KeptTextCount] = {
    {"LabelVersione", "Versione"},
    {"MessConn", "Centralina connessa"},
    {"MessNoConn", "Centralina non connessa"},
    {"MessErrConn", "Impossibile comunicare con la centralina: controllare il collegamento."},
    {"MessCompletato", "completato"},
    {"LabelCaricaDati", "Lettura della configurazione dalla centralina in corso..."},
    {"FinestraCaricaDati", "Caricamento dati"},
    {"MessCpuErrata", "Centralina non riconosciuta: tipo non supportato da questo programma."},
    {"MessErrVersioneCpu", "Impossibile leggere l'identificazione della centralina."},
    {"LabelStatoErrore", "Errore"},
    {"LabelVersioneCpu", "Versione centralina"},
    {"LabelAttendere", "Attendere..."},
    {"MessLetturaIncompleta", "La configurazione della centralina non è stata letta tutta."},
    {"MessModificheNonInviate", "Modifiche non inviate"},
    {"MessSalvareModifiche", "Le modifiche fatte senza centralina non sono state né inviate né "
                             "salvate in un file. Salvarle prima di uscire?"},
    {"MessAltraCentralina",
     "È ora collegata un'altra centralina: ne viene letta la configurazione."},
    {"MessFileInviato", "La configurazione %1 è stata caricata e inviata alla centralina."},
    {"MessFileNelProgramma", "La configurazione %1 è stata caricata nel programma: nessuna "
                             "centralina connessa a cui inviarla."},
};

using Platform::setTextColour;

} // namespace

// ---------------------------------------------------------------------------
// Construction

TFormMain::TFormMain(EcuSession& session, QWidget* parent)
    : QMainWindow(parent), m_languages(*this, translationTable(), m_keptTexts), m_session(session),
      m_store(session.store())
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("VKT Miravo"));
    resize(DesignWidth, DesignHeight);
    setFocusPolicy(Qt::StrongFocus);
    // Seeds every kept text with its Italian design text before any language is applied, so
    // keptText has something to show when no language applies.
    for (const KeptTextDesign& design : KeptTextDesigns)
        m_keptTexts.insert(QString::fromLatin1(design.key), QString::fromUtf8(design.designText));
    // Actions come first because createMenuBar adds the QAction pointers created here.
    createActions();
    createControls();
    createMenuBar();
    createStatusBar();
    // The session goes down to the connection workflow and to the windows
    // the window opens; its news reaches the window whatever is on top.
    m_connection = new ConnectionController(*this, session);
    // A connected state shows the session's port name in panel 1; any other state empties that
    // panel.
    connect(&session, &EcuSession::linkStateChanged, this, [this](EcuSession::LinkState state) {
        const bool connected = EcuSession::isConnectedState(state);
        showLinkState(connected, connected ? m_session.portName() : QString());
    });
    connect(&session, &EcuSession::layoutChanged, this, &TFormMain::applyEcuLayout);
    connect(&session, &EcuSession::unsentChangesChanged, this, &TFormMain::refreshUnsentChanges);
    connect(&session, &EcuSession::backupTaken, this, &TFormMain::showBackupOutcome);
    // Routes key presses to FormKeyDown; a true return marks the key as handled.
    Platform::installKeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
}

TFormMain::~TFormMain() = default;

void TFormMain::createControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    // Auto-fill makes the palette's Window colour paint the whole client area.
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);
    // The teal is the client area's; the menu bar and the status bar keep
    // the system's colours.
    QPalette teal = m_client->palette();
    teal.setColor(QPalette::Window, FormColour);
    m_client->setPalette(teal);

    LabelMenu = new QLabel(QStringLiteral("MENU' PRINCIPALE"), m_client);
    LabelMenu->setObjectName(QStringLiteral("LabelMenu"));
    LabelMenu->setFont(Platform::bookmanFont(EntryFontPixels, true, true));
    // The right margin leaves room for the italic overhang, as it does for the entries below.
    LabelMenu->setContentsMargins(0, 0, ItalicOverhang, 0);
    setTextColour(LabelMenu, Qt::red);
    LabelMenu->adjustSize();
    LabelMenu->move(0, DesignTitleTop);

    for (int index = 0; index < EntryCount; ++index) {
        auto* label = new QLabel(QString::fromUtf8(EntryDesigns[index].caption), m_client);
        label->setObjectName(QString::fromLatin1(EntryDesigns[index].labelName));
        label->setFont(Platform::bookmanFont(EntryFontPixels, true, true));
        label->setCursor(Qt::PointingHandCursor);
        // Mouse tracking delivers MouseMove without a pressed button, so hovering alone moves the
        // highlight.
        label->setMouseTracking(true);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // Room for the italic's overhang, which the text's width leaves out.
        label->setContentsMargins(0, 0, ItalicOverhang, 0);
        setTextColour(label, Qt::white);
        label->adjustSize();
        label->move(0, DesignEntryTops[index]);
        // Mouse moves, enters and releases on the label all reach eventFilter.
        label->installEventFilter(this);
        // The tag stores the entry index, which eventFilter reads back to tell which label the
        // mouse is on.
        Platform::setTag(label, index);
        Entries[index] = label;
    }

    // The arrow's text comes from a Wingdings character code, converted by the platform helper.
    LabelFreccia = new QLabel(Platform::arrowTextFromWingdings(QString(QChar(0xF0))), m_client);
    LabelFreccia->setObjectName(QStringLiteral("LabelFreccia"));
    LabelFreccia->setFont(Platform::arrowFont(ArrowFontPixels, true));
    setTextColour(LabelFreccia, Qt::yellow);
    LabelFreccia->adjustSize();
    // The arrow's tag is the highlighted entry's index. It starts on entry 0, whose highlight is
    // switched on to match.
    Platform::setTag(LabelFreccia, 0);
    highlight(0, true);
    // Only the arrow's y is set here; centreMenu then sets its x and the entries' x.
    LabelFreccia->move(0, Entries[0]->y());
    centreMenu();
}

void TFormMain::createActions()
{
    // Each row binds a member pointer, object name, caption and handler, so the loop below builds
    // all thirteen actions the same way.
    struct ActionDesign
    {
        QAction** action;
        const char* name;
        const char* caption;
        void (TFormMain::*handler)();
    };
    const ActionDesign designs[] = {
        {&ActionVisualizza, "ActionVisualizza", "&Visualizza parametri",
         &TFormMain::ActionVisualizzaExecute},
        {&ActionConfVett, "ActionConfVett", "Configurazione &Vettura",
         &TFormMain::ActionConfVettExecute},
        {&ActionConfOp, "ActionConfOp", "Configurazione &Opzionali",
         &TFormMain::ActionConfOpExecute},
        {&ActionConfSoftware, "ActionConfSoftware", "Configurazione &Software",
         &TFormMain::ActionConfSoftwareExecute},
        {&ActionDiagnosi, "ActionDiagnosi", "&Diagnosi", &TFormMain::ActionDiagnosiExecute},
        {&ActionIndicOrig, "ActionIndicOrig", "&Indicatore originale",
         &TFormMain::ActionIndicOrigExecute},
        {&ActionGestioneFile, "ActionGestioneFile", "&Gestione Files",
         &TFormMain::ActionGestioneFileExecute},
        {&ActionEsci, "ActionEsci", "&Esci", &TFormMain::ActionEsciExecute},
        {&ActionApri, "ActionApri", "&Apri", &TFormMain::ActionApriExecute},
        {&ActionSalva, "ActionSalva", "&Salva", &TFormMain::ActionSalvaExecute},
        {&ActionConnetti, "ActionConnetti", "&Connetti", &TFormMain::ActionConnettiExecute},
        {&ActionDisconnetti, "ActionDisconnetti", "&Disconnetti",
         &TFormMain::ActionDisconnettiExecute},
        {&ActionCli, "ActionCli", "Cliente", &TFormMain::ActionCliExecute},
    };
    for (const ActionDesign& design : designs) {
        auto* action = new QAction(QString::fromUtf8(design.caption), this);
        // The object names match the keys listed in translationTable.
        action->setObjectName(QString::fromLatin1(design.name));
        connect(action, &QAction::triggered, this, design.handler);
        *design.action = action;
    }
    ActionEsci->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Stays disabled until showLinkState reports a connection.
    ActionDisconnetti->setEnabled(false);

    // Same order as the entry labels: Entries[i] runs EntryActions[i].
    EntryActions = {ActionVisualizza, ActionConfVett,  ActionConfOp,       ActionConfSoftware,
                    ActionDiagnosi,   ActionIndicOrig, ActionGestioneFile, ActionEsci};
}

void TFormMain::createMenuBar()
{
    // Attached as the window's menu bar when the window is first shown.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Hidden until showEvent attaches it with setMenuBar; LayoutMenu counts its height only from
    // then on.
    MainMenu1->hide();

    auto addMenu = [this](const char* name, const char* title) {
        QMenu* menu = MainMenu1->addMenu(QString::fromUtf8(title));
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto addItem = [](QMenu* menu, const char* name, const char* caption) {
        QAction* item = menu->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };

    MenuFile = addMenu("MenuFile", "&File");
    MenuFile->addAction(ActionApri);
    MenuFile->addAction(ActionSalva);
    // A recording of the live view, in the chart window.
    QAction* datalog = addItem(MenuFile, "MenuDatalog", "Apri &datalog...");
    connect(datalog, &QAction::triggered, this, [this]() { TFormGrafico::openWithDialog(this); });
    MenuFile->addSeparator();
    MenuFile->addAction(ActionEsci);

    MenuCpu = addMenu("MenuCpu", "&Centralina");
    MenuCpu->addAction(ActionConnetti);
    MenuCpu->addAction(ActionDisconnetti);
    MenuCpu->addSeparator();
    MenuRileggi = addItem(MenuCpu, "MenuRileggi", "Ricarica tutti i dati");
    // Enabled by showLinkState only while connected. Re-reading runs the same handler as Connect.
    MenuRileggi->setEnabled(false);
    connect(MenuRileggi, &QAction::triggered, this, &TFormMain::ActionConnettiExecute);
    MenuCpu->addAction(ActionCli);

    MenuStrumenti = addMenu("MenuStrumenti", "&Strumenti");
    for (QAction* action : {ActionVisualizza, ActionConfVett, ActionConfOp, ActionConfSoftware,
                            ActionDiagnosi, ActionIndicOrig})
        MenuStrumenti->addAction(action);
    // Its own item, so that its caption can differ from the action's.
    MenuDati = addItem(MenuStrumenti, "MenuDati", "&Gestione Files");
    // The menu item forwards to the action and copies its enabled and visible state, so hiding the
    // file entry also hides this item.
    connect(MenuDati, &QAction::triggered, ActionGestioneFile, &QAction::trigger);
    connect(ActionGestioneFile, &QAction::changed, MenuDati, [this]() {
        MenuDati->setEnabled(ActionGestioneFile->isEnabled());
        MenuDati->setVisible(ActionGestioneFile->isVisible());
    });

    MenuLingue = addMenu("MenuLingue", "&Lingua");
    // The language list is rebuilt each time the menu opens.
    connect(MenuLingue, &QMenu::aboutToShow, this, [this]() { m_languages.fillMenu(*MenuLingue); });

    MenuAiuto = addMenu("MenuAiuto", "&Aiuto");
    MenuAbout = addItem(MenuAiuto, "MenuAbout", "Informazioni su...");
    // Ctrl+A is also caught in FormKeyDown, which triggers this same item.
    MenuAbout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(MenuAbout, &QAction::triggered, this, &TFormMain::MenuAboutClick);
}

namespace {

// The status bar's text of a backup that could not be written.
QString backupFailureText(const QString& reason)
{
    constexpr int MessageLength = 70;
    // The failure reason replaces %1 in the translated text or in the Italian fallback.
    return Messages::withNumber(Messages::messageText(BackupOutcome::KeyFailed,
                                                      "Copia di sicurezza non salvata: %1",
                                                      MessageLength),
                                reason);
}

} // namespace

void TFormMain::createStatusBar()
{
    StatusBarMain = new QStatusBar(this);
    StatusBarMain->setObjectName(QStringLiteral("StatusBarMain"));
    StatusBarMain->setSizeGripEnabled(false);
    // Four sunken eliding panels in a row, each at least as wide as its scaled design width.
    for (int panel = 0; panel < StatusPanelCount; ++panel) {
        auto* label =
            new Platform::ElidingLabel(QString::fromUtf8(DesignStatusTexts[panel]), StatusBarMain);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        // showEvent fits every panel again once the scale is known.
        fitStatusPanel(label, panel);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(2, 0, 2, 0);
        StatusBarMain->addWidget(label);
        m_statusPanels[panel] = label;
    }
    // Shown only while the last backup failed: a box would stop the
    // connection it guards.
    StatusBackup = new Platform::ElidingLabel(StatusBarMain);
    StatusBackup->setObjectName(QStringLiteral("StatusBackup"));
    StatusBackup->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBackup->hide();
    // Stretch 1 gives the backup text the width left between the panels and the permanent
    // unsent-changes label.
    StatusBarMain->addWidget(StatusBackup, 1);
    StatusModifiche = new QLabel(StatusBarMain);
    StatusModifiche->setObjectName(QStringLiteral("StatusModifiche"));
    StatusModifiche->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTextColour(StatusModifiche, Qt::red);
    StatusModifiche->hide();
    // A permanent widget sits at the right end and is not covered by temporary status messages.
    StatusBarMain->addPermanentWidget(StatusModifiche);
    setStatusBar(StatusBarMain);
    // Made visible by the start-up once the language is chosen.
    StatusBarMain->hide();
}

// ---------------------------------------------------------------------------
// The dictionary and the file dialogs, as the start-up hands them over

void TFormMain::attachDictionary(TModuloLingua* module)
{
    // A language item that the user picks comes back through ApplyLanguage.
    m_languages.attach(module, [this](QAction* item) { ApplyLanguage(item); });
}

void TFormMain::setFileDialogFilter(const QString& filter)
{
    OpenDialog1.filter = filter;
    SaveDialog1.filter = filter;
}

void TFormMain::requestTermination()
{
    // Set after a failed translation in ApplyLanguage. The signal informs listeners at once.
    m_terminateRequested = true;
    emit terminationRequested();
}

// ---------------------------------------------------------------------------
// Connection

int TFormMain::optPage() const
{
    return m_session.layout().optPage;
}

void TFormMain::setOptPage(int page)
{
    m_session.setOptPage(page);
}

void TFormMain::showBackupOutcome(const BackupOutcome& outcome)
{
    // A success empties the text, which also hides the panel, so only the latest failure is ever
    // shown.
    const QString text = outcome.failed() ? backupFailureText(outcome.reason) : QString();
    StatusBackup->setText(text);
    StatusBackup->setVisible(!text.isEmpty());
}

void TFormMain::applyEcuLayout(const ConnectionSequence::Layout& layout)
{
    // The indicator first: when only the diagnosis goes, its highlight
    // moves on to the indicator shown just before.
    setEntryShown(EntryIndicatore, layout.indicatorShown);
    setEntryShown(EntryDiagnosi, layout.diagnosisShown);
}

void TFormMain::setEntryShown(int index, bool shown)
{
    // Only a change lays the menu out again: until then the entries keep
    // their design places.
    const bool hidden = isEntryHidden(index);
    if (shown && hidden)
        ShowEntry(index);
    else if (!shown && !hidden)
        HideEntry(index);
}

void TFormMain::ActionConnettiExecute()
{
    m_connection->connectAndRead();
}

void TFormMain::ActionDisconnettiExecute()
{
    m_connection->disconnect();
}

void TFormMain::showLinkState(bool connected, const QString& port)
{
    // Remembered so that ApplyLanguage can restore the matching connected or disconnected text in
    // panel 0.
    m_shownConnected = connected;
    ActionConnetti->setEnabled(!connected);
    ActionDisconnetti->setEnabled(connected);
    setStatusText(0, keptText(connected ? KeptMessConn : KeptMessNoConn));
    setStatusText(1, port);
    MenuRileggi->setEnabled(connected);
    repaint();
}

// ---------------------------------------------------------------------------
// Menu entries

QLabel* TFormMain::entry(int index) const
{
    // An out-of-range index gives nullptr instead of reading past the array.
    return index >= 0 && index < EntryCount ? Entries[index] : nullptr;
}

QAction* TFormMain::entryAction(int index) const
{
    return index >= 0 && index < EntryCount ? EntryActions[index] : nullptr;
}

int TFormMain::highlightedEntry() const
{
    return Platform::tagOf(LabelFreccia);
}

bool TFormMain::isEntryHidden(int index) const
{
    // False for an index out of range, so such an index counts as shown.
    return index >= 0 && index < EntryCount && Entries[index]->isHidden();
}

void TFormMain::HideEntry(int index)
{
    if (index < 0 || index >= EntryCount)
        return;
    Entries[index]->hide();
    // The action is hidden too, and executeAction refuses hidden actions, so Enter and the menus
    // cannot run a hidden entry.
    EntryActions[index]->setVisible(false);
    // The arrow never stays beside an entry that is gone.
    if (highlightedEntry() == index)
        moveHighlightTo(nextVisibleEntry(index));
    LayoutMenu();
}

void TFormMain::ShowEntry(int index)
{
    if (index < 0 || index >= EntryCount)
        return;
    Entries[index]->show();
    EntryActions[index]->setVisible(true);
    LayoutMenu();
}

void TFormMain::LayoutMenu()
{
    // Before showEvent attaches the bar, none of the window's height is taken off for it.
    const int menuBarHeight = m_menuBarAttached ? MainMenu1->height() : 0;
    const int clientHeight = height() - menuBarHeight;
    // The client height is split into ten slots: the title takes the first and the entries start
    // at the second. A 580-pixel client area gives a spacing of 58, the title at 58 and the first
    // entry at 116.
    m_menuSpacing = std::max(clientHeight / (EntryCount + 2), 0);
    LabelMenu->move(LabelMenu->x(), m_menuSpacing);
    m_menuFirstTop = 2 * m_menuSpacing;
    int placed = 0;
    // Visible entries 0 to 6 are packed with no gaps, so a hidden entry gives its slot to the next
    // one. The exit is placed on its own below.
    for (int index = 0; index < EntryCount - 1; ++index) {
        if (Entries[index]->isHidden())
            continue;
        Entries[index]->move(Entries[index]->x(), placed * m_menuSpacing + m_menuFirstTop);
        ++placed;
    }
    // The spacing comes from the window's height, which already follows the
    // screen: the gap above the exit is one and a half spacings on any screen.
    QLabel* exit = Entries[EntryCount - 1];
    // With spacing 58 and the seventh entry at 464, the exit goes to trunc(87 + 464) = 551, unless
    // exitEntryTop pulls it up.
    exit->move(exit->x(), exitEntryTop(static_cast<int>(
                              std::trunc(m_menuSpacing * 1.5 + Entries[EntryCount - 2]->y()))));
    // The arrow follows the highlighted entry to its new height.
    LabelFreccia->move(LabelFreccia->x(), Entries[highlightedEntry()]->y());
}

int TFormMain::exitEntryTop(int top) const
{
    // Eight entries leave less than a spacing under the seventh: the exit,
    // and the arrow beside it when it is highlighted, move up rather than
    // under the status bar or off the screen.
    if (!m_client->isVisible())
        return top;
    const int tallest = std::max(Entries[EntryCount - 1]->height(), LabelFreccia->height());
    const int lowest = m_client->height() - tallest;
    // A 500-pixel client area and a 40-pixel arrow allow a top of at most 460, so 551 becomes 460.
    // The result is never below 0.
    return top > lowest ? std::max(lowest, 0) : top;
}

void TFormMain::highlight(int index, bool on)
{
    // Highlighted means underlined yellow text; off restores white text without underline.
    QLabel* label = Entries[index];
    QFont font = label->font();
    font.setUnderline(on);
    label->setFont(font);
    setTextColour(label, on ? Qt::yellow : Qt::white);
}

int TFormMain::nextVisibleEntry(int index) const
{
    int next = index + 1;
    while (next < EntryCount && Entries[next]->isHidden())
        ++next;
    // Past the last entry the search wraps to 0; e.g. from the exit it returns 0.
    return next >= EntryCount ? 0 : next;
}

int TFormMain::firstVisibleEntry() const
{
    int index = 0;
    // Stops at the exit at the latest, so the result is in range even when every earlier entry is
    // hidden.
    while (index < EntryCount - 1 && Entries[index]->isHidden())
        ++index;
    return index;
}

int TFormMain::lastVisibleEntry() const
{
    int index = EntryCount - 1;
    // Stops at entry 0 at the latest.
    while (index > 0 && Entries[index]->isHidden())
        --index;
    return index;
}

void TFormMain::moveHighlightTo(int index)
{
    // The old entry is switched off before the tag changes, because highlightedEntry reads the
    // tag.
    highlight(highlightedEntry(), false);
    Platform::setTag(LabelFreccia, index);
    highlight(index, true);
    LabelFreccia->move(LabelFreccia->x(), Entries[index]->y());
}

bool TFormMain::FormKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    // Keypad arrows and Enter carry KeypadModifier; dropping it lets them match the plain-key
    // tests below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier) {
        moveHighlightTo(nextVisibleEntry(highlightedEntry()));
        return true;
    }
    if (key == Qt::Key_Up && modifiers == Qt::NoModifier) {
        int previous = highlightedEntry();
        // Up from entry 0 wraps: previous becomes 8, then 7 (the exit), or the nearest visible
        // entry above it.
        if (previous == 0)
            previous = EntryCount;
        --previous;
        // Entry 0 is never hidden, which ends the search.
        while (previous > 0 && Entries[previous]->isHidden())
            --previous;
        moveHighlightTo(previous);
        return true;
    }
    if ((key == Qt::Key_Home || key == Qt::Key_End) && modifiers == Qt::NoModifier) {
        moveHighlightTo(key == Qt::Key_Home ? firstVisibleEntry() : lastVisibleEntry());
        return true;
    }
    // Checked only while the menu bar is visible; otherwise F10 falls through and is not handled
    // here.
    if (key == Qt::Key_F10 && modifiers == Qt::NoModifier && MainMenu1->isVisible()) {
        // As on every desktop: F10 opens the menu bar's first menu.
        MainMenu1->setActiveAction(MainMenu1->actions().value(0));
        return true;
    }
    if (Platform::isEnterKey(event) && modifiers == Qt::NoModifier) {
        // Runs the highlighted entry's action through executeAction, so a disabled or hidden
        // action does nothing.
        executeAction(EntryActions[highlightedEntry()]);
        return true;
    }
    if (key == Qt::Key_A && modifiers == Qt::ControlModifier) {
        MenuAbout->trigger();
        return true;
    }
    if (key == Qt::Key_Q && modifiers == Qt::AltModifier) {
        // Closing through close() means mayClose still asks about unsaved changes.
        close();
        return true;
    }
    // Any other key is left for normal handling.
    return false;
}

void TFormMain::executeAction(QAction* action)
{
    if (action->isEnabled() && action->isVisible())
        action->trigger();
}

void TFormMain::LabelVisualizzaClick(int index)
{
    // Called by eventFilter for every entry, with that entry's index.
    executeAction(EntryActions[index]);
}

void TFormMain::LabelVisualizzaMouseMove(int index)
{
    if (index != highlightedEntry())
        moveHighlightTo(index);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    const int index = label ? Platform::tagOf(label) : -1;
    // Acts only on labels whose tag points back to the same label in Entries; other watched
    // objects pass straight through.
    if (label && index >= 0 && index < EntryCount && Entries[index] == label) {
        // Enter as well as MouseMove, so the highlight follows the pointer as soon as it arrives.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            LabelVisualizzaMouseMove(index);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press, a drag off the label and a release outside it does not run the entry.
            if (mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint()))
                LabelVisualizzaClick(index);
        }
    }
    // Nothing is consumed here; the decision is left to QMainWindow::eventFilter.
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::fitLabelsToText()
{
    LabelMenu->adjustSize();
    LabelFreccia->adjustSize();
    for (QLabel* label : Entries)
        label->adjustSize();
}

void TFormMain::centreMenu()
{
    fitLabelsToText();
    const int windowWidth = width();
    // The title is centred on its own width. The entries share one left edge centred on the widest
    // entry: an 800-pixel window and a widest entry of 420 give a left edge of 190.
    LabelMenu->move((windowWidth - LabelMenu->width()) / 2, LabelMenu->y());
    int widest = 0;
    for (QLabel* label : Entries)
        widest = std::max(widest, label->width());
    const int left = (windowWidth - widest) / 2;
    for (QLabel* label : Entries)
        label->move(left, label->y());
    // The gap scales with the window, as it did when the window was scaled:
    // a language change must not bring the arrow against the entries.
    LabelFreccia->move(left - Platform::mulDiv(ArrowGap, m_scale.numerator, m_scale.denominator),
                       LabelFreccia->y());
}

// ---------------------------------------------------------------------------
// Language

const TranslationTable& TFormMain::translationTable()
{
    // Built on the first call and shared by every TFormMain. Each row pairs a key with a length
    // limit. captionOf rows name widgets and actions, windowCaption names the window title, and
    // ::keptText rows name entries of m_keptTexts.
    static const TranslationTable table = {
        captionOf("LabelMenu", 30),
        captionOf("LabelVisualizza", 35),
        captionOf("LabelConfVettura", 35),
        captionOf("LabelConfOpt", 35),
        captionOf("LabelDiagnosi", 35),
        captionOf("LabelConfSw", 35),
        captionOf("LabelIndicatore", 35),
        captionOf("LabelFile", 35),
        captionOf("LabelUscita", 35),
        captionOf("MenuFile", 30),
        captionOf("MenuStrumenti", 30),
        captionOf("ActionVisualizza", 30),
        captionOf("ActionConfVett", 30),
        captionOf("ActionConfOp", 30),
        captionOf("ActionConfSoftware", 30),
        captionOf("ActionDiagnosi", 30),
        captionOf("ActionIndicOrig", 30),
        captionOf("ActionGestioneFile", 30),
        captionOf("ActionApri", 30),
        captionOf("ActionSalva", 30),
        captionOf("ActionEsci", 30),
        captionOf("ActionConnetti", 30),
        captionOf("ActionDisconnetti", 30),
        captionOf("MenuCpu", 30),
        captionOf("MenuRileggi", 30),
        captionOf("MenuDati", 30),
        captionOf("MenuLingue", 30),
        captionOf("MenuAiuto", 30),
        captionOf("MenuAbout", 30),
        captionOf("ActionCli", 30),
        captionOf("MenuDatalog", 30),
        windowCaption("FinestraPrincipale", 70),
        ::keptText("LabelVersione", 20),
        ::keptText("MessConn", 30),
        ::keptText("MessNoConn", 30),
        ::keptText("MessErrConn", 70),
        ::keptText("MessCompletato", 20),
        ::keptText("LabelCaricaDati", 70),
        ::keptText("FinestraCaricaDati", 70),
        ::keptText("MessCpuErrata", 70),
        ::keptText("MessErrVersioneCpu", 70),
        ::keptText("LabelStatoErrore", 70),
        ::keptText("LabelVersioneCpu", 30),
        ::keptText("LabelAttendere", 70),
        ::keptText("MessLetturaIncompleta", 70),
        ::keptText("MessModificheNonInviate", 30),
        ::keptText("MessSalvareModifiche", 140),
        ::keptText("MessAltraCentralina", 100),
        ::keptText("MessFileInviato", 100),
        ::keptText("MessFileNelProgramma", 100),
    };
    return table;
}

const char* TFormMain::keptTextKey(KeptText which)
{
    // An out-of-range value gives an empty key instead of indexing past the table.
    return which >= 0 && which < KeptTextCount ? KeptTextDesigns[which].key : "";
}

QString TFormMain::keptText(KeptText which) const
{
    return m_keptTexts.value(QString::fromLatin1(keptTextKey(which)));
}

void TFormMain::ApplyLanguage(QAction* item)
{
    const std::optional<TranslationOutcome> outcome = m_languages.retranslate(item);
    // No outcome means nothing was retranslated, and the window is left as it was.
    if (!outcome)
        return;
    if (outcome->ok) {
        // Panel 2 gets the item's caption without its first ampersand, e.g. "&Italiano" gives
        // "Italiano". Panel 0 and the unsent-changes label then take the new language.
        setStatusText(2, TModuloLingua::WithoutFirstAmpersand(item->text()));
        setStatusText(0, keptText(m_shownConnected ? KeptMessConn : KeptMessNoConn));
        refreshUnsentChanges();
    }
    // Runs whether or not the translation succeeded, since new captions change the labels' widths.
    centreMenu();
    if (!outcome->ok) {
        qWarning("Main window not translated at %s: %s", qPrintable(outcome->failedKey),
                 qPrintable(outcome->reason));
        Platform::showError(this, QString::fromUtf8(FatalLanguageMessage),
                            Platform::applicationTitle());
        // After the error box, the window raises the termination flag and emits
        // terminationRequested.
        requestTermination();
    }
}

void TFormMain::LanguageItemClick(QAction* item)
{
    m_languages.itemClicked(item);
}

// ---------------------------------------------------------------------------
// Status bar

QString TFormMain::statusText(int panel) const
{
    return panel >= 0 && panel < StatusPanelCount ? m_statusPanels[panel]->text() : QString();
}

void TFormMain::setStatusText(int panel, const QString& text)
{
    // No range check here: panel must be between 0 and 3.
    m_statusPanels[panel]->setText(text);
    // Refitted after each text, so a longer text can widen its panel.
    fitStatusPanel(m_statusPanels[panel], panel);
}

void TFormMain::fitStatusPanel(QLabel* label, int panel) const
{
    // At least the design's width, wider for a longer text while the window
    // has room; a long port or file name then gives way rather than push
    // the window past its screen.
    const int designWidth =
        Platform::mulDiv(StatusPanelWidths[panel], m_scale.numerator, m_scale.denominator);
    label->setMinimumWidth(designWidth);
    // Design width 200 at scale 1 with a text wanting 260 gives a minimum of 200 and a maximum of
    // 260. A text wanting 150 gives 200 for both.
    label->setMaximumWidth(std::max(designWidth, label->sizeHint().width()));
}

void TFormMain::setConfigurationFileName(const QString& path)
{
    // Only the file-name part of path is shown.
    setStatusText(3, ConfigurationPaths::fileNameOf(path));
}

// ---------------------------------------------------------------------------
// Window events

bool TFormMain::event(QEvent* event)
{
    // The windows over this one have closed: what waited for them can run.
    if (event->type() == QEvent::WindowActivate)
        m_connection->settleAfterReconnection();
    return QMainWindow::event(event);
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Scaling runs once, at the first show; later shows keep the same factor.
    if (!m_scaled) {
        m_scaled = true;
        m_scale = Platform::scaleToScreen(this, DesignHeight);
        // The resize inside the scaling centred the menu before the factor
        // was known: centre it again with the scaled arrow gap.
        centreMenu();
        for (int panel = 0; panel < StatusPanelCount; ++panel)
            fitStatusPanel(m_statusPanels[panel], panel);
    }
    // Attached here rather than in the constructor. From now on LayoutMenu subtracts the bar's
    // height.
    if (!m_menuBarAttached) {
        m_menuBarAttached = true;
        setMenuBar(MainMenu1);
        MainMenu1->show();
    }
    // Not painted on the spot: the window system has yet to give the shown
    // window its size (maximised), and a paint now would be thrown away.
    update();
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Maximised on a screen wider than the scaled design: the menu stays in
    // the middle.
    centreMenu();
}

bool TFormMain::mayClose()
{
    // With no store, or nothing unsaved, the window closes without asking.
    if (!m_store || !m_store->hasUnsavedChanges())
        return true;
    switch (Platform::showMessage(
        this, keptText(KeptMessSalvareModifiche), windowTitle(), QMessageBox::Warning,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        ActionSalvaExecute();
        // Yes closes only if the save left nothing unsaved; a cancelled or failed save keeps the
        // window open.
        return !m_store->hasUnsavedChanges();
    case QMessageBox::No:
        // Dropped by the installer's choice: the next start offers nothing.
        m_session.keepJournal(false);
        m_session.journal().remove();
        return true;
    default:
        // Cancel, or dismissing the box, keeps the window open.
        return false;
    }
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Teardown happens only after the close is accepted: the reconnection watch stops and the
    // dictionary is freed.
    if (event->isAccepted()) {
        m_connection->stopWatching(ReconnectionWatch::Event::Stop);
        m_languages.freeDictionary();
    }
}

int TFormMain::showEntryWindow(QDialog& window)
{
    // Returns the dialog's result; the callers here ignore it.
    return Platform::execModal(window);
}

// ---------------------------------------------------------------------------
// The entries' windows

void TFormMain::ActionVisualizzaExecute()
{
    TFormVisualizza::openModal(this, m_session);
}

void TFormMain::openLiveViewOver(EditorWindow& window)
{
    // F12 in an editor: the live view lies beside the editors, not below.
    connect(&window.editor(), &RowEditor::liveViewRequested, &window,
            [this, &window] { TFormVisualizza::openModal(&window, m_session); });
}

void TFormMain::ActionConfVettExecute()
{
    TFormVettura window(this, m_session);
    openLiveViewOver(window);
    showEntryWindow(window);
    // An erased ECU no longer holds the file named in the status bar.
    if (window.eepromErased)
        setStatusText(3, QString());
}

// Both windows open on the page they were last closed on.
void TFormMain::ActionConfOpExecute()
{
    TFormConfOpt window(this, m_session);
    openLiveViewOver(window);
    // Tag carries the page in and out: it is set before the modal run and read back after the
    // window closes.
    window.Tag = optPage();
    showEntryWindow(window);
    // This page is stored in the session, while the software window's page stays in m_swPage.
    setOptPage(window.Tag);
}

void TFormMain::ActionConfSoftwareExecute()
{
    TFormConfSw window(this, m_session);
    openLiveViewOver(window);
    window.Tag = m_swPage;
    showEntryWindow(window);
    m_swPage = window.Tag;
}

void TFormMain::ActionDiagnosiExecute()
{
    TFormDiagnosi window(this, m_session);
    showEntryWindow(window);
}

void TFormMain::ActionIndicOrigExecute()
{
    TFormIndicatore window(this, m_session);
    showEntryWindow(window);
}

void TFormMain::ActionGestioneFileExecute()
{
    bool loaded = false;
    const auto name =
        ConfigurationFiles::manageFiles(this, m_session, &TFormGrafico::openWithDialog, &loaded);
    // A load goes the same way as Open: through configurationLoaded, which sets the status,
    // applies the kind and shows the message box.
    if (name && loaded) {
        configurationLoaded(*name);
        return;
    }
    // A save names the file, and may have kept the changes not sent.
    if (name)
        setStatusText(3, *name);
    refreshUnsentChanges();
}

void TFormMain::configurationLoaded(const QString& name)
{
    setStatusText(3, name);
    // Offline only: byte 1 of the loaded origin decides which ECU kind the session applies.
    if (m_store && m_store->origin() && !m_session.isLinkConnected())
        m_session.applyKind(ConnectionSequence::isSecondKind((*m_store->origin())[1]));
    refreshUnsentChanges();
    // A load that went well is told as a failed one is: in a box that Enter
    // closes, naming the file and where its values went.
    const bool kept = m_store && m_store->hasUnsentChanges();
    Platform::showInformation(
        this,
        Messages::withNumber(keptText(kept ? KeptMessFileNelProgramma : KeptMessFileInviato), name),
        Platform::applicationTitle());
}

void TFormMain::refreshUnsentChanges()
{
    // The text is set every time, so a language change reaches it even while the label is hidden.
    StatusModifiche->setText(keptText(KeptMessModificheNonInviate));
    StatusModifiche->setVisible(m_store && m_store->hasUnsentChanges());
}

void TFormMain::ActionEsciExecute()
{
    close();
}

void TFormMain::ActionApriExecute()
{
    if (const auto name = ConfigurationFiles::openWithDialog(this, m_session, OpenDialog1))
        configurationLoaded(*name);
}

void TFormMain::ActionSalvaExecute()
{
    if (const auto name = ConfigurationFiles::saveWithDialog(this, m_session, SaveDialog1))
        setStatusText(3, *name);
    // Refreshed even when the save dialog is cancelled.
    refreshUnsentChanges();
}

void TFormMain::ActionCliExecute()
{
    // Without a store, nothing happens.
    if (m_store)
        CustomerCode::runEntry(this, *m_store);
}

void TFormMain::MenuAboutClick()
{
    TAboutBox::Content content;
    content.mainCaption = windowTitle();
    content.keptLabelVersione = keptText(KeptLabelVersione);
    content.keptLabelVersioneCpu = keptText(KeptLabelVersioneCpu);
    content.demoMode = m_session.demoMode();
    // Byte 3 of the connection's identification is the ECU version shown in the box.
    content.ecuVersion = m_connection->identification()[3];
    TAboutBox::run(this, content);
}
