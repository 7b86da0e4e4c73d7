#pragma once

#include "ConnectionSequence.h"
#include "EcuLink.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <functional>

// A link that records every call and answers as the test scripted it.
// Calls are recorded as text, e.g. "WriteParameter(54,57)".
class FakeLink final : public EcuLink
{
public:
    FakeLink() = default;
    ~FakeLink() = default;

    // --- EcuLink
    int PortNumber() override;
    void SetOptionA(int value) override;
    void SetOptionB(int value) override;
    void AttachScreen(LinkScreen* screen) override;
    int IsConnected() override;
    int StartCommunication() override;
    void Disconnect() override;
    bool ReadParameter(int code, int* cells) override;
    bool ReadLiveBlock(int block, unsigned char* buffer, int* size) override;
    bool WriteParameter(int code, int raw) override;
    bool WriteElement(int code, int index, int raw) override;
    bool ReadIdentification(unsigned char* buffer) override;
    bool Connect() override;
    bool DriveIndicator(int value, int second) override;
    int PortName(char* buffer, int size) override;
    int LastFailure() override;
    int Probe() override;

    // --- script
    int portNumber = 0;
    // PortName's answer; empty, as before a port was opened, by default.
    QString portName;
    // Without a connection the store keeps edits to itself and calls
    // nothing: a test of what reaches the ECU connects first. Setting it
    // reports nothing; setConnected reports as the real link does.
    bool connected = false;
    // The state changes, and the attached screen hears of a change, as the
    // real link tells a cable pulled out or an ECU back. StartCommunication
    // and Disconnect go through here.
    void setConnected(bool connected);
    bool connectResult = true;
    int startResult = 1;
    bool identificationResult = true;
    unsigned char identification[4] = {0, 0, 0, 0};
    // What ReadIdentification answers from now on.
    void identifyAs(const IdentificationBlock& block)
    {
        std::copy(block.begin(), block.end(), identification);
    }
    bool liveResult = true;
    QByteArray liveBlocks[2] = {QByteArray(20, '\0'), QByteArray(20, '\0')};
    bool indicatorResult = true;
    // Probe's answer: whether the ECU answers again.
    int probeResult = 0;
    // LastFailure's answer, a LinkFailure; a test sets it with the result
    // it scripts (onCall may change both as calls come in).
    int lastFailure = LinkFailureNone;
    // Writes are accepted unless refuseAll is set or the ECU parameter
    // number (low 8 bits of the code) is in refusedNumbers.
    bool refuseAll = false;
    QSet<int> refusedNumbers;
    // What a read of an ECU parameter number fills in (one value, or the
    // elements of an array). Numbers not here leave the cells untouched.
    QHash<int, QVector<int>> readValues;
    // Reads succeed unless failAllReads is set or the ECU parameter number
    // is in failedReads; a failed read changes no cell.
    bool failAllReads = false;
    QSet<int> failedReads;
    // Called after every recorded call, with its text.
    std::function<void(const QString&)> onCall;

    LinkScreen* screen = nullptr;
    QStringList calls;

    // The calls whose text starts with prefix.
    QStringList callsStartingWith(const QString& prefix) const;
    void clearCalls() { calls.clear(); }

private:
    void record(const QString& call);
    bool accepts(int code) const;
};
