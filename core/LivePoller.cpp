/*
 * Reads the fast block on every connected tick, and the slow block whenever a countdown has run
 * out. Decoded values stay in members between ticks, and a failed read leaves them as they were.
 */
#include "LivePoller.h"

#include "EcuLink.h"

using namespace LiveDecoding;

LivePoller::LivePoller(EcuLink* link, ConfCar* store) : m_link(link), m_store(store) {}

LivePoller::Tick LivePoller::tick()
{
    Tick tick;
    tick.connected = m_link && m_link->IsConnected() != 0;
    if (!tick.connected)
        return tick;
    tick.fastRead = readFastBlock();
    // The countdown starts at 0, so the first connected tick reads the slow block; the next ten
    // ticks decrement it, and the eleventh reads again.
    if (m_countdown > 0) {
        --m_countdown;
        return tick;
    }
    tick.slowTurn = true;
    readSlowBlock();
    // A failed turn still waits the full countdown for the next.
    m_countdown = SlowBlockCountdown;
    return tick;
}

bool LivePoller::readFastBlock()
{
    unsigned char block[BlockSize] = {};
    int size = BlockSize;
    if (!m_link->ReadLiveBlock(FastBlock, block, &size))
        return false;
    m_fast = decodeFastBlock(block);
    return true;
}

void LivePoller::readSlowBlock()
{
    unsigned char block[BlockSize] = {};
    int size = BlockSize;
    if (!m_link->ReadLiveBlock(SlowBlock, block, &size))
        return;
    const IdleTpsCorrection correction =
        m_store ? idleTpsCorrection(*m_store) : IdleTpsCorrection{};
    m_slow = decodeSlowBlock(block, correction);
}
