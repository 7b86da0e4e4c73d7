/*
 * Drives the live ECU view by hand: each test builds a window on a fake link, stops its timer and
 * calls the tick slot itself after loading the link's two live blocks with bytes. Block 0 feeds
 * the fast displays on every tick and block 1 the slow ones on the first tick and every eleventh
 * after it. The tests then read back label texts, colours, geometry, painted pixels and the link's
 * call log. init() makes a fresh link, car configuration, session, platform answerers and
 * dictionary, and cleanup() releases them, each before what it was built on. Recording tests point
 * the program folder at a temporary directory, press F9 or the button, and read the datalog back
 * to compare its rows with what the view showed.
 */
#include "ActuatorTrack.h"
#include "ColourCell.h"
#include "ConfCar.h"
#include "Datalog.h"
#include "EcuSession.h"
#include "FakeLink.h"
#include "FillingFile.h"
#include "GlobalData.h"
#include "PlatformAnswerers.h"
#include "ShippedDictionary.h"
#include "TFormVisualizza.h"
#include "TemporarySettings.h"
#include "lang/TModuloLingua.h"
#include "platform/MessageBox.h"
#include "platform/Scaling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <shapefil.h>

#include <cmath>
#include <memory>

namespace {

// The colour of an unlit cell in the lambda and TPS bars, which every cell that is not lit must
// show.
const QColor WindowColour = QColor(Qt::white);
// Exact RGB values that the cells, limit captions and running state are compared against; a near
// colour fails QCOMPARE.
const QColor Aqua(0x00, 0xFF, 0xFF);
const QColor Lime(0x00, 0xFF, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Green(0x00, 0x80, 0x00);
const QColor Black(0x00, 0x00, 0x00);

// Block 0 and block 1 as the ECU sends them.
QByteArray fastBlock(int period, int lambda, int tps, int zoneBits, int statusBits, int position)
{
    // A LiveBlockSize buffer of zeros with its leading bytes overwritten. char() keeps the low
    // eight bits, so values from 0 to 255 go in as the raw byte the ECU would send.
    QByteArray block(TFormVisualizza::LiveBlockSize, '\0');
    const int bytes[] = {period, lambda, tps, zoneBits, statusBits, position};
    for (int i = 0; i < 6; ++i)
        block[i] = char(bytes[i]);
    return block;
}

QByteArray slowBlock(int temperature, int gasLevel, int fuelBits, int idleTps, int defaultPosition)
{
    // Same rule as fastBlock, for the slow block's first five bytes; the rest stay zero.
    QByteArray block(TFormVisualizza::LiveBlockSize, '\0');
    const int bytes[] = {temperature, gasLevel, fuelBits, idleTps, defaultPosition};
    for (int i = 0; i < 5; ++i)
        block[i] = char(bytes[i]);
    return block;
}

QString volts(const char* text)
{
    return QString::fromLatin1(text) + QStringLiteral(" V");
}

// The temperature with the chart's unit.
QString degrees(int value)
{
    return QString::number(value) + QStringLiteral(" \u00B0C");
}

} // namespace

// Test fixture for the live view. Its members are rebuilt for each test by init() and released by
// cleanup(), so no configuration, answer or recording carries over from one test to the next.
class TestLiveView : public QObject
{
    Q_OBJECT

private slots:
    void dialStaysInItsBoxOnAWideScreen();
    void initTestCase();
    void init();
    void cleanup();

    void fastDisplays_data();
    void fastDisplays();
    void voltagesUseTheSystemSeparator();
    void slowDisplays_data();
    void slowDisplays();

    void lambdaBarLightsOneCell_data();
    void lambdaBarLightsOneCell();
    void tpsZoneColours();

    void idleTpsShown_data();
    void idleTpsShown();

    void bandsBesideTheTrack();
    void defaultMarkerFollowsTheDefault_data();
    void defaultMarkerFollowsTheDefault();

    void slowBlockEveryEleventhTick();
    void failedReadKeepsValues();
    void disconnectedReadsNothing();
    void notConnectedNoticeFollowsTheLink_data();
    void notConnectedNoticeFollowsTheLink();

    void secondKindLayout();
    void actuatorCaptionsStayReadable_data();
    void actuatorCaptionsStayReadable();
    void dialCaptionStaysOnTheFace_data();
    void dialCaptionStaysOnTheFace();
    void needleDirection_data();
    void needleDirection();
    void onlyTheNeedleIsRepainted();

    void captionsComeFromTheDictionary();
    void opensModallyAtTheTopLeftAndCloses_data();
    void opensModallyAtTheTopLeftAndCloses();
    void writesNothing();

    void recordingStartsAndStops_data();
    void recordingStartsAndStops();
    void recordingHoldsWhatTheViewShows();
    void recordedNoticeShowsTheWholeFileName_data();
    void recordedNoticeShowsTheWholeFileName();
    void recordingPausesWithoutTheEcu();
    void closingTheViewEndsTheDatalog();
    void datalogFolderThatCannotBeMade();
    void fullDiskStopsTheRecording();

private:
    // Builds a window on the current session with its timer stopped and the link's call log
    // cleared, so later call counts see only the test's own ticks.
    std::unique_ptr<TFormVisualizza> makeWindow();
    // One call of the view's timer slot per count, in place of the stopped timer.
    void tick(TFormVisualizza& window, int count = 1);
    // Looks up a QLabel by object name; a missing name aborts the whole run and names the label.
    QLabel* label(TFormVisualizza& window, const char* name);
    ColourCell* cell(TFormVisualizza& window, const QString& name);
    // Stores a car parameter by number in the configuration and asserts that SetParameter answers
    // 1.
    void setStore(int id, double value);
    // Settings whose program folder is a temporary one: datalogs go to its
    // Datalog folder.
    void installProgramFolder();

    // The fake ECU link. Tests set its connection flag, the bytes of live blocks 0 and 1, the
    // result of live reads and a per-call hook, and read back the calls made on it.
    FakeLink m_link;
    TemporarySettings m_settings;
    // Made only by installProgramFolder(); the recording tests' datalogs land in its Datalog
    // subfolder.
    std::unique_ptr<QTemporaryDir> m_programFolder;
    std::unique_ptr<GlobalData> m_globalData;
    // Built on m_globalData, so cleanup() releases it first.
    std::unique_ptr<GlobalData::Installation> m_installedSettings;
    std::unique_ptr<ConfCar> m_confCar;
    // Built on m_confCar and m_link; cleanup() releases it before the configuration.
    std::unique_ptr<EcuSession> m_session;
    // Made afresh by every init(): an answerer that a test makes for itself
    // stands in for these while it lives, and leaves none behind.
    std::unique_ptr<PlatformAnswerers> m_platform;
    // Gives the window its texts. Tests switch its language before they build a window, because
    // captions are read when the window is made.
    std::unique_ptr<ShippedDictionary> m_dictionary;
};

void TestLiveView::initTestCase()
{
    // At an 800-pixel screen width the window keeps its 798-pixel design width, so most tests run
    // at the unscaled layout.
    Platform::setScreenWidthForTesting(800);
}

void TestLiveView::init()
{
    // A fresh FakeLink drops the previous test's blocks, call log, read result and hook; it starts
    // out connected.
    m_link = FakeLink();
    m_link.connected = true;
    // The configuration and session are rebuilt on the fresh link, so parameters stored with
    // setStore do not leak into later tests.
    m_confCar = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), &m_link);
    m_session = std::make_unique<EcuSession>(m_confCar.get(), &m_link);
    m_platform = std::make_unique<PlatformAnswerers>();
    // The window reads its texts as the program does; without a dictionary
    // its translation block reports code 1 in a box.
    m_dictionary = std::make_unique<ShippedDictionary>();
}

void TestLiveView::cleanup()
{
    // Every queued answer must have been used before the answerers are released.
    m_platform->verifyAllUsed();
    m_platform.reset();
    m_dictionary.reset();
    // Tests may change the screen width and the locale; both return to the defaults here.
    Platform::setScreenWidthForTesting(800);
    QLocale::setDefault(QLocale::system());
    // Releases dependants before what they were built on: session before configuration,
    // installation before global data, and global data before its folder.
    m_session.reset();
    m_confCar.reset();
    m_installedSettings.reset();
    m_globalData.reset();
    m_programFolder.reset();
}

std::unique_ptr<TFormVisualizza> TestLiveView::makeWindow()
{
    auto window = std::make_unique<TFormVisualizza>(nullptr, *m_session);
    // The tests drive the ticks themselves.
    window->timer()->stop();
    // Construction may already have called the link; clearing the log leaves only the test's own
    // calls.
    m_link.clearCalls();
    return window;
}

void TestLiveView::tick(TFormVisualizza& window, int count)
{
    for (int i = 0; i < count; ++i)
        window.Timer1Timer();
}

QLabel* TestLiveView::label(TFormVisualizza& window, const char* name)
{
    auto* found = window.findChild<QLabel*>(QLatin1String(name));
    if (!found)
        qFatal("no label %s", name);
    return found;
}

ColourCell* TestLiveView::cell(TFormVisualizza& window, const QString& name)
{
    auto* found = window.findChild<ColourCell*>(name);
    if (!found)
        qFatal("no cell %s", qPrintable(name));
    return found;
}

void TestLiveView::setStore(int id, double value)
{
    QCOMPARE(m_confCar->SetParameter(id, value), 1);
}

void TestLiveView::installProgramFolder()
{
    // Starts from clean settings before the program's main path is pointed at the new folder.
    m_settings.reset();
    m_programFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programFolder->isValid());
    bool ok = false;
    // The callback returns true for any path it is given; ok is set by the constructor and not
    // checked here.
    m_globalData = std::make_unique<GlobalData>(ok, [](const QString&) { return true; });
    m_globalData->discard();
    QVERIFY(m_globalData->SetPath(GlobalData::MainPathKind, m_programFolder->path()));
    // Lives until cleanup(), which releases it before m_globalData.
    m_installedSettings = std::make_unique<GlobalData::Installation>(m_globalData.get());
}

// ------------------------------------------------------------ displays

void TestLiveView::fastDisplays_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("lambda");
    QTest::addColumn<QString>("tps");
    QTest::addColumn<QString>("position");
    QTest::addColumn<bool>("cutoff");
    QTest::addColumn<QColor>("upperColour");
    QTest::addColumn<QColor>("lowerColour");

    // Colour of a limit caption that is not active; the dial face in needleDirection uses the same
    // value.
    const QColor caption(0x0A, 0x24, 0x6A);
    // The expected speeds match 120000 divided by the period byte: 30 gives 4000, and 7 gives
    // 17142, which shows as 17100. A period of 0 shows 0 rpm.
    QTest::newRow("idle") << fastBlock(30, 0, 128, 0, 0, 100) << "4000 rpm" << volts("0.00")
                          << volts("2.51") << "100" << false << caption << caption;
    // The expected results tie status bit 0x80 to the red upper caption, 0x40 to the red lower
    // caption and 0x04 to the cut-off label. 0x3B sets other low bits but not 0x04, and position
    // 255 puts the track at 0.
    QTest::newRow("upper limit") << fastBlock(7, 128, 0, 0xCC, 0x80 | 0x3B, 255) << "17100 rpm"
                                 << volts("2.51") << volts("0.00") << "255" << false << Red
                                 << caption;
    QTest::newRow("lower limit and cut-off")
        << fastBlock(0, 1, 1, 0, 0x40 | 0x04, 7) << "0 rpm" << volts("0.02") << volts("0.02") << "7"
        << true << caption << Red;
}

void TestLiveView::fastDisplays()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, speed);
    QFETCH(QString, lambda);
    QFETCH(QString, tps);
    QFETCH(QString, position);
    QFETCH(bool, cutoff);
    QFETCH(QColor, upperColour);
    QFETCH(QColor, lowerColour);

    auto window = makeWindow();
    m_link.liveBlocks[0] = block;
    tick(*window);
    QCOMPARE(label(*window, "LabelGiri")->text(), speed);
    QCOMPARE(label(*window, "LabelLambda")->text(), lambda);
    QCOMPARE(label(*window, "LabelTps")->text(), tps);
    QCOMPARE(label(*window, "LabelPos")->text(), position);
    // The track runs upside down: actuator position p is track value 255 − p, so 100 is 155 and 7
    // is 248.
    QCOMPARE(window->findChild<ActuatorTrack*>("TrackBarMax")->position(), 255 - position.toInt());
    QCOMPARE(label(*window, "LabelVisCutoff")->isVisibleTo(window.get()), cutoff);
    QCOMPARE(label(*window, "LabelVisLimSup")->palette().color(QPalette::WindowText), upperColour);
    QCOMPARE(label(*window, "LabelVisLimInf")->palette().color(QPalette::WindowText), lowerColour);
    // The limits never show, whatever their state.
    QVERIFY(!label(*window, "LabelVisLimSup")->isVisibleTo(window.get()));
    QVERIFY(!label(*window, "LabelLimInf")->isVisibleTo(window.get()));
}

void TestLiveView::voltagesUseTheSystemSeparator()
{
    // With an Italian locale the voltages use a decimal comma; cleanup() restores the system
    // locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto window = makeWindow();
    // Here 128 is the lambda count and 64 the TPS count, both shown with the comma.
    m_link.liveBlocks[0] = fastBlock(0, 128, 64, 0, 0, 0);
    tick(*window);
    QCOMPARE(label(*window, "LabelLambda")->text(), QStringLiteral("2,51 V"));
    QCOMPARE(label(*window, "LabelTps")->text(), QStringLiteral("1,26 V"));
}

void TestLiveView::slowDisplays_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("stateColour");
    QTest::addColumn<bool>("bands");
    QTest::addColumn<QString>("defaultText");

    // Temperature byte 128 shows 24 °C, 51 shows 59 °C, and 0 means no reading, "n.d.". Fuel bit
    // 0x08 gives gas in red, and 0x01 shows the two bands beside the track.
    QTest::newRow("petrol, no bands") << slowBlock(128, 90, 0x00, 0, 100) << degrees(24) << "90"
                                      << "BENZINA" << Green << false << "100";
    QTest::newRow("gas with bands") << slowBlock(51, 255, 0x09, 0, 0) << degrees(59) << "255"
                                    << "GAS" << Red << true << "0";
    QTest::newRow("sensor missing") << slowBlock(0, 0, 0x01, 0, 255) << "n.d."
                                    << "0"
                                    << "BENZINA" << Green << true << "255";
}

void TestLiveView::slowDisplays()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, temperature);
    QFETCH(QString, level);
    QFETCH(QString, state);
    QFETCH(QColor, stateColour);
    QFETCH(bool, bands);
    QFETCH(QString, defaultText);

    auto window = makeWindow();
    m_link.liveBlocks[1] = block;
    // One tick is enough for the slow block, because the first tick after opening is a slow turn.
    tick(*window);
    QCOMPARE(label(*window, "LabelTemp")->text(), temperature);
    QCOMPARE(label(*window, "LabelLivello")->text(), level);
    QCOMPARE(label(*window, "LabelComm")->text(), state);
    QCOMPARE(label(*window, "LabelComm")->palette().color(QPalette::WindowText), stateColour);
    QCOMPARE(window->findChild<ColourCell*>("ShapeFMin")->isVisibleTo(window.get()), bands);
    QCOMPARE(window->findChild<ColourCell*>("ShapeMin")->isVisibleTo(window.get()), bands);
    QCOMPARE(label(*window, "LabelDefault")->text(), defaultText);
}

// ------------------------------------------------------------ the bars

void TestLiveView::lambdaBarLightsOneCell_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");

    // count 23 is 0.46 V, 46 is 0.91 V, 5 is 0.10 V, 133 is 2.61 V.
    QTest::newRow("0-1 V rich") << 0 << 23 << 0 << 4 << Green;
    QTest::newRow("0-1 V top") << 0 << 46 << 1 << 9 << Yellow;
    QTest::newRow("5-0 V low") << 3 << 5 << 2 << 9 << Red;
    QTest::newRow("5-0 V middle") << 4 << 133 << 3 << 4 << Black;
    QTest::newRow("0.8-1.6 V") << 5 << 72 << 0 << 5 << Green;
}

void TestLiveView::lambdaBarLightsOneCell()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(int, state);
    QFETCH(int, index);
    QFETCH(QColor, colour);

    // Parameter 4 takes the sensor type of the data row, and parameter 30 is set to 1.0 for every
    // row.
    setStore(4, type);
    setStore(30, 1.0);
    auto window = makeWindow();
    // First something in cell 0, then the value under test: cell 0 goes back.
    m_link.liveBlocks[0] = fastBlock(0, (type == 3 || type == 4) ? 255 : 0, 0, state << 4, 0, 0);
    tick(*window);
    QCOMPARE(window->lambdaCellIndex(), 0);
    // 0xC0 also sets the top two bits, which must not change which cell is lit.
    m_link.liveBlocks[0] = fastBlock(0, count, 0, (state << 4) | 0xC0, 0, 0);
    tick(*window);
    QCOMPARE(window->lambdaCellIndex(), index);
    // Exactly one of the ten lambda cells, Shape1 to Shape10, shows the state's colour; every
    // other cell shows the window colour.
    for (int i = 0; i < 10; ++i) {
        const QColor expected = i == index ? colour : WindowColour;
        QCOMPARE(cell(*window, QStringLiteral("Shape%1").arg(i + 1))->colour(), expected);
    }
}

void TestLiveView::tpsZoneColours()
{
    auto window = makeWindow();
    // Indexed by zone: Shape11 is zone 0 and Shape14 is zone 3.
    const QColor colours[] = {Aqua, Lime, Yellow, Red};
    // Repeated and falling zones check that a newly lit cell puts out the previous one, and that a
    // repeat leaves the bar as it was.
    for (int zone : {0, 1, 2, 3, 1, 1, 0}) {
        // The zone is the low two bits; 0xFC fills the other bits to show they are ignored.
        m_link.liveBlocks[0] = fastBlock(0, 0, 0, zone | 0xFC, 0, 0);
        tick(*window);
        for (int i = 0; i < 4; ++i) {
            const QColor expected = i == zone ? colours[zone] : WindowColour;
            QCOMPARE(cell(*window, QStringLiteral("Shape%1").arg(i + 11))->colour(), expected);
        }
    }
}

// ------------------------------------------------------------ idle TPS

void TestLiveView::idleTpsShown_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fixedIdle");
    QTest::addColumn<int>("tpsType");
    QTest::addColumn<QString>("shown");
    // Counts: 235 is 4.61 V, 102 is 2.00 V, 51 is 1.00 V.
    QTest::newRow("near the top stays") << 235 << true << 0 << volts("4.61");
    QTest::newRow("2.00 gains the hysteresis") << 102 << true << 0 << volts("2.50");
    QTest::newRow("inverted sensor") << 51 << true << 1 << volts("3.50");
    QTest::newRow("option off") << 102 << false << 0 << volts("2.00");
}

void TestLiveView::idleTpsShown()
{
    QFETCH(int, count);
    QFETCH(bool, fixedIdle);
    QFETCH(int, tpsType);
    QFETCH(QString, shown);

    // Parameter 24 holds the added amount, 68 the fixed-idle option and 3 the sensor type, as the
    // data columns name them. 0.5 matches the 2.00 V that shows as 2.50 V.
    setStore(24, 0.5);
    setStore(68, fixedIdle ? 1 : 0);
    setStore(3, tpsType);
    auto window = makeWindow();
    // Before any tick, the idle TPS reads 0.00 V.
    QCOMPARE(label(*window, "LabelMinTps")->text(), volts("0.00"));
    m_link.liveBlocks[1] = slowBlock(0, 0, 0, count, 0);
    tick(*window);
    QCOMPARE(label(*window, "LabelMinTps")->text(), shown);
}

// ------------------------------------------------------------ actuator

void TestLiveView::bandsBesideTheTrack()
{
    setStore(36, 200); // upper limit
    setStore(35, 90);  // lower limit
    setStore(31, 30);  // idle up
    setStore(32, 20);  // idle down
    setStore(33, 60);  // off idle up
    setStore(34, 40);  // off idle down
    setStore(19, 10);  // just off idle
    auto window = makeWindow();
    auto* track = window->findChild<ActuatorTrack*>("TrackBarMax");
    // The limit captions show the stored limits as soon as the window is built, with no tick
    // needed.
    QCOMPARE(label(*window, "LabelLimSup")->text(), QStringLiteral("200"));
    QCOMPARE(label(*window, "LabelLimInf")->text(), QStringLiteral("90"));

    m_link.liveBlocks[0] = fastBlock(0, 0, 0, 1, 0, 0); // TPS zone 1
    m_link.liveBlocks[1] = slowBlock(0, 0, 0x01, 0, 100);
    tick(*window);
    // The track's highlighted range is the two limits turned upside down: 255 − 200 = 55 and 255 −
    // 90 = 165.
    QCOMPARE(track->selectionStart(), 55);
    QCOMPARE(track->selectionEnd(), 165);

    // Where the track draws its thumb for an actuator position (the track
    // runs from 255 at the top down to 0).
    const auto thumbAt = [track](int position) {
        return track->y() + track->positionY(255 - position);
    };
    // Two places on the track, each rounded to a pixel, make the bands'
    // ends differ by a pixel or two from the thumb's places.
    const auto spans = [&thumbAt](const QRect& band, int upTo, int downTo) {
        return qAbs(band.top() - thumbAt(upTo)) <= 2 &&
               qAbs(band.top() + band.height() - thumbAt(downTo)) <= 2;
    };
    QLabel* marker = label(*window, "LabelDef");
    const int middle = marker->y() + marker->height() / 2;
    // Off idle, zone 1: up 10 (fewer than 60); down 40 reaches below 90 -> 10.
    const QRect red = window->findChild<ColourCell*>("ShapeFMin")->geometry();
    QVERIFY(spans(red, 110, 90));
    // Idle: up 30, down 20 -> clipped to 10.
    const QRect aqua = window->findChild<ColourCell*>("ShapeMin")->geometry();
    QVERIFY(spans(aqua, 130, 90));
    // The marker's middle sits on the thumb at the default position.
    QCOMPARE(middle, thumbAt(100));
}

void TestLiveView::defaultMarkerFollowsTheDefault_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::newRow("800 pixels") << 800;
    QTest::newRow("1024 pixels") << 1024;
    QTest::newRow("640 pixels") << 640;
}

void TestLiveView::defaultMarkerFollowsTheDefault()
{
    QFETCH(int, screenWidth);
    Platform::setScreenWidthForTesting(screenWidth);
    auto window = makeWindow();
    // 798 is the window's width on the 800-pixel design screen, scaled by the width under test;
    // for example, 1024 gives mulDiv(798, 1024, 800).
    QCOMPARE(window->width(), Platform::mulDiv(798, screenWidth, 800));
    // The dial follows its scaled group.
    const QRect bevel = window->findChild<QFrame*>("BevelGiri")->geometry();
    // The dial's radius is two sevenths of its group's height, truncated by integer division.
    QCOMPARE(window->dialRadius(), bevel.height() * 2 / 7);

    auto* track = window->findChild<ActuatorTrack*>("TrackBarMax");
    QLabel* marker = label(*window, "LabelDef");
    for (int defaultPosition : {0, 128, 255}) {
        m_link.liveBlocks[1] = slowBlock(0, 0, 0, 0, defaultPosition);
        // Eleven ticks hold exactly one slow turn (ticks 1, 12 and 23 over the three passes), so
        // each pass shows the new default.
        tick(*window, 11);
        // The second default caption stays level with the marker, wherever the marker moves.
        QCOMPARE(label(*window, "LabelVisDef2")->y(), marker->y());
        // The marker points at the thumb when the actuator stands at the default.
        const int thumb = track->y() + track->positionY(255 - defaultPosition);
        QVERIFY(qAbs(marker->y() + marker->height() / 2 - thumb) <= 1);
    }
}

// ------------------------------------------------------------ polling

void TestLiveView::notConnectedNoticeFollowsTheLink_data()
{
    QTest::addColumn<bool>("connectedAtOpening");
    // "down" and "up": the link's message; "tick down" and "tick up": a tick
    // that finds the link so, without a message.
    QTest::addColumn<QStringList>("steps");
    // Whether the notice shows after opening, then after each step.
    QTest::addColumn<QList<bool>>("shown");
    QTest::newRow("connected") << true << QStringList{} << QList<bool>{false};
    QTest::newRow("opened without a connection") << false << QStringList{} << QList<bool>{true};
    QTest::newRow("the link drops and comes back")
        << true << QStringList{"down", "up"} << QList<bool>{false, true, false};
    QTest::newRow("the link comes back after opening without it")
        << false << QStringList{"up", "down"} << QList<bool>{true, false, true};
    QTest::newRow("a drop under another window")
        << true << QStringList{"front down", "front up"} << QList<bool>{false, true, false};
}

void TestLiveView::notConnectedNoticeFollowsTheLink()
{
    QFETCH(bool, connectedAtOpening);
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, shown);
    // Any queued news of the change is delivered before the window is built, so the window opens
    // on the link's present state.
    m_link.setConnected(connectedAtOpening);
    QCoreApplication::sendPostedEvents();
    // Non-zero readings, so that held values can be told apart from zeros.
    m_link.liveBlocks[0] = fastBlock(30, 100, 100, 0x11, 0xC4, 80);
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    tick(*window);
    QLabel* notice = label(*window, "LabelNonConnesso");
    QCOMPARE(notice->text(), QStringLiteral("Centralina non connessa"));
    QCOMPARE(notice->isVisible(), shown.at(0));

    for (int step = 0; step < steps.size(); ++step) {
        // "up" and "front up" reconnect the link; "down" and "front down" drop it.
        const bool up = steps[step].endsWith("up");
        // The news reaches the view whichever window is in front.
        std::unique_ptr<QDialog> front;
        if (steps[step].startsWith("front")) {
            // A child dialog takes the front and keeps the view behind it while the link changes.
            front = std::make_unique<QDialog>(window.get());
            front->show();
            QVERIFY(QTest::qWaitForWindowActive(front.get()));
        }
        m_link.setConnected(up);
        // QTRY waits because the notice follows the link's message, not a tick.
        QTRY_COMPARE(notice->isVisible(), shown.at(step + 1));
        // The values go grey under the notice, and come back with the link.
        QCOMPARE(window->findChild<QWidget*>("VeloNonConnesso")->isVisible(), shown.at(step + 1));
    }
    // The checks below need the notice on screen.
    if (!notice->isVisible())
        return;
    QWidget* veil = window->findChild<QWidget*>("VeloNonConnesso");
    // The veil covers the whole window but lets mouse events through, so the controls beneath
    // still respond.
    QCOMPARE(veil->geometry(), window->rect());
    QVERIFY(veil->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Over the values it warns about, which stay as last read.
    const QString speed = label(*window, "LabelGiri")->text();
    // While disconnected, a tick changes none of the shown values.
    tick(*window);
    QCOMPARE(label(*window, "LabelGiri")->text(), speed);
    // At its centre the notice is the topmost widget, above the veil and the values.
    QCOMPARE(window->childAt(notice->geometry().center()), notice);
    // The notice overlaps both display groups.
    for (const char* group : {"BevelGiri", "BevelAltri"})
        QVERIFY(notice->geometry().intersects(window->findChild<QFrame*>(group)->geometry()));
    QVERIFY(window->rect().contains(notice->geometry()));
}

// Maximised on a screen wider than the design's shape, the view stands in
// the middle; the painted dial goes with the controls around it.
void TestLiveView::dialStaysInItsBoxOnAWideScreen()
{
    Platform::setScreenSizeForTesting(QSize(1920, 1080));
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Leaving any maximised state lets setGeometry give the window an exact 1920-pixel width.
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(0, 20, 1920, 1060);
    QTRY_COMPARE(window->width(), 1920);
    const QRect bevel = window->findChild<QFrame*>(QStringLiteral("BevelGiri"))->geometry();
    // More than 200 pixels from the left edge shows the layout is centred, not held at the left.
    QVERIFY(bevel.left() > 200);
    QVERIFY(std::abs(window->dialCentre().x() - bevel.center().x()) <= 1);
    QVERIFY(bevel.contains(window->needleTip(4000)));
}

void TestLiveView::slowBlockEveryEleventhTick()
{
    auto window = makeWindow();
    QList<int> slowTicks;
    // 34 ticks cover four slow turns, enough to show the 11-tick spacing more than once.
    for (int tickNumber = 1; tickNumber <= 34; ++tickNumber) {
        m_link.clearCalls();
        tick(*window);
        // Every tick reads block 0 exactly once, whether or not it is a slow turn.
        QCOMPARE(m_link.callsStartingWith("ReadLiveBlock(0)").size(), 1);
        if (!m_link.callsStartingWith("ReadLiveBlock(1)").isEmpty())
            slowTicks << tickNumber;
    }
    // The first tick and every eleventh after it: 1, 12, 23, 34.
    QCOMPARE(slowTicks, (QList<int>{1, 12, 23, 34}));
}

void TestLiveView::failedReadKeepsValues()
{
    auto window = makeWindow();
    // Period 30 gives 4000 rpm; temperature 128 (24 °C) and level 77 are the slow values held
    // later.
    m_link.liveBlocks[0] = fastBlock(30, 128, 0, 0, 0, 50);
    m_link.liveBlocks[1] = slowBlock(128, 77, 0, 0, 0);
    tick(*window);
    QCOMPARE(label(*window, "LabelGiri")->text(), QStringLiteral("4000 rpm"));

    // Block 1 fails on its next turn; block 0 fails once in between.
    m_link.liveBlocks[0] = fastBlock(60, 0, 0, 0, 0, 60);
    m_link.liveBlocks[1] = slowBlock(51, 10, 0, 0, 0);
    // On tick 2 the fast read fails, and the displays keep tick 1's speed and position.
    m_link.liveResult = false;
    tick(*window);
    QCOMPARE(label(*window, "LabelGiri")->text(), QStringLiteral("4000 rpm"));
    QCOMPARE(label(*window, "LabelPos")->text(), QStringLiteral("50"));
    m_link.liveResult = true;
    // Ticks 3 to 11 succeed with period 60 (2000 rpm); tick 12 is the next slow turn.
    tick(*window, 9);
    m_link.clearCalls();
    // On tick 12 only the slow read fails: the hook sets the result before each call, based on the
    // call's name.
    m_link.onCall = [this](const QString& call) {
        m_link.liveResult = call != QLatin1String("ReadLiveBlock(1)");
    };
    tick(*window);
    QCOMPARE(m_link.callsStartingWith("ReadLiveBlock(1)").size(), 1);
    // 24 °C and 77 are still tick 1's values; the new slow block, with 59 °C and level 10, was
    // never taken.
    QCOMPARE(label(*window, "LabelTemp")->text(), degrees(24));
    QCOMPARE(label(*window, "LabelLivello")->text(), QStringLiteral("77"));
    QCOMPARE(label(*window, "LabelGiri")->text(), QStringLiteral("2000 rpm"));
    // A failed turn still waits the full countdown for the next.
    QCOMPARE(window->slowBlockCountdown(), TFormVisualizza::SlowBlockCountdown);
}

void TestLiveView::disconnectedReadsNothing()
{
    m_link.connected = false;
    auto window = makeWindow();
    m_link.liveBlocks[0] = fastBlock(30, 128, 128, 2, 0x04, 9);
    m_link.liveBlocks[1] = slowBlock(128, 5, 0x08, 100, 100);
    // Fifteen ticks, more than a slow period, without a single read.
    tick(*window, 15);
    QVERIFY(m_link.callsStartingWith("ReadLiveBlock").isEmpty());
    // The countdown stays at 0, so the first connected tick takes the slow block at once.
    QCOMPARE(window->slowBlockCountdown(), 0);
    // With nothing read, the displays keep their starting values: 0 rpm, 0.00 V, "n.d.", petrol,
    // no cut-off.
    QCOMPARE(label(*window, "LabelGiri")->text(), QStringLiteral("0 rpm"));
    QCOMPARE(label(*window, "LabelLambda")->text(), volts("0.00"));
    QCOMPARE(label(*window, "LabelTps")->text(), volts("0.00"));
    QCOMPARE(label(*window, "LabelTemp")->text(), QStringLiteral("n.d."));
    QCOMPARE(label(*window, "LabelMinTps")->text(), volts("0.00"));
    QCOMPARE(label(*window, "LabelLivello")->text(), QStringLiteral("0"));
    QCOMPARE(label(*window, "LabelDefault")->text(), QStringLiteral("0"));
    QCOMPARE(label(*window, "LabelComm")->text(), QStringLiteral("BENZINA"));
    QVERIFY(!label(*window, "LabelVisCutoff")->isVisibleTo(window.get()));

    // Once connected, the first tick reads both blocks.
    m_link.connected = true;
    tick(*window);
    // One fast read and one slow read.
    QCOMPARE(m_link.callsStartingWith("ReadLiveBlock").size(), 2);
    QCOMPARE(label(*window, "LabelGiri")->text(), QStringLiteral("4000 rpm"));
    QCOMPARE(label(*window, "LabelComm")->text(), QStringLiteral("GAS"));

    // Connection lost: the last values stay, the countdown stands still.
    m_link.connected = false;
    // Kept to show that disconnected ticks do not count down.
    const int countdown = window->slowBlockCountdown();
    m_link.clearCalls();
    tick(*window, 30);
    QCOMPARE(m_link.callsStartingWith("ReadLiveBlock").size(), 0);
    QCOMPARE(window->slowBlockCountdown(), countdown);
    QCOMPARE(label(*window, "LabelGiri")->text(), QStringLiteral("4000 rpm"));
}

// ------------------------------------------------------------ layout and dial

void TestLiveView::secondKindLayout()
{
    // This window is built before secondKind is set and keeps the first layout, so the flag only
    // takes effect when a window is built.
    auto first = makeWindow();
    m_confCar->secondKind = true;
    auto second = makeWindow();
    for (const char* name : {"BevelAltri", "BevelAltriTitolo"}) {
        QVERIFY(first->findChild<QFrame*>(name)->isVisibleTo(first.get()));
        QVERIFY(!second->findChild<QFrame*>(name)->isVisibleTo(second.get()));
    }
    for (const char* name : {"LabelVisAltri", "LabelVisTemp", "LabelTemp", "LabelVisLivello",
                             "LabelLivello", "LabelVisFunz"}) {
        QVERIFY2(label(*first, name)->isVisibleTo(first.get()), name);
        QVERIFY2(!label(*second, name)->isVisibleTo(second.get()), name);
    }
    QVERIFY(label(*second, "LabelComm")->isVisibleTo(second.get()));
    // In the second layout the speed group widens to the TPS group's width.
    const int tpsWidth = second->findChild<QFrame*>("BevelTps")->width();
    QCOMPARE(second->findChild<QFrame*>("BevelGiri")->width(), tpsWidth);
    QVERIFY(first->findChild<QFrame*>("BevelGiri")->width() < tpsWidth);
    // The dial moves to the middle of the wider group.
    const QRect bevel = second->findChild<QFrame*>("BevelGiri")->geometry();
    QCOMPARE(second->dialCentre(),
             QPoint(bevel.left() + bevel.width() / 2, bevel.top() + bevel.height() / 2));
    QCOMPARE(second->dialRadius(), bevel.height() * 2 / 7);
    QLabel* three = label(*second, "LabelRifGiri4");
    QCOMPARE(three->text(), QStringLiteral("3"));
    // The "3" mark sits 5 pixels left of the dial's centre and radius + 20 pixels above it.
    QCOMPARE(three->pos(), second->dialCentre() - QPoint(5, second->dialRadius() + 20));
}

void TestLiveView::actuatorCaptionsStayReadable_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("screenWidth");
    // Three languages at two widths give six data rows.
    for (const char* language : {"Italiano", "Espanol", "Deutsch"})
        for (int width : {800, 1024})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(language).arg(width)))
                << QString::fromLatin1(language) << width;
}

// "Predeterminada" and "Grundstellung" beside their boxes: never smaller than
// a little under the window's text, on two lines rather than cut.
void TestLiveView::actuatorCaptionsStayReadable()
{
    QFETCH(QString, language);
    QFETCH(int, screenWidth);
    m_dictionary->setLanguage(language);
    Platform::setScreenWidthForTesting(screenWidth);
    auto window = makeWindow();
    // Three quarters of the window's pixel size is the smallest caption size allowed.
    const int smallest = window->font().pixelSize() * 3 / 4;
    const std::pair<const char*, const char*> rows[] = {{"LabelVisPos", "LabelPos"},
                                                        {"LabelVisDefault", "LabelDefault"}};
    for (const auto& [captionName, valueName] : rows) {
        QLabel* caption = label(*window, captionName);
        const QRect value = label(*window, valueName)->geometry();
        // The caption's text is the whole dictionary entry, looked up under the label's own object
        // name.
        QCOMPARE(caption->text(), m_dictionary->text(QString::fromLatin1(captionName)));
        QVERIFY2(caption->font().pixelSize() >= smallest,
                 qPrintable(QStringLiteral("%1 px").arg(caption->font().pixelSize())));
        const QFontMetrics metrics(caption->font());
        // Every word within the room left of the box, every line within
        // the label's height.
        for (const QString& word : caption->text().split(QLatin1Char(' ')))
            QVERIFY2(caption->x() + metrics.horizontalAdvance(word) < value.left(),
                     qPrintable(word));
        QVERIFY(caption->geometry().right() < value.left());
        // A wrapped caption must need no more height than it has at its width; an unwrapped one
        // must fit its text on one line.
        if (caption->wordWrap())
            QVERIFY(caption->heightForWidth(caption->width()) <= caption->height());
        else
            QVERIFY(metrics.horizontalAdvance(caption->text()) <= caption->width());
        // Beside its own box, clear of the other row's.
        QVERIFY(caption->geometry().center().y() >= value.top());
        QVERIFY(caption->geometry().center().y() <= value.bottom());
    }
    // The two captions must not overlap each other.
    QVERIFY(!label(*window, "LabelVisPos")
                 ->geometry()
                 .intersects(label(*window, "LabelVisDefault")->geometry()));
}

void TestLiveView::dialCaptionStaysOnTheFace_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("screenWidth");
    for (const char* language : {"Italiano", "English", "Espanol", "Francais", "Deutsch"})
        for (int width : {800, 1280})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(language).arg(width)))
                << QString::fromLatin1(language) << width;
}

// "U/min x 1000" is wider than "rpm x 1000": every corner of the caption
// stays inside the face's ring, under the hub.
void TestLiveView::dialCaptionStaysOnTheFace()
{
    QFETCH(QString, language);
    QFETCH(int, screenWidth);
    m_dictionary->setLanguage(language);
    Platform::setScreenWidthForTesting(screenWidth);
    auto window = makeWindow();
    QLabel* caption = label(*window, "LabelVisContaGiri");
    const QPoint centre = window->dialCentre();
    // The face is taken as the dial's radius less 4 pixels.
    const int inner = window->dialRadius() - 4;
    const QRect text = caption->geometry();
    QVERIFY(text.width() >= caption->fontMetrics().horizontalAdvance(caption->text()));
    for (const QPoint& corner :
         {text.topLeft(), text.topRight(), text.bottomLeft(), text.bottomRight()}) {
        // A rectangle lies inside a circle when all four of its corners do, so checking the
        // corners keeps the whole caption on the face.
        const QPoint offset = corner - centre;
        QVERIFY2(
            std::hypot(offset.x(), offset.y()) <= inner,
            qPrintable(QStringLiteral("%1,%2 is off the face").arg(corner.x()).arg(corner.y())));
    }
    QVERIFY(text.top() > centre.y());
    QVERIFY(qAbs(text.center().x() - centre.x()) <= 1);
}

void TestLiveView::needleDirection_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QPointF>("direction");
    // Period 0 reads 0 rpm, and periods 40 and 20 give 3000 and 6000.
    QTest::newRow("0 rpm: lower left") << 0 << 0 << QPointF(-1, 1);
    QTest::newRow("3000 rpm: up") << 40 << 3000 << QPointF(0, -1);
    QTest::newRow("6000 rpm: lower right") << 20 << 6000 << QPointF(1, 1);
}

void TestLiveView::needleDirection()
{
    QFETCH(int, period);
    QFETCH(int, speed);
    QFETCH(QPointF, direction);

    auto window = makeWindow();
    m_link.liveBlocks[0] = fastBlock(period, 0, 0, 0, 0, 0);
    tick(*window);
    QCOMPARE(window->rpm(), speed);
    const QImage image = window->grab().toImage();
    const QPoint centre = window->dialCentre();
    // Each direction is sampled at 0.45 of the radius from the centre.
    const double reach = window->dialRadius() * 0.45;
    auto at = [&](const QPointF& towards) {
        // Directions are normalised, so (-1, 1) is the diagonal toward the lower left, with y
        // growing downward on screen.
        const QPointF unit = towards / std::hypot(towards.x(), towards.y());
        return image.pixelColor((centre + unit * reach).toPoint());
    };
    const QColor face(0x0A, 0x24, 0x6A);
    // The needle's direction shows white. Of the four directions sampled, (0, 1) straight down is
    // never a needle direction here, so it always shows the face.
    QCOMPARE(at(direction), QColor(Qt::white));
    for (const QPointF& other : {QPointF(-1, 1), QPointF(0, -1), QPointF(1, 1), QPointF(0, 1)})
        if (other != direction)
            QCOMPARE(at(other), face);
}

// Paints go only where something changed: a tick that changes only the speed
// repaints the needle's strip, not the window.
class PaintSpy : public QObject
{
public:
    // The union of every region painted while the spy is installed.
    QRegion region;
    int paints = 0;
    // Counts the paint events of every object it filters; returning false lets each event still
    // reach its widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

void TestLiveView::onlyTheNeedleIsRepainted()
{
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    m_link.liveBlocks[0] = fastBlock(40, 0, 0, 0, 0, 0);
    // Twelve ticks include the slow turns on ticks 1 and 12, so the next tick reads only block 0,
    // with the same bytes.
    tick(*window, 12);
    // Paints still pending from the ticks and the first show are flushed before the spies go in.
    QCoreApplication::processEvents();

    // A tick that changes nothing paints nothing, neither the window nor
    // any control in it.
    PaintSpy quiet;
    window->installEventFilter(&quiet);
    // Each child gets the filter too, because a child's paint events go to the child, not to the
    // window.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(&quiet);
    tick(*window);
    QCoreApplication::processEvents();
    QCOMPARE(quiet.paints, 0);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->removeEventFilter(&quiet);
    window->removeEventFilter(&quiet);

    // This spy watches only the window, where the dial is painted.
    PaintSpy spy;
    window->installEventFilter(&spy);

    m_link.liveBlocks[0] = fastBlock(30, 0, 0, 0, 0, 0); // 3000 -> 4000 rpm
    tick(*window);
    QCoreApplication::processEvents();
    QVERIFY(spy.paints > 0);
    const QRect painted = spy.region.boundingRect();
    const int radius = window->dialRadius();
    // The painted bounds stay within the radius plus 8 pixels each way, yet still cover the centre
    // and both the old and new needle tips.
    QVERIFY2(
        painted.width() <= radius + 8 && painted.height() <= radius + 8,
        qPrintable(QStringLiteral("painted %1x%2").arg(painted.width()).arg(painted.height())));
    QVERIFY(painted.contains(window->dialCentre()));
    QVERIFY(painted.contains(window->needleTip(4000)));
    QVERIFY(painted.contains(window->needleTip(3000)));

    // Without a connection the needle stays where it is drawn.
    m_link.connected = false;
    // Three disconnected ticks must paint nothing.
    PaintSpy disconnected;
    window->installEventFilter(&disconnected);
    tick(*window, 3);
    QCoreApplication::processEvents();
    QCOMPARE(disconnected.paints, 0);
}

// ------------------------------------------------------------ dictionary, opening

void TestLiveView::captionsComeFromTheDictionary()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A dBase dictionary table with a key column and one language column, written with shapelib's
    // DBF calls into a throwaway folder.
    DBFHandle table =
        DBFCreateEx(QFile::encodeName(folder.filePath("Dizionario.dbf")).constData(), "LDID/87");
    QVERIFY(table);
    DBFAddField(table, "IDENTIF", FTString, 30, 0);
    DBFAddField(table, "English", FTString, 100, 0);
    int row = 0;
    QStringList keys = {"MenuLingua"};
    // Every key the view translates, plus MenuLingua.
    keys << keysOf(TFormVisualizza::translationTable());
    for (const QString& key : keys) {
        // Each text is longer than any length the view allows: cut texts
        // show that the length was applied.
        const QString text =
            key == "UnitaVolt"
                ? QStringLiteral("Volts and more")
                : QStringLiteral("T_%1_0123456789012345678901234567890123456789012345678901")
                      .arg(key);
        // Keys and texts go in as Latin-1 bytes, one row each.
        DBFWriteStringAttribute(table, row, 0, key.toLatin1().constData());
        DBFWriteStringAttribute(table, row, 1, text.toLatin1().constData());
        ++row;
    }
    DBFClose(table);
    TModuloLingua dictionary;
    // The table is loaded from the folder, and English becomes the current language.
    QVERIFY(dictionary.LoadDictionary(folder.path(), "Dizionario.dbf"));
    dictionary.SetCurrentLanguage("English");

    auto window = makeWindow();
    // No message box, so every key the view asked for was found.
    QCOMPARE(m_platform->messages.count(), 0);
    // Each text is the long entry cut to its control's own length: 10 characters for this label
    // ("T_LabelVis"), 20 for LabelVisAtt and 5 for LabelVisDef2.
    QCOMPARE(label(*window, "LabelVisLambda")->text(), QStringLiteral("T_LabelVis"));
    QCOMPARE(label(*window, "LabelVisAtt")->text(), QStringLiteral("T_LabelVisAtt_012345"));
    QCOMPARE(label(*window, "LabelVisDef2")->text(), QStringLiteral("T_Lab"));
    QCOMPARE(window->findChild<QPushButton*>("ButtonEsci")->text(), QStringLiteral("T_ButtonEs"));
    // The title is cut to 50 characters.
    QCOMPARE(window->windowTitle().size(), 50);
    QCOMPARE(label(*window, "LabelComm")->text(), QStringLiteral("T_LabelFunzBenz"));
    tick(*window);
    // UnitaVolt, "Volts and more", cut to five characters, gives "Volts".
    QCOMPARE(label(*window, "LabelLambda")->text(), QStringLiteral("0.00 Volts"));
    QCOMPARE(label(*window, "LabelGiri")->text(), QStringLiteral("0 T_Uni"));
    QCOMPARE(label(*window, "LabelTemp")->text(), QStringLiteral("T_Mes"));
    // The not-connected notice is cut to 30 characters.
    QCOMPARE(label(*window, "LabelNonConnesso")->text(),
             QStringLiteral("T_MessNoConn_0123456789012345678901234567890123456789012345678901")
                 .left(30));
}

void TestLiveView::opensModallyAtTheTopLeftAndCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("F12") << int(Qt::Key_F12);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestLiveView::opensModallyAtTheTopLeftAndCloses()
{
    QFETCH(int, key);
    QWidget owner;
    bool answered = false;
    QPoint shownAt(-1, -1);
    QPointer<QDialog> opened;
    // The callback runs while the modal view is open: it records the view's position and sends the
    // closing key to the focused control or the view.
    m_platform->modals.expectWindow<TFormVisualizza>([&](TFormVisualizza& dialog) {
        answered = true;
        opened = &dialog;
        shownAt = dialog.pos();
        QWidget* focused = dialog.focusWidget();
        QTest::keyClick(focused ? focused : &dialog, Qt::Key(key));
    });
    // Returns once the key has closed the view.
    TFormVisualizza::openModal(&owner, *m_session);
    QVERIFY(answered);
    QCOMPARE(shownAt, QPoint(0, 0));
    // Freed when it closed.
    QVERIFY(opened.isNull());
}

void TestLiveView::writesNothing()
{
    auto window = makeWindow();
    m_link.liveBlocks[0] = fastBlock(30, 100, 100, 0x11, 0xC4, 80);
    m_link.liveBlocks[1] = slowBlock(100, 50, 0x09, 100, 90);
    // Twenty-five ticks, including slow turns on ticks 1, 12 and 23.
    tick(*window, 25);
    // Only connection checks, live reads and parameter reads may appear in the log; any other call
    // fails and is named.
    for (const QString& call : m_link.calls)
        QVERIFY2(call.startsWith("IsConnected") || call.startsWith("ReadLiveBlock") ||
                     call.startsWith("ReadParameter"),
                 qPrintable(call));
}

// ------------------------------------------------------------ datalog

namespace {

// Where a user's key goes: the focused control, else the window.
QWidget* keyTarget(QWidget& window)
{
    return window.focusWidget() ? window.focusWidget() : &window;
}

} // namespace

void TestLiveView::recordingStartsAndStops_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("F9") << true;
    QTest::newRow("button") << false;
}

void TestLiveView::recordingStartsAndStops()
{
    QFETCH(bool, byKey);
    // The recording tests need a temporary program folder for their Datalog folder.
    installProgramFolder();
    auto window = makeWindow();
    window->show();
    // Keys go to the focused control, so the window must be active first.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* button = window->findChild<QPushButton*>("ButtonRegistra");
    QLabel* mark = label(*window, "LabelRegistrazione");
    const auto press = [&]() {
        if (byKey)
            QTest::keyClick(keyTarget(*window), Qt::Key_F9);
        else
            QTest::mouseClick(button, Qt::LeftButton);
    };
    // The same button both starts and stops recording, and its text tells which it will do.
    QCOMPARE(button->text(), QStringLiteral("&Registra (F9)"));
    QVERIFY(!mark->isVisible());

    press();
    QVERIFY(window->isRecording());
    QCOMPARE(button->text(), QStringLiteral("&Ferma (F9)"));
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), QStringLiteral("Registrazione 00:00"));
    // A look at the window while it records, when asked for.
    const QString renderFolder = qEnvironmentVariable("MIRAVO_RENDER_DIR");
    if (!renderFolder.isEmpty())
        QVERIFY(window->grab().save(renderFolder + QStringLiteral("/FormVisualizza.png")));
    // The new file lies in the Datalog folder under the program folder, and its name starts with
    // "Datalog_".
    const QFileInfo file(window->datalogPath());
    QCOMPARE(file.absolutePath(), m_programFolder->path() + QStringLiteral("/Datalog"));
    QVERIFY2(file.fileName().startsWith(QLatin1String("Datalog_")), qPrintable(file.fileName()));
    // Three recorded ticks, so three rows.
    tick(*window, 3);

    press();
    QVERIFY(!window->isRecording());
    QCOMPARE(button->text(), QStringLiteral("&Registra (F9)"));
    // Where the recording went, so that it can be found.
    QVERIFY(mark->isVisible());
    // After stopping, the mark stays visible and names the file relative to the program folder.
    QCOMPARE(mark->text(), QStringLiteral("Registrato in Datalog/") + file.fileName());
    // Stopped: the ticks go on, the file takes no more rows.
    tick(*window, 3);
    const Datalog::ReadResult read = Datalog::read(file.filePath());
    QVERIFY(read.ok());
    // Only the three ticks taken while recording are in the file.
    QCOMPARE(read.rows.size(), 3);
    QCOMPARE(m_platform->messages.count(), 0);
}

void TestLiveView::recordedNoticeShowsTheWholeFileName_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("screenWidth");
    QTest::newRow("Deutsch, 1024") << "Deutsch" << 1024;
    QTest::newRow("Espanol, 1024") << "Espanol" << 1024;
    QTest::newRow("Deutsch, 800") << "Deutsch" << 800;
}

// "Aufgezeichnet in Datalog/Datalog_....csv": the file's name is read to
// the end, the whole path is in the tip.
void TestLiveView::recordedNoticeShowsTheWholeFileName()
{
    QFETCH(QString, language);
    QFETCH(int, screenWidth);
    m_dictionary->setLanguage(language);
    Platform::setScreenWidthForTesting(screenWidth);
    installProgramFolder();
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(keyTarget(*window), Qt::Key_F9);
    QVERIFY(window->isRecording());
    tick(*window);
    QTest::keyClick(keyTarget(*window), Qt::Key_F9);
    QVERIFY(!window->isRecording());

    QLabel* mark = label(*window, "LabelRegistrazione");
    QVERIFY(mark->isVisible());
    const QFileInfo file(window->datalogPath());
    // The expected text is the dictionary's TestoRegistrato entry with "Datalog/" and the file
    // name put in place of its argument.
    const QString whole = m_dictionary->text(QStringLiteral("TestoRegistrato"))
                              .arg(QStringLiteral("Datalog/") + file.fileName());
    QVERIFY2(mark->text().endsWith(file.fileName()), qPrintable(mark->text()));
    QCOMPARE(mark->text(), whole);
    // On two lines at most, the name whole on its own.
    const QFontMetrics metrics(mark->font());
    // Wrapping can only break between words, so each space-separated word, including the whole
    // file name, must fit the label's content width.
    for (const QString& word : mark->text().split(QLatin1Char(' ')))
        QVERIFY2(
            metrics.horizontalAdvance(word) <= mark->contentsRect().width(),
            qPrintable(
                QStringLiteral("%1: %2 px of room").arg(word).arg(mark->contentsRect().width())));
    QVERIFY(mark->wordWrap());
    QVERIFY(mark->heightForWidth(mark->width()) <= mark->height());
    // The tooltip holds the full path with the platform's separators.
    QCOMPARE(mark->toolTip(), QDir::toNativeSeparators(file.filePath()));
    // Clear of the buttons on either side.
    QVERIFY(mark->geometry().left() >
            window->findChild<QPushButton*>("ButtonRegistra")->geometry().right());
    QVERIFY(mark->geometry().right() <
            window->findChild<QPushButton*>("ButtonEsci")->geometry().left());
}

void TestLiveView::recordingPausesWithoutTheEcu()
{
    installProgramFolder();
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QLabel* mark = label(*window, "LabelRegistrazione");
    QTest::keyClick(keyTarget(*window), Qt::Key_F9);
    QVERIFY(window->isRecording());
    // Two connected ticks give two rows.
    tick(*window, 2);
    // The drop is delivered before the next ticks.
    m_link.setConnected(false);
    QCoreApplication::sendPostedEvents();
    // Two disconnected ticks add no rows, and the mark shows the pause.
    tick(*window, 2);
    QCOMPARE(mark->text(), QStringLiteral("Registrazione in pausa 00:00"));
    m_link.setConnected(true);
    QCoreApplication::sendPostedEvents();
    // One more connected tick gives the third row.
    tick(*window);
    QCOMPARE(mark->text(), QStringLiteral("Registrazione 00:00"));
    const QString path = window->datalogPath();
    QTest::keyClick(keyTarget(*window), Qt::Key_F9);
    // The rows of the ticks with the ECU only.
    const Datalog::ReadResult read = Datalog::read(path);
    QVERIFY(read.ok());
    QCOMPARE(read.rows.size(), 3);
}

void TestLiveView::recordingHoldsWhatTheViewShows()
{
    installProgramFolder();
    auto window = makeWindow();
    // The window is never shown; the key is sent straight to it.
    QTest::keyClick(window.get(), Qt::Key_F9);
    QVERIFY(window->isRecording());

    struct Shown
    {
        QString speed, lambda, tps, position, idleTps, temperature, level, state, defaultText;
        bool cutoff;
    };
    // One entry per tick, holding what the labels showed after that tick.
    QVector<Shown> shown;
    for (int tickNumber = 0; tickNumber < 25; ++tickNumber) {
        // Every field changes from tick to tick: cut-off bit 0x04 is set when tickNumber is a
        // multiple of 3, and fuel bit 0x08 gives gas from tickNumber 12.
        m_link.liveBlocks[0] = fastBlock(20 + tickNumber, 3 * tickNumber, 100 + tickNumber,
                                         tickNumber % 4, tickNumber % 3 ? 0 : 0x04, tickNumber);
        // Slow values are taken only at tickNumber 0, 11 and 22, so the rows in between carry the
        // last slow block read, just as the labels do.
        m_link.liveBlocks[1] = slowBlock(100 + tickNumber, 200 - tickNumber,
                                         tickNumber < 12 ? 0x00 : 0x08, 30 + tickNumber, 90);
        tick(*window);
        shown.append({label(*window, "LabelGiri")->text(), label(*window, "LabelLambda")->text(),
                      label(*window, "LabelTps")->text(), label(*window, "LabelPos")->text(),
                      label(*window, "LabelMinTps")->text(), label(*window, "LabelTemp")->text(),
                      label(*window, "LabelLivello")->text(), label(*window, "LabelComm")->text(),
                      label(*window, "LabelDefault")->text(),
                      label(*window, "LabelVisCutoff")->isVisibleTo(window.get())});
    }
    // Recording reads nothing of its own: one fast read a tick, the slow
    // block on ticks 1, 12 and 23.
    QCOMPARE(m_link.callsStartingWith("ReadLiveBlock").size(), 25 + 3);
    // The link drops: no rows while nothing is read.
    m_link.connected = false;
    // Five disconnected ticks add no rows.
    tick(*window, 5);
    QTest::keyClick(window.get(), Qt::Key_F9);
    QVERIFY(!window->isRecording());

    const Datalog::ReadResult read = Datalog::read(window->datalogPath());
    QVERIFY(read.ok());
    QCOMPARE(read.rows.size(), 25);
    for (int row = 0; row < 25; ++row) {
        const Datalog::Row& r = read.rows[row];
        const Shown& s = shown[row];
        // The row keeps volts in hundredths; this writes them with two decimals and " V", as the
        // labels show them.
        const auto voltText = [](int hundredths) {
            return QString::number(hundredths / 100.0, 'f', 2) + QStringLiteral(" V");
        };
        QCOMPARE(QStringLiteral("%1 rpm").arg(r.fast.rpm), s.speed);
        QCOMPARE(voltText(r.fast.lambda), s.lambda);
        QCOMPARE(voltText(r.fast.tps), s.tps);
        QCOMPARE(QString::number(r.fast.actuatorPosition), s.position);
        QCOMPARE(r.fast.cutoff, s.cutoff);
        QCOMPARE(voltText(r.slow.idleTps), s.idleTps);
        QCOMPARE(degrees(r.slow.temperature), s.temperature);
        QCOMPARE(QString::number(r.slow.gasLevel), s.level);
        QCOMPARE(QString::number(r.slow.defaultPosition), s.defaultText);
        QCOMPARE(r.slow.onGas ? QStringLiteral("GAS") : QStringLiteral("BENZINA"), s.state);
    }
    QCOMPARE(m_platform->messages.count(), 0);
}

void TestLiveView::closingTheViewEndsTheDatalog()
{
    installProgramFolder();
    auto window = makeWindow();
    QTest::keyClick(window.get(), Qt::Key_F9);
    tick(*window, 4);
    const QString path = window->datalogPath();
    // Destroying the window ends the recording, and the file then reads back whole with its four
    // rows.
    window.reset();
    const Datalog::ReadResult read = Datalog::read(path);
    QVERIFY(read.ok());
    QCOMPARE(read.rows.size(), 4);
}

void TestLiveView::datalogFolderThatCannotBeMade()
{
    installProgramFolder();
    // A file where the folder should go.
    QFile blocker(m_programFolder->filePath(QStringLiteral("Datalog")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto window = makeWindow();
    m_platform->messages.expect(QMessageBox::Ok);
    QTest::keyClick(window.get(), Qt::Key_F9);
    QCOMPARE(m_platform->messages.count(), 1);
    QCOMPARE(m_platform->messages.last().icon, QMessageBox::Critical);
    // The box's caption is the view's own title.
    QCOMPARE(m_platform->messages.last().caption, window->windowTitle());
    QCOMPARE(m_platform->messages.last().text,
             QStringLiteral("Impossibile registrare il datalog %1.\n\nLa cartella dei datalog non "
                            "si pu\u00F2 creare.")
                 .arg(QDir::toNativeSeparators(blocker.fileName())));
    // Nothing starts: the button keeps its start text and no recording mark shows.
    QVERIFY(!window->isRecording());
    QCOMPARE(window->findChild<QPushButton*>("ButtonRegistra")->text(),
             QStringLiteral("&Registra (F9)"));
    QVERIFY(!label(*window, "LabelRegistrazione")->isVisibleTo(window.get()));
}

void TestLiveView::fullDiskStopsTheRecording()
{
    installProgramFolder();
    auto window = makeWindow();
    // An earlier recording, which the stopped one must not be taken for.
    QTest::keyClick(window.get(), Qt::Key_F9);
    QTest::keyClick(window.get(), Qt::Key_F9);
    QVERIFY(label(*window, "LabelRegistrazione")->isVisibleTo(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F9);
    QVERIFY(window->isRecording());
    // The disk holds the header and 150 bytes more.
    const QString path = m_programFolder->filePath(QStringLiteral("full.csv"));
    // The file takes the header's size + 1 + 150 bytes: the header line with its line end, then
    // room for 150 more.
    auto file = std::make_unique<FillingFile>(path, Datalog::header().size() + 1 + 150);
    QVERIFY(file->open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // The writer takes over this file in place of the one F9 created.
    QVERIFY(window->datalogWriter().open(std::move(file)));

    m_link.liveBlocks[0] = fastBlock(30, 100, 100, 0, 0, 90);
    m_platform->messages.expect(QMessageBox::Ok);
    // Ten ticks of constant readings must outgrow the 150 bytes, so a write fails partway.
    tick(*window, 10);
    // Exactly one error box for the whole failure, not one per tick.
    QCOMPARE(m_platform->messages.count(), 1);
    QVERIFY2(
        m_platform->messages.last().text.startsWith(QStringLiteral("Registrazione interrotta")),
        qPrintable(m_platform->messages.last().text));
    QVERIFY(!window->isRecording());
    QCOMPARE(window->findChild<QPushButton*>("ButtonRegistra")->text(),
             QStringLiteral("&Registra (F9)"));
    // The earlier recording's notice is hidden too, so the failed recording is not shown as saved.
    QVERIFY(!label(*window, "LabelRegistrazione")->isVisibleTo(window.get()));

    // What fitted stays readable, in whole rows.
    const Datalog::ReadResult read = Datalog::read(path);
    QVERIFY(read.ok());
    QVERIFY(!read.rows.isEmpty());
    // Only whole rows count: with rows of 45 bytes, for example, 150 / 45 = 3 rows read back, and
    // a partial fourth row does not.
    QCOMPARE(read.rows.size(), 150 / int(Datalog::rowText(read.rows.first()).size()));
}

QTEST_MAIN(TestLiveView)
#include "tst_liveview.moc"
