#pragma once

#include <array>
#include <vector>

class ConfCar;

// A setting that takes several values of the ECU (the level sensor's type,
// optical bit and thresholds; the four numbers of the lambda emulation wave)
// is sent as a sequence of writes. The ECU may refuse any of them, or stop
// answering, part-way: the sequence stops there and says how far it got, so
// that a window can tell the user what the ECU now holds.
namespace WriteSequence {

struct Write
{
    enum Kind
    {
        Parameter,     // SetParameter(id, value)
        Array,         // WriteArray(id, values)
        OpticalSensor, // SetOpticalSensor(value != 0)
    };
    Kind kind = Parameter;
    int id = 0;
    double value = 0;
    std::array<int, 6> values{};

    static Write parameter(int id, double shown);
    static Write array(int id, const std::array<int, 6>& raw);
    static Write opticalSensor(bool on);
};

// What to do with the writes already taken when one is refused.
enum class OnRefusal
{
    Stop,     // nothing more is sent
    WriteBack // the taken ones get, last first, what the store held before
};

struct Outcome
{
    // How many writes, from the first, the ECU took; none after a refusal
    // was sent.
    int taken = 0;
    int planned = 0;
    // With WriteBack after a refusal: every taken write was undone (also
    // when none was taken). A write-back the ECU does not take ends them.
    bool writtenBack = false;

    bool complete() const { return taken == planned; }
};

// Sends the writes in order through the store and stops at the first one
// the ECU does not take. A refused array may have changed some of its
// elements before the refusal; WriteArray leaves the store holding what the
// ECU holds, and WriteBack does not try to undo it.
Outcome send(ConfCar& store, const std::vector<Write>& writes, OnRefusal onRefusal);

} // namespace WriteSequence
