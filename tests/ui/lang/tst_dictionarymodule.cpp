// The dictionary module on small tables made here: loading, look-ups, the
// language menu and buttons, and the translation block with its error codes.

#include "ControlText.h"
#include "DbfFixture.h"
#include "GlobalData.h"
#include "PlatformAnswerers.h"
#include "TemporarySettings.h"
#include "lang/TModuloLingua.h"
#include "lang/TranslationBlock.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QtTest>

#include <memory>

namespace {

// The key column first, then one column per language; language item i stands for column i + 1, so
// Deutsch is index 2.
const QStringList ThreeLanguages = {"IDENTIF", "Italiano", "English", "Deutsch"};

// The MenuLingua row gives each column its language caption. The other keys match object names in
// SampleWindow, or the ones the tests pass to the translation block.
QVector<QStringList> standardRows()
{
    return {
        {"MenuLingua", "&Italiano", "&English", "&Deutsch"},
        {"LabelTitolo", "Titolo", "Title", "Titel"},
        {"ButtonEsci", "&Esci", "E&xit", "&Beenden"},
        {"FinestraProva", "Finestra di prova", "Test window", "Testfenster"},
        {"MessProva", "Messaggio di prova", "Test message", "Testmeldung"},
        {"ComboVoce1", "Prima voce", "First item", "Erster Eintrag"},
        {"PageUno", "Pagina uno", "Page one", "Seite eins"},
        {"GroupUno", "Gruppo", "Group", "Gruppe"},
        {"ActionApri", "&Apri", "&Open", "Ö&ffnen"},
        {"MenuFile", "File", "File", "Datei"},
    };
}

// Damages a table file the way a broken copy or disk does: "more records"
// raises the header's record count past what the file holds, "cut in half"
// loses the second half of the file.
bool damageTable(const QString& path, const QString& damage)
{
    // ReadWrite keeps the content; WriteOnly would truncate the file before it is damaged.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Any other damage string falls through to raising the record count.
    if (damage == "cut in half")
        return file.resize(file.size() / 2);
    // Bytes 4 to 7: the record count, low byte first; 1000 for 10 records.
    return file.seek(4) && file.write(QByteArray::fromHex("e8030000")) == 4;
}

// A window with one control of every kind a translation block can reach.
class SampleWindow : public QDialog
{
public:
    // Each control starts with a "design" text, so a test can tell a translated caption from an
    // untouched one. The page is reparented by addTab, and the group sits inside it. The action
    // and menu are direct children, which is enough for findChild to reach them.
    SampleWindow()
    {
        setObjectName("FormProva");
        setWindowTitle("design caption");
        auto* label = new QLabel("design label", this);
        label->setObjectName("LabelTitolo");
        auto* button = new QPushButton("design button", this);
        button->setObjectName("ButtonEsci");
        auto* list = new QComboBox(this);
        list->setObjectName("ComboBoxProva");
        list->addItems({"design item 0", "design item 1"});
        auto* tabs = new QTabWidget(this);
        auto* page = new QWidget;
        page->setObjectName("PageUno");
        tabs->addTab(page, "design page");
        auto* group = new QGroupBox("design group", page);
        group->setObjectName("GroupUno");
        auto* action = new QAction("design action", this);
        action->setObjectName("ActionApri");
        auto* menu = new QMenu("design menu", this);
        menu->setObjectName("MenuFile");
    }

    // A name with no matching child gives null, which captionText turns into no value and this
    // into an empty string.
    QString text(const char* name) const
    {
        return captionText(findChild<QObject*>(name)).value_or(QString());
    }
    // The window has a single tab widget and a single page, so index 0 is that page.
    QString tabText() const { return findChild<QTabWidget*>()->tabText(0); }
    QString itemText(int index) const
    {
        return findChild<QComboBox*>("ComboBoxProva")->itemText(index);
    }
};

} // namespace

// Each test gets a fresh temporary folder, settings reset to their start state, a new GlobalData
// and a new message box answerer, so tables and stored indexes never carry over from one test to
// the next.
class TestDictionaryModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadBuildsOneLanguageItemPerColumn();
    void loadFailures_data();
    void loadFailures();
    void lookupText_data();
    void lookupText();
    void lookupNeedsAnOpenTable();
    void textsAreDecodedFromWindows1252();
    void translateCutsToTheMaximumLength();
    void tableWithOnlyTheKeyColumnHasNoLanguages();

    void selectLanguageAppliesThenStoresTheIndex();
    void selectLanguageOutOfRangeDoesNothing_data();
    void selectLanguageOutOfRangeDoesNothing();
    void selectingTheCurrentLanguageAgainRetranslates();

    void languageButtons();
    void languageButtonClickReachesTheHandler();
    void contextMenuIsTheLanguageMenu();

    void translationBlockTranslatesEveryKindOfTarget();
    void translationBlockStopsAtTheFirstMissingKey();
    void translationBlockErrorCodes_data();
    void translationBlockErrorCodes();
    void translationBlockFailsWithoutALanguage();
    void translationBlockFailsOnADamagedTable_data();
    void translationBlockFailsOnADamagedTable();
    void translationBlockFailsWithoutADictionary();
    void translationBlockReportsAControlThatIsNotThere();
    void applyTranslationTableLeavesTheTableOpenAndShowsNothing();

private:
    QString writeTable(const QStringList& columns, const QVector<QStringList>& rows,
                       int width = 60);
    std::unique_ptr<TModuloLingua> loadStandard();

    TemporarySettings m_settings;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<GlobalData> m_globalData;
    std::unique_ptr<GlobalData::Installation> m_installedSettings;
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
};

// translationBlockErrorCodes expects this title as the caption of the error box.
void TestDictionaryModule::initTestCase()
{
    Platform::setApplicationTitle("VKT Miravo");
}

// GlobalData is built first, with a callback that answers true, and its language index is set to
// 0; the Installation takes its pointer, so it must come after it.
void TestDictionaryModule::init()
{
    m_settings.reset();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    bool ok = false;
    m_globalData = std::make_unique<GlobalData>(ok, [](const QString&) { return true; });
    QVERIFY(ok);
    m_globalData->SetNumber(GlobalData::LanguageKind, 0);
    m_installedSettings = std::make_unique<GlobalData::Installation>(m_globalData.get());
    m_boxes = std::make_unique<MessageBoxAnswerer>();
}

// Torn down in reverse order of init: the Installation holding a pointer to m_globalData goes
// before it, and the folder, with every table in it, goes last.
void TestDictionaryModule::cleanup()
{
    m_boxes.reset();
    m_installedSettings.reset();
    m_globalData->discard();
    m_globalData.reset();
    m_folder.reset();
}

// Every test uses the same file name in its own folder. A write failure only warns, so the load
// that follows fails and reports the error.
QString TestDictionaryModule::writeTable(const QStringList& columns,
                                         const QVector<QStringList>& rows, int width)
{
    const QString path = m_folder->filePath("Dizionario.dbf");
    if (!writeDbfFixture(path, columns, rows, width))
        qWarning("could not write the fixture table");
    return path;
}

// The table is loaded but left closed; a test must call OpenDictionary before a look-up. While it
// lives, TModuloLingua::instance() returns it, as translationBlockFailsWithoutADictionary checks.
// A failed load only warns.
std::unique_ptr<TModuloLingua> TestDictionaryModule::loadStandard()
{
    writeTable(ThreeLanguages, standardRows());
    auto dictionary = std::make_unique<TModuloLingua>();
    QString error;
    if (!dictionary->LoadDictionary(m_folder->path(), "Dizionario.dbf", &error))
        qWarning("%s", qPrintable(error));
    dictionary->DictionaryReady = true;
    return dictionary;
}

// The object name comes from the column header, while the text comes from the MenuLingua cell.
// "&Deutsch (De" is the first 12 characters of the longer caption, counting the ampersand.
void TestDictionaryModule::loadBuildsOneLanguageItemPerColumn()
{
    QVector<QStringList> rows = standardRows();
    rows[0][3] = "&Deutsch (Deutschland)"; // longer than 12: shown cut
    writeTable(ThreeLanguages, rows);
    TModuloLingua dictionary;
    QString error;
    QVERIFY2(dictionary.LoadDictionary(m_folder->path(), "Dizionario.dbf", &error),
             qPrintable(error));

    QCOMPARE(dictionary.LanguageCount(), 3);
    const QStringList expectedNames = {"Italiano", "English", "Deutsch"};
    const QStringList expectedCaptions = {"&Italiano", "&English", "&Deutsch (De"};
    for (int i = 0; i < 3; ++i) {
        QAction* item = dictionary.LanguageItem(i);
        QCOMPARE(item->objectName(), expectedNames[i]);
        QCOMPARE(item->text(), expectedCaptions[i]);
        QVERIFY(item->isCheckable());
        QVERIFY(item->actionGroup() && item->actionGroup()->isExclusive());
        QCOMPARE(dictionary.IndexOfLanguageItem(item), i);
    }
    // The popup menu holds one item per language.
    QCOMPARE(dictionary.PopupMenuLingue()->actions().size(), 3);
    // Loading reads the table and closes it again, and it picks no language.
    QVERIFY(!dictionary.IsDictionaryOpen());
    QVERIFY(dictionary.CurrentLanguage().isEmpty());

    // Loading again replaces the items instead of adding to them.
    QVERIFY(dictionary.LoadDictionary(m_folder->path(), "Dizionario.dbf"));
    // Still 3 and not 6, so the second load replaced the items.
    QCOMPARE(dictionary.LanguageCount(), 3);
}

void TestDictionaryModule::loadFailures_data()
{
    // Each row names a failure that loadFailures sets up before loading.
    QTest::addColumn<QString>("failure");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("not a table") << "garbage";
    QTest::newRow("column without MenuLingua") << "no menu text";
    QTest::newRow("header claims more records than the file holds") << "more records";
    QTest::newRow("table cut in half") << "cut in half";
}

void TestDictionaryModule::loadFailures()
{
    QFETCH(QString, failure);
    QString tableName = "Dizionario.dbf";
    // The fresh folder holds no Altro.dbf, so the load finds no file.
    if (failure == "missing") {
        tableName = "Altro.dbf";
    } else if (failure == "garbage") {
        // The QFile closes at the end of this block, before the load reads it.
        QFile file(m_folder->filePath(tableName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a dBASE table");
    } else if (failure == "no menu text") {
        QVector<QStringList> rows = standardRows();
        // A null cell is written as a dBASE NULL, so that column has no language caption.
        rows[0][2] = QString(); // English has no language name
        writeTable(ThreeLanguages, rows);
    } else {
        // The table is written intact first and then damaged on disk.
        QVERIFY(damageTable(writeTable(ThreeLanguages, standardRows()), failure));
    }
    TModuloLingua dictionary;
    QString error;
    // Every failure must fail the load, give a message and leave the table closed.
    QVERIFY(!dictionary.LoadDictionary(m_folder->path(), tableName, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!dictionary.IsDictionaryOpen());
}

void TestDictionaryModule::lookupText_data()
{
    // Rows whose found is false expect no value, and their text is not checked.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");

    // Fields are 60 characters wide, so "Title" comes back with trailing blanks that the look-up
    // must strip.
    QTest::newRow("found, padding removed") << "LabelTitolo"
                                            << "English" << true << "Title";
    QTest::newRow("first of two rows") << "Doppio"
                                       << "Italiano" << true << "primo";
    QTest::newRow("key is case-sensitive") << "labeltitolo"
                                           << "English" << false << "";
    QTest::newRow("no such key") << "LabelNessuna"
                                 << "English" << false << "";
    // A NULL cell and a cell of only blanks count as absent, not as an empty text.
    QTest::newRow("empty cell") << "Vuoto"
                                << "English" << false << "";
    QTest::newRow("blank cell") << "Spazi"
                                << "Italiano" << false << "";
    QTest::newRow("no such column") << "LabelTitolo"
                                    << "Francais" << false << "";
    QTest::newRow("empty column name") << "LabelTitolo"
                                       << "" << false << "";
    // Only the trailing blanks go: "a  b   " becomes "a  b".
    QTest::newRow("blanks inside kept") << "Interno"
                                        << "Deutsch" << true << "a  b";
}

void TestDictionaryModule::lookupText()
{
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(bool, found);
    QFETCH(QString, text);

    // The extra rows are the cases the data rows name: a duplicate key, a NULL cell, a blank cell
    // and a text with blanks inside it.
    QVector<QStringList> rows = standardRows();
    rows.append({"Doppio", "primo", "first", "erste"});
    rows.append({"Doppio", "secondo", "second", "zweite"});
    rows.append({"Vuoto", "pieno", QString(), "voll"});
    rows.append({"Spazi", "   ", "x", "y"});
    rows.append({"Interno", "a", "b", "a  b   "});
    writeTable(ThreeLanguages, rows);
    TModuloLingua dictionary;
    QVERIFY(dictionary.LoadDictionary(m_folder->path(), "Dizionario.dbf"));
    // LookupText needs the table open; lookupNeedsAnOpenTable checks this.
    QVERIFY(dictionary.OpenDictionary());

    const std::optional<QString> result = dictionary.LookupText(key, column);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, text);
}

// A look-up works only between OpenDictionary and CloseDictionary. A module that never loaded a
// table cannot open one, and it says why.
void TestDictionaryModule::lookupNeedsAnOpenTable()
{
    auto dictionary = loadStandard();
    QVERIFY(!dictionary->LookupText("LabelTitolo", "Italiano"));
    QVERIFY(dictionary->OpenDictionary());
    QCOMPARE(dictionary->LookupText("LabelTitolo", "Italiano").value_or("-"), QString("Titolo"));
    dictionary->CloseDictionary();
    QVERIFY(!dictionary->LookupText("LabelTitolo", "Italiano"));

    TModuloLingua neverLoaded;
    QString error;
    QVERIFY(!neverLoaded.OpenDictionary(&error));
    QVERIFY(!error.isEmpty());
}

void TestDictionaryModule::textsAreDecodedFromWindows1252()
{
    // "€" is in Windows-1252, so all three texts fit one byte per character.
    QVector<QStringList> rows = standardRows();
    rows.append({"Accenti", "Già così", "Price: 5 €", "Größe übernehmen"});
    writeTable(ThreeLanguages, rows);
    TModuloLingua dictionary;
    QVERIFY(dictionary.LoadDictionary(m_folder->path(), "Dizionario.dbf"));
    QVERIFY(dictionary.OpenDictionary());
    QCOMPARE(dictionary.LookupText("Accenti", "Italiano").value_or("-"), QString("Già così"));
    QCOMPARE(dictionary.LookupText("Accenti", "English").value_or("-"), QString("Price: 5 €"));
    QCOMPARE(dictionary.LookupText("Accenti", "Deutsch").value_or("-"),
             QString("Größe übernehmen"));

    // The file really holds one byte per character (0xE0 for "à").
    QFile file(m_folder->filePath("Dizionario.dbf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(QByteArray("Gi\xe0 cos\xec")));
}

// Translate needs a current language. It cuts the English text "Test window" (11 characters) to
// the maximum length: 4 gives "Test", while 11 and 70 leave it whole. A missing key gives no
// value.
void TestDictionaryModule::translateCutsToTheMaximumLength()
{
    auto dictionary = loadStandard();
    QVERIFY(dictionary->OpenDictionary());
    QVERIFY(!dictionary->Translate("FinestraProva", 70)); // no language yet
    dictionary->SetCurrentLanguage("English");
    QCOMPARE(dictionary->Translate("FinestraProva", 4).value_or("-"), QString("Test"));
    QCOMPARE(dictionary->Translate("FinestraProva", 11).value_or("-"), QString("Test window"));
    QCOMPARE(dictionary->Translate("FinestraProva", 70).value_or("-"), QString("Test window"));
    QVERIFY(!dictionary->Translate("Assente", 70));
}

void TestDictionaryModule::tableWithOnlyTheKeyColumnHasNoLanguages()
{
    // Only the key column, so the table has no languages at all.
    writeTable({"IDENTIF"}, {{"MenuLingua"}, {"LabelTitolo"}});
    TModuloLingua dictionary;
    QVERIFY(dictionary.LoadDictionary(m_folder->path(), "Dizionario.dbf"));
    QCOMPARE(dictionary.LanguageCount(), 0);

    QToolBar toolBar;
    // With no languages there are no buttons, and none are added to the toolbar.
    QVERIFY(dictionary.BuildLanguageButtons(&toolBar, m_folder->path(), {}).isEmpty());
    QVERIFY(toolBar.actions().isEmpty());

    int applied = 0;
    dictionary.SetLanguageApplier([&applied](QAction*) { ++applied; });
    // Index 0 is past the end of an empty list, so the applier is not called.
    dictionary.SelectLanguage(0);
    QCOMPARE(applied, 0);
    QVERIFY(dictionary.CurrentLanguage().isEmpty());

    SampleWindow window;
    m_boxes->expect(QMessageBox::Ok);
    // No current language can be set, so the block fails; OptionalErrorCode gives "Codice 3" in
    // the message, and the label keeps its design text.
    QVERIFY(!runTranslationBlock(&window, {captionOf("LabelTitolo", 30)}, OptionalErrorCode,
                                 nullptr, &dictionary));
    QCOMPARE(m_boxes->last().text, QString("Problemi col database multilingua (Codice 3)."));
    QCOMPARE(window.text("LabelTitolo"), QString("design label"));
}

void TestDictionaryModule::selectLanguageAppliesThenStoresTheIndex()
{
    auto dictionary = loadStandard();
    // The stored index is set to 0 so the applier can see the old value.
    m_globalData->SetNumber(GlobalData::LanguageKind, 0);
    QStringList calls;
    // SelectLanguage does not set the current language itself here; this applier does it, the way
    // a window would after retranslating.
    dictionary->SetLanguageApplier([&](QAction* item) {
        // The setting still holds the old index while the window retranslates.
        calls << QString("%1 stored=%2")
                     .arg(item->objectName())
                     .arg(m_globalData->GetNumber(GlobalData::LanguageKind));
        dictionary->SetCurrentLanguage(item->objectName());
    });

    // The applier runs first and the index is stored after it: the call logs stored=0, and 2 is
    // stored only afterwards.
    dictionary->SelectLanguage(2);
    QCOMPARE(calls, QStringList{"Deutsch stored=0"});
    QCOMPARE(m_globalData->GetNumber(GlobalData::LanguageKind), 2);
    QCOMPARE(dictionary->CurrentLanguage(), QString("Deutsch"));
    QVERIFY(dictionary->LanguageItem(2)->isChecked());

    // The items share an exclusive group, so checking item 1 unchecks item 2.
    dictionary->SelectLanguage(1);
    QCOMPARE(m_globalData->GetNumber(GlobalData::LanguageKind), 1);
    QVERIFY(dictionary->LanguageItem(1)->isChecked());
    QVERIFY(!dictionary->LanguageItem(2)->isChecked());

    // A click on the menu item takes the same way.
    dictionary->LanguageItem(0)->trigger();
    // stored=1 is the index left by the previous SelectLanguage(1).
    QCOMPARE(calls.last(), QString("Italiano stored=1"));
    QCOMPARE(m_globalData->GetNumber(GlobalData::LanguageKind), 0);
}

void TestDictionaryModule::selectLanguageOutOfRangeDoesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("number of languages") << 3;
    QTest::newRow("far beyond") << 99;
}

// The stored index is preset to the bad index, so the test can see that SelectLanguage left it as
// it was.
void TestDictionaryModule::selectLanguageOutOfRangeDoesNothing()
{
    QFETCH(int, index);
    auto dictionary = loadStandard();
    m_globalData->SetNumber(GlobalData::LanguageKind, index);
    int applied = 0;
    dictionary->SetLanguageApplier([&applied](QAction*) { ++applied; });
    dictionary->SelectLanguage(index);
    QCOMPARE(applied, 0);
    QCOMPARE(m_globalData->GetNumber(GlobalData::LanguageKind), index);
    QVERIFY(dictionary->CurrentLanguage().isEmpty());
    // No item is checked, since none was selected before.
    for (int i = 0; i < dictionary->LanguageCount(); ++i)
        QVERIFY(!dictionary->LanguageItem(i)->isChecked());
}

// Selecting the same index again calls the applier again instead of skipping it.
void TestDictionaryModule::selectingTheCurrentLanguageAgainRetranslates()
{
    auto dictionary = loadStandard();
    int applied = 0;
    dictionary->SetLanguageApplier([&applied](QAction*) { ++applied; });
    dictionary->SelectLanguage(1);
    dictionary->SelectLanguage(1);
    QCOMPARE(applied, 2);
    QVERIFY(dictionary->LanguageItem(1)->isChecked());
    QCOMPARE(m_globalData->GetNumber(GlobalData::LanguageKind), 1);
}

void TestDictionaryModule::languageButtons()
{
    auto dictionary = loadStandard();
    // Pictures for the first and the last language; the middle one is missing.
    QVERIFY(QDir(m_folder->path()).mkpath("immagini"));
    // The magenta fill and one blue pixel let the test check which colour becomes transparent.
    QImage picture(36, 36, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    picture.setPixelColor(10, 10, Qt::blue);
    // QImage::save does not create folders, so the folder is made first.
    QVERIFY(picture.save(TModuloLingua::LanguagePicturePath(m_folder->path(), "Italiano"), "BMP"));
    QVERIFY(picture.save(TModuloLingua::LanguagePicturePath(m_folder->path(), "Deutsch"), "BMP"));

    QToolBar toolBar;
    const QList<QToolButton*> buttons =
        dictionary->BuildLanguageButtons(&toolBar, m_folder->path(), {});
    QCOMPARE(buttons.size(), 3);
    // A button's name is the language name followed by its index. The tag holds the index, and the
    // tooltip the language name.
    const QStringList names = {"Italiano0", "English1", "Deutsch2"};
    const QStringList hints = {"Italiano", "English", "Deutsch"};
    // A found picture gets the next image index in order (0 for Italiano, 1 for Deutsch), and a
    // missing one gets -2 and no icon.
    const QList<int> imageIndexes = {0, -2, 1};
    for (int i = 0; i < 3; ++i) {
        QToolButton* button = buttons[i];
        QCOMPARE(button->objectName(), names[i]);
        QCOMPARE(button->toolTip(), hints[i]);
        QVERIFY(button->text().isEmpty());
        QCOMPARE(button->property("Tag").toInt(), i);
        QCOMPARE(button->property("ImageIndex").toInt(), imageIndexes[i]);
        // Every button is 50 by 50, whatever its picture.
        QCOMPARE(button->size(), QSize(50, 50));
        QCOMPARE(button->icon().isNull(), imageIndexes[i] == -2);
    }
    // The magenta of the corner pixel is transparent in the button's picture.
    const QImage shown = buttons[0]->icon().pixmap(36, 36).toImage();
    // The corner pixel was magenta and must be fully transparent, while the blue pixel stays
    // opaque.
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shown.pixel(10, 10)), 255);
}

void TestDictionaryModule::languageButtonClickReachesTheHandler()
{
    auto dictionary = loadStandard();
    QToolBar toolBar;
    QToolButton* clicked = nullptr;
    const QList<QToolButton*> buttons = dictionary->BuildLanguageButtons(
        &toolBar, m_folder->path(), [&clicked](QToolButton* button) { clicked = button; });
    // The toolbar is shown so that the simulated click reaches the button.
    toolBar.show();
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    // The handler receives the clicked button itself; its Tag gives the language index.
    QCOMPARE(clicked, buttons[2]);
    QCOMPARE(clicked->property("Tag").toInt(), 2);
}

void TestDictionaryModule::contextMenuIsTheLanguageMenu()
{
    auto dictionary = loadStandard();
    QWidget window;
    // AttachContextMenu switches the window to CustomContextMenu and connects the request signal
    // to the language menu.
    dictionary->AttachContextMenu(&window);
    QCOMPARE(window.contextMenuPolicy(), Qt::CustomContextMenu);
    window.show();
    // The signal is emitted directly in place of a right click; QTRY_VERIFY waits, since the popup
    // may not be visible at once.
    emit window.customContextMenuRequested(QPoint(5, 5));
    QTRY_VERIFY(dictionary->PopupMenuLingue()->isVisible());
    // Hidden so the popup does not stay open after the test.
    dictionary->PopupMenuLingue()->hide();
    // Only the first ampersand goes; later ones stay.
    QCOMPARE(TModuloLingua::WithoutFirstAmpersand("&Fran&çais"), QString("Fran&çais"));
    QCOMPARE(TModuloLingua::WithoutFirstAmpersand("Deutsch"), QString("Deutsch"));
}

void TestDictionaryModule::translationBlockTranslatesEveryKindOfTarget()
{
    auto dictionary = loadStandard();
    dictionary->SetCurrentLanguage("English");
    SampleWindow window;
    KeptTexts kept;
    // The entries are applied in order. The last one names control LabelTitolo with key
    // FinestraProva, so it overwrites the label's earlier "Title".
    const TranslationTable table = {
        captionOf("LabelTitolo", 30),
        captionOf("ButtonEsci", 3),
        windowCaption("FinestraProva", 70),
        keptText("MessProva", 70),
        listItem("ComboBoxProva", 1, "ComboVoce1", 35),
        captionOf("PageUno", 25),
        captionOf("GroupUno", 25),
        captionOf("ActionApri", 30),
        captionOf("MenuFile", 30),
        captionOf("LabelTitolo", "FinestraProva", 30), // a control with another key
    };
    // A successful block shows no box and closes the table again.
    QVERIFY(runTranslationBlock(&window, table, DiagnosisErrorCode, &kept, dictionary.get()));
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(window.text("LabelTitolo"), QString("Test window"));
    // Cut to 3 characters: "E&xit" becomes "E&x", so the ampersand counts toward the length.
    QCOMPARE(window.text("ButtonEsci"), QString("E&x"));
    QCOMPARE(window.windowTitle(), QString("Test window"));
    QCOMPARE(kept.value("MessProva"), QString("Test message"));
    // Only item 1 is replaced; item 0 keeps its design text.
    QCOMPARE(window.itemText(0), QString("design item 0"));
    QCOMPARE(window.itemText(1), QString("First item"));
    QCOMPARE(window.tabText(), QString("Page one"));
    QCOMPARE(window.text("GroupUno"), QString("Group"));
    QCOMPARE(window.text("ActionApri"), QString("&Open"));
    QCOMPARE(window.text("MenuFile"), QString("File"));
    QVERIFY(!dictionary->IsDictionaryOpen());
    // keysOf gives the dictionary keys in table order, not the control names, so the last one is
    // FinestraProva.
    QCOMPARE(keysOf(table).first(), QString("LabelTitolo"));
    QCOMPARE(keysOf(table).last(), QString("FinestraProva"));
}

void TestDictionaryModule::translationBlockStopsAtTheFirstMissingKey()
{
    auto dictionary = loadStandard();
    dictionary->SetCurrentLanguage("Deutsch");
    SampleWindow window;
    // The kept text starts with a value, so the test can see that the block left it unchanged.
    KeptTexts kept{{"MessProva", "design message"}};
    // The entries before the missing key are applied, and none after it.
    const TranslationTable table = {
        captionOf("LabelTitolo", 30),
        windowCaption("FinestraProva", 70),
        captionOf("ButtonEsci", "ChiaveAssente", 15), // missing in the middle
        keptText("MessProva", 70),
        captionOf("GroupUno", 25),
    };
    m_boxes->expect(QMessageBox::Ok);
    // The failing entry shows one box with FileManagementErrorCode, which gives "Codice 7".
    QVERIFY(!runTranslationBlock(&window, table, FileManagementErrorCode, &kept, dictionary.get()));

    QCOMPARE(window.text("LabelTitolo"), QString("Titel"));
    QCOMPARE(window.windowTitle(), QString("Testfenster"));
    QCOMPARE(window.text("ButtonEsci"), QString("design button"));
    QCOMPARE(kept.value("MessProva"), QString("design message"));
    QCOMPARE(window.text("GroupUno"), QString("design group"));
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().text, QString("Problemi col database multilingua (Codice 7)."));
    QVERIFY(!dictionary->IsDictionaryOpen());
    // Every answer the test expected was used, so no box was left unanswered or unshown.
    QVERIFY(m_boxes->verifyAllUsed());
}

void TestDictionaryModule::translationBlockErrorCodes_data()
{
    // Each code must reach the message unchanged; the rows cover every code the block may get.
    QTest::addColumn<int>("code");
    QTest::newRow("live view") << int(LiveViewErrorCode);
    QTest::newRow("vehicle, sensor, emulation") << int(VehicleErrorCode);
    QTest::newRow("optional") << int(OptionalErrorCode);
    QTest::newRow("software") << int(SoftwareErrorCode);
    QTest::newRow("diagnosis") << int(DiagnosisErrorCode);
    QTest::newRow("indicator") << int(IndicatorErrorCode);
    QTest::newRow("file management") << int(FileManagementErrorCode);
}

void TestDictionaryModule::translationBlockErrorCodes()
{
    QFETCH(int, code);
    auto dictionary = loadStandard();
    dictionary->SetCurrentLanguage("Italiano");
    SampleWindow window;
    m_boxes->expect(QMessageBox::Ok);
    QVERIFY(
        !runTranslationBlock(&window, {keptText("Assente", 10)}, code, nullptr, dictionary.get()));
    const Platform::MessageBoxRecord box = m_boxes->last();
    // The code is written into the text as it is, e.g. 4 gives "(Codice 4).".
    QCOMPARE(box.text, QString("Problemi col database multilingua (Codice %1).").arg(code));
    QCOMPARE(box.caption, QString("VKT Miravo"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // databaseProblemMessage builds exactly the text the block shows.
    QCOMPARE(databaseProblemMessage(code), box.text);
}

void TestDictionaryModule::translationBlockFailsOnADamagedTable_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("header claims more records than the file holds") << "more records";
    QTest::newRow("table cut in half") << "cut in half";
}

void TestDictionaryModule::translationBlockFailsOnADamagedTable()
{
    // Damaged after the start-up read it: the next window's block fails with
    // its code, as for a missing table, instead of showing empty texts.
    QFETCH(QString, damage);
    // DictionaryPath gives the file the module loaded, so the damage hits the table the block will
    // open.
    auto dictionary = loadStandard();
    dictionary->SetCurrentLanguage("English");
    QVERIFY(damageTable(dictionary->DictionaryPath(), damage));
    SampleWindow window;
    m_boxes->expect(QMessageBox::Ok);
    QVERIFY(!runTranslationBlock(&window, {captionOf("ButtonEsci", 30)}, OptionalErrorCode, nullptr,
                                 dictionary.get()));
    QCOMPARE(m_boxes->last().text, databaseProblemMessage(OptionalErrorCode));
    // The button keeps its design caption, and the table is closed after the failure.
    QCOMPARE(window.text("ButtonEsci"), QString("design button"));
    QVERIFY(!dictionary->IsDictionaryOpen());
}

void TestDictionaryModule::translationBlockFailsWithoutALanguage()
{
    // The module is loaded, but no language has been set.
    auto dictionary = loadStandard(); // no language applied yet
    SampleWindow window;
    m_boxes->expect(QMessageBox::Ok);
    QVERIFY(!runTranslationBlock(&window, {captionOf("LabelTitolo", 30)}, LiveViewErrorCode,
                                 nullptr, dictionary.get()));
    QCOMPARE(window.text("LabelTitolo"), QString("design label"));
    // The test relies on LiveViewErrorCode being 1 in the message.
    QCOMPARE(m_boxes->last().text, databaseProblemMessage(1));
}

void TestDictionaryModule::translationBlockFailsWithoutADictionary()
{
    // No module is alive at this point, so the block, given no dictionary, has none to use.
    QVERIFY(!TModuloLingua::instance());
    SampleWindow window;
    m_boxes->expect(QMessageBox::Ok);
    QVERIFY(!runTranslationBlock(&window, {captionOf("LabelTitolo", 30)}, IndicatorErrorCode));
    // The test relies on IndicatorErrorCode being 6 in the message.
    QCOMPARE(m_boxes->last().text, databaseProblemMessage(6));

    // With a module alive, the block finds it by itself.
    auto dictionary = loadStandard();
    QCOMPARE(TModuloLingua::instance(), dictionary.get());
    dictionary->SetCurrentLanguage("English");
    QVERIFY(runTranslationBlock(&window, {captionOf("LabelTitolo", 30)}, IndicatorErrorCode));
    QCOMPARE(window.text("LabelTitolo"), QString("Title"));
    // Destroying the module clears the instance, so later blocks again find none.
    dictionary.reset();
    QVERIFY(!TModuloLingua::instance());
}

void TestDictionaryModule::translationBlockReportsAControlThatIsNotThere()
{
    auto dictionary = loadStandard();
    dictionary->SetCurrentLanguage("English");
    // applyTranslationTable does not open the table itself; the caller must do it first.
    QVERIFY(dictionary->OpenDictionary());
    SampleWindow window;

    TranslationOutcome outcome = applyTranslationTable(
        *dictionary, &window, {captionOf("LabelTitolo", 30), captionOf("MenuLingua", 30)});
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.failedKey, QString("MenuLingua"));
    QVERIFY(outcome.reason.contains("MenuLingua"));

    // The combo holds two items, so index 5 is out of range and the entry fails.
    outcome = applyTranslationTable(*dictionary, &window,
                                    {listItem("ComboBoxProva", 5, "ComboVoce1", 35)});
    QVERIFY(!outcome.ok);

    // A kept text needs a place to store it, so passing nullptr for the kept texts fails.
    outcome = applyTranslationTable(*dictionary, &window, {keptText("MessProva", 70)}, nullptr);
    QVERIFY(!outcome.ok);
}

void TestDictionaryModule::applyTranslationTableLeavesTheTableOpenAndShowsNothing()
{
    auto dictionary = loadStandard();
    dictionary->SetCurrentLanguage("Italiano");
    QVERIFY(dictionary->OpenDictionary());
    SampleWindow window;
    const TranslationOutcome outcome = applyTranslationTable(
        *dictionary, &window, {captionOf("LabelTitolo", 30), keptText("Assente", 5)});
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.failedKey, QString("Assente"));
    // The entry applied before the failure stays applied.
    QCOMPARE(window.text("LabelTitolo"), QString("Titolo"));
    // Unlike runTranslationBlock, this call leaves the table open and shows no box, whether it
    // succeeds or fails.
    QVERIFY(dictionary->IsDictionaryOpen());
    QCOMPARE(m_boxes->count(), 0);
    dictionary->CloseDictionary();
    const TranslationOutcome closed =
        applyTranslationTable(*dictionary, &window, {captionOf("LabelTitolo", 30)});
    QVERIFY(!closed.ok);
}

// QTEST_MAIN creates the application that the widgets need. The moc include is required because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestDictionaryModule)
#include "tst_dictionarymodule.moc"
