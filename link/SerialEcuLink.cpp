/*
 * Runs the link to the ECU over a transport: a serial port, the built-in simulated ECU, or one
 * made by a supplied factory. Connect or Probe opens a port, and StartCommunication sends Hello
 * and checks the protocol version before the link counts as connected. Every command passes
 * through exchange, which first settles the line if an earlier exchange failed. It then calls
 * tryOnce up to Repeats + 1 times, each call sending the request and decoding bytes until an
 * answer to the same command arrives or the deadline passes. m_lastFailure holds each call's
 * outcome, and m_failedInARow counts unanswered exchanges in a row until the line is closed.
 */
#include "SerialEcuLink.h"

#include "PortChoice.h"
#include "SimEcu.h"
#include "Transport.h"

#include <QtDebug>

#include <algorithm>
#include <cstring>

using namespace Frames;

namespace {

constexpr int ArrayFlag = 0x100;
constexpr int ElementCountShift = 12;
constexpr int NumberMask = 0xFF;
constexpr int WordMaximum = 0xFFFF;

bool fitsWord(int value)
{
    // Values travel as unsigned 16-bit words, so -1 or 65536 is rejected before anything is sent.
    return value >= 0 && value <= WordMaximum;
}

bool fitsByte(int value)
{
    return value >= 0 && value <= 0xFF;
}

LinkFailure failureOfStatus(quint8 status)
{
    // Only Done is a success and only Busy has a failure of its own; every other status,
    // ChecksumWrong and UnknownCommand included, becomes LinkFailureRefused.
    switch (status) {
    case Status::Done:
        return LinkFailureNone;
    case Status::Busy:
        return LinkFailureBusy;
    default:
        return LinkFailureRefused;
    }
}

} // namespace

SerialEcuLink::SerialEcuLink(TransportFactory factory, PortLister candidates)
    : m_factory(std::move(factory)), m_candidates(std::move(candidates))
{
}

SerialEcuLink::~SerialEcuLink()
{
    if (m_transport)
        m_transport->close();
}

bool SerialEcuLink::isOpen() const
{
    return m_transport && m_transport->isOpen();
}

int SerialEcuLink::PortNumber()
{
    return m_portNumber;
}

int SerialEcuLink::PortName(char* buffer, int size)
{
    if (buffer && size > 0) {
        // At most size - 1 bytes are copied and a terminating zero is always written, while the
        // full length is returned so the caller can tell truncation. Example: "ttyUSB0" with size
        // 4 writes "tty" and returns 7.
        const int copied = std::min(size - 1, int(m_portName.size()));
        std::memcpy(buffer, m_portName.constData(), size_t(copied));
        buffer[copied] = '\0';
    }
    return int(m_portName.size());
}

int SerialEcuLink::LastFailure()
{
    return m_lastFailure;
}

// The set-up values the program passes once after creation change nothing here.
void SerialEcuLink::SetOptionA(int value)
{
    m_optionA = value;
}

void SerialEcuLink::SetOptionB(int value)
{
    m_optionB = value;
}

void SerialEcuLink::AttachScreen(LinkScreen* screen)
{
    m_screen = screen;
}

int SerialEcuLink::IsConnected()
{
    return m_connected ? 1 : 0;
}

void SerialEcuLink::setConnected(bool connected)
{
    // The screen hears only real changes, so it never gets the same state twice in a row.
    if (m_connected == connected)
        return;
    m_connected = connected;
    if (m_screen)
        m_screen->LinkStateChanged(connected);
}

SimEcu& SerialEcuLink::builtInEcu()
{
    // Made once and kept, so each reopening of "sim" talks to the same simulated ECU. Bad option
    // text is only logged, and the ECU is still made.
    if (!m_builtInEcu) {
        SimOptions options;
        QString errorText;
        const QString text = qEnvironmentVariable(PortChoice::SimOptionsVariable);
        if (!options.parse(text, &errorText))
            qWarning("SerVktDL: %s; the simulated ECU starts with the options before it",
                     qPrintable(errorText));
        m_builtInEcu = std::make_unique<SimEcu>(options);
    }
    return *m_builtInEcu;
}

std::unique_ptr<Transport> SerialEcuLink::makeTransport(const QString& port)
{
    // A factory, when one is given, makes every transport, "sim" included.
    if (m_factory)
        return m_factory(port);
    if (port == PortChoice::SimPort)
        return std::make_unique<SimTransport>(builtInEcu());
    return std::make_unique<SerialTransport>(port);
}

bool SerialEcuLink::openPort(const QString& port)
{
    // No port at all (no serial port in "auto"): nothing to open.
    std::unique_ptr<Transport> transport = port.isEmpty() ? nullptr : makeTransport(port);
    if (!transport) {
        m_lastFailure = LinkFailurePortUnavailable;
        return false;
    }
    // The port's number and name take a walk over the system's ports: only
    // for a port that opened, not on every probe of one that is gone.
    if (!openTransport(*transport))
        return false;
    adoptTransport(std::move(transport), PortChoice::portNumberOf(port),
                   PortChoice::portNameOf(port));
    m_linePort = port;
    return true;
}

QString SerialEcuLink::portToProbe()
{
    const QString configured = PortChoice::configuredPort();
    if (configured != PortChoice::AutoPort)
        return configured;
    // In "auto", the last port that completed StartCommunication wins while it is still listed;
    // otherwise one candidate per probe is tried in rotation. Example: three candidates with
    // m_nextCandidate 2 give the third port, and the index wraps to 0.
    const QStringList candidates = m_candidates();
    if (candidates.contains(m_lastPort))
        return m_lastPort;
    if (candidates.isEmpty())
        return {};
    // Keeps the index in range if the list shrank: index 4 with two candidates becomes 0.
    m_nextCandidate %= candidates.size();
    const QString port = candidates.at(m_nextCandidate);
    m_nextCandidate = (m_nextCandidate + 1) % candidates.size();
    return port;
}

int SerialEcuLink::Probe()
{
    if (m_connected)
        return 1;
    // One budget covers both opening and Hello, and an expired budget passes a timeout of 0.
    const QDeadlineTimer budget(ProbeBudgetMs);
    if (!isOpen() && !openPort(portToProbe()))
        return 0;
    Response response;
    if (tryOnce(encodeRequest(Command::Hello, {}), Command::Hello, &response,
                int(std::max<qint64>(0, budget.remainingTime()))) == Try::Answered)
        return 1;
    // Nothing answered, or the port went: it is left free until the next probe.
    dropLine();
    return 0;
}

bool SerialEcuLink::useTransport(std::unique_ptr<Transport> transport, int portNumber,
                                 const QString& portName)
{
    // m_linePort stays empty here, so a later StartCommunication records no last port.
    if (!openTransport(*transport))
        return false;
    adoptTransport(std::move(transport), portNumber, portName);
    return true;
}

bool SerialEcuLink::openTransport(Transport& transport)
{
    // Only InUse gets its own failure; Unavailable falls through to LinkFailurePortUnavailable.
    switch (transport.open()) {
    case Transport::OpenResult::Opened:
        return true;
    case Transport::OpenResult::InUse:
        m_lastFailure = LinkFailurePortInUse;
        return false;
    case Transport::OpenResult::Unavailable:
        break;
    }
    m_lastFailure = LinkFailurePortUnavailable;
    return false;
}

void SerialEcuLink::adoptTransport(std::unique_ptr<Transport> transport, int portNumber,
                                   const QString& portName)
{
    // Clearing m_linePort here lets openPort set it afterwards, but only for a port it opened by
    // name.
    m_lastFailure = LinkFailureNone;
    m_transport = std::move(transport);
    // Gone while nothing was asked: lost at once, not at the next exchange.
    m_transport->setGoneHandler([this] { loseLine(); });
    m_portNumber = portNumber;
    m_portName = portName.toUtf8();
    m_linePort.clear();
    m_failedInARow = 0;
    m_mustSettle = false;
}

bool SerialEcuLink::openFirstAnswering()
{
    // No serial port at all: nothing to open.
    m_lastFailure = LinkFailurePortUnavailable;
    // A port that opens but does not answer Hello is freed before the next one is tried. The
    // failure left by the last attempt is what the caller sees.
    for (const QString& port : m_candidates()) {
        if (!openPort(port))
            continue;
        Response response;
        if (exchange(Command::Hello, {}, &response)) {
            // Found, even if busy: StartCommunication will tell.
            m_failedInARow = 0;
            m_lastFailure = LinkFailureNone;
            return true;
        }
        dropLine();
    }
    return false;
}

bool SerialEcuLink::Connect()
{
    m_lastFailure = LinkFailureNone;
    // Asked again while open (re-loading all data): the line stays as it is.
    if (isOpen())
        return true;
    const QString port = PortChoice::configuredPort();
    return port == PortChoice::AutoPort ? openFirstAnswering() : openPort(port);
}

int SerialEcuLink::StartCommunication()
{
    m_lastFailure = LinkFailureNone;
    Response response;
    // The answer must carry Done and exactly one byte, the ECU's protocol version.
    if (!exchangeDone(Command::Hello, {}, HelloAnswerSize, &response))
        return 0;
    if (quint8(response.payload.at(0)) != ProtocolVersion) {
        // An ECU that speaks another protocol version.
        m_lastFailure = LinkFailureRefused;
        return 0;
    }
    // Recorded only after a successful start, so "auto" goes back first to a port that really
    // answered.
    m_lastPort = m_linePort;
    setConnected(true);
    return 1;
}

void SerialEcuLink::closeLine()
{
    // The transport object is kept, so isOpen turns false through it. A later Probe or Connect
    // will open it again only once it is freed or replaced.
    if (m_transport)
        m_transport->close();
    m_failedInARow = 0;
    m_mustSettle = false;
    setConnected(false);
}

void SerialEcuLink::loseLine()
{
    m_lastFailure = LinkFailurePortUnavailable;
    closeLine();
}

void SerialEcuLink::dropLine()
{
    if (m_transport)
        m_transport->close();
    m_transport.reset();
}

void SerialEcuLink::Disconnect()
{
    closeLine();
}

SerialEcuLink::Try SerialEcuLink::tryOnce(const QByteArray& request, quint8 command,
                                          Response* response, int timeoutMs)
{
    const auto failed = [](Transport::IoResult result) {
        return result == Transport::IoResult::Gone ? Try::LineGone : Try::Unanswered;
    };
    const QDeadlineTimer deadline(timeoutMs);
    // Bytes left from an earlier exchange are thrown away first so they cannot pass for this
    // answer.
    m_transport->discardInput();
    if (const auto sent = m_transport->send(request, deadline); sent != Transport::IoResult::Done)
        return failed(sent);
    ResponseDecoder decoder;
    bool checksumFailed = false;
    for (;;) {
        switch (decoder.next(response)) {
        case Outcome::Frame:
            // An intact frame for another command, or the ECU reporting a checksum error, counts
            // as unanswered, so exchange sends the request again.
            return response->command == command && response->status != Status::ChecksumWrong
                       ? Try::Answered
                       : Try::Unanswered;
        case Outcome::BadChecksum:
            // A stray start byte, or a garbled answer: the answer may still
            // begin at a later byte.
            checksumFailed = true;
            continue;
        case Outcome::NeedMore:
            break;
        }
        // Everything after a garbled answer was junk: ask again at once.
        if (checksumFailed && !decoder.hasPending())
            return Try::Unanswered;
        QByteArray bytes;
        if (const auto heard = m_transport->receive(deadline, &bytes);
            heard != Transport::IoResult::Done)
            return failed(heard);
        decoder.append(bytes);
    }
}

void SerialEcuLink::settleLine()
{
    // A port that went meanwhile ends the wait; the request that follows
    // finds it gone.
    const QDeadlineTimer limit(SettleLimitMs);
    QByteArray bytes;
    // Reads and discards until the line stays quiet for SettleQuietMs or SettleLimitMs runs out. A
    // late answer to the failed request is then not taken for the next one.
    while (!limit.hasExpired() && m_transport->receive(QDeadlineTimer(std::min<qint64>(
                                                           SettleQuietMs, limit.remainingTime())),
                                                       &bytes) == Transport::IoResult::Done)
        bytes.clear();
    m_transport->discardInput();
    m_mustSettle = false;
}

bool SerialEcuLink::exchange(quint8 command, const QByteArray& payload, Response* response)
{
    if (!isOpen())
        return false;
    if (m_mustSettle)
        settleLine();
    const QByteArray request = encodeRequest(command, payload);
    // Repeats + 1 tries in all: the request and its repeats.
    for (int attempt = 0; attempt <= Repeats; ++attempt) {
        switch (tryOnce(request, command, response)) {
        case Try::Answered:
            m_failedInARow = 0;
            m_lastFailure = failureOfStatus(response->status);
            return true;
        case Try::LineGone:
            loseLine();
            return false;
        case Try::Unanswered:
            break;
        }
    }
    m_lastFailure = LinkFailureNoAnswer;
    // Any answered exchange resets the count, so only failures in a row close the line; a lesser
    // count makes the next exchange settle first.
    if (++m_failedInARow >= FailedExchangesUntilGone)
        closeLine();
    else
        m_mustSettle = true;
    return false;
}

bool SerialEcuLink::exchangeDone(quint8 command, const QByteArray& payload, int answerSize,
                                 Response* response)
{
    Response answer;
    // An answer with a status other than Done keeps the failure exchange set from that status,
    // Busy or Refused.
    if (!exchange(command, payload, &answer) || answer.status != Status::Done)
        return false;
    if (answer.payload.size() != answerSize) {
        // "Done", but not with what the request asks for.
        m_lastFailure = LinkFailureRefused;
        return false;
    }
    if (response)
        *response = answer;
    return true;
}

bool SerialEcuLink::ReadParameter(int code, int* cells)
{
    m_lastFailure = LinkFailureNone;
    if (!cells || code < 0 || !isOpen())
        return false;
    // Bit 0x100 marks an array whose element count sits in bits 12 to 19, and only the low 8 bits
    // go to the ECU. Example: 0x3119 expects 3 words of parameter 0x19, while 56 expects 1.
    const int expected = (code & ArrayFlag) ? (code >> ElementCountShift) & 0xFF : 1;
    if (expected == 0)
        return false;
    Response answer;
    if (!exchange(Command::Read, QByteArray(1, char(code & NumberMask)), &answer) ||
        answer.status != Status::Done || answer.payload.isEmpty())
        return false;
    const int count = quint8(answer.payload.at(0));
    // The payload is a count byte and then that many words, so 3 words need 7 bytes; cells must
    // have room for the expected count.
    if (count != expected || answer.payload.size() != 1 + count * WordSize) {
        m_lastFailure = LinkFailureRefused;
        return false;
    }
    for (int i = 0; i < count; ++i)
        cells[i] = wordAt(answer.payload, 1 + i * WordSize);
    return true;
}

bool SerialEcuLink::ReadLiveBlock(int block, unsigned char* buffer, int* size)
{
    m_lastFailure = LinkFailureNone;
    // *size must hold at least LiveBlockSize bytes and is set to exactly that on success; the
    // block number must fit a byte.
    if (!buffer || !size || *size < LiveBlockSize || !fitsByte(block) || !isOpen())
        return false;
    Response answer;
    if (!exchangeDone(Command::Live, QByteArray(1, char(block)), LiveBlockSize, &answer))
        return false;
    std::memcpy(buffer, answer.payload.constData(), LiveBlockSize);
    *size = LiveBlockSize;
    return true;
}

bool SerialEcuLink::WriteParameter(int code, int raw)
{
    m_lastFailure = LinkFailureNone;
    // A negative code is refused, and the value goes high byte first: 1000 is sent as 0x03 0xE8.
    if (code < 0 || !fitsWord(raw))
        return false;
    QByteArray payload(1, char(code & NumberMask));
    appendWord(payload, quint16(raw));
    // An answer size of 0 means a Done answer that carries any payload counts as refused.
    return exchangeDone(Command::Write, payload, 0);
}

bool SerialEcuLink::WriteElement(int code, int index, int raw)
{
    m_lastFailure = LinkFailureNone;
    if (code < 0 || !fitsByte(index) || !fitsWord(raw))
        return false;
    QByteArray payload;
    payload.append(char(code & NumberMask));
    payload.append(char(index));
    appendWord(payload, quint16(raw));
    return exchangeDone(Command::WriteElement, payload, 0);
}

bool SerialEcuLink::ReadIdentification(unsigned char* buffer)
{
    m_lastFailure = LinkFailureNone;
    Response answer;
    if (!buffer || !exchangeDone(Command::Ident, {}, IdentificationSize, &answer))
        return false;
    std::memcpy(buffer, answer.payload.constData(), IdentificationSize);
    return true;
}

bool SerialEcuLink::DriveIndicator(int value, int second)
{
    m_lastFailure = LinkFailureNone;
    // The second value travels as a signed byte, so -1 is sent as 0xFF.
    if (!fitsByte(value) || second < -128 || second > 127)
        return false;
    QByteArray payload;
    payload.append(char(value));
    payload.append(char(qint8(second)));
    return exchangeDone(Command::Indicator, payload, 0);
}
