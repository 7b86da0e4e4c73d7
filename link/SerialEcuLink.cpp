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
    return value >= 0 && value <= WordMaximum;
}

bool fitsByte(int value)
{
    return value >= 0 && value <= 0xFF;
}

} // namespace

SerialEcuLink::SerialEcuLink(TransportFactory factory) : m_factory(std::move(factory)) {}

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
        const int copied = std::min(size - 1, int(m_portName.size()));
        std::memcpy(buffer, m_portName.constData(), size_t(copied));
        buffer[copied] = '\0';
    }
    return int(m_portName.size());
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
    if (m_connected == connected)
        return;
    m_connected = connected;
    if (m_screen)
        m_screen->LinkStateChanged(connected);
}

SimEcu& SerialEcuLink::builtInEcu()
{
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

bool SerialEcuLink::openPort(const QString& port)
{
    std::unique_ptr<Transport> transport;
    if (m_factory)
        transport = m_factory(port);
    else if (port == PortChoice::SimPort)
        transport = std::make_unique<SimTransport>(builtInEcu());
    else
        transport = std::make_unique<SerialTransport>(port);
    return transport && useTransport(std::move(transport), PortChoice::portNumberOf(port),
                                     PortChoice::portNameOf(port));
}

bool SerialEcuLink::useTransport(std::unique_ptr<Transport> transport, int portNumber,
                                 const QString& portName)
{
    if (!transport->open())
        return false;
    m_transport = std::move(transport);
    m_portNumber = portNumber;
    m_portName = portName.toUtf8();
    m_failedInARow = 0;
    return true;
}

bool SerialEcuLink::openFirstAnswering()
{
    for (const QString& port : PortChoice::autoCandidates()) {
        if (!openPort(port))
            continue;
        Response response;
        if (exchange(Command::Hello, {}, &response)) {
            m_failedInARow = 0;
            return true;
        }
        m_transport->close();
        m_transport.reset();
    }
    return false;
}

bool SerialEcuLink::Connect()
{
    // Asked again while open (re-loading all data): the line stays as it is.
    if (isOpen())
        return true;
    const QString port = PortChoice::configuredPort();
    return port == PortChoice::AutoPort ? openFirstAnswering() : openPort(port);
}

int SerialEcuLink::StartCommunication()
{
    Response response;
    if (!exchangeDone(Command::Hello, {}, HelloAnswerSize, &response) ||
        quint8(response.payload.at(0)) != ProtocolVersion)
        return 0;
    setConnected(true);
    return 1;
}

void SerialEcuLink::closeLine()
{
    if (m_transport)
        m_transport->close();
    m_failedInARow = 0;
    setConnected(false);
}

void SerialEcuLink::Disconnect()
{
    closeLine();
}

bool SerialEcuLink::tryOnce(const QByteArray& request, quint8 command, Response* response)
{
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    m_transport->discardInput();
    if (!m_transport->send(request, deadline))
        return false;
    ResponseDecoder decoder;
    bool checksumFailed = false;
    for (;;) {
        switch (decoder.next(response)) {
        case Outcome::Frame:
            return response->command == command && response->status != Status::ChecksumWrong;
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
            return false;
        QByteArray bytes;
        if (!m_transport->receive(deadline, &bytes))
            return false;
        decoder.append(bytes);
    }
}

bool SerialEcuLink::exchange(quint8 command, const QByteArray& payload, Response* response)
{
    if (!isOpen())
        return false;
    const QByteArray request = encodeRequest(command, payload);
    for (int attempt = 0; attempt <= Repeats; ++attempt) {
        if (tryOnce(request, command, response)) {
            m_failedInARow = 0;
            return true;
        }
    }
    if (++m_failedInARow >= FailedExchangesUntilGone)
        closeLine();
    return false;
}

bool SerialEcuLink::exchangeDone(quint8 command, const QByteArray& payload, int answerSize,
                                 Response* response)
{
    Response answer;
    if (!exchange(command, payload, &answer) || answer.status != Status::Done ||
        answer.payload.size() != answerSize)
        return false;
    if (response)
        *response = answer;
    return true;
}

bool SerialEcuLink::ReadParameter(int code, int* cells)
{
    if (!cells || code < 0 || !isOpen())
        return false;
    const int expected = (code & ArrayFlag) ? (code >> ElementCountShift) & 0xFF : 1;
    if (expected == 0)
        return false;
    Response answer;
    if (!exchange(Command::Read, QByteArray(1, char(code & NumberMask)), &answer) ||
        answer.status != Status::Done || answer.payload.isEmpty())
        return false;
    const int count = quint8(answer.payload.at(0));
    if (count != expected || answer.payload.size() != 1 + count * WordSize)
        return false;
    for (int i = 0; i < count; ++i)
        cells[i] = wordAt(answer.payload, 1 + i * WordSize);
    return true;
}

bool SerialEcuLink::ReadLiveBlock(int block, unsigned char* buffer, int* size)
{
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
    if (code < 0 || !fitsWord(raw))
        return false;
    QByteArray payload(1, char(code & NumberMask));
    appendWord(payload, quint16(raw));
    return exchangeDone(Command::Write, payload, 0);
}

bool SerialEcuLink::WriteElement(int code, int index, int raw)
{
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
    Response answer;
    if (!buffer || !exchangeDone(Command::Ident, {}, IdentificationSize, &answer))
        return false;
    std::memcpy(buffer, answer.payload.constData(), IdentificationSize);
    return true;
}

bool SerialEcuLink::DriveIndicator(int value, int second)
{
    if (!fitsByte(value) || second < -128 || second > 127)
        return false;
    QByteArray payload;
    payload.append(char(value));
    payload.append(char(qint8(second)));
    return exchangeDone(Command::Indicator, payload, 0);
}
