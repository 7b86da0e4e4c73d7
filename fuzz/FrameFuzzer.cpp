// The frame decoders on any byte stream, cut into pieces at random.
//
// - The frames found do not depend on how the stream arrives: whole, or in
//   pieces of any size.
// - Every frame found is in the stream, byte for byte.
// - One stray byte before a good answer never costs that answer.

#include "Frames.h"
#include "FuzzCheck.h"

#include <QList>

#include <cstddef>
#include <cstdint>

using namespace Frames;

namespace {

struct Decoded
{
    QList<QByteArray> frames; // each good frame, encoded again; "" for a checksum failure
    int skipped = 0;
    bool pending = false;

    bool operator==(const Decoded& other) const
    {
        return frames == other.frames && skipped == other.skipped && pending == other.pending;
    }
};

QByteArray encoded(const Response& response)
{
    return encodeResponse(response.command, response.status, response.payload);
}

QByteArray encoded(const Request& request)
{
    return encodeRequest(request.command, request.payload);
}

// Feeds the stream in pieces whose sizes come from the seed (0: whole).
template <class Decoder, class Frame> Decoded decode(const QByteArray& stream, quint8 seed)
{
    Decoder decoder;
    Decoded decoded;
    int position = 0;
    quint32 state = seed;
    while (position < stream.size()) {
        int piece = stream.size() - position;
        if (seed != 0) {
            state = state * 1103515245u + 12345u;
            piece = qMin(piece, int((state >> 16) % 9) + 1);
        }
        decoder.append(stream.mid(position, piece));
        position += piece;
        Frame frame;
        for (Outcome outcome; (outcome = decoder.next(&frame)) != Outcome::NeedMore;) {
            decoded.frames << (outcome == Outcome::Frame ? encoded(frame) : QByteArray());
        }
    }
    decoded.skipped = decoder.skippedBytes();
    decoded.pending = decoder.hasPending();
    return decoded;
}

template <class Decoder, class Frame> void checkStream(const QByteArray& stream, quint8 seed)
{
    const Decoded whole = decode<Decoder, Frame>(stream, 0);
    fuzzCheck(decode<Decoder, Frame>(stream, seed) == whole, "pieces change what is decoded");
    for (const QByteArray& frame : whole.frames)
        fuzzCheck(frame.isEmpty() || stream.contains(frame), "a frame that is not in the stream");
}

// An answer made of the input's bytes; its command never has the start
// byte's value, as no command does.
QByteArray answerFrom(const QByteArray& bytes)
{
    quint8 command = bytes.size() > 0 ? quint8(bytes[0]) : Command::Read;
    if (command == ResponseStart)
        command = Command::Read;
    const quint8 status = bytes.size() > 1 ? quint8(bytes[1]) : Status::Done;
    return encodeResponse(command, status, bytes.mid(2, MaxPayload));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const quint8 seed = data[0];
    const char stray = char(data[1]);
    const QByteArray stream(reinterpret_cast<const char*>(data + 2), int(size - 2));
    checkStream<ResponseDecoder, Response>(stream, seed);
    checkStream<RequestDecoder, Request>(stream, seed);

    const QByteArray answer = answerFrom(stream);
    const Decoded decoded = decode<ResponseDecoder, Response>(stray + answer, seed);
    fuzzCheck(decoded.frames == QList<QByteArray>{answer} && !decoded.pending,
              "a stray byte cost the answer behind it");
    return 0;
}
