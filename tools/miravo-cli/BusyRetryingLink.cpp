#include "BusyRetryingLink.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

template <typename Exchange>
auto BusyRetryingLink::retried(Exchange exchange) -> decltype(exchange())
{
    const QDeadlineTimer deadline(m_patienceMs);
    for (;;) {
        const auto result = exchange();
        if (result || m_link.LastFailure() != LinkFailureBusy || deadline.hasExpired())
            return result;
        // A busy ECU did nothing: asking again is safe, writes included.
        QThread::msleep(quint64(std::clamp<qint64>(deadline.remainingTime(), 0, PollIntervalMs)));
    }
}

int BusyRetryingLink::StartCommunication()
{
    return retried([&] { return m_link.StartCommunication(); });
}

bool BusyRetryingLink::ReadParameter(int code, int* cells)
{
    return retried([&] { return m_link.ReadParameter(code, cells); });
}

bool BusyRetryingLink::ReadLiveBlock(int block, unsigned char* buffer, int* size)
{
    return retried([&] { return m_link.ReadLiveBlock(block, buffer, size); });
}

bool BusyRetryingLink::WriteParameter(int code, int raw)
{
    return retried([&] { return m_link.WriteParameter(code, raw); });
}

bool BusyRetryingLink::WriteElement(int code, int index, int raw)
{
    return retried([&] { return m_link.WriteElement(code, index, raw); });
}

bool BusyRetryingLink::ReadIdentification(unsigned char* buffer)
{
    return retried([&] { return m_link.ReadIdentification(buffer); });
}

bool BusyRetryingLink::DriveIndicator(int value, int second)
{
    return retried([&] { return m_link.DriveIndicator(value, second); });
}
