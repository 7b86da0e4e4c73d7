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

    virtual ~Transport() = default;
    virtual OpenResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool send(const QByteArray& bytes, QDeadlineTimer deadline) = 0;
    // Waits until bytes arrive or the deadline passes. False when nothing
    // more can come before the deadline.
    virtual bool receive(QDeadlineTimer deadline, QByteArray* bytes) = 0;
    // Forgets whatever arrived unasked or too late.
    virtual void discardInput() = 0;
    virtual QString name() const = 0;
};

// A serial or USB line, or a pseudo-terminal: 19200 baud, 8N1, no flow control.
class SerialTransport final : public Transport
{
public:
    explicit SerialTransport(const QString& portName);
    OpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    bool send(const QByteArray& bytes, QDeadlineTimer deadline) override;
    bool receive(QDeadlineTimer deadline, QByteArray* bytes) override;
    void discardInput() override;
    QString name() const override { return m_name; }

private:
    QString m_name;
    QSerialPort m_port;
};

// The built-in simulated ECU, answering in-process: no line. An ECU paced
// at a baud rate (SimOptions::baud) makes each answer wait for its wire time.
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
    bool send(const QByteArray& bytes, QDeadlineTimer deadline) override;
    bool receive(QDeadlineTimer deadline, QByteArray* bytes) override;
    void discardInput() override { m_answer.clear(); }
    QString name() const override { return QStringLiteral("sim"); }

private:
    qint64 now() const;

    SimEcu& m_ecu;
    Clock m_clock;
    Wait m_wait;
    QElapsedTimer m_elapsed;
    QByteArray m_answer;
    // When the answer has crossed the line (clock microseconds).
    qint64 m_answerDue = 0;
    bool m_open = false;
};
