// The whole program: the real miravo, its link library and dictionary,
// started offscreen against tools/ecu-sim. The program's test hook answers
// the start-up screen and writes a report once the start-up is over (see
// ui/main/StartupTestHook.h).

#include "ConfCar.h"
#include "DictionarySource.h"
#include "EcuLink.h"
#include "EcuSimProcess.h"
#include "LinkLibrary.h"
#include "SimMemory.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int ProgramTimeoutMs = 60000;

// The identifiers the bulk read fills, each from its ECU parameter.
const int BulkReadIdentifiers[] = {1,  2,  62, 57, 63, 58, 56, 54, 3,  59, 4,  51, 5,  6,
                                   7,  8,  39, 38, 36, 35, 31, 32, 33, 34, 41, 42, 60, 66,
                                   40, 23, 24, 61, 9,  10, 25, 27, 28, 17, 12, 13, 45, 44,
                                   18, 48, 43, 22, 55, 30, 19, 52, 53, 14, 15, 16, 46};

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
const EcuChange EarlierChanges[] = {
    {2, -1, 22},  // six cylinders
    {56, -1, 40}, // 3000 rpm for the change to gas
    {31, -1, 33}, {61, 0, 30}, {61, 5, 240},
};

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

// The store's cells as a read of that ECU leaves them.
QList<int> expectedCells()
{
    SimMemory memory;
    for (const EcuChange& change : EarlierChanges) {
        if (change.element < 0)
            memory.setValue(change.number, change.raw);
        else
            memory.setValue(change.number, change.raw, change.element);
    }
    ConfCar store(QStringLiteral("default.vkt"), nullptr);
    for (int id : BulkReadIdentifiers) {
        const int number = ConfCar::CodeOf(id) & 0xFF;
        if (!memory.exists(number))
            continue;
        int* cells = store.SlotOf(id);
        for (int element = 0; element < ConfCar::CellCountOf(id); ++element)
            cells[element] = memory.value(number, element);
    }
    for (int id : {73, 74})
        *store.SlotOf(id) = 0;
    const auto& cells = store.cells();
    return QList<int>(cells.begin(), cells.end());
}

struct Report
{
    QHash<QString, QString> values;
    QStringList messages;

    QList<int> numbers(const QString& key) const
    {
        QList<int> result;
        for (const QString& part : values.value(key).split(QLatin1Char(','), Qt::SkipEmptyParts))
            result << part.toInt();
        return result;
    }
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
    process.start(QStringLiteral(MIRAVO_BIN_DIR "/miravo"), {});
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
    QTest::newRow("English button, second kind")
        << QStringList{"--engine", "0", "--kind", "2", "--hardware", "9", "--version", "40"} << "1"
        << 0 << "English"
        << "4,5"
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
    QCOMPARE(report.messages, QStringList());
    QCOMPARE(report.values.value("status0"), dictionaryText("MessConn", language));
    QVERIFY(!report.values.value("status1").isEmpty());
    QCOMPARE(report.values.value("status2"),
             dictionaryText("MenuLingua", language).remove(QLatin1Char('&')));
    QCOMPARE(report.values.value("title"), dictionaryText("FinestraPrincipale", language));
    QCOMPARE(report.values.value("hidden"), hidden);
    QCOMPARE(report.values.value("identification"), identification);
    QCOMPARE(report.values.value("secondKind"), hidden.isEmpty() ? "0" : "1");
    QCOMPARE(report.numbers("cells"), expectedCells());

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
    QCOMPARE(program.exitCode(), 0);
    // The start-up stopped before the main window's event loop: no report.
    QVERIFY(!QFile::exists(reportPath()));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
