#pragma once

#include <QByteArray>
#include <QtGlobal>

// The frames of the ECU's serial protocol (version 1): building requests and
// responses, and cutting them out of a byte stream. Every byte value that
// travels has a name here; the link and the simulated ECU share this unit.
namespace Frames {

constexpr quint8 RequestStart = 0x55;
constexpr quint8 ResponseStart = 0xAA;
constexpr int MaxPayload = 32;
// start, command, length
constexpr int RequestHeaderSize = 3;
// start, command, status, length
constexpr int ResponseHeaderSize = 4;
constexpr int ChecksumSize = 1;
constexpr quint8 ProtocolVersion = 1;

namespace Command {
constexpr quint8 Hello = 0x01;
constexpr quint8 Ident = 0x02;
constexpr quint8 Read = 0x10;
constexpr quint8 Write = 0x11;
constexpr quint8 WriteElement = 0x12;
constexpr quint8 Live = 0x20;
constexpr quint8 Indicator = 0x30;
} // namespace Command

namespace Status {
constexpr quint8 Done = 0x00;
constexpr quint8 ValueDoesNotFit = 0x01;
constexpr quint8 NoSuchParameter = 0x02;
constexpr quint8 WrongAccess = 0x03;
constexpr quint8 Busy = 0x04;
constexpr quint8 ChecksumWrong = 0xFE;
constexpr quint8 UnknownCommand = 0xFF;
} // namespace Status

// Payload sizes of the well-formed requests and answers.
constexpr int HelloAnswerSize = 1;
constexpr int IdentificationSize = 4;
constexpr int LiveBlockSize = 20;
constexpr int WordSize = 2;

// Erasing is WRITE_ELEMENT of parameter 0, element 0, value 0.
constexpr quint8 EraseParameter = 0;
constexpr quint8 EraseElement = 0;
constexpr quint16 EraseValue = 0;

struct Request
{
    quint8 command = 0;
    QByteArray payload;
};

struct Response
{
    quint8 command = 0;
    quint8 status = 0;
    QByteArray payload;
};

// The byte that brings the sum of bytes (mod 256) to 0.
quint8 checksumFor(const QByteArray& bytes);

// payload must hold at most MaxPayload bytes.
QByteArray encodeRequest(quint8 command, const QByteArray& payload = {});
QByteArray encodeResponse(quint8 command, quint8 status, const QByteArray& payload = {});

// Values travel as unsigned 16-bit numbers, high byte first.
void appendWord(QByteArray& bytes, quint16 value);
quint16 wordAt(const QByteArray& bytes, int offset);

enum class Outcome
{
    NeedMore,    // no complete frame yet
    Frame,       // a frame with a good checksum was taken out
    BadChecksum, // a frame whose checksum is wrong was found
};

// How a decoder searches a byte stream for frames. The ECU takes what follows
// a start byte as a request and drops a request with a wrong checksum whole.
// The PC searches byte by byte: a stray start byte before an answer gives up
// only itself (when the next byte is a start byte too, since no command has
// that value, or when the frame it seems to start fails its checksum), so
// the real answer behind it is still found.
enum class Search
{
    WholeFrames,
    EveryByte,
};

// Cuts frames out of a byte stream. A byte that cannot start a frame (not the
// start byte, or a start byte followed by a length over MaxPayload) is
// skipped, so the decoder finds the next frame after junk.
class Decoder
{
public:
    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    void clear() { m_buffer.clear(); }
    // Bytes waiting: a partial frame, or junk not yet looked at.
    bool hasPending() const { return !m_buffer.isEmpty(); }
    // Junk bytes skipped so far.
    int skippedBytes() const { return m_skipped; }

protected:
    Decoder(quint8 startByte, int headerSize, Search search)
        : m_start(startByte), m_headerSize(headerSize), m_search(search)
    {
    }
    // Takes out the next frame: header bytes after the start byte, then the
    // payload. On a checksum failure they are those of the frame that failed.
    Outcome take(QByteArray* header, QByteArray* payload);

private:
    // Whether the start byte at the front of the buffer may start a frame;
    // decided as soon as the bytes that tell have arrived.
    bool frontMayStartFrame() const;

    QByteArray m_buffer;
    quint8 m_start;
    int m_headerSize;
    Search m_search;
    int m_skipped = 0;
};

class RequestDecoder : public Decoder
{
public:
    RequestDecoder() : Decoder(RequestStart, RequestHeaderSize, Search::WholeFrames) {}
    // On BadChecksum, request->command holds the command byte as received.
    Outcome next(Request* request);
};

class ResponseDecoder : public Decoder
{
public:
    ResponseDecoder() : Decoder(ResponseStart, ResponseHeaderSize, Search::EveryByte) {}
    Outcome next(Response* response);
};

} // namespace Frames
