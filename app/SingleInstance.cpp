#include "SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace {

const QString BaseName = QStringLiteral("VKTMutexName");
// How long a later copy keeps trying to reach a first copy that holds the
// lock but may not listen yet (it is just starting).
constexpr int ReachMilliseconds = 3000;
constexpr int ReadMilliseconds = 2000;

} // namespace

const char* const SingleInstance::ActivateMessage = "activate\n";

SingleInstance::SingleInstance(const QString& folder)
    : m_folder(folder), m_lock(QDir(folder).filePath(BaseName + QStringLiteral(".lock")))
{
    // The first copy may run for days: only a lock whose process has gone
    // counts as stale, never an old one.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString SingleInstance::lockFilePath() const
{
    return QDir(m_folder).filePath(BaseName + QStringLiteral(".lock"));
}

QString SingleInstance::serverName() const
{
#if defined(Q_OS_WIN)
    // A pipe name, one per folder (and so per user).
    const QByteArray folderHash =
        QCryptographicHash::hash(m_folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return BaseName + QLatin1Char('-') + QString::fromLatin1(folderHash);
#else
    // A socket in the user's own folder, out of other users' reach.
    return QDir(m_folder).filePath(BaseName + QStringLiteral(".socket"));
#endif
}

bool SingleInstance::claim()
{
    QDir().mkpath(m_folder);
    // A lock that cannot even be written lets this copy run: better two
    // copies than none.
    if (!m_lock.tryLock(0) && m_lock.error() == QLockFile::LockFailedError) {
        askRunningCopyToComeForward();
        return false;
    }

    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock: a socket left behind by a copy that crashed is stale.
    QLocalServer::removeServer(serverName());
    if (m_server->listen(serverName()))
        connect(m_server.get(), &QLocalServer::newConnection, this,
                &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::askRunningCopyToComeForward() const
{
    const QDeadlineTimer deadline(ReachMilliseconds);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(200)) {
            socket.write(ActivateMessage);
            const bool sent = socket.waitForBytesWritten(ReadMilliseconds);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(ReadMilliseconds);
            return sent;
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one known message counts; anything else is dropped.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 64)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(64);
            if (line == ActivateMessage && m_onActivation)
                m_onActivation();
            socket->disconnectFromServer();
        });
    }
}

void SingleInstance::bringForward(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    // A modal window of the program stays on top of its owner.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        modal->raise();
        modal->activateWindow();
    }
}
