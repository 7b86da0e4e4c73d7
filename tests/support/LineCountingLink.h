#pragma once

#include "EcuLink.h"

#include <QtGlobal>

#include <chrono>
#include <ctime>

// Passes every call on to a link and adds up the bytes that the exchanges
// put on the ECU's line: for each exchange a request and an answer that
// says "done", as the protocol frames them (repeats not counted). Notes when
// the last answer came, for figures beside what a line of the ECU's speed
// would take.
class LineCountingLink final : public EcuLink
{
public:
    using Clock = std::chrono::steady_clock;

    explicit LineCountingLink(EcuLink* link) : m_link(link) {}
    ~LineCountingLink() = default;

    qint64 bytes = 0;
    int exchanges = 0;
    // When the last exchange, and the last ReadParameter, returned; and the
    // process's CPU time then (std::clock).
    Clock::time_point lastAnswer;
    Clock::time_point lastRead;
    std::clock_t lastReadCpu = 0;
    // When a live block was last read whole.
    Clock::time_point lastLiveRead;

    void clear();
    // Seconds the bytes take on a line of baud, 10 bits a byte (8N1).
    double lineSeconds(int baud) const;

    int PortNumber() override { return m_link->PortNumber(); }
    void SetOptionA(int value) override { m_link->SetOptionA(value); }
    void SetOptionB(int value) override { m_link->SetOptionB(value); }
    void AttachScreen(LinkScreen* screen) override { m_link->AttachScreen(screen); }
    int IsConnected() override { return m_link->IsConnected(); }
    int StartCommunication() override;
    void Disconnect() override { m_link->Disconnect(); }
    bool ReadParameter(int code, int* cells) override;
    bool ReadLiveBlock(int block, unsigned char* buffer, int* size) override;
    bool WriteParameter(int code, int raw) override;
    bool WriteElement(int code, int index, int raw) override;
    bool ReadIdentification(unsigned char* buffer) override;
    bool Connect() override { return m_link->Connect(); }
    bool DriveIndicator(int value, int second) override;
    int PortName(char* buffer, int size) override { return m_link->PortName(buffer, size); }
    int LastFailure() override { return m_link->LastFailure(); }
    int Probe() override { return m_link->Probe(); }

private:
    // One exchange whose request and answer carry these payload sizes.
    template <class Call> auto exchange(int requestPayload, int answerPayload, Call call);

    EcuLink* m_link;
};
