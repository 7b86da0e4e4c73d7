#pragma once

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtTest/QTest>

#include <deque>
#include <functional>
#include <optional>

// Stand-ins for the user at the platform layer. Each one installs itself
// while it lives and puts the real behaviour back when it ends. A test
// fails when an answer it queued was never used (checked by
// verifyAllUsed() and at destruction) or when a box or modal window
// appeared that it did not queue an answer for (checked at once).

// How the answerers report a failure. The default fails the running test;
// the answerers' own tests catch the reports instead. An empty function
// restores the default.
using AnswererFailureReporter = std::function<void(const QString& message)>;
void setAnswererFailureReporter(AnswererFailureReporter reporter);
// Reports through the current reporter (also for tests' own helpers).
void reportAnswererFailure(const QString& message);

// Answers message boxes from a queue and records every box shown.
class MessageBoxAnswerer
{
public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    // The answer to the next box.
    void expect(QMessageBox::StandardButton answer);
    // Boxes shown so far, in order.
    const QVector<Platform::MessageBoxRecord>& shown() const { return m_shown; }
    int count() const { return m_shown.size(); }
    // The last box; an empty record when none was shown.
    Platform::MessageBoxRecord last() const;
    // Reports a test failure for every queued answer not used; true when all
    // were used. Clears the queue.
    bool verifyAllUsed();
    // Forgets the queue and the boxes shown (for init()).
    void reset();

private:
    QMessageBox::StandardButton answer(const Platform::MessageBoxRecord& record);

    std::deque<QMessageBox::StandardButton> m_answers;
    QVector<Platform::MessageBoxRecord> m_shown;
};

// Counts beeps.
class BeepCounter
{
public:
    BeepCounter();
    ~BeepCounter();
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
};

// Answers modal windows: each queued handler receives the next window once
// its modal loop runs, and presses a button, types or calls done(). A window
// still open after the watchdog time fails the test and is rejected, so a
// test never hangs.
class ModalAnswerer
{
public:
    using Handler = std::function<void(QDialog& dialog)>;

    ModalAnswerer();
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    void expect(Handler handler);
    // A handler for a window of a known class; fails when another class came.
    template <class Window> void expectWindow(std::function<void(Window& window)> handler)
    {
        expect([handler](QDialog& dialog) {
            auto* window = dynamic_cast<Window*>(&dialog);
            if (!window) {
                reportAnswererFailure(
                    QStringLiteral("a modal window of another class came: %1")
                        .arg(QString::fromLatin1(dialog.metaObject()->className())));
                dialog.reject();
                return;
            }
            handler(*window);
        });
    }
    // Shortcuts: close the next window with accept(), reject() or done(result).
    void expectAccept();
    void expectReject();
    void expectResult(int result);

    // Class names of the windows shown so far, in order.
    const QStringList& shown() const { return m_shown; }
    void setWatchdogMilliseconds(int milliseconds) { m_watchdogMilliseconds = milliseconds; }

    bool verifyAllUsed();
    void reset();

private:
    void answer(QDialog& dialog);

    std::deque<Handler> m_handlers;
    QStringList m_shown;
    int m_watchdogMilliseconds = 20000;
};

// Answers file dialogs with the next file name (or Cancel) and records the
// options each dialog was opened with.
class FileDialogAnswerer
{
public:
    struct Request
    {
        Platform::FileDialogKind kind;
        Platform::FileDialogOptions options;
    };

    FileDialogAnswerer();
    ~FileDialogAnswerer();
    FileDialogAnswerer(const FileDialogAnswerer&) = delete;
    FileDialogAnswerer& operator=(const FileDialogAnswerer&) = delete;

    void nextFileName(const QString& path);
    void nextCancel();
    const QVector<Request>& asked() const { return m_asked; }

    bool verifyAllUsed();
    void reset();

private:
    std::optional<QString> answer(Platform::FileDialogKind kind,
                                  const Platform::FileDialogOptions& options);

    std::deque<std::optional<QString>> m_answers;
    QVector<Request> m_asked;
};

// All four together, the usual fixture of a window test:
//   PlatformAnswerers platform;            // member of the test class
//   void init() { platform.reset(); }
//   void cleanup() { QVERIFY(platform.verifyAllUsed()); }
class PlatformAnswerers
{
public:
    MessageBoxAnswerer messages;
    BeepCounter beeps;
    ModalAnswerer modals;
    FileDialogAnswerer files;

    bool verifyAllUsed();
    void reset();
};
