/*
 * Launches the ecu-sim program from the build's binary directory with stdout and stderr kept
 * apart, takes the first line it prints as its pseudo-terminal path, and ends it with terminate,
 * falling back to kill. start calls stop first, so any running instance and its path are dropped
 * before the new launch, and every failure in start also stops the process and appends what it
 * wrote to stderr.
 */
#include "EcuSimProcess.h"

#include "TestPaths.h"

#include <QDir>

namespace {
constexpr int StartTimeoutMs = 10000;
constexpr int StopTimeoutMs = 5000;
} // namespace

QString EcuSimProcess::program()
{
    return QDir(QStringLiteral(MIRAVO_BIN_DIR)).filePath(QStringLiteral("ecu-sim"));
}

bool EcuSimProcess::start(const QStringList& arguments, QString* errorText)
{
    stop();
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program(), arguments);
    auto fail = [&](const QString& why) {
        if (errorText)
            *errorText = why + QStringLiteral(" ") +
                         QString::fromLocal8Bit(m_process.readAllStandardError());
        stop();
        return false;
    };
    if (!m_process.waitForStarted(StartTimeoutMs))
        return fail(QStringLiteral("ecu-sim did not start: ") + m_process.errorString());
    // Each wait has its own 10 s limit, so output that trickles in slowly can take longer than
    // that in total.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(StartTimeoutMs))
            return fail(QStringLiteral("ecu-sim printed no path"));
    }
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    if (!m_path.startsWith(QLatin1Char('/')))
        return fail(QStringLiteral("ecu-sim printed no path but: ") + m_path);
    return true;
}

bool EcuSimProcess::stop()
{
    m_path.clear();
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (m_process.waitForFinished(StopTimeoutMs))
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.kill();
    m_process.waitForFinished(StopTimeoutMs);
    return false;
}
