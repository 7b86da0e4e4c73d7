// Exchanges per second through the link library against ecu-sim on a
// pseudo-terminal, and the time of a whole bulk read and bulk write; beside
// each, the time the same bytes would take on the ECU's 19200-baud line.

#include "ConfCar.h"
#include "EcuLink.h"
#include "EcuSimProcess.h"
#include "Frames.h"
#include "LinkLibrary.h"
#include "TestPaths.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// 8N1: ten bits on the line per byte.
constexpr double LineSecondsPerByte = 10.0 / 19200.0;

// Passes every call on and adds up the bytes its frames put on the line.
class LineCounter final : public EcuLink
{
public:
    explicit LineCounter(EcuLink* link) : m_link(link) {}
    ~LineCounter() = default;

    qint64 bytes = 0;

    int PortNumber() override { return m_link->PortNumber(); }
    void SetOptionA(int value) override { m_link->SetOptionA(value); }
    void SetOptionB(int value) override { m_link->SetOptionB(value); }
    void AttachScreen(LinkScreen* screen) override { m_link->AttachScreen(screen); }
    int IsConnected() override { return m_link->IsConnected(); }
    int StartCommunication() override { return m_link->StartCommunication(); }
    void Disconnect() override { m_link->Disconnect(); }
    bool ReadParameter(int code, int* cells) override
    {
        const int values = (code & 0x100) ? (code >> 12) & 0xFF : 1;
        count(1, 1 + values * Frames::WordSize);
        return m_link->ReadParameter(code, cells);
    }
    bool ReadLiveBlock(int block, unsigned char* buffer, int* size) override
    {
        count(1, Frames::LiveBlockSize);
        return m_link->ReadLiveBlock(block, buffer, size);
    }
    bool WriteParameter(int code, int raw) override
    {
        count(1 + Frames::WordSize, 0);
        return m_link->WriteParameter(code, raw);
    }
    bool WriteElement(int code, int index, int raw) override
    {
        count(2 + Frames::WordSize, 0);
        return m_link->WriteElement(code, index, raw);
    }
    bool ReadIdentification(unsigned char* buffer) override
    {
        count(0, Frames::IdentificationSize);
        return m_link->ReadIdentification(buffer);
    }
    bool Connect() override { return m_link->Connect(); }
    bool DriveIndicator(int value, int second) override
    {
        count(2, 0);
        return m_link->DriveIndicator(value, second);
    }
    int PortName(char* buffer, int size) override { return m_link->PortName(buffer, size); }
    int LastFailure() override { return m_link->LastFailure(); }

private:
    void count(int requestPayload, int answerPayload)
    {
        bytes += Frames::RequestHeaderSize + requestPayload + Frames::ChecksumSize +
                 Frames::ResponseHeaderSize + answerPayload + Frames::ChecksumSize;
    }
    EcuLink* m_link;
};

LineCounter* counter = nullptr;

void reportLineTime(benchmark::State& state)
{
    const double perIteration = double(counter->bytes) / double(state.iterations());
    state.counters["line_bytes"] = perIteration;
    state.counters["line_ms_at_19200"] = perIteration * LineSecondsPerByte * 1000.0;
    counter->bytes = 0;
}

void Exchange(benchmark::State& state)
{
    unsigned char identification[4];
    counter->bytes = 0;
    for (auto _ : state) {
        if (!counter->ReadIdentification(identification))
            state.SkipWithError("the ECU did not answer");
    }
    state.SetItemsProcessed(state.iterations());
    reportLineTime(state);
}

void BulkRead(benchmark::State& state)
{
    ConfCar store(QStringLiteral("bench.vkt"), counter);
    counter->bytes = 0;
    for (auto _ : state)
        store.ReadAllFromEcu();
    reportLineTime(state);
}

void BulkWrite(benchmark::State& state)
{
    ConfCar store(QStringLiteral("bench.vkt"), counter);
    store.ReadAllFromEcu();
    counter->bytes = 0;
    for (auto _ : state)
        store.WriteAllToEcu();
    reportLineTime(state);
}

BENCHMARK(Exchange)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BulkRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BulkWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    EcuSimProcess sim;
    QString errorText;
    if (!sim.start({"--engine", "0"}, &errorText)) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText));
        return 1;
    }
    qputenv("MIRAVO_PORT", sim.path().toLocal8Bit());
    LinkLibrary library;
    if (!library.load(QStringLiteral(MIRAVO_BIN_DIR), &errorText)) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText));
        return 1;
    }
    LineCounter lineCounter(library.link());
    counter = &lineCounter;
    if (!lineCounter.Connect() || !lineCounter.StartCommunication()) {
        std::fprintf(stderr, "no connection to ecu-sim on %s\n", qPrintable(sim.path()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lineCounter.Disconnect();
    return 0;
}
