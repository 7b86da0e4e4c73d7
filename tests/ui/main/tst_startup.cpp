// The start-up: command line, start-up screen, wait windows, the start-up
// connection, the connection from the menu, the link's state messages and
// the progress window.

#include "MainWindowFixture.h"

#include "ChangesJournal.h"
#include "main/ConnectionController.h"

#include "editors/TFormConfOpt.h"
#include "lang/TModuloLingua.h"
#include "main/TFormAttendere.h"
#include "main/TFormAttesa.h"
#include "main/TFormSplash.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {
// Writes the four identification bytes the fake link holds; in the rows byte 1 acts as the ECU
// kind (2 is the second kind) and bit 0 of byte 2 as the indicator flag.
void setIdentification(FakeLink& link, int byte0, int byte1, int byte2, int byte3)
{
    // Each value keeps only its low eight bits, so 0xFF stays 255 while 256 would become 0; every
    // value passed here fits in a byte.
    link.identification[0] = static_cast<unsigned char>(byte0);
    link.identification[1] = static_cast<unsigned char>(byte1);
    link.identification[2] = static_cast<unsigned char>(byte2);
    link.identification[3] = static_cast<unsigned char>(byte3);
}

// The calls before the bulk read, and whether the bulk read ran.
QStringList callsBeforeReading(const FakeLink& link)
{
    // Collects the recorded calls up to the first ReadParameter. For example, "Connect(..)",
    // "IsConnected()", "StartCommunication(..)", "ReadParameter(2)" gives the two calls Connect
    // and StartCommunication.
    QStringList calls;
    for (const QString& call : link.calls) {
        // Stops at the first parameter read, so a Disconnect made after reading never shows up. In
        // the expected sequences, Disconnect therefore appears only when the handshake failed
        // before any read.
        if (call.startsWith(QLatin1String("ReadParameter")))
            break;
        // Drops state and port queries, so the expected strings hold only the handshake calls,
        // however many queries come in between.
        if (!call.startsWith(QLatin1String("IsConnected")) &&
            !call.startsWith(QLatin1String("PortNumber")) &&
            !call.startsWith(QLatin1String("PortName")))
            calls << call;
    }
    // Empty when the first recorded call is already a parameter read, or when nothing was called
    // at all.
    return calls;
}

// The language buttons (the tool bar also has its own overflow button).
int languageButtons(const TFormSplash& splash)
{
    // Counts only the tool buttons that carry a "Tag" property; the tool bar's overflow button has
    // none. With the shipped dictionary the count is five, one per language column.
    int count = 0;
    for (const QToolButton* button : splash.ToolBarLingue->findChildren<QToolButton*>())
        count += button->property("Tag").isValid() ? 1 : 0;
    return count;
}

QString callName(const QString& call)
{
    // Keeps the text before the first '(': "ReadParameter(39)" gives "ReadParameter". With no
    // parenthesis, indexOf gives -1 and left(-1) returns the whole string.
    return call.left(call.indexOf(QLatin1Char('(')));
}

QStringList callNames(const QStringList& calls)
{
    // Maps each recorded call to its bare name, so the joined result can be compared with strings
    // such as "Connect,StartCommunication".
    QStringList names;
    for (const QString& call : calls)
        names << callName(call);
    return names;
}

// A look at a window, when a render folder is given.
void renderIfAsked(QWidget& window, const QString& name)
{
    // Renders only when the variable is set and not empty; a failed save fails the running test
    // function.
    const QString folder = qEnvironmentVariable("MIRAVO_RENDER_DIR");
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The dictionary's language columns, by language index.
const QStringList LanguageColumns = {"Italiano", "English", "Espanol", "Francais", "Deutsch"};

// Notes what each progress window said under its bar when it closed, and
// how many message boxes had been shown by then.
class ProgressWatch : public QObject
{
public:
    // One record for each time a watched progress window is hidden.
    struct Closing
    {
        // The text under the bar at the moment of hiding; it is empty when the window was marked
        // incomplete.
        QString line;
        // Where the bar stood when the window was hidden; for example 27 when the read broke off
        // in its fourth group.
        int position = 0;
        // How many message boxes the answerer had shown by then; 0 means the window closed before
        // any box.
        int boxesBefore = 0;
    };

    // Keeps a reference, so the answerer must outlive the watch; the fixture's answerer does,
    // because the fixture is a member.
    explicit ProgressWatch(const MessageBoxAnswerer& messages) : m_messages(messages) {}

    // Starts watching the progress windows that are up now.
    void look()
    {
        // Scans the top-level widgets each time it is called; the callbacks call it on every read,
        // so a window that appears partway through is still picked up.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // qobject_cast yields null for every top-level widget that is not a progress window.
            auto* window = qobject_cast<TFormAttesa*>(widget);
            // Installs the filter only once per window; the list of watched windows keeps each
            // window a single time.
            if (window && window->isVisible() && !m_watched.contains(window)) {
                window->installEventFilter(this);
                m_watched << window;
            }
        }
    }

    // Filled in the order the windows were hidden; the tests expect exactly one entry per read.
    QVector<Closing> closings;

protected:
    // Records a Hide event as it happens, capturing the label, the bar and the box count at that
    // moment rather than after the caller has returned.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Any watched object that is not a progress window is ignored.
        auto* window = qobject_cast<TFormAttesa*>(watched);
        // Only the Hide event counts, so a window that is shown again and hidden twice gives two
        // records.
        if (window && event->type() == QEvent::Hide)
            closings << Closing{window->Label2->text(), window->ProgressBar1->value(),
                                m_messages.count()};
        // Returns false so the window still handles every event itself; the watch only observes.
        return false;
    }

private:
    // A reference to the fixture's answerer, read at each Hide.
    const MessageBoxAnswerer& m_messages;
    // QPointer entries become null when a window is destroyed, so a later window created at the
    // same address is not mistaken for one already watched.
    QList<QPointer<TFormAttesa>> m_watched;
};
} // namespace

// Each test function, and each data row, starts from fixture.reset() and fails at cleanup when
// fixture.verify() returns false.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Calls reset with no argument; tests that need a stored language call reset(n) again before
    // starting.
    void init() { fixture.reset(); }
    // Runs after every row, so a row whose checks passed still fails when verify() rejects what
    // the fixture recorded.
    void cleanup() { QVERIFY(fixture.verify()); }

    // Each _data slot fills rows over which QtTest runs the slot of the same name, once per row.
    void commandLine_data();
    void commandLine();
    void demoWithNoComm();
    void noCommOutsideDemoIsReplacedByTheEcu();

    void enterKeepsTheStoredLanguage();
    void languageButtonChoosesAndStores();
    void keyboardChoosesALanguage_data();
    void keyboardChoosesALanguage();
    void closingTheScreenChoosesTheFirstLanguage();
    void escapeDoesNothingOnTheScreen();
    void startupScreenLayout();
    void noLanguagesInTheDictionary();
    void missingDictionaryStopsTheStartup();
    void languageFailureStopsTheStartup();
    void storedLanguageOutOfRange();
    void storedLanguageOutOfRangeStillSaysWhatHappens();

    void startupConnection_data();
    void startupConnection();
    void journalOfAKilledProgramIsOfferedBack_data();
    void journalOfAKilledProgramIsOfferedBack();
    void cablePluggedInAfterTheStart_data();
    void cablePluggedInAfterTheStart();
    void startupRefusesTheEcu();
    void startupWaitWindowGoesWhenIdle();
    void startupWaitWindowOutlivesNestedEventLoops();
    void demoWaitWindow();

    void menuConnection_data();
    void menuConnection();
    void menuConnectionFitsTheKind_data();
    void menuConnectionFitsTheKind();
    void refusedEcuKeepsTheLayout();
    void incompleteRead_data();
    void incompleteRead();
    void reloadAfterAnIncompleteRead();
    void reloadItemRunsTheSequence();
    void lostEcuOnReloadShowsInTheMenuAndStatusBar_data();
    void lostEcuOnReloadShowsInTheMenuAndStatusBar();
    void completeReadsAreBackedUp();
    void backupNamesTheAcceptedEcu_data();
    void backupNamesTheAcceptedEcu();
    void failedBackupShowsInTheStatusBar();
    void disconnect();

    void linkState_data();
    void linkState();
    void linkStateIgnoredInDemoMode();

    void progress_data();
    void progress();
    void progressMarkedIncomplete();

private:
    // A single fixture shared by all the slots; init() resets it before every test function and
    // row.
    MainWindowFixture fixture;
};

// --- command line

void TestStartup::commandLine_data()
{
    // The rows fix the parsing rules. "/demo" counts only as the first argument and only in lower
    // case. "/nocomm" counts only as the second of exactly two arguments. So {"/nocomm","/demo"}
    // sets neither flag, {"x","/nocomm"} sets only noComm, and three arguments never set noComm.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<bool>("noComm");
    QTest::newRow("none") << QStringList{} << false << false;
    QTest::newRow("/demo") << QStringList{"/demo"} << true << false;
    QTest::newRow("/DEMO is not /demo") << QStringList{"/DEMO"} << false << false;
    QTest::newRow("/nocomm alone") << QStringList{"/nocomm"} << false << false;
    QTest::newRow("/demo /nocomm") << QStringList{"/demo", "/nocomm"} << true << true;
    QTest::newRow("anything /nocomm") << QStringList{"x", "/nocomm"} << false << true;
    QTest::newRow("/nocomm /demo") << QStringList{"/nocomm", "/demo"} << false << false;
    QTest::newRow("three arguments") << QStringList{"/demo", "/nocomm", "x"} << true << false;
    QTest::newRow("/NOCOMM") << QStringList{"/demo", "/NOCOMM"} << true << false;
    QTest::newRow("/demo later") << QStringList{"x", "/demo"} << false << false;
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, demo);
    QFETCH(bool, noComm);
    // The program name is prepended as element 0, as in a real argument list, so the row's first
    // argument sits at index 1.
    const CommandLine parsed = CommandLine::parse(QStringList{"miravo"} + arguments);
    QCOMPARE(parsed.demoMode, demo);
    QCOMPARE(parsed.noComm, noComm);
}

void TestStartup::demoWithNoComm()
{
    // Demo mode selects the second-kind layout: options page 1, with diagnosis and indicator
    // hidden.
    auto window = fixture.start({"/demo", "/nocomm"});
    QVERIFY(window->connection().demoMode());
    QVERIFY(fixture.store->secondKind);
    QCOMPARE(window->optPage(), 1);
    QVERIFY(window->isEntryHidden(TFormMain::EntryDiagnosi));
    QVERIFY(window->isEntryHidden(TFormMain::EntryIndicatore));
    QVERIFY(!window->isEntryHidden(TFormMain::EntryConfOpt));
    // No connection attempt in demo mode.
    QCOMPARE(fixture.link->callsStartingWith("Connect").size(), 0);
    // Neither the handshake nor the bulk read runs in demo mode.
    QCOMPARE(fixture.link->callsStartingWith("ReadParameter").size(), 0);
}

// A /nocomm given outside demo mode is decided by the ECU's identification when there is one.
void TestStartup::noCommOutsideDemoIsReplacedByTheEcu()
{
    // Byte 1 is 0, a first-kind ECU, so the flag the command line set is replaced by false.
    setIdentification(*fixture.link, 7, 0, 0, 3);
    auto window = fixture.start({"x", "/nocomm"});
    QVERIFY(!window->connection().demoMode());
    QVERIFY(!fixture.store->secondKind);
    QCOMPARE(window->optPage(), 0);
    QVERIFY(!window->isEntryHidden(TFormMain::EntryDiagnosi));

    // Without an identification the flag of the command line stays.
    fixture.reset();
    // Makes ReadIdentification fail, so the start shows MessErrVersioneCpu and keeps the command
    // line's flag.
    fixture.link->identificationResult = false;
    // Queues the Ok answer for the one box this start shows.
    fixture.platform.messages.expect(QMessageBox::Ok);
    auto second = fixture.start({"x", "/nocomm"});
    QCOMPARE(fixture.platform.messages.last().text, shippedText("MessErrVersioneCpu"));
    // No identification was read, so the command line's second-kind flag decides the layout.
    QVERIFY(fixture.store->secondKind);
    QCOMPARE(second->optPage(), 1);
}

// --- start-up screen

void TestStartup::enterKeepsTheStoredLanguage()
{
    // Stores language index 1, which is English in LanguageColumns.
    fixture.reset(1);
    QString prompt;
    // The callback runs while the start-up screen is up; Return accepts the language already
    // selected.
    auto window = fixture.start({"/demo"}, [&prompt](TFormSplash& splash) {
        prompt = splash.LabelAvvio->text();
        QTest::keyClick(&splash, Qt::Key_Return);
    });
    // The prompt is already in the stored language before any choice is made.
    QCOMPARE(prompt, shippedText("LabelAvvio", "English"));
    QCOMPARE(TModuloLingua::instance()->CurrentLanguage(), QStringLiteral("English"));
    QCOMPARE(window->statusText(2), QStringLiteral("English"));
    // The stored index is written back unchanged.
    QCOMPARE(fixture.globals->GetNumber(GlobalData::LanguageKind), 1);
    QVERIFY(window->statusBar()->isVisibleTo(window.get()));
}

void TestStartup::languageButtonChoosesAndStores()
{
    // Counted inside the callback, because the screen is gone once start() returns.
    int buttons = 0;
    auto window = fixture.start({"/demo"}, [&buttons](TFormSplash& splash) {
        buttons = languageButtons(splash);
        // Index 2 is Espanol in LanguageColumns.
        MainWindowFixture::clickLanguage(2)(splash);
    });
    // One button for each of the five language columns.
    QCOMPARE(buttons, 5);
    QCOMPARE(TModuloLingua::instance()->CurrentLanguage(), QStringLiteral("Espanol"));
    QCOMPARE(fixture.globals->GetNumber(GlobalData::LanguageKind), 2);
    // The main window's first entry is already translated into the chosen language.
    QCOMPARE(window->entry(0)->text(), shippedText("LabelVisualizza", "Espanol"));
}

void TestStartup::keyboardChoosesALanguage_data()
{
    // Focus starts on the stored language's button and moves with the keys, wrapping at both ends.
    // "Right past the last wraps" goes 4 to 0; "Tab, Tab, Backtab" goes 0, 1, 2, then back to 1.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<int>>("keys"); // then Enter
    QTest::addColumn<int>("chosen");
    QTest::newRow("Right, Right") << 0 << QList<int>{Qt::Key_Right, Qt::Key_Right} << 2;
    QTest::newRow("Enter alone keeps the stored one") << 3 << QList<int>{} << 3;
    QTest::newRow("from the stored one") << 1 << QList<int>{Qt::Key_Right} << 2;
    QTest::newRow("Left") << 2 << QList<int>{Qt::Key_Left} << 1;
    QTest::newRow("Right past the last wraps") << 4 << QList<int>{Qt::Key_Right} << 0;
    QTest::newRow("Tab, Tab, Backtab")
        << 0 << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab} << 1;
    QTest::newRow("there and back") << 2 << QList<int>{Qt::Key_Right, Qt::Key_Left} << 2;
}

// Keys go where a user's would: to the button that has the focus.
void TestStartup::keyboardChoosesALanguage()
{
    QFETCH(int, stored);
    QFETCH(QList<int>, keys);
    QFETCH(int, chosen);
    // Sets the stored language before start(), so the screen opens with that button focused.
    fixture.reset(stored);
    QString focusedBeforeEnter;
    auto window = fixture.start({"/demo"}, [&](TFormSplash& splash) {
        for (int key : keys)
            QTest::keyClick(splash.focusWidget(), Qt::Key(key));
        // A button's "Tag" holds its language index as text, so it compares with
        // QString::number(chosen).
        if (const QWidget* focused = splash.focusWidget())
            focusedBeforeEnter = focused->property("Tag").toString();
        // Return is sent to the focused button, which confirms that button's language.
        QTest::keyClick(splash.focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(focusedBeforeEnter, QString::number(chosen));
    QCOMPARE(fixture.globals->GetNumber(GlobalData::LanguageKind), chosen);
    QCOMPARE(TModuloLingua::instance()->CurrentLanguage(), LanguageColumns.at(chosen));
}

void TestStartup::closingTheScreenChoosesTheFirstLanguage()
{
    // Stores Francais (index 3); closing the screen must still pick index 0, not the stored one.
    fixture.reset(3);
    auto window = fixture.start({"/demo"}, [](TFormSplash& splash) { splash.close(); });
    QCOMPARE(TModuloLingua::instance()->CurrentLanguage(), QStringLiteral("Italiano"));
    // The choice of index 0 is also written to the global settings.
    QCOMPARE(fixture.globals->GetNumber(GlobalData::LanguageKind), 0);
}

void TestStartup::escapeDoesNothingOnTheScreen()
{
    // Stores Deutsch (index 4), the language that Return keeps once Escape and A have been
    // ignored.
    fixture.reset(4);
    bool openAfterEscape = false;
    auto window = fixture.start({"/demo"}, [&openAfterEscape](TFormSplash& splash) {
        QTest::keyClick(&splash, Qt::Key_Escape);
        QTest::keyClick(&splash, Qt::Key_A);
        // Read before Return, to show that Escape left the screen open.
        openAfterEscape = splash.isVisible();
        QTest::keyClick(&splash, Qt::Key_Return);
    });
    QVERIFY(openAfterEscape);
    QCOMPARE(TModuloLingua::instance()->CurrentLanguage(), QStringLiteral("Deutsch"));
}

void TestStartup::startupScreenLayout()
{
    QSize size;
    QRect toolBar;
    QRect prompt;
    int pictureHeight = 0;
    QString promptText;
    auto window = fixture.start({"/demo"}, [&](TFormSplash& splash) {
        size = splash.size();
        toolBar = splash.ToolBarLingue->geometry();
        prompt = splash.LabelAvvio->geometry();
        pictureHeight = splash.ImageSplash->pixmap().height();
        promptText = splash.LabelAvvio->text();
        renderIfAsked(splash, QStringLiteral("FormSplash"));
        QTest::keyClick(&splash, Qt::Key_Return);
    });
    QVERIFY(pictureHeight > 0);
    // The start-up screen has a fixed size of 374 by 310.
    QCOMPARE(size, QSize(374, 310));
    // The language tool bar starts right below the picture, and the tool bar and prompt both span
    // the full width.
    QCOMPARE(toolBar.top(), pictureHeight);
    QCOMPARE(toolBar.width(), size.width());
    QCOMPARE(prompt.width(), size.width());
    QCOMPARE(promptText, shippedText("LabelAvvio"));
}

void TestStartup::noLanguagesInTheDictionary()
{
    // A dictionary with only the identifier column and one row: no language columns at all.
    QTemporaryDir folder;
    DictionaryFixture dictionary;
    dictionary.columns = QStringList{"IDENTIF"};
    dictionary.rows = {{"LabelMenu"}};
    // Written into a temporary folder that is passed to start() as the dictionary folder.
    QVERIFY(dictionary.write(folder.path()));
    int buttons = -1;
    QString prompt;
    auto window = fixture.start(
        {"/demo"},
        [&](TFormSplash& splash) {
            buttons = languageButtons(splash);
            prompt = splash.LabelAvvio->text();
            QTest::keyClick(&splash, Qt::Key_Return);
        },
        folder.path());
    // No language columns gives no buttons, yet the start still opens the main window.
    QCOMPARE(buttons, 0);
    // Without a language column, the texts fall back to their Italian literals.
    QCOMPARE(prompt, QStringLiteral("Selezionare la lingua o premere INVIO per cominciare"));
    QCOMPARE(fixture.outcome, StartupSequence::Outcome::Opened);
    QCOMPARE(window->entry(0)->text(), QStringLiteral("Visualizzazione Parametri"));
    QCOMPARE(window->statusText(0), QStringLiteral("Centralina non connessa"));
    // The status bar names Italiano even though the dictionary has no such column.
    QCOMPARE(window->statusText(2), QStringLiteral("Italiano"));
}

void TestStartup::missingDictionaryStopsTheStartup()
{
    // An empty folder, so no dictionary can be found.
    QTemporaryDir emptyFolder;
    fixture.platform.messages.expect(QMessageBox::Ok);
    // A default-constructed answer, since the start-up screen is never reached.
    auto window = fixture.start({}, MainWindowFixture::SplashAnswer(), emptyFolder.path());
    QCOMPARE(fixture.platform.messages.last().text,
             QString::fromUtf8(TModuloLingua::FatalLoadMessage));
    // The fatal load message is shown with the critical icon.
    QCOMPARE(fixture.platform.messages.last().icon, QMessageBox::Critical);
    QCOMPARE(fixture.outcome, StartupSequence::Outcome::Stopped);
    // The flag stays false when the load failed.
    QVERIFY(!TModuloLingua::instance()->DictionaryReady);
    // Nothing after the dictionary ran: no start-up screen, no connection.
    QVERIFY(fixture.platform.modals.shown().isEmpty());
    QVERIFY(fixture.link->calls.isEmpty());
}

void TestStartup::languageFailureStopsTheStartup()
{
    // The shipped dictionary with a single Italian cell cleared.
    QTemporaryDir folder;
    DictionaryFixture dictionary = DictionaryFixture::shipped();
    dictionary.clearCell(QStringLiteral("MessConn"), QStringLiteral("Italiano"));
    // Written to a temporary folder so the shipped dictionary is left untouched.
    QVERIFY(dictionary.write(folder.path()));

    fixture.platform.messages.expect(QMessageBox::Ok);
    auto window = fixture.start({}, MainWindowFixture::pressEnter(), folder.path());
    // Exactly one box is shown: the multilingual-database failure, given as an Italian literal.
    QCOMPARE(fixture.platform.messages.count(), 1);
    QCOMPARE(fixture.platform.messages.last().text,
             QString::fromUtf8("Problemi col database multilingua.\nIl programma verrà chiuso."));
    // The failure asks the main window to terminate after the start.
    QVERIFY(window->terminateRequested());
    // The program ends after the start-up: it neither connects nor shows the window.
    QCOMPARE(fixture.outcome, StartupSequence::Outcome::Stopped);
    QVERIFY(fixture.link->callsStartingWith("Connect").isEmpty());
    // No progress window was created, since the connection never ran.
    QVERIFY(window->findChildren<TFormAttesa*>().isEmpty());
}

void TestStartup::storedLanguageOutOfRange()
{
    // Stores index 9, past the five language columns.
    fixture.reset(9);
    QString prompt;
    auto window = fixture.start({"/demo"}, [&prompt](TFormSplash& splash) {
        prompt = splash.LabelAvvio->text();
        QTest::keyClick(&splash, Qt::Key_Return);
    });
    // With no language applied, the prompt is the Italian literal.
    QCOMPARE(prompt, QStringLiteral("Selezionare la lingua o premere INVIO per cominciare"));
    // No language is current.
    QCOMPARE(TModuloLingua::instance()->CurrentLanguage(), QString());
    QCOMPARE(window->entry(0)->text(), QStringLiteral("Visualizzazione Parametri"));
    // The out-of-range index is kept as stored, not corrected.
    QCOMPARE(fixture.globals->GetNumber(GlobalData::LanguageKind), 9);
    // No language applied: every kept text is its Italian design text.
    for (int which = 0; which < TFormMain::KeptTextCount; ++which) {
        const auto kept = TFormMain::KeptText(which);
        QCOMPARE(window->keptText(kept), shippedText(TFormMain::keptTextKey(kept)));
    }
    QCOMPARE(window->statusText(0), QStringLiteral("Centralina non connessa"));
}

void TestStartup::storedLanguageOutOfRangeStillSaysWhatHappens()
{
    // Same out-of-range language, now with a connection that fails at start-up.
    fixture.reset(9);
    fixture.link->connectResult = false;
    fixture.platform.messages.expect(QMessageBox::Ok);
    auto window = fixture.start({});
    // The failure box is still readable, in its Italian literal text.
    QCOMPARE(
        fixture.platform.messages.last().text,
        QStringLiteral("Impossibile comunicare con la centralina: controllare il collegamento."));
    // The port name is set before the state is posted, so the posted state has a port to show.
    fixture.link->portName = QStringLiteral("SIM");
    // Posts a link-state change to the window the way the link would, outside any connection
    // sequence.
    MainWindowFixture::postLinkState(*window, true);
    QCOMPARE(window->statusText(0), QStringLiteral("Centralina connessa"));
    MainWindowFixture::postLinkState(*window, false);
    QCOMPARE(window->statusText(0), QStringLiteral("Centralina non connessa"));
}

// --- start-up connection

void TestStartup::startupConnection_data()
{
    // Rows give the handshake results, identification bytes 1 and 2, the expected box key, the
    // expected calls before the read, and the resulting layout. For example, "second kind" (kind
    // 2, byte 2 = 0) hides the indicator, while byte 2 = 1 keeps it.
    QTest::addColumn<bool>("connects");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("byte2");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<bool>("secondKind");
    QTest::addColumn<bool>("indicator");

    // The full handshake of an accepted ECU, with no Disconnect.
    const QString identified = QStringLiteral("Connect,StartCommunication,ReadIdentification");
    QTest::newRow("kind 0") << true << 1 << true << 0 << 0 << "" << identified << true << false
                            << true;
    QTest::newRow("kind 0, byte 2 bit 0")
        << true << 1 << true << 0 << 1 << "" << identified << true << false << true;
    QTest::newRow("kind 35") << true << 1 << true << 35 << 0 << "" << identified << true << false
                             << true;
    QTest::newRow("second kind") << true << 1 << true << 2 << 0 << "" << identified << true << true
                                 << false;
    // The second kind that drives the car's gauge keeps its indicator entry.
    QTest::newRow("second kind, byte 2 bit 0")
        << true << 1 << true << 2 << 1 << "" << identified << true << true << true;
    // Connect fails, so nothing else is called and no Disconnect is needed.
    QTest::newRow("not connected") << false << 1 << true << 0 << 0 << "MessErrConn"
                                   << "Connect" << false << false << true;
    // StartCommunication returns 0, so the line that was opened is closed again.
    QTest::newRow("no answer") << true << 0 << true << 0 << 0 << "MessErrConn"
                               << "Connect,StartCommunication,Disconnect" << false << false << true;
    // The identification fails after the line was opened, so Disconnect follows it.
    QTest::newRow("no identification")
        << true << 1 << false << 0 << 0 << "MessErrVersioneCpu"
        << "Connect,StartCommunication,ReadIdentification,Disconnect" << false << false << true;
}

void TestStartup::startupConnection()
{
    QFETCH(bool, connects);
    QFETCH(int, start);
    QFETCH(bool, identified);
    QFETCH(int, kind);
    QFETCH(int, byte2);
    QFETCH(QString, message);
    QFETCH(QString, calls);
    QFETCH(bool, reads);
    QFETCH(bool, secondKind);
    QFETCH(bool, indicator);

    FakeLink& link = *fixture.link;
    link.connectResult = connects;
    link.startResult = start;
    link.identificationResult = identified;
    // Byte 0 is 12 and byte 3 is 40; byte 3 is checked later through the controller's
    // identification.
    setIdentification(link, 12, kind, byte2, 40);
    // A raw 36 for parameter 2, which the store shows as 1.0.
    link.readValues.insert(2, {36});
    // A box is expected only on the failing rows, so only those rows queue an answer.
    if (!message.isEmpty())
        fixture.platform.messages.expect(QMessageBox::Ok);

    auto window = fixture.start({});
    QCOMPARE(fixture.outcome, StartupSequence::Outcome::Opened);
    // Compares only the handshake; everything from the first parameter read on is cut off.
    QCOMPARE(callNames(callsBeforeReading(link)).join(','), calls);
    QCOMPARE(!link.callsStartingWith("ReadParameter").isEmpty(), reads);
    if (reads) {
        QCOMPARE(fixture.store->GetParameter(2), 1.0); // raw 36 is "4 Cilindri"
        // The controller keeps the bytes it read, so byte 3 is still 40 after the bulk read.
        QCOMPARE(window->connection().identification()[3], static_cast<unsigned char>(40));
    }
    if (!message.isEmpty()) {
        // At start-up the box carries the application title, not the main window's title as it
        // does from the menu.
        const Platform::MessageBoxRecord box = fixture.platform.messages.last();
        QCOMPARE(box.text, shippedText(message));
        QCOMPARE(box.caption, Platform::applicationTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        // A failed connection never stays open over values it did not read.
        QVERIFY(!link.connected);
    }
    // A failed start leaves the flag at false, as the failing rows expect.
    QCOMPARE(fixture.store->secondKind, secondKind);
    QCOMPARE(window->optPage(), secondKind ? 1 : 0);
    QCOMPARE(window->isEntryHidden(TFormMain::EntryDiagnosi), secondKind);
    QCOMPARE(window->isEntryHidden(TFormMain::EntryIndicatore), !indicator);
    // The status bar follows the link, whichever window it reported to.
    const bool connected = link.connected;
    QTRY_COMPARE(window->statusText(0), shippedText(connected ? "MessConn" : "MessNoConn"));
    // Disconnetti is enabled exactly when the link is connected.
    QCOMPARE(actionNamed(*window, "ActionDisconnetti")->isEnabled(), connected);
}

void TestStartup::startupRefusesTheEcu()
{
    // Byte 1 is 1, a kind the start-up refuses; byte 0 (17) is appended to the box caption.
    setIdentification(*fixture.link, 17, 1, 0, 0);
    fixture.platform.messages.expect(QMessageBox::Ok);
    auto window = fixture.start({});
    // A refused ECU stops the start altogether.
    QCOMPARE(fixture.outcome, StartupSequence::Outcome::Stopped);
    const Platform::MessageBoxRecord box = fixture.platform.messages.last();
    QCOMPARE(box.text, shippedText("MessCpuErrata"));
    QCOMPARE(box.caption, shippedText("LabelStatoErrore") + QStringLiteral(" 17"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The line is closed once and nothing is read.
    QCOMPARE(fixture.link->callsStartingWith("Disconnect").size(), 1);
    QVERIFY(fixture.link->callsStartingWith("ReadParameter").isEmpty());
}

void TestStartup::startupWaitWindowGoesWhenIdle()
{
    // Byte 0 is 21, and the progress title ends in " (21)".
    setIdentification(*fixture.link, 21, 0, 0, 0);
    QList<int> seen;
    TFormAttesa* progress = nullptr;
    // On every parameter read, samples the progress window's bar and keeps only the changes in
    // value, so the list holds each position the bar reached during the read.
    fixture.link->onCall = [&](const QString& call) {
        if (call.startsWith(QLatin1String("ReadParameter"))) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* window = qobject_cast<TFormAttesa*>(widget)) {
                    progress = window;
                    // Only a change in value is recorded, so repeated reads within one group add
                    // nothing.
                    if (seen.isEmpty() || seen.last() != window->ProgressBar1->value())
                        seen << window->ProgressBar1->value();
                }
            }
        }
    };
    auto window = fixture.start({});
    // The callback captures locals by reference, so it is cleared before they go out of scope.
    fixture.link->onCall = nullptr;
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), shippedText("FinestraCaricaDati") + QStringLiteral(" (21)"));
    QCOMPARE(progress->Label1->text(), shippedText("LabelCaricaDati"));
    QCOMPARE(progress->CompletedText, shippedText("MessCompletato"));
    // Twelve positions, 0 and then 9 more for each group up to 99; the bar is only set to 100 once
    // the read has finished.
    QCOMPARE(seen, (QList<int>{0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99}));
    QCOMPARE(progress->ProgressBar1->value(), 100);
    // The label joins the percentage and the completed text.
    QCOMPARE(progress->Label2->text(), QStringLiteral("100% ") + shippedText("MessCompletato"));
    QVERIFY(progress->isVisible());
    renderIfAsked(*progress, QStringLiteral("FormAttesa"));

    // The window deletes itself later, so the QPointer is polled until it becomes null.
    QPointer<TFormAttesa> watched(progress);
    QTRY_VERIFY(watched.isNull());
}

void TestStartup::startupWaitWindowOutlivesNestedEventLoops()
{
    // A message box during the start-up connection turns the event loop;
    // the link's calls stand in for it here.
    setIdentification(*fixture.link, 21, 0, 0, 0);
    int callsWithoutWaitWindow = 0;
    bool connecting = false;
    fixture.link->onCall = [&](const QString& call) {
        // Latches true at the first Connect; calls before the connection are not checked.
        connecting = connecting || call.startsWith(QLatin1String("Connect"));
        if (!connecting)
            return;
        // Turns the event loop on every link call, as a box shown during the connection would.
        QCoreApplication::processEvents();
        bool shown = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown = shown || (qobject_cast<TFormAttesa*>(widget) && widget->isVisible());
        // Counts each call made while no progress window was visible.
        callsWithoutWaitWindow += shown ? 0 : 1;
    };
    auto window = fixture.start({});
    fixture.link->onCall = nullptr;
    // The bulk read did run, so the wait window was checked during it.
    QVERIFY(!fixture.link->callsStartingWith("ReadParameter").isEmpty());
    QCOMPARE(callsWithoutWaitWindow, 0);
    // Once control returns to the outer loop, the progress window goes away.
    QTRY_VERIFY(window->findChildren<TFormAttesa*>().isEmpty());
}

void TestStartup::demoWaitWindow()
{
    // Demo mode makes no connection, yet it shows its own wait window.
    auto window = fixture.start({"/demo"});
    auto* wait = window->findChild<TFormAttendere*>();
    QVERIFY(wait);
    QVERIFY(wait->isVisible());
    QCOMPARE(wait->LabelAttendere->text(), shippedText("LabelAttendere"));
    // The demo wait window stays on top, has a fixed size of 391 by 68, and no progress window
    // appears beside it.
    QVERIFY(wait->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(wait->size(), QSize(391, 68));
    renderIfAsked(*wait, QStringLiteral("FormAttendere"));
    QVERIFY(window->findChildren<TFormAttesa*>().isEmpty());
    QPointer<TFormAttendere> watched(wait);
    // The window is destroyed later, on its own.
    QTRY_VERIFY(watched.isNull());
}

// --- connection from the menu

void TestStartup::menuConnection_data()
{
    // Rows give the handshake results, identification byte 1, the expected box key, the expected
    // calls, and whether the read ran. Kind 1 is refused after identification, so its calls end
    // with Disconnect.
    QTest::addColumn<bool>("connects");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<bool>("reads");

    QTest::newRow("accepted, kind 35") << true << 1 << true << 35 << ""
                                       << "Connect,StartCommunication,ReadIdentification" << true;
    QTest::newRow("accepted, kind 2") << true << 1 << true << 2 << ""
                                      << "Connect,StartCommunication,ReadIdentification" << true;
    QTest::newRow("refused, kind 1")
        << true << 1 << true << 1 << "MessCpuErrata"
        << "Connect,StartCommunication,ReadIdentification,Disconnect" << false;
    QTest::newRow("connect fails") << false << 1 << true << 0 << "MessErrConn"
                                   << "Connect" << false;
    QTest::newRow("no answer") << true << 0 << true << 0 << "MessErrConn"
                               << "Connect,StartCommunication,Disconnect" << false;
    QTest::newRow("no identification")
        << true << 1 << false << 0 << "MessErrVersioneCpu"
        << "Connect,StartCommunication,ReadIdentification,Disconnect" << false;
}

void TestStartup::menuConnection()
{
    QFETCH(bool, connects);
    QFETCH(int, start);
    QFETCH(bool, identified);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, calls);
    QFETCH(bool, reads);

    // The start-up connection fails, so Connetti is used from the disconnected state.
    fixture.link->connectResult = false;
    fixture.platform.messages.expect(QMessageBox::Ok); // the start-up's own failure
    auto window = fixture.startShown({});
    // Clears the recorded calls and boxes, so the checks below see only what the menu action did.
    fixture.link->clearCalls();
    fixture.platform.messages.reset();

    FakeLink& link = *fixture.link;
    link.connectResult = connects;
    link.startResult = start;
    link.identificationResult = identified;
    // Byte 0 is 33, which appears in the progress title as " (33)".
    setIdentification(link, 33, kind, 0, 9);
    QString progressTitle;
    // Takes the title of the first progress window found under the main window, at the first
    // parameter read.
    link.onCall = [&](const QString& call) {
        if (call.startsWith(QLatin1String("ReadParameter")) && progressTitle.isEmpty()) {
            if (auto* progress = window->findChild<TFormAttesa*>())
                progressTitle = progress->windowTitle();
        }
    };
    if (!message.isEmpty())
        fixture.platform.messages.expect(QMessageBox::Ok);
    actionNamed(*window, "ActionConnetti")->trigger();
    // Cleared before the locals the callback captures go out of scope.
    link.onCall = nullptr;

    QCOMPARE(callNames(callsBeforeReading(link)).join(','), calls);
    QCOMPARE(!link.callsStartingWith("ReadParameter").isEmpty(), reads);
    if (!message.isEmpty()) {
        const Platform::MessageBoxRecord box = fixture.platform.messages.last();
        QCOMPARE(box.text, shippedText(message));
        // From the menu, the box carries the main window's title.
        QCOMPARE(box.caption, window->windowTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
    }
    if (reads) {
        QCOMPARE(progressTitle, shippedText("FinestraCaricaDati") + QStringLiteral(" (33)"));
        // Checked at once, with no wait: after a menu read no progress window is left under the
        // main window.
        QVERIFY(window->findChildren<TFormAttesa*>().isEmpty());
    }
    // The link stays open only after a complete read.
    QCOMPARE(link.connected, reads);
    // Only an accepted ECU changes the second-kind flag.
    QCOMPARE(fixture.store->secondKind, reads && kind == 2);
}

// Going by the row names, entry 4 is the diagnosis and entry 5 the indicator. A hidden highlighted
// entry moves the arrow down to the next visible entry: a second-kind ECU hides both, so 4 or 5
// becomes 6. The options page stays where it was left when the family of kinds is unchanged, and
// becomes 1 or 0 when it switches.
void TestStartup::menuConnectionFitsTheKind_data()
{
    // The ECU at start-up (identification bytes 1 and 2) and the entry
    // highlighted before the reload.
    QTest::addColumn<int>("startKind");
    QTest::addColumn<int>("startByte2");
    QTest::addColumn<int>("highlighted");
    // The ECU the reload finds.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("byte2");
    QTest::addColumn<bool>("secondKind");
    QTest::addColumn<bool>("diagnosis");
    QTest::addColumn<bool>("indicator");
    QTest::addColumn<int>("optPage");
    QTest::addColumn<int>("arrow");

    // PageCutOff is set before the reload, so the rows can tell a page that was kept from one that
    // was reset.
    constexpr int Left = TFormConfOpt::PageCutOff; // where the installer left it
    QTest::newRow("kind 0 again") << 0 << 0 << 5 << 0 << 0 << false << true << true << Left << 5;
    QTest::newRow("kind 0, then kind 35")
        << 0 << 0 << 4 << 35 << 0 << false << true << true << Left << 4;
    QTest::newRow("first kind, then second kind, arrow on the diagnosis")
        << 0 << 0 << 4 << 2 << 0 << true << false << false << 1 << 6;
    QTest::newRow("first kind, then second kind, arrow on the indicator")
        << 0 << 0 << 5 << 2 << 0 << true << false << false << 1 << 6;
    QTest::newRow("first kind, then second kind with the indicator bit")
        << 35 << 0 << 4 << 2 << 1 << true << false << true << 1 << 5;
    QTest::newRow("second kind, the indicator bit gone")
        << 2 << 1 << 5 << 2 << 0 << true << false << false << Left << 6;
    QTest::newRow("second kind, the indicator bit come")
        << 2 << 0 << 3 << 2 << 0xFF << true << false << true << Left << 3;
    QTest::newRow("second kind, then kind 0")
        << 2 << 0 << 6 << 0 << 0 << false << true << true << 0 << 6;
    QTest::newRow("second kind, then kind 35 with the indicator bit")
        << 2 << 0 << 7 << 35 << 1 << false << true << true << 0 << 7;
}

void TestStartup::menuConnectionFitsTheKind()
{
    QFETCH(int, startKind);
    QFETCH(int, startByte2);
    QFETCH(int, highlighted);
    QFETCH(int, kind);
    QFETCH(int, byte2);
    QFETCH(bool, secondKind);
    QFETCH(bool, diagnosis);
    QFETCH(bool, indicator);
    QFETCH(int, optPage);
    QFETCH(int, arrow);
    // Bytes 1 and 2 of the ECU seen at start-up.
    setIdentification(*fixture.link, 1, startKind, startByte2, 0);
    auto window = fixture.startShown({});
    QCOMPARE(fixture.store->secondKind, startKind == 2);
    // Moves the options page away from both defaults before the reload.
    window->setOptPage(TFormConfOpt::PageCutOff);
    // Presses Down until the wanted entry is highlighted, at most EntryCount times, so a target
    // that cannot be reached does not loop forever; the next check then fails.
    for (int presses = 0;
         presses < TFormMain::EntryCount && window->highlightedEntry() != highlighted; ++presses)
        QTest::keyClick(window.get(), Qt::Key_Down);
    QCOMPARE(window->highlightedEntry(), highlighted);

    // Connected since the start-up: the reload item runs the sequence.
    setIdentification(*fixture.link, 1, kind, byte2, 0);
    actionNamed(*window, "MenuRileggi")->trigger();
    QVERIFY(!fixture.link->callsStartingWith("ReadIdentification").isEmpty());
    QCOMPARE(fixture.store->secondKind, secondKind);
    QCOMPARE(window->optPage(), optPage);
    QCOMPARE(window->isEntryHidden(TFormMain::EntryDiagnosi), !diagnosis);
    // Each entry's action is visible exactly when its entry is shown.
    QCOMPARE(window->entryAction(TFormMain::EntryDiagnosi)->isVisible(), diagnosis);
    QCOMPARE(window->isEntryHidden(TFormMain::EntryIndicatore), !indicator);
    QCOMPARE(window->entryAction(TFormMain::EntryIndicatore)->isVisible(), indicator);
    // The arrow ends beside a visible entry, which is the one highlighted.
    QCOMPARE(window->highlightedEntry(), arrow);
    QVERIFY(window->entry(arrow)->isVisible());
    // The arrow label sits at the same height as the highlighted entry.
    QCOMPARE(labelNamed(*window, "LabelFreccia")->y(), window->entry(arrow)->y());
    // Only the entry under the arrow is underlined.
    for (int index = 0; index < TFormMain::EntryCount; ++index)
        QCOMPARE(window->entry(index)->font().underline(), index == arrow);
}

void TestStartup::refusedEcuKeepsTheLayout()
{
    // Starts with a second-kind ECU (byte 1 = 2).
    setIdentification(*fixture.link, 1, 2, 0, 0);
    auto window = fixture.startShown({});
    // The reload finds kind 1, which is refused.
    setIdentification(*fixture.link, 1, 1, 1, 0);
    fixture.platform.messages.expect(QMessageBox::Ok);
    actionNamed(*window, "MenuRileggi")->trigger();
    QCOMPARE(fixture.platform.messages.last().text, shippedText("MessCpuErrata"));
    // A refused ECU leaves the second-kind layout as it was.
    QVERIFY(fixture.store->secondKind);
    QCOMPARE(window->optPage(), 1);
    QVERIFY(window->isEntryHidden(TFormMain::EntryDiagnosi));
    QVERIFY(window->isEntryHidden(TFormMain::EntryIndicatore));
    // The controller keeps the identification of the ECU it accepted, not the refused one's.
    QCOMPARE(window->connection().identification()[1], static_cast<unsigned char>(2));
    // The refused ECU's line is closed.
    QVERIFY(!fixture.link->connected);
}

void TestStartup::reloadItemRunsTheSequence()
{
    auto window = fixture.startShown({});
    QAction* reload = actionNamed(*window, "MenuRileggi");
    // The reload item is enabled because the start-up connected.
    QVERIFY(reload->isEnabled()); // connected at start-up
    fixture.link->clearCalls();
    reload->trigger();
    QCOMPARE(callNames(callsBeforeReading(*fixture.link)).join(','),
             QStringLiteral("Connect,StartCommunication,ReadIdentification"));
    QVERIFY(!fixture.link->callsStartingWith("ReadParameter").isEmpty());
}

// The program was killed with an edit made without the ECU (2500 rpm): the
// next start offers it back before connecting.
void TestStartup::journalOfAKilledProgramIsOfferedBack_data()
{
    QTest::addColumn<QString>("journal"); // "kept" or "damaged"
    QTest::addColumn<int>("answer");      // to the offer
    QTest::addColumn<bool>("takenBack");
    QTest::addColumn<bool>("savedToAFile");
    QTest::addColumn<bool>("secondKind"); // of the changes
    QTest::newRow("Yes: the store's changes again")
        << "kept" << int(QMessageBox::Yes) << true << false << false;
    QTest::newRow("No: kept in a file") << "kept" << int(QMessageBox::No) << false << true << false;
    QTest::newRow("No, second kind: the file names the kind")
        << "kept" << int(QMessageBox::No) << false << true << true;
    QTest::newRow("damaged: told and kept aside") << "damaged" << -1 << false << false << false;
}

void TestStartup::journalOfAKilledProgramIsOfferedBack()
{
    QFETCH(QString, journal);
    QFETCH(int, answer);
    QFETCH(bool, takenBack);
    QFETCH(bool, savedToAFile);
    QFETCH(bool, secondKind);
    // The journal sits beside the backup folder, where the next start looks for it.
    const ChangesJournal left(ChangesJournal::pathBeside(fixture.backupFolder()));
    {
        // Inside a block, so the offline store and its link are destroyed before the program
        // starts.
        FakeLink offline;
        ConfCar killed(QStringLiteral("default.vkt"), &offline);
        killed.secondKind = secondKind;
        // One edit made without an ECU; SetParameter returns 1 for it.
        QCOMPARE(killed.SetParameter(56, 2500), 1);
        QVERIFY(left.write(killed));
    }
    // Appends a line the journal cannot read back.
    if (journal == QLatin1String("damaged")) {
        QFile file(left.path());
        QVERIFY(file.open(QIODevice::Append));
        file.write("unsent x\n");
    }
    // No ECU, so the start ends with the connection failure box.
    fixture.link->connectResult = false;
    // Answers are queued in the order the boxes come: the offer, then the file or damage notice,
    // then the connection failure.
    if (answer >= 0)
        fixture.platform.messages.expect(QMessageBox::StandardButton(answer));
    if (savedToAFile || journal == QLatin1String("damaged"))
        fixture.platform.messages.expect(QMessageBox::Ok);
    fixture.platform.messages.expect(QMessageBox::Ok); // no ECU on the line
    auto window = fixture.start({});
    const auto& shown = fixture.platform.messages.shown();
    if (journal == QLatin1String("damaged")) {
        // Only the text before the %1 placeholder is compared, since the placeholder is filled in
        // at run time.
        QVERIFY(shown.first().text.startsWith(
            shippedText("MessDiarioDanneggiato").section(QStringLiteral("%1"), 0, 0)));
        // The damaged journal is moved aside: it no longer exists, and exactly one file starting
        // with its name remains.
        QVERIFY(!left.exists());
        const QStringList aside = QDir(QFileInfo(left.path()).path())
                                      .entryList({QFileInfo(left.path()).fileName() + "*"});
        QCOMPARE(aside.size(), 1);
    } else {
        QVERIFY(shown.first().text.startsWith(
            QString::fromUtf8("Ci sono modifiche non inviate dell'ultima sessione")));
    }
    QCOMPARE(fixture.store->hasUnsentChanges(), takenBack);
    // 2500 comes from the journal; 2000 is what the store holds without it.
    QCOMPARE(fixture.store->ShownValue(56), takenBack ? 2500.0 : 2000.0);
    // Taken back, they are kept on disk still; otherwise no journal is left.
    QCOMPARE(left.exists(), takenBack);
    // Declined changes are saved as a single modifiche_*.mrv file in the backup folder.
    const QStringList saved =
        QDir(fixture.backupFolder()).entryList({QStringLiteral("modifiche_*.mrv")}, QDir::Files);
    QCOMPARE(saved.size(), savedToAFile ? 1 : 0);
    if (savedToAFile) {
        // The saved file holds the edit, and its origin byte 1 is 2 for a second-kind store, 0
        // otherwise.
        ConfCar file(QDir(fixture.backupFolder()).filePath(saved.first()));
        QVERIFY(file.ReadFile());
        QCOMPARE(file.ShownValue(56), 2500.0);
        QVERIFY(file.origin());
        QCOMPARE(int((*file.origin())[1]), secondKind ? 2 : 0);
        // The second box names the saved file.
        QVERIFY(shown.at(1).text.contains(saved.first()));
    }
}

void TestStartup::cablePluggedInAfterTheStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("watched");
    QTest::newRow("no arguments") << QStringList{} << true;
    // Two arguments with "/nocomm" second set noComm, so no reconnection watch is started.
    QTest::newRow("/nocomm: the installer chose to work without the ECU")
        << QStringList{"/x", "/nocomm"} << false;
}

// The program was started before the cable was plugged in: it connects by
// itself once the ECU answers, as "Connetti" would.
void TestStartup::cablePluggedInAfterTheStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, watched);
    FakeLink& link = *fixture.link;
    // The cable is unplugged at start-up; the ECU that will answer later is set up in advance.
    link.connectResult = false;
    link.identifyAs({5, 0, 1, 31});
    link.readValues[56] = {40};
    fixture.platform.messages.expect(QMessageBox::Ok);
    auto window = fixture.startShown(arguments);
    QCOMPARE(fixture.platform.messages.last().text, shippedText("MessErrConn"));
    ConnectionController& connection = window->connection();
    // The watch runs only without /nocomm.
    QCOMPARE(connection.reconnectionTimer()->isActive(), watched);
    if (!watched)
        return;
    QCOMPARE(fixture.session->linkState(), EcuSession::LinkState::Watching);

    // Still unplugged: one short try a second, nothing else.
    link.clearCalls();
    connection.watchTick();
    // While unplugged, a tick makes a single Probe() and nothing else.
    QCOMPARE(link.calls, QStringList{QStringLiteral("Probe()")});

    // Plugged in: the next tick connects.
    link.connectResult = true;
    link.probeResult = 1;
    connection.watchTick();
    QTRY_COMPARE(window->statusText(0), shippedText("MessConn"));
    // The watch stops once connected.
    QVERIFY(!connection.reconnectionTimer()->isActive());
    // Read whole and kept, with no word of "another ECU".
    QCOMPARE(fixture.platform.messages.count(), 1);
    QCOMPARE(*fixture.store->SlotOf(56), 40);
    QVERIFY(fixture.store->holdsEcuConfiguration());
    // A complete read leaves one backup.
    QCOMPARE(fixture.backupNames().size(), 1);
}

void TestStartup::lostEcuOnReloadShowsInTheMenuAndStatusBar_data()
{
    // Either StartCommunication fails at the greeting, or the line drops halfway through the read.
    QTest::addColumn<bool>("lostDuringRead");
    QTest::newRow("silent at the greeting") << false;
    QTest::newRow("lost halfway through the read") << true;
}

// The ECU is unplugged while connected, then "Ricarica tutti i dati": the
// link closes without telling this window, yet the status bar, Connetti and
// Disconnetti must follow it.
void TestStartup::lostEcuOnReloadShowsInTheMenuAndStatusBar()
{
    QFETCH(bool, lostDuringRead);
    FakeLink& link = *fixture.link;
    auto window = fixture.startShown({});
    QCOMPARE(window->statusText(0), shippedText("MessConn"));
    // Parameter 39 fails, and its read closes the link from inside the call, without any state
    // being posted to the window.
    if (lostDuringRead) {
        link.failedReads.insert(39);
        link.onCall = [&link](const QString& call) {
            if (call == QLatin1String("ReadParameter(39)"))
                link.Disconnect();
        };
    } else {
        // A start result of 0 makes the sequence close the line itself.
        link.startResult = 0; // the sequence then closes the line
    }
    // Either way the reload shows exactly one box.
    fixture.platform.messages.expect(QMessageBox::Ok);
    actionNamed(*window, "MenuRileggi")->trigger();
    link.onCall = nullptr;

    QCOMPARE(fixture.platform.messages.count(), 1);
    // The status and the three actions must follow the closed link even though no state change was
    // posted.
    QTRY_COMPARE(window->statusText(0), shippedText("MessNoConn"));
    QVERIFY(actionNamed(*window, "ActionConnetti")->isEnabled());
    QVERIFY(!actionNamed(*window, "ActionDisconnetti")->isEnabled());
    QVERIFY(!actionNamed(*window, "MenuRileggi")->isEnabled());
}

void TestStartup::completeReadsAreBackedUp()
{
    FakeLink& link = *fixture.link;
    // Bytes 1 and 3 (35 and 9) become the "_k35_v9" part of the backup name.
    setIdentification(link, 33, 35, 0, 9);
    auto window = fixture.startShown({});
    QCOMPARE(fixture.backupNames().size(), 1);
    // Named after the ECU, and read at connection.
    QVERIFY2(fixture.backupNames().first().endsWith("_k35_v9_lettura.mrv"),
             qPrintable(fixture.backupNames().first()));

    // The same ECU read again, unchanged: no second copy.
    actionNamed(*window, "MenuRileggi")->trigger();
    // The same values read again give no second copy.
    QCOMPARE(fixture.backupNames().size(), 1);

    // A changed raw value makes the next read differ, so a second copy is written.
    link.readValues.insert(2, {36});
    actionNamed(*window, "MenuRileggi")->trigger();
    QCOMPARE(fixture.backupNames().size(), 2);
    // The backup status label stays hidden while copies succeed.
    QVERIFY(window->findChild<QLabel*>("StatusBackup")->isHidden());
}

void TestStartup::backupNamesTheAcceptedEcu_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("start-up") << "start-up";
    QTest::newRow("reload from the menu") << "reload";
}

void TestStartup::backupNamesTheAcceptedEcu()
{
    QFETCH(QString, path);
    FakeLink& link = *fixture.link;
    // The ECU goes silent once its configuration was read.
    auto silentAfterTheRead = [&link](const QString& call) {
        if (call.startsWith(QLatin1String("ReadParameter")))
            link.identificationResult = false;
    };
    const bool atStartup = path == QLatin1String("start-up");
    if (atStartup) {
        setIdentification(link, 33, 35, 0, 9);
        link.onCall = silentAfterTheRead;
    } else {
        // The reload path first connects to a different ECU, which has its own backup.
        setIdentification(link, 5, 0, 0, 1);
    }
    auto window = fixture.startShown({});
    if (!atStartup) {
        // Another ECU on the same line.
        QCOMPARE(fixture.backupNames().size(), 1);
        setIdentification(link, 33, 35, 0, 9);
        link.clearCalls();
        link.onCall = silentAfterTheRead;
        actionNamed(*window, "MenuRileggi")->trigger();
    }
    link.onCall = nullptr;

    QCOMPARE(window->connection().identification()[1], static_cast<unsigned char>(35));
    // Copies of one second are numbered in the order they were written.
    const QStringList copies = fixture.backupNames().filter(
        QRegularExpression(QStringLiteral(R"(_k35_v9_lettura(_\d+)?\.mrv$)")));
    // Exactly one copy names the 35/9 ECU; the pattern also allows the "_N" suffix given to copies
    // written in the same second.
    QCOMPARE(copies.size(), 1);
    QFile copy(fixture.backupFolder() + QLatin1Char('/') + copies.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll().split('\n').value(1), QByteArray("33 35 0 9\r"));
    // Identified once, when connecting; the copy asked the ECU nothing.
    QCOMPARE(link.callsStartingWith("ReadIdentification").size(), 1);
    QVERIFY(window->findChild<QLabel*>("StatusBackup")->isHidden());
}

void TestStartup::failedBackupShowsInTheStatusBar()
{
    // A file where the backup folder should be: no copy can be written.
    QFile blocker(fixture.backupFolder());
    // An empty file now takes the folder's path, so no backup copy can be written.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto window = fixture.startShown({});

    // No box stops the connection; the status bar tells why.
    auto* status = window->findChild<QLabel*>("StatusBackup");
    // The failure shows in the status bar instead of stopping the connection with a box.
    QVERIFY(!status->isHidden());
    const QString failed = shippedText("MessBackupFallito");
    // Compares only the text before the %1 placeholder.
    QVERIFY2(status->text().startsWith(failed.left(failed.indexOf(QLatin1String("%1")))),
             qPrintable(status->text()));
    QCOMPARE(window->statusText(0), shippedText("MessConn"));

    // Frees the path, then changes a raw value so the next read differs.
    QVERIFY(QFile::remove(fixture.backupFolder()));
    fixture.link->readValues.insert(2, {36});
    actionNamed(*window, "MenuRileggi")->trigger();
    // A successful copy hides the status label again.
    QVERIFY(status->isHidden());
    QCOMPARE(fixture.backupNames().size(), 1);
}

// Rows pick the way the read starts, the language chosen at start-up, and how the link ends up;
// lineLost drops the line at parameter 39.
void TestStartup::incompleteRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("lineLost");
    // The ECU stopped answering, the line still open: the read ends with
    // the link disconnected all the same.
    QTest::addColumn<bool>("noAnswer");

    QTest::newRow("start-up") << "start-up" << 0 << false << false;
    QTest::newRow("start-up, English") << "start-up" << 1 << false << false;
    QTest::newRow("start-up, line lost") << "start-up" << 0 << true << false;
    QTest::newRow("start-up, no answer") << "start-up" << 0 << false << true;
    QTest::newRow("Connetti, Deutsch") << "Connetti" << 4 << false << false;
    QTest::newRow("Connetti, line lost") << "Connetti" << 2 << true << false;
    QTest::newRow("Connetti, no answer") << "Connetti" << 0 << false << true;
    QTest::newRow("reload, Francais") << "reload" << 3 << false << false;
    QTest::newRow("reload, no answer") << "reload" << 0 << false << true;
}

void TestStartup::incompleteRead()
{
    QFETCH(QString, path);
    QFETCH(int, language);
    QFETCH(bool, lineLost);
    QFETCH(bool, noAnswer);
    // At start-up the read breaks during start(); otherwise start() succeeds, or only fails to
    // connect, and the broken read comes from the menu.
    const bool atStartup = path == QLatin1String("start-up");
    FakeLink& link = *fixture.link;
    setIdentification(link, 5, 0, 0, 0);
    link.readValues.insert(2, {36});
    // Watches the progress windows, recording where each one stood when it closed.
    ProgressWatch watch(fixture.platform.messages);
    // The fourth group of the read breaks off at parameter 39.
    auto breakTheRead = [&]() {
        link.failedReads.insert(39);
        if (noAnswer)
            link.lastFailure = LinkFailureNoAnswer;
        link.onCall = [&](const QString& call) {
            if (!call.startsWith(QLatin1String("ReadParameter")))
                return;
            watch.look();
            if (lineLost && call == QLatin1String("ReadParameter(39)"))
                link.setConnected(false);
        };
    };

    // Connetti's rows start disconnected; the reload's rows start with a complete read.
    if (atStartup)
        breakTheRead();
    else if (path == QLatin1String("Connetti"))
        link.connectResult = false;
    // The start shows a box only at start-up (the incomplete read) or for Connetti (the failed
    // connection).
    if (path != QLatin1String("reload"))
        fixture.platform.messages.expect(QMessageBox::Ok);
    // Chooses the row's language on the start-up screen.
    auto window = fixture.startShown({}, MainWindowFixture::clickLanguage(language));
    // What the store holds before the read that breaks off: the defaults
    // ("biBobina"), or "4 Cilindri" after a complete start-up read.
    const double held = fixture.store->GetParameter(2);
    // Clears the start-up's box, lets the link connect, and gives parameter 2 a new raw value, so
    // a store that changed would show it.
    if (!atStartup) {
        fixture.platform.messages.reset();
        link.connectResult = true;
        link.readValues.insert(2, {22});
        breakTheRead();
        fixture.platform.messages.expect(QMessageBox::Ok);
        actionNamed(*window, path == QLatin1String("reload") ? "MenuRileggi" : "ActionConnetti")
            ->trigger();
    }
    link.onCall = nullptr;

    const QString column = LanguageColumns.at(language);
    // Exactly one box came from the broken read.
    QCOMPARE(fixture.platform.messages.count(), 1);
    const Platform::MessageBoxRecord box = fixture.platform.messages.last();
    // The message is in the chosen language's column.
    QCOMPARE(box.text, shippedText("MessLetturaIncompleta", column));
    QCOMPARE(box.caption, atStartup ? Platform::applicationTitle() : window->windowTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The progress window closed where the read broke off, before the box,
    // without claiming completion.
    QCOMPARE(watch.closings.size(), 1);
    // The bar stood at 27 after three groups of 9, when the fourth group broke off.
    QCOMPARE(watch.closings.first().position, 27);
    // No "completed" text is left under the bar.
    QCOMPARE(watch.closings.first().line, QString());
    // The window was hidden before the box appeared.
    QCOMPARE(watch.closings.first().boxesBefore, 0);
    QTRY_VERIFY(window->findChildren<TFormAttesa*>().isEmpty());
    // The store kept what it held, although parameter 2 was read.
    QCOMPARE(fixture.store->GetParameter(2), atStartup ? 6.0 : held);
    // Only complete reads are kept: here the start-up's, before a reload.
    QCOMPARE(fixture.backupNames().size(), path == QLatin1String("reload") ? 1 : 0);
    // Parameter 2 was read all the same, even though the store kept its old value.
    QVERIFY(link.calls.contains(QStringLiteral("ReadParameter(2)")));
    const bool disconnected = lineLost || noAnswer;
    // The status follows the link, in the chosen language; the reload item is enabled only while
    // connected.
    QTRY_COMPARE(window->statusText(0),
                 shippedText(disconnected ? "MessNoConn" : "MessConn", column));
    QCOMPARE(actionNamed(*window, "MenuRileggi")->isEnabled(), !disconnected);
    // Whatever the store holds, it is not this ECU's configuration.
    QVERIFY(!fixture.store->holdsEcuConfiguration());
}

void TestStartup::reloadAfterAnIncompleteRead()
{
    FakeLink& link = *fixture.link;
    link.readValues.insert(2, {36});
    // Parameter 60 fails at start-up, so the first read is incomplete.
    link.failedReads.insert(60);
    fixture.platform.messages.expect(QMessageBox::Ok);
    auto window = fixture.startShown({});
    QCOMPARE(fixture.platform.messages.last().text, shippedText("MessLetturaIncompleta"));
    // The store keeps its default value after the broken read.
    QCOMPARE(fixture.store->GetParameter(2), 6.0);

    // The installer tries again once the ECU answers every read.
    link.failedReads.clear();
    ProgressWatch watch(fixture.platform.messages);
    // Looks for progress windows on every call, not only on reads.
    link.onCall = [&watch](const QString&) { watch.look(); };
    QAction* reload = actionNamed(*window, "MenuRileggi");
    QVERIFY(reload->isEnabled());
    reload->trigger();
    link.onCall = nullptr;
    // A complete reload adds no box.
    QCOMPARE(fixture.platform.messages.count(), 1);
    // The raw 36 is now taken into the store as 1.0.
    QCOMPARE(fixture.store->GetParameter(2), 1.0);
    QCOMPARE(watch.closings.size(), 1);
    // The reload's progress window closed showing completion.
    QCOMPARE(watch.closings.first().line, QStringLiteral("100% ") + shippedText("MessCompletato"));
}

void TestStartup::disconnect()
{
    auto window = fixture.startShown({});
    fixture.link->clearCalls();
    actionNamed(*window, "ActionDisconnetti")->trigger();
    // The action closes the line with exactly one Disconnect.
    QCOMPARE(fixture.link->callsStartingWith("Disconnect").size(), 1);
    QTRY_COMPARE(window->statusText(0), shippedText("MessNoConn"));
}

// --- link state

void TestStartup::linkState_data()
{
    // The second panel shows the link's port name when it gives one. Otherwise port 100 shows
    // "USB" and any other number n shows "COM" followed by n+1, so port 0 gives COM1 and port 3
    // gives COM4.
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("panel");
    // The port as its user knows it, as the link names it.
    QTest::newRow("built-in simulated ECU") << 255 << "SIM"
                                            << "SIM";
    QTest::newRow("Linux USB adapter") << 100 << "ttyUSB0"
                                       << "ttyUSB0";
    QTest::newRow("pseudo-terminal") << 207 << "pts/7"
                                     << "pts/7";
    QTest::newRow("Windows USB adapter") << 100 << "USB"
                                         << "USB";
    QTest::newRow("Windows serial port") << 2 << "COM3"
                                         << "COM3";
    // A link that names nothing: its number.
    QTest::newRow("port 0") << 0 << ""
                            << "COM1";
    QTest::newRow("port 3") << 3 << ""
                            << "COM4";
    QTest::newRow("USB") << 100 << ""
                         << "USB";
}

void TestStartup::linkState()
{
    QFETCH(int, port);
    QFETCH(QString, name);
    QFETCH(QString, panel);
    // The start fails to connect, so the posted states are the only thing that changes the status
    // bar.
    fixture.link->connectResult = false;
    fixture.platform.messages.expect(QMessageBox::Ok);
    auto window = fixture.start({});
    // Set before the state is posted, since the panel is filled from them when the state arrives.
    fixture.link->portNumber = port;
    fixture.link->portName = name;

    // Connected: the status and the port panel are filled, Connetti is disabled, and Disconnetti
    // and the reload item are enabled.
    MainWindowFixture::postLinkState(*window, true);
    QCOMPARE(window->statusText(0), shippedText("MessConn"));
    QCOMPARE(window->statusText(1), panel);
    QVERIFY(!actionNamed(*window, "ActionConnetti")->isEnabled());
    QVERIFY(actionNamed(*window, "ActionDisconnetti")->isEnabled());
    QVERIFY(actionNamed(*window, "MenuRileggi")->isEnabled());

    // Disconnected: the port panel is cleared and the three actions flip back.
    MainWindowFixture::postLinkState(*window, false);
    QCOMPARE(window->statusText(0), shippedText("MessNoConn"));
    QCOMPARE(window->statusText(1), QString());
    QVERIFY(actionNamed(*window, "ActionConnetti")->isEnabled());
    QVERIFY(!actionNamed(*window, "ActionDisconnetti")->isEnabled());
    QVERIFY(!actionNamed(*window, "MenuRileggi")->isEnabled());
}

void TestStartup::linkStateIgnoredInDemoMode()
{
    // In demo mode a posted link state leaves the status bar and the actions as they were.
    auto window = fixture.start({"/demo"});
    const QString before = window->statusText(0);
    MainWindowFixture::postLinkState(*window, true);
    QCOMPARE(window->statusText(0), before);
    QCOMPARE(window->statusText(1), QString());
    QVERIFY(actionNamed(*window, "ActionConnetti")->isEnabled());
    QVERIFY(!actionNamed(*window, "ActionDisconnetti")->isEnabled());
}

// --- progress window

void TestStartup::progress_data()
{
    // LParam 1 adds WParam to the position and 0 sets it, kept within 0 to 100. {60,1,50,1} gives
    // 60, then 110, held at 100; {80,0,30,0} ends at 30.
    QTest::addColumn<QList<int>>("messages"); // pairs of WParam, LParam
    QTest::addColumn<int>("position");
    QTest::newRow("advance") << QList<int>{9, 1, 9, 1} << 18;
    QTest::newRow("set") << QList<int>{9, 1, 100, 0} << 100;
    QTest::newRow("past 100 stays at 100") << QList<int>{60, 1, 50, 1} << 100;
    QTest::newRow("below 0 stays at 0") << QList<int>{-5, 0} << 0;
    QTest::newRow("set lower") << QList<int>{80, 0, 30, 0} << 30;
}

void TestStartup::progress()
{
    QFETCH(QList<int>, messages);
    QFETCH(int, position);
    // A session built with null arguments, just enough to relay progress reports to the window.
    EcuSession session(nullptr, nullptr);
    TFormAttesa window(nullptr, session);
    window.CompletedText = QStringLiteral("completato");
    // The store's reports reach the bar through the session, at once.
    for (int i = 0; i + 1 < messages.size(); i += 2)
        session.Progress(messages[i], messages[i + 1]);
    QCOMPARE(window.ProgressBar1->value(), position);
    // The label shows the percentage followed by the completed text.
    QCOMPARE(window.Label2->text(), QString::number(position) + QStringLiteral("% completato"));
    // The user cannot close it.
    window.show();
    // A close request is refused, and the window stays visible.
    window.close();
    QVERIFY(window.isVisible());
}

void TestStartup::progressMarkedIncomplete()
{
    EcuSession session(nullptr, nullptr);
    TFormAttesa window(nullptr, session);
    window.CompletedText = QStringLiteral("completato");
    window.show();
    // Calls the window's handler directly, adding 9 twice.
    window.OnProgress(9, 1);
    window.OnProgress(9, 1);
    QCOMPARE(window.Label2->text(), QStringLiteral("18% completato"));
    // The animation runs while progress is being reported.
    QVERIFY(window.Animate1->isActive());
    // Clears the label and the completed text, leaves the bar at 18, and stops the animation.
    window.markIncomplete();
    QCOMPARE(window.Label2->text(), QString());
    QCOMPARE(window.CompletedText, QString());
    QCOMPARE(window.ProgressBar1->value(), 18);
    QVERIFY(!window.Animate1->isActive());
}

// Creates the application object that the widgets need and runs every slot.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
