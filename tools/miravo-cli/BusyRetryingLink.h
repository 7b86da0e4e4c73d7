#pragma once

#include "EcuLink.h"

#include <QtGlobal>

#include <functional>
#include <utility>

// The time the retries go by: the steady wall clock in miravo-cli; tests
// pass a clock they move themselves, so that no real time passes.
struct RetryClock
{
    // Milliseconds on a clock that never goes back.
    std::function<qint64()> now;
    // Waits this many milliseconds.
    std::function<void(int)> sleepFor;

    static RetryClock steady();
};

// Passes every call on to a link object and asks again while the ECU answers
// "busy": right after an erase it answers every request so, for up to 2 s.
// A call still answered busy after the patience fails, with the link's
// LastFailure still LinkFailureBusy, so that the caller can say so.
class BusyRetryingLink final : public EcuLink
{
public:
    // Longer than the ECU's busy time after an erase.
    static constexpr int DefaultPatienceMs = 3000;
    static constexpr int PollIntervalMs = 100;

    explicit BusyRetryingLink(EcuLink& link, int patienceMs = DefaultPatienceMs,
                              RetryClock clock = RetryClock::steady())
        : m_link(link), m_patienceMs(patienceMs), m_clock(std::move(clock))
    {
    }
    ~BusyRetryingLink() = default;
    BusyRetryingLink(const BusyRetryingLink&) = delete;
    BusyRetryingLink& operator=(const BusyRetryingLink&) = delete;

    int PortNumber() override { return m_link.PortNumber(); }
    void SetOptionA(int value) override { m_link.SetOptionA(value); }
    void SetOptionB(int value) override { m_link.SetOptionB(value); }
    void AttachScreen(LinkScreen* screen) override { m_link.AttachScreen(screen); }
    int IsConnected() override { return m_link.IsConnected(); }
    int StartCommunication() override;
    void Disconnect() override { m_link.Disconnect(); }
    bool ReadParameter(int code, int* cells) override;
    bool ReadLiveBlock(int block, unsigned char* buffer, int* size) override;
    bool WriteParameter(int code, int raw) override;
    bool WriteElement(int code, int index, int raw) override;
    bool ReadIdentification(unsigned char* buffer) override;
    bool Connect() override { return m_link.Connect(); }
    bool DriveIndicator(int value, int second) override;
    int PortName(char* buffer, int size) override { return m_link.PortName(buffer, size); }
    int LastFailure() override { return m_link.LastFailure(); }
    int Probe() override { return m_link.Probe(); }

private:
    // Calls exchange until it succeeds, fails other than busy, or the
    // patience is over.
    template <typename Exchange> auto retried(Exchange exchange) -> decltype(exchange());

    EcuLink& m_link;
    int m_patienceMs;
    RetryClock m_clock;
};
