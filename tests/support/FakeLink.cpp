/*
 * Scripted link for tests. Each method that would talk to the ECU first records its call text,
 * with arguments, in calls and passes it to onCall, then answers from public fields the test sets
 * beforehand. Connection state lives in connected, which StartCommunication, Disconnect and
 * setConnected change, and an attached screen is told of each real change. Parameter codes are
 * masked to their low byte before lookups in the refuse, fail and value tables.
 */
#include "FakeLink.h"

#include <algorithm>
#include <cstring>

void FakeLink::record(const QString& call)
{
    // onCall fires after the call is stored, so a hook already finds it in calls.
    calls << call;
    if (onCall)
        onCall(call);
}

bool FakeLink::accepts(int code) const
{
    // Masking to the low byte means 0x138 and 0x38 are refused alike.
    return !refuseAll && !refusedNumbers.contains(code & 0xFF);
}

QStringList FakeLink::callsStartingWith(const QString& prefix) const
{
    QStringList result;
    for (const QString& call : calls)
        if (call.startsWith(prefix))
            result << call;
    return result;
}

int FakeLink::PortNumber()
{
    record(QStringLiteral("PortNumber()"));
    return portNumber;
}

void FakeLink::SetOptionA(int value)
{
    record(QStringLiteral("SetOptionA(%1)").arg(value));
}

void FakeLink::SetOptionB(int value)
{
    record(QStringLiteral("SetOptionB(%1)").arg(value));
}

void FakeLink::AttachScreen(LinkScreen* attached)
{
    screen = attached;
    record(QStringLiteral("AttachScreen(%1)").arg(attached ? "screen" : "null"));
}

int FakeLink::IsConnected()
{
    // A look at the link's state, not an exchange with the ECU: not recorded.
    return connected ? 1 : 0;
}

void FakeLink::setConnected(bool now)
{
    // Setting the same state again sends no notification.
    if (connected == now)
        return;
    connected = now;
    if (screen)
        screen->LinkStateChanged(now);
}

int FakeLink::StartCommunication()
{
    record(QStringLiteral("StartCommunication()"));
    // A nonzero startResult connects the link; zero leaves the state as it was.
    if (startResult)
        setConnected(true);
    return startResult;
}

void FakeLink::Disconnect()
{
    record(QStringLiteral("Disconnect()"));
    setConnected(false);
}

bool FakeLink::ReadParameter(int code, int* cells)
{
    record(QStringLiteral("ReadParameter(%1)").arg(code));
    if (failAllReads || failedReads.contains(code & 0xFF))
        return false;
    // A code with no stored values still succeeds and leaves cells untouched.
    const auto found = readValues.constFind(code & 0xFF);
    if (found != readValues.constEnd())
        std::copy(found->cbegin(), found->cend(), cells);
    return true;
}

bool FakeLink::ReadLiveBlock(int block, unsigned char* buffer, int* size)
{
    record(QStringLiteral("ReadLiveBlock(%1)").arg(block));
    // Only blocks 0 and 1 exist.
    if (!liveResult || block < 0 || block > 1)
        return false;
    // Copies at most *size bytes and never updates *size. A 20-byte buffer against a 10-byte block
    // gets 10 bytes, and the rest is left as it was.
    const int count = std::min(*size, int(liveBlocks[block].size()));
    std::memcpy(buffer, liveBlocks[block].constData(), size_t(count));
    return true;
}

bool FakeLink::WriteParameter(int code, int raw)
{
    record(QStringLiteral("WriteParameter(%1,%2)").arg(code).arg(raw));
    return accepts(code);
}

bool FakeLink::WriteElement(int code, int index, int raw)
{
    record(QStringLiteral("WriteElement(%1,%2,%3)").arg(code).arg(index).arg(raw));
    return accepts(code);
}

bool FakeLink::ReadIdentification(unsigned char* buffer)
{
    record(QStringLiteral("ReadIdentification()"));
    if (!identificationResult)
        return false;
    // Always copies exactly four bytes.
    std::memcpy(buffer, identification, 4);
    return true;
}

bool FakeLink::Connect()
{
    record(QStringLiteral("Connect()"));
    return connectResult;
}

bool FakeLink::DriveIndicator(int value, int second)
{
    record(QStringLiteral("DriveIndicator(%1,%2)").arg(value).arg(second));
    return indicatorResult;
}

int FakeLink::PortName(char* buffer, int size)
{
    record(QStringLiteral("PortName(%1)").arg(size));
    const QByteArray name = portName.toUtf8();
    if (buffer && size > 0) {
        // Keeps room for the terminator: a 12-byte name copied with size 8 gets 7 bytes, yet 12 is
        // returned.
        const int copied = std::min(size - 1, int(name.size()));
        std::memcpy(buffer, name.constData(), size_t(copied));
        buffer[copied] = '\0';
    }
    return int(name.size());
}

int FakeLink::Probe()
{
    record(QStringLiteral("Probe()"));
    return probeResult;
}

int FakeLink::LastFailure()
{
    record(QStringLiteral("LastFailure()"));
    return lastFailure;
}
