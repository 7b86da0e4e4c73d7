#pragma once

#include <QString>

#include <array>

class EcuLink;

// The four bytes the ECU sends when it is identified: 0 shown in captions,
// 1 the ECU kind, 2 bit 0 "has the original indicator", 3 the ECU version.
using IdentificationBlock = std::array<unsigned char, 4>;

// Opening a connection with the ECU: connect, start the communication, read
// the identification and accept or refuse the ECU's kind. The program's
// start-up, its "Connetti" command and miravo-cli all go through here, so
// that they agree on the steps and on which ECUs they work with.
namespace ConnectionSequence {

enum class Result
{
    LineFailed,       // Connect failed: no line was opened
    NoAnswer,         // StartCommunication gave 0: the ECU is silent
    NoIdentification, // ReadIdentification failed
    Refused,          // the ECU's kind is not one this program works with
    Accepted,
};

struct Outcome
{
    Result result = Result::LineFailed;
    // What the ECU sent; filled for Refused and Accepted only.
    IdentificationBlock identification{};

    bool accepted() const { return result == Result::Accepted; }
    int kind() const { return identification[1]; }
};

// The ECU kinds (identification byte 1) this program works with.
bool isAcceptedKind(int kind);
// Kind 2, whose configuration has fewer rows and no diagnosis.
bool isSecondKind(int kind);
// Bit 0 of identification byte 2: the ECU drives the car's own fuel gauge.
bool drivesIndicator(const IdentificationBlock& identification);

// What the program fits to the ECU it works with: the store's secondKind,
// the page the optional configuration opens on, and whether the main
// window's diagnosis and original-indicator entries are shown.
struct Layout
{
    bool secondKind = false;
    int optPage = 0;
    bool diagnosisShown = true;
    bool indicatorShown = true;
};

// The layout for an ECU, every path to a connection alike. The second kind
// has no diagnosis, and its original-indicator entry only when the ECU
// drives the gauge; the first kind has both. The page changes only with
// the kind, to the first page that kind has: otherwise it stays where the
// installer last left it.
Layout layoutFor(bool secondKind, bool drivesIndicator, const Layout& before);
Layout layoutFor(const IdentificationBlock& identification, const Layout& before);

// Runs the whole sequence. On every result but Accepted the link is left
// disconnected: a line that was opened is closed again.
Outcome run(EcuLink& link);

// The port the link uses, as its user knows it: the link's own name for it;
// from a link that gives none, "USB" for port number 100 and "COM" with the
// port number plus one otherwise.
QString portName(EcuLink& link);

} // namespace ConnectionSequence
