#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs tools/ecu-sim for a test: starts it with options, reads the
// pseudo-terminal path it prints, and stops it with SIGTERM.
class EcuSimProcess
{
public:
    EcuSimProcess() = default;
    ~EcuSimProcess() { stop(); }
    EcuSimProcess(const EcuSimProcess&) = delete;
    EcuSimProcess& operator=(const EcuSimProcess&) = delete;

    // Arguments as on the command line, e.g. {"--kind", "2", "--drop", "5"}.
    bool start(const QStringList& arguments = {}, QString* errorText = nullptr);
    // Stops it; true when it ended cleanly on SIGTERM.
    bool stop();
    // The slave side of its pseudo-terminal, e.g. /dev/pts/3.
    QString path() const { return m_path; }
    static QString program();

private:
    QProcess m_process;
    QString m_path;
};
