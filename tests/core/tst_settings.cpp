// The settings kept between runs, and the access code.
#include "AccessCode.h"
#include "GlobalData.h"
#include "TemporarySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Returns a fresh QSettings for the same organisation and application names the tests expect
// GlobalData and AccessCode to use. The tests can seed values with it before constructing them and
// read back what was written afterwards.
QSettings stored()
{
    return QSettings(QStringLiteral("VKT srl"), QStringLiteral("InterfacciaVKT"));
}

// A question callback that answers as told and remembers being asked.
struct Question
{
    bool answer = true;
    // Counts every call to the callback, whatever question it carries.
    int asked = 0;
    GlobalData::ContinueQuestion callback()
    {
        // Captures this, so a Question must outlive any GlobalData that still holds the callback.
        return [this](const QString& text) {
            ++asked;
            // Yes only for the read-failure question, and only when answer is true; any other
            // question text gets No.
            return text == QString::fromUtf8(GlobalData::ReadFailureQuestion) && answer;
        };
    }
};
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // Qt calls init before every test function and every data row, so each starts from a reset
    // settings store.
    void init();

    void allValuesPresent();
    void firstRunWritesTheDefaultsWithoutAsking_data();
    void firstRunWritesTheDefaultsWithoutAsking();
    void unusableSettingsAsk_data();
    void unusableSettingsAsk();
    void answerNoWritesNothing();
    void paths();
    void configurationsFolder_data();
    void configurationsFolder();
    void numbers();

    void accessCode();
    void accessCodeKeyDerivation_data();
    void accessCodeKeyDerivation();
    void accessCodeSetBeforeStillVerifies();
    void accessCodeLimits_data();
    void accessCodeLimits();

private:
    TemporarySettings m_settings;
};

void TestSettings::init()
{
    m_settings.reset();
}

void TestSettings::allValuesPresent()
{
    // The temporary folder exists, so the stored MainPath points at a real place.
    QTemporaryDir programFolder;
    {
        QSettings settings = stored();
        settings.setValue("MainPath", programFolder.path());
        settings.setValue("Language", 3);
        settings.setValue("Stat1", 17);
    }
    Question question;
    bool ok = false;
    {
        // The inner scope ends GlobalData's life, so the change made by SetNumber is stored before
        // the checks after it.
        GlobalData data(ok, question.callback());
        QVERIFY(ok);
        QCOMPARE(question.asked, 0);
        QString path;
        // Path 3 is not stored; it is derived as the Configurazioni folder inside path 1.
        QVERIFY(data.GetPath(1, path));
        QCOMPARE(path, programFolder.path());
        QVERIFY(data.GetPath(3, path));
        QCOMPARE(path, programFolder.filePath("Configurazioni"));
        // Number 11 reads the Language value and number 16 reads Stat1.
        QCOMPARE(data.GetNumber(11), 3);
        QCOMPARE(data.GetNumber(16), 17);
        data.SetNumber(11, 2);
    }
    QCOMPARE(stored().value("Language").toInt(), 2);
    QCOMPARE(stored().value("Stat1").toInt(), 17);
}

void TestSettings::firstRunWritesTheDefaultsWithoutAsking_data()
{
    QTest::addColumn<bool>("accessCodeSet");
    QTest::newRow("nothing stored") << false;
    // miravo-cli may set the access code before the program first runs.
    QTest::newRow("only the access code") << true;
}

void TestSettings::firstRunWritesTheDefaultsWithoutAsking()
{
    QFETCH(bool, accessCodeSet);
    // Only the access code is stored, and that alone must not count as existing settings.
    if (accessCodeSet)
        QVERIFY(AccessCode::set("Officina7"));
    Question question;
    bool ok = false;
    GlobalData data(ok, question.callback());
    QVERIFY(ok);
    QCOMPARE(question.asked, 0);
    // A first run takes 0 for both numbers and the program's own folder for path 1.
    QCOMPARE(data.GetNumber(11), 0);
    QCOMPARE(data.GetNumber(16), 0);
    QString path;
    data.GetPath(1, path);
    QCOMPARE(path, QCoreApplication::applicationDirPath());
    // Written at once, as an installer would have, not only at the end.
    QCOMPARE(stored().value("MainPath").toString(), QCoreApplication::applicationDirPath());
    QCOMPARE(stored().value("Language").toString(), QStringLiteral("0"));
    QCOMPARE(stored().value("Stat1").toString(), QStringLiteral("0"));
    // Writing the defaults leaves the access code as it was.
    QCOMPARE(AccessCode::isSet(), accessCodeSet);
}

void TestSettings::unusableSettingsAsk_data()
{
    // The damage is a comma list: "key=value" overwrites a key, a bare key removes it, and "file"
    // replaces the whole file. The language column is the Language value expected after the
    // question.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("language");
    QTest::newRow("Stat1 missing") << QStringLiteral("Stat1") << 4;
    QTest::newRow("Language missing") << QStringLiteral("Language") << 0;
    QTest::newRow("only MainPath") << QStringLiteral("Language,Stat1") << 0;
    QTest::newRow("Language not a number") << QStringLiteral("Language=four") << 0;
    QTest::newRow("Stat1 not a number") << QStringLiteral("Stat1=2.5") << 4;
    QTest::newRow("file that cannot be read") << QStringLiteral("file") << 0;
}

void TestSettings::unusableSettingsAsk()
{
    QFETCH(QString, damage);
    QFETCH(int, language);
    {
        QSettings settings = stored();
        settings.setValue("MainPath", "/somewhere/else");
        settings.setValue("Language", 4);
        settings.setValue("Stat1", 5);
        // For example "Language,Stat1" removes both keys, and "Language=four" stores the text
        // "four" as Language.
        for (const QString& part : damage.split(',')) {
            if (part.contains('='))
                settings.setValue(part.section('=', 0, 0), part.section('=', 1));
            else if (part != "file")
                settings.remove(part);
        }
    }
    // The file holds every value, but its section header lacks its closing bracket.
    if (damage == "file") {
        QFile file(stored().fileName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Every value is there, but the file is damaged.
        file.write("[General\nMainPath=/somewhere/else\nLanguage=4\nStat1=5\n");
    }
    Question question;
    bool ok = false;
    {
        GlobalData data(ok, question.callback());
        QVERIFY(ok);
        // Every kind of damage asks the read-failure question exactly once. Language keeps 4 only
        // in rows where Language itself is still usable.
        QCOMPARE(question.asked, 1);
        QCOMPARE(data.GetNumber(11), language);
        // The program's own folder takes over, and the configurations
        // folder follows it.
        QString path;
        data.GetPath(1, path);
        QCOMPARE(path, QCoreApplication::applicationDirPath());
        data.GetPath(3, path);
        QCOMPARE(path, QCoreApplication::applicationDirPath() + "/Configurazioni");
    }
    // For the damaged file, only the values in memory are checked.
    if (damage == "file")
        return;
    // Answered Yes: all three values are written at the end.
    QCOMPARE(stored().value("MainPath").toString(), QCoreApplication::applicationDirPath());
    QCOMPARE(stored().value("Language").toInt(), language);
    QVERIFY(stored().contains("Stat1"));
}

void TestSettings::answerNoWritesNothing()
{
    {
        QSettings settings = stored();
        settings.setValue("MainPath", "/somewhere/else");
        settings.setValue("Language", "four");
    }
    Question question;
    question.answer = false;
    // ok starts true, so the test proves the constructor sets it to false.
    bool ok = true;
    {
        GlobalData data(ok, question.callback());
        QVERIFY(!ok);
    }
    QCOMPARE(question.asked, 1);
    // Answering No adds no key, not even Stat1, and keeps the bad Language text.
    QCOMPARE(stored().allKeys(), (QStringList{"Language", "MainPath"}));
    QCOMPARE(stored().value("Language").toString(), QStringLiteral("four"));
    QCOMPARE(stored().value("MainPath").toString(), QStringLiteral("/somewhere/else"));
}

void TestSettings::paths()
{
    QTemporaryDir programFolder;
    bool ok = false;
    GlobalData data(ok);
    // The trailing slash is dropped, as the GetPath(1) check below shows.
    QVERIFY(data.SetPath(1, programFolder.path() + "/"));
    QString path = "untouched";
    QVERIFY(data.GetPath(3, path));
    QCOMPARE(path, programFolder.filePath("Configurazioni"));
    // Path 3 can only be derived, never set.
    QVERIFY(!data.SetPath(3, "/elsewhere"));
    QVERIFY(data.GetPath(1, path));
    QCOMPARE(path, programFolder.path());
    path = "untouched";
    // An unknown number returns false and leaves the output string as it was.
    QVERIFY(!data.GetPath(2, path));
    QCOMPARE(path, QStringLiteral("untouched"));
    // No length limit on paths.
    const QString longPath = "/" + QString(400, 'a');
    QVERIFY(data.SetPath(1, longPath));
    QVERIFY(data.GetPath(1, path));
    QCOMPARE(path, longPath);
}

void TestSettings::configurationsFolder_data()
{
    // programFolder is relative to a fresh temporary root. prepare is "" (nothing), contains
    // "folder" (create Configurazioni), starts with "read-only" (remove write permission), or is
    // "file" (a plain file named Configurazioni).
    QTest::addColumn<QString>("programFolder"); // inside a fresh temporary folder
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<bool>("besideTheProgram");
    // A portable copy and the build folder.
    QTest::newRow("writable program folder") << "miravo"
                                             << "" << true;
    QTest::newRow("writable folder already there") << "miravo"
                                                   << "folder" << true;
    // An install under /usr or /opt.
    QTest::newRow("program folder not writable") << "miravo"
                                                 << "read-only program" << false;
    QTest::newRow("folder there, not writable") << "miravo"
                                                << "read-only folder" << false;
    QTest::newRow("a file in the way") << "miravo"
                                       << "file" << false;
    QTest::newRow("program folder missing") << "missing/miravo"
                                            << "" << false;
}

void TestSettings::configurationsFolder()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, prepare);
    QFETCH(bool, besideTheProgram);
    QTemporaryDir root;
    const QString program = root.filePath(programFolder);
    const QString beside = program + "/Configurazioni";
    if (!programFolder.startsWith("missing"))
        QVERIFY(QDir().mkpath(program));
    if (prepare.contains("folder"))
        QVERIFY(QDir().mkpath(beside));
    if (prepare == "file") {
        QFile file(beside);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Only the "read-only program" row locks the program folder; every other row points at the
    // Configurazioni path. The guard below restores write permission so the temporary root can be
    // removed, and for rows where nothing was locked the call is harmless.
    const QString readOnly = prepare == "read-only program" ? program : beside;
    if (prepare.startsWith("read-only")) {
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        // Some users can write into a folder without write permission, and then the fallback
        // cannot be tested.
        if (QFileInfo(readOnly).isWritable())
            QSKIP("this user writes into read-only folders");
    }
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    bool ok = false;
    GlobalData data(ok);
    QVERIFY(data.SetPath(1, program));
    QString path;
    QVERIFY(data.GetPath(3, path));
    if (besideTheProgram) {
        QCOMPARE(path, beside);
        return;
    }
    // When Configurazioni beside the program cannot be used, the folder comes from the application
    // data location and lies outside the temporary root.
    QCOMPARE(path, GlobalData::userConfigurationsFolder());
    QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    QVERIFY(path.endsWith("/Configurazioni"));
    QVERIFY(!path.startsWith(root.path()));
}

void TestSettings::numbers()
{
    bool ok = false;
    GlobalData data(ok);
    QVERIFY(data.SetNumber(16, 9));
    // Number 16 can be set but number 12 cannot, and the refused set leaves 16 at 9.
    QVERIFY(!data.SetNumber(12, 9));
    QCOMPARE(data.GetNumber(16), 9);
}

void TestSettings::accessCode()
{
    QVERIFY(!AccessCode::isSet());
    // Before any code is set, even an empty code fails to verify.
    QVERIFY(!AccessCode::verify(QString()));
    QVERIFY(AccessCode::set("Officina7"));
    QVERIFY(AccessCode::isSet());
    QVERIFY(AccessCode::verify("Officina7"));
    // Verification is case-sensitive and needs an exact match, with no shorter prefix and no
    // longer string.
    QVERIFY(!AccessCode::verify("officina7"));
    QVERIFY(!AccessCode::verify("Officina"));
    QVERIFY(!AccessCode::verify("Officina77"));
    // Never in the clear.
    const QString kept = stored().value("AccessCode").toString();
    QVERIFY(!kept.isEmpty());
    QVERIFY(!kept.contains("Officina7"));
    // The stored text must contain neither the code itself nor its hex form.
    QVERIFY(!kept.contains(QString::fromLatin1(QByteArray("Officina7").toHex())));
    // A new salt every time.
    QVERIFY(AccessCode::set("Officina7"));
    QVERIFY(stored().value("AccessCode").toString() != kept);
    AccessCode::clear();
    QVERIFY(!AccessCode::isSet());
}

void TestSettings::accessCodeKeyDerivation_data()
{
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QByteArray>("key");
    // The published PBKDF2-HMAC-SHA256 vector (RFC 7914, section 11).
    QTest::newRow("published vector")
        << QByteArray("passwd") << QByteArray("salt") << 1
        << QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                               "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

void TestSettings::accessCodeKeyDerivation()
{
    QFETCH(QByteArray, secret);
    QFETCH(QByteArray, salt);
    QFETCH(int, rounds);
    QFETCH(QByteArray, key);
    // The result is compared in hex so a mismatch prints readably; the output length is taken from
    // the expected key.
    QCOMPARE(AccessCode::deriveKey(secret, salt, rounds, int(key.size())).toHex(), key.toHex());
}

void TestSettings::accessCodeSetBeforeStillVerifies()
{
    // Stored by the program's earlier, hand-written derivation.
    stored().setValue("AccessCode",
                      "pbkdf2-sha256$60000$f9266c38e8bbc477008b06b6f342fa68$"
                      "04c126d70d78d091907a549c7f9b78f19d9759da3ce9f15c5de86d025733a243");
    // A code stored in this form before must still verify without being set again.
    QVERIFY(AccessCode::verify("Officina7"));
    QVERIFY(!AccessCode::verify("Officina8"));
}

void TestSettings::accessCodeLimits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    // The limit lies between 21 and 22 characters, and an empty code is refused.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("21 characters") << QString(21, 'k') << true;
    QTest::newRow("22 characters") << QString(22, 'k') << false;
}

void TestSettings::accessCodeLimits()
{
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    QString error;
    // An error text is filled exactly when the code is refused, and a refused code leaves nothing
    // set.
    QCOMPARE(AccessCode::set(code, &error), accepted);
    QCOMPARE(error.isEmpty(), accepted);
    QCOMPARE(AccessCode::isSet(), accepted);
}

// A core application with no GUI, which applicationDirPath needs.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
