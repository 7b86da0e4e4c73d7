/*
 * Checks the frame codec from Frames.h against fixed byte vectors. Requests start with 0x55 and
 * carry command, length, payload and checksum; responses start with 0xAA and put a status byte
 * after the command. Data-driven rows feed encodeRequest, encodeResponse and ResponseDecoder.
 * Separate slots cover RequestDecoder, input that arrives one byte at a time, word byte order and
 * checksumFor. Decoders are filled with append and drained with next until it returns NeedMore.
 */
#include "Frames.h"

#include <QTest>

using namespace Frames;

// The frame codec against byte vectors written from the protocol page.
class TestFrames : public QObject
{
    Q_OBJECT

private slots:
    void encodesRequests_data();
    void encodesRequests();
    void encodesResponses_data();
    void encodesResponses();
    void decodesResponseStreams_data();
    void decodesResponseStreams();
    void decodesRequestsWithBadChecksum();
    void decodesFrameArrivingByteByByte();
    void wordsTravelHighByteFirst();
};

static QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

void TestFrames::encodesRequests_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    // In every request row the last byte brings the sum of all bytes after the 0x55 start to zero
    // modulo 256: for READ 60, 10 + 01 + 3c = 4d, and 4d + b3 = 100.
    QTest::newRow("HELLO") << int(Command::Hello) << QByteArray() << bytes("550100ff");
    QTest::newRow("IDENT") << int(Command::Ident) << QByteArray() << bytes("550200fe");
    QTest::newRow("READ 60") << int(Command::Read) << bytes("3c") << bytes("5510013cb3");
    QTest::newRow("WRITE 56 = 57") << int(Command::Write) << bytes("380039")
                                   << bytes("551103380039"
                                            "7b");
    // The payload is parameter 3d (61), element 02 and the word 0064 (100), high byte first.
    QTest::newRow("WRITE_ELEMENT 61[2] = 100") << int(Command::WriteElement) << bytes("3d020064")
                                               << bytes("5512043d020064"
                                                        "47");
    QTest::newRow("LIVE 0") << int(Command::Live) << bytes("00") << bytes("55200100df");
    // 200 and -1 each take one byte, c8 and ff; 30 + 02 + c8 + ff = 1f9, so the checksum is 07.
    QTest::newRow("INDICATOR 200, -1")
        << int(Command::Indicator) << bytes("c8ff") << bytes("553002c8ff07");
    QTest::newRow("erase") << int(Command::WriteElement) << bytes("00000000")
                           << bytes("55120400000000ea");
}

void TestFrames::encodesRequests()
{
    QFETCH(int, command);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QCOMPARE(encodeRequest(quint8(command), payload).toHex(), frame.toHex());
}

void TestFrames::encodesResponses_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    // The status byte counts in the checksum too: 01 + 00 + 01 + 01 = 03, so the checksum is fd.
    QTest::newRow("HELLO version 1")
        << int(Command::Hello) << int(Status::Done) << bytes("01") << bytes("aa01000101fd");
    QTest::newRow("IDENT 7 2 1 31") << int(Command::Ident) << int(Status::Done) << bytes("0702011f")
                                    << bytes("aa0200040702011fd1");
    QTest::newRow("READ refused 0x03")
        << int(Command::Read) << int(Status::WrongAccess) << QByteArray() << bytes("aa100300ed");
    QTest::newRow("checksum wrong")
        << int(Command::Write) << int(Status::ChecksumWrong) << QByteArray() << bytes("aa11fe00f1");
    // A READ answer is a count followed by one word per value: 03, then 0000, 0066 and 00b2 are 0,
    // 102 and 178, which makes the length byte 07.
    QTest::newRow("READ 25: 0 102 178") << int(Command::Read) << int(Status::Done)
                                        << bytes("03000000660"
                                                 "0b2")
                                        << bytes("aa1000070300000066"
                                                 "00b2"
                                                 "ce");
    // The command byte is echoed even when it names no known command.
    QTest::newRow("unknown command")
        << 0x42 << int(Status::UnknownCommand) << QByteArray() << bytes("aa42ff00bf");
}

void TestFrames::encodesResponses()
{
    QFETCH(int, command);
    QFETCH(int, status);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QCOMPARE(encodeResponse(quint8(command), quint8(status), payload).toHex(), frame.toHex());
}

void TestFrames::decodesResponseStreams_data()
{
    // The stream, then what the decoder gives frame by frame: "F:command:status:payload"
    // for a good frame, "B" for a checksum failure; and the junk bytes skipped.
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<int>("skipped");
    QTest::newRow("one frame") << bytes("aa01000101fd") << QStringList{"F:01:00:01"} << 0;
    QTest::newRow("junk before") << bytes("0013ff"
                                          "aa01000101fd")
                                 << QStringList{"F:01:00:01"} << 3;
    QTest::newRow("two frames in one piece") << bytes("aa01000101fd"
                                                      "aa100300ed")
                                             << QStringList{"F:01:00:01", "F:10:03:"} << 0;
    // After a checksum failure the search goes on from the byte after the
    // start byte: the bytes of the failed frame are junk from there on.
    QTest::newRow("bad checksum, then a good frame") << bytes("aa01000101fc"
                                                              "aa100300ed")
                                                     << QStringList{"B", "F:10:03:"} << 5;
    // A stray start byte never costs the answer behind it.
    QTest::newRow("stray start byte before a good frame") << bytes("aa"
                                                                   "aa01000101fd")
                                                          << QStringList{"F:01:00:01"} << 1;
    QTest::newRow("stray start byte before a refusal") << bytes("aa"
                                                                "aa100300ed")
                                                       << QStringList{"F:10:03:"} << 1;
    QTest::newRow("three stray start bytes") << bytes("aaaaaa"
                                                      "aa0200040702011fd1")
                                             << QStringList{"F:02:00:0702011f"} << 3;
    // The decoder reads aa 10 00 02 as a frame with a two-byte payload, which takes aa 01 from the
    // good frame and 00 as its checksum. That check fails, the search resumes after the first aa,
    // and 10 00 02 are the three skipped bytes.
    QTest::newRow("junk frame start swallowing the answer") << bytes("aa100002"
                                                                     "aa01000101fd")
                                                            << QStringList{"B", "F:01:00:01"} << 3;
    // The length byte 40 is rejected at once instead of being waited for, so no B is reported and
    // aa 05 00 40 are the four skipped bytes.
    QTest::newRow("start byte with impossible length is junk") << bytes("aa0500"
                                                                        "40"
                                                                        "aa01000101fd")
                                                               << QStringList{"F:01:00:01"} << 4;
    // 0x55 only starts requests, so all four bytes of the HELLO request count as junk here.
    QTest::newRow("a request start is junk to the response decoder")
        << bytes("550100ff"
                 "aa100300ed")
        << QStringList{"F:10:03:"} << 4;
    // The length byte says 04 but only two payload bytes are present, so next returns NeedMore and
    // nothing counts as skipped.
    QTest::newRow("incomplete frame waits") << bytes("aa0200040702") << QStringList{} << 0;
}

void TestFrames::decodesResponseStreams()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, outcomes);
    QFETCH(int, skipped);
    ResponseDecoder decoder;
    decoder.append(stream);
    QStringList seen;
    Response response;
    // The loop drains every complete frame in the buffer; NeedMore ends it, whether what remains
    // is empty or a partial frame.
    for (Outcome outcome; (outcome = decoder.next(&response)) != Outcome::NeedMore;) {
        if (outcome == Outcome::BadChecksum)
            seen << QStringLiteral("B");
        else
            seen << QStringLiteral("F:%1:%2:%3")
                        .arg(response.command, 2, 16, QLatin1Char('0'))
                        .arg(response.status, 2, 16, QLatin1Char('0'))
                        .arg(QString::fromLatin1(response.payload.toHex()));
    }
    QCOMPARE(seen, outcomes);
    // skippedBytes counts junk across the whole stream, not per frame.
    QCOMPARE(decoder.skippedBytes(), skipped);
}

// The ECU drops a request with a wrong checksum whole and answers it once.
void TestFrames::decodesRequestsWithBadChecksum()
{
    RequestDecoder decoder;
    decoder.append(bytes("77"
                         "5510013c00"
                         "550100ff"));
    Request request;
    // The READ request carries checksum 00 instead of b3, yet its command is still filled in along
    // with BadChecksum.
    QCOMPARE(decoder.next(&request), Outcome::BadChecksum);
    QCOMPARE(request.command, Command::Read);
    QCOMPARE(decoder.next(&request), Outcome::Frame);
    QCOMPARE(request.command, Command::Hello);
    QVERIFY(request.payload.isEmpty());
    QCOMPARE(decoder.next(&request), Outcome::NeedMore);
    // Only the leading 77 counts: the rejected request's five bytes are dropped without being
    // added to skippedBytes.
    QCOMPARE(decoder.skippedBytes(), 1);
    QVERIFY(!decoder.hasPending());
}

void TestFrames::decodesFrameArrivingByteByByte()
{
    const QByteArray frame = bytes("aa0200040702011fd1");
    ResponseDecoder decoder;
    Response response;
    for (int i = 0; i < frame.size() - 1; ++i) {
        decoder.append(frame.mid(i, 1));
        // Nothing is decided until the checksum byte arrives.
        QCOMPARE(decoder.next(&response), Outcome::NeedMore);
    }
    decoder.append(frame.right(1));
    QCOMPARE(decoder.next(&response), Outcome::Frame);
    QCOMPARE(response.payload, bytes("0702011f"));
    decoder.append(bytes("aa02"));
    // clear drops the partial frame aa02, so nothing is left pending.
    decoder.clear();
    QVERIFY(!decoder.hasPending());
}

void TestFrames::wordsTravelHighByteFirst()
{
    QByteArray payload;
    // Words go out high byte first: 0x1234 becomes 12 then 34.
    appendWord(payload, 0x1234);
    appendWord(payload, 65535);
    QCOMPARE(payload, bytes("1234ffff"));
    QCOMPARE(wordAt(payload, 0), quint16(0x1234));
    QCOMPARE(wordAt(payload, 2), quint16(65535));
    QCOMPARE(checksumFor(bytes("0100")), quint8(0xff));
    // An empty input gives 0, because the sum of no bytes is 0 and its negation modulo 256 is also
    // 0.
    QCOMPARE(checksumFor(bytes("")), quint8(0));
}

QTEST_APPLESS_MAIN(TestFrames)
#include "tst_frames.moc"
