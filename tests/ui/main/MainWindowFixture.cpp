#include "MainWindowFixture.h"

#include "files/Backups.h"

#include "DictionarySource.h"
#include "Globals.h"
#include "TestPaths.h"
#include "lang/DictionaryTable.h"
#include "main/TFormSplash.h"
#include "platform/Scaling.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTest>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

#include <shapefil.h>

namespace {
QString shippedDictionaryFolder()
{
    return QStringLiteral(MIRAVO_BIN_DIR);
}
} // namespace

DictionaryFixture DictionaryFixture::shipped()
{
    DictionaryFixture fixture;
    DictionarySource source;
    QString why;
    if (!source.read(QStringLiteral(MIRAVO_SOURCE_DIR "/data/dictionary.tsv"), &why)) {
        qWarning("dictionary source not read: %s", qPrintable(why));
        return fixture;
    }
    fixture.columns = source.columns;
    for (const DictionaryRow& row : source.rows)
        fixture.rows << row.cells;
    return fixture;
}

bool DictionaryFixture::write(const QString& folder) const
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/Dizionario.dbf"));
    DBFHandle handle = DBFCreateEx(path.constData(), "LDID/87");
    if (!handle)
        return false;
    for (const QString& column : columns)
        DBFAddField(handle, column.toLatin1().constData(), FTString, 254, 0);
    QStringEncoder encoder("windows-1252");
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns.size() && column < rows[row].size(); ++column) {
            const QByteArray text = encoder.encode(rows[row][column]);
            DBFWriteStringAttribute(handle, row, column, text.constData());
        }
    }
    DBFClose(handle);
    return true;
}

void DictionaryFixture::clearCell(const QString& key, const QString& column)
{
    const int columnIndex = columns.indexOf(column);
    for (QStringList& row : rows) {
        if (!row.isEmpty() && row.first() == key && columnIndex >= 0 && columnIndex < row.size())
            row[columnIndex].clear();
    }
}

QString shippedText(const QString& key, const QString& column)
{
    DictionaryTable table;
    if (!table.open(shippedDictionaryFolder() + QStringLiteral("/Dizionario.dbf")))
        return QStringLiteral("<no dictionary>");
    return table.lookup(key, column).value_or(QStringLiteral("<missing %1>").arg(key));
}

MainWindowFixture::MainWindowFixture() = default;

MainWindowFixture::~MainWindowFixture()
{
    Globals::clear();
}

void MainWindowFixture::reset(int storedLanguage)
{
    Globals::clear();
    globals.reset();
    store.reset();
    link.reset();
    settings.reset();
    platform.reset();
    Platform::setScreenWidthForTesting(800);
    if (storedLanguage >= 0) {
        QSettings stored(QStringLiteral("VKT srl"), QStringLiteral("InterfacciaVKT"));
        stored.setValue(QStringLiteral("MainPath"), QDir::currentPath());
        stored.setValue(QStringLiteral("Language"), storedLanguage);
        stored.setValue(QStringLiteral("Stat1"), 0);
    }
    backupParent = std::make_unique<QTemporaryDir>();
    Backups::setFolder(backupFolder());
    link = std::make_unique<FakeLink>();
    store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), link.get());
    store->setProgressSink(&progress);
    bool ok = true;
    globals = std::make_unique<GlobalData>(ok, [](const QString&) { return true; });
    globals->discard();
    Globals::install(store.get(), globals.get(), link.get());
}

QString MainWindowFixture::backupFolder() const
{
    return backupParent->filePath(QStringLiteral("Backup"));
}

QStringList MainWindowFixture::backupNames() const
{
    return QDir(backupFolder()).entryList(QDir::Files, QDir::Name);
}

bool MainWindowFixture::verify()
{
    return platform.verifyAllUsed();
}

MainWindowFixture::SplashAnswer MainWindowFixture::pressEnter()
{
    return [](TFormSplash& splash) { QTest::keyClick(&splash, Qt::Key_Return); };
}

MainWindowFixture::SplashAnswer MainWindowFixture::clickLanguage(int index)
{
    return [index](TFormSplash& splash) {
        const auto buttons = splash.ToolBarLingue->findChildren<QToolButton*>();
        for (QToolButton* button : buttons) {
            // The tool bar's own overflow button has no Tag.
            const QVariant tag = button->property("Tag");
            if (tag.isValid() && tag.toInt() == index) {
                button->click();
                return;
            }
        }
        QFAIL("no such language button");
    };
}

std::unique_ptr<TFormMain> MainWindowFixture::start(const QStringList& arguments,
                                                    const SplashAnswer& splash,
                                                    const QString& programFolder)
{
    if (splash)
        platform.modals.expectWindow<TFormSplash>(splash);
    QStringList commandLine{QStringLiteral("miravo")};
    commandLine << arguments;
    return std::make_unique<TFormMain>(
        commandLine, programFolder.isEmpty() ? shippedDictionaryFolder() : programFolder);
}

std::unique_ptr<TFormMain> MainWindowFixture::startShown(const QStringList& arguments,
                                                         const SplashAnswer& splash)
{
    auto window = start(arguments, splash);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("main window not exposed");
    QCoreApplication::processEvents();
    return window;
}

void MainWindowFixture::postLinkState(TFormMain& window, bool connected)
{
    QCoreApplication::postEvent(
        &window, new Platform::WindowMessage(Platform::WM_LINKSTATE, 0, connected ? 1 : 0));
    QCoreApplication::sendPostedEvents(&window);
}
