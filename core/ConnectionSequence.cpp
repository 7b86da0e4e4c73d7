#include "ConnectionSequence.h"

#include "EcuLink.h"

namespace ConnectionSequence {

namespace {
constexpr int SecondKind = 2;
constexpr int AcceptedKinds[] = {0, SecondKind, 35};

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

Outcome run(EcuLink& link)
{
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

} // namespace ConnectionSequence
