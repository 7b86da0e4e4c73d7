#pragma once

#include "ConfCar.h"
#include "ConnectionSequence.h"

#include <optional>

// What the connected ECU holds now. Nothing polls the ECU while the program
// is idle, so a cable moved to another car goes unnoticed by the store:
// before anything overwrites an ECU, its configuration is read afresh, and
// only from the ECU the connection accepted.
namespace CurrentEcu {

enum class Outcome
{
    Read,     // configuration holds what the ECU holds
    NotRead,  // the identification or a value could not be read
    OtherEcu, // the ECU is not the one the connection accepted (or none was)
};

struct Reading
{
    Outcome outcome = Outcome::NotRead;
    // What the ECU gave as its identification (Read and OtherEcu).
    IdentificationBlock identification{};
    // For Read: a copy of store with every value read from the ECU, on the
    // store's link, so that a backup of it names the accepted ECU.
    std::optional<ConfCar> configuration;
};

// Asks the ECU on store's link who it is, right before something overwrites
// it: Read when it is the ECU the connection accepted (store.acceptedEcu),
// OtherEcu when another one answers (a cable moved meanwhile), NotRead when
// nothing answers. identification (optional) gets what the ECU sent.
Outcome identify(const ConfCar& store, IdentificationBlock* identification = nullptr);

// A copy of store read whole from the ECU on store's link, reporting to
// progress (may be null); nothing when a value could not be read. The
// store itself is never changed.
std::optional<ConfCar> readConfiguration(const ConfCar& store, ProgressSink* progress = nullptr);

// Reads the identification of the ECU on store's link, checks it against
// store.acceptedEcu, and then reads the whole configuration into a copy of
// store. The store itself is never changed; the configuration is not read
// from another ECU.
Reading read(const ConfCar& store);

} // namespace CurrentEcu
