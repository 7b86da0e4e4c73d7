#pragma once

#include "EcuLink.h"
#include "Frames.h"
#include "PortChoice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SimEcu;
class Transport;

// The link object the library hands out: the ECU protocol over a serial
// line (or over the built-in simulated ECU), used blocking.
class SerialEcuLink final : public EcuLink
{
public:
    // The protocol's timing: each try waits this long for its answer; a
    // request is sent again at most twice; after this many failed exchanges
    // in a row the ECU counts as gone. A port that fails or vanishes (an
    // adapter pulled out) is gone at once: no repeat could reach the ECU.
    static constexpr int AnswerTimeoutMs = 200;
    static constexpr int Repeats = 2;
    static constexpr int FailedExchangesUntilGone = 3;
    // Answers do not say which request they answer: after an exchange that
    // got no answer, its answer may still come, and would pass for the next
    // request's. So before the next request the line must stay quiet this
    // long, and what came meanwhile is thrown away. The ECU answers within
    // 50 ms and takes 100 ms of silence to drop a partial request itself;
    // the longest answer is about 20 ms on the wire at 19200 baud, and a USB
    // adapter may hold bytes back for 16 ms. After 100 ms of quiet no part
    // of an answer is still on its way, and the ECU starts afresh too.
    static constexpr int SettleQuietMs = 100;
    // A line that never goes quiet (noise, another device) is given up on
    // after this long: the next request's own checks then deal with it.
    static constexpr int SettleLimitMs = 1000;
    // A probe's whole try, opening the port included: a window may stall
    // for at most 60 ms, and closing a silent line and the timers' slack
    // take about 2 ms more (measured by bench_link). The ECU's answer
    // (within 50 ms, plus about 5 ms on the wire at 19200 baud) fits when
    // the port opens within a millisecond or so; a try that misses it is
    // made again a second later.
    static constexpr int ProbeBudgetMs = 56;

    // Makes the line for a port name: a test hands in its own lines; by
    // default "sim" is the built-in simulated ECU and anything else a
    // serial device.
    using TransportFactory = std::function<std::unique_ptr<Transport>(const QString& port)>;
    // The serial ports there are now, in the order "auto" tries them; a test
    // hands in its own.
    using PortLister = std::function<QStringList()>;

    explicit SerialEcuLink(TransportFactory factory = {},
                           PortLister candidates = PortChoice::autoCandidates);
    ~SerialEcuLink();
    SerialEcuLink(const SerialEcuLink&) = delete;
    SerialEcuLink& operator=(const SerialEcuLink&) = delete;

    int PortNumber() override;
    void SetOptionA(int value) override;
    void SetOptionB(int value) override;
    void AttachScreen(LinkScreen* screen) override;
    int IsConnected() override;
    int StartCommunication() override;
    void Disconnect() override;
    bool ReadParameter(int code, int* cells) override;
    bool ReadLiveBlock(int block, unsigned char* buffer, int* size) override;
    bool WriteParameter(int code, int raw) override;
    bool WriteElement(int code, int index, int raw) override;
    bool ReadIdentification(unsigned char* buffer) override;
    bool Connect() override;
    bool DriveIndicator(int value, int second) override;
    int PortName(char* buffer, int size) override;
    int LastFailure() override;
    // One try on one port within ProbeBudgetMs: the configured port, opened
    // afresh by its name; in "auto" the port last used while it is still
    // there, otherwise the next candidate, one a call in turn, so that an
    // adapter back under another name is found too. The line that answered
    // stays open for Connect.
    int Probe() override;

    // Opens the line on a transport made elsewhere (a test's scripted line),
    // as Connect opens the configured port. A line without a name leaves
    // PortName empty. A line that cannot be opened sets LastFailure.
    bool useTransport(std::unique_ptr<Transport> transport, int portNumber,
                      const QString& portName = QString());

private:
    // What one try of a request came to.
    enum class Try
    {
        Answered,
        Unanswered, // silence, a garbled answer or the answer to another request
        LineGone,   // the port failed or vanished
    };

    bool isOpen() const;
    std::unique_ptr<Transport> makeTransport(const QString& port);
    bool openPort(const QString& port);
    // Opens the line; false with LastFailure set when it does not open.
    bool openTransport(Transport& transport);
    // The line that opened becomes the link's.
    void adoptTransport(std::unique_ptr<Transport> transport, int portNumber,
                        const QString& portName);
    bool openFirstAnswering();
    // The port a probe tries when no line is open; empty when there is none.
    QString portToProbe();
    // One exchange with its repeats. True when the ECU answered (whatever
    // the status); counts failed exchanges and closes a line whose ECU is gone.
    // Records in LastFailure what the ECU answered, or that it did not.
    bool exchange(quint8 command, const QByteArray& payload, Frames::Response* response);
    Try tryOnce(const QByteArray& request, quint8 command, Frames::Response* response,
                int timeoutMs = AnswerTimeoutMs);
    // Waits for the quiet after an unanswered exchange, then discards.
    void settleLine();
    // An exchange answered "done" with a payload of the given size.
    bool exchangeDone(quint8 command, const QByteArray& payload, int answerSize,
                      Frames::Response* response = nullptr);
    void closeLine();
    // The port failed or vanished: closed at once, the ECU lost.
    void loseLine();
    // Closes and forgets a line that no connection uses.
    void dropLine();
    void setConnected(bool connected);
    SimEcu& builtInEcu();

    TransportFactory m_factory;
    PortLister m_candidates;
    // Where the next probe in "auto" goes on in the candidates.
    int m_nextCandidate = 0;
    std::unique_ptr<Transport> m_transport;
    std::unique_ptr<SimEcu> m_builtInEcu;
    LinkScreen* m_screen = nullptr;
    bool m_connected = false;
    int m_failedInARow = 0;
    // The last exchange went unanswered: the line settles before the next.
    bool m_mustSettle = false;
    LinkFailure m_lastFailure = LinkFailureNone;
    int m_portNumber = -1;
    // The port of the open line (empty for a line handed in), and the port
    // of the last connection, which a probe in "auto" tries while it is there.
    QString m_linePort;
    QString m_lastPort;
    // PortName's answer, UTF-8.
    QByteArray m_portName;
    int m_optionA = 0;
    int m_optionB = 0;
};
