// The dictionary that ships with the program: the Dizionario.dbf built from
// data/dictionary.tsv, checked against its source and against the key
// tables of the windows.

#include "DictionarySource.h"
#include "ShippedDictionary.h"
#include "TemporarySettings.h"
#include "TestPaths.h"
#include "WindowKinds.h"
#include "lang/DictionaryTable.h"
#include "lang/TModuloLingua.h"
#include "lang/TranslationBlock.h"
#include "main/TFormMain.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Order matters: the table's columns must follow it after IDENTIF, and a language's position here
// is the index given to SelectLanguage and LanguageItem. The names are plain ASCII, unlike the
// menu captions.
const QStringList Languages = {"Italiano", "English", "Espanol", "Francais", "Deutsch"};

// Keys the dictionary module itself reads: the language names and the
// start-up screen's prompt.
const QList<QPair<QString, int>> ModuleKeys = {{"MenuLingua", 12}, {"LabelAvvio", 70}};

// The key tables: the main window's and every other window's.
QVector<QPair<QString, const TranslationTable*>> windowTables()
{
    // The main window's table comes first. Then each window kind with a translation table is
    // added, and kinds without one are skipped; everyWindowExposesItsKeyTable checks that those
    // kinds have dictionaryCode 0.
    QVector<QPair<QString, const TranslationTable*>> tables = {
        {QStringLiteral("main window"), &TFormMain::translationTable()}};
    for (const auto& [name, kind] : windowKinds())
        if (kind.translations)
            tables.append({name, kind.translations});
    return tables;
}

} // namespace

// initTestCase reads the source file and opens the shipped table once, and most tests share them.
// tableHasTheFiveLanguagesInOrder and qtTextsFollowTheLanguage instead load a dictionary module of
// their own.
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
    void languagePicturesAreFlags();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();

private:
    TemporarySettings m_settings;
    QTemporaryDir m_programFolder;
    DictionarySource m_source;
    // Opened in initTestCase and closed in cleanupTestCase, so every test between them may call
    // lookup.
    DictionaryTable m_table; // the shipped table, read apart from the module
};

// Each row's int is the language's index in Languages, followed by the texts expected for
// QPlatformTheme's Cancel and &Yes.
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
    // Reset before anything loads, so a language stored by an earlier run cannot affect these
    // tests.
    m_settings.reset();
    QString error;
    // If either file fails to load, the whole test case stops, with the reader's error text as the
    // message.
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
    // The count must equal the five names exactly, so an extra or missing language column fails
    // here before the loop indexes captions.
    QCOMPARE(dictionary.LanguageCount(), Languages.size());
    // Captions carry the & accelerator and the accented letters, while objectName keeps the ASCII
    // column name.
    const QStringList captions = {"&Italiano", "&English", "&Español", "&Français", "&Deutsch"};
    for (int i = 0; i < Languages.size(); ++i) {
        QCOMPARE(dictionary.LanguageItem(i)->objectName(), Languages[i]);
        QCOMPARE(dictionary.LanguageItem(i)->text(), captions[i]);
    }
}

void TestShippedDictionary::everyRowHasTextInEveryLanguage()
{
    // The lower bound stops an empty or cut-short source from passing the loop below with nothing
    // to check.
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
        // Lengths are counted in QChar units, so an accented letter counts as one.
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
    // Each message must hold exactly one %1. Substituting a file name must then keep that name in
    // the text, so the user sees which file was meant.
    for (const char* key : {"MessErrCaricaFile", "MessErrSalvaFile", "MessSalvatoCome"})
        for (const QString& language : Languages) {
            // A missing text becomes empty, which has no %1, so it fails the count check.
            const QString text = m_table.lookup(key, language).value_or(QString());
            QVERIFY2(text.count("%1") == 1, qPrintable(QString("%1 %2").arg(key, language)));
            QVERIFY(text.arg("default.mrv").contains("default.mrv"));
        }
}

// A window that tells of a failed translation reads keys: it declares them.
void TestShippedDictionary::everyWindowExposesItsKeyTable()
{
    // A kind may leave out its table only if it never reads the dictionary, which is what
    // dictionaryCode 0 marks.
    for (const auto& [name, kind] : windowKinds())
        QVERIFY2(kind.translations || kind.dictionaryCode == 0,
                 qPrintable(name + " has no static translationTable() to check"));
}

void TestShippedDictionary::everyKeyOfEveryWindowIsInEveryLanguage()
{
    // The module's own keys are filed under TModuloLingua, so problems name their reader.
    QList<QPair<QString, QPair<QString, int>>> uses; // window, key, length
    for (const auto& key : ModuleKeys)
        uses.append({"TModuloLingua", key});
    for (const auto& [window, table] : windowTables())
        for (const TranslationEntry& entry : *table)
            uses.append({window, {QString::fromLatin1(entry.key), entry.maxLength}});

    // Problems are collected instead of failing at the first one, so a single run lists every
    // missing or overlong text.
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
    // Each flag picture must load, be 36 by 36, have a top-left pixel of exactly (255, 0, 255),
    // and have the listed colour at its point.
    for (const Expected& flag : expected) {
        const QImage picture(TModuloLingua::LanguagePicturePath(MIRAVO_BIN_DIR, flag.language));
        QVERIFY2(!picture.isNull(), flag.language);
        QCOMPARE(picture.size(), QSize(36, 36));
        QCOMPARE(picture.pixelColor(0, 0), QColor(255, 0, 255));
        QCOMPARE(picture.pixelColor(flag.point), flag.colour);
    }
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because Q_OBJECT
// is declared in this .cpp file.
QTEST_MAIN(TestShippedDictionary)
#include "tst_shippeddictionary.moc"
