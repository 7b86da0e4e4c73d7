/*
 * Simulates a line to the in-process ECU, with faults keyed by request number in the shared
 * LinePlan. send records the request and passes it to the ECU. The answer is queued in m_arrived,
 * or held back in m_late, unless a fault drops it. receive hands over whatever has arrived. open
 * and close both empty these buffers, so nothing from one opening reaches the next, and both copy
 * the open state into the plan for the test to read.
 */
#include "FaultyTransport.h"

#include "SimEcu.h"

Transport::OpenResult FaultyTransport::open()
{
    // Counted before the unplugged check, so a refused attempt still shows in openings.
    ++m_plan.openings;
    if (m_plan.unplugged)
        return OpenResult::Unavailable;
    m_open = true;
    m_gone = false;
    m_plan.open = true;
    m_arrived.clear();
    m_late.clear();
    m_lateMissed = false;
    return OpenResult::Opened;
}

void FaultyTransport::close()
{
    m_open = false;
    m_plan.open = false;
    m_arrived.clear();
    m_late.clear();
    m_lateMissed = false;
}

bool FaultyTransport::gone()
{
    // An adapter plugged in again is a new device: this handle stays dead.
    m_gone = m_gone || m_plan.unplugged;
    return m_gone;
}

Transport::IoResult FaultyTransport::send(const QByteArray& bytes, QDeadlineTimer)
{
    if (gone())
        return IoResult::Gone;
    m_plan.sent.append(bytes);
    // The request was appended just above, so requests() is its 1-based number: the first send
    // looks up fault 1.
    const auto fault = m_plan.faults.constFind(m_plan.requests());
    const bool spoilt = fault != m_plan.faults.constEnd();
    // RefuseSend and Unplug return before m_ecu.receive, so the ECU never acts on the request.
    if (spoilt && *fault == LineFault::RefuseSend)
        return IoResult::TimedOut;
    if (spoilt && *fault == LineFault::Unplug) {
        m_plan.unplugged = true;
        return IoResult::Gone;
    }
    // Whatever missed its deadline before lands now, ahead of this answer.
    m_arrived.append(m_late);
    m_late.clear();
    m_lateMissed = false;
    QByteArray answer = m_ecu.receive(bytes);
    if (spoilt) {
        switch (*fault) {
        case LineFault::Lose:
            return IoResult::Done;
        case LineFault::Late:
            m_late = answer;
            return IoResult::Done;
        case LineFault::UnplugAwaitingAnswer:
            m_plan.unplugged = true;
            return IoResult::Done;
        case LineFault::Garble:
            if (answer.size() >= 2)
                answer[answer.size() - 2] = char(answer[answer.size() - 2] ^ 0x01);
            break;
        case LineFault::RefuseSend:
        case LineFault::Unplug:
            break;
        }
    }
    m_arrived.append(answer);
    return IoResult::Done;
}

Transport::IoResult FaultyTransport::receive(QDeadlineTimer, QByteArray* bytes)
{
    if (gone())
        return IoResult::Gone;
    // A late answer already missed by one receive is delivered now. For example, with Late on
    // request 3 and no further send, the first receive times out and the second gets the answer.
    if (m_lateMissed) {
        m_arrived.append(m_late);
        m_late.clear();
        m_lateMissed = false;
    }
    if (m_arrived.isEmpty()) {
        m_lateMissed = !m_late.isEmpty();
        return IoResult::TimedOut;
    }
    *bytes = m_arrived;
    m_arrived.clear();
    return IoResult::Done;
}
