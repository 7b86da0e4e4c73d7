// Every window on the screens installers have: at each size, the window and
// every visible control in it lie inside the area the screen leaves to
// windows, and fixed-width texts fit at the scaled font.

#include "MainWindowFixture.h"
#include "WindowKinds.h"

#include "main/TFormAttesa.h"
#include "platform/Scaling.h"
#include "view/TFormVisualizza.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>

namespace {

const QList<QSize> Screens = {{1920, 1080}, {1366, 768}, {1280, 1024}, {1024, 768}, {800, 600}};

// Inside a scroll area's viewport, where contents move and the viewport
// clips them.
bool inScrolledContents(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent)
            return true;
    }
    return false;
}

QString describe(const QWidget* widget)
{
    const QRect r = widget->geometry();
    const QRect p = widget->parentWidget()->rect();
    return QStringLiteral("%1 %2 at %3,%4 %5x%6 in %7x%8")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(p.width())
        .arg(p.height());
}

// The visible controls of window that stick out of what they sit in, or
// whose fixed width is narrower than their text.
QStringList misplacedControls(const QWidget& window)
{
    QStringList misplaced;
    const auto widgets = window.findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (widget->window() != &window || !widget->isVisibleTo(&window) ||
            widget->geometry().isEmpty() || inScrolledContents(widget, &window))
            continue;
        if (!widget->parentWidget()->rect().contains(widget->geometry()))
            misplaced << describe(widget);
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label && label->minimumWidth() == label->maximumWidth() &&
            label->contentsRect().width() < label->fontMetrics().horizontalAdvance(label->text()))
            misplaced << describe(widget) + QStringLiteral(": text cut: ") + label->text();
    }
    return misplaced;
}

} // namespace

class TestWindowsFit : public QObject
{
    Q_OBJECT

private slots:
    void init() { fixture.reset(); }
    void cleanup()
    {
        Platform::setScreenWidthForTesting(800);
        QVERIFY(fixture.verify());
    }

    void mainWindow_data();
    void mainWindow();
    void mainWindowFitsWhateverThePort_data();
    void mainWindowFitsWhateverThePort();
    void otherWindows_data();
    void otherWindows();
    void configurationWindowsUnderTheTitleBar_data();
    void configurationWindowsUnderTheTitleBar();
    void dialogFrames_data();
    void dialogFrames();
    void dialogsAreCentred_data();
    void dialogsAreCentred();
    void progressPaintsAtEveryStep();

private:
    // The main window started and maximised on screen.
    std::unique_ptr<TFormMain> startMainWindow(const QSize& screen);
    void verifyFits(const QWidget& window, const QSize& screen);
    // The window of kind, opened over main and shown.
    std::unique_ptr<QWidget> openShown(const QString& kind, QWidget* main);

    MainWindowFixture fixture;
    QTemporaryDir m_programFolder;
};

std::unique_ptr<TFormMain> TestWindowsFit::startMainWindow(const QSize& screen)
{
    Platform::setScreenSizeForTesting(screen);
    auto window = fixture.mainWindowShown();
    maximiseOn(*window, screen);
    // Configurations go to this test's own folder.
    fixture.globals->SetPath(GlobalData::MainPathKind, m_programFolder.path());
    return window;
}

std::unique_ptr<QWidget> TestWindowsFit::openShown(const QString& kind, QWidget* main)
{
    std::unique_ptr<QWidget> window = windowKinds().at(kind).open(main, *fixture.session);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void TestWindowsFit::verifyFits(const QWidget& window, const QSize& screen)
{
    const QRect area(QPoint(0, 0), screen);
    QVERIFY2(area.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("window at %1,%2 %3x%4")
                            .arg(window.x())
                            .arg(window.y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    const QStringList misplaced = misplacedControls(window);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QStringLiteral("\n"))));
}

void TestWindowsFit::mainWindow_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("laidOut");
    for (const QSize& screen : Screens) {
        const QString size = QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height());
        QTest::newRow(qPrintable(size + QStringLiteral(", design places"))) << screen << false;
        // After the menu's connection showed the original indicator again:
        // every entry laid out by LayoutMenu.
        QTest::newRow(qPrintable(size + QStringLiteral(", every entry laid out")))
            << screen << true;
    }
}

void TestWindowsFit::mainWindow()
{
    QFETCH(QSize, screen);
    QFETCH(bool, laidOut);
    auto window = startMainWindow(screen);
    if (laidOut) {
        window->HideEntry(TFormMain::EntryIndicatore);
        window->ShowEntry(TFormMain::EntryIndicatore);
    }
    QTest::keyClick(window.get(), Qt::Key_Up);
    QCOMPARE(window->highlightedEntry(), int(TFormMain::EntryUscita));
    verifyFits(*window, screen);
    // The entries keep their order and do not cover one another.
    for (int index = 1; index < TFormMain::EntryCount; ++index) {
        const QRect above = window->entry(index - 1)->geometry();
        QVERIFY(above.bottom() < window->entry(index)->y());
    }
}

// A long port name in the status bar once pushed the window past its
// screen: it was never maximised, and its last entries hid.
void TestWindowsFit::mainWindowFitsWhateverThePort_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("port");
    const QStringList ports = {"pts/0", "ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_0000-port0",
                               "COM12", "SIM"};
    for (const QSize& screen : {QSize(800, 600), QSize(1920, 1080)})
        for (const QString& port : ports)
            QTest::newRow(qPrintable(
                QStringLiteral("%1 x %2, %3").arg(screen.width()).arg(screen.height()).arg(port)))
                << screen << port;
}

void TestWindowsFit::mainWindowFitsWhateverThePort()
{
    QFETCH(QSize, screen);
    QFETCH(QString, port);
    Platform::setScreenSizeForTesting(screen);
    // Not in demo mode: the status bar names the port the link reports.
    auto window = fixture.mainWindowShown({});
    fixture.link->portName = port;
    MainWindowFixture::postLinkState(*window, true);
    QCOMPARE(window->statusText(1), port);
    QVERIFY(window->minimumSizeHint().width() <= screen.width());
    maximiseOn(*window, screen);
    QTRY_COMPARE(window->frameGeometry().size(), screen);
    verifyFits(*window, screen);
    const QRect client = window->centralWidget()->rect();
    for (int index = 0; index < TFormMain::EntryCount; ++index)
        QVERIFY2(client.contains(window->entry(index)->geometry()),
                 qPrintable(window->entry(index)->objectName()));
}

void TestWindowsFit::otherWindows_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("kind");
    for (const QSize& screen : Screens) {
        for (const auto& [kind, opener] : windowKinds()) {
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2 x %3").arg(kind).arg(screen.width()).arg(screen.height())))
                << screen << kind;
        }
    }
}

void TestWindowsFit::otherWindows()
{
    QFETCH(QSize, screen);
    QFETCH(QString, kind);
    auto main = startMainWindow(screen);
    std::unique_ptr<QWidget> window = openShown(kind, main.get());
    QVERIFY(window);
    if (windowKinds().at(kind).maximised) {
        maximiseOn(*window, screen);
        QTRY_COMPARE(window->frameGeometry(), QRect(QPoint(0, 0), screen));
    }
    verifyFits(*window, screen);
}

// Maximised, a configuration window has the screen less its title bar:
// its footer stays whole on the smallest screen, and on a wide one the
// controls stand in the middle rather than in a corner.
void TestWindowsFit::configurationWindowsUnderTheTitleBar_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("kind");
    for (const QSize& screen : {QSize(800, 600), QSize(1920, 1080)})
        for (const char* kind :
             {"vehicle configuration", "optional configuration", "software configuration"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 x %3")
                                         .arg(QLatin1String(kind))
                                         .arg(screen.width())
                                         .arg(screen.height())))
                << screen << QString::fromLatin1(kind);
}

void TestWindowsFit::configurationWindowsUnderTheTitleBar()
{
    QFETCH(QSize, screen);
    QFETCH(QString, kind);
    auto main = startMainWindow(screen);
    std::unique_ptr<QWidget> window = openShown(kind, main.get());
    QVERIFY(window);
    const int titleBar = Platform::titleBarHeight(window.get());
    QVERIFY(titleBar > 0);
    // As a window manager maximises it: the screen less the title bar.
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(0, titleBar, screen.width(), screen.height() - titleBar);
    QTRY_COMPARE(window->height(), screen.height() - titleBar);
    QRect used;
    const auto controls = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls)
        if (!control->isWindow() && control->isVisibleTo(window.get()))
            used |= control->geometry();
    QVERIFY2(window->rect().contains(used), qPrintable(QStringLiteral("controls %1,%2 %3x%4")
                                                           .arg(used.x())
                                                           .arg(used.y())
                                                           .arg(used.width())
                                                           .arg(used.height())));
    QVERIFY(std::abs(used.left() - (window->width() - 1 - used.right())) <= 24);
}

void TestWindowsFit::dialogFrames_data()
{
    QTest::addColumn<QString>("kind");
    for (const auto& [kind, opener] : windowKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// A minimised modal window would hide the whole program, on a desktop
// without a task bar for good: no window offers minimise or maximise, and
// the progress window, which its owner closes, offers no close either.
void TestWindowsFit::dialogFrames()
{
    QFETCH(QString, kind);
    auto main = startMainWindow(Screens.first());
    std::unique_ptr<QWidget> window = windowKinds().at(kind).open(main.get(), *fixture.session);
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint))
        return;
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), kind != QLatin1String("progress"));
}

// A dialog comes up in the middle of the program, not in a corner.
void TestWindowsFit::dialogsAreCentred_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("kind");
    for (const QSize& screen : {Screens.first(), Screens.last()})
        for (const auto& [kind, opener] : windowKinds())
            if (!opener.maximised)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 x %3")
                                             .arg(kind)
                                             .arg(screen.width())
                                             .arg(screen.height())))
                    << screen << kind;
}

void TestWindowsFit::dialogsAreCentred()
{
    QFETCH(QSize, screen);
    QFETCH(QString, kind);
    auto main = startMainWindow(screen);
    std::unique_ptr<QWidget> window = openShown(kind, main.get());
    QVERIFY(window);
    const QPoint offset = window->frameGeometry().center() - QRect(QPoint(0, 0), screen).center();
    // Qt centres on the owner's frame: a pixel or two either way.
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The reading blocks the event loop, so each step must paint by itself,
// from the first one on, right after the window was shown.
void TestWindowsFit::progressPaintsAtEveryStep()
{
    auto main = startMainWindow(Screens.first());
    TFormAttesa progress(main.get(), *fixture.session);
    PaintCounter counter;
    progress.ProgressBar1->installEventFilter(&counter);
    progress.show();
    for (int step = 1; step <= 3; ++step) {
        const int before = counter.paints;
        progress.OnProgress(9, 1);
        QVERIFY(progress.windowHandle()->isExposed());
        QVERIFY(counter.paints > before);
        QCOMPARE(progress.ProgressBar1->value(), 9 * step);
    }
}

QTEST_MAIN(TestWindowsFit)
#include "tst_windowsfit.moc"
