/*
 * Adapts the program's start-up options for unattended test runs, driven by two environment
 * variables read once in install. The auto-answer variable swaps the message-box and modal-window
 * handlers for ones that answer by themselves, and the report variable hooks the end of start-up
 * to write a key=value report. Both handlers and the report writer share one list of noted
 * messages, so every box and unexpected dialog seen before the report is written ends up in it.
 * install has to run before start-up shows anything, which is why it is handed to
 * Startup::runProcess.
 */
#include "StartupTestHook.h"

#include "Startup.h"

#include "ConfCar.h"
#include "EcuSession.h"
#include "ParameterTable.h"
#include "main/ConnectionController.h"
#include "main/TFormMain.h"
#include "main/TFormSplash.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

const char* const AutoAnswerVariable = "MIRAVO_TEST_AUTOANSWER";
const char* const ReportVariable = "MIRAVO_TEST_REPORT";

// A function-local static, created on first use and kept for the rest of the process, so the
// handlers and the report writer all append to and read the same list.
QStringList& messagesShown()
{
    static QStringList messages;
    return messages;
}

// A box with no default answers with its lowest set standard button bit. For example, with Yes|No
// the loop meets Yes (0x4000) before No (0x10000), and with Ok|Cancel it meets Ok (0x400) first.
// Ok is returned only when no button bit is set at all.
QMessageBox::StandardButton defaultAnswer(const Platform::MessageBoxRecord& record)
{
    if (record.defaultButton != QMessageBox::NoButton)
        return record.defaultButton;
    // The first of the buttons, as a box without a default has it.
    for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (record.buttons & bit)
            return static_cast<QMessageBox::StandardButton>(bit);
    }
    return QMessageBox::Ok;
}

void answerMessageBoxesByDefault()
{
    Platform::setMessageBoxHandler([](const Platform::MessageBoxRecord& record) {
        QString text = record.text;
        // Newlines become spaces so each message stays on one report line, because the reader
        // splits the report on newlines. Each entry is the caption and the text joined by '|'.
        messagesShown() << record.caption + QLatin1Char('|') +
                               text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return defaultAnswer(record);
    });
}

// The language button index, or Enter for any other answer.
void answerStartupScreen(TFormSplash& splash, const QString& answer)
{
    // A non-numeric answer such as "enter" leaves isIndex false. A number that matches no button's
    // Tag also falls through, so both cases end in the Enter key below.
    bool isIndex = false;
    const int index = answer.toInt(&isIndex);
    const QList<QToolButton*> buttons = splash.ToolBarLingue->findChildren<QToolButton*>();
    for (QToolButton* button : buttons) {
        if (isIndex && button->property("Tag").toInt() == index) {
            button->click();
            return;
        }
    }
    // The key event is delivered straight to the splash, so it needs no focus or visible window,
    // which an offscreen run may not have.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&splash, &enter);
}

// The start-up screen is the only modal window of the start-up; anything
// else is closed unanswered and noted.
void answerModalWindows(const QString& answer)
{
    Platform::setModalHandler([answer](QDialog& dialog) {
        if (auto* splash = dynamic_cast<TFormSplash*>(&dialog)) {
            answerStartupScreen(*splash, answer);
            return;
        }
        messagesShown() << QStringLiteral("modal|%1")
                               .arg(QString::fromLatin1(dialog.metaObject()->className()));
        // Rejecting lets start-up carry on instead of waiting on a dialog nobody will answer; only
        // its class name is kept for the report.
        dialog.reject();
    });
}

QString listOf(const QStringList& items)
{
    return items.join(QLatin1Char(','));
}

// The shown value of every identifier that has one, an array's elements
// joined.
void writeShownValues(QTextStream& out, const ConfCar& store)
{
    // Array identifiers always list every element, even missing ones, while a single value is left
    // out when it is Missing. An identifier with nothing to show writes no line.
    for (int id = 0; id < ParameterTable::IdentifierCount; ++id) {
        if (!ParameterTable::isIdentifier(id))
            continue;
        const int elements = ConfCar::CellCountOf(id);
        QStringList values;
        if (elements > 1) {
            for (int index = 0; index < elements; ++index)
                values << QString::number(store.ShownValue(id, index));
        } else if (store.ShownValue(id) != ConfCar::Missing) {
            values << QString::number(store.ShownValue(id));
        }
        if (!values.isEmpty())
            out << "value" << id << '=' << listOf(values) << '\n';
    }
}

void writeWindow(QTextStream& out, const TFormMain& window)
{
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
    for (unsigned char byte : window.connection().identification())
        identification << QString::number(byte);
    out << "identification=" << listOf(identification) << '\n';
}

bool writeReport(const QString& path, const TFormMain& window, bool opened)
{
    // QSaveFile writes the report in full only on commit, so a reader never finds a half-written
    // report. If the open or the commit fails, this returns false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // UTF-8 matches the test's reader, which decodes the file with fromUtf8.
    out.setEncoding(QStringConverter::Utf8);
    out << "startup=" << (opened ? "opened" : "stopped") << '\n';
    writeWindow(out, window);
    for (const QString& message : messagesShown())
        out << "message=" << message << '\n';
    // Without a store, the secondKind line and the value lines are left out.
    if (const ConfCar* store = window.session().store()) {
        out << "secondKind=" << (store->secondKind ? 1 : 0) << '\n';
        writeShownValues(out, *store);
    }
    out.flush();
    return file.commit();
}

void report(const QString& path, const TFormMain& window, bool opened)
{
    // A failed write only warns; the program still ends, and the test then finds no report.
    if (!writeReport(path, window, opened))
        qWarning("Test report not written to %s", qPrintable(path));
}

void reportWhenStartupIsOver(Startup::Options& options, const QString& path)
{
    // A stopped start-up is reported at once. An opened one is reported on the next event-loop
    // pass, with the window as the timer's context, so the callback is dropped if the window is
    // gone by then.
    options.startupOver = [path](TFormMain& window, bool opened) {
        if (!opened) {
            report(path, window, false);
            return;
        }
        // Once the event loop has taken the wait window away: then the
        // window closes, which ends the program.
        QTimer::singleShot(0, &window, [&window, path]() {
            report(path, window, true);
            window.close();
        });
    };
}

} // namespace

namespace StartupTestHook {

void install(Startup::Options& options)
{
    // Trimmed, so an answer of only whitespace counts as none. With no answer the normal handlers
    // stay, and boxes wait for a user.
    const QString answer = qEnvironmentVariable(AutoAnswerVariable).trimmed();
    if (!answer.isEmpty()) {
        answerMessageBoxesByDefault();
        answerModalWindows(answer);
    }
    const QString path = qEnvironmentVariable(ReportVariable);
    if (!path.isEmpty())
        reportWhenStartupIsOver(options, path);
}

} // namespace StartupTestHook
