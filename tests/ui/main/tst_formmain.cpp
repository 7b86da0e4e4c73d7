// The main window: entries worked by keys and mouse, hidden entries, the menu
// layout, the menu bar's shortcuts and the retranslation.

#include "MainWindowFixture.h"
#include "editors/EditorWindow.h"
#include "editors/RowEditor.h"
#include "view/TFormVisualizza.h"

#include "main/ConnectionController.h"

#include "ScreenFit.h"
#include "editors/TFormConfOpt.h"
#include "editors/TFormConfSw.h"
#include "editors/TFormDiagnosi.h"
#include "editors/TFormIndicatore.h"
#include "editors/TFormVettura.h"
#include "files/DifferenceReportWindow.h"
#include "files/TFormApriFile.h"
#include "files/TFormFile.h"
#include "files/TFormFileSalva.h"
#include "lang/TModuloLingua.h"
#include "main/TAboutBox.h"
#include "main/TPasswordDlg.h"
#include "platform/Scaling.h"
#include "platform/Tag.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Highlight colours: the highlighted entry's text is yellow and every other entry's text is white,
// as verifyHighlight compares.
const QColor Yellow(Qt::yellow);
const QColor White(Qt::white);

// Reads the colour a label paints its text in from its palette's WindowText role. A stylesheet
// colour would not show up here.
QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Turns a comma list such as "4,5" into {4, 5}. Qt::SkipEmptyParts makes "" give an empty list,
// and a part that is not a number becomes 0 through toInt.
QList<int> listOf(const QString& text)
{
    QList<int> values;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << part.toInt();
    return values;
}
} // namespace

// Drives TFormMain through the fixture's fake link, fake modal runner, fake message boxes and fake
// file dialogs, then checks the window's widgets, the store and the calls the fake link recorded.
class TestFormMain : public QObject
{
    Q_OBJECT

private slots:
    // Each test function and each data row starts from a fresh fixture. Windows, fakes and queued
    // expectations from an earlier row never reach the next one.
    void init() { fixture.reset(); }
    // A false fixture.verify() after any test function or data row fails that row, so whatever the
    // fixture checks must still hold when the test body has returned.
    void cleanup() { QVERIFY(fixture.verify()); }

    void designState();
    void arrowKeys_data();
    void arrowKeys();
    void menuBarOpensFromTheKeyboard_data();
    void menuBarOpensFromTheKeyboard();
    void enterExecutesTheHighlightedEntry();
    void enterOnADisabledEntryDoesNothing();
    void hiddenEntryIsOutOfReach();
    void mouseMoveHighlights();
    void mouseClickExecutes();
    void controlAOpensAbout_data();
    void controlAOpensAbout();
    void aboutBoxShowsTheVersions_data();
    void aboutBoxShowsTheVersions();
    void customerCodeEntryOpensTheDialog();
    void saveAndOpenThroughTheDialogs();
    void fileManagementToldOnlyALoad();
    void configurationWindowsReopenOnTheirLastPage();
    void f12InAnEditorOpensTheLiveViewOverIt_data();
    void f12InAnEditorOpensTheLiveViewOverIt();
    void vehicleEntryEmptiesTheFileNameAfterAnErase_data();
    void vehicleEntryEmptiesTheFileNameAfterAnErase();
    void eraseAsksTheEcuAgainAfterTheQuestion();
    void eraseStartsFromWhatTheEcuHolds_data();
    void eraseStartsFromWhatTheEcuHolds();
    void connectingWithChangesNotSent_data();
    void connectingWithChangesNotSent();
    void closingWithChangesInNoFileAsks_data();
    void closingWithChangesInNoFileAsks();
    void backOnItsOwnAfterACablePull_data();
    void backOnItsOwnAfterACablePull();
    void userDisconnectStartsNoWatch();
    void diagnosisEntryOpensItsWindow();
    void indicatorEntryOpensItsWindow();
    void scalesToTheScreenWhenShown();
    void closingFreesTheDictionary();
    void altQCloses_data();
    void altQCloses();
    void layoutMenu_data();
    void layoutMenu();
    void menuStaysCentredWhenMaximised();
    void statusPanelsFitTheirText_data();
    void statusPanelsFitTheirText();
    void applyLanguage();
    void applyLanguageCentresTheMenu();
    void arrowKeepsItsDistanceAfterALanguageChange_data();
    void arrowKeepsItsDistanceAfterALanguageChange();
    void applyLanguageReportsTheConnection();
    void applyLanguageFailureIsFatal();

private:
    // Moves the highlight to index with Down presses.
    static void highlight(TFormMain& window, int index)
    {
        // At most EntryCount presses, so a target that Down can never reach, such as a hidden
        // entry, cannot loop forever; the QCOMPARE below then reports the miss.
        for (int presses = 0; presses < TFormMain::EntryCount && window.highlightedEntry() != index;
             ++presses)
            QTest::keyClick(&window, Qt::Key_Down);
        // A failing QCOMPARE here only returns from this helper. QTest records the failure, but
        // the calling test keeps running its own later checks.
        QCOMPARE(window.highlightedEntry(), index);
    }
    // Checks that the highlight is on index and nowhere else: the arrow sits at that entry's top,
    // only that entry is underlined, and only that entry is yellow while all the others are white.
    static void verifyHighlight(TFormMain& window, int index)
    {
        QCOMPARE(window.highlightedEntry(), index);
        // The arrow label is matched by its y only. Its x is checked by the centring tests.
        QLabel* arrow = labelNamed(window, "LabelFreccia");
        QCOMPARE(arrow->y(), window.entry(index)->y());
        // Walks every entry, hidden ones included, so a stale underline or colour left on a hidden
        // entry also fails.
        for (int i = 0; i < TFormMain::EntryCount; ++i) {
            const bool on = i == index;
            QCOMPARE(window.entry(i)->font().underline(), on);
            QCOMPARE(textColour(window.entry(i)), on ? Yellow : White);
        }
    }

    MainWindowFixture fixture;
};

void TestFormMain::designState()
{
    // Built but not shown, so no screen scaling or relayout has moved anything yet.
    auto window = fixture.mainWindow();
    // Until the first HideEntry or ShowEntry the entries keep their design tops.
    const int tops[] = {96, 144, 192, 240, 288, 336, 384, 448};
    // The design tops step by 48 from 96 to 384, and the exit entry sits 64 below the last one at
    // 448. Each entry's tag equals its index, and each shows a pointing-hand cursor.
    for (int index = 0; index < TFormMain::EntryCount; ++index) {
        QCOMPARE(window->entry(index)->y(), tops[index]);
        QCOMPARE(Platform::tagOf(window->entry(index)), index);
        QCOMPARE(window->entry(index)->cursor().shape(), Qt::PointingHandCursor);
    }
    // A new window starts with the first entry highlighted.
    verifyHighlight(*window, 0);
    // The background colour is read from the central widget's Window role, not from the main
    // window itself.
    QCOMPARE(window->centralWidget()->palette().color(QPalette::Window), QColor(0, 98, 98));
    QCOMPARE(textColour(labelNamed(*window, "LabelMenu")), QColor(Qt::red));
    QVERIFY(window->entry(0)->font().bold() && window->entry(0)->font().italic());
    QCOMPARE(window->entry(0)->font().pixelSize(), 27);
    // Before any connection only Connect is enabled. Disconnect and the re-read item wait for a
    // link.
    QVERIFY(actionNamed(*window, "ActionConnetti")->isEnabled());
    QVERIFY(!actionNamed(*window, "ActionDisconnetti")->isEnabled());
    QVERIFY(!actionNamed(*window, "MenuRileggi")->isEnabled());
    QCOMPARE(actionNamed(*window, "ActionEsci")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(actionNamed(*window, "MenuAbout")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // The filter is a single string of name|pattern pairs joined by '|'. Its eleven pairs match
    // the eleven name filters that saveAndOpenThroughTheDialogs expects each file dialog to carry.
    QCOMPARE(window->fileDialogFilter(),
             QStringLiteral("VKT Miravo|*.mrv|Miravo Ostrel|*.mrv|Quintara|*.mrv|Farnolia|*.fno|"
                            "Brisko Tamal|*.brk|Delvar Pulse System|*.dlv|Sentro Mix 2|*.stm|"
                            "Ulmor Kestra|*.ulk|Pellan Aurora|*.pla|Torvic Loop|*.tvl|"
                            "Hardel Loop|*.ulk"));
}

// Columns: hidden is the comma list to hide first, from is where the highlight starts, key is the
// key pressed, and to is where the highlight must land.
void TestFormMain::arrowKeys_data()
{
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    QTest::newRow("down") << "" << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("up") << "" << 2 << int(Qt::Key_Up) << 1;
    // With 4 and 5 hidden, Down from 3 steps over both and lands on 6, and Up from 6 steps back to
    // 3.
    QTest::newRow("down from 3 skips hidden 4 and 5") << "4,5" << 3 << int(Qt::Key_Down) << 6;
    QTest::newRow("up from 6 skips hidden 5 and 4") << "4,5" << 6 << int(Qt::Key_Up) << 3;
    // Moving off either end wraps round: Down from 7 goes to 0 and Up from 0 goes to 7, whether or
    // not entries are hidden.
    QTest::newRow("down from the last wraps") << "4,5" << 7 << int(Qt::Key_Down) << 0;
    QTest::newRow("up from the first wraps") << "4,5" << 0 << int(Qt::Key_Up) << 7;
    QTest::newRow("up from the first wraps, none hidden") << "" << 0 << int(Qt::Key_Up) << 7;
    // Home and End go to the first and the last entry however far away the highlight is.
    QTest::newRow("Home") << "" << 5 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << "4,5" << 2 << int(Qt::Key_End) << 7;
}

// Each row is a key with its modifiers and the object name of the menu-bar menu it must open.
void TestFormMain::menuBarOpensFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("menu");
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << "MenuFile";
    QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier) << "MenuFile";
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier) << "MenuCpu";
    QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << "MenuStrumenti";
    QTest::newRow("Alt+A") << int(Qt::Key_A) << int(Qt::AltModifier) << "MenuAiuto";
    QTest::newRow("Alt+L") << int(Qt::Key_L) << int(Qt::AltModifier) << "MenuLingue";
}

// The main menu's own keys must leave the menu bar its keys.
void TestFormMain::menuBarOpensFromTheKeyboard()
{
    // The key and modifier columns are stored as ints and cast back to Qt::Key and
    // Qt::KeyboardModifiers below.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, menu);
    auto window = fixture.mainWindowShown();
    // Menu-bar keys only reach an active window, so the test waits for activation before pressing
    // anything.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    auto* opened = window->findChild<QMenu*>(menu);
    QVERIFY(opened);
    // Popups open asynchronously, so visibility is polled instead of checked once.
    QTRY_VERIFY(opened->isVisible());
    // The language menu holds the same items as the context menu.
    if (menu == QLatin1String("MenuLingue"))
        QCOMPARE(opened->actions(), TModuloLingua::instance()->PopupMenuLingue()->actions());
    // Closing the popup keeps it from grabbing input while the next row builds its window.
    opened->close();
}

// Hiding happens after the window is shown, so the arrow-key moves are tested on the laid-out
// menu.
void TestFormMain::arrowKeys()
{
    QFETCH(QString, hidden);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    auto window = fixture.mainWindowShown();
    for (int index : listOf(hidden))
        window->HideEntry(index);
    // The Down presses used to reach from are themselves subject to skipping and wrapping, so the
    // start point is reached however the entries are hidden.
    highlight(*window, from);
    QTest::keyClick(window.get(), Qt::Key(key));
    verifyHighlight(*window, to);
}

// Return and keypad Enter must both run the highlighted entry's action. The exit entry then closes
// the window.
void TestFormMain::enterExecutesTheHighlightedEntry()
{
    auto window = fixture.mainWindowShown();
    // The spy counts the vehicle action's triggered signal, so it sees whatever path fires the
    // action.
    QSignalSpy vehicle(window->entryAction(TFormMain::EntryConfVettura), &QAction::triggered);
    // Each Enter opens the vehicle window; the user closes it.
    fixture.platform.modals.expectReject();
    fixture.platform.modals.expectReject();
    highlight(*window, TFormMain::EntryConfVettura);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QCOMPARE(vehicle.count(), 1);
    // Keypad Enter arrives as Key_Enter with KeypadModifier, unlike the main Return key.
    QTest::keyClick(window.get(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(vehicle.count(), 2);

    // Exit is the last entry; choosing it hides the main window instead of opening a dialog.
    highlight(*window, TFormMain::EntryUscita);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QVERIFY(!window->isVisible());
}

// A disabled action must stop both the keyboard route and the mouse route to its entry.
void TestFormMain::enterOnADisabledEntryDoesNothing()
{
    auto window = fixture.mainWindowShown();
    QAction* action = window->entryAction(TFormMain::EntryConfOpt);
    QSignalSpy triggered(action, &QAction::triggered);
    // The action is disabled after the spy is attached, so any trigger at all would be counted.
    action->setEnabled(false);
    highlight(*window, TFormMain::EntryConfOpt);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QCOMPARE(triggered.count(), 0);
    // The click lands on the entry label itself, the same widget the mouse tests use.
    QTest::mouseClick(window->entry(TFormMain::EntryConfOpt), Qt::LeftButton);
    QCOMPARE(triggered.count(), 0);
}

// Hiding an entry hides both its label and its action. Showing it brings both back.
void TestFormMain::hiddenEntryIsOutOfReach()
{
    auto window = fixture.mainWindowShown();
    window->HideEntry(TFormMain::EntryDiagnosi);
    QVERIFY(window->isEntryHidden(TFormMain::EntryDiagnosi));
    QVERIFY(!window->entry(TFormMain::EntryDiagnosi)->isVisible());
    // The action goes too, and with it the menu bar's item.
    QVERIFY(!window->entryAction(TFormMain::EntryDiagnosi)->isVisible());

    window->ShowEntry(TFormMain::EntryDiagnosi);
    QVERIFY(window->entry(TFormMain::EntryDiagnosi)->isVisible());
    QVERIFY(window->entryAction(TFormMain::EntryDiagnosi)->isVisible());

    // Indexes beyond the entries are ignored.
    window->HideEntry(TFormMain::EntryCount);
    window->ShowEntry(-1);
    // After the two out-of-range calls no entry reports hidden, so neither bound spilled onto a
    // real index.
    for (int index = 0; index < TFormMain::EntryCount; ++index)
        QVERIFY(!window->isEntryHidden(index));
}

// Mouse movement alone moves the highlight; no click is needed.
void TestFormMain::mouseMoveHighlights()
{
    auto window = fixture.mainWindowShown();
    QLabel* arrow = labelNamed(*window, "LabelFreccia");
    QLabel* target = window->entry(TFormMain::EntryConfSw);
    // The pointer goes 5 pixels in from the entry's left edge, at half its height.
    QTest::mouseMove(target, QPoint(5, target->height() / 2));
    // Hover handling may go through posted events, so the highlight is polled.
    QTRY_COMPARE(window->highlightedEntry(), int(TFormMain::EntryConfSw));
    verifyHighlight(*window, TFormMain::EntryConfSw);

    // The arrow follows the mouse to another entry and back.
    const QPoint arrowPlace = arrow->pos();
    QLabel* other = window->entry(TFormMain::EntryConfVettura);
    QTest::mouseMove(other, QPoint(5, other->height() / 2));
    QTRY_COMPARE(window->highlightedEntry(), int(TFormMain::EntryConfVettura));
    QVERIFY(arrow->pos() != arrowPlace);
    // The pointer comes back to a different spot on the same entry (x 15 instead of 5). The arrow
    // position must depend only on the entry, not on where the pointer is.
    QTest::mouseMove(target, QPoint(15, target->height() / 2));
    QTRY_COMPARE(window->highlightedEntry(), int(TFormMain::EntryConfSw));
    QCOMPARE(arrow->pos(), arrowPlace);
    verifyHighlight(*window, TFormMain::EntryConfSw);
}

// A click runs exactly the clicked entry's action and no other. A click on the exit entry closes
// the window.
void TestFormMain::mouseClickExecutes()
{
    auto window = fixture.mainWindowShown();
    QSignalSpy software(window->entryAction(TFormMain::EntryConfSw), &QAction::triggered);
    QSignalSpy vehicle(window->entryAction(TFormMain::EntryConfVettura), &QAction::triggered);
    fixture.platform.modals.expectReject(); // the software configuration opens
    // Exactly one modal, the software window, is queued for this click, and the fake runner
    // rejects it.
    QTest::mouseClick(window->entry(TFormMain::EntryConfSw), Qt::LeftButton);
    QCOMPARE(software.count(), 1);
    QCOMPARE(vehicle.count(), 0);
    QTest::mouseClick(window->entry(TFormMain::EntryUscita), Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

// Ctrl+A is sent with both the lower-case and the upper-case text, so it does not depend on the
// caps-lock state.
void TestFormMain::controlAOpensAbout_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("caps lock off") << "a";
    QTest::newRow("caps lock on") << "A";
}

// Each row checks the shortcut on a window that was never shown and on one that was.
void TestFormMain::controlAOpensAbout()
{
    QFETCH(QString, text);
    for (bool shown : {false, true}) {
        // Reset by hand on each pass, because init runs only once per data row.
        fixture.reset();
        auto window = shown ? fixture.mainWindowShown() : fixture.mainWindow();
        QAction* about = actionNamed(*window, "MenuAbout");
        // The about box itself is another window's business: stand in for it.
        about->disconnect(window.get());
        QSignalSpy opened(about, &QAction::triggered);
        // Press and release are sent apart, with explicit text, so the shortcut is matched as a
        // real keyboard would deliver it with caps lock on or off.
        QTest::sendKeyEvent(QTest::Press, window.get(), Qt::Key_A, text, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Release, window.get(), Qt::Key_A, text, Qt::ControlModifier);
        // Exactly one trigger per key press: the window must not also fire the action from its own
        // key handling.
        QCOMPARE(opened.count(), 1);
    }
}

// ecuVersion is the text the about box's version label must show in each case.
void TestFormMain::aboutBoxShowsTheVersions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("connect");
    QTest::addColumn<QString>("ecuVersion");
    // With /demo the version label reads "DEMO" in place of a number.
    QTest::newRow("demo, connected") << QStringList{"/demo"} << true << "DEMO";
    QTest::newRow("connected") << QStringList{} << true << shippedText("LabelVersioneCpu") + " 42";
    // Without a connection the label shows 0, although the fake link holds 42 in the same place:
    // the value is taken only once the link has been read.
    QTest::newRow("not connected yet")
        << QStringList{} << false << shippedText("LabelVersioneCpu") + " 0";
}

// The about box opens through the real Ctrl+A path. The fake runner reads its labels and accepts
// it.
void TestFormMain::aboutBoxShowsTheVersions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, connect);
    QFETCH(QString, ecuVersion);
    // Index 3 of the fake link's identification block is the number the version label is expected
    // to show once connected.
    fixture.link->identification[3] = 42;
    auto window = fixture.mainWindowShown(arguments);
    if (connect)
        actionNamed(*window, "ActionConnetti")->trigger();
    QString shownVersion;
    QString shownProduct;
    fixture.platform.modals.expectWindow<TAboutBox>([&](TAboutBox& box) {
        shownVersion = box.LabelVersioneCpu->text();
        shownProduct = box.ProductName->text();
        box.accept();
    });
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(shownVersion, ecuVersion);
    // The product name shown in the box is the main window's title.
    QCOMPARE(shownProduct, window->windowTitle());
}

// The access-code dialog opens from its action, and a wrong code sends nothing to the ECU.
void TestFormMain::customerCodeEntryOpensTheDialog()
{
    auto window = fixture.mainWindowShown();
    // No access code is set: the code is wrong, the dialog says so and
    // stays until Esc; nothing goes to the ECU.
    fixture.platform.messages.expect(QMessageBox::Ok);
    fixture.platform.modals.expectWindow<TPasswordDlg>([](TPasswordDlg& dialog) {
        QTest::keyClicks(dialog.Password, QStringLiteral("nothing"));
        QTest::keyClick(dialog.Password, Qt::Key_Return);
        QTest::keyClick(dialog.Password, Qt::Key_Escape);
    });
    actionNamed(*window, "ActionCli")->trigger();
    // Any parameter written through the link would show up as a recorded WriteParameter call.
    QVERIFY(fixture.link->callsStartingWith("WriteParameter").isEmpty());
}

// The file management window names the file after a save or a load, and
// only a load is confirmed in a box: a save told as "loaded and sent" would
// be a lie.
void TestFormMain::fileManagementToldOnlyALoad()
{
    // The program folder is a temporary one, so saved configurations land where the load list will
    // find them and vanish with the test.
    QTemporaryDir programFolder;
    auto window = fixture.mainWindowShown();
    // The main path is set after the window is built, so the file windows read it at the moment
    // they open.
    fixture.globals->SetPath(GlobalData::MainPathKind, programFolder.path());

    fixture.platform.modals.expectWindow<TFormFile>(
        [](TFormFile& files) { files.ButtonSalvaConf->click(); });
    fixture.platform.modals.expectWindow<TFormFileSalva>([](TFormFileSalva& name) {
        name.EditNome->setText(QStringLiteral("golf"));
        QTest::keyClick(name.EditNome, Qt::Key_Return);
    });
    actionNamed(*window, "ActionGestioneFile")->trigger();
    // Panel 3 shows the saved name with the mrv suffix added to the typed "golf".
    QCOMPARE(window->statusText(3), QStringLiteral("golf.mrv"));
    QVERIFY(fixture.platform.messages.shown().isEmpty());

    // Clearing the name makes the next check prove that the load put it back.
    window->setConfigurationFileName(QString());
    fixture.platform.modals.expectWindow<TFormFile>(
        [](TFormFile& files) { files.ButtonCaricaConf->click(); });
    fixture.platform.modals.expectWindow<TFormApriFile>(
        [](TFormApriFile& list) { list.ButtonCarica->click(); });
    // Only the load queues a message box; the fixture's checks after the test cover any box left
    // unanswered or not expected.
    fixture.platform.messages.expect(QMessageBox::Ok);
    actionNamed(*window, "ActionGestioneFile")->trigger();
    QCOMPARE(window->statusText(3), QStringLiteral("golf.mrv"));
    QCOMPARE(fixture.platform.messages.last().text,
             shippedText("MessFileNelProgramma").arg(QStringLiteral("golf.mrv")));
}

// The save and open actions go through the platform file dialogs, which the fake hands preset
// names or a cancel.
void TestFormMain::saveAndOpenThroughTheDialogs()
{
    QTemporaryDir folder;
    auto window = fixture.mainWindowShown();
    const QString path = folder.filePath(QStringLiteral("golf.mrv"));
    // The fake save dialog answers with this path, so the file is really written there.
    fixture.platform.files.nextFileName(path);
    actionNamed(*window, "ActionSalva")->trigger();
    QVERIFY(QFile::exists(path));
    QCOMPARE(window->statusText(3), QStringLiteral("golf.mrv"));

    // The name is cleared between the save and the open, so the panel showing golf.mrv again comes
    // from the open.
    window->setConfigurationFileName(QString());
    fixture.platform.files.nextFileName(path);
    // A load that went well is told, naming the file: here without an ECU,
    // it stays in the program.
    fixture.platform.messages.expect(QMessageBox::Ok);
    actionNamed(*window, "ActionApri")->trigger();
    QCOMPARE(window->statusText(3), QStringLiteral("golf.mrv"));
    QCOMPARE(fixture.platform.messages.last().text,
             shippedText("MessFileNelProgramma").arg(QStringLiteral("golf.mrv")));
    QCOMPARE(fixture.platform.messages.last().icon, QMessageBox::Information);

    // Both dialogs list the eleven editions.
    QCOMPARE(fixture.platform.files.asked().size(), 2);
    for (const auto& request : fixture.platform.files.asked()) {
        // Each request must offer all eleven name filters and default to the mrv suffix.
        QCOMPARE(request.options.nameFilters.size(), 11);
        QCOMPARE(request.options.defaultSuffix, QStringLiteral("mrv"));
    }
    QCOMPARE(fixture.platform.files.asked().at(0).kind, Platform::FileDialogKind::Save);
    QCOMPARE(fixture.platform.files.asked().at(1).kind, Platform::FileDialogKind::Open);

    // Cancelling leaves the panel as it was.
    fixture.platform.files.nextCancel();
    actionNamed(*window, "ActionSalva")->trigger();
    QCOMPARE(window->statusText(3), QStringLiteral("golf.mrv"));
}

// Each configuration window opens on the page it was left on last time, even when it was closed by
// reject.
void TestFormMain::configurationWindowsReopenOnTheirLastPage()
{
    auto window = fixture.mainWindowShown();
    QCOMPARE(window->optPage(), 0);
    int openedOn = -1;
    fixture.platform.modals.expectWindow<TFormConfOpt>([&openedOn](TFormConfOpt& optional) {
        openedOn = optional.pages()->currentIndex();
        // The key goes to the focused widget, which is where a user's PageUp would land.
        QTest::keyClick(optional.focusWidget(), Qt::Key_PageUp);
        optional.reject();
    });
    actionNamed(*window, "ActionConfOp")->trigger();
    QCOMPARE(openedOn, 0);
    // optPage holds the page the window was on when it closed, here PageCutOff after a PageUp from
    // page 0.
    QCOMPARE(window->optPage(), int(TFormConfOpt::PageCutOff));

    fixture.platform.modals.expectWindow<TFormConfSw>([&openedOn](TFormConfSw& software) {
        openedOn = software.pages()->currentIndex();
        QTest::keyClick(software.focusWidget(), Qt::Key_PageDown);
        software.reject();
    });
    actionNamed(*window, "ActionConfSoftware")->trigger();
    QCOMPARE(openedOn, 0);
    QCOMPARE(window->swPage(), int(TFormConfSw::PageCrociera));

    fixture.platform.modals.expectWindow<TFormConfOpt>([&openedOn](TFormConfOpt& optional) {
        openedOn = optional.pages()->currentIndex();
        optional.reject();
    });
    actionNamed(*window, "ActionConfOp")->trigger();
    // The third opening starts on the stored page, not on page 0.
    QCOMPARE(openedOn, int(TFormConfOpt::PageCutOff));
}

// erase chooses whether the vehicle window runs its erase button before it closes.
void TestFormMain::vehicleEntryEmptiesTheFileNameAfterAnErase_data()
{
    QTest::addColumn<bool>("erase");
    QTest::newRow("closed without erasing") << false;
    QTest::newRow("erased") << true;
}

// Each row names one editor's action; every one of them must open the live view from F12.
void TestFormMain::f12InAnEditorOpensTheLiveViewOverIt_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("vehicle") << "ActionConfVett";
    QTest::newRow("optional") << "ActionConfOp";
    QTest::newRow("software") << "ActionConfSoftware";
}

// The live view must be owned by the editor it was opened from, not by the main window.
void TestFormMain::f12InAnEditorOpensTheLiveViewOverIt()
{
    QFETCH(QString, action);
    auto window = fixture.mainWindowShown();
    QWidget* liveViewOwner = nullptr;
    QWidget* editor = nullptr;
    // A generic expectation catches whichever dialog the action opens. The live view's own
    // expectation is queued inside it, before F12, so that it is waiting when the nested modal
    // starts.
    fixture.platform.modals.expect([&](QDialog& opened) {
        editor = &opened;
        fixture.platform.modals.expectWindow<TFormVisualizza>([&](TFormVisualizza& view) {
            liveViewOwner = view.parentWidget();
            view.reject();
        });
        // The cast assumes every editor these rows open is an EditorWindow. The key goes to the
        // control on the row the editor's arrow is on.
        RowEditor& rows = static_cast<EditorWindow&>(opened).editor();
        QWidget* field = rows.control(rows.arrowRow());
        // The modal must be active and the field focused before F12 is sent, or the key would go
        // elsewhere.
        opened.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&opened));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_F12);
        opened.reject();
    });
    actionNamed(*window, action.toLatin1().constData())->trigger();
    // The last modal shown is the live view, so F12 actually opened it.
    QCOMPARE(fixture.platform.modals.shown().last(), QStringLiteral("TFormVisualizza"));
    QVERIFY(editor);
    QCOMPARE(liveViewOwner, editor);
}

// After an erase the configuration is no longer that file's, so panel 3 is emptied. Closing
// without erasing leaves the name in place.
void TestFormMain::vehicleEntryEmptiesTheFileNameAfterAnErase()
{
    QFETCH(bool, erase);
    auto window = fixture.mainWindowShown();
    window->setConfigurationFileName(QStringLiteral("golf.mrv"));
    QCOMPARE(window->statusText(3), QStringLiteral("golf.mrv"));
    fixture.platform.modals.expectWindow<TFormVettura>([erase](TFormVettura& vehicle) {
        // A zero wait skips the erase's reset delay, so the test does not pause.
        vehicle.setEraseWaitMilliseconds(0);
        if (erase)
            vehicle.ButtonAzzeraClick();
        vehicle.reject();
    });
    // An erase asks first, answered Yes here, and then reports the outcome in a box answered Ok.
    if (erase) {
        fixture.platform.messages.expect(QMessageBox::Yes);
        fixture.platform.messages.expect(QMessageBox::Ok);
    }
    actionNamed(*window, "ActionConfVett")->trigger();
    QCOMPARE(fixture.platform.modals.shown().last(), QStringLiteral("TFormVettura"));
    // The erase shows up as exactly one WriteElement(0,0,0) call on the link.
    QCOMPARE(fixture.link->callsStartingWith("WriteElement(0,0,0)").size(), erase ? 1 : 0);
    QCOMPARE(window->statusText(3), erase ? QString() : QStringLiteral("golf.mrv"));
}

// The backup cannot be written and the installer says to go on: by then
// the cable may be on another car, which is asked before anything is erased.
void TestFormMain::eraseAsksTheEcuAgainAfterTheQuestion()
{
    // Connected to an accepted ECU, then it changes while its configuration is being read. The
    // second identity check must catch this and stop the erase.
    auto window = fixture.mainWindowShown();
    FakeLink* link = fixture.link.get();
    link->connected = true;
    fixture.store->acceptedEcu = IdentificationBlock{0, 0, 1, 31};
    link->identifyAs({0, 0, 1, 31});
    // A plain file is made at the backup folder's path, so the backup cannot be written there.
    QVERIFY(QDir().mkpath(QFileInfo(fixture.backupFolder()).path()));
    QFile placeholder(fixture.backupFolder());
    QVERIFY(placeholder.open(QIODevice::WriteOnly));
    // Moved once the accepted ECU's configuration was being read.
    link->onCall = [link](const QString& call) {
        if (call.startsWith(QLatin1String("ReadParameter")))
            link->identifyAs({0, 0, 1, 32});
    };
    fixture.platform.modals.expectWindow<TFormVettura>([](TFormVettura& vehicle) {
        vehicle.ButtonAzzeraClick();
        vehicle.reject();
    });
    // Three boxes in order: confirm the erase, go on without a backup, then the outcome, whose
    // text is checked below.
    fixture.platform.messages.expect(QMessageBox::Yes); // erase?
    fixture.platform.messages.expect(QMessageBox::Yes); // go on without a backup?
    fixture.platform.messages.expect(QMessageBox::Ok);
    actionNamed(*window, "ActionConfVett")->trigger();
    // Not only the erase: no write of any kind reaches the ECU once it proves to be another one.
    QVERIFY(link->callsStartingWith("WriteElement(0,0,0)").isEmpty());
    QVERIFY(link->callsStartingWith("Write").isEmpty());
    QCOMPARE(fixture.platform.messages.last().text, shippedText("MessCentralinaDiversa"));
}

// Each row sets what the ECU identifies as now, whether the backup can be written, whether the
// erase must happen, and which message the last box must start with.
void TestFormMain::eraseStartsFromWhatTheEcuHolds_data()
{
    QTest::addColumn<QByteArray>("ecuNow"); // {0, 0, 1, 31} was accepted
    QTest::addColumn<bool>("backupWritable");
    QTest::addColumn<bool>("erased");
    QTest::addColumn<QString>("messageKey"); // the last box
    // The same block is used by the two rows that keep the accepted identity.
    const QByteArray same("\x00\x00\x01\x1f", 4);
    QTest::newRow("the accepted ECU, changed behind the program's back")
        << same << true << true << "MessCancOk";
    QTest::newRow("another car's ECU: nothing erased")
        << QByteArray("\x00\x00\x01\x20", 4) << true << false << "MessCentralinaDiversa";
    QTest::newRow("no backup, and the default No: nothing erased")
        << same << false << false << "MessBackupContinuare";
}

// The erase first reads the ECU again, compares its identity, and backs up what it really holds
// before erasing.
void TestFormMain::eraseStartsFromWhatTheEcuHolds()
{
    QFETCH(QByteArray, ecuNow);
    QFETCH(bool, backupWritable);
    QFETCH(bool, erased);
    QFETCH(QString, messageKey);
    auto window = fixture.mainWindowShown();
    fixture.link->connected = true;
    fixture.store->acceptedEcu = IdentificationBlock{0, 0, 1, 31};
    // The row's four bytes overwrite the fake link's identification block.
    std::copy(ecuNow.cbegin(), ecuNow.cend(), fixture.link->identification);
    // The store holds 2000 rpm; the ECU now holds 3000 rpm.
    fixture.link->readValues[56] = {40};
    if (!backupWritable) {
        // As in eraseAsksTheEcuAgainAfterTheQuestion, a file at the backup folder's path makes the
        // backup fail.
        QVERIFY(QDir().mkpath(QFileInfo(fixture.backupFolder()).path()));
        QFile placeholder(fixture.backupFolder());
        QVERIFY(placeholder.open(QIODevice::WriteOnly));
    }
    QString waitText;
    fixture.platform.modals.expectWindow<TFormVettura>([this, &waitText](TFormVettura& vehicle) {
        // A 200 ms reset wait gives the zero-delay timer below time to run while the wait label is
        // on screen.
        vehicle.setEraseWaitMilliseconds(200);
        // What the window shows while the ECU resets itself.
        fixture.link->onCall = [&vehicle, &waitText](const QString& call) {
            if (call != QLatin1String("WriteElement(0,0,0)"))
                return;
            // The label is sampled from a queued call on the dialog, which only runs while the
            // erase lets events through during its wait. Only a visible label is recorded.
            QTimer::singleShot(0, &vehicle, [&vehicle, &waitText] {
                const auto* wait = vehicle.findChild<QLabel*>(QStringLiteral("LabelAttendere"));
                if (wait && wait->isVisible())
                    waitText = wait->text();
            });
        };
        vehicle.ButtonAzzeraClick();
        // Cleared before reject, so the lambda holding references to this dialog and to waitText
        // cannot run after the dialog is gone.
        fixture.link->onCall = nullptr;
        vehicle.reject();
    });
    fixture.platform.messages.expect(QMessageBox::Yes);
    // Second answer: Ok closes the outcome box when the backup worked, or on the other-ECU row; No
    // refuses to go on without a backup.
    fixture.platform.messages.expect(backupWritable ? QMessageBox::Ok : QMessageBox::No);
    actionNamed(*window, "ActionConfVett")->trigger();

    QVERIFY(!shippedText(messageKey).isEmpty());
    // Compared with startsWith, because the shown text may carry more after the dictionary text.
    QVERIFY2(fixture.platform.messages.last().text.startsWith(shippedText(messageKey)),
             qPrintable(fixture.platform.messages.last().text));
    QCOMPARE(fixture.link->callsStartingWith("WriteElement(0,0,0)").size(), erased ? 1 : 0);
    QCOMPARE(waitText, erased ? shippedText(QStringLiteral("LabelAttendere")) : QString());
    if (!erased)
        return;
    // The backup keeps what the ECU held, not what the store said.
    const QStringList backups = fixture.backupNames();
    QVERIFY(!backups.isEmpty());
    QFile first(fixture.backupFolder() + '/' + backups.first());
    QVERIFY(first.open(QIODevice::ReadOnly));
    // The backup must carry the line with the raw 40 read from the ECU, not the value the store
    // held.
    QVERIFY(first.readAll().contains("\r\n56 56 40\r\n"));
}

// Opens the diagnosis window through Enter on its highlighted entry and checks its owner and its
// third status label.
void TestFormMain::diagnosisEntryOpensItsWindow()
{
    auto window = fixture.mainWindowShown();
    // The fake fault flags read as 4. With them the third status label must show the error text.
    fixture.link->readValues[TFormDiagnosi::FaultFlagsId] = {4};
    QWidget* owner = nullptr;
    QString thirdStatus;
    fixture.platform.modals.expectWindow<TFormDiagnosi>([&](TFormDiagnosi& diagnosis) {
        owner = diagnosis.parentWidget();
        thirdStatus = diagnosis.LabelStato3->text();
        QTest::mouseClick(diagnosis.ButtonEsci, Qt::LeftButton);
    });
    // Going through the highlight and Return tests the keyboard route rather than the action
    // alone.
    highlight(*window, TFormMain::EntryDiagnosi);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QCOMPARE(fixture.platform.modals.shown().last(), QStringLiteral("TFormDiagnosi"));
    QCOMPARE(owner, window.get());
    QCOMPARE(thirdStatus, shippedText(QStringLiteral("LabelStatoErrore")));
}

// Edits made without the car (the change-over speed, 2000 rpm: raw 60),
// then "Connetti" to an ECU of its own tuning (over-revving at raw 16) that
// holds 3000 rpm (raw 40), or 2000 already. Only the edit is reported,
// written or kept; whatever else the ECU holds is its own.
void TestFormMain::connectingWithChangesNotSent_data()
{
    QTest::addColumn<int>("ecuRaw");
    QTest::addColumn<QString>("answer");
    // What happens after the answer: nothing, another ECU on the line
    // before the first write, or the ECU refusing the edit.
    QTest::addColumn<QString>("twist");
    QTest::addColumn<int>("heldAfter");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("savedToAFile");
    QTest::addColumn<bool>("stillUnsent");
    QTest::newRow("Yes sends the changes") << 40 << "yes"
                                           << "" << 60 << true << false << false;
    QTest::newRow("No keeps them in a file") << 40 << "no"
                                             << "" << 40 << false << true << false;
    QTest::newRow("Esc keeps them in a file") << 40 << "escape"
                                              << "" << 40 << false << true << false;
    QTest::newRow("the ECU already holds them") << 60 << ""
                                                << "" << 60 << false << false << false;
    QTest::newRow("another ECU on the line after Yes: nothing written")
        << 40 << "yes"
        << "swapped" << 60 << false << false << true;
    QTest::newRow("the edit refused: it stays a change")
        << 40 << "yes"
        << "refused" << 60 << false << false << true;
}

void TestFormMain::connectingWithChangesNotSent()
{
    QFETCH(int, ecuRaw);
    QFETCH(QString, answer);
    QFETCH(QString, twist);
    QFETCH(int, heldAfter);
    QFETCH(bool, sent);
    QFETCH(bool, savedToAFile);
    QFETCH(bool, stillUnsent);
    // An empty argument list, so this window is not in demo mode.
    auto window = fixture.mainWindowShown({});
    QVERIFY(!fixture.link->connected);
    // SetParameter returns 1 for the accepted edit, and the store then counts it as unsent.
    QCOMPARE(fixture.store->SetParameter(56, 2000), 1);
    QVERIFY(fixture.store->hasUnsentChanges());
    FakeLink* link = fixture.link.get();
    // The connect reads this identity; the swapped row replaces it while the report is open.
    link->identifyAs({5, 0, 1, 31});
    link->readValues[56] = {ecuRaw};
    // A parameter's read key is the low byte of its ConfCar code, which is why the refused-number
    // key below uses the same mask.
    link->readValues[ConfCar::CodeOf(62) & 0xFF] = {16};
    // The ECU holds what it took, for the read back.
    link->onCall = [link](const QString& call) {
        if (call == QLatin1String("WriteParameter(56,60)"))
            link->readValues[56] = {60};
    };
    // The ECU will refuse writes to parameter 56's number, so the write is made but the edit does
    // not stick.
    if (twist == QLatin1String("refused"))
        link->refusedNumbers << (ConfCar::CodeOf(56) & 0xFF);
    // An empty answer means no report is expected, as when the ECU already holds the edited value.
    if (!answer.isEmpty())
        fixture.platform.modals.expectWindow<DifferenceReportWindow>(
            [answer, twist, link](DifferenceReportWindow& report) {
                // Titled for the installer's own changes, not for a file.
                QCOMPARE(report.windowTitle(), shippedText("FinestraDifferenzeModifiche"));
                // No holds the default focus; Backtab moves focus onto Yes before Return presses
                // it.
                QTRY_VERIFY(report.ButtonNo->hasFocus());
                // The cable goes to another car while the report is open.
                if (twist == QLatin1String("swapped"))
                    link->identifyAs({6, 0, 1, 32});
                if (answer == QLatin1String("yes")) {
                    QTest::keyClick(report.ButtonNo, Qt::Key_Backtab);
                    QTest::keyClick(report.ButtonSi, Qt::Key_Return);
                } else {
                    QTest::keyClick(report.ButtonNo, answer == QLatin1String("no")
                                                         ? Qt::Key_Return
                                                         : Qt::Key_Escape);
                }
            });
    // A box follows when the edit is saved to a file, and on either twist row, where the swap or
    // the refusal is reported.
    if (savedToAFile || !twist.isEmpty())
        fixture.platform.messages.expect(QMessageBox::Ok);
    // The call log is cleared, so only writes made by this connect are counted.
    fixture.link->clearCalls();
    actionNamed(*window, "ActionConnetti")->trigger();

    // Only the edit goes out: none of the program's defaults.
    const QStringList writes = fixture.link->callsStartingWith(QStringLiteral("Write"));
    // Even when refused, exactly one write of the edit is attempted; otherwise a write happens
    // only when it was sent.
    if (twist == QLatin1String("refused"))
        QCOMPARE(writes, QStringList{QStringLiteral("WriteParameter(56,60)")});
    else
        QCOMPARE(writes,
                 sent ? QStringList{QStringLiteral("WriteParameter(56,60)")} : QStringList{});
    // No and Esc leave the store holding the ECU's 40, with the edit kept only in the file. The
    // twist rows keep 60 as a change not yet sent.
    QCOMPARE(*fixture.store->SlotOf(56), heldAfter);
    QCOMPARE(fixture.store->hasUnsentChanges(), stillUnsent);
    // Unsent and unsaved move together here, and the StatusModifiche label is visible only while
    // they hold.
    QCOMPARE(fixture.store->hasUnsavedChanges(), stillUnsent);
    QCOMPARE(labelNamed(*window, "StatusModifiche")->isVisible(), stillUnsent);
    if (twist == QLatin1String("swapped"))
        QCOMPARE(fixture.platform.messages.last().text, shippedText("MessCentralinaDiversa"));
    if (twist == QLatin1String("refused")) {
        const QString told = fixture.platform.messages.last().text;
        QVERIFY2(told.contains(shippedText("LabelGiriCambio")), qPrintable(told));
        // The ECU's other values were read back; the edit was not.
        QCOMPARE(*fixture.store->SlotOf(62), 16);
    }
    const QStringList saved =
        QDir(fixture.backupFolder()).entryList({QStringLiteral("modifiche_*.mrv")}, QDir::Files);
    QCOMPARE(saved.size(), savedToAFile ? 1 : 0);
    if (savedToAFile) {
        // The file holds the ECU's configuration with the edit on it, and
        // the message names it.
        ConfCar edits(QDir(fixture.backupFolder()).filePath(saved.first()));
        QVERIFY(edits.ReadFile());
        QCOMPARE(*edits.SlotOf(56), 60);
        QCOMPARE(*edits.SlotOf(62), 16);
        QCOMPARE(edits.origin(), std::optional<IdentificationBlock>({5, 0, 1, 31}));
        QVERIFY(fixture.platform.messages.last().text.contains(saved.first()));
    }
}

// answer is the button chosen in the close question; closes and saved are what must follow from
// it.
void TestFormMain::closingWithChangesInNoFileAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves, then leaves") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("No leaves") << int(QMessageBox::No) << true << false;
    QTest::newRow("Cancel stays") << int(QMessageBox::Cancel) << false << false;
}

// With unsaved changes in no file, closing asks with Yes as the default button. Yes runs a save
// dialog, No drops the changes, and Cancel keeps the window open.
void TestFormMain::closingWithChangesInNoFileAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    auto window = fixture.mainWindowShown();
    // With the journal on, the edit below is also written to disk, and the next start would offer
    // it.
    fixture.session->keepJournal(true);
    QCOMPARE(fixture.store->SetParameter(56, 2000), 1);
    QVERIFY(fixture.session->journal().exists());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cliente.mrv"));
    // The answer is queued before close; for Yes the save dialog's path is queued too.
    fixture.platform.messages.expect(QMessageBox::StandardButton(answer));
    if (saved)
        fixture.platform.files.nextFileName(path);
    // close() returns whether the window really closed.
    QCOMPARE(window->close(), closes);
    // Yes is the default button, so pressing Return in the box saves.
    QCOMPARE(fixture.platform.messages.last().defaultButton, QMessageBox::Yes);
    QCOMPARE(QFileInfo::exists(path), saved);
    // Saved or dropped by the installer's choice, the next start offers
    // nothing; kept, they stay on disk too.
    QCOMPARE(fixture.session->journal().exists(), !closes);
    if (!closes) {
        // Still there, and asking again next time.
        fixture.platform.messages.expect(QMessageBox::No);
        QVERIFY(window->close());
    }
}

// Connected to ECU 5 0 1 31 holding 2000 rpm (raw 60); the cable is
// pulled, then put back on the same ECU, on another one, or on one of a
// refused kind that is then swapped for the right one.
void TestFormMain::backOnItsOwnAfterACablePull_data()
{
    QTest::addColumn<QString>("back");
    QTest::newRow("the same ECU") << "same";
    QTest::newRow("the same ECU, changed meanwhile") << "changed";
    QTest::newRow("another ECU") << "other";
    QTest::newRow("a refused kind, then the ECU") << "refused";
}

// After a cable pull the reconnection watch probes once a second and reconnects by itself. It then
// reads the ECU whole without writing anything.
void TestFormMain::backOnItsOwnAfterACablePull()
{
    QFETCH(QString, back);
    FakeLink& link = *fixture.link;
    const unsigned char first[4] = {5, 0, 1, 31};
    // The identity and the held value are set before the window is built, so the first connect
    // reads them.
    std::copy(first, first + 4, link.identification);
    link.readValues[56] = {60};
    auto window = fixture.mainWindowShown({});
    actionNamed(*window, "ActionConnetti")->trigger();
    QCOMPARE(window->statusText(0), shippedText("MessConn"));
    // The watch timer runs only after the link is lost, not during a normal connection.
    QVERIFY(!window->connection().reconnectionTimer()->isActive());

    // The cable goes: the link says so, and the watch starts.
    link.connected = false;
    // The link state is posted to the window the same way the link reports it.
    MainWindowFixture::postLinkState(*window, false);
    QCOMPARE(window->statusText(0), shippedText("MessNoConn"));
    QVERIFY(window->connection().reconnectionTimer()->isActive());
    // The watch polls every 1000 ms.
    QCOMPARE(window->connection().reconnectionTimer()->interval(), 1000);
    link.clearCalls();
    // Ticks are called by hand instead of waiting for the timer. While nothing answers, a tick
    // only probes the link, and the timer keeps going.
    window->connection().watchTick();
    QCOMPARE(link.calls, QStringList{QStringLiteral("Probe()")});
    QVERIFY(window->connection().reconnectionTimer()->isActive());

    // The cable is back.
    link.probeResult = 1;
    if (back == QLatin1String("refused")) {
        const unsigned char refused[4] = {5, 99, 1, 31};
        std::copy(refused, refused + 4, link.identification);
        // A refused kind is reported in one box; the watch keeps running.
        fixture.platform.messages.expect(QMessageBox::Ok);
        window->connection().watchTick();
        QCOMPARE(fixture.platform.messages.last().text, shippedText("MessCpuErrata"));
        QVERIFY(window->connection().reconnectionTimer()->isActive());
        // Said once: the next try asks nothing.
        window->connection().watchTick();
        // Still one box after the second tick: the same refused ECU is not reported again.
        QCOMPARE(fixture.platform.messages.count(), 1);
        std::copy(first, first + 4, link.identification);
    } else if (back == QLatin1String("other")) {
        // Of the second kind, without the original indicator.
        const unsigned char other[4] = {6, 2, 0, 32};
        std::copy(other, other + 4, link.identification);
        // The other ECU holds 40, which the store must take.
        link.readValues[56] = {40};
        fixture.platform.messages.expect(QMessageBox::Ok);
    } else if (back == QLatin1String("changed")) {
        // Changed by someone else, with nothing of the installer's to send:
        // the ECU's values are taken, nothing asked.
        link.readValues[56] = {40};
    }
    // This tick finds the cable back and reconnects.
    window->connection().watchTick();
    // The status is polled because the reconnection may complete through posted events.
    QTRY_COMPARE(window->statusText(0), shippedText("MessConn"));
    QVERIFY(!window->connection().reconnectionTimer()->isActive());
    QCOMPARE(window->connection().reconnectionWatch().state(), ReconnectionWatch::State::Connected);
    // The menu follows the kind of the ECU that is there now.
    const bool other = back == QLatin1String("other");
    // With the second kind of ECU the diagnosis and indicator entries are hidden; with the first
    // kind they are shown.
    QCOMPARE(window->isEntryHidden(TFormMain::EntryDiagnosi), other);
    QCOMPARE(window->isEntryHidden(TFormMain::EntryIndicatore), other);
    QCOMPARE(fixture.store->secondKind, other);
    if (other)
        QCOMPARE(fixture.platform.messages.last().text, shippedText("MessAltraCentralina"));
    // The store holds what the ECU holds now, read whole.
    QCOMPARE(*fixture.store->SlotOf(56),
             back == QLatin1String("other") || back == QLatin1String("changed") ? 40 : 60);
    // Whatever came back, nothing is written: the store takes what the ECU holds.
    QVERIFY(fixture.store->holdsEcuConfiguration());
    QVERIFY(link.callsStartingWith(QStringLiteral("Write")).isEmpty());
}

// A disconnect chosen by the user must not start the reconnection watch.
void TestFormMain::userDisconnectStartsNoWatch()
{
    auto window = fixture.mainWindowShown({});
    actionNamed(*window, "ActionConnetti")->trigger();
    QCOMPARE(window->statusText(0), shippedText("MessConn"));
    actionNamed(*window, "ActionDisconnetti")->trigger();
    // The link's lost report comes after the user's disconnect, as it would from a real link.
    MainWindowFixture::postLinkState(*window, false);
    QCOMPARE(window->statusText(0), shippedText("MessNoConn"));
    QVERIFY(!window->connection().reconnectionTimer()->isActive());
    fixture.link->clearCalls();
    window->connection().watchTick();
    // A tick with no watch running touches the link not at all, not even with a probe.
    QVERIFY(fixture.link->calls.isEmpty());
}

// The indicator window opens under the main window, shows the marks read from the ECU, and writes
// them back when it closes.
void TestFormMain::indicatorEntryOpensItsWindow()
{
    auto window = fixture.mainWindowShown();
    fixture.link->connected = true;
    // Six marks under parameter 61; Edit2 must show the second one, 30.
    fixture.link->readValues[61] = {10, 30, 90, 140, 190, 240};
    QWidget* owner = nullptr;
    QString reserve;
    fixture.platform.modals.expectWindow<TFormIndicatore>([&](TFormIndicatore& indicator) {
        owner = indicator.parentWidget();
        // Closing goes through ButtonEsci, the window's own exit.
        reserve = indicator.Edit2->text();
        QTest::mouseClick(indicator.ButtonEsci, Qt::LeftButton);
    });
    fixture.link->clearCalls();
    actionNamed(*window, "ActionIndicOrig")->trigger();
    QCOMPARE(fixture.platform.modals.shown().last(), QStringLiteral("TFormIndicatore"));
    QCOMPARE(owner, window.get());
    QCOMPARE(reserve, QStringLiteral("30"));
    // Read when it opened, the six marks go back when it closes.
    QCOMPARE(fixture.link->callsStartingWith(QStringLiteral("WriteElement(61,")).size(), 6);
    QCOMPARE(fixture.link->callsStartingWith(QStringLiteral("WriteElement(61,5,240)")).size(), 1);
}

// Scaling runs when the window is first shown: fonts and tops grow by screen width over the 800
// design width, here 1200/800.
void TestFormMain::scalesToTheScreenWhenShown()
{
    auto window = fixture.mainWindow();
    const int designTop = window->entry(TFormMain::EntryUscita)->y();
    // The screen width is set before show, since the scaling reads it then.
    Platform::setScreenWidthForTesting(1200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->entry(0)->font().pixelSize(), Platform::mulDiv(27, 1200, 800));
    QCOMPARE(window->entry(TFormMain::EntryUscita)->y(), Platform::mulDiv(designTop, 1200, 800));
    // Still sized to its (larger) text.
    QCOMPARE(window->entry(0)->width(), window->entry(0)->sizeHint().width());
    // Shown again (after being hidden): not scaled twice.
    window->hide();
    window->show();
    QCOMPARE(window->entry(0)->font().pixelSize(), Platform::mulDiv(27, 1200, 800));
}

// Closing the main window destroys the dictionary and its language menu, and later retranslations
// become no-ops.
void TestFormMain::closingFreesTheDictionary()
{
    auto window = fixture.mainWindowShown();
    QVERIFY(TModuloLingua::instance());
    // A QPointer turns null when the action is destroyed, which proves that the menu was deleted
    // and not just hidden.
    const QPointer<QAction> english = TModuloLingua::instance()->LanguageItem(1);
    QVERIFY(english);
    const QString title = window->windowTitle();
    const QString panel2 = window->statusText(2);
    window->close();
    QVERIFY(!TModuloLingua::instance());
    // The language menu went with the dictionary.
    QVERIFY(english.isNull());
    // A retranslation after that, even with a real language, does nothing.
    QAction stillEnglish(QStringLiteral("&English"));
    stillEnglish.setObjectName(QStringLiteral("English"));
    // A stand-alone action named like a real language item; the window title and panel 2 must stay
    // as they were.
    window->ApplyLanguage(&stillEnglish);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->statusText(2), panel2);
}

// text is what the key event carries; modifiers selects Alt or Ctrl.
void TestFormMain::altQCloses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+q") << "q" << int(Qt::AltModifier);
    QTest::newRow("Alt+Q") << "Q" << int(Qt::AltModifier);
    // Ctrl+Q is ActionEsci's shortcut (see designState). The Alt rows go through the window's own
    // key handling.
    QTest::newRow("Ctrl+Q") << "" << int(Qt::ControlModifier);
}

void TestFormMain::altQCloses()
{
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    auto window = fixture.mainWindowShown();
    // A single event that carries both press and release.
    QTest::sendKeyEvent(QTest::Click, window.get(), Qt::Key_Q, text,
                        Qt::KeyboardModifiers(modifiers));
    QVERIFY(!window->isVisible());
}

// The spacing depends only on the client height, by integer division by ten: 585 gives 58, 1020
// gives 102, and 9 gives 0.
void TestFormMain::layoutMenu_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QString>("tops"); // entries 0 to 3 and 6, then the exit
    // The first entry sits at 2 × 58 = 116, and each shown entry is 58 lower: 174, 232, 290 and
    // then 348 for entry 6. The exit sits 1.5 spacings lower, 348 + 87 = 435.
    QTest::newRow("800 wide, 585 high") << 800 << 585 << 58 << "116,174,232,290,348,435";
    // The spacing comes from the window's height, which already follows the
    // screen: the gap above the exit is not scaled a second time.
    QTest::newRow("1024 wide") << 1024 << 585 << 58 << "116,174,232,290,348,435";
    // Same pattern with 102: 204 to 612 in steps of 102, then 612 + 153 = 765 for the exit.
    QTest::newRow("1920 wide, 1020 high") << 1920 << 1020 << 102 << "204,306,408,510,612,765";
    // At a 9-pixel client every gap rounds to 0, so all the entries stack at 0.
    QTest::newRow("tiny client") << 800 << 9 << 0 << "0,0,0,0,0,0";
}

// Resizes the window to a given client height, hides entries 4 and 5, and checks the spacing, the
// title's top, each shown entry's top and the arrow.
void TestFormMain::layoutMenu()
{
    QFETCH(int, screenWidth);
    QFETCH(int, clientHeight);
    QFETCH(int, spacing);
    QFETCH(QString, tops);
    auto window = fixture.mainWindowShown();
    // Set after show, so a relayout sees the new width without the first-show scaling applying it.
    Platform::setScreenWidthForTesting(screenWidth);
    // clientHeight does not count the menu bar, so its height is added to the window's.
    const int menuBarHeight = window->menuBar()->isVisible() ? window->menuBar()->height() : 0;
    // Without clearing the minimum size the tiny 9-pixel case could not be reached.
    window->setMinimumSize(0, 0);
    window->resize(window->width(), clientHeight + menuBarHeight);
    QTRY_COMPARE(window->height(), clientHeight + menuBarHeight);
    // The highlight is put on software before the hides, so the arrow must follow that entry when
    // it moves.
    highlight(*window, TFormMain::EntryConfSw);

    // Hiding triggers the relayout that the checks below measure.
    window->HideEntry(TFormMain::EntryIndicatore);
    window->HideEntry(TFormMain::EntryDiagnosi);

    QCOMPARE(window->MenuSpacing(), spacing);
    // The first entry's top is always twice the spacing.
    QCOMPARE(window->MenuFirstTop(), 2 * spacing);
    QCOMPARE(labelNamed(*window, "LabelMenu")->y(), spacing);
    const QList<int> expected = listOf(tops);
    // Hidden 4 and 5 are left out; the six shown entries are compared in order.
    const int placed[] = {0, 1, 2, 3, 6, 7};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(window->entry(placed[i])->y(), expected[i]);
    QCOMPARE(labelNamed(*window, "LabelFreccia")->y(), window->entry(TFormMain::EntryConfSw)->y());
}

// When the window is wider than the scaled design, the title and the entries are centred across
// its whole width.
void TestFormMain::menuStaysCentredWhenMaximised()
{
    // 1920 × 1080 against the 800 × 600 design gives a factor of 1.8; the arrow's 50-pixel gap
    // becomes 90.
    Platform::setScreenSizeForTesting(QSize(1920, 1080));
    auto window = fixture.mainWindowShown();
    // As the window system maximises it: wider than the scaled design.
    window->setGeometry(0, 0, 1920, 1080);
    QTRY_COMPARE(window->width(), 1920);
    QLabel* title = labelNamed(*window, "LabelMenu");
    // Integer centring: (1920 - width) / 2 rounds down.
    QCOMPARE(title->x(), (1920 - title->width()) / 2);
    int widest = 0;
    for (int index = 0; index < TFormMain::EntryCount; ++index)
        widest = std::max(widest, window->entry(index)->width());
    // Entries share one left edge, set by centring the widest of them, hidden or not.
    QCOMPARE(window->entry(0)->x(), (1920 - widest) / 2);
    // The arrow's gap grows with the window (factor 1.8 at 1080 high).
    QCOMPARE(labelNamed(*window, "LabelFreccia")->x(), (1920 - widest) / 2 - 90);
}

// Each row gives a screen size, a language index and a port name long enough to test the port
// panel.
void TestFormMain::statusPanelsFitTheirText_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("port");
    QTest::newRow("800 x 600, Italian") << QSize(800, 600) << 0 << "ttyUSB0";
    QTest::newRow("1920 x 1080, German") << QSize(1920, 1080) << 4 << "ttyUSB0";
    QTest::newRow("1366 x 768, French") << QSize(1366, 768) << 3 << "pts/12";
    QTest::newRow("1024 x 768, Spanish") << QSize(1024, 768) << 2 << "SIM";
    QTest::newRow("1280 x 1024, English") << QSize(1280, 1024) << 1 << "COM12";
}

// Each status panel must hold its whole text and be no narrower than its scaled design width, and
// all the panels must end inside the screen.
void TestFormMain::statusPanelsFitTheirText()
{
    QFETCH(QSize, screen);
    QFETCH(int, language);
    QFETCH(QString, port);
    // The reset takes the language index, so the panels are built already translated.
    fixture.reset(language);
    Platform::setScreenSizeForTesting(screen);
    auto window = fixture.mainWindowShown({});
    // The window fills the screen, as a maximised window would.
    window->setGeometry(QRect(QPoint(0, 0), screen));
    fixture.link->portName = port;
    // A connected report makes panel 1 show the port name.
    MainWindowFixture::postLinkState(*window, true);
    QCOMPARE(window->statusText(1), port);
    // A long name with spaces and a folder part stretches panel 3.
    window->setConfigurationFileName(QStringLiteral("/x/Officina Rossi Punto 1.2 16v.mrv"));

    // The floor uses the same factor for width and height as the fitting code it tests.
    const ScreenFit::Factor factor =
        ScreenFit::factorFor(screen.width(), screen.height(), 800, 600);
    const int designWidths[TFormMain::StatusPanelCount] = {230, 70, 100, 200};
    int right = 0;
    for (int panel = 0; panel < TFormMain::StatusPanelCount; ++panel) {
        auto* label = window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
        QVERIFY(label);
        // Wide enough for its text at the scaled font, and never narrower
        // than its design width grown with the screen.
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        // The text is measured against the contents rect, so frame and margins do not count.
        QVERIFY2(label->contentsRect().width() >= textWidth,
                 qPrintable(QStringLiteral("panel %1: %2").arg(panel).arg(label->text())));
        QVERIFY(label->width() >=
                Platform::mulDiv(designWidths[panel], factor.numerator, factor.denominator));
        // The right edge is mapped into window coordinates, so the check does not depend on how
        // the panels are nested.
        right = std::max(right, label->mapTo(window.get(), label->rect().bottomRight()).x());
    }
    // Strictly less than the screen width: the last panel must end inside the screen.
    QVERIFY(right < screen.width());
}

// Picking a language item retranslates the window, its menus, the texts it keeps and the status
// bar, and stores the language index in the globals.
void TestFormMain::applyLanguage()
{
    auto window = fixture.mainWindow();
    TModuloLingua* dictionary = TModuloLingua::instance();
    QVERIFY(dictionary);
    QCOMPARE(window->statusText(2), QStringLiteral("Italiano"));
    QCOMPARE(window->windowTitle(), shippedText("FinestraPrincipale"));

    QAction* english = dictionary->LanguageItem(1);
    QVERIFY(english);
    // LanguageItemClick is the menu's entry point; ApplyLanguage is reached through it.
    window->LanguageItemClick(english);
    const QString column = QStringLiteral("English");
    QCOMPARE(dictionary->CurrentLanguage(), column);
    QCOMPARE(window->windowTitle(), shippedText("FinestraPrincipale", column));
    QCOMPARE(labelNamed(*window, "LabelMenu")->text(), shippedText("LabelMenu", column));
    QCOMPARE(window->entry(TFormMain::EntryFile)->text(), shippedText("LabelFile", column));
    QCOMPARE(actionNamed(*window, "ActionConnetti")->text(), shippedText("ActionConnetti", column));
    QCOMPARE(actionNamed(*window, "ActionCli")->text(), shippedText("ActionCli", column));
    QCOMPARE(actionNamed(*window, "MenuDati")->text(), shippedText("MenuDati", column));
    QCOMPARE(window->findChild<QMenu*>(QStringLiteral("MenuCpu"))->title(),
             shippedText("MenuCpu", column));
    QCOMPARE(window->keptText(TFormMain::KeptMessErrConn), shippedText("MessErrConn", column));
    QCOMPARE(window->keptText(TFormMain::KeptLabelAttendere),
             shippedText("LabelAttendere", column));
    QCOMPARE(window->statusText(2), QStringLiteral("English"));
    QCOMPARE(window->statusText(0), shippedText("MessNoConn", column));
    // The index stored is the item's position, 1 for English.
    QCOMPARE(fixture.globals->GetNumber(GlobalData::LanguageKind), 1);

    // Choosing the current language again translates again and stores the same index.
    window->LanguageItemClick(english);
    QCOMPARE(window->statusText(2), QStringLiteral("English"));
    QCOMPARE(fixture.globals->GetNumber(GlobalData::LanguageKind), 1);
}

// German (item 4) has texts of other lengths, so the menu is centred again after the change.
void TestFormMain::applyLanguageCentresTheMenu()
{
    auto window = fixture.mainWindow();
    // The window is not shown, so the layout is at design size and the arrow gap stays 50.
    window->LanguageItemClick(TModuloLingua::instance()->LanguageItem(4));
    QLabel* title = labelNamed(*window, "LabelMenu");
    QCOMPARE(title->x(), (window->width() - title->width()) / 2);
    int widest = 0;
    for (int index = 0; index < TFormMain::EntryCount; ++index)
        widest = std::max(widest, window->entry(index)->width());
    const int left = (window->width() - widest) / 2;
    for (int index = 0; index < TFormMain::EntryCount; ++index) {
        QCOMPARE(window->entry(index)->x(), left);
        // Labels size themselves to their text.
        QCOMPARE(window->entry(index)->width(), window->entry(index)->sizeHint().width());
    }
    // The arrow sits 50 pixels left of the entries' shared left edge.
    QCOMPARE(labelNamed(*window, "LabelFreccia")->x(), left - 50);
}

void TestFormMain::arrowKeepsItsDistanceAfterALanguageChange_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("gap"); // 50 at the design size, scaled
    QTest::newRow("800 x 600") << QSize(800, 600) << 50;
    // The gap follows the smaller of the two screen ratios: 1280/800 = 1.6 against 1024/600 ≈ 1.7
    // gives 80, and 1080/600 = 1.8 against 2.4 gives 90.
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << 80;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 90;
}

// A relayout for a language change must keep the arrow's gap at its scaled value, not fall back to
// the design 50.
void TestFormMain::arrowKeepsItsDistanceAfterALanguageChange()
{
    QFETCH(QSize, screen);
    QFETCH(int, gap);
    Platform::setScreenSizeForTesting(screen);
    auto window = fixture.mainWindowShown();
    QLabel* arrow = labelNamed(*window, "LabelFreccia");
    QCOMPARE(window->entry(0)->x() - arrow->x(), gap);
    // The gap is checked after German and again after going back to Italian.
    for (int language : {4, 0}) {
        window->LanguageItemClick(TModuloLingua::instance()->LanguageItem(language));
        QCOMPARE(window->entry(0)->x() - arrow->x(), gap);
    }
}

// The connection panel is retranslated from the last posted link state, not from whatever text it
// held before.
void TestFormMain::applyLanguageReportsTheConnection()
{
    auto window = fixture.mainWindow({});
    MainWindowFixture::postLinkState(*window, true);
    // Item 2 is the "Espanol" column.
    window->LanguageItemClick(TModuloLingua::instance()->LanguageItem(2));
    QCOMPARE(window->statusText(0), shippedText("MessConn", QStringLiteral("Espanol")));
    MainWindowFixture::postLinkState(*window, false);
    // Item 0 is the language shippedText reads when no column is given.
    window->LanguageItemClick(TModuloLingua::instance()->LanguageItem(0));
    QCOMPARE(window->statusText(0), shippedText("MessNoConn"));
}

// A dictionary with one empty cell must stop the retranslation, report it, request termination and
// close the dictionary.
void TestFormMain::applyLanguageFailureIsFatal()
{
    QTemporaryDir folder;
    DictionaryFixture dictionary = DictionaryFixture::shipped();
    QVERIFY(!dictionary.rows.isEmpty());
    // Only English MessConn is blanked, so the retranslation fails exactly at that text.
    dictionary.clearCell(QStringLiteral("MessConn"), QStringLiteral("English"));
    QVERIFY(dictionary.write(folder.path()));

    // /demo keeps the link out of the test; the window reads the dictionary from the temporary
    // folder.
    auto window = fixture.mainWindow({QStringLiteral("/demo")}, folder.path());
    QVERIFY(!window->terminateRequested());
    const QString statusBefore = window->statusText(2);
    // The spy catches the terminationRequested signal that terminateRequested() reports as a flag.
    QSignalSpy termination(window.get(), &TFormMain::terminationRequested);

    fixture.platform.messages.expect(QMessageBox::Ok);
    window->LanguageItemClick(TModuloLingua::instance()->LanguageItem(1));
    const Platform::MessageBoxRecord box = fixture.platform.messages.last();
    // The text is fixed in the code rather than taken from the broken dictionary; its caption is
    // the application title.
    QCOMPARE(box.text,
             QString::fromUtf8("Problemi col database multilingua.\nIl programma verrà chiuso."));
    QCOMPARE(box.caption, Platform::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(window->terminateRequested());
    QCOMPARE(termination.count(), 1);

    // Partly retranslated: everything before "MessConn" is English, the
    // status bar is left as it was, and the menu is still centred.
    const QString column = QStringLiteral("English");
    QCOMPARE(window->windowTitle(), shippedText("FinestraPrincipale", column));
    QCOMPARE(window->keptText(TFormMain::KeptLabelVersione), shippedText("LabelVersione", column));
    QCOMPARE(window->keptText(TFormMain::KeptMessNoConn), shippedText("MessNoConn"));
    QCOMPARE(window->statusText(2), statusBefore);
    QLabel* title = labelNamed(*window, "LabelMenu");
    QCOMPARE(title->x(), (window->width() - title->width()) / 2);
    // Kept partial: texts before the empty cell are English, later ones are unchanged, and the
    // dictionary is closed.
    QVERIFY(!TModuloLingua::instance()->IsDictionaryOpen());
}

// QTEST_MAIN makes a QApplication, since the tests show real widgets.
QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
