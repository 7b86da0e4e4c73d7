/*
 * Checks that the ECU on the store's link is the accepted one and reads its configuration into a
 * separate copy. read runs identify first and reads the configuration only on Read.
 */
#include "CurrentEcu.h"

#include "EcuLink.h"

namespace CurrentEcu {

Outcome identify(const ConfCar& store, IdentificationBlock* identification)
{
    IdentificationBlock answered{};
    EcuLink* link = store.link();
    if (!link || !link->ReadIdentification(answered.data()))
        return Outcome::NotRead;
    if (identification)
        *identification = answered;
    return store.acceptedEcu && *store.acceptedEcu == answered ? Outcome::Read : Outcome::OtherEcu;
}

Reading read(const ConfCar& store)
{
    Reading reading;
    reading.outcome = identify(store, &reading.identification);
    if (reading.outcome != Outcome::Read)
        return reading;
    // Reset so that a failed whole read reports NotRead rather than the identification's Read.
    reading.outcome = Outcome::NotRead;
    reading.configuration = readConfiguration(store);
    if (reading.configuration)
        reading.outcome = Outcome::Read;
    return reading;
}

std::optional<ConfCar> readConfiguration(const ConfCar& store, ProgressSink* progress)
{
    ConfCar copy = store.detachedCopy();
    copy.setLink(store.link());
    copy.setProgressSink(progress);
    const bool read = copy.ReadAllFromEcu();
    // Cleared before returning, so the copy handed back no longer reports to progress.
    copy.setProgressSink(nullptr);
    if (!read)
        return std::nullopt;
    return copy;
}

} // namespace CurrentEcu
