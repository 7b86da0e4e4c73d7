// Comparing two configurations, and the backup copies taken of them.
#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConfigurationComparison.h"
#include "FakeLink.h"
#include "Temperature.h"

#include <QtTest>

#include <array>
#include <functional>
#include <optional>

namespace {

using Change = std::function<void(ConfCar&)>;

// Assigns raw to element index of the slot SlotOf returns for id, with no conversion, so each test
// row sets exactly the cell number that the comparison later turns into a shown value.
void setCell(ConfCar& store, int id, int index, int raw)
{
    store.SlotOf(id)[index] = raw;
}

// Renders each difference as "id[index] before -> after", adding " raw" when rawOnly is set, and
// joins them with "; ". For example {5, -1, 360, 400, false} prints "5[-1] 360 -> 400", so a
// failing row shows both whole lists side by side.
QString describe(const QVector<ParameterDifference>& differences)
{
    QStringList lines;
    for (const ParameterDifference& difference : differences)
        lines << QStringLiteral("%1[%2] %3 -> %4%5")
                     .arg(difference.id)
                     .arg(difference.index)
                     .arg(difference.before)
                     .arg(difference.after)
                     .arg(difference.rawOnly ? QStringLiteral(" raw") : QString());
    return lines.join(QStringLiteral("; "));
}

// A configuration file's text kept up to the record of lastId: an older,
// shorter file.
QByteArray cutAfterRecord(const QByteArray& text, int lastId)
{
    // The start line and the header come before record 0.
    const QList<QByteArray> lines = text.split('\n');
    // Keeps lastId + 3 lines: the start line, the header and records 0 to lastId. With lastId 10
    // that is 13 lines. The final '\n' is put back after the join.
    return lines.mid(0, lastId + 3).join('\n') + '\n';
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // An unopenable path yields an empty array rather than a test failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets a std::function serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Change)

Q_DECLARE_METATYPE(BackupReason)

class TestConfigurationComparison : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot fills a table that QtTest runs its namesake slot over, one row at a time.
    void differences_data();
    void differences();
    void comparingReadsNothingFromTheEcu();

    void backupNames_data();
    void backupNames();
    void backupIsWhatASaveWrites();
    void unchangedEcuMakesNoSecondCopy();
    void copiesOfOneSecondAreKeptApart();
    void copiesOfOneSecondAreNumberedInTheOrderWritten();
    void onlyTheNewestCopyOfTheEcuCounts_data();
    void onlyTheNewestCopyOfTheEcuCounts();
    void listIsNewestFirstAndSkipsOtherFiles();
    void failedBackupSaysWhy();
    void keeperTellsWhatHappened_data();
    void keeperTellsWhatHappened();
    void keeperKeepsOnlyACompleteRead_data();
    void keeperKeepsOnlyACompleteRead();
    void backupDifferencesFromTheStore_data();
    void backupDifferencesFromTheStore();
};

// Each row gives a change applied only to the second store, the differences compare must list in
// that exact order, and the tolerance allowed on before and after. The expected lists run in
// ascending id, then index, and differences() checks them element by element, so order is part of
// what is tested.
void TestConfigurationComparison::differences_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QVector<ParameterDifference>>("expected");
    QTest::addColumn<double>("tolerance");

    // Two default stores: compare must return an empty list.
    QTest::newRow("identical") << Change([](ConfCar&) {}) << QVector<ParameterDifference>{} << 0.0;
    QTest::newRow("one scalar, x20")
        << Change([](ConfCar& s) { setCell(s, 5, 0, 20); })
        << QVector<ParameterDifference>{{5, -1, 360, 400, false}} << 0.0;
    // before and after are shown values, not cells: raw 50 in cell 56 is listed as 2400 against
    // the default 2000.
    QTest::newRow("engine speed") << Change([](ConfCar& s) { setCell(s, 56, 0, 50); })
                                  << QVector<ParameterDifference>{{56, -1, 2000, 2400, false}}
                                  << 0.0;
    // Only element 1 of identifier 27 changes, so only that element is listed. Its values are
    // fractions, hence the 1e-9 tolerance.
    QTest::newRow("one element of an array")
        << Change([](ConfCar& s) { setCell(s, 27, 1, 51); })
        << QVector<ParameterDifference>{{27, 1, 0.55, 1.0, false}} << 1e-9;
    // The expected values are positions in the list of choices, not the raw 36 stored in the cell.
    QTest::newRow("a list choice, as its position")
        << Change([](ConfCar& s) { setCell(s, 2, 0, 36); })
        << QVector<ParameterDifference>{{2, -1, 6, 1, false}} << 0.0;
    // The raw count comes from DegreesToCount(40). The shown value goes back through that
    // conversion, so a 0.2 tolerance absorbs the rounding. The default shows about 14.94.
    QTest::newRow("a temperature")
        << Change([](ConfCar& s) { setCell(s, 58, 0, DegreesToCount(40)); })
        << QVector<ParameterDifference>{{58, -1, 14.94, 40, false}} << 0.2;
    // Inverting the throttle sensor mirrors every throttle voltage, though
    // their cells stay as they were.
    QTest::newRow("a mirrored throttle sensor")
        << Change([](ConfCar& s) { setCell(s, 3, 0, 1); })
        << QVector<ParameterDifference>{{3, -1, 0, 1, false},
                                        {25, 0, 0, 5, false},
                                        {25, 1, 2, 3, false},
                                        {25, 2, 3.5, 1.51, false},
                                        {38, -1, 5, 0, false}}
        << 1e-9;
    // Bit 0x10 of word 1 has identifier 64, so the change is reported under 64 as 0 -> 1 and not
    // under the word.
    QTest::newRow("a bit, by its own identifier")
        << Change([](ConfCar& s) { setCell(s, 1, 0, 0x10); })
        << QVector<ParameterDifference>{{64, -1, 0, 1, false}} << 0.0;
    // With no identifier for bit 0x20, the whole word is reported, rawOnly, with raw values 0 ->
    // 32.
    QTest::newRow("a bit no identifier stands for: the word")
        << Change([](ConfCar& s) { setCell(s, 1, 0, 0x20); })
        << QVector<ParameterDifference>{{1, -1, 0, 32, true}} << 0.0;
    // 0x30 is 0x20 | 0x10, so both entries appear: the raw word 0 -> 48 first, then bit 64.
    QTest::newRow("both: the bit and the word")
        << Change([](ConfCar& s) { setCell(s, 1, 0, 0x30); })
        << QVector<ParameterDifference>{{1, -1, 0, 48, true}, {64, -1, 0, 1, false}} << 0.0;
    // A cell change can surface only as a field with its own identifier: cell 22 set to 250 shows
    // field 70 going 1 -> 0, with nothing listed for 22.
    QTest::newRow("a field of a word")
        << Change([](ConfCar& s) { setCell(s, 22, 0, 250); })
        << QVector<ParameterDifference>{{70, -1, 1, 0, false}} << 0.0;
    // 20 x raw div 1000 shows 0 for both, yet the ECU would change.
    QTest::newRow("a cell whose shown value does not change")
        << Change([](ConfCar& s) { setCell(s, 7, 0, 2); })
        << QVector<ParameterDifference>{{7, -1, 0, 2, true}} << 0.0;
    // A load never sends them: a fault the ECU recorded is no difference.
    QTest::newRow("the fault bits are not compared")
        << Change([](ConfCar& s) { setCell(s, ConfCar::FaultBitsId, 0, 1); })
        << QVector<ParameterDifference>{} << 0.0;
    // Cell 74 lies past what the file holds, so changing it yields no difference.
    QTest::newRow("cells outside the file are not compared")
        << Change([](ConfCar& s) { setCell(s, 74, 0, 99); }) << QVector<ParameterDifference>{}
        << 0.0;
}

// Builds two default stores, applies the row's change to the second only, and compares them in the
// order before, after.
void TestConfigurationComparison::differences()
{
    QFETCH(Change, change);
    QFETCH(QVector<ParameterDifference>, expected);
    QFETCH(double, tolerance);

    ConfCar before;
    ConfCar after;
    change(after);
    const QVector<ParameterDifference> found = ConfigurationComparison::compare(before, after);

    // Checking sizes first keeps the loop below from indexing past either list.
    QCOMPARE(found.size(), expected.size());
    for (int i = 0; i < found.size(); ++i) {
        const ParameterDifference& got = found[i];
        const ParameterDifference& want = expected[i];
        // id, index and rawOnly must match exactly. before and after may differ by at most the
        // row's tolerance, which is 0 for exact rows.
        const bool same = got.id == want.id && got.index == want.index &&
                          got.rawOnly == want.rawOnly &&
                          std::abs(got.before - want.before) <= tolerance &&
                          std::abs(got.after - want.after) <= tolerance;
        // Stops at the first mismatch and prints both complete lists through describe.
        QVERIFY2(
            same,
            qPrintable(QStringLiteral("got %1, want %2").arg(describe(found), describe(expected))));
    }
}

void TestConfigurationComparison::comparingReadsNothingFromTheEcu()
{
    // 40 and 53 are read from the ECU on every GetParameter; a comparison
    // must show what the store holds instead.
    ConfCar before;
    ConfCar after;
    setCell(after, 40, 0, 90);
    const QVector<ParameterDifference> found = ConfigurationComparison::compare(before, after);
    // An exact QCOMPARE on the vector, using ParameterDifference's ==. Raw 90 shows as 90 against
    // the default's 100, taken from the stores and not from any link.
    QCOMPARE(found, (QVector<ParameterDifference>{{40, -1, 100, 90, false}}));
}

// Invalid rows carry a null time and zeros. backupNames returns before reading them, so only valid
// rows need real values there.
void TestConfigurationComparison::backupNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDateTime>("taken");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("version");
    QTest::addColumn<BackupReason>("reason");
    QTest::addColumn<int>("copy");

    using R = BackupReason;
    // Every valid name encodes this one moment as "2026-12-16_143012".
    const QDateTime taken(QDate(2026, 12, 16), QTime(14, 30, 12));
    const QDateTime none;
    // Names written before the reason was recorded.
    QTest::newRow("plain") << "2026-12-16_143012_k0_v31.mrv" << true << taken << 0 << 31
                           << R::Unrecorded << 1;
    // A trailing "_2" with no reason word is copy 2 of that second.
    QTest::newRow("second copy") << "2026-12-16_143012_k35_v2_2.mrv" << true << taken << 35 << 2
                                 << R::Unrecorded << 2;
    // Names with the reason.
    QTest::newRow("read at connection") << "2026-12-16_143012_k0_v31_lettura.mrv" << true << taken
                                        << 0 << 31 << R::ReadAtConnection << 1;
    QTest::newRow("read after a write") << "2026-12-16_143012_k0_v31_riletta.mrv" << true << taken
                                        << 0 << 31 << R::ReadAfterWrite << 1;
    // A copy number can follow the reason word: "carica_3" is BeforeLoad, copy 3.
    QTest::newRow("before a load") << "2026-12-16_143012_k0_v31_carica_3.mrv" << true << taken << 0
                                   << 31 << R::BeforeLoad << 3;
    QTest::newRow("before an erase")
        << "2026-12-16_143012_k7_v1_cancella.mrv" << true << taken << 7 << 1 << R::BeforeErase << 1;
    QTest::newRow("before sending the changes") << "2026-12-16_143012_k0_v31_invio_12.mrv" << true
                                                << taken << 0 << 31 << R::BeforeSend << 12;
    // Unsent changes use another pattern, with the prefix before the date and no kind or version,
    // so both parse as 0.
    QTest::newRow("changes not sent")
        << "modifiche_2026-12-16_143012.mrv" << true << taken << 0 << 0 << R::UnsentChanges << 1;
    QTest::newRow("changes not sent, second file")
        << "modifiche_2026-12-16_143012_2.mrv" << true << taken << 0 << 0 << R::UnsentChanges << 2;
    // An unrecognised reason word rejects the whole name; it is not read as Unrecorded.
    QTest::newRow("unknown reason")
        << "2026-12-16_143012_k0_v31_altro.mrv" << false << none << 0 << 0 << R::Unrecorded << 1;
    QTest::newRow("other extension")
        << "2026-12-16_143012_k0_v31.vkt" << false << none << 0 << 0 << R::Unrecorded << 1;
    // A name missing the six-digit time is rejected.
    QTest::newRow("no time") << "2026-12-16_k0_v31.mrv" << false << none << 0 << 0 << R::Unrecorded
                             << 1;
    // Month 13 and day 45 fail date validation, so the name is rejected even though every field is
    // present.
    QTest::newRow("impossible date")
        << "2026-13-45_143012_k0_v31.mrv" << false << none << 0 << 0 << R::Unrecorded << 1;
    QTest::newRow("changes not sent, impossible date")
        << "modifiche_2026-13-45_143012.mrv" << false << none << 0 << 0 << R::UnsentChanges << 1;
    // Names without a timestamp are the user's own files and parse as invalid, whatever the reason
    // column says.
    QTest::newRow("user's file") << "cliente.mrv" << false << none << 0 << 0 << R::Unrecorded << 1;
    QTest::newRow("user's changes file")
        << "modifiche.mrv" << false << none << 0 << 0 << R::UnsentChanges << 1;
}

// Parses each name, checks every field, then rebuilds the name from those fields. fileNameFor and
// parseFileName must stay exact inverses for all valid rows.
void TestConfigurationComparison::backupNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QDateTime, taken);
    QFETCH(int, kind);
    QFETCH(int, version);
    QFETCH(BackupReason, reason);
    QFETCH(int, copy);

    BackupEntry entry;
    QCOMPARE(ConfigurationBackups::parseFileName(name, &entry), valid);
    // For rejected names only the false return is checked; entry's contents are not examined.
    if (!valid)
        return;
    QCOMPARE(entry.taken, taken);
    QCOMPARE(entry.ecuKind, kind);
    QCOMPARE(entry.ecuVersion, version);
    QCOMPARE(entry.reason, reason);
    QCOMPARE(entry.copy, copy);
    // The round trip: fields parsed from the name must format back to the same name.
    QCOMPARE(ConfigurationBackups::fileNameFor(taken, kind, version, reason, copy), name);
}

// Copy numbers count every file of one second, whatever its reason or pattern. The unsent-changes
// file takes the unnumbered name, so the next two saves become _2 and _3.
void TestConfigurationComparison::copiesOfOneSecondAreNumberedInTheOrderWritten()
{
    QTemporaryDir folder;
    const ConfigurationBackups backups(folder.path());
    ConfCar store;
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 37, 27));
    // The changes not sent, then the ECU's copies of the same second, each
    // for its own reason and so under a name of its own.
    const QString unsent = ConfigurationBackups::unusedFileNameFor(folder.path(), now, 0, 0,
                                                                   BackupReason::UnsentChanges);
    // Unnumbered, because no file of that second exists yet.
    QCOMPARE(unsent, QStringLiteral("modifiche_2026-12-16_103727.mrv"));
    QFile unsentFile(folder.filePath(unsent));
    QVERIFY(unsentFile.open(QIODevice::WriteOnly));
    // The changes file gets the store's accepted-ECU text, so its header names kind 0 like the
    // copies.
    QVERIFY(unsentFile.write(store.acceptedEcuFileText()) > 0);
    unsentFile.close();
    // Cell 5 changes before each save so neither save matches the newest copy and both return
    // Written.
    setCell(store, 5, 0, 30);
    QString read;
    QCOMPARE(backups.save(store, now, nullptr, &read, BackupReason::ReadAtConnection),
             ConfigurationBackups::Result::Written);
    // 31 differs from the 30 just saved, so the second save is also Written.
    setCell(store, 5, 0, 31);
    QString beforeLoad;
    QCOMPARE(backups.save(store, now, nullptr, &beforeLoad, BackupReason::BeforeLoad),
             ConfigurationBackups::Result::Written);
    // Read second in that second, the copy is numbered 2. The next save, before a load, is
    // numbered 3.
    QCOMPARE(QFileInfo(read).fileName(), QStringLiteral("2026-12-16_103727_k0_v0_lettura_2.mrv"));
    QCOMPARE(QFileInfo(beforeLoad).fileName(),
             QStringLiteral("2026-12-16_103727_k0_v0_carica_3.mrv"));

    // The last written first, each with its reason; the changes name the
    // ECU of their header.
    QStringList listed;
    QVector<BackupReason> reasons;
    // list() returns newest first; within one second a higher copy number counts as newer.
    for (const BackupEntry& entry : backups.list()) {
        listed << QFileInfo(entry.path).fileName();
        reasons << entry.reason;
        QCOMPARE(entry.ecuKind, 0);
    }
    QCOMPARE(listed,
             (QStringList{QFileInfo(beforeLoad).fileName(), QFileInfo(read).fileName(), unsent}));
    QCOMPARE(reasons,
             (QVector<BackupReason>{BackupReason::BeforeLoad, BackupReason::ReadAtConnection,
                                    BackupReason::UnsentChanges}));
    // The changes file is no copy of the ECU: the newest copy still is.
    QCOMPARE(backups.save(store, now.addSecs(1)), ConfigurationBackups::Result::Unchanged);
}

// A backup must be byte-for-byte what SaveFile writes for the same store.
void TestConfigurationComparison::backupIsWhatASaveWrites()
{
    QTemporaryDir folder;
    ConfCar store;
    // secondKind puts kind 2 into the header, which the backup name then shows as "k2".
    store.secondKind = true;
    setCell(store, 5, 0, 33);
    // The Backup subfolder does not exist yet: save has to create it before it can return Written.
    const ConfigurationBackups backups(folder.filePath(QStringLiteral("Backup")));
    QString written;
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 5, 7));
    // nullptr leaves the error text unreported; written receives the new file's full path.
    QCOMPARE(backups.save(store, now, nullptr, &written), ConfigurationBackups::Result::Written);
    // Not connected: the header says kind 2, version 0.
    QCOMPARE(QFileInfo(written).fileName(), QStringLiteral("2026-12-16_090507_k2_v0.mrv"));

    store.SetFileName(folder.filePath(QStringLiteral("saved.mrv")));
    QVERIFY(store.SaveFile());
    // Compares the two files' bytes, so the save and the backup cannot drift apart.
    QCOMPARE(contentOf(written), contentOf(store.FileName()));
}

// save writes only when the store differs from the newest copy of the same ECU in the folder.
void TestConfigurationComparison::unchangedEcuMakesNoSecondCopy()
{
    QTemporaryDir folder;
    const ConfigurationBackups backups(folder.path());
    ConfCar store;
    const QDateTime first(QDate(2026, 12, 16), QTime(10, 0, 0));
    QCOMPARE(backups.save(store, first), ConfigurationBackups::Result::Written);
    // Same content a minute later: Unchanged, and no file is written.
    QCOMPARE(backups.save(store, first.addSecs(60)), ConfigurationBackups::Result::Unchanged);

    setCell(store, 5, 0, 30);
    // 30 differs from the default 18, so a second copy is written.
    QCOMPARE(backups.save(store, first.addSecs(120)), ConfigurationBackups::Result::Written);
    // Back to the first configuration: only the newest copy counts, so the
    // return is kept as well.
    setCell(store, 5, 0, 18);
    // The first copy still holds 18, but only the newest copy, holding 30, is compared, so this is
    // Written.
    QCOMPARE(backups.save(store, first.addSecs(180)), ConfigurationBackups::Result::Written);
    // Three files: 18, 30 and 18 again. The Unchanged call added nothing.
    QCOMPARE(backups.list().size(), 3);

    // Another ECU (another kind in the header) gets its own first copy.
    store.secondKind = true;
    // With kind 2 in the header, no earlier copy is of this ECU, so the save writes.
    QCOMPARE(backups.save(store, first.addSecs(240)), ConfigurationBackups::Result::Written);
}

// Two saves in the same second with different contents must go to different files, and the first
// must not be overwritten.
void TestConfigurationComparison::copiesOfOneSecondAreKeptApart()
{
    QTemporaryDir folder;
    const ConfigurationBackups backups(folder.path());
    ConfCar store;
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 0, 0));
    QString firstPath;
    QString secondPath;
    QCOMPARE(backups.save(store, now, nullptr, &firstPath), ConfigurationBackups::Result::Written);
    const QByteArray firstContent = contentOf(firstPath);
    setCell(store, 5, 0, 30);
    QCOMPARE(backups.save(store, now, nullptr, &secondPath), ConfigurationBackups::Result::Written);

    QVERIFY(firstPath != secondPath);
    // The first file's bytes are unchanged after the second save.
    QCOMPARE(contentOf(firstPath), firstContent);
    const QVector<BackupEntry> entries = backups.list();
    QCOMPARE(entries.size(), 2);
    // Same second, yet the second save lists first, because its copy number is higher.
    QCOMPARE(entries[0].path, secondPath);
}

// Each row fills a folder and states whether one save finds the newest copy of its ECU equal to
// the store.
void TestConfigurationComparison::onlyTheNewestCopyOfTheEcuCounts_data()
{
    // The copies in the folder: names, and whether each holds the store's
    // configuration. The store is unconnected: its copies are "k0_v0".
    QTest::addColumn<QStringList>("holding");
    QTest::addColumn<QStringList>("notHolding");
    QTest::addColumn<bool>("unchanged");
    // The 11:00 copy is newer and matches, so save finds nothing new.
    QTest::newRow("the newest holds it") << QStringList{"2026-12-16_110000_k0_v0.mrv"}
                                         << QStringList{"2026-12-16_100000_k0_v0.mrv"} << true;
    // A matching older copy is not enough: the newest differs, so save writes.
    QTest::newRow("only an older one holds it")
        << QStringList{"2026-12-16_100000_k0_v0.mrv"} << QStringList{"2026-12-16_110000_k0_v0.mrv"}
        << false;
    // Ordering uses the full date and time: the 17th at 08:00 beats the 16th at 23:59:59.
    QTest::newRow("a later day") << QStringList{"2026-12-17_080000_k0_v0.mrv"}
                                 << QStringList{"2026-12-16_235959_k0_v0.mrv"} << true;
    // Another kind, another version, k10 (which is not k0) and a .vkt file are all ignored, so the
    // 10:00 copy is the newest of this ECU.
    QTest::newRow("other ECUs' newer copies do not count")
        << QStringList{"2026-12-16_100000_k0_v0.mrv"}
        << QStringList{"2026-12-16_110000_k2_v0.mrv", "2026-12-16_110000_k0_v10.mrv",
                       "2026-12-16_110000_k10_v0.mrv", "2026-12-16_110000_k0_v0.vkt"}
        << true;
    // Within one second, copy 2 is newer than the unnumbered copy 1.
    QTest::newRow("second copy of one second is newer")
        << QStringList{"2026-12-16_100000_k0_v0_2.mrv"}
        << QStringList{"2026-12-16_100000_k0_v0.mrv"} << true;
    // Copy numbers compare as numbers: 10 beats 9 and 2, though "_10" would sort before "_2" as
    // text.
    QTest::newRow("tenth copy of one second is newer than the second")
        << QStringList{"2026-12-16_100000_k0_v0_10.mrv"}
        << QStringList{"2026-12-16_100000_k0_v0_2.mrv", "2026-12-16_100000_k0_v0_9.mrv"} << true;
    // As text, 2026-13 would sort after every 2026-12 name; an invalid date must not be taken as
    // the newest copy.
    QTest::newRow("an impossible date is no copy")
        << QStringList{"2026-12-16_100000_k0_v0.mrv"} << QStringList{"2026-13-45_100000_k0_v0.mrv"}
        << true;
}

// Writes each named file with either store's text, then saves once at a time later than every name
// and checks the result.
void TestConfigurationComparison::onlyTheNewestCopyOfTheEcuCounts()
{
    QFETCH(QStringList, holding);
    QFETCH(QStringList, notHolding);
    QFETCH(bool, unchanged);
    QTemporaryDir folder;
    ConfCar store;
    ConfCar other;
    // other differs from store only in cell 5, so their file texts differ.
    setCell(other, 5, 0, 30);
    // Returns true only if the file opens and the whole text is written.
    auto write = [&folder](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    for (const QString& name : holding)
        QVERIFY(write(name, store.acceptedEcuFileText()));
    for (const QString& name : notHolding)
        QVERIFY(write(name, other.acceptedEcuFileText()));

    const ConfigurationBackups backups(folder.path());
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 0, 0));
    // The save time, the 18th, is newer than every name, so the outcome depends only on which
    // files already exist.
    QCOMPARE(backups.save(store, now), unchanged ? ConfigurationBackups::Result::Unchanged
                                                 : ConfigurationBackups::Result::Written);
}

// list() returns only valid backup names, newest first across all kinds and versions, and skips
// other files and folders.
void TestConfigurationComparison::listIsNewestFirstAndSkipsOtherFiles()
{
    QTemporaryDir folder;
    const QStringList names = {"2026-12-15_235959_k0_v31.mrv", "2026-12-16_000001_k2_v7.mrv",
                               "2025-01-01_120000_k0_v31.mrv", "notes.txt", "cliente.mrv"};
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder with a valid backup name is still not a backup and must not be listed.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("2026-12-17_000000_k0_v1.mrv")));

    QStringList listed;
    for (const BackupEntry& entry : ConfigurationBackups(folder.path()).list())
        listed << QFileInfo(entry.path).fileName();
    // 2026-12-16 00:00:01 comes before 2026-12-15 23:59:59 and 2025, although its kind differs.
    QCOMPARE(listed, (QStringList{"2026-12-16_000001_k2_v7.mrv", "2026-12-15_235959_k0_v31.mrv",
                                  "2025-01-01_120000_k0_v31.mrv"}));
}

// A plain file sits where the Backup folder would go, so the folder cannot be created.
void TestConfigurationComparison::failedBackupSaysWhy()
{
    QTemporaryDir folder;
    // A file where the folder should be: the folder cannot be made.
    const QString blocked = folder.filePath(QStringLiteral("Backup"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    ConfCar store;
    QString why;
    // The third argument receives the reason for the failure, and a Failed result must fill it.
    QCOMPARE(ConfigurationBackups(blocked).save(store, QDateTime::currentDateTime(), &why),
             ConfigurationBackups::Result::Failed);
    QVERIFY(!why.isEmpty());
}

// Kinds are stored as int, so the enum needs no metatype registration.
void TestConfigurationComparison::keeperTellsWhatHappened_data()
{
    QTest::addColumn<bool>("withLink");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("folderBlocked");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("copies");

    const int notConnected = int(BackupOutcome::Kind::NotConnected);
    const int kept = int(BackupOutcome::Kind::Kept);
    const int failed = int(BackupOutcome::Kind::Failed);
    // A configuration that came from no ECU is no backup.
    QTest::newRow("no link") << false << false << false << notConnected << 0;
    QTest::newRow("link not connected") << true << false << false << notConnected << 0;
    QTest::newRow("connected") << true << true << false << kept << 1;
    // Connected, but the folder cannot be made: Failed, with no copy.
    QTest::newRow("folder cannot be made") << true << true << true << failed << 0;
}

// Runs keep once per row and checks the returned outcome, what the observer heard, and how many
// copies the folder holds.
void TestConfigurationComparison::keeperTellsWhatHappened()
{
    QFETCH(bool, withLink);
    QFETCH(bool, connected);
    QFETCH(bool, folderBlocked);
    QFETCH(int, kind);
    QFETCH(int, copies);

    QTemporaryDir folder;
    const QString backupFolder = folder.filePath(QStringLiteral("Backup"));
    // A file is created at the folder's path so the keeper cannot create the folder there.
    if (folderBlocked) {
        QFile file(backupFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FakeLink link;
    link.connected = connected;
    // The store takes the link or nullptr. Whether it is connected decides whether keep copies
    // anything.
    ConfCar store(QStringLiteral("default.vkt"), withLink ? &link : nullptr);
    BackupKeeper keeper;
    keeper.setFolder(backupFolder);
    QVector<BackupOutcome> heard;
    // The observer appends each outcome it is told of, so the number of calls can be counted.
    keeper.setObserver([&heard](const BackupOutcome& outcome) { heard << outcome; });

    const BackupOutcome outcome = keeper.keep(store);
    QCOMPARE(int(outcome.kind), kind);
    // failed() is true only in the blocked-folder row, and only there does reason carry text.
    QCOMPARE(outcome.failed(), folderBlocked);
    QCOMPARE(outcome.reason.isEmpty(), !folderBlocked);
    // The observer hears of every copy taken or failed, and of nothing else.
    if (kind == int(BackupOutcome::Kind::NotConnected)) {
        QVERIFY(heard.isEmpty());
    } else {
        QCOMPARE(heard.size(), 1);
        QCOMPARE(int(heard.first().kind), kind);
        QCOMPARE(heard.first().reason, outcome.reason);
    }
    // In the blocked row the path is a file, so list() finds no backups there.
    QCOMPARE(ConfigurationBackups(keeper.folder()).list().size(), copies);
    // No link is touched: the copy is of the store.
    QVERIFY(link.callsStartingWith(QStringLiteral("Read")).isEmpty());
}

void TestConfigurationComparison::keeperKeepsOnlyACompleteRead_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::newRow("complete read") << false;
    QTest::newRow("a read fails") << true;
}

// readAllAndKeep reads through the link, then keeps a copy only when every read succeeded, and
// returns whether it did.
void TestConfigurationComparison::keeperKeepsOnlyACompleteRead()
{
    QFETCH(bool, readFails);
    QTemporaryDir folder;
    FakeLink link;
    link.connected = true;
    link.failAllReads = readFails;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    BackupKeeper keeper;
    keeper.setFolder(folder.path());
    QCOMPARE(keeper.readAllAndKeep(store), !readFails);
    // Reads are attempted in both rows. A failed read leaves the folder empty.
    QVERIFY(!link.callsStartingWith(QStringLiteral("Read")).isEmpty());
    QCOMPARE(ConfigurationBackups(folder.path()).list().size(), readFails ? 0 : 1);
}

// Each row changes a copy of the store, writes it in one of four forms, and gives the count
// differenceCount must return.
void TestConfigurationComparison::backupDifferencesFromTheStore_data()
{
    // The copy is the store with change made, written as form says.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("form"); // whole, shorter (to record 10), damaged or missing
    QTest::addColumn<int>("expected"); // -1: no count, the copy cannot be read

    const Change nothing = [](ConfCar&) {};
    // The copy is identical to the store, so the count is 0.
    QTest::newRow("the same configuration") << nothing << "whole" << 0;
    QTest::newRow("one value") << Change([](ConfCar& s) { setCell(s, 56, 0, 50); }) << "whole" << 1;
    // Two changed cells, two differences.
    QTest::newRow("a value and an element") << Change([](ConfCar& s) {
        setCell(s, 56, 0, 50);
        setCell(s, 27, 1, 51);
    }) << "whole" << 2;
    // Counted as the comparison lists them: one setting, every value it
    // shows otherwise.
    QTest::newRow("a mirrored throttle sensor")
        << Change([](ConfCar& s) { setCell(s, 3, 0, 1); }) << "whole" << 5;
    // Fault bits are excluded from the count, as they are from compare.
    QTest::newRow("only the fault bits")
        << Change([](ConfCar& s) { setCell(s, ConfCar::FaultBitsId, 0, 1); }) << "whole" << 0;
    // Cut after record 10, the copy keeps cell 5's change but drops record 56. The store's own
    // value fills that gap, so only 1 difference is counted.
    QTest::newRow("a shorter copy: what it leaves out stays the store's") << Change([](ConfCar& s) {
        setCell(s, 5, 0, 20);
        setCell(s, 56, 0, 50);
    }) << "shorter" << 1;
    // A stray character in record 56's line makes the copy unreadable, so no count is returned.
    QTest::newRow("a damaged copy") << nothing << "damaged" << -1;
    QTest::newRow("no such copy") << nothing << "missing" << -1;
}

// Writes the shaped copy at a backup path, counts its differences from the store, and checks that
// the store's cells are untouched.
void TestConfigurationComparison::backupDifferencesFromTheStore()
{
    QFETCH(Change, change);
    QFETCH(QString, form);
    QFETCH(int, expected);

    QTemporaryDir folder;
    ConfCar store;
    // The store holds more than the defaults: the copy is compared with it.
    setCell(store, 2, 0, 36);
    ConfCar copy = store.detachedCopy();
    // The change is applied to the copy; the store keeps cell 2 at 36 as its baseline.
    change(copy);
    QByteArray text = copy.fileText();
    if (form == QLatin1String("shorter"))
        text = cutAfterRecord(text, 10);
    else if (form == QLatin1String("damaged"))
        text.replace("\r\n56 56 ", "\r\n56 56 x");
    const QString path = folder.filePath(QStringLiteral("2026-12-16_143012_k0_v31.mrv"));
    // In the missing form nothing is written, so the path names no file.
    if (form != QLatin1String("missing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }
    // The snapshot is taken after all setup, so the final check measures only what differenceCount
    // does.
    const std::array<int, ConfCar::CellCount> cells = store.cells();

    const std::optional<int> count = ConfigurationBackups::differenceCount(path, store);
    // value_or(-1) maps "no count" to -1, the value the unreadable rows expect.
    QCOMPARE(count.value_or(-1), expected);
    // Counting loads nothing into the store.
    QCOMPARE(store.cells(), cells);
}

QTEST_GUILESS_MAIN(TestConfigurationComparison)
#include "tst_configurationcomparison.moc"
