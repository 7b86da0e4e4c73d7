#pragma once

#include "Frames.h"
#include "SimEngine.h"
#include "SimMemory.h"
#include "SimOptions.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

// The simulated ECU: takes request bytes as they arrive on its line and
// gives back the bytes it answers, speaking the ECU protocol. Both the
// stand-alone ecu-sim and the link's built-in "sim" port run this model.
class SimEcu
{
public:
    // Milliseconds on a steady clock; tests pass their own.
    using Clock = std::function<qint64()>;
    // Sees every request taken off the line and the answer given (empty when
    // none was sent).
    using RequestObserver = std::function<void(const Frames::Request& request, bool checksumGood,
                                               const QByteArray& answer)>;

    explicit SimEcu(const SimOptions& options = {}, Clock clock = {});

    // Bytes received on the line; returns the bytes to send back.
    QByteArray receive(const QByteArray& bytes);
    // The ECU drops a partly received request after a silence on its line.
    void dropPartialRequest() { m_decoder.clear(); }
    bool hasPartialRequest() const { return m_decoder.hasPending(); }

    void setRequestObserver(RequestObserver observer) { m_observer = std::move(observer); }

    SimMemory& memory() { return m_memory; }
    const SimEngine& engine() const { return m_engine; }
    const SimOptions& options() const { return m_options; }
    // The last value put on the fuel gauge output, and its second argument.
    int gaugeOutput() const { return m_gaugeOutput; }
    int gaugeArgument() const { return m_gaugeArgument; }
    int requestCount() const { return m_requestCount; }
    bool busy() const;
    // Whether the files of SimOptions::cablePulledFile and adapterPulledFile
    // exist now.
    bool cablePulled() const;
    bool adapterPulled() const;

    // How long the requests that the last receive() answered and their
    // answers take on the line at options().baud: the earliest moment, after
    // the request came in, that the answer may leave. 0 for an ECU that
    // answers at once, and when nothing was answered.
    qint64 lastAnswerLineMicroseconds() const;
    // How long bytes take on a line of this many baud, 10 bits a byte (a
    // start bit, 8 data bits, a stop bit).
    static qint64 lineMicroseconds(qint64 bytes, int baud);

private:
    qint64 now() const;
    // The answer frame to a request taken off the line.
    QByteArray answer(const Frames::Request& request);
    quint8 execute(const Frames::Request& request, QByteArray* payload);
    // Fault injection: drops, garbles or silences an answer.
    QByteArray deliver(QByteArray frame);

    SimOptions m_options;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    qint64 m_start = 0;
    Frames::RequestDecoder m_decoder;
    SimMemory m_memory;
    SimEngine m_engine;
    RequestObserver m_observer;
    qint64 m_busyUntil = -1;
    int m_requestCount = 0;
    int m_answerCount = 0;
    // Bytes of the requests the last receive() answered, with the answers.
    qint64 m_answeredLineBytes = 0;
    int m_gaugeOutput = 0;
    int m_gaugeArgument = 0;
};
