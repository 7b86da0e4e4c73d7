#include "ConfCar.h"
#include "FakeLink.h"
#include "OverwriteCommands.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const IdentificationBlock Accepted = {7, 0, 1, 31};
const IdentificationBlock Another = {7, 0, 1, 32};

const QString BackupMark = QStringLiteral("keepBackup");

} // namespace

// miravo-cli's load and erase on a scripted link: what the ECU says in
// the time between the backup and the first write decides whether anything
// is written at all.
class TestOverwriteCommands : public QObject
{
    Q_OBJECT

private slots:
    void askedAgainRightBeforeTheFirstWrite_data();
    void askedAgainRightBeforeTheFirstWrite();
};

void TestOverwriteCommands::askedAgainRightBeforeTheFirstWrite_data()
{
    QTest::addColumn<QString>("command");
    // Who answers once the backup is kept: "same", "another", "silent" or
    // "busy" (still busy after every retry).
    QTest::addColumn<QString>("afterBackup");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString another = QStringLiteral("another ECU is now on the line (identification 7 0 1 "
                                           "32, not the 7 0 1 31 accepted when connecting); "
                                           "nothing was changed");
    const QString silent = QStringLiteral("the ECU did not give its identification again before "
                                          "the first write; nothing was changed");
    const QString busy =
        QStringLiteral("the ECU is busy rewriting its memory; try again in a moment");
    for (const char* command : {"load", "erase"}) {
        QTest::addRow("%s, the same ECU", command) << command << "same" << 0 << QString();
        QTest::addRow("%s, another ECU", command) << command << "another" << 3 << another;
        QTest::addRow("%s, no answer", command) << command << "silent" << 3 << silent;
        QTest::addRow("%s, busy", command) << command << "busy" << 5 << busy;
    }
}

void TestOverwriteCommands::askedAgainRightBeforeTheFirstWrite()
{
    QFETCH(QString, command);
    QFETCH(QString, afterBackup);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The program's defaults, as a file to load.
    const QString fileName = folder.filePath(QStringLiteral("defaults.mrv"));
    ConfCar defaults(fileName);
    QVERIFY(defaults.SaveFile());

    FakeLink link;
    link.connected = true;
    link.identifyAs(Accepted);
    ConfCar store;
    store.setLink(&link);
    store.acceptEcu(Accepted);
    // The ECU on the line changes, or falls silent, while the backup is kept.
    const auto keepBackup = [&](const ConfCar&) {
        link.calls << BackupMark;
        if (afterBackup == QLatin1String("another")) {
            link.identifyAs(Another);
        } else if (afterBackup != QLatin1String("same")) {
            link.identificationResult = false;
            link.lastFailure =
                afterBackup == QLatin1String("busy") ? LinkFailureBusy : LinkFailureNoAnswer;
        }
        return OverwriteCommands::Result();
    };
    QStringList told;
    const OverwriteCommands::Session session{store, [] { return false; }, keepBackup,
                                             [&told](const QString& line) { told << line; }};

    const OverwriteCommands::Result result = command == QLatin1String("load")
                                                 ? OverwriteCommands::load(session, fileName)
                                                 : OverwriteCommands::erase(session);
    QCOMPARE(int(result.code), exitCode);
    QCOMPARE(result.message, message);
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    // The configuration was read and kept, and the very next request asks
    // the ECU who it is.
    const int backup = int(link.calls.indexOf(BackupMark));
    QVERIFY2(backup > 0, qPrintable(link.calls.join(' ')));
    QVERIFY2(!link.calls.mid(0, backup).filter(QStringLiteral("ReadParameter(")).isEmpty(),
             qPrintable(link.calls.join(' ')));
    QCOMPARE(link.calls.value(backup + 1), QStringLiteral("ReadIdentification()"));
    const QStringList writes = link.callsStartingWith(QStringLiteral("Write"));
    if (exitCode != 0) {
        QVERIFY2(writes.isEmpty(), qPrintable(writes.join(' ')));
        return;
    }
    // Then the writes, at once.
    QVERIFY2(link.calls.value(backup + 2).startsWith(QLatin1String("Write")),
             qPrintable(link.calls.join(' ')));
    if (command == QLatin1String("erase"))
        QCOMPARE(writes, QStringList{QStringLiteral("WriteElement(0,0,0)")});
    else
        QCOMPARE(writes.size(), store.lastBulkWrite().attempted);
}

QTEST_GUILESS_MAIN(TestOverwriteCommands)
#include "tst_overwritecommands.moc"
