#pragma once

#include "LiveDecoding.h"

class ConfCar;
class EcuLink;

// The pace at which the live blocks are read: the fast block on every tick,
// the slow one on the first tick and then on every eleventh. The live view
// and miravo-cli both poll through here, so that a recording made by either
// holds the same readings at the same pace.
class LivePoller
{
public:
    static constexpr int TickMilliseconds = 100;
    // A tick that finds the countdown at 0 reads the slow block and sets it
    // to this.
    static constexpr int SlowBlockCountdown = 10;

    // What one tick did.
    struct Tick
    {
        bool connected = false; // false: nothing was read, the countdown stood still
        bool fastRead = false;  // the fast block was read and decoded
        bool slowTurn = false;  // it was the slow block's turn, read or not
    };

    // store (may be null) gives the idle TPS correction, asked on every slow
    // read so that the value follows the configuration.
    LivePoller(EcuLink* link, ConfCar* store);

    // One poll. A failed read keeps that block's previous values.
    Tick tick();

    const LiveDecoding::FastValues& fast() const { return m_fast; }
    const LiveDecoding::SlowValues& slow() const { return m_slow; }
    int countdown() const { return m_countdown; }

private:
    bool readFastBlock();
    void readSlowBlock();

    EcuLink* m_link = nullptr;
    ConfCar* m_store = nullptr;
    LiveDecoding::FastValues m_fast;
    LiveDecoding::SlowValues m_slow;
    int m_countdown = 0;
};
