// The dictionary that ships with the program: the Dizionario.dbf built from
// data/dictionary.tsv, checked against its source and against the key
// tables of the windows.

#include "ConfCar.h"
#include "ControlText.h"
#include "DictionarySource.h"
#include "FakeLink.h"
#include "GlobalData.h"
#include "Globals.h"
#include "PlatformAnswerers.h"
#include "ShippedDictionary.h"
#include "TemporarySettings.h"
#include "TestPaths.h"
#include "lang/DictionaryTable.h"
#include "lang/TModuloLingua.h"
#include "lang/TranslationBlock.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>
#include <memory>
#include <type_traits>

// The windows. A window joins the checks once its header exists: add its
// include here and one line to windowTables() below.
#if __has_include("main/TFormMain.h")
#include "main/TFormMain.h"
#define HAVE_TFORMMAIN
#endif
#if __has_include("main/TFormSplash.h")
#include "main/TFormSplash.h"
#define HAVE_TFORMSPLASH
#endif
#if __has_include("main/TPasswordDlg.h")
#include "main/TPasswordDlg.h"
#define HAVE_TPASSWORDDLG
#endif
#if __has_include("view/TFormVisualizza.h")
#include "view/TFormVisualizza.h"
#define HAVE_TFORMVISUALIZZA
#endif
#if __has_include("editors/TFormVettura.h")
#include "editors/TFormVettura.h"
#define HAVE_TFORMVETTURA
#endif
#if __has_include("editors/TFormConfOpt.h")
#include "editors/TFormConfOpt.h"
#define HAVE_TFORMCONFOPT
#endif
#if __has_include("editors/TFormConfSw.h")
#include "editors/TFormConfSw.h"
#define HAVE_TFORMCONFSW
#endif
#if __has_include("editors/TFormDiagnosi.h")
#include "editors/TFormDiagnosi.h"
#define HAVE_TFORMDIAGNOSI
#endif
#if __has_include("editors/TFormIndicatore.h")
#include "editors/TFormIndicatore.h"
#define HAVE_TFORMINDICATORE
#endif
#if __has_include("editors/TFormSensore.h")
#include "editors/TFormSensore.h"
#define HAVE_TFORMSENSORE
#endif
#if __has_include("editors/TFormEmulazione.h")
#include "editors/TFormEmulazione.h"
#define HAVE_TFORMEMULAZIONE
#endif
#if __has_include("files/TFormFile.h")
#include "files/TFormFile.h"
#define HAVE_TFORMFILE
#endif
#if __has_include("view/TFormGrafico.h")
#include "view/TFormGrafico.h"
#define HAVE_TFORMGRAFICO
#endif

namespace {

const QStringList Languages = {"Italiano", "English", "Espanol", "Francais", "Deutsch"};

// Keys the dictionary module itself reads: the language names and the
// start-up screen's prompt.
const QList<QPair<QString, int>> ModuleKeys = {{"MenuLingua", 12}, {"LabelAvvio", 70}};

// Keys that stand for controls of the same name in several windows whose
// design texts differ; the table holds one of them.
const QMultiHash<QString, QString> OtherDesignTexts = {
    {"ButtonEsci", "&ESCI"},
    {"LabelIstMin", "Isteresi al minimo"},
    {"LabelIstBosch", "Isteresi Bosch"},
};

struct WindowTable
{
    QString window;
    const TranslationTable* table = nullptr; // null: the window exposes none
};

template <class Window, class = void> struct HasTranslationTable : std::false_type
{
};
template <class Window>
struct HasTranslationTable<Window, std::void_t<decltype(Window::translationTable())>>
    : std::true_type
{
};

template <class Window> WindowTable tableOf(const char* name)
{
    if constexpr (HasTranslationTable<Window>::value)
        return {QString::fromLatin1(name), &Window::translationTable()};
    else
        return {QString::fromLatin1(name), nullptr};
}

QVector<WindowTable> windowTables()
{
    QVector<WindowTable> tables;
#ifdef HAVE_TFORMMAIN
    tables << tableOf<TFormMain>("TFormMain");
#endif
#ifdef HAVE_TFORMSPLASH
    tables << tableOf<TFormSplash>("TFormSplash");
#endif
#ifdef HAVE_TPASSWORDDLG
    tables << tableOf<TPasswordDlg>("TPasswordDlg");
#endif
#ifdef HAVE_TFORMVISUALIZZA
    tables << tableOf<TFormVisualizza>("TFormVisualizza");
#endif
#ifdef HAVE_TFORMVETTURA
    tables << tableOf<TFormVettura>("TFormVettura");
#endif
#ifdef HAVE_TFORMCONFOPT
    tables << tableOf<TFormConfOpt>("TFormConfOpt");
#endif
#ifdef HAVE_TFORMCONFSW
    tables << tableOf<TFormConfSw>("TFormConfSw");
#endif
#ifdef HAVE_TFORMDIAGNOSI
    tables << tableOf<TFormDiagnosi>("TFormDiagnosi");
#endif
#ifdef HAVE_TFORMINDICATORE
    tables << tableOf<TFormIndicatore>("TFormIndicatore");
#endif
#ifdef HAVE_TFORMSENSORE
    tables << tableOf<TFormSensore>("TFormSensore");
#endif
#ifdef HAVE_TFORMEMULAZIONE
    tables << tableOf<TFormEmulazione>("TFormEmulazione");
#endif
#ifdef HAVE_TFORMFILE
    tables << tableOf<TFormFile>("TFormFile");
#endif
#ifdef HAVE_TFORMGRAFICO
    tables << tableOf<TFormGrafico>("TFormGrafico");
#endif
    return tables;
}

// The text a translation entry would replace: the window's design text.
std::optional<QString> designTextOf(QWidget* window, const TranslationEntry& entry)
{
    switch (entry.target) {
    case TranslationTarget::WindowCaption:
        return window->windowTitle();
    case TranslationTarget::KeptText:
        return std::nullopt;
    case TranslationTarget::ListItem:
        if (auto* list = window->findChild<QComboBox*>(entry.controlName()))
            return list->itemText(entry.itemIndex);
        return std::nullopt;
    case TranslationTarget::Caption:
        break;
    }
    return captionText(window->findChild<QObject*>(entry.controlName()));
}

} // namespace

class TestShippedDictionary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void tableHasTheFiveLanguagesInOrder();
    void everyRowHasTextInEveryLanguage();
    void tableMatchesItsSource();
    void textsFitTheirLengths();
    void newMessagesNameTheFile();
    void everyWindowExposesItsKeyTable();
    void everyKeyOfEveryWindowIsInEveryLanguage();
    void italianTextsAreTheWindowsDesignTexts();
    void languagePicturesAreFlags();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();

private:
    void checkDesignTexts(const QString& name, QWidget* window, const TranslationTable& table);

    TemporarySettings m_settings;
    QTemporaryDir m_programFolder;
    DictionarySource m_source;
    DictionaryTable m_table; // the shipped table, read apart from the module
};

void TestShippedDictionary::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("yes");
    QTest::newRow("Italiano") << 0 << "Annulla"
                              << "&S\u00ec";
    QTest::newRow("English") << 1 << "Cancel"
                             << "&Yes";
    QTest::newRow("Espanol") << 2 << "Cancelar"
                             << "&S\u00ed";
    QTest::newRow("Francais") << 3 << "Annuler"
                              << "&Oui";
    QTest::newRow("Deutsch") << 4 << "Abbrechen"
                             << "&Ja";
}

// The standard buttons of every question and Qt's file dialogs speak the
// chosen language, and change with it.
void TestShippedDictionary::qtTextsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, cancel);
    QFETCH(QString, yes);
    ShippedDictionary dictionary;
    QVERIFY(dictionary.loaded());
    // From another language first, so that the change itself is seen.
    dictionary.module().SelectLanguage(language == 4 ? 3 : 4);
    dictionary.module().SelectLanguage(language);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
}

void TestShippedDictionary::initTestCase()
{
    m_settings.reset();
    QString error;
    QVERIFY2(m_source.read(QStringLiteral(MIRAVO_SOURCE_DIR "/data/dictionary.tsv"), &error),
             qPrintable(error));
    QVERIFY2(m_table.open(QStringLiteral(MIRAVO_BIN_DIR "/Dizionario.dbf"), &error),
             qPrintable(error));
}

void TestShippedDictionary::cleanupTestCase()
{
    m_table.close();
}

void TestShippedDictionary::tableHasTheFiveLanguagesInOrder()
{
    TModuloLingua dictionary;
    QString error;
    QVERIFY2(dictionary.LoadDictionary(QStringLiteral(MIRAVO_BIN_DIR),
                                       TModuloLingua::DictionaryFileName, &error),
             qPrintable(error));
    QCOMPARE(dictionary.LanguageCount(), Languages.size());
    const QStringList captions = {"&Italiano", "&English", "&Español", "&Français", "&Deutsch"};
    for (int i = 0; i < Languages.size(); ++i) {
        QCOMPARE(dictionary.LanguageItem(i)->objectName(), Languages[i]);
        QCOMPARE(dictionary.LanguageItem(i)->text(), captions[i]);
    }
}

void TestShippedDictionary::everyRowHasTextInEveryLanguage()
{
    QVERIFY(m_source.rows.size() > 100);
    for (const DictionaryRow& row : m_source.rows)
        for (const QString& language : Languages)
            QVERIFY2(m_table.lookup(row.cells.first(), language),
                     qPrintable(QString("%1 has no %2 text").arg(row.cells.first(), language)));
}

void TestShippedDictionary::tableMatchesItsSource()
{
    // Every text survives the trip through Windows-1252, and no key appears
    // twice (the source refuses repeated keys when it is read).
    QCOMPARE(m_source.columns, QStringList{"IDENTIF"} + Languages);
    for (const DictionaryRow& row : m_source.rows)
        for (int column = 1; column < m_source.columns.size(); ++column)
            QCOMPARE(m_table.lookup(row.cells.first(), m_source.columns[column]).value_or("<none>"),
                     row.cells[column]);
}

void TestShippedDictionary::textsFitTheirLengths()
{
    for (const DictionaryRow& row : m_source.rows) {
        QVERIFY2(row.maxLength > 0, qPrintable(row.cells.first() + " has no MaxLen"));
        for (int column = 1; column < row.cells.size(); ++column)
            QVERIFY2(row.cells[column].size() <= row.maxLength,
                     qPrintable(QString("%1 (%2) is longer than %3")
                                    .arg(row.cells.first(), m_source.columns[column])
                                    .arg(row.maxLength)));
    }
}

void TestShippedDictionary::newMessagesNameTheFile()
{
    for (const char* key : {"MessErrCaricaFile", "MessErrSalvaFile"})
        for (const QString& language : Languages) {
            const QString text = m_table.lookup(key, language).value_or(QString());
            QVERIFY2(text.count("%1") == 1, qPrintable(QString("%1 %2").arg(key, language)));
            QVERIFY(text.arg("default.mrv").contains("default.mrv"));
        }
}

void TestShippedDictionary::everyWindowExposesItsKeyTable()
{
    for (const WindowTable& window : windowTables())
        QVERIFY2(window.table,
                 qPrintable(window.window + " has no static translationTable() to check"));
}

void TestShippedDictionary::everyKeyOfEveryWindowIsInEveryLanguage()
{
    QList<QPair<QString, QPair<QString, int>>> uses; // window, key, length
    for (const auto& key : ModuleKeys)
        uses.append({"TModuloLingua", key});
    for (const WindowTable& window : windowTables())
        if (window.table)
            for (const TranslationEntry& entry : *window.table)
                uses.append({window.window, {QString::fromLatin1(entry.key), entry.maxLength}});

    QStringList problems;
    for (const auto& use : uses) {
        const QString& key = use.second.first;
        for (const QString& language : Languages) {
            const std::optional<QString> text = m_table.lookup(key, language);
            if (!text)
                problems << QString("%1: %2 missing in %3").arg(use.first, key, language);
            else if (text->size() > use.second.second)
                problems << QString("%1: %2 in %3 is cut to %4")
                                .arg(use.first, key, language)
                                .arg(use.second.second);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestShippedDictionary::checkDesignTexts(const QString& name, QWidget* window,
                                             const TranslationTable& table)
{
    for (const TranslationEntry& entry : table) {
        const std::optional<QString> design = designTextOf(window, entry);
        if (!design)
            continue;
        const QString key = QString::fromLatin1(entry.key);
        const QString italian = m_table.lookup(key, "Italiano").value_or("<none>");
        if (italian == *design || OtherDesignTexts.contains(key, *design))
            continue;
        QFAIL(qPrintable(QString("%1: %2 is \"%3\" in the window, \"%4\" in the dictionary")
                             .arg(name, key, *design, italian)));
    }
}

void TestShippedDictionary::italianTextsAreTheWindowsDesignTexts()
{
    // Windows built with no dictionary keep their design texts (the
    // translation block fails and says so once).
    QVERIFY(!TModuloLingua::instance());
    QTemporaryDir folder;
    bool ok = false;
    GlobalData globalData(ok, [](const QString&) { return true; });
    globalData.SetPath(GlobalData::MainPathKind, folder.path());
    ConfCar confCar;
    FakeLink link;
    Globals::install(&confCar, &globalData, &link);
    MessageBoxAnswerer boxes;
    int checked = 0;

#ifdef HAVE_TFORMVISUALIZZA
    boxes.expect(QMessageBox::Ok);
    {
        TFormVisualizza window(nullptr, &confCar, &link);
        checkDesignTexts("TFormVisualizza", &window, TFormVisualizza::translationTable());
        ++checked;
    }
#endif
#ifdef HAVE_TFORMVETTURA
    {
        // Translated when shown: constructed, it holds its design texts.
        TFormVettura window(nullptr, &confCar, &link);
        checkDesignTexts("TFormVettura", &window, TFormVettura::translationTable());
        ++checked;
    }
#endif
#ifdef HAVE_TFORMSENSORE
    boxes.expect(QMessageBox::Ok);
    {
        TFormSensore window(nullptr, &link);
        checkDesignTexts("TFormSensore", &window, TFormSensore::translationTable());
        ++checked;
    }
#endif
#ifdef HAVE_TFORMDIAGNOSI
    boxes.expect(QMessageBox::Ok);
    {
        TFormDiagnosi window(nullptr, &confCar, &link);
        checkDesignTexts("TFormDiagnosi", &window, TFormDiagnosi::translationTable());
        ++checked;
    }
#endif
#ifdef HAVE_TFORMINDICATORE
    boxes.expect(QMessageBox::Ok);
    {
        // Destroyed without closing: nothing is written.
        TFormIndicatore window(nullptr, &confCar, &link);
        checkDesignTexts("TFormIndicatore", &window, TFormIndicatore::translationTable());
        ++checked;
    }
#endif
#ifdef HAVE_TFORMEMULAZIONE
    boxes.expect(QMessageBox::Ok);
    {
        TFormEmulazione window(nullptr, EmulationValues{});
        checkDesignTexts("TFormEmulazione", &window, TFormEmulazione::translationTable());
        ++checked;
    }
#endif
#ifdef HAVE_TFORMFILE
    boxes.expect(QMessageBox::Ok);
    {
        TFormFile window;
        checkDesignTexts("TFormFile", &window, TFormFile::translationTable());
        ++checked;
    }
#endif
#ifdef HAVE_TPASSWORDDLG
    boxes.expect(QMessageBox::Ok);
    {
        TPasswordDlg window;
        checkDesignTexts("TPasswordDlg", &window, TPasswordDlg::translationTable());
        ++checked;
    }
#endif
    boxes.verifyAllUsed();
    Globals::clear();
    globalData.discard();
    if (checked == 0)
        QSKIP("no window to compare with yet");
}

void TestShippedDictionary::languagePicturesAreFlags()
{
    struct Expected
    {
        const char* language;
        QPoint point;
        QColor colour;
    };
    // One telling point of each flag (the flag fills rows 6 to 29).
    const QList<Expected> expected = {
        {"Italiano", {3, 18}, QColor(0x00, 0x92, 0x46)},
        {"Francais", {3, 18}, QColor(0x00, 0x55, 0xa4)},
        {"Deutsch", {18, 8}, Qt::black},
        {"Espanol", {18, 18}, QColor(0xf1, 0xbf, 0x00)},
        {"English", {18, 18}, QColor(0xc8, 0x10, 0x2e)},
    };
    for (const Expected& flag : expected) {
        const QImage picture(TModuloLingua::LanguagePicturePath(MIRAVO_BIN_DIR, flag.language));
        QVERIFY2(!picture.isNull(), flag.language);
        QCOMPARE(picture.size(), QSize(36, 36));
        QCOMPARE(picture.pixelColor(0, 0), QColor(255, 0, 255));
        QCOMPARE(picture.pixelColor(flag.point), flag.colour);
    }
}

QTEST_MAIN(TestShippedDictionary)
#include "tst_shippeddictionary.moc"
