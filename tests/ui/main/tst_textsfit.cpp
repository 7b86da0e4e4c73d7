// Every text of every window, in every language, at the scaled font: each
// label, button, check box, group title, list item, tab, column heading,
// status panel and window title has room for its whole text, and no label's
// text runs into the control beside it.

#include "MainWindowFixture.h"
#include "TestPaths.h"
#include "TextMeasure.h"
#include "WindowKinds.h"

#include "platform/MessageBox.h"
#include "platform/Scaling.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The words of three letters or more of a text, lower case, without the
// marks of its keys (&) and its numbers.
QStringList wordsOf(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}]{3,}"));
    QStringList words;
    auto match = word.globalMatch(QString(text).remove(QLatin1Char('&')));
    while (match.hasNext())
        words << match.next().captured(0).toLower();
    return words;
}

const QStringList Languages = {"Italiano", "English", "Espanol", "Francais", "Deutsch"};
// The smallest screen scales nothing; the one the texts were tried on
// scales the fonts by 1.6.
const QList<QSize> Screens = {{800, 600}, {1280, 1024}};

// Arrows that point at a row or a mark: they stand right beside it.
const QStringList Pointers = {"LabelFreccia", "LabelDef"};
// Laid over other controls on purpose, for a while: the range hint beside
// the row being edited and the live view's notice of a lost connection.
const QStringList Overlays = {"LabelHint", "LabelNonConnesso"};
// The least room between a text and the control beside it.
constexpr int MinimumGap = 3;

QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                       name.isEmpty() ? QStringLiteral("(unnamed)") : name);
}

QString cut(const QWidget* widget, const QString& text, int needed, int room)
{
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4")
        .arg(nameOf(widget), text)
        .arg(needed)
        .arg(room);
}

// What a label's text takes: its width on one line, or, wrapped, the height
// it needs at the label's width.
std::optional<QString> labelCut(const QLabel* label)
{
    if (label->text().isEmpty())
        return std::nullopt;
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            return QStringLiteral("%1: \"%2\" needs %3 px of height, has %4")
                .arg(nameOf(label), label->text())
                .arg(needed)
                .arg(label->height());
        return std::nullopt;
    }
    int needed = 0;
    if (Qt::mightBeRichText(label->text())) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        needed = int(std::ceil(document.idealWidth()));
    } else {
        needed = TextMeasure::widestLine(label->fontMetrics(), label->text());
    }
    if (needed > room.width())
        return cut(label, label->text(), needed, room.width());
    return std::nullopt;
}

std::optional<QString> buttonCut(const QAbstractButton* button)
{
    const QString text = TextMeasure::readable(button->text());
    if (text.isEmpty() || qobject_cast<const QToolButton*>(button))
        return std::nullopt;
    // A check box or a radio button needs its mark as well: its size hint
    // is exactly mark, spacing and text.
    int needed = button->sizeHint().width();
    if (qobject_cast<const QPushButton*>(button)) {
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        needed = TextMeasure::widestLine(button->fontMetrics(), text) + margin +
                 (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    }
    if (needed > button->width())
        return cut(button, text, needed, button->width());
    return std::nullopt;
}

std::optional<QString> groupCut(const QGroupBox* group)
{
    const QString title = TextMeasure::readable(group->title());
    const int needed =
        TextMeasure::widestLine(group->fontMetrics(), title) +
        (group->isCheckable() ? group->style()->pixelMetric(QStyle::PM_IndicatorWidth) : 0) + 16;
    if (!title.isEmpty() && needed > group->width())
        return cut(group, title, needed, group->width());
    return std::nullopt;
}

QStringList listCuts(const QComboBox* list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    const int room =
        list->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
            .width();
    QStringList cuts;
    for (int item = 0; item < list->count(); ++item) {
        const int needed = list->fontMetrics().horizontalAdvance(list->itemText(item));
        if (needed > room)
            cuts << cut(list, list->itemText(item), needed, room);
    }
    return cuts;
}

QStringList tabCuts(const QTabBar* tabs)
{
    QStringList cuts;
    const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        const int needed = TextMeasure::widestLine(tabs->fontMetrics(),
                                                   TextMeasure::readable(tabs->tabText(tab))) +
                           padding;
        if (tabs->isTabVisible(tab) && needed > tabs->tabRect(tab).width())
            cuts << cut(tabs, tabs->tabText(tab), needed, tabs->tabRect(tab).width());
    }
    return cuts;
}

QStringList headingCuts(const QHeaderView* header)
{
    QStringList cuts;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        const int needed = TextMeasure::widestLine(header->fontMetrics(), text) + margin;
        const int room = header->orientation() == Qt::Horizontal ? header->sectionSize(section)
                                                                 : header->width();
        if (needed > room)
            cuts << cut(header, text, needed, room);
    }
    // The columns side by side: one past the list's edge is out of sight.
    if (header->orientation() == Qt::Horizontal && header->length() > header->width())
        cuts << QStringLiteral("%1: its columns need %2 px, have %3")
                    .arg(nameOf(header))
                    .arg(header->length())
                    .arg(header->width());
    return cuts;
}

// Where a label's text is drawn, in its parent's coordinates.
QRect textArea(const QLabel* label)
{
    const QRect room = label->contentsRect();
    QSize size(std::min(TextMeasure::widestLine(label->fontMetrics(), label->text()), room.width()),
               room.height());
    if (label->wordWrap())
        size.setWidth(room.width());
    const QRect drawn =
        QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
    return drawn.translated(label->pos());
}

// A panel behind controls or a box drawn around them, not a control.
bool isBackground(const QWidget* widget)
{
    const QMetaObject* type = widget->metaObject();
    return type == &QFrame::staticMetaObject || type == &QWidget::staticMetaObject;
}

// Controls a label's text would touch: visible siblings it overlaps.
QStringList overlaps(const QLabel* label)
{
    QStringList touched;
    if (label->text().isEmpty() || !label->pixmap().isNull() || !label->parentWidget() ||
        Pointers.contains(label->objectName()))
        return touched;
    // A text right against a box reads as part of it.
    const QRect text = textArea(label).adjusted(-MinimumGap, 0, MinimumGap, 0);
    const auto siblings = label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* sibling : siblings) {
        if (sibling == label || !sibling->isVisible() || sibling->isWindow() ||
            isBackground(sibling) || Overlays.contains(sibling->objectName()) ||
            Overlays.contains(label->objectName()))
            continue;
        // A picture a label is written on is meant to be under it.
        const auto* other = qobject_cast<const QLabel*>(sibling);
        if (other && (!other->pixmap().isNull() || other->text().isEmpty()))
            continue;
        // A label drawn as a box takes its whole box.
        const bool bare =
            other && other->frameShape() == QFrame::NoFrame && !other->autoFillBackground();
        const QRect occupied = bare ? textArea(other) : sibling->geometry();
        if (occupied.intersects(text))
            touched << QStringLiteral("%1: \"%2\" runs into %3")
                           .arg(nameOf(label), label->text(), nameOf(sibling));
    }
    return touched;
}

// Every text in window that has less room than it needs.
QStringList cutTexts(const QWidget& window)
{
    QStringList cuts;
    // A window title shares its bar with the window system's icon and
    // buttons; a frameless window shows none.
    const int titleNeeded = TextMeasure::titleNeeded(window);
    const int titleRoom = TextMeasure::titleRoom(window);
    if (!window.windowTitle().isEmpty() && !window.isMaximized() &&
        !window.windowFlags().testFlag(Qt::FramelessWindowHint) && titleNeeded > titleRoom)
        cuts << cut(&window, window.windowTitle(), titleNeeded, titleRoom);
    const auto widgets = window.findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (widget->window() != &window || !widget->isVisibleTo(&window) ||
            widget->geometry().isEmpty())
            continue;
        std::optional<QString> found;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            found = labelCut(label);
            cuts << overlaps(label);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            found = buttonCut(button);
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            found = groupCut(group);
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            cuts << listCuts(list);
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            cuts << tabCuts(tabs);
        } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            cuts << headingCuts(header);
        }
        if (found)
            cuts << *found;
    }
    return cuts;
}

// A message box over owner with title, as the program shows its boxes: the
// cuts of its title and texts.
QStringList boxCuts(QWidget* owner, const QString& title)
{
    QMessageBox box(QMessageBox::Warning, title, QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No, owner);
    Platform::fitTitle(box);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return {QStringLiteral("the box \"%1\" did not show").arg(title)};
    return cutTexts(box);
}

// The words of three letters or more in the dictionary's texts of one
// language, lower case: what a visible text of that language is made of.
QSet<QString> dictionaryWords(const QString& language)
{
    QSet<QString> words;
    QFile file(QStringLiteral(MIRAVO_SOURCE_DIR "/data/dictionary.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return words;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    int column = -1;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (column < 0) {
            column = int(cells.indexOf(language));
            continue;
        }
        for (const QString& word : wordsOf(cells.value(column)))
            words.insert(word);
    }
    return words;
}

// The visible texts of a window, each with where it shows.
QList<QPair<QString, QString>> visibleTexts(const QWidget& window)
{
    QList<QPair<QString, QString>> texts;
    // A frameless window shows no title.
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint))
        texts << qMakePair(QStringLiteral("title"), window.windowTitle());
    const auto widgets = window.findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (widget->window() != &window || !widget->isVisibleTo(&window))
            continue;
        const QString name = nameOf(widget);
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << qMakePair(name, label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << qMakePair(name, button->text());
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << qMakePair(name, group->title());
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                texts << qMakePair(name, tabs->tabText(tab));
        else if (const auto* list = qobject_cast<const QComboBox*>(widget))
            for (int item = 0; item < list->count(); ++item)
                texts << qMakePair(name, list->itemText(item));
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            for (int section = 0; section < header->count(); ++section)
                texts << qMakePair(
                    name, header->model()->headerData(section, header->orientation()).toString());
    }
    return texts;
}

// The texts whose words the language's dictionary does not have: a text
// left in another language, or written in the code.
QStringList untranslated(const QWidget& window, const QSet<QString>& known)
{
    QStringList found;
    for (const auto& [where, text] : visibleTexts(window)) {
        QStringList unknown;
        for (const QString& word : wordsOf(text))
            if (!known.contains(word))
                unknown << word;
        if (!unknown.isEmpty())
            found << QStringLiteral("%1: \"%2\" (%3)").arg(where, text, unknown.join(' '));
    }
    return found;
}

} // namespace

class TestTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Platform::setScreenWidthForTesting(800);
        QVERIFY(fixture.verify());
    }

    void mainWindow_data();
    void mainWindow();
    void otherWindows_data();
    void otherWindows();
    void everyVisibleTextIsInTheDictionary_data();
    void everyVisibleTextIsInTheDictionary();
    void softwareCaptionsAreTranslated_data();
    void softwareCaptionsAreTranslated();

private:
    std::unique_ptr<TFormMain> startMainWindow(const QSize& screen, int language,
                                               const QStringList& arguments);
    MainWindowFixture fixture;
    QTemporaryDir m_programFolder;
};

std::unique_ptr<TFormMain> TestTextsFit::startMainWindow(const QSize& screen, int language,
                                                         const QStringList& arguments)
{
    fixture.reset(language);
    Platform::setScreenSizeForTesting(screen);
    auto window = fixture.mainWindow(arguments);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    maximiseOn(*window, screen);
    fixture.globals->SetPath(GlobalData::MainPathKind, m_programFolder.path());
    return window;
}

static QString screenName(const QSize& screen)
{
    return QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height());
}

void TestTextsFit::mainWindow_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("connected");
    for (const QSize& screen : Screens) {
        for (int language = 0; language < Languages.size(); ++language) {
            const QString row =
                QStringLiteral("%1, %2").arg(Languages[language], screenName(screen));
            QTest::newRow(qPrintable(row + QStringLiteral(", not connected")))
                << screen << language << QStringList() << false;
            QTest::newRow(qPrintable(row + QStringLiteral(", connected")))
                << screen << language << QStringList() << true;
            QTest::newRow(qPrintable(row + QStringLiteral(", demo")))
                << screen << language << QStringList{QStringLiteral("/demo")} << false;
        }
    }
}

void TestTextsFit::mainWindow()
{
    QFETCH(QSize, screen);
    QFETCH(int, language);
    QFETCH(QStringList, arguments);
    QFETCH(bool, connected);
    auto window = startMainWindow(screen, language, arguments);
    QVERIFY(window);
    if (connected) {
        fixture.link->connected = true;
        MainWindowFixture::postLinkState(*window, true);
        QTRY_VERIFY(window->statusText(0) == shippedText("MessConn", Languages[language]));
    }
    QStringList cuts = cutTexts(*window);
    // The main window's boxes take the program's title or the window's.
    cuts << boxCuts(window.get(), Platform::applicationTitle())
         << boxCuts(window.get(), window->windowTitle());
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
}

void TestTextsFit::otherWindows_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("kind");
    for (const QSize& screen : Screens)
        for (int language = 0; language < Languages.size(); ++language)
            for (const auto& [kind, opener] : windowKinds())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(kind, Languages[language], screenName(screen))))
                    << screen << language << kind;
}

void TestTextsFit::otherWindows()
{
    QFETCH(QSize, screen);
    QFETCH(int, language);
    QFETCH(QString, kind);
    auto main = startMainWindow(screen, language, {QStringLiteral("/demo")});
    QVERIFY(main);
    const WindowKind& windowKind = windowKinds().at(kind);
    std::unique_ptr<QWidget> window = windowKind.open(main.get(), *fixture.session);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (windowKind.maximised)
        maximiseOn(*window, screen);
    QStringList cuts = cutTexts(*window);
    // A window's boxes take its title.
    if (!window->windowTitle().isEmpty())
        cuts << boxCuts(window.get(), window->windowTitle());
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
}

void TestTextsFit::everyVisibleTextIsInTheDictionary_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("kind"); // empty: the main window
    for (int language = 0; language < Languages.size(); ++language) {
        QTest::newRow(qPrintable(QStringLiteral("main window, %1").arg(Languages[language])))
            << language << QString();
        for (const auto& [kind, opener] : windowKinds())
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, Languages[language])))
                << language << kind;
    }
}

// Every word a window shows is one of its language's dictionary: nothing
// stays Italian in German, nothing is written in the code only.
void TestTextsFit::everyVisibleTextIsInTheDictionary()
{
    QFETCH(int, language);
    QFETCH(QString, kind);
    static QHash<int, QSet<QString>> known;
    if (!known.contains(language))
        known.insert(language, dictionaryWords(Languages[language]));
    QVERIFY(!known[language].isEmpty());
    auto main = startMainWindow(Screens.first(), language, {});
    QVERIFY(main);
    QStringList found;
    if (kind.isEmpty()) {
        found = untranslated(*main, known[language]);
    } else {
        std::unique_ptr<QWidget> window = windowKinds().at(kind).open(main.get(), *fixture.session);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        found = untranslated(*window, known[language]);
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestTextsFit::softwareCaptionsAreTranslated_data()
{
    QTest::addColumn<int>("language");
    for (int language = 1; language < Languages.size(); ++language)
        QTest::newRow(qPrintable(Languages[language])) << language;
}

// Every caption of the software window with words in it reads differently
// from its Italian text in every other language.
void TestTextsFit::softwareCaptionsAreTranslated()
{
    QFETCH(int, language);
    const auto captions = [this](int inLanguage) {
        QHash<QString, QString> texts;
        auto main = startMainWindow(Screens.first(), inLanguage, {QStringLiteral("/demo")});
        if (!main)
            return texts;
        const std::unique_ptr<QWidget> window = windowKinds()
                                                    .at(QStringLiteral("software configuration"))
                                                    .open(main.get(), *fixture.session);
        for (const QLabel* label : window->findChildren<QLabel*>())
            texts.insert(label->objectName(), label->text());
        return texts;
    };
    const QHash<QString, QString> italian = captions(0);
    QVERIFY(!italian.isEmpty());
    const QHash<QString, QString> translated = captions(language);
    QStringList untranslated;
    int compared = 0;
    for (auto caption = italian.cbegin(); caption != italian.cend(); ++caption) {
        if (!caption.value().contains(QLatin1Char(' ')))
            continue;
        ++compared;
        // A caption missing from the translated window would pass as
        // "different" below.
        QVERIFY2(translated.contains(caption.key()), qPrintable(caption.key()));
        if (translated.value(caption.key()) == caption.value())
            untranslated << QStringLiteral("%1: \"%2\"").arg(caption.key(), caption.value());
    }
    QVERIFY(compared > 0);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
