/*
 * Chooses the serial line to open and turns a port path into the number and name the program
 * shows. configuredPort reads the port setting from the environment and falls back to "auto".
 * autoCandidates lists the system's ports with USB ones first. portNumberOf and portNameFor
 * classify a path by rules tried in a fixed order, and the first rule that matches decides.
 * portNameOf joins them: the USB port number decides whether a Windows port is shown as "USB".
 */
#include "PortChoice.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

namespace PortChoice {

QString configuredPort()
{
    const QString value = qEnvironmentVariable(PortVariable).trimmed();
    return value.isEmpty() ? AutoPort : value;
}

static bool isUsb(const QSerialPortInfo& info)
{
    // A vendor identifier marks a port as USB; without one, only a name such as ttyUSB0 or ttyACM3
    // does.
    if (info.hasVendorIdentifier())
        return true;
    static const QRegularExpression usbName(QStringLiteral("^tty(USB|ACM)\\d+$"));
    return usbName.match(info.portName()).hasMatch();
}

QStringList autoCandidates()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // stable_sort keeps the system's order among the USB ports and among the others, since a goes
    // first only when a is USB and b is not.
    std::stable_sort(
        ports.begin(), ports.end(),
        [](const QSerialPortInfo& a, const QSerialPortInfo& b) { return isUsb(a) && !isUsb(b); });
    QStringList names;
    for (const QSerialPortInfo& info : ports)
        names << info.systemLocation();
    return names;
}

int portNumberOf(const QString& port)
{
    if (port == SimPort)
        return SimPortNumber;
    static const QRegularExpression pseudoTerminal(QStringLiteral("^(/dev/)?pts/(\\d+)$"));
    // Example: "/dev/pts/3" and "pts/3" both give 203.
    if (const auto match = pseudoTerminal.match(port); match.hasMatch())
        return PseudoTerminalBase + match.captured(2).toInt();
    const QSerialPortInfo info(port);
    // When the system does not know the port, the last part of the path is used as its name.
    const QString name = info.portName().isEmpty() ? port.section('/', -1) : info.portName();
    static const QRegularExpression usbName(QStringLiteral("^tty(USB|ACM)\\d+$"));
    if ((!info.isNull() && info.hasVendorIdentifier()) || usbName.match(name).hasMatch())
        return UsbPortNumber;
    static const QRegularExpression windowsName(QStringLiteral("^COM(\\d+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (const auto match = windowsName.match(name); match.hasMatch())
        return std::max(0, match.captured(1).toInt() - 1);
    // ttyS<n>, and any other serial device: its trailing number.
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    // Example: "ttyS1" gives 1; a name that ends in no digit gives 0.
    if (const auto match = trailingNumber.match(name); match.hasMatch())
        return match.captured(1).toInt();
    return 0;
}

QString portNameFor(const QString& port, bool usbAdapter, PortNaming naming)
{
    if (port == SimPort)
        return QStringLiteral("SIM");
    if (naming == PortNaming::Windows) {
        if (usbAdapter)
            return QStringLiteral("USB");
        // "\\.\COM12", the form that opens ports above COM9, is COM12 to its user.
        return port.section(QLatin1Char('\\'), -1).toUpper();
    }
    static const QString devicesFolder = QStringLiteral("/dev/");
    // Example: "/dev/ttyUSB0" becomes "ttyUSB0"; a path outside /dev/ is returned whole.
    return port.startsWith(devicesFolder) ? port.mid(devicesFolder.size()) : port;
}

QString portNameOf(const QString& port)
{
    return portNameFor(port, portNumberOf(port) == UsbPortNumber, NativeNaming);
}

} // namespace PortChoice
