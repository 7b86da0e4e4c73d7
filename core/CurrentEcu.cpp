#include "CurrentEcu.h"

#include "EcuLink.h"

namespace CurrentEcu {

Reading read(const ConfCar& store)
{
    Reading reading;
    EcuLink* link = store.link();
    if (!link || !link->ReadIdentification(reading.identification.data()))
        return reading;
    if (!store.acceptedEcu || *store.acceptedEcu != reading.identification) {
        reading.outcome = Outcome::OtherEcu;
        return reading;
    }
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
    copy.setProgressSink(nullptr);
    if (!read)
        return std::nullopt;
    return copy;
}

} // namespace CurrentEcu
