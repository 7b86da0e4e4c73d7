#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <array>

// What makes one simulated ECU differ from another: its identification, the
// faults it is told to show and the pace of its line. Written as "name=value" items separated by
// commas (MIRAVO_SIM, e.g. "kind=2,version=31,drop=5") or given one by one
// (the ecu-sim command line).
struct SimOptions
{
    // Hardware code, ECU kind, feature bits (bit 0: drives the fuel gauge),
    // firmware version.
    std::array<quint8, 4> identification{{7, 0, 1, 31}};
    // Every Nth answer is not sent (0: none).
    int dropEvery = 0;
    // Every Nth answer is sent with a wrong checksum (0: none).
    int garbleEvery = 0;
    // After this many requests nothing more is answered (0: never silent).
    int silentAfter = 0;
    // ECU parameter numbers whose writes are refused with "value does not fit".
    QSet<int> refusedWrites;
    // How long the ECU answers "busy" after an erase.
    int eraseBusyMs = 2000;
    // The lambda probe stays at one voltage: the ECU detects a dead probe.
    bool lambdaStuck = false;
    // Off: the engine stands still, so nothing in the memory changes by itself.
    bool engineRunning = true;
    // The line's speed in baud: each answer leaves only once the request and
    // the answer itself would have crossed a line this fast (0: at once).
    int baud = 0;
    // While a file exists at this path, the ECU's cable is pulled out: it
    // neither hears nor answers anything (empty: never).
    QString cablePulledFile;
    // While a file exists at this path, the USB adapter is pulled out: its
    // port is gone (empty: never).
    QString adapterPulledFile;

    struct Description
    {
        QString name;
        QString valueName;
        QString help;
    };
    // Every option name with its help text, for command lines and messages.
    static QList<Description> descriptions();

    // Sets one option by name; false (with errorText) for an unknown name or
    // a value out of range.
    bool set(const QString& name, const QString& value, QString* errorText = nullptr);
    // Applies "name=value,name=value"; stops at the first bad item.
    bool parse(const QString& text, QString* errorText = nullptr);
};
