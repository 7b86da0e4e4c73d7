#include "ScriptedTransport.h"

Transport::OpenResult ScriptedTransport::open()
{
    m_open = m_script.opening == OpenResult::Opened;
    return m_script.opening;
}

bool ScriptedTransport::send(const QByteArray& bytes, QDeadlineTimer)
{
    if (!m_open)
        m_script.sentWhileClosed = true;
    m_script.sent.append(bytes);
    return true;
}

bool ScriptedTransport::receive(QDeadlineTimer, QByteArray* bytes)
{
    if (m_script.pieces.isEmpty())
        return false;
    *bytes = m_script.pieces.takeFirst();
    return !bytes->isEmpty();
}
