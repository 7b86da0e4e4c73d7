// The chart window: a recorded datalog opened from the file chooser, read
// out at the cursor, zoomed and panned with real keys and mouse; malformed
// files refused naming the line; the window reached from the main menu.

#include "Datalog.h"
#include "MainWindowFixture.h"
#include "RecordingFixture.h"
#include "ShippedDictionary.h"
#include "TestPaths.h"
#include "view/TFormGrafico.h"

#include <QAction>
#include <QChart>
#include <QFile>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QWheelEvent>
#include <QtTest/QtTest>

#include <memory>
#include <optional>

namespace {

// The recording most tests open. Its rows run from 0.0 s to 9.9 s in steps of 0.1 s, so row 72 is
// the reading at 7.2 s and End lands on row 99.
const QString Fixture = QStringLiteral(MIRAVO_TEST_DATA_DIR "/datalog.csv");

// The readout's values, top to bottom.
const QStringList ValueNames = {"ValoreTempo",   "ValoreGiri",  "ValoreLambda",  "ValoreTps",
                                "ValoreMinTps",  "ValorePos",   "ValoreDefault", "ValoreTemp",
                                "ValoreLivello", "ValoreFunz",  "ValoreCutoff",  "ValoreZona",
                                "ValoreStato",   "ValoreLimite"};

// Collects the readout labels' texts in ValueNames order, so a test can compare the whole readout
// with a list of expected strings, position by position.
QStringList readout(const TFormGrafico& window)
{
    QStringList values;
    for (const QString& name : ValueNames)
        values << window.findChild<QLabel*>(name)->text();
    return values;
}

// A key goes to the focused control, as a user's keystroke would; a window with nothing focused
// receives it itself.
QWidget* keyTarget(QWidget& window)
{
    return window.focusWidget() ? window.focusWidget() : &window;
}

// Each string is parsed as a QKeySequence, such as "Shift+Right" or "PgUp", and only its first
// combination is clicked, so one entry is one keystroke with its modifiers.
void pressKeys(QWidget& window, const QStringList& keys)
{
    for (const QString& key : keys) {
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(keyTarget(window), combination.key(), combination.keyboardModifiers());
    }
}

// Parses the fixture again on each call, so every test gets rows of its own to move into a window.
QVector<Datalog::Row> fixtureRows()
{
    return Datalog::read(Fixture).rows;
}

// Where the cursor line of a chart stands, in the chart's mouse area; none
// while it is out of sight.
std::optional<int> cursorLineX(const TFormGrafico& window, TFormGrafico::Trace trace)
{
    // The first line item among the chart's children is taken as the cursor line.
    QChart* chart = window.chart(trace);
    for (QGraphicsItem* item : chart->childItems())
        if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(item)) {
            if (!line->isVisible())
                return std::nullopt;
            // The chart area's parent is the graphics view, so the point goes from chart to scene
            // to view coordinates, which the tests then use as click positions on the chart area.
            auto* view = qobject_cast<QGraphicsView*>(window.chartArea(trace)->parentWidget());
            return view->mapFromScene(chart->mapToScene(line->line().p1())).x();
        }
    return std::nullopt;
}

// True when every chart's plot starts and ends within one pixel of the bottom (actuator) chart's
// plot, so a given moment sits at the same x on every chart. The actuator chart compares with
// itself.
bool plotsLinedUp(const TFormGrafico& window)
{
    const QRectF bottom = window.chart(TFormGrafico::ActuatorTrace)->plotArea();
    for (int trace = 0; trace < TFormGrafico::TraceCount; ++trace) {
        const QRectF plot = window.chart(TFormGrafico::Trace(trace))->plotArea();
        if (std::abs(plot.left() - bottom.left()) > 1 ||
            std::abs(plot.right() - bottom.right()) > 1)
            return false;
    }
    return true;
}

// Tolerance for spans built by halving and shifting, such as 7.425 or 6.1875, which need not come
// out exact in double arithmetic.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

} // namespace

// Drives the datalog chart window. The platform fixture answers file choosers, message boxes and
// modal windows in place of a user.
class TestDatalogChart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensTheChosenRecording();
    void cursorReadsOutEveryValue_data();
    void cursorReadsOutEveryValue();
    void clickPutsTheCursor_data();
    void clickPutsTheCursor();
    void keysZoomAndPan();
    void wheelZoomsAboutThePointer();
    void dragPans();
    void chartsShareOneTimeAxis();
    void anHourIsThinnedToThePlot();
    void fitsTheSmallestScreen();
    void malformedDatalogIsRefusedNamingTheLine_data();
    void malformedDatalogIsRefusedNamingTheLine();
    void recordingWithoutReadingsIsANotice();
    void cancelledChooserOpensNothing();
    void mainMenuOpensTheChart();

private:
    // Opens a window on the given rows without the chooser, shows it, and waits until it is active
    // and its charts have laid out.
    std::unique_ptr<TFormGrafico> shownWindow(QVector<Datalog::Row> rows);

    // Reset in init() and checked by cleanup() after every test.
    MainWindowFixture m_fixture;
    // A temporary folder shared by the tests: it serves as the program's main path and holds the
    // hand-written malformed files.
    QTemporaryDir m_folder;
};

void TestDatalogChart::init()
{
    m_fixture.reset();
    // The C locale gives readouts a point as the decimal separator, as in "0.10 V", and the
    // expected texts rely on it.
    QLocale::setDefault(QLocale::c());
}

void TestDatalogChart::cleanup()
{
    QVERIFY(m_fixture.verify());
}

std::unique_ptr<TFormGrafico> TestDatalogChart::shownWindow(QVector<Datalog::Row> rows)
{
    auto window =
        std::make_unique<TFormGrafico>(nullptr, std::move(rows), QStringLiteral("datalog.csv"));
    window->show();
    // Keys go to the focused widget, so the window must be active. Both waits only warn, and the
    // test's own checks report any failure.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("chart window not active");
    // The charts line up once each has laid out its axes.
    if (!QTest::qWaitFor([&window]() { return plotsLinedUp(*window); }))
        qWarning("the charts' plots never lined up");
    return window;
}

void TestDatalogChart::opensTheChosenRecording()
{
    ShippedDictionary dictionary;
    QVERIFY(m_fixture.globals->SetPath(GlobalData::MainPathKind, m_folder.path()));
    // The chooser answers with the fixture path. The callback below runs while the chart is open
    // modally, and Escape closes it so openWithDialog returns.
    m_fixture.platform.files.nextFileName(Fixture);
    QStringList shown;
    QString title;
    m_fixture.platform.modals.expectWindow<TFormGrafico>([&](TFormGrafico& window) {
        title = window.windowTitle();
        shown = readout(window);
        // Opening shows the whole recording, 0.0 s to 9.9 s.
        QCOMPARE(window.visibleFrom(), 0.0);
        QCOMPARE(window.visibleTo(), 9.9);
        QTest::keyClick(keyTarget(window), Qt::Key_Escape);
    });
    TFormGrafico::openWithDialog(nullptr);

    QCOMPARE(title, QStringLiteral("Grafico datalog - datalog.csv"));
    QCOMPARE(shown,
             (QStringList{"0.0 s", "800 rpm", "0.10 V", "0.55 V", "0.55 V", "60 passi", "100 passi",
                          "n.d.", "180", "BENZINA", "Disattivo", "0", "0", "-"}));
    // The chooser starts where the live view records.
    const FileDialogAnswerer::Request request = m_fixture.platform.files.asked().first();
    QCOMPARE(request.kind, Platform::FileDialogKind::Open);
    QCOMPARE(request.options.caption, QStringLiteral("Apri un datalog"));
    QCOMPARE(request.options.directory, m_folder.path() + QStringLiteral("/Datalog"));
    QCOMPARE(request.options.nameFilters, QStringList{"Datalog (*.csv)"});
}

void TestDatalogChart::cursorReadsOutEveryValue_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("values");

    // The readouts at row 0 and row 99, reused by several data rows: "n.d." and "-" at the start
    // become 29 °C and "inf." at the end.
    const QStringList first = {"0.0 s",     "800 rpm",   "0.10 V", "0.55 V", "0.55 V",
                               "60 passi",  "100 passi", "n.d.",   "180",    "BENZINA",
                               "Disattivo", "0",         "0",      "-"};
    const QStringList last = {"9.9 s",     "1700 rpm",  "0.21 V",     "2.53 V", "0.55 V",
                              "159 passi", "100 passi", "29 \u00B0C", "171",    "GAS",
                              "Disattivo", "3",         "0",          "inf."};
    // Each Shift+Right moves ten readings (one second) and each Right one reading. Left at row 0
    // and Right at row 99 stay put.
    QTest::newRow("at the start") << QStringList{} << 0 << first;
    QTest::newRow("nothing before the start") << QStringList{"Left"} << 0 << first;
    QTest::newRow("one reading on")
        << QStringList{"Right"} << 1
        << QStringList{"0.1 s",     "900 rpm",   "0.19 V", "0.57 V", "0.55 V",
                       "61 passi",  "100 passi", "n.d.",   "180",    "BENZINA",
                       "Disattivo", "0",         "1",      "-"};
    QTest::newRow("a second on") << QStringList{"Shift+Right"} << 10
                                 << QStringList{"1.0 s",  "1800 rpm", "0.20 V",    "0.75 V",
                                                "0.55 V", "70 passi", "100 passi", "n.d.",
                                                "180",    "BENZINA",  "Disattivo", "0",
                                                "1",      "-"};
    // Seven Shift+Right reach row 70, and two Right reach row 72.
    QTest::newRow("cut-off on gas")
        << QStringList{"Shift+Right", "Shift+Right", "Shift+Right", "Shift+Right", "Shift+Right",
                       "Shift+Right", "Shift+Right", "Right",       "Right"}
        << 72 << QStringList{"7.2 s",     "2000 rpm",  "0.18 V",     "1.99 V", "0.55 V",
                             "132 passi", "100 passi", "26 \u00B0C", "174",    "GAS",
                             "Attivo",    "2",         "0",          "-"};
    // End goes to row 99, and seven Left go back to row 92.
    QTest::newRow("at the upper limit")
        << QStringList{"End", "Left", "Left", "Left", "Left", "Left", "Left", "Left"} << 92
        << QStringList{"9.2 s",     "1000 rpm",  "0.38 V",     "2.39 V", "0.55 V",
                       "152 passi", "100 passi", "28 \u00B0C", "172",    "GAS",
                       "Disattivo", "3",         "2",          "sup."};
    QTest::newRow("at the end") << QStringList{"End"} << 99 << last;
    QTest::newRow("nothing after the end") << QStringList{"End", "Right"} << 99 << last;
    QTest::newRow("back home") << QStringList{"End", "Home"} << 0 << first;
}

void TestDatalogChart::cursorReadsOutEveryValue()
{
    QFETCH(QStringList, keys);
    QFETCH(int, row);
    QFETCH(QStringList, values);

    ShippedDictionary dictionary;
    auto window = shownWindow(fixtureRows());
    pressKeys(*window, keys);
    QCOMPARE(window->cursorRow(), row);
    QCOMPARE(readout(*window), values);
    // The cursor line stands at that moment on every chart: a click on it
    // picks the same reading.
    for (int trace = 0; trace < TFormGrafico::TraceCount; ++trace) {
        const auto type = TFormGrafico::Trace(trace);
        QVERIFY(cursorLineX(*window, type).has_value());
        // The click's height comes from pointAt so it lands inside the plot, while its x is the
        // cursor line's own.
        const QPoint onLine(*cursorLineX(*window, type), window->pointAt(type, 0).y());
        QTest::mouseClick(window->chartArea(type), Qt::LeftButton, {}, onLine);
        QCOMPARE(window->cursorRow(), row);
    }
}

void TestDatalogChart::clickPutsTheCursor_data()
{
    QTest::addColumn<int>("trace");
    QTest::newRow("engine speed") << int(TFormGrafico::SpeedTrace);
    QTest::newRow("lambda") << int(TFormGrafico::LambdaTrace);
    QTest::newRow("TPS") << int(TFormGrafico::TpsTrace);
    QTest::newRow("actuator") << int(TFormGrafico::ActuatorTrace);
}

void TestDatalogChart::clickPutsTheCursor()
{
    QFETCH(int, trace);
    ShippedDictionary dictionary;
    auto window = shownWindow(fixtureRows());
    const auto type = TFormGrafico::Trace(trace);
    // On the full 0–9.9 s span, the point for 7.2 s maps back to row 72.
    QTest::mouseClick(window->chartArea(type), Qt::LeftButton, {}, window->pointAt(type, 7.2));
    QCOMPARE(window->cursorRow(), 72);
    // Index 1 of the readout is the engine speed.
    QCOMPARE(readout(*window).at(1), QStringLiteral("2000 rpm"));
    // A click changes the cursor, never the span.
    QCOMPARE(window->visibleFrom(), 0.0);
    QCOMPARE(window->visibleTo(), 9.9);
}

void TestDatalogChart::keysZoomAndPan()
{
    ShippedDictionary dictionary;
    auto window = shownWindow(fixtureRows());
    // Zoomed about the cursor, at the start.
    pressKeys(*window, {"+"});
    // The cursor at 0 anchors the zoom, so each "+" halves the span from the left: 9.9 becomes
    // 4.95, then 2.475.
    QVERIFY(near(window->visibleFrom(), 0.0) && near(window->visibleTo(), 4.95));
    pressKeys(*window, {"+"});
    QVERIFY(near(window->visibleTo(), 2.475));
    // The cursor taken to the end brings the span with it.
    pressKeys(*window, {"End"});
    // The 2.475-wide span is pushed right until it ends at the cursor's 9.9 s, so it starts at
    // 7.425.
    QVERIFY(near(window->visibleFrom(), 7.425) && near(window->visibleTo(), 9.9));
    // PgUp moves back half a span, 1.2375 s: 7.425 goes to 6.1875 and 9.9 to 8.6625.
    pressKeys(*window, {"PgUp"});
    QVERIFY(near(window->visibleFrom(), 6.1875) && near(window->visibleTo(), 8.6625));
    // Two PgDown would end at 11.1375, past the last reading, so the span stops at 7.425–9.9
    // again.
    pressKeys(*window, {"PgDown", "PgDown"});
    QVERIFY(near(window->visibleFrom(), 7.425) && near(window->visibleTo(), 9.9));
    // Never closer than a second.
    pressKeys(*window, {"+", "+", "+", "+", "+"});
    QVERIFY(near(window->visibleTo() - window->visibleFrom(), 1.0));
    // 0 shows it all; zooming out goes no further.
    pressKeys(*window, {"0", "-"});
    QVERIFY(near(window->visibleFrom(), 0.0) && near(window->visibleTo(), 9.9));
    // The zoom keys never move the cursor, which is still at row 99 from End.
    QCOMPARE(window->cursorRow(), 99);
}

void TestDatalogChart::wheelZoomsAboutThePointer()
{
    ShippedDictionary dictionary;
    auto window = shownWindow(fixtureRows());
    QWidget* area = window->chartArea(TFormGrafico::LambdaTrace);
    const QPoint at = window->pointAt(TFormGrafico::LambdaTrace, 5.0);
    // A vertical angle delta of 2 × 120, two standard wheel notches, aimed at 5.0 s on the lambda
    // chart.
    QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, 2 * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area, &wheel);
    // Two notches narrow the span by 1.5625, which is 1.25 twice: 9.9 s becomes 6.336 s.
    QVERIFY(near(window->visibleTo() - window->visibleFrom(), 9.9 / 1.5625));
    // The moment under the pointer stays under it.
    QVERIFY(std::abs(window->pointAt(TFormGrafico::LambdaTrace, 5.0).x() - at.x()) <= 1);
    QCOMPARE(window->cursorRow(), 0);
}

void TestDatalogChart::dragPans()
{
    ShippedDictionary dictionary;
    auto window = shownWindow(fixtureRows());
    // Two "+" show 0 to 2.475 s with the cursor at 0, as in keysZoomAndPan.
    pressKeys(*window, {"+", "+"});
    QCOMPARE(window->visibleFrom(), 0.0);
    QWidget* area = window->chartArea(TFormGrafico::TpsTrace);
    const QPoint start = window->pointAt(TFormGrafico::TpsTrace, 2.0);
    const QPoint end = window->pointAt(TFormGrafico::TpsTrace, 1.0);
    QTest::mousePress(area, Qt::LeftButton, {}, start);
    // A move halfway along delivers an intermediate mouse-move event, as a real drag does.
    QTest::mouseMove(area, (start + end) / 2);
    QTest::mouseMove(area, end);
    QTest::mouseRelease(area, Qt::LeftButton, {}, end);
    // Dragged a second's width to the left: a second later is shown.
    QVERIFY(std::abs(window->visibleFrom() - 1.0) < 0.05);
    QVERIFY(near(window->visibleTo() - window->visibleFrom(), 2.475));
    // A drag is no click: the cursor stays.
    QCOMPARE(window->cursorRow(), 0);
}

void TestDatalogChart::chartsShareOneTimeAxis()
{
    ShippedDictionary dictionary;
    auto window = shownWindow(fixtureRows());
    // Three Shift+Right put the cursor at 3.0 s; then a zoom and a pan change the span before the
    // axes are compared.
    pressKeys(*window, {"Shift+Right", "Shift+Right", "Shift+Right", "+", "PgDown"});
    // After the span changes the axes lay out again, so QTRY waits for the plots to line up.
    QTRY_VERIFY(plotsLinedUp(*window));
    for (int trace = 0; trace < TFormGrafico::TraceCount; ++trace) {
        QChart* chart = window->chart(TFormGrafico::Trace(trace));
        // The first horizontal axis is taken as the time axis.
        const auto* time = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).first());
        QCOMPARE(time->min(), window->visibleFrom());
        QCOMPARE(time->max(), window->visibleTo());
        // Only the bottom chart writes the time out.
        QCOMPARE(time->labelsBrush().color().alpha() != 0, trace == TFormGrafico::ActuatorTrace);
    }
    QCOMPARE(window->chart(TFormGrafico::SpeedTrace)->title(), QStringLiteral("Giri motore (rpm)"));
}

void TestDatalogChart::anHourIsThinnedToThePlot()
{
    ShippedDictionary dictionary;
    auto window = shownWindow(anHourOfReadings());
    for (int trace = 0; trace < TFormGrafico::TraceCount; ++trace) {
        const auto type = TFormGrafico::Trace(trace);
        const int width = int(window->chart(type)->plotArea().width());
        // Thinning keeps each chart to at most two points per pixel column of its plot, plus two.
        QVERIFY(window->shownPointCount(type) <= 2 * width + 2);
    }
    // Zoomed in to a second, every reading of it is drawn.
    pressKeys(*window, {"+", "+", "+", "+", "+", "+", "+", "+", "+", "+", "+", "+"});
    QVERIFY(near(window->visibleTo() - window->visibleFrom(), 1.0));
    // At one second nothing is thinned: the speed chart carries the count written as 11 + 1.
    QCOMPARE(window->shownPointCount(TFormGrafico::SpeedTrace), 11 + 1);
}

void TestDatalogChart::fitsTheSmallestScreen()
{
    ShippedDictionary dictionary;
    auto window = shownWindow(fixtureRows());
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.width() <= 1024, "the offscreen screen stands for a small one");
    QVERIFY(window->frameGeometry().width() <= screen.width());
    QVERIFY(window->frameGeometry().height() <= screen.height());
    const QRect inside = window->rect();
    // Every readout label, the exit button and the help label must lie wholly inside the window's
    // rectangle, none clipped at an edge.
    for (const QString& name : ValueNames + QStringList{"ButtonEsci", "LabelGrafAiuto"}) {
        QWidget* widget = window->findChild<QWidget*>(name);
        const QRect place(widget->mapTo(window.get(), QPoint()), widget->size());
        QVERIFY2(inside.contains(place), qPrintable(name));
    }
    // Each chart keeps a plot taller than 20 pixels.
    for (int trace = 0; trace < TFormGrafico::TraceCount; ++trace)
        QVERIFY(window->chart(TFormGrafico::Trace(trace))->plotArea().height() > 20);

    // A look at the window, when asked for.
    const QString renderFolder = qEnvironmentVariable("MIRAVO_RENDER_DIR");
    if (!renderFolder.isEmpty()) {
        // The cursor moves to row 32 (3.2 s), so the picture shows a readout away from the start.
        pressKeys(*window, {"Shift+Right", "Shift+Right", "Shift+Right", "Right", "Right"});
        QCoreApplication::processEvents();
        QVERIFY(window->grab().save(renderFolder + QStringLiteral("/FormGrafico.png")));
    }
}

void TestDatalogChart::malformedDatalogIsRefusedNamingTheLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");

    const QByteArray header = Datalog::header() + '\n';
    const QByteArray good = "0.000,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0\n";
    QTest::newRow("a word for a number")
        << header + "0.000,fast,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0\n"
        << "Riga 2: valore non valido nella colonna rpm.";
    QTest::newRow("a value missing") << header + good + "0.100,850,0.45\n"
                                     << QString::fromUtf8("Riga 3: il numero di valori è errato.");
    // The second data line goes from 5.000 s back to 0.000 s.
    QTest::newRow("time going back")
        << header + "5.000,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0\n" + good
        << "Riga 3: il tempo torna indietro.";
    // Two columns, and a first line that is not the datalog header.
    QTest::newRow("another file") << QByteArray("name,value\nrpm,850\n")
                                  << QString::fromUtf8(
                                         "La prima riga non è l'intestazione di un datalog.");
    QTest::newRow("empty") << QByteArray() << QString::fromUtf8("Il file è vuoto.");
}

void TestDatalogChart::malformedDatalogIsRefusedNamingTheLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);

    ShippedDictionary dictionary;
    // Written fresh for each data row; Truncate drops the previous row's text.
    const QString path = m_folder.filePath(QStringLiteral("malformed.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    m_fixture.platform.files.nextFileName(path);
    // The error box will be answered with Ok.
    m_fixture.platform.messages.expect(QMessageBox::Ok);
    TFormGrafico::openWithDialog(nullptr);
    const Platform::MessageBoxRecord box = m_fixture.platform.messages.last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The box names the path and then, after a blank line, the reason.
    QCOMPARE(box.text, QStringLiteral("Impossibile aprire il datalog %1.\n\n%2").arg(path, reason));
    // A refused file opens no chart window.
    QVERIFY(m_fixture.platform.modals.shown().isEmpty());
}

void TestDatalogChart::recordingWithoutReadingsIsANotice()
{
    ShippedDictionary dictionary;
    const QString path = m_folder.filePath(QStringLiteral("empty.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only the header line: a well-formed file with no readings, reported as information rather
    // than as an error.
    file.write(Datalog::header() + '\n');
    file.close();
    m_fixture.platform.files.nextFileName(path);
    m_fixture.platform.messages.expect(QMessageBox::Ok);
    TFormGrafico::openWithDialog(nullptr);
    QCOMPARE(m_fixture.platform.messages.last().text,
             QStringLiteral("Il datalog non contiene letture."));
    QCOMPARE(m_fixture.platform.messages.last().icon, QMessageBox::Information);
    QVERIFY(m_fixture.platform.modals.shown().isEmpty());
}

void TestDatalogChart::cancelledChooserOpensNothing()
{
    m_fixture.platform.files.nextCancel();
    TFormGrafico::openWithDialog(nullptr);
    // Asked once; no window and no message follow a cancel.
    QCOMPARE(m_fixture.platform.files.asked().size(), 1);
    QVERIFY(m_fixture.platform.modals.shown().isEmpty());
    QCOMPARE(m_fixture.platform.messages.count(), 0);
}

void TestDatalogChart::mainMenuOpensTheChart()
{
    // Starts the main window with "/demo" as its argument.
    auto window = m_fixture.startShown({QStringLiteral("/demo")});
    auto* item = window->findChild<QAction*>(QStringLiteral("MenuDatalog"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Apri &datalog..."));
    m_fixture.platform.files.nextFileName(Fixture);
    int rows = 0;
    m_fixture.platform.modals.expectWindow<TFormGrafico>([&rows](TFormGrafico& chart) {
        // End moves the cursor to the last row, so its index plus one counts the rows read: 100
        // for the fixture.
        QTest::keyClick(keyTarget(chart), Qt::Key_End);
        rows = chart.cursorRow() + 1;
        // reject closes the modal window so that trigger returns.
        chart.reject();
    });
    // The menu action runs the chooser and opens the window, and the callback above runs while the
    // window is shown.
    item->trigger();
    QCOMPARE(rows, 100);
}

QTEST_MAIN(TestDatalogChart)
#include "tst_datalogchart.moc"
