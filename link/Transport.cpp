#include "Transport.h"

#include "SimEcu.h"

namespace {
constexpr qint32 BaudRate = 19200;
}

SerialTransport::SerialTransport(const QString& portName) : m_name(portName)
{
    // A full path (/dev/pts/3) or a bare name (ttyUSB0, COM3) both work here.
    m_port.setPortName(portName);
}

bool SerialTransport::open()
{
    if (m_port.isOpen())
        return true;
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    const bool configured =
        m_port.setBaudRate(BaudRate) && m_port.setDataBits(QSerialPort::Data8) &&
        m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
        m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_port.close();
        return false;
    }
    discardInput();
    return true;
}

void SerialTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
}

bool SerialTransport::send(const QByteArray& bytes, QDeadlineTimer deadline)
{
    if (m_port.write(bytes) != bytes.size())
        return false;
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

bool SerialTransport::receive(QDeadlineTimer deadline, QByteArray* bytes)
{
    if (m_port.bytesAvailable() == 0 && !m_port.waitForReadyRead(int(deadline.remainingTime())))
        return false;
    *bytes = m_port.readAll();
    return true;
}

void SerialTransport::discardInput()
{
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
}

bool SimTransport::open()
{
    m_open = true;
    m_answer.clear();
    return true;
}

void SimTransport::close()
{
    m_open = false;
    m_answer.clear();
    // A request cut short by the closing is forgotten by the ECU.
    m_ecu.dropPartialRequest();
}

bool SimTransport::send(const QByteArray& bytes, QDeadlineTimer)
{
    m_answer.append(m_ecu.receive(bytes));
    return true;
}

bool SimTransport::receive(QDeadlineTimer, QByteArray* bytes)
{
    if (m_answer.isEmpty())
        return false;
    *bytes = m_answer;
    m_answer.clear();
    return true;
}
