#pragma once

#include "ConnectionSequence.h"

#include <optional>

// Watching for the ECU after the link reported it lost (a cable knocked
// out, the ignition switched off, an adapter dropping off the bus), so that
// the program is back on its own: at most one try a second while watching,
// none while connected, none after the user's "Disconnetti", in demo mode
// or once the program ends. One place decides; every window follows the
// link's state.
class ReconnectionWatch
{
public:
    enum class State
    {
        Idle,      // never connected, disconnected by the user, demo, or ended
        Connected, // an accepted ECU
        Watching,  // the ECU was lost: trying once a second
    };

    enum class Event
    {
        Accepted,       // a connection accepted an ECU (any path)
        LinkLost,       // the link reported the ECU gone
        NoEcuAtStart,   // the start-up found no ECU: the cable may come later
        UserDisconnect, // "Disconnetti"
        Stop,           // demo mode, or the program ends
        Tick,           // a second passed
        ProbeSilent,    // nothing answered the try
        ProbeAnswered,  // an ECU answered the try
        BackSame,       // the connection sequence accepted the same ECU
        BackOther,      // ... another ECU
        BackFirst,      // ... an ECU, when none was accepted before
        BackRefused,    // ... an ECU of a kind this program refuses
        BackFailed,     // the sequence failed after all (no identification)
    };

    enum class Action
    {
        None,
        Probe,           // try the port once, briefly
        RunConnection,   // run the one connection sequence
        ReadSame,        // read into a copy and compare: the same ECU is back
        NewConnection,   // another ECU: its layout, a whole read, a backup, a word
        FirstConnection, // the first ECU of the run: as "Connetti" would connect it
    };

    State state() const { return m_state; }
    Action handle(Event event);

    // What the connection sequence's outcome means for the watch, given the
    // identification of the ECU accepted last (none: the first ECU).
    static Event outcomeEvent(const ConnectionSequence::Outcome& outcome,
                              const std::optional<IdentificationBlock>& lastAccepted);

private:
    State m_state = State::Idle;
};
