#include "WriteSequence.h"

#include "ConfCar.h"

namespace WriteSequence {

Write Write::parameter(int id, double shown)
{
    Write write;
    write.kind = Parameter;
    write.id = id;
    write.value = shown;
    return write;
}

Write Write::array(int id, const std::array<int, 6>& raw)
{
    Write write;
    write.kind = Array;
    write.id = id;
    write.values = raw;
    return write;
}

Write Write::opticalSensor(bool on)
{
    Write write;
    write.kind = OpticalSensor;
    write.value = on ? 1 : 0;
    return write;
}

namespace {

bool sendOne(ConfCar& store, const Write& write)
{
    switch (write.kind) {
    case Write::Parameter:
        return store.SetParameter(write.id, write.value) == 1;
    case Write::Array:
        return store.WriteArray(write.id, write.values.data());
    case Write::OpticalSensor:
        return store.SetOpticalSensor(write.value != 0);
    }
    return false;
}

// The same write with what the store holds now: what undoes it later.
Write heldNow(const ConfCar& store, const Write& write)
{
    Write held = write;
    switch (write.kind) {
    case Write::Parameter:
        held.value = store.ShownValue(write.id);
        break;
    case Write::Array:
        for (int index = 0; index < 6; ++index)
            held.values[size_t(index)] = store.SlotOf(write.id)[index];
        break;
    case Write::OpticalSensor:
        held.value = store.OpticalSensorBit() ? 1 : 0;
        break;
    }
    return held;
}

} // namespace

Outcome send(ConfCar& store, const std::vector<Write>& writes, OnRefusal onRefusal)
{
    Outcome outcome;
    outcome.planned = int(writes.size());
    std::vector<Write> undo;
    undo.reserve(writes.size());
    for (const Write& write : writes) {
        const Write before = heldNow(store, write);
        if (!sendOne(store, write))
            break;
        undo.push_back(before);
        ++outcome.taken;
    }
    if (outcome.complete() || onRefusal != OnRefusal::WriteBack)
        return outcome;
    // A write-back the ECU does not take either ends it: the link is most
    // likely gone, and each further try would wait for its answer again.
    // Without an ECU there is nothing to undo: the store keeps what the ECU
    // took rather than an edit nobody made.
    for (auto write = undo.rbegin(); write != undo.rend(); ++write) {
        if (!store.ecuConnected() || !sendOne(store, *write))
            return outcome;
    }
    outcome.writtenBack = true;
    return outcome;
}

} // namespace WriteSequence
