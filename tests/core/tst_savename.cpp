// The name the file management window saves under: what typing lets in, and
// a paste or drop that goes through the same filter.
#include "SaveName.h"

#include <QtTest>

// Each pair below feeds one SaveName function from a table of rows.
class TestSaveName : public QObject
{
    Q_OBJECT
private slots:
    void allowed_data();
    void allowed();
    void typeable_data();
    void typeable();
    void edit_data();
    void edit();
    void proposal_data();
    void proposal();
    void withExtension_data();
    void withExtension();
};

void TestSaveName::allowed_data()
{
    QTest::addColumn<uint>("character");
    QTest::addColumn<bool>("allowed");
    // In the range 0x20 to 0x40, only space and the digits are allowed. The point, hyphen and
    // slash are rejected. Backslash is rejected, but '[', '_' and '|' are allowed. The uint column
    // carries code points above 0xFFFF, which one QChar cannot hold.
    QTest::newRow("space") << 0x20u << true;
    QTest::newRow("exclamation mark") << 0x21u << false;
    QTest::newRow("point") << uint('.') << false;
    QTest::newRow("hyphen") << uint('-') << false;
    QTest::newRow("slash") << 0x2Fu << false;
    QTest::newRow("0") << uint('0') << true;
    QTest::newRow("9") << uint('9') << true;
    QTest::newRow("colon") << 0x3Au << false;
    QTest::newRow("commercial at") << 0x40u << false;
    QTest::newRow("A") << uint('A') << true;
    QTest::newRow("[") << uint('[') << true;
    QTest::newRow("backslash") << 0x5Cu << false;
    QTest::newRow("underscore") << uint('_') << true;
    QTest::newRow("vertical bar") << uint('|') << true;
    QTest::newRow("e grave") << 0xE8u << true;
    QTest::newRow("beyond the basic plane") << 0x1F600u << true;
}

void TestSaveName::allowed()
{
    QFETCH(uint, character);
    QFETCH(bool, allowed);
    QCOMPARE(SaveName::isAllowed(character), allowed);
}

void TestSaveName::typeable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    // typeable drops each disallowed character and keeps the rest in order. For example,
    // "../../fuori" loses four points and two slashes, which leaves "fuori", so a typed name
    // cannot climb out of a folder.
    QTest::newRow("a path") << "../../fuori"
                            << "fuori";
    // The drive colon, the backslashes and the extension point all go. The remaining letters run
    // together.
    QTest::newRow("Windows path") << "C:\\Auto\\Rossi.mrv"
                                  << "CAutoRossimrv";
    QTest::newRow("0x21 to 0x2F") << "x!\"#$%&'()*+,-./y"
                                  << "xy";
    QTest::newRow("0x3A to 0x40") << "x:;<=>?@y"
                                  << "xy";
    // Tab, newline and 0x01 are dropped, even though the allowed table has no row for them.
    QTest::newRow("control characters") << "a\tb\nc\x01"
                                        << "abc";
    QTest::newRow("digits, space, other punctuation") << "Auto 12_[x]{y}~^`|"
                                                      << "Auto 12_[x]{y}~^`|";
    QTest::newRow("letters from 0x80 up")
        << QString::fromUtf8("Però Müller") << QString::fromUtf8("Però Müller");
    // The emoji is two UTF-16 halves in a QString. Both halves are kept together and only the
    // point is removed, so typeable must judge whole code points.
    QTest::newRow("a character of two halves") << QString::fromUtf8("a\xF0\x9F\x98\x80.b")
                                               << QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                                    "b");
    // An empty result is returned as it is. No fallback name is put in its place.
    QTest::newRow("nothing typeable") << "./\\:"
                                      << "";
}

void TestSaveName::typeable()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(SaveName::typeable(text), kept);
}

// keepTypeable compares before with after and filters only the text that came in. The cursor moves
// back by the number of removed characters that stood before it.
void TestSaveName::edit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keptCursor");
    QTest::newRow("pasted at the end") << "abc"
                                       << "abc../../fuori" << 14 << "abcfuori" << 8;
    // Here "-x.y" is inserted after 'a', with the cursor after 'y'. Both '-' and '.' lie before
    // the cursor, so the cursor goes from 5 to 3 and the text becomes "axyb".
    QTest::newRow("pasted in the middle") << "ab"
                                          << "a-x.yb" << 5 << "axyb" << 3;
    // With the cursor after 'x', only '-' lies before it, so the cursor goes from 3 to 2.
    QTest::newRow("cursor inside the paste") << "ab"
                                             << "a-x.yb" << 3 << "axyb" << 2;
    // Of "Rossi", only the leading 'R' is shared, so "ossi" counts as replaced by "/Bianchib". The
    // slash goes and the cursor moves from 10 to 9.
    QTest::newRow("pasted over a selection") << "Rossi"
                                             << "R/Bianchib" << 10 << "RBianchib" << 9;
    QTest::newRow("dropped into an empty box") << ""
                                               << "/etc/passwd" << 11 << "etcpasswd" << 9;
    // The proposed name keeps its point; only what comes in is filtered.
    QTest::newRow("paste after a proposed point") << "prova.1"
                                                  << "prova.1-2" << 9 << "prova.12" << 8;
    // When a point is typed next to an existing one, one point is dropped. The text returns to
    // "a.b" and the cursor steps back from 3 to 2.
    QTest::newRow("the same point again") << "a.b"
                                          << "a..b" << 3 << "a.b" << 2;
    QTest::newRow("typed letter") << "ab"
                                  << "abc" << 3 << "abc" << 3;
    // A deletion brings in no new text. The text and cursor stay as they are, including the point
    // already present.
    QTest::newRow("deleted") << "a.bc"
                             << "a.c" << 2 << "a.c" << 2;
    QTest::newRow("cleared") << "a.b"
                             << "" << 0 << "" << 0;
    QTest::newRow("nothing changed") << "a.b"
                                     << "a.b" << 1 << "a.b" << 1;
    // The "\r\n" counts as two removed characters before the cursor, so the cursor goes from 4 to
    // 2.
    QTest::newRow("pasted control characters") << "x"
                                               << "x\r\ny" << 4 << "xy" << 2;
}

void TestSaveName::edit()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(QString, text);
    QFETCH(int, keptCursor);
    const SaveName::Edit edit = SaveName::keepTypeable(before, after, cursor);
    QCOMPARE(edit.text, text);
    QCOMPARE(edit.cursor, keptCursor);
}

// The last file gives its name without the folder and without the final extension, so
// "prova.1.mrv" gives "prova.1". Both '/' and '\\' count as folder separators. With no usable last
// file, the name is the given date as year, month and day with no separators. A suffix taken from
// the identification block is added when an ECU is accepted.
void TestSaveName::proposal_data()
{
    QTest::addColumn<QString>("lastFile");
    QTest::addColumn<bool>("ecuAccepted");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("last file") << "/conf/Rossi Punto.mrv" << true << "Rossi Punto";
    QTest::newRow("keeps its point") << "/conf/prova.1.mrv" << true << "prova.1";
    QTest::newRow("Windows folder") << "C:\\conf\\golf.fno" << false << "golf";
    QTest::newRow("no extension") << "/conf/golf" << false << "golf";
    QTest::newRow("none, ECU") << QString() << true << "20261217_k3_v31";
    QTest::newRow("none, no ECU") << QString() << false << "20261217";
    // The rows show that "default.vkt" is treated like no last file. They also show that a name
    // left empty by removing the extension falls back to the date.
    QTest::newRow("only the defaults") << "default.vkt" << true << "20261217_k3_v31";
    QTest::newRow("only an extension") << "/conf/.mrv" << false << "20261217";
}

void TestSaveName::proposal()
{
    QFETCH(QString, lastFile);
    QFETCH(bool, ecuAccepted);
    QFETCH(QString, proposed);
    const std::optional<IdentificationBlock> ecu =
        ecuAccepted ? std::optional<IdentificationBlock>({0, 3, 1, 31}) : std::nullopt;
    const QString name = SaveName::proposal(lastFile, QDate(2026, 12, 17), ecu);
    QCOMPARE(name, proposed);
    // A made name is one that typing could have given.
    if (lastFile.isEmpty())
        QCOMPARE(SaveName::typeable(name), name);
}

// The rows show the following. An existing "mrv" extension is kept whatever its case. ".csv" and
// ".fno" are replaced. Other text after a point stays, and ".mrv" is appended to it. A point in
// the folder does not count, and "/conf/.csv" gets ".mrv" appended rather than replacing ".csv".
void TestSaveName::withExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("already a configuration") << "/conf/golf.mrv"
                                             << "/conf/golf.mrv";
    QTest::newRow("in capitals") << "/conf/GOLF.MRV"
                                 << "/conf/GOLF.MRV";
    QTest::newRow("a datalog's extension") << "/conf/golf.csv"
                                           << "/conf/golf.mrv";
    QTest::newRow("another edition's") << "C:\\conf\\golf.fno"
                                       << "C:\\conf\\golf.mrv";
    QTest::newRow("no extension") << "/conf/golf"
                                  << "/conf/golf.mrv";
    QTest::newRow("a point in the name") << "/conf/prova.1"
                                         << "/conf/prova.1.mrv";
    QTest::newRow("a long word after a point") << "/conf/officina.rossi"
                                               << "/conf/officina.rossi.mrv";
    QTest::newRow("a point in the folder only") << "/conf.old/golf"
                                                << "/conf.old/golf.mrv";
    QTest::newRow("only a point and an extension") << "/conf/.csv"
                                                   << "/conf/.csv.mrv";
}

void TestSaveName::withExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    // The extension is passed without its point.
    QCOMPARE(SaveName::withExtension(chosen, QStringLiteral("mrv")), saved);
}

// A QCoreApplication is created without any GUI, because these functions only work on strings and
// dates.
QTEST_GUILESS_MAIN(TestSaveName)
#include "tst_savename.moc"
