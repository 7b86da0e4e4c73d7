#include "Transport.h"

#include "SimEcu.h"

#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
constexpr qint32 BaudRate = 19200;

// QSerialPort gives PermissionError both for a port another program holds
// (its lock file, an exclusive or a busy device) and for one this user may
// not open.
Transport::OpenResult whyNotOpened(QSerialPort::SerialPortError error, const QString& portName)
{
    if (error != QSerialPort::PermissionError)
        return Transport::OpenResult::Unavailable;
#if defined(Q_OS_WIN)
    // Windows denies access only to a port that is open elsewhere.
    Q_UNUSED(portName)
    return Transport::OpenResult::InUse;
#else
    // A device file we may read and write can only be held by another program.
    // A name that is no path (ttyUSB0, pts/3) is in /dev, as QSerialPort takes it.
    const bool path = portName.startsWith(QLatin1Char('/')) ||
                      portName.startsWith(QLatin1String("./")) ||
                      portName.startsWith(QLatin1String("../"));
    const QFileInfo device(path ? portName : QStringLiteral("/dev/") + portName);
    return device.isReadable() && device.isWritable() ? Transport::OpenResult::InUse
                                                      : Transport::OpenResult::Unavailable;
#endif
}
} // namespace

SerialTransport::SerialTransport(const QString& portName) : m_name(portName)
{
    // A full path (/dev/pts/3) or a bare name (ttyUSB0, COM3) both work here.
    m_port.setPortName(portName);
    QObject::connect(&m_port, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError error) { portFailed(error); });
}

void SerialTransport::portFailed(QSerialPort::SerialPortError error)
{
    if (m_exchanging || !m_port.isOpen() || error == QSerialPort::NoError ||
        error == QSerialPort::TimeoutError)
        return;
    // A port that went away between exchanges (a hang-up, a device pulled
    // out) keeps its read notifier firing: left open, it would wake the
    // event loop without end. Closed, nothing is polled until a probe.
    m_port.close();
    reportGone();
}

Transport::OpenResult SerialTransport::open()
{
    if (m_port.isOpen())
        return OpenResult::Opened;
    if (!m_port.open(QIODevice::ReadWrite))
        return whyNotOpened(m_port.error(), m_name);
    const bool configured =
        m_port.setBaudRate(BaudRate) && m_port.setDataBits(QSerialPort::Data8) &&
        m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
        m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_port.close();
        return OpenResult::Unavailable;
    }
    discardInput();
    return OpenResult::Opened;
}

void SerialTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
}

Transport::IoResult SerialTransport::failure() const
{
    // Only a deadline that passed is worth another try; any other error (an
    // I/O error, a hang-up, a device that went away) means the port is gone.
    const QSerialPort::SerialPortError error = m_port.error();
    return error == QSerialPort::NoError || error == QSerialPort::TimeoutError ? IoResult::TimedOut
                                                                               : IoResult::Gone;
}

Transport::IoResult SerialTransport::send(const QByteArray& bytes, QDeadlineTimer deadline)
{
    const QScopedValueRollback<bool> exchanging(m_exchanging, true);
    // The port keeps its last error: a timeout before must not pass for this one's.
    m_port.clearError();
    if (m_port.write(bytes) != bytes.size())
        return failure();
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(int(deadline.remainingTime())))
            return failure();
    }
    return IoResult::Done;
}

Transport::IoResult SerialTransport::receive(QDeadlineTimer deadline, QByteArray* bytes)
{
    const QScopedValueRollback<bool> exchanging(m_exchanging, true);
    m_port.clearError();
    if (m_port.bytesAvailable() == 0 && !m_port.waitForReadyRead(int(deadline.remainingTime())))
        return failure();
    *bytes = m_port.readAll();
    return IoResult::Done;
}

void SerialTransport::discardInput()
{
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
}

SimTransport::SimTransport(SimEcu& ecu, Clock clock, Wait wait)
    : m_ecu(ecu), m_clock(std::move(clock)), m_wait(std::move(wait))
{
    m_elapsed.start();
    if (!m_wait)
        m_wait = [](qint64 microseconds) {
            std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
        };
}

qint64 SimTransport::now() const
{
    return m_clock ? m_clock() : m_elapsed.nsecsElapsed() / 1000;
}

Transport::OpenResult SimTransport::open()
{
    if (m_ecu.adapterPulled())
        return OpenResult::Unavailable;
    m_open = true;
    m_gone = false;
    m_answer.clear();
    return OpenResult::Opened;
}

void SimTransport::close()
{
    m_open = false;
    m_answer.clear();
    // A request cut short by the closing is forgotten by the ECU.
    m_ecu.dropPartialRequest();
}

bool SimTransport::gone()
{
    // A device pulled out does not come back on the same handle.
    m_gone = m_gone || m_ecu.adapterPulled();
    return m_gone;
}

Transport::IoResult SimTransport::send(const QByteArray& bytes, QDeadlineTimer)
{
    if (gone())
        return IoResult::Gone;
    const QByteArray answer = m_ecu.receive(bytes);
    if (!answer.isEmpty()) {
        m_answer.append(answer);
        m_answerDue = now() + m_ecu.lastAnswerLineMicroseconds();
    }
    return IoResult::Done;
}

Transport::IoResult SimTransport::receive(QDeadlineTimer deadline, QByteArray* bytes)
{
    if (gone())
        return IoResult::Gone;
    if (m_answer.isEmpty())
        return IoResult::TimedOut;
    const qint64 onTheLine = m_answerDue - now();
    if (onTheLine > 0) {
        const qint64 left = deadline.isForever()
                                ? onTheLine
                                : std::max<qint64>(deadline.remainingTimeNSecs() / 1000, 0);
        if (left < onTheLine) {
            // Too late for this deadline: it stays behind, as a late answer
            // on a real line, until the input is discarded.
            m_wait(left);
            return IoResult::TimedOut;
        }
        m_wait(onTheLine);
    }
    *bytes = m_answer;
    m_answer.clear();
    return IoResult::Done;
}
