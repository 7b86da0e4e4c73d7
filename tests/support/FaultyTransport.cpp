#include "FaultyTransport.h"

#include "SimEcu.h"

Transport::OpenResult FaultyTransport::open()
{
    m_open = true;
    m_arrived.clear();
    m_late.clear();
    m_lateMissed = false;
    return OpenResult::Opened;
}

void FaultyTransport::close()
{
    m_open = false;
    m_arrived.clear();
    m_late.clear();
    m_lateMissed = false;
}

bool FaultyTransport::send(const QByteArray& bytes, QDeadlineTimer)
{
    m_plan.sent.append(bytes);
    const auto fault = m_plan.faults.constFind(m_plan.requests());
    const bool spoilt = fault != m_plan.faults.constEnd();
    if (spoilt && *fault == LineFault::RefuseSend)
        return false;
    // Whatever missed its deadline before lands now, ahead of this answer.
    m_arrived.append(m_late);
    m_late.clear();
    m_lateMissed = false;
    QByteArray answer = m_ecu.receive(bytes);
    if (spoilt) {
        switch (*fault) {
        case LineFault::Lose:
            return true;
        case LineFault::Late:
            m_late = answer;
            return true;
        case LineFault::Garble:
            if (answer.size() >= 2)
                answer[answer.size() - 2] = char(answer[answer.size() - 2] ^ 0x01);
            break;
        case LineFault::RefuseSend:
            break;
        }
    }
    m_arrived.append(answer);
    return true;
}

bool FaultyTransport::receive(QDeadlineTimer, QByteArray* bytes)
{
    if (m_lateMissed) {
        m_arrived.append(m_late);
        m_late.clear();
        m_lateMissed = false;
    }
    if (m_arrived.isEmpty()) {
        m_lateMissed = !m_late.isEmpty();
        return false;
    }
    *bytes = m_arrived;
    m_arrived.clear();
    return true;
}
