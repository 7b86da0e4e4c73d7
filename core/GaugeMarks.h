#pragma once

#include "ParameterIds.h"

#include <QString>

#include <array>

class ConfCar;

// The six marks of the car's original fuel gauge (empty, reserve, 1/4, 2/4,
// 3/4, full): the gauge output value, 0 to 255, at which the needle shows
// each mark. They are parameter 61 of the store. The set is read when the
// gauge window opens, changed one confirmed mark at a time, and written back
// when the window closes.
class GaugeMarks
{
public:
    static constexpr int Identifier = ParameterId::OriginalGaugeMarks;
    static constexpr int Count = 6;
    static constexpr int Lowest = 0;
    static constexpr int Highest = 255;

    // What confirming a mark's typed text gives.
    struct Confirmation
    {
        int value = 0;         // the mark's value afterwards
        bool accepted = false; // false: the text was out of range, the old value stays
    };

    // The typed text as a whole number (0 when it is not one, so an empty
    // field means 0); a number outside 0 to 255 keeps the old value.
    static Confirmation confirmation(const QString& text, int kept);

    // Reads the marks from the ECU through the store. When the read fails
    // the marks are whatever the store holds (defaults, or another car's
    // values), so they are not the ECU's: only marks the user confirms are
    // written back then. Returns whether the ECU answered.
    bool load(ConfCar& store);
    bool loadedFromEcu() const { return m_loadedFromEcu; }

    int value(int index) const { return m_values[size_t(index)]; }
    bool confirmed(int index) const { return m_confirmed[size_t(index)]; }

    // Confirms the typed text of one mark; a taken value marks it confirmed.
    Confirmation confirm(int index, const QString& text);

    // Writes the marks back: all six when they came from the ECU, else only
    // the confirmed ones, each on its own; nothing without a connected ECU. True when the ECU took
    // every write (also when there was nothing to write).
    bool save(ConfCar& store) const;

private:
    std::array<int, Count> m_values{};
    std::array<bool, Count> m_confirmed{};
    bool m_loadedFromEcu = false;
};
