// When the program watches for a lost ECU, and what each event makes it do.
#include "ReconnectionWatch.h"

#include <QtTest>

using State = ReconnectionWatch::State;
using Event = ReconnectionWatch::Event;
using Action = ReconnectionWatch::Action;

// Q_DECLARE_METATYPE lets the three enums travel through QVariant, which QTest::addColumn and
// QFETCH need in order to use them as typed data columns; without it those templates do not
// compile.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(Action)

class TestReconnectionWatch : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs transitions once for each row that transitions_data adds. The same pairing holds
    // for outcomes and outcomes_data.
    void transitions_data();
    void transitions();
    void outcomes_data();
    void outcomes();
};

namespace {

// Puts a watch in a state by the events that lead there.
ReconnectionWatch watchIn(State state)
{
    // Each row gets a fresh watch, so no row depends on the one before it. The test body's first
    // comparison checks that an unused watch is Idle.
    ReconnectionWatch watch;
    // Every state other than Idle is reached through Accepted first. Watching also needs LinkLost
    // after that. If either path changes, the test body's first comparison fails before the event
    // under test runs.
    if (state != State::Idle)
        watch.handle(Event::Accepted);
    if (state == State::Watching)
        watch.handle(Event::LinkLost);
    return watch;
}

} // namespace

// Each row: the state, an event, the action it asks for, and the state
// after.
void TestReconnectionWatch::transitions_data()
{
    // The four columns are the starting state, the event, the action that handle returns, and the
    // state afterwards.
    QTest::addColumn<State>("from");
    QTest::addColumn<Event>("event");
    QTest::addColumn<Action>("action");
    QTest::addColumn<State>("to");
    QTest::newRow("connected: lost")
        << State::Connected << Event::LinkLost << Action::None << State::Watching;
    QTest::newRow("connected: no tries")
        << State::Connected << Event::Tick << Action::None << State::Connected;
    QTest::newRow("connected: user disconnects")
        << State::Connected << Event::UserDisconnect << Action::None << State::Idle;
    // Among the Idle rows here, only NoEcuAtStart leaves Idle. A lost link, a late answer or a
    // late sequence result reported after the user disconnected starts nothing.
    QTest::newRow("idle: a lost report after Disconnetti")
        << State::Idle << Event::LinkLost << Action::None << State::Idle;
    QTest::newRow("idle: no tries") << State::Idle << Event::Tick << Action::None << State::Idle;
    // A full cycle while Watching goes like this. Tick asks for Probe and the state stays.
    // ProbeAnswered asks for RunConnection. The sequence's result then arrives as a Back event or
    // as ProbeSilent.
    QTest::newRow("watching: a second passed")
        << State::Watching << Event::Tick << Action::Probe << State::Watching;
    QTest::newRow("watching: silence")
        << State::Watching << Event::ProbeSilent << Action::None << State::Watching;
    QTest::newRow("watching: an answer")
        << State::Watching << Event::ProbeAnswered << Action::RunConnection << State::Watching;
    // Each of the three accepted results (BackSame, BackOther and BackFirst) ends in Connected.
    // Each asks for its own action: ReadSame, NewConnection or FirstConnection.
    QTest::newRow("watching: the same ECU back")
        << State::Watching << Event::BackSame << Action::ReadSame << State::Connected;
    QTest::newRow("watching: another ECU")
        << State::Watching << Event::BackOther << Action::NewConnection << State::Connected;
    // Refused and failed identifications ask for nothing and stay in Watching, so the next Tick
    // probes again.
    QTest::newRow("watching: a refused kind, the watch goes on")
        << State::Watching << Event::BackRefused << Action::None << State::Watching;
    QTest::newRow("watching: no identification")
        << State::Watching << Event::BackFailed << Action::None << State::Watching;
    QTest::newRow("watching: the user connects")
        << State::Watching << Event::Accepted << Action::None << State::Connected;
    QTest::newRow("watching: user disconnect stops it")
        << State::Watching << Event::UserDisconnect << Action::None << State::Idle;
    QTest::newRow("watching: demo or the end stops it")
        << State::Watching << Event::Stop << Action::None << State::Idle;
    QTest::newRow("idle: a late answer starts nothing")
        << State::Idle << Event::ProbeAnswered << Action::None << State::Idle;
    QTest::newRow("idle: a late sequence reads nothing")
        << State::Idle << Event::BackSame << Action::None << State::Idle;
    QTest::newRow("idle: no ECU at the start, the watch starts")
        << State::Idle << Event::NoEcuAtStart << Action::None << State::Watching;
    QTest::newRow("connected: no ECU at the start changes nothing")
        << State::Connected << Event::NoEcuAtStart << Action::None << State::Connected;
    QTest::newRow("watching: the run's first ECU")
        << State::Watching << Event::BackFirst << Action::FirstConnection << State::Connected;
    QTest::newRow("idle: a late first ECU reads nothing")
        << State::Idle << Event::BackFirst << Action::None << State::Idle;
}

void TestReconnectionWatch::transitions()
{
    QFETCH(State, from);
    QFETCH(Event, event);
    QFETCH(Action, action);
    QFETCH(State, to);
    ReconnectionWatch watch = watchIn(from);
    QCOMPARE(watch.state(), from);
    // handle both returns the action and applies the event. The state check that follows therefore
    // sees the transition.
    QCOMPARE(watch.handle(event), action);
    QCOMPARE(watch.state(), to);
}

// The result column is an int rather than ConnectionSequence::Result, so that enum needs no
// metatype declaration. outcomes converts it back.
void TestReconnectionWatch::outcomes_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("sameIdentification");
    QTest::addColumn<Event>("event");
    using R = ConnectionSequence::Result;
    // When the result is Accepted, the identification decides the event: it is BackSame if it
    // equals the last accepted block and BackOther if it does not.
    QTest::newRow("the same ECU") << int(R::Accepted) << true << Event::BackSame;
    QTest::newRow("another ECU") << int(R::Accepted) << false << Event::BackOther;
    QTest::newRow("refused kind") << int(R::Refused) << false << Event::BackRefused;
    // NoAnswer and LineFailed both map to ProbeSilent. A line that fails is therefore handled like
    // a probe nobody answered, and the watch stays Watching.
    QTest::newRow("silent") << int(R::NoAnswer) << true << Event::ProbeSilent;
    QTest::newRow("no line") << int(R::LineFailed) << true << Event::ProbeSilent;
    QTest::newRow("no identification") << int(R::NoIdentification) << true << Event::BackFailed;
}

void TestReconnectionWatch::outcomes()
{
    QFETCH(int, result);
    QFETCH(bool, sameIdentification);
    QFETCH(Event, event);
    ConnectionSequence::Outcome outcome;
    outcome.result = ConnectionSequence::Result(result);
    // The two blocks differ only in their last element. A difference in that one element alone
    // must be enough to give BackOther.
    outcome.identification = {5, 0, 1, 31};
    const IdentificationBlock last =
        sameIdentification ? outcome.identification : IdentificationBlock{5, 0, 1, 30};
    // When there is no previous block, BackFirst replaces the same/other choice, but only for
    // accepted results.
    QCOMPARE(ReconnectionWatch::outcomeEvent(outcome, last), event);
    // With no ECU accepted before, an accepted one is the run's first.
    if (outcome.accepted())
        QCOMPARE(ReconnectionWatch::outcomeEvent(outcome, std::nullopt), Event::BackFirst);
}

// No QApplication is created. The watch's transitions need no event loop.
QTEST_APPLESS_MAIN(TestReconnectionWatch)
#include "tst_reconnectionwatch.moc"
