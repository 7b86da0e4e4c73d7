// The link on a scripted line that answers with any bytes, in any pieces.
//
// - A read never writes past the cells, bytes or block it was given, and
//   what it reads is an unsigned 16-bit value.
// - Every exchange sends one well-formed request and at most two repeats.
// - Nothing is sent on a line the link closed; the connection is reported
//   open and closed in turn, never twice the same.
//
// The input is a list of steps: an operation byte, a byte that picks its
// argument, then the pieces the line answers with (a count, then each
// piece's length and bytes).

#include "FuzzCheck.h"
#include "ScriptedTransport.h"
#include "SerialEcuLink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

using namespace Frames;

namespace {

constexpr int Canary = -12345;
constexpr unsigned char ByteCanary = 0xC5;
// Codes the program reads and writes, and some it never should.
constexpr int codes[] = {2, 0x207, 0x3119, 0x211b, 0x613c, 0x613d, 56, 64, 99, 0x213c, -1, 0};

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_position >= m_size; }
    quint8 byte() { return atEnd() ? 0 : m_data[m_position++]; }
    QByteArray bytes(int count)
    {
        const int taken = int(std::min<std::size_t>(std::size_t(count), m_size - m_position));
        const QByteArray piece(reinterpret_cast<const char*>(m_data + m_position), taken);
        m_position += std::size_t(taken);
        return piece;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

class StateRecorder final : public LinkScreen
{
public:
    void LinkStateChanged(bool connected) override
    {
        fuzzCheck(connected != m_connected, "the same connection state reported twice");
        m_connected = connected;
    }

private:
    bool m_connected = false;
};

int expectedCells(int code)
{
    return (code & 0x100) ? (code >> 12) & 0xFF : 1;
}

void readParameter(SerialEcuLink& link, int code)
{
    int cells[8];
    std::fill(std::begin(cells), std::end(cells), Canary);
    const bool read = link.ReadParameter(code, cells);
    const int filled = read ? expectedCells(code) : 0;
    for (int i = 0; i < 8; ++i) {
        if (i < filled)
            fuzzCheck(cells[i] >= 0 && cells[i] <= 0xFFFF, "a read value is not a 16-bit value");
        else
            fuzzCheck(cells[i] == Canary, "a read wrote past its cells");
    }
}

void readBytes(SerialEcuLink& link, quint8 argument, bool live)
{
    unsigned char buffer[24];
    std::fill(std::begin(buffer), std::end(buffer), ByteCanary);
    int size = 20 + argument % 3 - 1;
    const bool read =
        live ? link.ReadLiveBlock(argument % 3, buffer, &size) : link.ReadIdentification(buffer);
    const int written = !read ? 0 : live ? 20 : 4;
    fuzzCheck(!live || !read || size == 20, "a live block of the wrong size");
    fuzzCheck(std::all_of(buffer + written, std::end(buffer),
                          [](unsigned char byte) { return byte == ByteCanary; }),
              "a read wrote past its buffer");
}

void run(SerialEcuLink& link, LineScript& script, quint8 operation, quint8 argument)
{
    const int code = codes[argument % std::size(codes)];
    switch (operation % 8) {
    case 0:
        link.StartCommunication();
        break;
    case 1:
        readBytes(link, argument, false);
        break;
    case 2:
        readParameter(link, code);
        break;
    case 3:
        link.WriteParameter(code, argument * 300 - 1000);
        break;
    case 4:
        link.WriteElement(code, argument % 8 - 1, argument);
        break;
    case 5:
        readBytes(link, argument, true);
        break;
    case 6:
        link.DriveIndicator(argument, argument % 2 ? -1 : 127);
        break;
    case 7:
        // Closed, then connected again on the same line.
        link.Disconnect();
        fuzzCheck(link.useTransport(std::make_unique<ScriptedTransport>(script), 0),
                  "the scripted line does not open again");
        break;
    }
}

// Every request sent is a well-formed frame, and one exchange sends at most
// the request and its repeats.
void checkSent(const QList<QByteArray>& sent)
{
    fuzzCheck(sent.size() <= 1 + SerialEcuLink::Repeats, "more requests than one and its repeats");
    for (const QByteArray& bytes : sent) {
        RequestDecoder decoder;
        decoder.append(bytes);
        Request request;
        fuzzCheck(decoder.next(&request) == Outcome::Frame && !decoder.hasPending() &&
                      encodeRequest(request.command, request.payload) == bytes,
                  "a request that is not one well-formed frame");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    LineScript script;
    SerialEcuLink link;
    StateRecorder states;
    link.AttachScreen(&states);
    fuzzCheck(link.useTransport(std::make_unique<ScriptedTransport>(script), 0),
              "the scripted line does not open");
    while (!input.atEnd()) {
        const quint8 operation = input.byte();
        const quint8 argument = input.byte();
        const int pieces = input.byte() % 4;
        for (int i = 0; i < pieces; ++i)
            script.pieces << input.bytes(input.byte() % 48);
        script.sent.clear();
        run(link, script, operation, argument);
        checkSent(script.sent);
        fuzzCheck(!script.sentWhileClosed, "a request sent on a closed line");
    }
    return 0;
}
