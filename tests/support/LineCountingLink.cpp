/*
 * Wraps another link. Each counted call adds the framed sizes of one request and its answer to
 * bytes, and stamps when the answer came back. The calls forwarded inline in the header count
 * nothing.
 */
#include "LineCountingLink.h"

#include "Frames.h"

namespace {
constexpr int ArrayFlag = 0x100;
constexpr int ElementCountShift = 12;
constexpr double BitsPerByte = 10.0;
} // namespace

void LineCountingLink::clear()
{
    bytes = 0;
    exchanges = 0;
    lastAnswer = {};
    lastRead = {};
    lastReadCpu = 0;
    lastLiveRead = {};
}

double LineCountingLink::lineSeconds(int baud) const
{
    // For example, 1,000 bytes at 9600 baud give 1000 * 10 / 9600, about 1.04 seconds.
    return double(bytes) * BitsPerByte / double(baud);
}

template <class Call>
auto LineCountingLink::exchange(int requestPayload, int answerPayload, Call call)
{
    // Bytes are added before the call runs, so a failed call still counts as a full exchange.
    bytes += Frames::RequestHeaderSize + requestPayload + Frames::ChecksumSize +
             Frames::ResponseHeaderSize + answerPayload + Frames::ChecksumSize;
    ++exchanges;
    const auto result = call();
    // Stamped once call returns, whatever it returned.
    lastAnswer = Clock::now();
    return result;
}

int LineCountingLink::StartCommunication()
{
    return exchange(0, Frames::HelloAnswerSize, [this] { return m_link->StartCommunication(); });
}

bool LineCountingLink::ReadParameter(int code, int* cells)
{
    // With ArrayFlag set, bits 12 to 19 give the element count: code 0x3105 counts 3 values, so
    // the answer payload is 1 + 3 words. Without the flag, one value is counted.
    const int values = (code & ArrayFlag) ? (code >> ElementCountShift) & 0xFF : 1;
    const bool read = exchange(1, 1 + values * Frames::WordSize,
                               [&] { return m_link->ReadParameter(code, cells); });
    // Set even when the read fails, unlike lastLiveRead, which only a successful block read
    // updates.
    lastRead = lastAnswer;
    lastReadCpu = std::clock();
    return read;
}

bool LineCountingLink::ReadLiveBlock(int block, unsigned char* buffer, int* size)
{
    const bool read = exchange(1, Frames::LiveBlockSize,
                               [&] { return m_link->ReadLiveBlock(block, buffer, size); });
    if (read)
        lastLiveRead = lastAnswer;
    return read;
}

bool LineCountingLink::WriteParameter(int code, int raw)
{
    return exchange(1 + Frames::WordSize, 0, [&] { return m_link->WriteParameter(code, raw); });
}

bool LineCountingLink::WriteElement(int code, int index, int raw)
{
    return exchange(2 + Frames::WordSize, 0,
                    [&] { return m_link->WriteElement(code, index, raw); });
}

bool LineCountingLink::ReadIdentification(unsigned char* buffer)
{
    return exchange(0, Frames::IdentificationSize,
                    [&] { return m_link->ReadIdentification(buffer); });
}

bool LineCountingLink::DriveIndicator(int value, int second)
{
    return exchange(2, 0, [&] { return m_link->DriveIndicator(value, second); });
}
