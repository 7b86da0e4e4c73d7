#include "GaugeMarks.h"

#include "ConfCar.h"

GaugeMarks::Confirmation GaugeMarks::confirmation(const QString& text, int kept)
{
    bool isNumber = false;
    int typed = text.toInt(&isNumber, 10);
    if (!isNumber)
        typed = 0;
    if (typed < Lowest || typed > Highest)
        return {kept, false};
    return {typed, true};
}

bool GaugeMarks::load(ConfCar& store)
{
    m_loadedFromEcu = store.ReadArray(Identifier, m_values.data());
    m_confirmed.fill(false);
    return m_loadedFromEcu;
}

GaugeMarks::Confirmation GaugeMarks::confirm(int index, const QString& text)
{
    const Confirmation result = confirmation(text, value(index));
    if (result.accepted) {
        m_values[size_t(index)] = result.value;
        m_confirmed[size_t(index)] = true;
    }
    return result;
}

bool GaugeMarks::save(ConfCar& store) const
{
    // The marks are set by watching the needle: they mean nothing without
    // the car, so they are never kept as changes not sent.
    if (!store.ecuConnected())
        return false;
    if (m_loadedFromEcu)
        return store.WriteArray(Identifier, m_values.data());
    // Unconfirmed marks were never read from this ECU: writing them would
    // put another car's (or the default) gauge values into it.
    bool allTaken = true;
    for (int index = 0; index < Count; ++index) {
        if (m_confirmed[size_t(index)] && store.SetElement(Identifier, index, value(index)) == 0)
            allTaken = false;
    }
    return allTaken;
}
