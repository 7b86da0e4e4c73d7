// Saving and loading the configuration file.
#include "ConfCar.h"
#include "FakeLink.h"
#include "TestPaths.h"

#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
// A file that cannot be opened reads as an empty array, the same as an empty file; callers compare
// against whole expected contents.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates the file; the result is true only if the open succeeds and every byte is
// written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray defaultsFile()
{
    // The hand-written reference file, found in the folder the build passes as
    // MIRAVO_TEST_DATA_DIR; every edited variant below starts from it.
    return readAll(QStringLiteral(MIRAVO_TEST_DATA_DIR "/defaults.vkt"));
}

// The defaults file with one line (0-based) replaced.
QByteArray withLine(int index, const QByteArray& line)
{
    // Splitting on '\n' leaves each piece ending in its '\r', so the new line gets '\r' back and
    // the CRLF layout is kept; withLine(1, "0 0 1 0") replaces the second line, the header.
    QList<QByteArray> lines = defaultsFile().split('\n');
    lines[index] = line + '\r';
    return lines.join('\n');
}

// The defaults file with a line (0-based index it gets) put in.
QByteArray withInsertedLine(int index, const QByteArray& line)
{
    QList<QByteArray> lines = defaultsFile().split('\n');
    // The new line takes position index and pushes the old line there and all after it one down,
    // so every later record sits one line further.
    lines.insert(index, line + '\r');
    return lines.join('\n');
}

// The defaults file cut after its first `count` lines.
QByteArray firstLines(int count)
{
    const QList<QByteArray> lines = defaultsFile().split('\n');
    return lines.mid(0, count).join('\n') + '\n';
}
} // namespace

// init gives every slot a fresh temporary folder, a connected fake link and a store named
// default.vkt inside that folder, so a save without SetFileName writes there.
class TestConfigFile : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void savedDefaultsMatchTheHandWrittenFile();
    void headerLine_data();
    void headerLine();
    void backupHeaderNamesTheAcceptedEcu_data();
    void backupHeaderNamesTheAcceptedEcu();
    void saveFailureIsReported();
    void saveNeverReplacesWhatIsNotAFile_data();
    void saveNeverReplacesWhatIsNotAFile();
    void roundTrip();
    void loadFailuresChangeNothing_data();
    void loadFailuresChangeNothing();
    void filesThatStillLoad_data();
    void filesThatStillLoad();
    void loadKeepsMissingValues();
    void longestAcceptedFirstLine();
    void shorterFileLoadsWhatItHas();
    void oldFilesWithoutLevelRecordStillLoad();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The line's state, and an ECU that answers IDENT with 200 2 1 31.
    void prepareHeader(bool connected, bool identified, bool secondKind, bool read);
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeLink m_link;
    std::unique_ptr<ConfCar> m_store;
};

// The whole read happens only with both flags set; unconnected rows pass read as true yet never
// read.
void TestConfigFile::prepareHeader(bool connected, bool identified, bool secondKind, bool read)
{
    m_link.connected = connected;
    m_link.identificationResult = identified;
    // Copies the four bytes into the fake, so an identification it answers returns 200 2 1 31 when
    // identificationResult is true.
    const unsigned char identification[4] = {200, 2, 1, 31};
    std::copy(identification, identification + 4, m_link.identification);
    m_store->secondKind = secondKind;
    // The store holds the connected ECU's configuration only once read whole.
    if (read && connected)
        QVERIFY(m_store->ReadAllFromEcu());
    // Cleared after the read, so later checks see only the calls made by the step under test.
    m_link.clearCalls();
}

void TestConfigFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_link = FakeLink();
    // The link starts connected, which is why a successful load below is expected to leave calls
    // on it and a failed one none.
    m_link.connected = true;
    m_store = std::make_unique<ConfCar>(path("default.vkt"), &m_link);
}

void TestConfigFile::savedDefaultsMatchTheHandWrittenFile()
{
    // A fresh store holds the defaults, so its save must match the reference byte for byte,
    // without a single call on the connected link.
    QVERIFY(m_store->SaveFile());
    QCOMPARE(readAll(path("default.vkt")), defaultsFile());
    QVERIFY(m_link.calls.isEmpty());
}

void TestConfigFile::headerLine_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<bool>("secondKind");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("read");
    QTest::newRow("no connection") << false << true << false << QByteArray("0 0 1 0") << true;
    QTest::newRow("no connection, second kind")
        << false << true << true << QByteArray("0 2 1 0") << true;
    QTest::newRow("connected") << true << true << true << QByteArray("200 2 1 31") << true;
    // A connection whose identification cannot be read writes the
    // header of an unconnected save rather than leftovers.
    QTest::newRow("identification fails")
        << true << false << false << QByteArray("0 0 1 0") << true;
    // Values that were never read from this ECU (defaults, another car's)
    // are not saved under its name.
    QTest::newRow("connected, configuration not read")
        << true << true << true << QByteArray("0 2 1 0") << false;
}

void TestConfigFile::headerLine()
{
    QFETCH(bool, connected);
    QFETCH(bool, identified);
    QFETCH(bool, secondKind);
    QFETCH(QByteArray, line);
    QFETCH(bool, read);
    prepareHeader(connected, identified, secondKind, read);

    QVERIFY(m_store->SaveFile());
    // The whole saved file is compared, so the header must be the only difference from the
    // defaults.
    QCOMPARE(readAll(path("default.vkt")), withLine(1, line));
}

void TestConfigFile::backupHeaderNamesTheAcceptedEcu_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("secondKind");
    QTest::addColumn<QByteArray>("line");
    // The ECU answers IDENT with 200 2 1 31; the connection accepted 7 35 1 42.
    QTest::newRow("ECU silent since") << true << false << true << false << QByteArray("7 35 1 42");
    QTest::newRow("ECU still answering")
        << true << true << true << false << QByteArray("7 35 1 42");
    // While connected, the accepted 7 35 1 42 names the backup whether the ECU still answers or
    // not; without a connection, or with no ECU accepted, the unconnected header is written
    // instead.
    QTest::newRow("no connection any more")
        << false << true << true << false << QByteArray("0 0 1 0");
    QTest::newRow("no connection, second kind")
        << false << true << true << true << QByteArray("0 2 1 0");
    QTest::newRow("connected, no ECU accepted")
        << true << true << false << false << QByteArray("0 0 1 0");
}

void TestConfigFile::backupHeaderNamesTheAcceptedEcu()
{
    QFETCH(bool, connected);
    QFETCH(bool, identified);
    QFETCH(bool, accepted);
    QFETCH(bool, secondKind);
    QFETCH(QByteArray, line);
    if (accepted)
        m_store->acceptEcu(IdentificationBlock{7, 35, 1, 42});
    prepareHeader(connected, identified, secondKind, true);

    QCOMPARE(m_store->acceptedEcuFileText(), withLine(1, line));
    // The header comes from the accepted identification alone: building it must not ask the ECU to
    // identify itself again.
    QVERIFY(m_link.callsStartingWith("ReadIdentification").isEmpty());
}

void TestConfigFile::saveFailureIsReported()
{
    // keep.mrv sits beside both failed targets and must come through both failures byte for byte,
    // so a failed save writes nothing over its neighbours.
    QVERIFY(writeAll(path("keep.mrv"), "precious"));
    m_store->SetFileName(path("missing-folder/new.mrv"));
    QString error;
    QVERIFY(!m_store->SaveFile(&error));
    QVERIFY(!error.isEmpty());
    // A folder where the file should be.
    QVERIFY(QDir(m_dir->path()).mkdir("taken.mrv"));
    m_store->SetFileName(path("taken.mrv"));
    QVERIFY(!m_store->SaveFile(&error));
    QCOMPARE(readAll(path("keep.mrv")), QByteArray("precious"));
}

void TestConfigFile::saveNeverReplacesWhatIsNotAFile_data()
{
    // What stands in the way is made here, in the test's own folder: a save
    // that replaced it by mistake must not reach a real device.
    QTest::addColumn<QString>("kind");
    // throughLink puts a symbolic link target.mrv in front of the thing, so a save must see
    // through the link; pipe rows exist only where mkfifo does.
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("link to a folder") << "folder" << true;
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << "pipe" << false;
    QTest::newRow("link to a named pipe") << "pipe" << true;
#endif
}

void TestConfigFile::saveNeverReplacesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    const QString thing = path("thing");
    if (kind == "folder")
        QVERIFY(QDir(m_dir->path()).mkdir("thing"));
#ifdef Q_OS_UNIX
    if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(thing).constData(), 0600), 0);
#endif
    const QString target = throughLink ? path("target.mrv") : thing;
    if (throughLink)
        QVERIFY(QFile::link(thing, target));
    m_store->SetFileName(target);
    QString error;
    QVERIFY(!m_store->SaveFile(&error));
    QVERIFY(!error.isEmpty());
    // The reason is recorded as NotAFile, not as a generic open failure.
    QCOMPARE(int(m_store->lastFileProblem().kind), int(FileProblem::NotAFile));
    // The thing and the link must stay as they were: the folder stays a folder, the pipe never
    // becomes a regular file, and the link stays a link.
    QCOMPARE(QFileInfo(thing).isDir(), kind == "folder");
    QVERIFY(!QFileInfo(thing).isFile());
    QCOMPARE(QFileInfo(target).isSymLink(), throughLink);
    // Nothing new beside it either.
    QCOMPARE(QDir(m_dir->path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                 .size(),
             throughLink ? 2 : 1);
}

void TestConfigFile::roundTrip()
{
    *m_store->SlotOf(31) = 77;
    *m_store->SlotOf(56) = 57;
    *m_store->SlotOf(66) = 33;
    *m_store->SlotOf(7) = 1234;
    // SlotOf gives an identifier's first cell, so indexing it reaches the other cells of array
    // identifiers, here element 2 of identifier 25.
    m_store->SlotOf(25)[2] = 190;
    m_store->SlotOf(27)[1] = 31;
    m_store->SlotOf(60)[0] = 1;
    m_store->SlotOf(61)[5] = 251;
    *m_store->SlotOf(73) = 4;
    QVERIFY(m_store->SaveFile());

    FakeLink otherLink;
    otherLink.connected = true;
    // A second store on its own connected link loads the file, so every matching value must have
    // come through the file.
    ConfCar other(path("default.vkt"), &otherLink);
    *other.SlotOf(73) = 0;
    *other.SlotOf(74) = 99;
    QVERIFY(other.LoadFile());
    for (int id = 1; id <= ConfCar::LastFileIdentifier; ++id)
        for (int i = 0; i < ConfCar::CellCountOf(id); ++i)
            QCOMPARE(other.SlotOf(id)[i], m_store->SlotOf(id)[i]);
    // Identifiers 73 and 74 keep the loading store's 0 and 99, so the 4 set on 73 before saving
    // does not come back through the file.
    QCOMPARE(*other.SlotOf(73), 0);
    QCOMPARE(*other.SlotOf(74), 99);
    // The loaded configuration went to the ECU.
    QVERIFY(otherLink.calls.contains("WriteParameter(31,77)"));
    QVERIFY(otherLink.calls.contains("WriteParameter(57,33)"));
}

void TestConfigFile::loadFailuresChangeNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("problem");
    // record is where the reader stopped: the defaults line at 0-based index n holds identifier
    // n-2 and is reported as record n-1, so withLine(33, ...) edits identifier 31 and fails at
    // record 32; header and first-line problems report 0.
    QTest::addColumn<int>("record");
    using P = FileProblem;
    QTest::newRow("missing file") << QByteArray() << false << int(P::CannotOpen) << 0;
    QTest::newRow("empty file") << QByteArray() << true << int(P::Empty) << 0;
    QTest::newRow("first line too long")
        << withLine(0, QByteArray(80, 'x')) << true << int(P::FirstLineTooLong) << 0;
    QTest::newRow("value not a number")
        << withLine(33, "31 31 2x5") << true << int(P::DamagedRecord) << 32;
    QTest::newRow("code not a number")
        << withLine(33, "31 abc 25") << true << int(P::DamagedRecord) << 32;
    // 99999999999 is past the int range and must be refused rather than taken as some other
    // number.
    QTest::newRow("value past int")
        << withLine(33, "31 31 99999999999") << true << int(P::DamagedRecord) << 32;
    QTest::newRow("header cut") << firstLines(1) << true << int(P::BadHeader) << 0;
    QTest::newRow("cut inside a record")
        << firstLines(30) + "28 28" << true << int(P::DamagedRecord) << 29;
    QTest::newRow("cut inside an array")
        << firstLines(27) + "25 12569 0 102" << true << int(P::DamagedRecord) << 26;
    // 0x7119: seven elements for an identifier that owns three cells.
    QTest::newRow("array claims too many")
        << withLine(27, "25 28953 1 2 3 4 5 6 7 ") << true << int(P::DamagedRecord) << 26;
    // Records are never taken by position: one number missing or too many
    // would shift every later value into another parameter.
    QTest::newRow("header of three numbers")
        << withLine(1, "0 0 1") << true << int(P::BadHeader) << 0;
    QTest::newRow("value missing") << withLine(33, "31 31") << true << int(P::DamagedRecord) << 32;
    QTest::newRow("value missing on 66")
        << withLine(68, "66 57") << true << int(P::DamagedRecord) << 67;
    QTest::newRow("value on the next line")
        << withLine(33, "31 31\r\n25") << true << int(P::DamagedRecord) << 32;
    QTest::newRow("extra value") << withLine(33, "31 31 25 25") << true << int(P::DamagedRecord)
                                 << 32;
    QTest::newRow("duplicated line")
        << withInsertedLine(33, "31 31 25") << true << int(P::DamagedRecord) << 33;
    QTest::newRow("blank line between records")
        << withInsertedLine(33, "") << true << int(P::DamagedRecord) << 32;
    QTest::newRow("records swapped") << withLine(7, "6 6 77").replace("\n6 6 18", "\n5 5 66")
                                     << true << int(P::DamagedRecord) << 6;
    QTest::newRow("another identifier's code")
        << withLine(33, "31 32 25") << true << int(P::DamagedRecord) << 32;
    // A record without cells must still carry the right identifier: 12 where 11 belongs is damage.
    QTest::newRow("wrong identifier of a record without cells")
        << withLine(13, "12 11 800000") << true << int(P::DamagedRecord) << 12;
    QTest::newRow("array one value short")
        << withLine(27, "25 12569 0 102 ") << true << int(P::DamagedRecord) << 26;
    // Identifier 7 holds a word: 65535 loads while 65536 and larger are refused; identifier 31
    // holds a byte, with 255 as its limit.
    QTest::newRow("value past a word")
        << withLine(9, "7 519 2147483647") << true << int(P::DamagedRecord) << 8;
    QTest::newRow("word 65536") << withLine(9, "7 519 65536") << true << int(P::DamagedRecord) << 8;
    QTest::newRow("byte 256") << withLine(33, "31 31 256") << true << int(P::DamagedRecord) << 32;
    QTest::newRow("negative value")
        << withLine(33, "31 31 -1") << true << int(P::DamagedRecord) << 32;
    QTest::newRow("array element past a byte")
        << withLine(62, "60 24892 25 55 114 161 215 999 ") << true << int(P::DamagedRecord) << 61;
    // A file cut short never passes for a whole one: record 39 reads
    // "39 39 100" in the whole file.
    QTest::newRow("last line cut inside a number")
        << firstLines(41) + "39 39 1" << true << int(P::DamagedRecord) << 40;
    // A record with no line end after it counts as cut, even when its numbers look whole.
    QTest::newRow("last record without a line end")
        << firstLines(35) + "33 33 41" << true << int(P::DamagedRecord) << 34;
    QTest::newRow("last record of a whole file without a line end")
        << firstLines(74) + "72 64 800000" << true << int(P::DamagedRecord) << 73;
    // A file with every record up to identifier 72 but no end line is refused at record 74, where
    // the end line belongs, unlike an older file that stops after identifier 38.
    QTest::newRow("whole file without its end line")
        << firstLines(75) << true << int(P::DamagedRecord) << 74;
    QTest::newRow("end line cut") << firstLines(75) + "#define end  \"VKT Conf" << true
                                  << int(P::DamagedRecord) << 74;
    QTest::newRow("something else in place of the end line") << firstLines(75) + "73 66 0\r\n"
                                                             << true << int(P::DamagedRecord) << 74;
}

void TestConfigFile::filesThatStillLoad_data()
{
    // What every writer produced keeps loading, and so do the tolerances
    // that never depended on position.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("records"); // how many the reader says the file held
    const int all = ConfCar::FileRecordCount;
    QTest::newRow("as written") << defaultsFile() << 31 << 0 << 25 << all;
    QTest::newRow("largest word") << withLine(9, "7 519 65535") << 7 << 0 << 65535 << all;
    QTest::newRow("largest byte") << withLine(33, "31 31 255") << 31 << 0 << 255 << all;
    QTest::newRow("array values") << withLine(62, "60 24892 1 2 3 4 5 6 ") << 60 << 5 << 6 << all;
    QTest::newRow("array without its last space")
        << withLine(27, "25 12569 0 102 190") << 25 << 2 << 190 << all;
    // On identifier 11's line only the leading identifier is checked; the rest is ignored, and
    // identifier 12 on the next line still loads its 40.
    QTest::newRow("anything after a record without cells")
        << withLine(13, "11 whatever is here") << 12 << 0 << 40 << all;
    QTest::newRow("text after the end line") << defaultsFile() + "#define end again\r\n1 2 3\r\n"
                                             << 31 << 0 << 25 << all;
    // Every line end loses its CR here, and 26 differs from the file's 25, so the check shows the
    // edited line was read.
    QTest::newRow("line ends without CR")
        << withLine(33, "31 31 26").replace("\r\n", "\n") << 31 << 0 << 26 << all;
    QTest::newRow("end line without its line end")
        << firstLines(75) + "#define end  \"VKT ConfigFile\"" << 31 << 0 << 25 << all;
    // Older, shorter files: the records 0 to 38, whole.
    QTest::newRow("shorter file, cut after a line end") << firstLines(41) << 38 << 0 << 255 << 39;
    QTest::newRow("shorter file with its end line")
        << firstLines(41) + "#define end  \"VKT ConfigFile\"\r\n"
        << 38 << 0 << 255 << 39;
    QTest::newRow("shorter file, blank lines after it") << firstLines(41) + "\r\n\r\n"
                                                        << 38 << 0 << 255 << 39;
}

void TestConfigFile::filesThatStillLoad()
{
    QFETCH(QByteArray, content);
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(int, stored);
    QFETCH(int, records);
    QVERIFY(writeAll(path("good.mrv"), content));
    // The slot is set one above the expected value first, so the comparison proves the load wrote
    // it.
    m_store->SlotOf(id)[index] = stored + 1;
    m_store->SetFileName(path("good.mrv"));
    QString error;
    int held = -1;
    QVERIFY2(m_store->LoadFile(&error, nullptr, &held), qPrintable(error));
    QCOMPARE(int(m_store->lastFileProblem().kind), int(FileProblem::None));
    QCOMPARE(m_store->SlotOf(id)[index], stored);
    QCOMPARE(held, records);
    QVERIFY(!m_link.calls.isEmpty());
}

void TestConfigFile::loadFailuresChangeNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(int, problem);
    QFETCH(int, record);
    const QString file = path("broken.mrv");
    if (exists)
        QVERIFY(writeAll(file, content));
    *m_store->SlotOf(1) = 99; // differs from every record in the file
    *m_store->SlotOf(31) = 98;
    // The whole cell table is copied, so any value a failed load wrote before stopping would show
    // in the comparison below.
    const auto before = m_store->cells();
    m_store->SetFileName(file);

    QString error;
    QVERIFY(!m_store->LoadFile(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(int(m_store->lastFileProblem().kind), problem);
    QCOMPARE(m_store->lastFileProblem().record, record);
    QVERIFY(m_store->cells() == before);
    QVERIFY(m_link.calls.isEmpty());
}

void TestConfigFile::loadKeepsMissingValues()
{
    // Identifier 5's line carries 800000 in place of a value: slot 5 keeps its 44 while the next
    // record still sets 6 to the file's 18.
    QVERIFY(writeAll(path("a.mrv"), withLine(7, "5 5 800000")));
    *m_store->SlotOf(5) = 44;
    *m_store->SlotOf(6) = 44;
    m_store->SetFileName(path("a.mrv"));
    QVERIFY(m_store->LoadFile());
    QCOMPARE(*m_store->SlotOf(5), 44);
    QCOMPARE(*m_store->SlotOf(6), 18);
}

void TestConfigFile::longestAcceptedFirstLine()
{
    // 79 characters is the longest first line accepted, against the 80 refused in the failure
    // rows; slot 2 taking the file's 50 shows the rest was read.
    QVERIFY(writeAll(path("a.mrv"), withLine(0, QByteArray(79, 'x'))));
    *m_store->SlotOf(2) = 51;
    m_store->SetFileName(path("a.mrv"));
    QVERIFY(m_store->LoadFile());
    QCOMPARE(*m_store->SlotOf(2), 50);
}

void TestConfigFile::shorterFileLoadsWhatItHas()
{
    // Header and the records of identifiers 0 to 30.
    QVERIFY(writeAll(path("old.mrv"), firstLines(33)));
    *m_store->SlotOf(30) = 1;
    *m_store->SlotOf(31) = 2;
    m_store->SetFileName(path("old.mrv"));
    int records = 0;
    // The reader reports 31 records for identifiers 0 to 30; 30 takes the file's 40, while 31,
    // absent from the file, keeps its 2 and is still sent to the ECU.
    QVERIFY(m_store->LoadFile(nullptr, nullptr, &records));
    QCOMPARE(records, 31);
    QCOMPARE(*m_store->SlotOf(30), 40);
    QCOMPARE(*m_store->SlotOf(31), 2);
    QVERIFY(m_link.calls.contains("WriteParameter(31,2)"));
}

void TestConfigFile::oldFilesWithoutLevelRecordStillLoad()
{
    // Identifier 66's line carries 800000 in place of a value, so 66 keeps its 12.
    QVERIFY(writeAll(path("old.mrv"), withLine(68, "66 57 800000")));
    *m_store->SlotOf(66) = 12;
    m_store->SetFileName(path("old.mrv"));
    QVERIFY(m_store->LoadFile());
    QCOMPARE(*m_store->SlotOf(66), 12);
}

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
