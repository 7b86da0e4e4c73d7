// What the session tells every window: the link as the program sees it,
// the read progress, the layout of an accepted ECU and the changes not sent.
#include "EcuSession.h"
#include "FakeLink.h"

#include <QSignalSpy>
#include <QtTest>

using LinkState = EcuSession::LinkState;
// Lets LinkState ride in a QVariant, which run() needs to read each spied signal's argument back
// and the data rows need for their lists of told states.
Q_DECLARE_METATYPE(LinkState)

class TestEcuSession : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function, so each starts from a fresh fake link, a store
    // on it and a session over both, built in that order because each takes the ones before it by
    // pointer.
    void init();
    // The session goes first: its destruction still reaches the store, clearing the store's
    // progress sink, so the store must outlive it.
    void cleanup();

    void linkStates_data();
    void linkStates();
    void linkNewsWaitsForTheEventLoop();
    void theLinkAsItIsWhenTheNewsArrives();
    void demoModeHearsNothing();
    void progressArrivesAtOnce();
    void identificationGivesKindAndLayout_data();
    void identificationGivesKindAndLayout();
    void unsentChangesAreToldOncePerChange();
    void detachesWhenItGoes();

private:
    // Runs the steps on the session and gives the states it told.
    QList<LinkState> run(const QStringList& steps);

    // Held by value and handed to the store and the session by address, so it is reassigned only
    // when neither exists.
    FakeLink m_link;
    std::unique_ptr<ConfCar> m_store;
    std::unique_ptr<EcuSession> m_session;
};

void TestEcuSession::init()
{
    m_link = FakeLink();
    m_store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), &m_link);
    m_session = std::make_unique<EcuSession>(m_store.get(), &m_link);
}

void TestEcuSession::cleanup()
{
    m_session.reset();
    m_store.reset();
}

// Maps each step name to a change of the fake link or a session call; a name it does not know only
// flushes events. For {"up", "down"} the spy records Connected, then Lost.
QList<LinkState> TestEcuSession::run(const QStringList& steps)
{
    QSignalSpy told(m_session.get(), &EcuSession::linkStateChanged);
    for (const QString& step : steps) {
        if (step == QLatin1String("up"))
            m_link.setConnected(true);
        else if (step == QLatin1String("down"))
            m_link.setConnected(false);
        else if (step == QLatin1String("watch"))
            m_session->startedWatching();
        else if (step == QLatin1String("disconnect"))
            m_session->disconnect();
        // The session delivers link news through posted events; flushing after each step keeps two
        // steps from collapsing into one, as theLinkAsItIsWhenTheNewsArrives shows happens
        // otherwise.
        QCoreApplication::sendPostedEvents();
    }
    QList<LinkState> states;
    for (const QList<QVariant>& signal : told)
        states << signal.at(0).value<LinkState>();
    return states;
}

// Each row: what happens to the link, and the states told, each once.
void TestEcuSession::linkStates_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<LinkState>>("told");
    QTest::newRow("connected") << QStringList{"up"} << QList<LinkState>{LinkState::Connected};
    QTest::newRow("a cable pulled")
        << QStringList{"up", "down"} << QList<LinkState>{LinkState::Connected, LinkState::Lost};
    // After a loss, startedWatching tells Watching, and the next connection is told as Back rather
    // than Connected.
    QTest::newRow("pulled, watched and back")
        << QStringList{"up", "down", "watch", "up"}
        << QList<LinkState>{LinkState::Connected, LinkState::Lost, LinkState::Watching,
                            LinkState::Back};
    // Back follows a loss with or without a watch, and a later drop is Lost again.
    QTest::newRow("lost again after coming back")
        << QStringList{"up", "down", "up", "down"}
        << QList<LinkState>{LinkState::Connected, LinkState::Lost, LinkState::Back,
                            LinkState::Lost};
    // disconnect() after a connection tells NotConnected, not Lost.
    QTest::newRow("the user's own disconnection is no loss")
        << QStringList{"up", "disconnect"}
        << QList<LinkState>{LinkState::Connected, LinkState::NotConnected};
    // With no earlier connection, the first one is Connected even while watching.
    QTest::newRow("watching from the start, then the first ECU")
        << QStringList{"watch", "up"}
        << QList<LinkState>{LinkState::Watching, LinkState::Connected};
    QTest::newRow("disconnected while watching stops the watch's state")
        << QStringList{"up", "down", "watch", "disconnect"}
        << QList<LinkState>{LinkState::Connected, LinkState::Lost, LinkState::Watching,
                            LinkState::NotConnected};
    // A drop with no connection before it tells nothing, and the second watch repeats the state,
    // so only one Watching is told.
    QTest::newRow("a report of no change tells nothing")
        << QStringList{"down", "watch", "watch"} << QList<LinkState>{LinkState::Watching};
}

void TestEcuSession::linkStates()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<LinkState>, told);
    QCOMPARE(run(steps), told);
}

// setConnected tells nothing at once, yet isLinkConnected already answers true; QTRY_COMPARE spins
// the event loop until the one Connected arrives.
void TestEcuSession::linkNewsWaitsForTheEventLoop()
{
    // The link reports in the middle of an exchange: no window may run then.
    QSignalSpy told(m_session.get(), &EcuSession::linkStateChanged);
    m_link.setConnected(true);
    QCOMPARE(told.count(), 0);
    QVERIFY(m_session->isLinkConnected());
    QTRY_COMPARE(told.count(), 1);
    QCOMPARE(m_session->linkState(), LinkState::Connected);
}

void TestEcuSession::theLinkAsItIsWhenTheNewsArrives()
{
    // A refused connection opens and closes the line before the loop runs:
    // nothing came of it, and nothing is told.
    QSignalSpy told(m_session.get(), &EcuSession::linkStateChanged);
    m_link.setConnected(true);
    m_link.setConnected(false);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(told.count(), 0);
    QCOMPARE(m_session->linkState(), LinkState::NotConnected);
}

void TestEcuSession::demoModeHearsNothing()
{
    // In demo mode link changes reach no state at all, so run() records nothing.
    m_session->setDemoMode(true);
    QCOMPARE(run({"up", "down"}), QList<LinkState>{});
}

void TestEcuSession::progressArrivesAtOnce()
{
    QSignalSpy progress(m_session.get(), &EcuSession::readProgress);
    // Sets the fake's flag directly instead of calling setConnected, so ReadAllFromEcu finds a
    // link.
    m_link.connected = true;
    QVERIFY(m_store->ReadAllFromEcu());
    // Told while the read went on, before it returned: advances, then 100.
    QVERIFY(progress.count() > 2);
    // The first report's second argument is true; the last pairs 100 with false.
    QCOMPARE(progress.first().at(1).toBool(), true);
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QCOMPARE(progress.last().at(1).toBool(), false);
}

void TestEcuSession::identificationGivesKindAndLayout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("features");
    QTest::addColumn<bool>("secondKind");
    QTest::addColumn<bool>("diagnosis");
    QTest::addColumn<bool>("indicator");
    // Kind 0 is not the second kind and shows both diagnosis and indicator; kind 2 hides both
    // unless its features value is 1, which brings the indicator back.
    QTest::newRow("first kind") << 0 << 0 << false << true << true;
    QTest::newRow("second kind") << 2 << 0 << true << false << false;
    QTest::newRow("second kind driving the gauge") << 2 << 1 << true << false << true;
}

void TestEcuSession::identificationGivesKindAndLayout()
{
    QFETCH(int, kind);
    QFETCH(int, features);
    QFETCH(bool, secondKind);
    QFETCH(bool, diagnosis);
    QFETCH(bool, indicator);
    QSignalSpy accepted(m_session.get(), &EcuSession::identificationAccepted);
    // Only the kind and features bytes vary between rows; 7 and 31 stay fixed.
    const IdentificationBlock identification{7, quint8(kind), quint8(features), 31};
    m_session->acceptIdentification(identification);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(m_store->secondKind, secondKind);
    // The store keeps the accepted block itself, not just the kind derived from it.
    QCOMPARE(m_store->acceptedEcu, std::optional<IdentificationBlock>(identification));
    QCOMPARE(m_session->layout().secondKind, secondKind);
    QCOMPARE(m_session->layout().diagnosisShown, diagnosis);
    QCOMPARE(m_session->layout().indicatorShown, indicator);
}

void TestEcuSession::unsentChangesAreToldOncePerChange()
{
    QSignalSpy told(m_session.get(), &EcuSession::unsentChangesChanged);
    // Without the ECU an edit stays in the store: told once, not per edit.
    QCOMPARE(m_store->SetParameter(56, 2500), 1);
    // The second edit leaves the flag true, so nothing new is told, and SetParameter still returns
    // 1.
    QCOMPARE(m_store->SetParameter(56, 2600), 1);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.last().at(0).toBool(), true);
    // A whole read takes the ECU's values: none left.
    m_link.connected = true;
    QVERIFY(m_store->ReadAllFromEcu());
    // A read with the link up clears the flag, telling false once.
    QCOMPARE(told.count(), 2);
    QCOMPARE(told.last().at(0).toBool(), false);
    // A copy of the store is nobody's to watch.
    ConfCar copy = *m_store;
    m_link.connected = false;
    // The copy edits with the link down and still returns 1, but the session's spy sees no third
    // emission.
    QCOMPARE(copy.SetParameter(56, 2500), 1);
    QCOMPARE(told.count(), 2);
}

void TestEcuSession::detachesWhenItGoes()
{
    // The session registers itself as the link's screen when it is built.
    QCOMPARE(m_link.screen, static_cast<LinkScreen*>(m_session.get()));
    m_session.reset();
    // Destroying it clears both the link's screen and the store's progress sink, so neither keeps
    // a pointer to it.
    QCOMPARE(m_link.screen, nullptr);
    QCOMPARE(m_store->progressSink(), nullptr);
    // The store's changes reach nobody now.
    QCOMPARE(m_store->SetParameter(56, 2500), 1);
}

// QTEST_MAIN provides the application object whose event loop delivers the posted link news.
QTEST_MAIN(TestEcuSession)
#include "tst_ecusession.moc"
