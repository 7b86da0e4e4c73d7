// The journal of the changes not sent: kept on disk as they are made, read
// back whole or not at all, and followed by the session from the start-up on.
#include "ChangesJournal.h"
#include "EcuSession.h"
#include "FakeLink.h"
#include "ParameterIds.h"

#include <QTemporaryDir>
#include <QtTest>

namespace Id = ParameterId;

// Each slot runs between init and cleanup, so every case gets its own temporary folder, fake link,
// store and session, and the journal a test checks can only come from that case.
class TestChangesJournal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void damagedJournalIsReadAsNothing_data();
    void damagedJournalIsReadAsNothing();
    void damagedJournalIsKeptAside();
    void sessionKeepsItWhileChangesAreInNoFile_data();
    void sessionKeepsItWhileChangesAreInNoFile();
    void aKilledProgramLeavesItForTheNextStart();

private:
    QString backupFolder() const { return m_folder->filePath(QStringLiteral("Backup")); }
    ChangesJournal journal() const
    {
        // A new ChangesJournal is built on every call from the path beside the backup folder the
        // session is given in open, so each check reads the file on disk rather than state kept in
        // one object.
        return ChangesJournal(ChangesJournal::pathBeside(backupFolder()));
    }
    // A session on a fresh store and link, with its backups in the folder.
    void open();
    void close();

    std::unique_ptr<QTemporaryDir> m_folder;
    FakeLink m_link;
    std::unique_ptr<ConfCar> m_store;
    std::unique_ptr<EcuSession> m_session;
};

void TestChangesJournal::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    open();
}

void TestChangesJournal::cleanup()
{
    close();
    m_folder.reset();
}

void TestChangesJournal::open()
{
    // Assigning a fresh FakeLink resets its state while keeping its address, which the new store
    // and session are handed below.
    m_link = FakeLink();
    m_store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), &m_link);
    m_session = std::make_unique<EcuSession>(m_store.get(), &m_link);
    m_session->backups().setFolder(backupFolder());
}

void TestChangesJournal::close()
{
    // The session holds the store's raw pointer, so it goes first; nothing else is called, which
    // is how a killed program is imitated.
    m_session.reset();
    m_store.reset();
}

void TestChangesJournal::roundTrip_data()
{
    // fromFile reads a tuned file into the store before the edit, so its origin differs from the
    // defaults; secondKind is the store's kind, which must come back as unsentKind.
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("secondKind");
    QTest::newRow("edits on the defaults") << false << false;
    QTest::newRow("edits of the second kind") << false << true;
    QTest::newRow("edits on a file") << true << false;
}

void TestChangesJournal::roundTrip()
{
    QFETCH(bool, fromFile);
    QFETCH(bool, secondKind);
    m_store->secondKind = secondKind;
    if (fromFile) {
        ConfCar file;
        *file.SlotOf(Id::OverRevThreshold) = 16;
        QVERIFY(m_store->ReadText(file.fileTextFor({9, 0, 1, 30})));
    }
    QCOMPARE(m_store->SetParameter(Id::ChangeOverSpeed, 2500), 1);
    // Writing and reading through two separate ChangesJournal objects makes the round trip pass
    // through the file itself.
    QVERIFY(journal().write(*m_store));

    const ChangesJournal::Reading reading = journal().read();
    QCOMPARE(reading.outcome, ChangesJournal::Reading::Outcome::Read);
    const ConfCar& changes = reading.changes;
    QCOMPARE(changes.unsentCells(), m_store->unsentCells());
    QCOMPARE(changes.cells(), m_store->cells());
    QCOMPARE(changes.unsentKind(), std::optional<bool>(secondKind));
    QCOMPARE(changes.origin(), m_store->origin());
    QVERIFY(changes.hasUnsavedChanges());
}

void TestChangesJournal::damagedJournalIsReadAsNothing_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // Each row replaces the last occurrence of `from` in the journal text with `to`; on a
    // first-kind store, "unsent 0" becomes "unsent 7".
    QTest::newRow("no line of changes") << QByteArray("unsent") << QByteArray("nothing");
    QTest::newRow("a cell past the store") << QByteArray("\n") << QByteArray(" 71\n");
    QTest::newRow("a kind that is no flag") << QByteArray("unsent 0") << QByteArray("unsent 7");
    QTest::newRow("a damaged record") << QByteArray("\n56 ") << QByteArray("\n56 x");
}

void TestChangesJournal::damagedJournalIsReadAsNothing()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QCOMPARE(m_store->SetParameter(Id::ChangeOverSpeed, 2500), 1);
    QByteArray text = ChangesJournal::textOf(*m_store);
    const int at = text.lastIndexOf(from);
    // The pattern is printed when absent, so a change in the layout textOf writes fails here
    // instead of passing a row that damaged nothing.
    QVERIFY2(at >= 0, from.constData());
    text.replace(at, from.size(), to);
    const ChangesJournal::Reading reading = ChangesJournal::parse(text);
    QCOMPARE(reading.outcome, ChangesJournal::Reading::Outcome::Damaged);
    QVERIFY(!reading.why.isEmpty());
    // The reading is all or nothing: damage anywhere leaves no unsent change in it.
    QVERIFY(!reading.changes.hasUnsentChanges());
}

void TestChangesJournal::damagedJournalIsKeptAside()
{
    QVERIFY(QDir().mkpath(m_folder->path()));
    QFile file(journal().path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("half a journal");
    file.close();
    QCOMPARE(journal().read().outcome, ChangesJournal::Reading::Outcome::Damaged);
    // The damaged bytes must survive unchanged under the returned path, and the journal's own path
    // must be freed.
    const QString aside = journal().keepAside();
    QVERIFY(!aside.isEmpty());
    QVERIFY(!journal().exists());
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("half a journal"));
}

// Each row: what happens after an edit without the ECU, and whether a
// journal is left.
void TestChangesJournal::sessionKeepsItWhileChangesAreInNoFile_data()
{
    // The empty `then` of the first row matches no branch below, so the edit is left as it is.
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("kept");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("saved in a file") << "save" << false;
    QTest::newRow("sent") << "send" << false;
    QTest::newRow("the ECU's values taken") << "read" << false;
}

void TestChangesJournal::sessionKeepsItWhileChangesAreInNoFile()
{
    QFETCH(QString, then);
    QFETCH(bool, kept);
    m_session->keepJournal(true);
    // Turning the journal on creates no file; the edit alone writes it, with no explicit write in
    // between.
    QVERIFY(!journal().exists());
    QCOMPARE(m_store->SetParameter(Id::ChangeOverSpeed, 2500), 1);
    QVERIFY(journal().exists());
    QCOMPARE(journal().read().changes.ShownValue(Id::ChangeOverSpeed), 2500.0);
    if (then == QLatin1String("save")) {
        m_store->SetFileName(m_folder->filePath(QStringLiteral("cliente.mrv")));
        QVERIFY(m_store->SaveFile());
    } else if (then == QLatin1String("send")) {
        m_link.connected = true;
        QCOMPARE(m_store->WriteAllToEcu(), 0);
    } else if (then == QLatin1String("read")) {
        m_link.connected = true;
        QVERIFY(m_store->ReadAllFromEcu());
    }
    // Saving, sending or taking the ECU's values each remove the journal; only the untouched edit
    // keeps it.
    QCOMPARE(journal().exists(), kept);
}

void TestChangesJournal::aKilledProgramLeavesItForTheNextStart()
{
    m_session->keepJournal(true);
    QCOMPARE(m_store->SetParameter(Id::ChangeOverSpeed, 2500), 1);
    const QVector<int> cells = m_store->unsentCells();
    // Killed: nothing runs at the end, the objects just go.
    close();
    // open builds a new store and session over the same temporary folder, so the journal left by
    // the first session is still on disk.
    open();
    // The next start reads it before anything can remove it.
    const ChangesJournal::Reading reading = m_session->journal().read();
    QCOMPARE(reading.outcome, ChangesJournal::Reading::Outcome::Read);
    QCOMPARE(reading.changes.unsentCells(), cells);
    // The changes are adopted before keepJournal(true) is called on the new session, and the file
    // must still exist afterwards.
    m_store->adoptValues(reading.changes);
    m_session->keepJournal(true);
    QVERIFY(m_store->hasUnsentChanges());
    QCOMPARE(m_store->ShownValue(Id::ChangeOverSpeed), 2500.0);
    QVERIFY(journal().exists());
}

QTEST_MAIN(TestChangesJournal)
#include "tst_changesjournal.moc"
