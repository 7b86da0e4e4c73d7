// The whole program: its test build (the program plus a hook), its link
// library and dictionary, started offscreen against tools/ecu-sim. The hook
// answers the start-up screen and writes a report once the start-up is over
// (see StartupTestHook.h).

#include "DictionarySource.h"
#include "EcuLink.h"
#include "EcuSimProcess.h"
#include "LinkLibrary.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int ProgramTimeoutMs = 60000;

QString dictionaryText(const QString& key, const QString& column)
{
    DictionarySource source;
    QString why;
    if (!source.read(QStringLiteral(MIRAVO_SOURCE_DIR "/data/dictionary.tsv"), &why))
        return QStringLiteral("<dictionary not read: %1>").arg(why);
    const DictionaryRow* row = source.row(key);
    const int index = source.columns.indexOf(column);
    if (!row || index < 0 || index >= row->cells.size())
        return QStringLiteral("<missing %1>").arg(key);
    return row->cells.at(index);
}

// What a previous session changed in the ECU before the program starts:
// ECU parameter number, element (-1 for a plain parameter), raw value.
struct EcuChange
{
    int number;
    int element;
    int raw;
};
// clang-format off
const EcuChange EarlierChanges[] = {
    { 2, -1,  22}, // six cylinders
    {56, -1,  40}, // 3000 rpm for the change to gas
    {31, -1,  33},
    {61,  0,  30},
    {61,  5, 240},
};
// clang-format on

// Makes those changes in the ECU on port through the real link library.
bool changeEcu(const QString& port, QString* errorText)
{
    qputenv("MIRAVO_PORT", port.toLocal8Bit());
    LinkLibrary library;
    if (!library.load(QStringLiteral(MIRAVO_BIN_DIR), errorText))
        return false;
    EcuLink* link = library.link();
    bool ok = link->Connect() && link->StartCommunication() != 0;
    for (const EcuChange& change : EarlierChanges) {
        ok = ok &&
             (change.element < 0 ? link->WriteParameter(change.number, change.raw)
                                 : link->WriteElement(change.number, change.element, change.raw));
    }
    link->Disconnect();
    library.unload();
    if (!ok && errorText)
        *errorText = QStringLiteral("the ECU did not take the earlier changes");
    return ok;
}

// What the program shows after reading that ECU, by identifier: the earlier
// changes, and a factory value of the simulated ECU that differs from the
// program's own default.
struct ShownValue
{
    int id;
    const char* shown;
};
const ShownValue ValuesAfterTheRead[] = {
    {2, "3"},                      // raw 22: the fourth ignition, six cylinders
    {56, "3000"},                  // raw 40: 120000 / 40 rpm
    {31, "33"},                    // plain
    {61, "30,50,100,150,200,240"}, // elements 0 and 5 changed, the rest factory
    {57, "400"},                   // factory 20 in ECU parameter 54, in steps of 20
};

struct Report
{
    QHash<QString, QString> values;
    QStringList messages;
};

Report readReport(const QString& path)
{
    Report report;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return report;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("message"))
            report.messages << value;
        else
            report.values.insert(key, value);
    }
    return report;
}
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startsAndLoadsTheWholeConfiguration_data();
    void startsAndLoadsTheWholeConfiguration();
    void refusedEcuEndsTheProgram();

private:
    // Runs the program until it ends; false when it did not end in time.
    bool runProgram(const QString& port, const QString& answer, int storedLanguage,
                    QProcess& process);
    QString settingsPath() const
    {
        return m_home.path() + QStringLiteral("/config/VKT srl/InterfacciaVKT.conf");
    }
    QString reportPath() const { return m_home.path() + QStringLiteral("/report.txt"); }

    QTemporaryDir m_home;
};

void TestEndToEnd::init()
{
    QFile::remove(reportPath());
    QFile::remove(settingsPath());
}

bool TestEndToEnd::runProgram(const QString& port, const QString& answer, int storedLanguage,
                              QProcess& process)
{
    // Settings as a previous run left them, so that no first-run question comes.
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("MainPath"), QStringLiteral(MIRAVO_BIN_DIR));
        settings.setValue(QStringLiteral("Language"), storedLanguage);
        settings.setValue(QStringLiteral("Stat1"), 0);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    environment.insert(QStringLiteral("TMPDIR"), m_home.path());
    environment.insert(QStringLiteral("MIRAVO_PORT"), port);
    environment.insert(QStringLiteral("MIRAVO_TEST_AUTOANSWER"), answer);
    environment.insert(QStringLiteral("MIRAVO_TEST_REPORT"), reportPath());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_home.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(MIRAVO_PROGRAM_UNDER_TEST), {});
    if (!process.waitForStarted(ProgramTimeoutMs) || !process.waitForFinished(ProgramTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return true;
}

void TestEndToEnd::startsAndLoadsTheWholeConfiguration_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("storedLanguage");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("identification");

    QTest::newRow("Enter keeps Italian, kind 0")
        << QStringList{"--engine", "0"} << "enter" << 0 << "Italiano"
        << ""
        << "7,0,1,31";
    // Byte 2 bit 0: this ECU drives the car's gauge, so its indicator stays.
    QTest::newRow("English button, second kind")
        << QStringList{"--engine", "0", "--kind", "2", "--hardware", "9", "--version", "40"} << "1"
        << 0 << "English"
        << "4"
        << "9,2,1,40";
}

void TestEndToEnd::startsAndLoadsTheWholeConfiguration()
{
    QFETCH(QStringList, simulator);
    QFETCH(QString, answer);
    QFETCH(int, storedLanguage);
    QFETCH(QString, language);
    QFETCH(QString, hidden);
    QFETCH(QString, identification);

    EcuSimProcess ecu;
    QString why;
    QVERIFY2(ecu.start(simulator, &why), qPrintable(why));
    QVERIFY2(changeEcu(ecu.path(), &why), qPrintable(why));
    QProcess program;
    QVERIFY2(runProgram(ecu.path(), answer, storedLanguage, program),
             program.readAll().constData());
    const QByteArray output = program.readAll();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             output.constData());

    const Report report = readReport(reportPath());
    QVERIFY2(!report.values.isEmpty(), output.constData());
    QCOMPARE(report.values.value("startup"), "opened");
    QCOMPARE(report.messages, QStringList());
    QCOMPARE(report.values.value("status0"), dictionaryText("MessConn", language));
    QVERIFY(!report.values.value("status1").isEmpty());
    QCOMPARE(report.values.value("status2"),
             dictionaryText("MenuLingua", language).remove(QLatin1Char('&')));
    QCOMPARE(report.values.value("title"), dictionaryText("FinestraPrincipale", language));
    QCOMPARE(report.values.value("hidden"), hidden);
    QCOMPARE(report.values.value("identification"), identification);
    QCOMPARE(report.values.value("secondKind"), hidden.isEmpty() ? "0" : "1");
    for (const ShownValue& value : ValuesAfterTheRead)
        QCOMPARE(report.values.value(QStringLiteral("value%1").arg(value.id)), value.shown);

    // The settings were written back at the end: the program folder and the
    // language chosen.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Language").toString(),
             QString::number(language == QLatin1String("English") ? 1 : storedLanguage));
    QCOMPARE(QDir::cleanPath(settings.value("MainPath").toString()),
             QDir::cleanPath(QStringLiteral(MIRAVO_BIN_DIR)));
}

void TestEndToEnd::refusedEcuEndsTheProgram()
{
    EcuSimProcess ecu;
    QString why;
    QVERIFY2(ecu.start({"--engine", "0", "--kind", "1"}, &why), qPrintable(why));
    QProcess program;
    QVERIFY2(runProgram(ecu.path(), QStringLiteral("enter"), 0, program),
             program.readAll().constData());
    const QByteArray output = program.readAll();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             output.constData());

    // The start-up stopped before the main window's event loop, after
    // refusing the ECU in its one message box.
    const Report report = readReport(reportPath());
    QVERIFY2(!report.values.isEmpty(), output.constData());
    QCOMPARE(report.values.value("startup"), "stopped");
    QCOMPARE(report.values.value("identification"), "7,1,1,31");
    QCOMPARE(report.messages, QStringList{dictionaryText("LabelStatoErrore", "Italiano") + " 7|" +
                                          dictionaryText("MessCpuErrata", "Italiano")});
    // Nothing was read: the program's own default stays, not the ECU's 400.
    QCOMPARE(report.values.value("value57"), "100");
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
