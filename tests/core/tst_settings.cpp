// The settings kept between runs, and the access code.
#include "AccessCode.h"
#include "GlobalData.h"
#include "TemporarySettings.h"

#include <QCoreApplication>
#include <QtTest>

namespace {
QSettings stored()
{
    return QSettings(QStringLiteral("VKT srl"), QStringLiteral("InterfacciaVKT"));
}

// A question callback that answers as told and remembers being asked.
struct Question
{
    bool answer = true;
    int asked = 0;
    GlobalData::ContinueQuestion callback()
    {
        return [this](const QString& text) {
            ++asked;
            return text == QString::fromUtf8(GlobalData::ReadFailureQuestion) && answer;
        };
    }
};
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void allValuesPresent();
    void missingValueAsks_data();
    void missingValueAsks();
    void answerNoWritesNothing();
    void paths();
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
    {
        QSettings settings = stored();
        settings.setValue("MainPath", "/opt/miravo");
        settings.setValue("Language", 3);
        settings.setValue("Stat1", 17);
    }
    Question question;
    bool ok = false;
    {
        GlobalData data(ok, question.callback());
        QVERIFY(ok);
        QCOMPARE(question.asked, 0);
        QString path;
        QVERIFY(data.GetPath(1, path));
        QCOMPARE(path, QStringLiteral("/opt/miravo"));
        QVERIFY(data.GetPath(3, path));
        QCOMPARE(path, QStringLiteral("/opt/miravo/Configurazioni"));
        QCOMPARE(data.GetNumber(11), 3);
        QCOMPARE(data.GetNumber(16), 17);
        data.SetNumber(11, 2);
    }
    QCOMPARE(stored().value("Language").toInt(), 2);
    QCOMPARE(stored().value("Stat1").toInt(), 17);
}

void TestSettings::missingValueAsks_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("language");
    QTest::newRow("first run") << QString() << 0;
    QTest::newRow("Stat1 missing") << QStringLiteral("Stat1") << 4;
    QTest::newRow("Language not a number") << QStringLiteral("Language") << 0;
}

void TestSettings::missingValueAsks()
{
    QFETCH(QString, missing);
    QFETCH(int, language);
    if (!missing.isEmpty()) {
        QSettings settings = stored();
        settings.setValue("MainPath", "/somewhere/else");
        settings.setValue("Language", 4);
        settings.setValue("Stat1", 5);
        if (missing == "Language")
            settings.setValue("Language", "four");
        else
            settings.remove(missing);
    }
    Question question;
    bool ok = false;
    {
        GlobalData data(ok, question.callback());
        QVERIFY(ok);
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
    // Answered Yes: all three values are written at the end.
    QCOMPARE(stored().value("MainPath").toString(), QCoreApplication::applicationDirPath());
    QVERIFY(stored().contains("Language"));
    QVERIFY(stored().contains("Stat1"));
}

void TestSettings::answerNoWritesNothing()
{
    Question question;
    question.answer = false;
    bool ok = true;
    {
        GlobalData data(ok, question.callback());
        QVERIFY(!ok);
    }
    QCOMPARE(question.asked, 1);
    QVERIFY(stored().allKeys().isEmpty());
}

void TestSettings::paths()
{
    bool ok = false;
    GlobalData data(ok);
    QVERIFY(data.SetPath(1, "/data/miravo/"));
    QString path = "untouched";
    QVERIFY(data.GetPath(3, path));
    QCOMPARE(path, QStringLiteral("/data/miravo/Configurazioni"));
    QVERIFY(!data.SetPath(3, "/elsewhere"));
    QVERIFY(data.GetPath(1, path));
    QCOMPARE(path, QStringLiteral("/data/miravo"));
    path = "untouched";
    QVERIFY(!data.GetPath(2, path));
    QCOMPARE(path, QStringLiteral("untouched"));
    // No length limit on paths.
    const QString longPath = "/" + QString(400, 'a');
    QVERIFY(data.SetPath(1, longPath));
    QVERIFY(data.GetPath(3, path));
    QCOMPARE(path, longPath + "/Configurazioni");
}

void TestSettings::numbers()
{
    bool ok = false;
    GlobalData data(ok);
    QVERIFY(data.SetNumber(16, 9));
    QVERIFY(!data.SetNumber(12, 9));
    QCOMPARE(data.GetNumber(16), 9);
}

void TestSettings::accessCode()
{
    QVERIFY(!AccessCode::isSet());
    QVERIFY(!AccessCode::verify(QString()));
    QVERIFY(AccessCode::set("Officina7"));
    QVERIFY(AccessCode::isSet());
    QVERIFY(AccessCode::verify("Officina7"));
    QVERIFY(!AccessCode::verify("officina7"));
    QVERIFY(!AccessCode::verify("Officina"));
    QVERIFY(!AccessCode::verify("Officina77"));
    // Never in the clear.
    const QString kept = stored().value("AccessCode").toString();
    QVERIFY(!kept.isEmpty());
    QVERIFY(!kept.contains("Officina7"));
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
    QCOMPARE(AccessCode::deriveKey(secret, salt, rounds, int(key.size())).toHex(), key.toHex());
}

void TestSettings::accessCodeSetBeforeStillVerifies()
{
    // Stored by the program's earlier, hand-written derivation.
    stored().setValue("AccessCode",
                      "pbkdf2-sha256$60000$f9266c38e8bbc477008b06b6f342fa68$"
                      "04c126d70d78d091907a549c7f9b78f19d9759da3ce9f15c5de86d025733a243");
    QVERIFY(AccessCode::verify("Officina7"));
    QVERIFY(!AccessCode::verify("Officina8"));
}

void TestSettings::accessCodeLimits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("21 characters") << QString(21, 'k') << true;
    QTest::newRow("22 characters") << QString(22, 'k') << false;
}

void TestSettings::accessCodeLimits()
{
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    QString error;
    QCOMPARE(AccessCode::set(code, &error), accepted);
    QCOMPARE(error.isEmpty(), accepted);
    QCOMPARE(AccessCode::isSet(), accepted);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
