#pragma once

#include <QString>
#include <QStringList>

// Which line the link opens, and the number the program shows for it.
namespace PortChoice {

// The environment variable naming the port, and its values besides a device.
constexpr const char* PortVariable = "MIRAVO_PORT";
constexpr const char* SimOptionsVariable = "MIRAVO_SIM";
const QString AutoPort = QStringLiteral("auto");
const QString SimPort = QStringLiteral("sim");

// Port numbers: 100 is USB, n is the serial port users know as COM(n+1).
// Lines that are neither get numbers of their own: a pseudo-terminal
// /dev/pts/N is 200 + N, the built-in simulated ECU is 255.
constexpr int UsbPortNumber = 100;
constexpr int PseudoTerminalBase = 200;
constexpr int SimPortNumber = 255;

// MIRAVO_PORT, or "auto" when it is not set or empty.
QString configuredPort();
// The serial ports to try in "auto": USB ones first.
QStringList autoCandidates();
// The port number of a device name or path.
int portNumberOf(const QString& port);

// How the system names serial ports to its users.
enum class PortNaming
{
    Windows, // "COM3"
    Unix,    // the device: "ttyUSB0", "pts/3"
};
constexpr PortNaming NativeNaming =
#ifdef Q_OS_WIN
    PortNaming::Windows;
#else
    PortNaming::Unix;
#endif

// The name the program shows for a port: "SIM" for the built-in simulated
// ECU; under Windows "USB" for a USB adapter (whose COM number changes from
// socket to socket) and the COM name otherwise; elsewhere the device's name
// without "/dev/", which already tells a USB adapter ("ttyUSB0").
QString portNameFor(const QString& port, bool usbAdapter, PortNaming naming);
// The same for a port of this system.
QString portNameOf(const QString& port);

} // namespace PortChoice
