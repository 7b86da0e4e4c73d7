// What every window besides the main window has in common, checked once over
// all of them: its captions come from the dictionary, without the dictionary
// it says so once and keeps its design texts, and a dialog opened on its own
// comes up in the middle of the screen.

#include "ControlText.h"
#include "MainWindowFixture.h"
#include "ShippedDictionary.h"
#include "WindowKinds.h"

#include "lang/TModuloLingua.h"
#include "platform/MessageBox.h"
#include "platform/Scaling.h"

#include <QComboBox>
#include <QMultiHash>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Keys that stand for controls of the same name in several windows whose
// design texts differ; the dictionary holds one of them.
const QMultiHash<QString, QString> OtherDesignTexts = {
    {"ButtonEsci", "&ESCI"},
    {"LabelIstMin", "Isteresi al minimo"},
    {"LabelIstBosch", "Isteresi Bosch"},
};

// What a window shows for an entry of its table; nothing for a text it keeps
// for its messages, which only its own test reaches.
std::optional<QString> shownText(QWidget& window, const TranslationEntry& entry)
{
    switch (entry.target) {
    case TranslationTarget::WindowCaption:
        return window.windowTitle();
    case TranslationTarget::KeptText:
        return std::nullopt;
    case TranslationTarget::ListItem:
        if (auto* list = window.findChild<QComboBox*>(entry.controlName()))
            return list->itemText(entry.itemIndex);
        return QStringLiteral("<no list %1>").arg(entry.controlName());
    case TranslationTarget::Caption:
        break;
    }
    return captionText(window.findChild<QObject*>(entry.controlName()))
        .value_or(QStringLiteral("<no control %1>").arg(entry.controlName()));
}

// Whether shown reads text. A title may name after a dash what the window
// shows (the chart its datalog).
bool reads(const TranslationEntry& entry, const QString& shown, const QString& text)
{
    return shown == text || (entry.target == TranslationTarget::WindowCaption &&
                             shown.startsWith(text + QStringLiteral(" - ")));
}

// The kinds for which keep says yes, one row each.
void addKindRows(const std::function<bool(const WindowKind&)>& keep)
{
    QTest::addColumn<QString>("kind");
    for (const auto& [name, kind] : windowKinds())
        if (keep(kind))
            QTest::newRow(qPrintable(name)) << name;
}

} // namespace

class TestWindowKinds : public QObject
{
    Q_OBJECT

private slots:
    void init() { fixture.reset(); }
    void cleanup() { QVERIFY(fixture.verify()); }

    void captionsComeFromTheDictionary_data();
    void captionsComeFromTheDictionary();
    void missingDictionaryIsToldOnceAndKeepsTheDesignTexts_data();
    void missingDictionaryIsToldOnceAndKeepsTheDesignTexts();
    void dialogOnItsOwnIsCentredOnTheScreen_data();
    void dialogOnItsOwnIsCentredOnTheScreen();

private:
    // The window of kind opened over owner and shown, as the program shows it.
    std::unique_ptr<QWidget> openShown(const QString& kind, QWidget* owner);

    MainWindowFixture fixture;
};

std::unique_ptr<QWidget> TestWindowKinds::openShown(const QString& kind, QWidget* owner)
{
    std::unique_ptr<QWidget> window = windowKinds().at(kind).open(owner, *fixture.session);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void TestWindowKinds::captionsComeFromTheDictionary_data()
{
    addKindRows([](const WindowKind& kind) { return kind.translations != nullptr; });
}

// In English, so that a translated caption differs from the design text:
// every caption, list item and title of the window's table reads the
// dictionary's text, cut to the entry's length.
void TestWindowKinds::captionsComeFromTheDictionary()
{
    QFETCH(QString, kind);
    fixture.reset(1);
    auto main = fixture.mainWindow();
    auto window = openShown(kind, main.get());
    QVERIFY(window);
    QStringList wrong;
    for (const TranslationEntry& entry : *windowKinds().at(kind).translations) {
        const std::optional<QString> shown = shownText(*window, entry);
        const QString key = QString::fromLatin1(entry.key);
        const QString expected = shippedText(key, QStringLiteral("English")).left(entry.maxLength);
        if (shown && !reads(entry, *shown, expected))
            wrong << QStringLiteral("%1 is \"%2\", not \"%3\"").arg(key, *shown, expected);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestWindowKinds::missingDictionaryIsToldOnceAndKeepsTheDesignTexts_data()
{
    addKindRows([](const WindowKind& kind) { return kind.dictionaryCode != 0; });
}

// The design texts are the dictionary's Italian ones: a window whose
// translation failed still reads as designed.
void TestWindowKinds::missingDictionaryIsToldOnceAndKeepsTheDesignTexts()
{
    QFETCH(QString, kind);
    QVERIFY(!TModuloLingua::instance());
    fixture.platform.messages.expect(QMessageBox::Ok);
    auto window = openShown(kind, nullptr);
    QVERIFY(window);

    QCOMPARE(fixture.platform.messages.count(), 1);
    const Platform::MessageBoxRecord box = fixture.platform.messages.last();
    QCOMPARE(box.text, QStringLiteral("Problemi col database multilingua (Codice %1).")
                           .arg(windowKinds().at(kind).dictionaryCode));
    QCOMPARE(box.caption, Platform::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QStringList wrong;
    for (const TranslationEntry& entry : *windowKinds().at(kind).translations) {
        const std::optional<QString> shown = shownText(*window, entry);
        const QString key = QString::fromLatin1(entry.key);
        const QString italian = shippedText(key);
        if (shown && !reads(entry, *shown, italian) && !OtherDesignTexts.contains(key, *shown))
            wrong << QStringLiteral("%1 is \"%2\" in the window, \"%3\" in the dictionary")
                         .arg(key, *shown, italian);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestWindowKinds::dialogOnItsOwnIsCentredOnTheScreen_data()
{
    // Left to Qt's centring, which places the frame a pixel or two off;
    // the others place themselves, to the pixel.
    static const QStringList QtCentred = {"backups",   "datalog chart",   "differences",
                                          "file list", "file management", "file name",
                                          "progress"};
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("slack");
    for (const auto& [name, kind] : windowKinds())
        if (!kind.maximised)
            QTest::newRow(qPrintable(name)) << name << (QtCentred.contains(name) ? 2 : 1);
}

// With no owner to centre on, as an editor opened before the main window
// shows, a dialog comes up in the middle of the screen, whole.
void TestWindowKinds::dialogOnItsOwnIsCentredOnTheScreen()
{
    QFETCH(QString, kind);
    QFETCH(int, slack);
    // The real screen, not the area the fixture lays windows out on.
    Platform::setScreenWidthForTesting(0);
    const ShippedDictionary dictionary;
    QVERIFY(dictionary.loaded());
    auto window = openShown(kind, nullptr);
    QVERIFY(window);
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY(screen.contains(window->frameGeometry()));
    const QPoint offset = window->frameGeometry().center() - screen.center();
    QVERIFY2(qAbs(offset.x()) <= slack && qAbs(offset.y()) <= slack,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(TestWindowKinds)
#include "tst_windowkinds.moc"
