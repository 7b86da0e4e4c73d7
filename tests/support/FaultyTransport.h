#pragma once

#include "Transport.h"

#include <QByteArray>
#include <QList>
#include <QMap>

class SimEcu;

// What goes wrong with one request on the line.
enum class LineFault
{
    RefuseSend, // the line does not take the request: the ECU never sees it
    Lose,       // the ECU acts on the request, but its answer is lost
    Garble,     // the answer arrives with one bit flipped
    Late,       // the answer comes after the deadline: while the next request is sent,
                // or, when the link listens on without sending, right away
    // The adapter is pulled out (LinePlan::unplugged from then on) ...
    Unplug,              // ... as the request goes out: the ECU never sees it
    UnplugAwaitingAnswer // ... after the ECU took the request, before its answer
};

// The faults of a line, by request number (the first request sent is 1),
// and what the link sent.
struct LinePlan
{
    QMap<int, LineFault> faults;
    QList<QByteArray> sent;
    int requests() const { return int(sent.size()); }
    // The adapter is out: the line does not open, and an open one is gone
    // for good. A test plugs it in again by clearing it.
    bool unplugged = false;
    // How often the link tried to open the line, and whether it is open.
    int openings = 0;
    bool open = false;
};

// A line to an in-process simulated ECU that spoils exactly the requests a
// test names. No clock: silence is reported at once, so the repeat and loss
// rules are tested exactly and fast.
class FaultyTransport final : public Transport
{
public:
    FaultyTransport(SimEcu& ecu, LinePlan& plan) : m_ecu(ecu), m_plan(plan) {}
    OpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    IoResult send(const QByteArray& bytes, QDeadlineTimer deadline) override;
    IoResult receive(QDeadlineTimer deadline, QByteArray* bytes) override;
    void discardInput() override { m_arrived.clear(); }
    QString name() const override { return QStringLiteral("faulty"); }

private:
    bool gone();

    SimEcu& m_ecu;
    LinePlan& m_plan;
    QByteArray m_arrived;
    // An answer that missed its deadline; it arrives after the next send,
    // or at the next receive once a receive has missed it.
    QByteArray m_late;
    bool m_lateMissed = false;
    bool m_open = false;
    bool m_gone = false;
};
