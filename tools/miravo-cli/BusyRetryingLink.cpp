/*
 * Wraps a link so that an exchange the ECU answers as busy is repeated until it succeeds, fails
 * another way, or the patience runs out. Every public call goes through retried. RetryClock
 * bundles a time source and a sleep, and steady() uses the monotonic clock and QThread::msleep.
 */
#include "BusyRetryingLink.h"

#include <QThread>

#include <algorithm>
#include <chrono>

RetryClock RetryClock::steady()
{
    return {[] {
                using namespace std::chrono;
                return qint64(
                    duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
            },
            [](int milliseconds) { QThread::msleep(quint64(milliseconds)); }};
}

template <typename Exchange>
auto BusyRetryingLink::retried(Exchange exchange) -> decltype(exchange())
{
    // The deadline is fixed once per call. Each sleep lasts at most PollIntervalMs and never
    // passes the deadline, and the last attempt's result is returned even if it was still busy.
    // Results are tested for truth, so a non-zero StartCommunication counts as success.
    const qint64 deadline = m_clock.now() + m_patienceMs;
    for (;;) {
        const auto result = exchange();
        const qint64 remaining = deadline - m_clock.now();
        if (result || m_link.LastFailure() != LinkFailureBusy || remaining <= 0)
            return result;
        // A busy ECU did nothing: asking again is safe, writes included.
        m_clock.sleepFor(int(std::min<qint64>(remaining, PollIntervalMs)));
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
