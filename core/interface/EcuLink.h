#pragma once

// The link object that the link library hands out. Its operations are, in
// this order, the first entries of the object's table of virtual functions:
// the program and the library must agree on that table, so nothing may be
// inserted before them (not even a virtual destructor). The object is freed
// through the library's _DestroyClassInstance, never with delete.

// Through this interface the link reports each change of its connection
// state. The program's session hears it and tells every open window.
class LinkScreen
{
public:
    virtual void LinkStateChanged(bool connected) = 0;

protected:
    ~LinkScreen() = default;
};

// What the last operation that failed ran into, as LastFailure tells it.
enum LinkFailure
{
    LinkFailureNone = 0,        // nothing: the last operation succeeded, or sent nothing
    LinkFailureNoAnswer,        // the ECU did not answer, not even to the repeats
    LinkFailureBusy,            // the ECU answered "busy": it is rewriting its memory
    LinkFailureRefused,         // the ECU answered, but refused (or not as asked)
    LinkFailurePortInUse,       // the port is held open by another program
    LinkFailurePortUnavailable, // the port does not exist or may not be opened
};

class EcuLink
{
public:
    // 100 means USB; otherwise the serial port n that users know as COM(n+1).
    virtual int PortNumber() = 0;
    virtual void SetOptionA(int value) = 0;
    virtual void SetOptionB(int value) = 0;
    // May be null: then nothing is reported.
    virtual void AttachScreen(LinkScreen* screen) = 0;
    // Nonzero while a connection is open.
    virtual int IsConnected() = 0;
    // After Connect; 0 when the ECU does not answer.
    virtual int StartCommunication() = 0;
    virtual void Disconnect() = 0;
    // Fills one cell, or every element cell of an array code; cells the ECU
    // did not send are left as they were.
    virtual bool ReadParameter(int code, int* cells) = 0;
    // buffer holds *size bytes (20).
    virtual bool ReadLiveBlock(int block, unsigned char* buffer, int* size) = 0;
    virtual bool WriteParameter(int code, int raw) = 0;
    // code may be the full parameter code or the bare ECU parameter number.
    // Code 0, index 0, raw 0 erases the ECU's stored configuration.
    virtual bool WriteElement(int code, int index, int raw) = 0;
    // buffer holds 4 bytes.
    virtual bool ReadIdentification(unsigned char* buffer) = 0;
    virtual bool Connect() = 0;
    // Puts value (0 to 255) on the fuel gauge output; second is always -1.
    virtual bool DriveIndicator(int value, int second) = 0;
    // The port's name as its user knows it ("USB", "COM3", "ttyUSB0", "SIM"),
    // UTF-8: at most size - 1 bytes of it and a terminating 0 go to buffer.
    // Returns the length of the whole name in bytes; 0 before a port was
    // opened, when PortNumber is all there is to tell.
    virtual int PortName(char* buffer, int size) = 0;
    // A LinkFailure: why the last Connect or exchange with the ECU failed.
    // Disconnect leaves it as it was.
    virtual int LastFailure() = 0;
    // While not connected: whether the ECU answers, with one hello and no
    // repeat, waiting only as long as the ECU takes to answer, so that a
    // caller may try every second without stalling. The port tried is the
    // configured one, reopened by its name (an adapter plugged back in);
    // in automatic mode the port of the last connection while it exists,
    // else the next candidate in turn. The line is opened for it and closed
    // again when nothing answered. 1 when the ECU answered (Connect and
    // StartCommunication can follow on that port), 0 otherwise; the
    // connection state does not change.
    virtual int Probe() = 0;

protected:
    ~EcuLink() = default;
};

// The two exports of the link library, with C linkage.
extern "C" {
using CreateClassInstanceFunction = EcuLink* (*)();
using DestroyClassInstanceFunction = void (*)(EcuLink*);
}
