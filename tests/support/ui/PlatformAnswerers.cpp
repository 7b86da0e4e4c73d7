/*
 * Installs test handlers at the platform layer for message boxes, beeps, modal windows and file
 * dialogs. Before the code under test asks, the test fills each answerer's queue. Each request
 * pops one entry and records what was asked. Every miss goes through reportAnswererFailure, which
 * uses a custom reporter when set, else fails the running test, else warns. Each destructor clears
 * its handler, and the queued kinds then check that every answer was used.
 */
#include "PlatformAnswerers.h"

#include "platform/Beep.h"
#include "platform/Modal.h"

#include <QPointer>
#include <QTimer>

namespace {

QString buttonName(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("OK");
    case QMessageBox::Cancel:
        return QStringLiteral("Cancel");
    case QMessageBox::Yes:
        return QStringLiteral("Yes");
    case QMessageBox::No:
        return QStringLiteral("No");
    case QMessageBox::Abort:
        return QStringLiteral("Abort");
    case QMessageBox::Retry:
        return QStringLiteral("Retry");
    case QMessageBox::Ignore:
        return QStringLiteral("Ignore");
    default:
        // Buttons not named above appear in hex, e.g. QMessageBox::Save as "button 0x800".
        return QStringLiteral("button 0x%1").arg(unsigned(button), 0, 16);
    }
}

AnswererFailureReporter& failureReporter()
{
    // A function-local static is built on first use, so setting a reporter works from any test,
    // however early.
    static AnswererFailureReporter reporter;
    return reporter;
}

void fail(const QString& message)
{
    reportAnswererFailure(message);
}

// The button a user would get by closing the box: Cancel, No, else the default.
QMessageBox::StandardButton escapeAnswer(const Platform::MessageBoxRecord& record)
{
    // Cancel wins over No: a box with both gets Cancel, and a box with neither gets its
    // defaultButton.
    if (record.buttons.testFlag(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    if (record.buttons.testFlag(QMessageBox::No))
        return QMessageBox::No;
    return record.defaultButton;
}

} // namespace

void setAnswererFailureReporter(AnswererFailureReporter reporter)
{
    failureReporter() = std::move(reporter);
}

// A failure of the running test; outside a test only a warning is possible.
void reportAnswererFailure(const QString& message)
{
    // An empty std::function tests false, so an empty reporter falls through to the test failure
    // or the warning.
    if (const AnswererFailureReporter& reporter = failureReporter())
        reporter(message);
    else if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(message));
}

// --- MessageBoxAnswerer

MessageBoxAnswerer::MessageBoxAnswerer()
{
    Platform::setMessageBoxHandler(
        [this](const Platform::MessageBoxRecord& record) { return answer(record); });
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    Platform::setMessageBoxHandler({});
    // Runs after the handler is cleared, and reports any answers left queued.
    verifyAllUsed();
}

void MessageBoxAnswerer::expect(QMessageBox::StandardButton answer)
{
    m_answers.push_back(answer);
}

Platform::MessageBoxRecord MessageBoxAnswerer::last() const
{
    return m_shown.isEmpty() ? Platform::MessageBoxRecord() : m_shown.last();
}

QMessageBox::StandardButton MessageBoxAnswerer::answer(const Platform::MessageBoxRecord& record)
{
    m_shown.append(record);
    // An unexpected box still gets the escape answer, so the code under test carries on after the
    // failure is reported.
    if (m_answers.empty()) {
        fail(QStringLiteral("unexpected message box: \"%1\" (caption \"%2\")")
                 .arg(record.text, record.caption));
        return escapeAnswer(record);
    }
    const QMessageBox::StandardButton next = m_answers.front();
    m_answers.pop_front();
    // The answer was already popped, so a wrong answer is consumed and not reported a second time
    // as unused.
    if (!record.buttons.testFlag(next)) {
        fail(QStringLiteral("the answer %1 is not a button of the box \"%2\"")
                 .arg(buttonName(next), record.text));
        return escapeAnswer(record);
    }
    return next;
}

bool MessageBoxAnswerer::verifyAllUsed()
{
    if (m_answers.empty())
        return true;
    QStringList left;
    for (QMessageBox::StandardButton button : m_answers)
        left << buttonName(button);
    // Clearing means the destructor's own verifyAllUsed does not report the same answers again.
    m_answers.clear();
    fail(QStringLiteral("%1 message box answer(s) never used: %2")
             .arg(left.size())
             .arg(left.join(QStringLiteral(", "))));
    return false;
}

void MessageBoxAnswerer::reset()
{
    m_answers.clear();
    m_shown.clear();
}

// --- BeepCounter

BeepCounter::BeepCounter()
{
    // Beeps need no answer: the handler only counts them.
    Platform::setBeepHandler([this] { ++m_count; });
}

BeepCounter::~BeepCounter()
{
    Platform::setBeepHandler({});
}

// --- ModalAnswerer

ModalAnswerer::ModalAnswerer()
{
    Platform::setModalHandler([this](QDialog& dialog) { answer(dialog); });
}

ModalAnswerer::~ModalAnswerer()
{
    Platform::setModalHandler({});
    verifyAllUsed();
}

void ModalAnswerer::expect(Handler handler)
{
    m_handlers.push_back(std::move(handler));
}

void ModalAnswerer::expectAccept()
{
    expect([](QDialog& dialog) { dialog.accept(); });
}

void ModalAnswerer::expectReject()
{
    expect([](QDialog& dialog) { dialog.reject(); });
}

void ModalAnswerer::expectResult(int result)
{
    expect([result](QDialog& dialog) { dialog.done(result); });
}

void ModalAnswerer::answer(QDialog& dialog)
{
    // className() from the meta-object is the most derived class that declares Q_OBJECT, which is
    // what shown() lists.
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    m_shown.append(className);
    if (m_handlers.empty()) {
        fail(QStringLiteral("unexpected modal window: %1 \"%2\"")
                 .arg(className, dialog.windowTitle()));
        dialog.reject();
        return;
    }
    Handler handler = std::move(m_handlers.front());
    m_handlers.pop_front();

    // A handler that leaves the window open must not hang the test.
    QPointer<QDialog> target(&dialog);
    // Parented to the dialog, so the timer is deleted with it. The QPointer lets the timeout check
    // that the window still exists before touching it.
    auto* watchdog = new QTimer(&dialog);
    watchdog->setSingleShot(true);
    QObject::connect(watchdog, &QTimer::timeout, &dialog, [target, className] {
        if (target && target->isVisible()) {
            fail(QStringLiteral("the modal window %1 was still open after its handler")
                     .arg(className));
            target->reject();
        }
    });
    // Started before the handler runs, so the time covers the handler itself. A window the handler
    // already closed makes the timeout do nothing.
    watchdog->start(m_watchdogMilliseconds);
    handler(dialog);
}

bool ModalAnswerer::verifyAllUsed()
{
    if (m_handlers.empty())
        return true;
    const int left = int(m_handlers.size());
    m_handlers.clear();
    fail(QStringLiteral("%1 modal window answer(s) never used").arg(left));
    return false;
}

void ModalAnswerer::reset()
{
    m_handlers.clear();
    m_shown.clear();
}

// --- FileDialogAnswerer

FileDialogAnswerer::FileDialogAnswerer()
{
    Platform::setFileDialogHandler(
        [this](Platform::FileDialogKind kind, const Platform::FileDialogOptions& options) {
            return answer(kind, options);
        });
}

FileDialogAnswerer::~FileDialogAnswerer()
{
    Platform::setFileDialogHandler({});
    verifyAllUsed();
}

void FileDialogAnswerer::nextFileName(const QString& path)
{
    m_answers.push_back(path);
}

void FileDialogAnswerer::nextCancel()
{
    m_answers.push_back(std::nullopt);
}

std::optional<QString> FileDialogAnswerer::answer(Platform::FileDialogKind kind,
                                                  const Platform::FileDialogOptions& options)
{
    m_asked.append({kind, options});
    if (m_answers.empty()) {
        fail(QStringLiteral("unexpected file dialog \"%1\"").arg(options.caption));
        return std::nullopt;
    }
    // A nullopt entry is a queued Cancel; either kind of entry is popped.
    const bool cancelled = !m_answers.front().has_value();
    const QString path = m_answers.front().value_or(QString());
    m_answers.pop_front();
    if (cancelled)
        return std::nullopt;
    return path;
}

bool FileDialogAnswerer::verifyAllUsed()
{
    if (m_answers.empty())
        return true;
    const int left = int(m_answers.size());
    m_answers.clear();
    fail(QStringLiteral("%1 file dialog answer(s) never used").arg(left));
    return false;
}

void FileDialogAnswerer::reset()
{
    m_answers.clear();
    m_asked.clear();
}

// --- PlatformAnswerers

bool PlatformAnswerers::verifyAllUsed()
{
    // Every check runs, so that each unused answer is reported.
    const bool messagesUsed = messages.verifyAllUsed();
    const bool modalsUsed = modals.verifyAllUsed();
    const bool filesUsed = files.verifyAllUsed();
    return messagesUsed && modalsUsed && filesUsed;
}

void PlatformAnswerers::reset()
{
    messages.reset();
    // beeps has no queue, so only its count returns to zero.
    beeps.reset();
    modals.reset();
    files.reset();
}
