/*
 * Checks that loading the link library fails for a folder without the library and for three
 * prepared broken folders. Each failure must leave no link object and an error that names both the
 * library file and the row's reason.
 */
#include "LinkLibrary.h"

#include <QTemporaryDir>
#include <QtTest>

class TestLinkLibrary : public QObject
{
    Q_OBJECT
private slots:
    void failures_data();
    void failures();
};

void TestLinkLibrary::failures_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QString() << "does not exist";
    QTest::newRow("no exports") << BROKEN_LINKS_DIR "/noexports"
                                << "does not export _CreateClassInstance";
    QTest::newRow("no destroy") << BROKEN_LINKS_DIR "/nodestroy"
                                << "does not export _DestroyClassInstance";
    QTest::newRow("no object") << BROKEN_LINKS_DIR "/nullobject"
                               << "returned no link object";
}

void TestLinkLibrary::failures()
{
    QFETCH(QString, folder);
    QFETCH(QString, why);
    QTemporaryDir empty;
    // The missing-library row gets a fresh empty temporary folder, which is removed when the test
    // returns.
    if (folder.isEmpty())
        folder = empty.path();

    LinkLibrary library;
    QString error;
    QVERIFY(!library.load(folder, &error));
    QVERIFY(library.link() == nullptr);
    // Both text checks print the whole error when they fail.
    QVERIFY2(error.contains(LinkLibrary::fileName()), qPrintable(error));
    QVERIFY2(error.contains(why), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestLinkLibrary)
#include "tst_linklibrary.moc"
