#pragma once

#include "Transport.h"

#include <QByteArray>
#include <QList>

// What a scripted line answers, written in advance, and what the link sent.
struct LineScript
{
    // Handed out one per receive; an empty piece is a receive that hears
    // nothing. Once they are used up the line is silent.
    QList<QByteArray> pieces;
    QList<QByteArray> sent;
    // Set when the link sent on the line after closing it.
    bool sentWhileClosed = false;
    // What opening the line comes to.
    Transport::OpenResult opening = Transport::OpenResult::Opened;
    // The port is gone (an adapter pulled out): while set, every send and
    // receive fails so.
    bool gone = false;
};

// A line for exact link tests: no timing at all. A receive gives the next
// piece of the script at once, or reports silence at once when none is left,
// whatever the deadline.
class ScriptedTransport final : public Transport
{
public:
    explicit ScriptedTransport(LineScript& script) : m_script(script) {}
    OpenResult open() override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    IoResult send(const QByteArray& bytes, QDeadlineTimer deadline) override;
    IoResult receive(QDeadlineTimer deadline, QByteArray* bytes) override;
    // The script's pieces are the answers still to come, not leftovers.
    void discardInput() override {}
    QString name() const override { return QStringLiteral("scripted"); }

private:
    LineScript& m_script;
    bool m_open = false;
};
