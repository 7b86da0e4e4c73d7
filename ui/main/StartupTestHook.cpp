/*
 * Drives the real start-up without a user when its environment variables are set.
 * answerStartupScreen installs a message box handler that records each box and answers it, then
 * clicks a language button or presses Enter on the start-up screen once its modal loop runs.
 * startupFinished later writes the recorded boxes and the window's state as key=value lines and
 * closes the main window. Each of the two does nothing while its variable is empty.
 */
#include "StartupTestHook.h"

#include "TFormMain.h"
#include "TFormSplash.h"

#include "ConfCar.h"
#include "Globals.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

const char* const AutoAnswerVariable = "MIRAVO_TEST_AUTOANSWER";
const char* const ReportVariable = "MIRAVO_TEST_REPORT";

QStringList& messagesShown()
{
    // Lives for the whole process, so boxes noted during the start-up are still there when the
    // report is written.
    static QStringList messages;
    return messages;
}

void answerMessageBoxesByDefault()
{
    Platform::setMessageBoxHandler([](const Platform::MessageBoxRecord& record) {
        QString text = record.text;
        // Line breaks become spaces, so that each box fills one report line as caption|text.
        messagesShown() << record.caption + QLatin1Char('|') +
                               text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (record.defaultButton != QMessageBox::NoButton)
            return record.defaultButton;
        // The first of the buttons, as a box without a default has it.
        for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
            // The bits are tried from the lowest up, so the lowest set button wins; Ok answers a
            // box with no buttons at all.
            if (record.buttons & bit)
                return static_cast<QMessageBox::StandardButton>(bit);
        }
        return QMessageBox::Ok;
    });
}

QString listOf(const QStringList& items)
{
    return items.join(QLatin1Char(','));
}

bool writeReport(const QString& path, const TFormMain& window)
{
    // QSaveFile replaces the file at path only on commit, so a failed report leaves no
    // half-written file. False when opening or committing fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "title=" << window.windowTitle() << '\n';
    for (int panel = 0; panel < TFormMain::StatusPanelCount; ++panel)
        out << "status" << panel << '=' << window.statusText(panel) << '\n';
    QStringList hidden;
    for (int index = 0; index < TFormMain::EntryCount; ++index) {
        if (window.isEntryHidden(index))
            hidden << QString::number(index);
    }
    out << "hidden=" << listOf(hidden) << '\n';
    QStringList identification;
    for (unsigned char byte : window.identification())
        identification << QString::number(byte);
    out << "identification=" << listOf(identification) << '\n';
    for (const QString& message : messagesShown())
        out << "message=" << message << '\n';
    // The store's lines appear only when a store exists.
    if (const ConfCar* store = Globals::confCar()) {
        out << "secondKind=" << (store->secondKind ? 1 : 0) << '\n';
        QStringList cells;
        for (int cell : store->cells())
            cells << QString::number(cell);
        out << "cells=" << listOf(cells) << '\n';
    }
    out.flush();
    return file.commit();
}

} // namespace

namespace StartupTestHook {

void answerStartupScreen(TFormSplash& splash)
{
    const QString answer = qEnvironmentVariable(AutoAnswerVariable).trimmed();
    if (answer.isEmpty())
        return;
    answerMessageBoxesByDefault();
    bool isIndex = false;
    // A text that is no number, such as "enter", leaves isIndex false. A number with no button
    // whose Tag matches also ends in Enter.
    const int index = answer.toInt(&isIndex);
    // Runs once the screen's modal loop is up, as a user's key or click would.
    QTimer::singleShot(0, &splash, [&splash, isIndex, index]() {
        const QList<QToolButton*> buttons = splash.ToolBarLingue->findChildren<QToolButton*>();
        for (QToolButton* button : buttons) {
            if (isIndex && button->property("Tag").toInt() == index) {
                button->click();
                return;
            }
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&splash, &enter);
    });
}

void startupFinished(TFormMain& mainWindow)
{
    const QString path = qEnvironmentVariable(ReportVariable);
    if (path.isEmpty())
        return;
    // One more turn of the event loop, so that the window is fully up.
    QTimer::singleShot(0, &mainWindow, [&mainWindow, path]() {
        // The window closes even when the report could not be written, so the program still ends.
        if (!writeReport(path, mainWindow))
            qWarning("Test report not written to %s", qPrintable(path));
        mainWindow.close();
    });
}

} // namespace StartupTestHook
