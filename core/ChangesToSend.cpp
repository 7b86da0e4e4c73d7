/*
 * Settles a store's changes not sent against a configuration read from the ECU. Each function
 * works from the store's unsent-cell flags: writes filters the bulk write's list down to those
 * cells, report applies them to a detached copy of the ECU's configuration and keeps only
 * comparison rows whose cells are written, and the last two read the kind and origin the changes
 * carry.
 */
#include "ChangesToSend.h"

#include "ParameterIds.h"

#include <QSet>

namespace ChangesToSend {

namespace {

// A threshold element goes along whenever the level sensor type itself is unsent, even when no
// threshold was changed.
bool isThresholdCompanion(const ConfCar& store, const ConfCar::ValueRef& value)
{
    return value.id == ParameterId::LevelSensorThresholds &&
           store.isUnsentCell(ConfCar::cellOf({ParameterId::LevelSensorType, -1}));
}

QSet<int> cellsOf(const QVector<ConfCar::ValueRef>& values)
{
    QSet<int> cells;
    for (const ConfCar::ValueRef& value : values)
        cells.insert(ConfCar::cellOf(value));
    return cells;
}

} // namespace

QVector<ConfCar::ValueRef> writes(const ConfCar& store)
{
    QVector<ConfCar::ValueRef> chosen;
    // The bulk write's own list holds the thresholds only for a type that
    // reads through them.
    const QVector<ConfCar::ValueRef> all = store.bulkWriteValues();
    for (const ConfCar::ValueRef& value : all)
        if (store.isUnsentCell(ConfCar::cellOf(value)) || isThresholdCompanion(store, value))
            chosen.append(value);
    return chosen;
}

ConfCar applied(const ConfCar& ecu, const ConfCar& store)
{
    return ecu.withChangesOf(store);
}

QVector<ParameterDifference> report(const ConfCar& ecu, const ConfCar& store)
{
    const ConfCar after = applied(ecu, store);
    // Written from the applied copy, so the threshold elements follow the type the ECU will hold
    // after the changes.
    const QSet<int> written = cellsOf(writes(after));
    QVector<ParameterDifference> rows;
    // A changed TPS type shows every TPS voltage otherwise: only what is
    // written is a row.
    const QVector<ParameterDifference> differences = ConfigurationComparison::compare(ecu, after);
    for (const ParameterDifference& difference : differences)
        if (written.contains(ConfCar::cellOf({difference.id, difference.index})))
            rows.append(difference);
    return rows;
}

bool madeForOtherKind(const ConfCar& store, const IdentificationBlock& ecu)
{
    const std::optional<bool> kind = store.unsentKind();
    // A store without changes not sent has no kind, so it never counts as made for another kind.
    return kind && *kind != ConnectionSequence::isSecondKind(ecu[1]);
}

IdentificationBlock headerOf(const ConfCar& store)
{
    if (store.origin())
        return *store.origin();
    const bool secondKind = store.unsentKind().value_or(store.secondKind);
    // Byte 1 is set to 2 for the second kind, otherwise 0.
    return {0, static_cast<unsigned char>(secondKind ? 2 : 0), 1, 0};
}

} // namespace ChangesToSend
