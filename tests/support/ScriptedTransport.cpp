/*
 * Plays back a LineScript: open returns the scripted result, sends are recorded, and each receive
 * takes the next scripted piece without waiting.
 */
#include "ScriptedTransport.h"

Transport::OpenResult ScriptedTransport::open()
{
    m_open = m_script.opening == OpenResult::Opened;
    return m_script.opening;
}

Transport::IoResult ScriptedTransport::send(const QByteArray& bytes, QDeadlineTimer)
{
    // Flagged before the gone check, so a send on a closed line is seen even when it fails.
    if (!m_open)
        m_script.sentWhileClosed = true;
    if (m_script.gone)
        return IoResult::Gone;
    m_script.sent.append(bytes);
    return IoResult::Done;
}

Transport::IoResult ScriptedTransport::receive(QDeadlineTimer, QByteArray* bytes)
{
    if (m_script.gone)
        return IoResult::Gone;
    if (m_script.pieces.isEmpty())
        return IoResult::TimedOut;
    *bytes = m_script.pieces.takeFirst();
    // An empty piece is consumed and reported as silence.
    return bytes->isEmpty() ? IoResult::TimedOut : IoResult::Done;
}
