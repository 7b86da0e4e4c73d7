#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QString>

#include <functional>
#include <memory>

class SimEcu;

// One line to an ECU, used blocking: the link sends a request and then
// waits for bytes until its deadline passes.
class Transport
{
public:
    // What opening the line came to.
    enum class OpenResult
    {
        Opened,
        InUse,       // another program holds the port open
        Unavailable, // no such port, no rights to it, or it cannot be set up
    };
    // What a send or a receive came to.
    enum class IoResult
    {
        Done,
        TimedOut, // the deadline passed first: the line is there, the bytes were not
        Gone,     // the port failed or vanished (an adapter pulled out): waiting cannot help
    };

    virtual ~Transport() = default;
    virtual OpenResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual IoResult send(const QByteArray& bytes, QDeadlineTimer deadline) = 0;
    // Waits until bytes arrive or the deadline passes. TimedOut when nothing
    // more can come before the deadline.
    virtual IoResult receive(QDeadlineTimer deadline, QByteArray* bytes) = 0;
    // Forgets whatever arrived unasked or too late.
    virtual void discardInput() = 0;
    virtual QString name() const = 0;

    // Told, from the event loop, when the line goes away between exchanges
    // (an adapter pulled out while nothing was asked); the line is closed
    // by then. In an exchange the result says it instead.
    void setGoneHandler(std::function<void()> handler) { m_goneHandler = std::move(handler); }

protected:
    void reportGone()
    {
        if (m_goneHandler)
            m_goneHandler();
    }

private:
    std::function<void()> m_goneHandler;
};

// A serial or USB line, or a pseudo-terminal: 19200 baud, 8N1, no flow control.
class SerialTransport final : public Transport
{
public:
    explicit SerialTransport(const QString& portName);
    OpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    IoResult send(const QByteArray& bytes, QDeadlineTimer deadline) override;
    IoResult receive(QDeadlineTimer deadline, QByteArray* bytes) override;
    void discardInput() override;
    QString name() const override { return m_name; }

private:
    // What the port's error after a failed send or receive means.
    IoResult failure() const;
    // An error the port reports on its own, from the event loop.
    void portFailed(QSerialPort::SerialPortError error);

    QString m_name;
    QSerialPort m_port;
    // Within a send or a receive, whose result tells any failure.
    bool m_exchanging = false;
};

// The built-in simulated ECU, answering in-process: no line. An ECU paced
// at a baud rate (SimOptions::baud) makes each answer wait for its wire time.
// While the ECU's adapter is pulled out (SimOptions::adapterPulledFile) the
// line does not open, and an open line is gone for good, as a real device's.
class SimTransport final : public Transport
{
public:
    // Microseconds on a steady clock, and a wait of so many microseconds;
    // tests pass their own, by default they are the real ones.
    using Clock = std::function<qint64()>;
    using Wait = std::function<void(qint64 microseconds)>;

    explicit SimTransport(SimEcu& ecu, Clock clock = {}, Wait wait = {});
    OpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    IoResult send(const QByteArray& bytes, QDeadlineTimer deadline) override;
    IoResult receive(QDeadlineTimer deadline, QByteArray* bytes) override;
    void discardInput() override { m_answer.clear(); }
    QString name() const override { return QStringLiteral("sim"); }

private:
    qint64 now() const;
    bool gone();

    SimEcu& m_ecu;
    Clock m_clock;
    Wait m_wait;
    QElapsedTimer m_elapsed;
    QByteArray m_answer;
    // When the answer has crossed the line (clock microseconds).
    qint64 m_answerDue = 0;
    bool m_open = false;
    bool m_gone = false;
};
