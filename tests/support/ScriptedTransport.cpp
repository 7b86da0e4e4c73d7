#include "ScriptedTransport.h"

bool ScriptedTransport::open()
{
    m_open = true;
    return true;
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
    return true;
}
