/*
 * Drives the simulated ECU directly through its receive() entry point, with no serial line in
 * between. Each request is built with encodeRequest, and the bytes that come back are decoded by a
 * fresh ResponseDecoder into an Answer that records whether anything came back and whether its
 * checksum held. The ECU reads its time from m_now through a lambda, so tests step the clock by
 * assigning to it. init() rebuilds the ECU at time zero before every test function. The
 * data-driven cases cover factory values, write rules, malformed frames, fault injection, option
 * parsing, pulled-cable files, baud-rate pacing and the engine model as seen through LIVE blocks.
 */
#include "Frames.h"
#include "SimEcu.h"
#include "SimEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Frames;

namespace {

using Values = QVector<int>;

// Result of one exchange. Both flags are false when the decoder needed more bytes. sent alone is
// true for a frame that failed its checksum, which the fault tests count as garbled.
struct Answer
{
    bool sent = false;
    bool checksumGood = false;
    Response response;
};

} // namespace

// The simulated ECU model on its own, on a clock the test moves.
class TestSimEcu : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void holdsTheFactoryValues_data();
    void holdsTheFactoryValues();
    void appliesTheWriteRules_data();
    void appliesTheWriteRules();
    void answersFramesItCannotServe_data();
    void answersFramesItCannotServe();
    void dropsAPartialRequest();
    void erasesThenStaysBusy();
    void injectsFaults_data();
    void injectsFaults();
    void parsesOptions_data();
    void parsesOptions();
    void pulledCableOrAdapterLastsWhileItsFileExists_data();
    void pulledCableOrAdapterLastsWhileItsFileExists();
    void pacesAnswersAtTheLinesBaudRate_data();
    void pacesAnswersAtTheLinesBaudRate();
    void engineRunsPlausibly();
    void stuckProbeIsRecordedWhenTheCheckIsOn_data();
    void stuckProbeIsRecordedWhenTheCheckIsOn();

private:
    void makeEcu(const SimOptions& options = {});
    Answer ask(quint8 command, const QByteArray& payload = {});
    Answer askRaw(const QByteArray& bytes);
    Values readValues(int number);
    QByteArray live(int block);

    // Current time handed to the ECU by the lambda in makeEcu. Tests move it by plain assignment,
    // and makeEcu sets it back to zero.
    qint64 m_now = 0;
    std::unique_ptr<SimEcu> m_ecu;
};

void TestSimEcu::init()
{
    // QTest calls init() before each test function, so each one starts from factory values at time
    // zero.
    makeEcu();
}

void TestSimEcu::makeEcu(const SimOptions& options)
{
    m_now = 0;
    // The lambda captures this, so the ECU sees every later change to m_now. Any previous ECU is
    // destroyed when the pointer is replaced.
    m_ecu = std::make_unique<SimEcu>(options, [this] { return m_now; });
}

Answer TestSimEcu::askRaw(const QByteArray& bytes)
{
    // A new decoder per call keeps a partial or garbled answer from spilling into the next
    // exchange. Only the first decoded frame is looked at.
    ResponseDecoder decoder;
    decoder.append(m_ecu->receive(bytes));
    Answer answer;
    const Outcome outcome = decoder.next(&answer.response);
    answer.sent = outcome != Outcome::NeedMore;
    answer.checksumGood = outcome == Outcome::Frame;
    return answer;
}

Answer TestSimEcu::ask(quint8 command, const QByteArray& payload)
{
    return askRaw(encodeRequest(command, payload));
}

Values TestSimEcu::readValues(int number)
{
    const Answer answer = ask(Command::Read, QByteArray(1, char(number)));
    // A refused READ comes back as one element holding its negated status, so a table row can
    // expect {-2} for a number the ECU lacks.
    if (!answer.sent || answer.response.status != Status::Done)
        return {-answer.response.status};
    Values values;
    const QByteArray& payload = answer.response.payload;
    // The payload starts with a count byte followed by that many 16-bit words. For example, a
    // count of 3 reads words at offsets 1, 3 and 5.
    for (int i = 0; i < quint8(payload.at(0)); ++i)
        values << wordAt(payload, 1 + 2 * i);
    return values;
}

QByteArray TestSimEcu::live(int block)
{
    // The status is ignored here; callers check the size or the bytes themselves.
    return ask(Command::Live, QByteArray(1, char(block))).response.payload;
}

static QByteArray writePayload(int number, int value)
{
    // WRITE payload: the parameter number byte, then the value as a word. A test value like 256
    // reaches the ECU intact, so it is the ECU that rejects it for a byte parameter.
    QByteArray payload(1, char(number));
    appendWord(payload, quint16(value));
    return payload;
}

static QByteArray elementPayload(int number, int index, int value)
{
    // WRITE_ELEMENT payload: the number, the element index, then the value as a word.
    QByteArray payload;
    payload.append(char(number));
    payload.append(char(index));
    appendWord(payload, quint16(value));
    return payload;
}

void TestSimEcu::holdsTheFactoryValues_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<Values>("values");
    // Each pair is a parameter number and the values a READ returns right after init. Arrays list
    // every element, and negative entries are negated refusal statuses.
    const QList<QPair<int, Values>> table = {
        {1, {0}},
        {2, {50}},
        {3, {0}},
        {4, {0}},
        {5, {18}},
        {6, {18}},
        {7, {0}},
        {8, {1}},
        {9, {60}},
        {10, {80}},
        {12, {40}},
        {13, {60}},
        {14, {20}},
        {15, {80}},
        {16, {40}},
        {17, {0}},
        {18, {5}},
        {19, {250}},
        {22, {251}},
        {23, {102}},
        {24, {7}},
        {25, {0, 102, 178}},
        {27, {28, 28}},
        {28, {28}},
        {30, {40}},
        {31, {25}},
        {32, {25}},
        {33, {40}},
        {34, {40}},
        {35, {0}},
        {36, {255}},
        {38, {255}},
        {39, {100}},
        {40, {100}},
        {41, {12}},
        {42, {80}},
        {43, {0}},
        {44, {0}},
        {45, {1}},
        {46, {4}},
        {48, {30}},
        {51, {1}},
        {52, {0}},
        {53, {0}},
        {54, {20}},
        {55, {0}},
        {56, {60}},
        {57, {0}},
        {58, {156}},
        {59, {129}},
        {60, {25, 55, 114, 161, 215, 225}},
        {61, {20, 50, 100, 150, 200, 250}},
        {62, {12}},
        {63, {0}},
        {66, {0}},
        {68, {51}},
        // Refused: the write-only customer code (0x03), numbers the ECU lacks (0x02).
        {64, {-3}},
        {0, {-2}},
        {11, {-2}},
        {37, {-2}},
        {65, {-2}},
        {67, {-2}},
        {69, {-2}},
        {255, {-2}}};
    // Rows are named by the parameter number, so a failure points straight at it.
    for (const auto& [number, values] : table)
        QTest::newRow(qPrintable(QString::number(number))) << number << values;
}

void TestSimEcu::holdsTheFactoryValues()
{
    QFETCH(int, number);
    QFETCH(Values, values);
    QCOMPARE(readValues(number), values);
}

void TestSimEcu::appliesTheWriteRules_data()
{
    // command WRITE (index -1) or WRITE_ELEMENT; the status; what a READ gives after.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<Values>("after");
    QTest::newRow("byte") << 56 << -1 << 57 << int(Status::Done) << Values{57};
    QTest::newRow("byte too big") << 2 << -1 << 256 << int(Status::ValueDoesNotFit) << Values{50};
    QTest::newRow("word") << 7 << -1 << 65535 << int(Status::Done) << Values{65535};
    // Parameter 53 holds fault bits: writing 0 clears them, while setting a bit such as 2 is
    // refused with WrongAccess.
    QTest::newRow("fault bits cleared") << 53 << -1 << 0 << int(Status::Done) << Values{0};
    QTest::newRow("fault bits not set") << 53 << -1 << 2 << int(Status::WrongAccess) << Values{0};
    // Parameter 64 accepts a write of up to 999 yet stays unreadable, so its read-back is always
    // the refusal -3.
    QTest::newRow("customer code") << 64 << -1 << 999 << int(Status::Done) << Values{-3};
    QTest::newRow("customer code too big")
        << 64 << -1 << 1000 << int(Status::ValueDoesNotFit) << Values{-3};
    QTest::newRow("array by WRITE")
        << 61 << -1 << 1 << int(Status::WrongAccess) << Values{20, 50, 100, 150, 200, 250};
    QTest::newRow("unknown") << 20 << -1 << 1 << int(Status::NoSuchParameter) << Values{-2};
    QTest::newRow("element") << 61 << 5 << 251 << int(Status::Done)
                             << Values{20, 50, 100, 150, 200, 251};
    QTest::newRow("element too big")
        << 25 << 2 << 256 << int(Status::ValueDoesNotFit) << Values{0, 102, 178};
    QTest::newRow("element past the end")
        << 27 << 2 << 1 << int(Status::NoSuchParameter) << Values{28, 28};
    QTest::newRow("element of a plain one")
        << 2 << 0 << 36 << int(Status::WrongAccess) << Values{50};
    QTest::newRow("element of an unknown one")
        << 21 << 0 << 1 << int(Status::NoSuchParameter) << Values{-2};
}

void TestSimEcu::appliesTheWriteRules()
{
    QFETCH(int, number);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(int, status);
    QFETCH(Values, after);
    // An index below zero selects a plain WRITE; otherwise the element form is sent.
    const Answer answer = index < 0
                              ? ask(Command::Write, writePayload(number, value))
                              : ask(Command::WriteElement, elementPayload(number, index, value));
    QVERIFY(answer.checksumGood);
    QCOMPARE(int(answer.response.status), status);
    // Write answers carry only a status, whether the write was accepted or refused.
    QVERIFY(answer.response.payload.isEmpty());
    // Reading back proves that a refused write left the old value, as with 256 into parameter 2,
    // which still reads 50.
    QCOMPARE(readValues(number), after);
}

void TestSimEcu::answersFramesItCannotServe_data()
{
    // Each row expects an answer with a good checksum that echoes the request's command byte and
    // reports why the request could not be served.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("status");
    QTest::newRow("bad checksum") << QByteArray::fromHex("5510013c00") << 0x10
                                  << int(Status::ChecksumWrong);
    // Bytes before the start of a frame are skipped, so the HELLO behind them is served normally.
    QTest::newRow("junk, then HELLO")
        << QByteArray::fromHex("0102aa550100ff") << 0x01 << int(Status::Done);
    QTest::newRow("unknown command") << encodeRequest(0x42) << 0x42 << int(Status::UnknownCommand);
    QTest::newRow("READ without a number")
        << encodeRequest(Command::Read) << 0x10 << int(Status::WrongAccess);
    QTest::newRow("live block 2") << encodeRequest(Command::Live, QByteArray(1, 2)) << 0x20
                                  << int(Status::NoSuchParameter);
}

void TestSimEcu::answersFramesItCannotServe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, command);
    QFETCH(int, status);
    const Answer answer = askRaw(bytes);
    QVERIFY(answer.sent && answer.checksumGood);
    QCOMPARE(int(answer.response.command), command);
    QCOMPARE(int(answer.response.status), status);
}

void TestSimEcu::dropsAPartialRequest()
{
    const QByteArray hello = encodeRequest(Command::Hello);
    // Two bytes are not a whole HELLO, so nothing is answered and the ECU keeps them buffered.
    QVERIFY(m_ecu->receive(hello.left(2)).isEmpty());
    QVERIFY(m_ecu->hasPartialRequest());
    // Discarding the fragment lets the next frame start clean. The IDENT answer then carries the
    // default identification bytes that parsesOptions expects for an empty option string.
    m_ecu->dropPartialRequest();
    const Answer answer = askRaw(encodeRequest(Command::Ident));
    QCOMPARE(answer.response.command, Command::Ident);
    QCOMPARE(answer.response.payload, QByteArray("\x07\x00\x01\x1f", 4));
}

void TestSimEcu::erasesThenStaysBusy()
{
    // Two edits are made first, then an element write to number 0 at index 0 at time 5000 restores
    // the factory values.
    QCOMPARE(ask(Command::Write, writePayload(56, 57)).response.status, Status::Done);
    QCOMPARE(ask(Command::WriteElement, elementPayload(60, 0, 1)).response.status, Status::Done);
    m_now = 5000;
    QCOMPARE(ask(Command::WriteElement, elementPayload(0, 0, 0)).response.status, Status::Done);
    // The ECU stays busy from 5000 through 6999. Every request, even HELLO, gets Busy, and the
    // write to parameter 2 is not applied.
    for (qint64 at : {5000, 6000, 6999}) {
        m_now = at;
        QCOMPARE(ask(Command::Hello).response.status, Status::Busy);
        QCOMPARE(ask(Command::Write, writePayload(2, 36)).response.status, Status::Busy);
    }
    // From 7000 on it answers again, and the reads show both edits undone and parameter 2 still at
    // 50.
    m_now = 7000;
    QCOMPARE(readValues(56), Values{60});
    QCOMPARE(readValues(60), (Values{25, 55, 114, 161, 215, 225}));
    QCOMPARE(readValues(2), Values{50});
}

void TestSimEcu::injectsFaults_data()
{
    // For ten HELLOs: "a" answered, "-" nothing sent, "g" a garbled answer.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("none") << ""
                          << "aaaaaaaaaa";
    QTest::newRow("drop every 3rd") << "drop=3"
                                    << "aa-aa-aa-a";
    QTest::newRow("garble every 4th") << "garble=4"
                                      << "aaagaaagaa";
    QTest::newRow("silent after 4") << "silent-after=4"
                                    << "aaaa------";
    // Both counters count HELLOs from one. drop=2 silences 2, 4, 6, 8 and 10, and garble=3 would
    // hit 3, 6 and 9, but 6 is already dropped, which gives a-g-a-a-g-.
    QTest::newRow("drop and garble") << "drop=2,garble=3"
                                     << "a-g-a-a-g-";
}

void TestSimEcu::injectsFaults()
{
    QFETCH(QString, options);
    QFETCH(QString, pattern);
    SimOptions parsed;
    QVERIFY(parsed.parse(options));
    makeEcu(parsed);
    QString seen;
    for (int i = 0; i < 10; ++i) {
        const Answer answer = ask(Command::Hello);
        // No decoded frame means nothing was sent; a frame with a bad checksum counts as garbled.
        seen += !answer.sent ? '-' : answer.checksumGood ? 'a' : 'g';
    }
    QCOMPARE(seen, pattern);
}

void TestSimEcu::parsesOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("identification");
    // The identification is four bytes, compared as hex in the order hardware, kind, features,
    // version; they default to 07 00 01 1f.
    QTest::newRow("empty") << "" << true << "07 00 01 1f";
    QTest::newRow("identification")
        << "hardware=9,kind=2,features=0,version=31" << true << "09 02 00 1f";
    // Spaces around names and values are ignored and a 0x prefix is read as hex, while version=40
    // is decimal and becomes 0x28.
    QTest::newRow("spaces and hex") << " kind = 0x23 , version=40" << true << "07 23 01 28";
    QTest::newRow("faults") << "drop=5,garble=7,silent-after=100,refuse=56:57,busy-ms=10" << true
                            << "07 00 01 1f";
    QTest::newRow("unknown name") << "speed=3" << false << "";
    QTest::newRow("byte too big") << "kind=256" << false << "";
    QTest::newRow("no value") << "kind" << false << "";
    QTest::newRow("not a number") << "drop=often" << false << "";
    QTest::newRow("bad refuse list") << "refuse=56:x" << false << "";
    QTest::newRow("paced line") << "baud=19200" << true << "07 00 01 1f";
    QTest::newRow("baud not a number") << "baud=fast" << false << "";
    QTest::newRow("negative baud") << "baud=-9600" << false << "";
    // A path padded with spaces still parses, while an empty or blank path is rejected, as the two
    // rows below show.
    QTest::newRow("pulled cable and adapter files")
        << "cable-pulled-file=/tmp/cable,adapter-pulled-file= /tmp/adapter " << true
        << "07 00 01 1f";
    QTest::newRow("cable file without a path") << "cable-pulled-file=" << false << "";
    QTest::newRow("adapter file without a path") << "adapter-pulled-file= " << false << "";
}

void TestSimEcu::parsesOptions()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, identification);
    SimOptions options;
    QString errorText;
    QCOMPARE(options.parse(text, &errorText), valid);
    // A failure must come with error text, and a success must come without it.
    QCOMPARE(errorText.isEmpty(), valid);
    if (valid) {
        // identification is read as four raw bytes from the start of its data().
        const QByteArray bytes(reinterpret_cast<const char*>(options.identification.data()), 4);
        QCOMPARE(QString::fromLatin1(bytes.toHex(' ')), identification);
    }
}

void TestSimEcu::pulledCableOrAdapterLastsWhileItsFileExists_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("cable");
    QTest::newRow("cable") << "cable-pulled-file" << true;
    QTest::newRow("adapter") << "adapter-pulled-file" << false;
}

void TestSimEcu::pulledCableOrAdapterLastsWhileItsFileExists()
{
    QFETCH(QString, option);
    QFETCH(bool, cable);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pulled"));
    SimOptions options;
    options.engineRunning = false;
    QVERIFY(options.set(option, path));
    // The option stores the path as given, in the field that matches its name.
    QCOMPARE(cable ? options.cablePulledFile : options.adapterPulledFile, path);
    makeEcu(options);
    // Before the file exists, the ECU answers and reports neither condition.
    QVERIFY(ask(Command::Hello).sent);
    QVERIFY(!m_ecu->cablePulled() && !m_ecu->adapterPulled());

    // Merely creating an empty file turns the condition on, with no call to the ECU.
    QFile pulled(path);
    QVERIFY(pulled.open(QIODevice::WriteOnly));
    pulled.close();
    QCOMPARE(m_ecu->cablePulled(), cable);
    QCOMPARE(m_ecu->adapterPulled(), !cable);
    // Without its cable the ECU hears nothing: the write is not made. The
    // adapter's port is the line's business; the ECU itself goes on.
    QCOMPARE(ask(Command::Write, writePayload(56, 57)).sent, !cable);
    // The count is taken after the write, so the check below counts only the READ made once the
    // file is gone.
    const int requests = m_ecu->requestCount();

    // Removing the file ends the condition at once.
    QVERIFY(QFile::remove(path));
    QVERIFY(!m_ecu->cablePulled() && !m_ecu->adapterPulled());
    // With the cable pulled the write never arrived, so parameter 56 still reads its factory 60;
    // with the adapter pulled the write was applied.
    QCOMPARE(readValues(56), Values{cable ? 60 : 57});
    // Exactly one request is counted after the file goes: the READ.
    QCOMPARE(m_ecu->requestCount(), requests + 1);
}

void TestSimEcu::pacesAnswersAtTheLinesBaudRate_data()
{
    // What one receive() gets, and how long the requests it answered and
    // their answers take on the line, 10 bits a byte, rounded up to the
    // microsecond.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("answerBytes");
    QTest::addColumn<qint64>("microseconds");
    const QByteArray hello = encodeRequest(Command::Hello);
    const QByteArray readArray = encodeRequest(Command::Read, QByteArray(1, char(60)));
    QByteArray badChecksum = hello;
    // Bumping the final byte breaks the checksum.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() + 1);

    // 4 + 6 bytes: 100 bits.
    QTest::newRow("unpaced") << "" << hello << 6 << qint64(0);
    // 100 bits at 19200 baud take 5208.33 microseconds, rounded up to 5209; at 9600 they take
    // 10416.67, which gives 10417.
    QTest::newRow("HELLO at 19200") << "baud=19200" << hello << 6 << qint64(5209);
    QTest::newRow("HELLO at 9600") << "baud=9600" << hello << 6 << qint64(10417);
    QTest::newRow("HELLO at 1000 baud") << "baud=1000" << hello << 6 << qint64(100000);
    // 5 + 18 bytes: six values.
    QTest::newRow("array READ at 19200") << "baud=19200" << readArray << 18 << qint64(11980);
    // 4 + 5 bytes: the checksum complaint is an answer too.
    QTest::newRow("wrong checksum") << "baud=19200" << badChecksum << 5 << qint64(4688);
    // Junk is skipped; only the request it answered counts.
    QTest::newRow("junk before HELLO")
        << "baud=19200" << QByteArray("\x13\x00", 2) + hello << 6 << qint64(5209);
    // (4 + 6) + (5 + 18) bytes.
    QTest::newRow("two requests at once")
        << "baud=19200" << hello + readArray << 24 << qint64(17188);
    // With drop=1 every answer is dropped, so nothing is paced and the figure is zero.
    QTest::newRow("answer dropped") << "baud=19200,drop=1" << hello << 0 << qint64(0);
    // The IDENT before is the one request it answers.
    QTest::newRow("silent") << "baud=19200,silent-after=1" << hello << 0 << qint64(0);
    QTest::newRow("partial request") << "baud=19200" << hello.left(2) << 0 << qint64(0);
}

void TestSimEcu::pacesAnswersAtTheLinesBaudRate()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, bytes);
    QFETCH(int, answerBytes);
    QFETCH(qint64, microseconds);
    SimOptions parsed;
    QVERIFY(parsed.parse(options));
    makeEcu(parsed);
    // Something answered before must not count again.
    if (parsed.dropEvery == 0)
        QVERIFY(!m_ecu->receive(encodeRequest(Command::Ident)).isEmpty());
    QCOMPARE(m_ecu->receive(bytes).size(), answerBytes);
    // Zero is expected whenever that call returned nothing, as with a partial request.
    QCOMPARE(m_ecu->lastAnswerLineMicroseconds(), microseconds);
}

void TestSimEcu::engineRunsPlausibly()
{
    // Narrow actuator limits, to see them kept.
    QCOMPARE(ask(Command::Write, writePayload(35, 90)).response.status, Status::Done);
    QCOMPARE(ask(Command::Write, writePayload(36, 115)).response.status, Status::Done);
    QByteArray block = live(0);
    QCOMPARE(block.size(), LiveBlockSize);
    QCOMPARE(int(quint8(block[0])), 0); // standing still

    int highestRpm = 0;
    int lowestIdleRpm = 100000;
    bool sawCutOff = false;
    bool sawLean = false;
    bool sawRich = false;
    int firstLevel = -1;
    int gasFrom = -1;
    // Both blocks are sampled every 100 ticks up to 240000, which is 2401 times, while the loop
    // tracks extremes and flags.
    for (m_now = 0; m_now <= 240000; m_now += 100) {
        const QByteArray fast = live(0);
        const QByteArray slow = live(1);
        const int period = quint8(fast[0]);
        // Byte 0 is a period. 0 and 255 are taken as no rotation; otherwise rpm is 120000 /
        // period, so a period of 120 reads as 1000 rpm.
        const int rpm = period == 0 || period == 255 ? 0 : 120000 / period;
        const int zone = quint8(fast[3]) & 0x03;
        const int lambdaState = (quint8(fast[3]) >> 4) & 0x03;
        const int position = quint8(fast[5]);
        const bool onGas = quint8(slow[2]) & 0x08;
        highestRpm = std::max(highestRpm, rpm);
        // Idle is judged only after 60000, in zone 0 and outside cut-off, so warm-up and overrun
        // are excluded from the minimum.
        if (m_now > 60000 && zone == 0 && rpm > 0 && !(quint8(fast[4]) & 0x04))
            lowestIdleRpm = std::min(lowestIdleRpm, rpm);
        sawCutOff |= (quint8(fast[4]) & 0x04) != 0;
        if (onGas) {
            sawLean |= lambdaState == 1;
            sawRich |= lambdaState == 2;
            // Whenever gas is on, the position must stay inside the limits of 90 to 115 written
            // above.
            QVERIFY2(position >= 90 && position <= 115, qPrintable(QString::number(position)));
            // The first gas sample fixes when gas started and the level reading at that moment,
            // for the checks after the loop.
            if (gasFrom < 0) {
                gasFrom = int(m_now);
                firstLevel = quint8(slow[1]);
            }
        }
        // Bytes past the used fields must stay zero in both blocks: the 14 after byte 5 of the
        // fast block and the 15 after byte 4 of the slow one.
        QCOMPARE(fast.mid(6), QByteArray(14, '\0'));
        QCOMPARE(slow.mid(5), QByteArray(15, '\0'));
    }
    // Gas must come on after 3000 and before 60000.
    QVERIFY2(gasFrom > 3000 && gasFrom < 60000, qPrintable(QString::number(gasFrom)));
    QVERIFY(highestRpm > 3500 && highestRpm < 7000);
    QVERIFY(lowestIdleRpm >= 700 && lowestIdleRpm <= 1300);
    QVERIFY(sawCutOff);
    QVERIFY(sawLean && sawRich);
    // Warm: a low thermistor count; the level sensor (inverted by default) shows gas used.
    const QByteArray slow = live(1);
    QVERIFY(quint8(slow[0]) < SimEngine::temperatureCount(60));
    QVERIFY(int(quint8(slow[1])) > firstLevel);
    // A normal run must leave no fault bits behind.
    QCOMPARE(readValues(53), Values{0});
}

void TestSimEcu::stuckProbeIsRecordedWhenTheCheckIsOn_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("faults");
    QTest::newRow("check on") << 1 << 1;
    QTest::newRow("check off") << 0 << 0;
}

void TestSimEcu::stuckProbeIsRecordedWhenTheCheckIsOn()
{
    QFETCH(int, enabled);
    QFETCH(int, faults);
    SimOptions options;
    // The probe is stuck from the start; writing 1 to parameter 52 is what lets the ECU record it.
    options.lambdaStuck = true;
    makeEcu(options);
    QCOMPARE(ask(Command::Write, writePayload(52, enabled)).response.status, Status::Done);
    // By time 30000 the fault bit shows in parameter 53 only when the check is on.
    m_now = 30000;
    QCOMPARE(readValues(53), Values{faults});
    // The live block reports lambda state 3 whether the check is on or off.
    QCOMPARE((quint8(live(0)[3]) >> 4) & 0x03, 3);
    // Clearing the fault bits with 0 is accepted and sticks.
    QCOMPARE(ask(Command::Write, writePayload(53, 0)).response.status, Status::Done);
    QCOMPARE(readValues(53), Values{0});
}

// Runs the test object without creating a QApplication.
QTEST_APPLESS_MAIN(TestSimEcu)
#include "tst_simecu.moc"
