#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QWidget;

// Makes sure one copy of the program runs per user. The first copy holds a
// lock file and listens on a local socket; a later copy finds the lock held,
// asks the first copy through the socket to bring its window forward, and
// ends.
class SingleInstance : public QObject
{
public:
    // The lock and the socket live in folder (default: the user's runtime
    // folder, else the temporary folder).
    explicit SingleInstance(const QString& folder = defaultFolder());
    ~SingleInstance() override;

    static QString defaultFolder();

    // True when this is the only copy: the lock is held and the socket
    // listens. False when another copy holds the lock; that copy has then
    // been asked to come forward (when it could be reached).
    bool claim();

    // Called in the first copy each time a later copy asks it to come forward.
    void setActivationHandler(std::function<void()> handler)
    {
        m_onActivation = std::move(handler);
    }

    QString lockFilePath() const;
    QString serverName() const;

    // Restores a minimized window, raises it and gives it the focus.
    static void bringForward(QWidget* window);

    // The message a later copy sends.
    static const char* const ActivateMessage;

private:
    bool askRunningCopyToComeForward() const;
    void acceptConnections();

    QString m_folder;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onActivation;
};
