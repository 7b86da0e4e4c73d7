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
    ConfCar copy = store.detachedCopy();
    copy.setLink(link);
    if (!copy.ReadAllFromEcu())
        return reading;
    reading.outcome = Outcome::Read;
    reading.configuration = std::move(copy);
    return reading;
}

} // namespace CurrentEcu
