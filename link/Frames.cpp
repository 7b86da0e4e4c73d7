/*
 * Builds request and response frames and cuts them back out of a received byte stream. encode
 * writes the start byte, the header, a length byte, the payload and a checksum, in that order. The
 * checksum covers everything after the start byte, so a receiver checks a frame by summing those
 * bytes to zero. Decoder::take finds a start byte, asks frontMayStartFrame whether it can open a
 * frame, and waits for the whole frame. RequestDecoder and ResponseDecoder then unpack the header
 * and payload it returns into their structs.
 */
#include "Frames.h"

namespace Frames {

// Example: bytes 0x10 0x01 0x05 sum to 0x16, so the result is 0xEA, and 0x16 + 0xEA wraps to 0. A
// sum of 0 gives 0x100, which truncates to 0.
quint8 checksumFor(const QByteArray& bytes)
{
    quint8 sum = 0;
    for (char byte : bytes)
        sum = quint8(sum + quint8(byte));
    return quint8(0x100 - sum);
}

static QByteArray encode(quint8 start, const QByteArray& header, const QByteArray& payload)
{
    Q_ASSERT(payload.size() <= MaxPayload);
    // The length byte sits between header and payload, and the checksum is taken over header,
    // length and payload but not the start byte.
    QByteArray summed = header;
    summed.append(char(payload.size()));
    summed.append(payload);
    QByteArray frame;
    frame.reserve(summed.size() + 2);
    frame.append(char(start));
    frame.append(summed);
    frame.append(char(checksumFor(summed)));
    return frame;
}

QByteArray encodeRequest(quint8 command, const QByteArray& payload)
{
    return encode(RequestStart, QByteArray(1, char(command)), payload);
}

QByteArray encodeResponse(quint8 command, quint8 status, const QByteArray& payload)
{
    QByteArray header;
    header.append(char(command));
    header.append(char(status));
    return encode(ResponseStart, header, payload);
}

void appendWord(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

quint16 wordAt(const QByteArray& bytes, int offset)
{
    return quint16((quint8(bytes.at(offset)) << 8) | quint8(bytes.at(offset + 1)));
}

bool Decoder::frontMayStartFrame() const
{
    // Only the byte-by-byte search drops a start byte followed at once by another start byte,
    // because that second byte would have to be a command.
    if (m_search == Search::EveryByte && m_buffer.size() > 1 && quint8(m_buffer.at(1)) == m_start)
        return false;
    // While the length byte is still missing the front byte stays a candidate; once it arrives, a
    // length over MaxPayload rules the byte out.
    return m_buffer.size() < m_headerSize || quint8(m_buffer.at(m_headerSize - 1)) <= MaxPayload;
}

Outcome Decoder::take(QByteArray* header, QByteArray* payload)
{
    for (;;) {
        const int start = m_buffer.indexOf(char(m_start));
        if (start < 0) {
            m_skipped += m_buffer.size();
            m_buffer.clear();
            return Outcome::NeedMore;
        }
        m_skipped += start;
        m_buffer.remove(0, start);
        if (!frontMayStartFrame()) {
            // Not a frame start after all: resynchronise on the next byte.
            m_buffer.remove(0, 1);
            ++m_skipped;
            continue;
        }
        if (m_buffer.size() < m_headerSize)
            return Outcome::NeedMore;
        const int length = quint8(m_buffer.at(m_headerSize - 1));
        const int frameSize = m_headerSize + length + ChecksumSize;
        if (m_buffer.size() < frameSize)
            return Outcome::NeedMore;
        // The span from after the start byte through the checksum sums to 0 for an intact frame.
        const bool good = checksumFor(m_buffer.mid(1, frameSize - 1)) == 0;
        *header = m_buffer.mid(1, m_headerSize - 2);
        *payload = m_buffer.mid(m_headerSize, length);
        // On a bad checksum, WholeFrames drops the whole frame while EveryByte drops only the
        // start byte, so a real frame that begins inside the bad one is found on a later call.
        m_buffer.remove(0, good || m_search == Search::WholeFrames ? frameSize : 1);
        return good ? Outcome::Frame : Outcome::BadChecksum;
    }
}

Outcome RequestDecoder::next(Request* request)
{
    QByteArray header;
    QByteArray payload;
    const Outcome outcome = take(&header, &payload);
    // NeedMore leaves the struct untouched; otherwise the header holds at least the command byte,
    // because it is m_headerSize - 2 bytes long.
    if (outcome != Outcome::NeedMore) {
        request->command = quint8(header.at(0));
        request->payload = payload;
    }
    return outcome;
}

Outcome ResponseDecoder::next(Response* response)
{
    QByteArray header;
    QByteArray payload;
    const Outcome outcome = take(&header, &payload);
    if (outcome != Outcome::NeedMore) {
        response->command = quint8(header.at(0));
        response->status = quint8(header.at(1));
        response->payload = payload;
    }
    return outcome;
}

} // namespace Frames
