#include "Frames.h"
#include "ScriptedTransport.h"
#include "SerialEcuLink.h"

#include <QTest>

#include <memory>

using namespace Frames;

namespace {

using Pieces = QList<QByteArray>;
constexpr int Untouched = -7;

QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The ECU's answer to READ 2: one value, 50.
QByteArray readAnswer()
{
    return encodeResponse(Command::Read, Status::Done, bytes("010032"));
}

} // namespace

// The link's exchanges on a scripted line: which answers it takes, and how
// often it asks, decided by the bytes alone and never by a clock.
class TestLinkExchange : public QObject
{
    Q_OBJECT

private slots:
    void answersAmongJunk_data();
    void answersAmongJunk();
};

void TestLinkExchange::answersAmongJunk_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("requests");
    const QByteArray answer = readAnswer();
    QByteArray garbled = answer;
    garbled[garbled.size() - 1] = char(garbled.back() ^ 0x01);
    QTest::newRow("the answer alone") << Pieces{answer} << true << 1;
    QTest::newRow("answer in two pieces") << Pieces{answer.left(3), answer.mid(3)} << true << 1;
    // One stray byte on a noisy line costs nothing.
    QTest::newRow("stray start byte before the answer")
        << Pieces{QByteArray(1, char(ResponseStart)) + answer} << true << 1;
    QTest::newRow("stray start byte in a piece of its own")
        << Pieces{QByteArray(1, char(ResponseStart)), answer} << true << 1;
    QTest::newRow("junk frame start swallowing the answer")
        << Pieces{bytes("aa100002") + answer} << true << 1;
    QTest::newRow("junk byte before the answer") << Pieces{bytes("13") + answer} << true << 1;
    // A garbled answer is asked for again at once, without waiting.
    QTest::newRow("garbled answer, then a good one") << Pieces{garbled, answer} << true << 2;
    QTest::newRow("three garbled answers") << Pieces{garbled, garbled, garbled} << false << 3;
    QTest::newRow("answer to another command")
        << Pieces{encodeResponse(Command::Ident, Status::Done, bytes("0702011f")), answer} << true
        << 2;
    QTest::newRow("silence") << Pieces{} << false << 3;
}

void TestLinkExchange::answersAmongJunk()
{
    QFETCH(Pieces, pieces);
    QFETCH(bool, read);
    QFETCH(int, requests);
    LineScript script;
    SerialEcuLink link;
    QVERIFY(link.useTransport(std::make_unique<ScriptedTransport>(script), 0));
    script.pieces = pieces;
    int cell = Untouched;
    QCOMPARE(link.ReadParameter(2, &cell), read);
    QCOMPARE(cell, read ? 50 : Untouched);
    QCOMPARE(script.sent, Pieces(requests, encodeRequest(Command::Read, bytes("02"))));
    QVERIFY(script.pieces.isEmpty());
}

QTEST_GUILESS_MAIN(TestLinkExchange)
#include "tst_linkexchange.moc"
