#pragma once

#include "ConfCar.h"
#include "ConfigurationComparison.h"
#include "ConnectionSequence.h"

#include <QVector>

// The changes not sent (the cells the installer changed without the ECU, or
// a file loaded then) settled with an ECU that was read: what the report
// lists, what goes to the ECU, and what a file of them holds. Only those
// cells count; whatever else differs between the store and the ECU (a car
// changed by someone else, a store of defaults) is the ECU's to keep.
namespace ChangesToSend {

// The values to write, in the bulk write's order: each changed value, and
// what it needs with it (the level sensor's six thresholds with a type that
// reads through them).
QVector<ConfCar::ValueRef> writes(const ConfCar& store);

// The report's rows: the values written that differ from the ECU's, with
// the ECU's value beside each. Empty when the ECU already holds them all.
QVector<ParameterDifference> report(const ConfCar& ecu, const ConfCar& store);

// The ECU's configuration with the changes applied: what the ECU holds once
// they are sent, and the file they are kept in otherwise.
ConfCar applied(const ConfCar& ecu, const ConfCar& store);

// The changes were made for the other kind of ECU than the one identified:
// the two layouts do not share their values' meaning.
bool madeForOtherKind(const ConfCar& store, const IdentificationBlock& ecu);

// The header of a file of the changes on their own: where they came from,
// or the kind they were made for.
IdentificationBlock headerOf(const ConfCar& store);

} // namespace ChangesToSend
