// The news of the link reaches every open window, and the reconnection
// watch, whichever window is on top: the cable pulled and put back with
// each window the program opens in front.
#include "MainWindowFixture.h"
#include "WindowKinds.h"

#include "EcuSession.h"
#include "editors/RowEditor.h"
#include "editors/TFormSensore.h"
#include "editors/TFormVettura.h"
#include "main/ConnectionController.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <vector>

namespace {

const IdentificationBlock FirstEcu{5, 0, 1, 31};

} // namespace

class TestLinkUnderWindows : public QObject
{
    Q_OBJECT

private slots:
    void init() { fixture.reset(); }
    void cleanup() { QVERIFY(fixture.verify()); }

    void lostAndBackWhicheverWindowIsOnTop_data();
    void lostAndBackWhicheverWindowIsOnTop();
    void anotherEcuReadUnderTheCalibration();

private:
    // A main window shown and connected to the first ECU.
    std::unique_ptr<TFormMain> connectedMainWindow();
    // Opens each kind over the one before, modally as the program does,
    // the last one in front.
    std::vector<std::unique_ptr<QWidget>> openOver(QWidget* owner, const QStringList& kinds);
    // What the window says of the link.
    bool showsConnected(QWidget& window) const;

    MainWindowFixture fixture;
};

std::unique_ptr<TFormMain> TestLinkUnderWindows::connectedMainWindow()
{
    fixture.link->identifyAs(FirstEcu);
    fixture.link->readValues[56] = {60};
    auto window = fixture.mainWindowShown({});
    actionNamed(*window, "ActionConnetti")->trigger();
    [&] { QTRY_COMPARE(window->statusText(0), shippedText("MessConn")); }();
    return window;
}

std::vector<std::unique_ptr<QWidget>> TestLinkUnderWindows::openOver(QWidget* owner,
                                                                     const QStringList& kinds)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    for (const QString& kind : kinds) {
        std::unique_ptr<QWidget> window = windowKinds().at(kind).open(owner, *fixture.session);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return {};
        owner = window.get();
        windows.push_back(std::move(window));
    }
    return windows;
}

bool TestLinkUnderWindows::showsConnected(QWidget& window) const
{
    if (auto* main = qobject_cast<TFormMain*>(&window))
        return main->statusText(0) == shippedText("MessConn");
    if (auto* sensor = qobject_cast<TFormSensore*>(&window))
        return sensor->LabelvSens->text() != shippedText("MessND").left(5);
    auto* notice = window.findChild<QLabel*>(QStringLiteral("LabelNonConnesso"));
    return notice && notice->isHidden();
}

// Each row: the window in front, and the one it was opened over (besides
// the main window).
void TestLinkUnderWindows::lostAndBackWhicheverWindowIsOnTop_data()
{
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("main window") << QStringList{};
    QTest::newRow("live view") << QStringList{"live view"};
    QTest::newRow("vehicle window") << QStringList{"vehicle configuration"};
    QTest::newRow("optional window") << QStringList{"optional configuration"};
    QTest::newRow("software window") << QStringList{"software configuration"};
    QTest::newRow("diagnosis") << QStringList{"diagnosis"};
    QTest::newRow("original indicator") << QStringList{"original indicator"};
    QTest::newRow("calibration") << QStringList{"vehicle configuration", "level sensor"};
    QTest::newRow("emulation designer") << QStringList{"vehicle configuration", "lambda emulation"};
}

void TestLinkUnderWindows::lostAndBackWhicheverWindowIsOnTop()
{
    QFETCH(QStringList, opened);
    FakeLink& link = *fixture.link;
    auto main = connectedMainWindow();
    std::vector<std::unique_ptr<QWidget>> windows = openOver(main.get(), opened);
    QCOMPARE(int(windows.size()), opened.size());
    std::vector<QWidget*> open{main.get()};
    for (const auto& window : windows)
        open.push_back(window.get());
    for (QWidget* window : open)
        QTRY_VERIFY2(showsConnected(*window), qPrintable(window->objectName()));

    // The cable is pulled: the link says so as the real one does.
    link.setConnected(false);
    QTRY_VERIFY(main->connection().reconnectionTimer()->isActive());
    QCOMPARE(main->connection().reconnectionWatch().state(), ReconnectionWatch::State::Watching);
    QCOMPARE(fixture.session->linkState(), EcuSession::LinkState::Watching);
    for (QWidget* window : open)
        QTRY_VERIFY2(!showsConnected(*window), qPrintable(window->objectName()));

    // Put back: the watch's next try finds it, and every window follows.
    link.probeResult = 1;
    link.clearCalls();
    main->connection().watchTick();
    QTRY_COMPARE(fixture.session->linkState(), EcuSession::LinkState::Back);
    for (QWidget* window : open)
        QTRY_VERIFY2(showsConnected(*window), qPrintable(window->objectName()));
    if (opened.contains(QStringLiteral("live view"))) {
        link.clearCalls();
        QTRY_VERIFY(!link.callsStartingWith(QStringLiteral("ReadLiveBlock")).isEmpty());
    }
    // Nothing is written to an ECU that came back.
    QVERIFY(link.callsStartingWith(QStringLiteral("Write")).isEmpty());
    // The one in front goes first: each is its owner's child.
    while (!windows.empty())
        windows.pop_back();
}

void TestLinkUnderWindows::anotherEcuReadUnderTheCalibration()
{
    FakeLink& link = *fixture.link;
    auto main = connectedMainWindow();
    std::vector<std::unique_ptr<QWidget>> windows =
        openOver(main.get(), {"vehicle configuration", "level sensor"});
    QCOMPARE(int(windows.size()), 2);
    auto* vehicle = static_cast<TFormVettura*>(windows[0].get());
    QLineEdit* changeOver = vehicle->editor().edit(TFormVettura::RowGiriCambio);
    const QString before = changeOver->text();

    link.setConnected(false);
    QTRY_VERIFY(main->connection().reconnectionTimer()->isActive());
    // Another car on the cable: it is said, and read whole.
    link.identifyAs({6, 0, 1, 32});
    link.readValues[56] = {40};
    link.probeResult = 1;
    fixture.platform.messages.expect(QMessageBox::Ok);
    main->connection().watchTick();
    QCOMPARE(fixture.platform.messages.last().text, shippedText("MessAltraCentralina"));
    QCOMPARE(*fixture.store->SlotOf(56), 40);

    windows[1]->close();
    windows.pop_back();
    // The vehicle window shows the new ECU's values, not the first one's.
    QTRY_VERIFY(changeOver->text() != before);
    QCOMPARE(changeOver->text(), QString::number(fixture.store->GetParameter(56)));
    windows.clear();
}

QTEST_MAIN(TestLinkUnderWindows)
#include "tst_linkunderwindows.moc"
