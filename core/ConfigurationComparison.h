#pragma once

#include <QVector>

class ConfCar;

// One value that differs between two configurations.
struct ParameterDifference
{
    int id = 0;
    int index = -1; // an array element, or -1 for the identifier itself
    // The shown values; when rawOnly, the raw values of the identifier's
    // cell (its shown value is the same in both, or it has none, yet the
    // cell differs, so the ECU would still change).
    double before = 0;
    double after = 0;
    bool rawOnly = false;

    bool operator==(const ParameterDifference& other) const
    {
        return id == other.id && index == other.index && before == other.before &&
               after == other.after && rawOnly == other.rawOnly;
    }
};

namespace ConfigurationComparison {

// Every value of the configuration file's identifiers (1 to 72) that
// differs between before and after, by identifier and element. Each store
// shows its values through its own settings, so a mirrored throttle sensor
// changes every throttle voltage. A bit or field is listed by its own
// identifier; the word that holds it is listed only for the bits no listed
// identifier covers. The fault bits (ConfCar::FaultBitsId), which a load
// never sends, are left out. Nothing is read from the ECU.
QVector<ParameterDifference> compare(const ConfCar& before, const ConfCar& after);

} // namespace ConfigurationComparison
