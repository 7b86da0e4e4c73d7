#pragma once

#include "ConnectionSequence.h"
#include "MainWindowLanguages.h"
#include "ReconnectionWatch.h"
#include "ScreenFit.h"
#include "files/ConfigurationFiles.h"
#include "lang/TranslationBlock.h"

#include <QMainWindow>
#include <QString>

#include <array>

namespace Platform {
class ElidingLabel;
}
class QAction;
class QDialog;
class QEvent;
class QKeyEvent;
class QLabel;
class QTimer;
class QMenuBar;
class QObject;
class QResizeEvent;
class QShowEvent;
class QCloseEvent;
class QMenu;
class QStatusBar;
class ConfCar;
class ConnectionController;
class EcuSession;
class EditorWindow;
struct BackupOutcome;
class TModuloLingua;

// The application's main window and home screen: the menu entries, the menu
// bar, the languages, the status bar and the commands; the connection
// workflow is its ConnectionController's. Its construction builds the
// widgets only; StartupSequence takes it through the start-up.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    // The menu entries, in display order; the index is used everywhere.
    enum Entry
    {
        EntryVisualizza = 0,
        EntryConfVettura = 1,
        EntryConfOpt = 2,
        EntryConfSw = 3,
        EntryDiagnosi = 4,
        EntryIndicatore = 5,
        EntryFile = 6,
        EntryUscita = 7,
    };
    static constexpr int EntryCount = 8;

    // The texts the window keeps for the connection workflow, the start-up
    // and the about box (read from the dictionary by ApplyLanguage).
    enum KeptText
    {
        KeptLabelVersione,
        KeptMessConn,
        KeptMessNoConn,
        KeptMessErrConn,
        KeptMessCompletato,
        KeptLabelCaricaDati,
        KeptFinestraCaricaDati,
        KeptMessCpuErrata,
        KeptMessErrVersioneCpu,
        KeptLabelStatoErrore,
        KeptLabelVersioneCpu,
        KeptLabelAttendere,
        KeptMessLetturaIncompleta,
        KeptMessModificheNonInviate,
        KeptMessSalvareModifiche,
        KeptMessAltraCentralina,
        KeptMessFileInviato,
        KeptMessFileNelProgramma,
        KeptTextCount
    };

    // The session goes to every window the main window opens.
    explicit TFormMain(EcuSession& session, QWidget* parent = nullptr);
    ~TFormMain() override;

    // --- menu entries
    void HideEntry(int index);
    void ShowEntry(int index);
    bool isEntryHidden(int index) const;
    QLabel* entry(int index) const;
    QAction* entryAction(int index) const;
    // Index of the highlighted entry (LabelFreccia's Tag).
    int highlightedEntry() const;
    void LayoutMenu();
    int MenuSpacing() const { return m_menuSpacing; }
    int MenuFirstTop() const { return m_menuFirstTop; }

    // --- language
    // The dictionary module, from the start-up on: the window retranslates
    // through it and frees it when it closes.
    void attachDictionary(TModuloLingua* module);
    // Retranslates the window in the language of item (a PopupMenuLingue
    // item, named after its dictionary column).
    void ApplyLanguage(QAction* item);
    // A language item was chosen: check it, ApplyLanguage, store its index.
    void LanguageItemClick(QAction* item);
    QString keptText(KeptText which) const;
    // The dictionary key of a kept text.
    static const char* keptTextKey(KeptText which);
    // The retranslation's entries, in order (for the dictionary's key check).
    static const TranslationTable& translationTable();
    // Set when a fatal dictionary failure told the program to end.
    bool terminateRequested() const { return m_terminateRequested; }

    // --- connection
    // The connection workflow, on the session the window was given.
    ConnectionController& connection() const { return *m_connection; }
    EcuSession& session() const { return m_session; }
    // Shows or hides the notice of changes not sent, as the store has them.
    void refreshUnsentChanges();

    // --- status bar: 0 connection, 1 port, 2 language, 3 configuration file
    static constexpr int StatusPanelCount = 4;
    QString statusText(int panel) const;
    // Panel 3: the name (without folder) of the file last loaded or saved.
    void setConfigurationFileName(const QString& path);

    // Pages the optional and software configuration windows open on.
    int optPage() const;
    void setOptPage(int page);
    int swPage() const { return m_swPage; }

    // The filter of the open and save dialogs.
    QString fileDialogFilter() const { return OpenDialog1.filter; }
    void setFileDialogFilter(const QString& filter);

    // Opens a function window modally with this window as owner and returns
    // its result; the caller frees it (stack object or unique_ptr).
    int showEntryWindow(QDialog& window);

signals:
    // A fatal dictionary failure: the program must end.
    void terminationRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Before the program closes with changes that are neither sent nor in
    // a file: Yes saves them first (the program stays when nothing was
    // saved), No leaves them, Cancel stays.
    bool mayClose();
    // A configuration file was loaded: the status bar names it; without an
    // ECU its header gives the layout, as a connection would.
    void configurationLoaded(const QString& name);

private:
    void createControls();
    void createActions();
    void createMenuBar();
    void createStatusBar();
    // The entries the ECU's kind has.
    void applyEcuLayout(const ConnectionSequence::Layout& layout);
    void showBackupOutcome(const BackupOutcome& outcome);
    // F12 in the editor window opens the live view over it.
    void openLiveViewOver(EditorWindow& window);
    // What the status bar and the menu show of the link.
    void showLinkState(bool connected, const QString& port);
    void setEntryShown(int index, bool shown);
    void highlight(int index, bool on);
    void moveHighlightTo(int index);
    // The first visible entry after index, wrapping round to entry 0.
    int nextVisibleEntry(int index) const;
    int firstVisibleEntry() const;
    int lastVisibleEntry() const;
    bool FormKeyDown(QKeyEvent* event);
    void LabelVisualizzaClick(int index);
    void LabelVisualizzaMouseMove(int index);
    void centreMenu();
    // Labels size themselves to their text (after a translation or scaling).
    void fitLabelsToText();
    void executeAction(QAction* action);
    void setStatusText(int panel, const QString& text);
    // A panel is its scaled design width, or wider when its text needs it.
    void fitStatusPanel(QLabel* label, int panel) const;
    // Where the exit entry goes, given the top the layout asks for.
    int exitEntryTop(int top) const;
    void requestTermination();

    // Handlers of the actions.
    void ActionVisualizzaExecute();
    void ActionConfVettExecute();
    void ActionConfOpExecute();
    void ActionConfSoftwareExecute();
    void ActionDiagnosiExecute();
    void ActionIndicOrigExecute();
    void ActionGestioneFileExecute();
    void ActionEsciExecute();
    void ActionConnettiExecute();
    void ActionDisconnettiExecute();
    void ActionApriExecute();
    void ActionSalvaExecute();
    void ActionCliExecute();
    void MenuAboutClick();

    QWidget* m_client = nullptr;
    QLabel* LabelMenu = nullptr;
    QLabel* LabelFreccia = nullptr;
    std::array<QLabel*, EntryCount> Entries{};
    std::array<QAction*, EntryCount> EntryActions{};
    std::array<Platform::ElidingLabel*, StatusPanelCount> m_statusPanels{};
    QStatusBar* StatusBarMain = nullptr;
    // Why the last backup failed; hidden while backups succeed.
    Platform::ElidingLabel* StatusBackup = nullptr;
    // Shown while the store holds changes that no ECU has.
    QLabel* StatusModifiche = nullptr;
    QMenuBar* MainMenu1 = nullptr;

    QAction* ActionVisualizza = nullptr;
    QAction* ActionConfVett = nullptr;
    QAction* ActionConfOp = nullptr;
    QAction* ActionConfSoftware = nullptr;
    QAction* ActionDiagnosi = nullptr;
    QAction* ActionIndicOrig = nullptr;
    QAction* ActionGestioneFile = nullptr;
    QAction* ActionEsci = nullptr;
    QAction* ActionApri = nullptr;
    QAction* ActionSalva = nullptr;
    QAction* ActionConnetti = nullptr;
    QAction* ActionDisconnetti = nullptr;
    QAction* ActionCli = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuCpu = nullptr;
    QMenu* MenuStrumenti = nullptr;
    QMenu* MenuAiuto = nullptr;
    // The language items, as in the context menu, where F10 and Alt reach them.
    QMenu* MenuLingue = nullptr;
    QAction* MenuRileggi = nullptr;
    QAction* MenuDati = nullptr;
    QAction* MenuAbout = nullptr;

    // The open and save dialogs' filter and folder, kept between uses.
    ConfigurationFileDialog OpenDialog1;
    ConfigurationFileDialog SaveDialog1;

    KeptTexts m_keptTexts;
    MainWindowLanguages m_languages;
    EcuSession& m_session;
    ConfCar* m_store = nullptr;
    ConnectionController* m_connection = nullptr;
    int m_swPage = 0;
    // What the status bar says of the link, kept through a language change.
    bool m_shownConnected = false;
    bool m_terminateRequested = false;
    bool m_scaled = false;
    // The factor the window was scaled by when first shown.
    ScreenFit::Factor m_scale;
    bool m_menuBarAttached = false;
    int m_menuSpacing = 0;
    int m_menuFirstTop = 0;
};
