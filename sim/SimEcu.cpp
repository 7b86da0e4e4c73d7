/*
 * Runs the simulated ECU's end of the protocol. receive feeds incoming bytes to a frame decoder.
 * Each complete request, or one whose checksum failed, is answered through answer and execute,
 * which work on the simulated memory and engine, and then passes through deliver's fault
 * injection. When the options say the engine runs, it is brought up to the current clock before
 * each answer. Between calls the object keeps the time until which an erase leaves it Busy, and
 * the line time of the last answers, which the transport uses to delay them.
 */
#include "SimEcu.h"

#include <QFileInfo>

using namespace Frames;

SimEcu::SimEcu(const SimOptions& options, Clock clock)
    : m_options(options), m_clock(std::move(clock)), m_engine(options.lambdaStuck)
{
    m_elapsed.start();
    // Engine time counts from construction: answer gives the engine now() minus this start,
    // converted to seconds.
    m_start = now();
}

qint64 SimEcu::now() const
{
    // Milliseconds, either from the test's clock or from the timer started in the constructor.
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

bool SimEcu::busy() const
{
    // m_busyUntil stays -1 until an erase sets it, so an ECU that never erased is never busy.
    return m_busyUntil >= 0 && now() < m_busyUntil;
}

static bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool SimEcu::cablePulled() const
{
    return fileExists(m_options.cablePulledFile);
}

bool SimEcu::adapterPulled() const
{
    return fileExists(m_options.adapterPulledFile);
}

qint64 SimEcu::lineMicroseconds(qint64 bytes, int baud)
{
    constexpr qint64 BitsPerByte = 10;
    constexpr qint64 MicrosecondsPerSecond = 1000000;
    // Rounds up to a whole microsecond: 10 bytes at 19200 baud is 100 bits, 1e8 / 19200 = 5208.33,
    // giving 5209. A baud of 0 or less means no wire time.
    return baud > 0 ? (bytes * BitsPerByte * MicrosecondsPerSecond + baud - 1) / baud : 0;
}

qint64 SimEcu::lastAnswerLineMicroseconds() const
{
    return lineMicroseconds(m_answeredLineBytes, m_options.baud);
}

QByteArray SimEcu::receive(const QByteArray& bytes)
{
    // Reset first, so that a pulled cable or a chunk holding no complete request reports 0 line
    // time.
    m_answeredLineBytes = 0;
    // The bytes never reach an ECU whose cable is out.
    if (cablePulled())
        return {};
    m_decoder.append(bytes);
    QByteArray output;
    Request request;
    for (;;) {
        const Outcome outcome = m_decoder.next(&request);
        // NeedMore leaves a partial request in the decoder for the next call. Every other outcome
        // is one request taken off the line, so several requests in one chunk get their answers
        // appended in order.
        if (outcome == Outcome::NeedMore)
            break;
        const bool good = outcome == Outcome::Frame;
        ++m_requestCount;
        QByteArray frame =
            good ? answer(request) : encodeResponse(request.command, Status::ChecksumWrong);
        frame = deliver(frame);
        // Only an answer that is actually sent adds line time, and then it adds its request's
        // bytes too: header, payload and checksum.
        if (!frame.isEmpty())
            m_answeredLineBytes +=
                RequestHeaderSize + request.payload.size() + ChecksumSize + frame.size();
        // The observer sees the frame after fault injection, which is empty when the answer was
        // dropped or silenced.
        if (m_observer)
            m_observer(request, good, frame);
        output.append(frame);
    }
    return output;
}

QByteArray SimEcu::deliver(QByteArray frame)
{
    // Once more than silentAfter requests have come in, nothing is answered any more. These
    // silenced requests do not advance the answer count.
    if (m_options.silentAfter > 0 && m_requestCount > m_options.silentAfter)
        return {};
    ++m_answerCount;
    // Drops and garbles count the same answers. With dropEvery 3, the 3rd, 6th and later multiples
    // vanish. An answer due for both a drop and a garble is dropped.
    if (m_options.dropEvery > 0 && m_answerCount % m_options.dropEvery == 0)
        return {};
    // Inverting every bit of the final byte always changes it.
    if (m_options.garbleEvery > 0 && m_answerCount % m_options.garbleEvery == 0)
        frame[frame.size() - 1] = char(~quint8(frame.back()));
    return frame;
}

QByteArray SimEcu::answer(const Request& request)
{
    // The engine is advanced even when the ECU then answers Busy, so its time never stalls during
    // an erase.
    if (m_options.engineRunning)
        m_engine.advanceTo(double(now() - m_start) / 1000.0, m_memory);
    if (busy())
        return encodeResponse(request.command, Status::Busy);
    QByteArray payload;
    const quint8 status = execute(request, &payload);
    // A failed command sends only its status, without any partial payload execute built.
    if (status != Status::Done)
        payload.clear();
    return encodeResponse(request.command, status, payload);
}

quint8 SimEcu::execute(const Request& request, QByteArray* payload)
{
    const QByteArray& in = request.payload;
    auto byteAt = [&](int index) { return int(quint8(in.at(index))); };
    // A request with the wrong payload for its command cannot be served this way.
    auto sized = [&](int size) { return in.size() == size; };

    switch (request.command) {
    case Command::Hello:
        if (!sized(0))
            return Status::WrongAccess;
        payload->append(char(ProtocolVersion));
        return Status::Done;
    case Command::Ident:
        if (!sized(0))
            return Status::WrongAccess;
        for (quint8 byte : m_options.identification)
            payload->append(char(byte));
        return Status::Done;
    case Command::Read: {
        if (!sized(1))
            return Status::WrongAccess;
        QVector<quint16> values;
        const quint8 status = m_memory.read(byteAt(0), &values);
        if (status == Status::Done) {
            // A Read answer is the number of words, followed by the words.
            payload->append(char(values.size()));
            for (quint16 value : values)
                appendWord(*payload, value);
        }
        return status;
    }
    case Command::Write: {
        if (!sized(1 + WordSize))
            return Status::WrongAccess;
        const int number = byteAt(0);
        // A write refused in the options gets ValueDoesNotFit only for a parameter that exists. An
        // unknown one still goes to memory, which gives its own status.
        if (m_memory.exists(number) && m_options.refusedWrites.contains(number))
            return Status::ValueDoesNotFit;
        return m_memory.write(number, wordAt(in, 1));
    }
    case Command::WriteElement: {
        if (!sized(2 + WordSize))
            return Status::WrongAccess;
        const int number = byteAt(0);
        const int index = byteAt(1);
        const int value = wordAt(in, 2);
        // Erasing is a WriteElement to one reserved parameter with one reserved index and value.
        // Any other index or value there is NoSuchParameter. It reloads the factory values and
        // keeps the ECU Busy for eraseBusyMs.
        if (number == EraseParameter) {
            if (index != EraseElement || value != EraseValue)
                return Status::NoSuchParameter;
            m_memory.loadFactoryValues();
            m_busyUntil = now() + m_options.eraseBusyMs;
            return Status::Done;
        }
        if (m_memory.exists(number) && m_options.refusedWrites.contains(number))
            return Status::ValueDoesNotFit;
        return m_memory.writeElement(number, index, value);
    }
    case Command::Live: {
        if (!sized(1))
            return Status::WrongAccess;
        const int block = byteAt(0);
        // byteAt is unsigned, so only blocks 0 and 1 reach the engine.
        if (block > 1)
            return Status::NoSuchParameter;
        payload->append(m_engine.liveBlock(block, m_memory));
        return Status::Done;
    }
    case Command::Indicator:
        if (!sized(2))
            return Status::WrongAccess;
        m_gaugeOutput = byteAt(0);
        // The second byte is taken as signed: 0xFF is stored as -1.
        m_gaugeArgument = qint8(quint8(in.at(1)));
        return Status::Done;
    default:
        return Status::UnknownCommand;
    }
}
