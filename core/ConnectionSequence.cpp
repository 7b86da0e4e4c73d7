/*
 * Opens a connection to the ECU and fits the program's layout to it. run goes through connect,
 * start, identification and kind check in that order; every failure after Connect goes through
 * closed, which disconnects. layoutFor builds the layout from identification bytes 1 and 2 and the
 * previous layout. portName names the link's port for the user.
 */
#include "ConnectionSequence.h"

#include "EcuLink.h"
#include "EditorRows.h"

#include <algorithm>

namespace ConnectionSequence {

namespace {
constexpr int SecondKind = 2;
constexpr int IndicatorBit = 0x01;
// The second kind has no gear-change page, the optional window's first.
constexpr int FirstOptPage = OptionalWindowRows::PageCambio;
constexpr int SecondKindFirstOptPage = OptionalWindowRows::PageAttuatore;
constexpr int AcceptedKinds[] = {0, SecondKind, 35};
constexpr int UsbPortNumber = 100;
// Longer than any device name a port has.
constexpr int PortNameBufferSize = 256;

// A line was opened but the ECU will not be worked with: close it again.
Outcome closed(EcuLink& link, Result result, const IdentificationBlock& identification = {})
{
    link.Disconnect();
    return Outcome{result, identification};
}
} // namespace

bool isAcceptedKind(int kind)
{
    for (int accepted : AcceptedKinds) {
        if (kind == accepted)
            return true;
    }
    return false;
}

bool isSecondKind(int kind)
{
    return kind == SecondKind;
}

bool drivesIndicator(const IdentificationBlock& identification)
{
    return (identification[2] & IndicatorBit) != 0;
}

Layout layoutFor(bool secondKind, bool drivesIndicator, const Layout& before)
{
    Layout layout;
    layout.secondKind = secondKind;
    // The page is kept while the kind stays the same. A change of kind moves it to that kind's
    // first page: the actuator page for the second kind, the gear-change page otherwise.
    if (secondKind == before.secondKind)
        layout.optPage = before.optPage;
    else
        layout.optPage = secondKind ? SecondKindFirstOptPage : FirstOptPage;
    layout.diagnosisShown = !secondKind;
    layout.indicatorShown = !secondKind || drivesIndicator;
    return layout;
}

Layout layoutFor(const IdentificationBlock& identification, const Layout& before)
{
    return layoutFor(isSecondKind(identification[1]), drivesIndicator(identification), before);
}

Outcome run(EcuLink& link)
{
    // A failed Connect opened no line, so it returns without Disconnect.
    if (!link.Connect())
        return Outcome{Result::LineFailed, {}};
    if (link.StartCommunication() == 0)
        return closed(link, Result::NoAnswer);
    IdentificationBlock identification{};
    if (!link.ReadIdentification(identification.data()))
        return closed(link, Result::NoIdentification);
    if (!isAcceptedKind(identification[1]))
        return closed(link, Result::Refused, identification);
    return Outcome{Result::Accepted, identification};
}

QString portName(EcuLink& link)
{
    char buffer[PortNameBufferSize] = {};
    const int length = link.PortName(buffer, PortNameBufferSize);
    if (length > 0)
        return QString::fromUtf8(buffer, std::min(length, PortNameBufferSize - 1));
    const int number = link.PortNumber();
    // Port numbers count from zero here, so number 0 is shown as COM1 and 2 as COM3.
    return number == UsbPortNumber ? QStringLiteral("USB")
                                   : QStringLiteral("COM") + QString::number(number + 1);
}

} // namespace ConnectionSequence
