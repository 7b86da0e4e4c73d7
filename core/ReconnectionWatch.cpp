/*
 * Decides reconnection with a three-state machine. handle moves between Idle, Connected and
 * Watching and returns the single action the caller should take. outcomeEvent turns a connection
 * sequence's result into the event that is fed back to handle. While watching, the cycle runs:
 * Tick gives Probe, ProbeAnswered gives RunConnection, then Back* gives Connected and a read.
 */
#include "ReconnectionWatch.h"

ReconnectionWatch::Action ReconnectionWatch::handle(Event event)
{
    switch (event) {
    case Event::Accepted:
        // This happens from any state, Idle included.
        m_state = State::Connected;
        return Action::None;
    case Event::LinkLost:
        // Only a connection that was there can be lost; after the user's
        // "Disconnetti" the link's report changes nothing.
        if (m_state == State::Connected)
            m_state = State::Watching;
        return Action::None;
    case Event::NoEcuAtStart:
        // A Connected or Watching state is left as it is.
        if (m_state == State::Idle)
            m_state = State::Watching;
        return Action::None;
    case Event::UserDisconnect:
    case Event::Stop:
        m_state = State::Idle;
        return Action::None;
    case Event::Tick:
        return m_state == State::Watching ? Action::Probe : Action::None;
    case Event::ProbeSilent:
    case Event::BackRefused:
    case Event::BackFailed:
        // The state stays Watching, so the next Tick probes again.
        return Action::None;
    case Event::ProbeAnswered:
        return m_state == State::Watching ? Action::RunConnection : Action::None;
    case Event::BackSame:
    case Event::BackOther:
    case Event::BackFirst:
        // An outcome arriving after UserDisconnect or Stop changes nothing.
        if (m_state != State::Watching)
            return Action::None;
        m_state = State::Connected;
        if (event == Event::BackSame)
            return Action::ReadSame;
        return event == Event::BackOther ? Action::NewConnection : Action::FirstConnection;
    }
    return Action::None;
}

ReconnectionWatch::Event
ReconnectionWatch::outcomeEvent(const ConnectionSequence::Outcome& outcome,
                                const std::optional<IdentificationBlock>& lastAccepted)
{
    switch (outcome.result) {
    case ConnectionSequence::Result::Accepted:
        if (!lastAccepted)
            return Event::BackFirst;
        return *lastAccepted == outcome.identification ? Event::BackSame : Event::BackOther;
    case ConnectionSequence::Result::Refused:
        return Event::BackRefused;
    case ConnectionSequence::Result::LineFailed:
    case ConnectionSequence::Result::NoAnswer:
        // A failed line counts as a silent probe, so the watch keeps trying.
        return Event::ProbeSilent;
    case ConnectionSequence::Result::NoIdentification:
        return Event::BackFailed;
    }
    return Event::BackFailed;
}
