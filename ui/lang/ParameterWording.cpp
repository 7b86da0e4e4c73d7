/*
 * Turns identifiers and their stored values into the words of the difference report. Captions and
 * units come from ParameterNames through a text function bound to the dictionary session, and
 * values are shown as the editors show them. An option box is reported as its on/off state when
 * that state changed, and the level sensor type as its list entry. Raw-only differences show the
 * bare number marked as raw. The session is held by reference, so it has to outlive the wording.
 */
#include "ParameterWording.h"

#include "ConfCar.h"
#include "ConfigurationComparison.h"
#include "DictionarySession.h"
#include "EditorOptions.h"
#include "ParameterNames.h"
#include "ParameterTable.h"
#include "platform/NumberFormat.h"

#include <cmath>
#include <iterator>

using namespace EditorRows;

namespace {

// The sensor type is set by the vehicle window's level sensor list, whose
// entry the window works out from the type and the optical bit.
constexpr int SensorType = 59;
// The vehicle window's level sensor row, whose entries name the sensor choices.
const Row& sensorRow()
{
    return window(WindowName::Vehicle).rows[VehicleWindowRows::RowSensore];
}

QString entryText(const DictionarySession& dictionary, const Row& row, int position)
{
    const ListEntry& entry = row.entries[position];
    const QString design = QString::fromUtf8(entry.text);
    // Entries without a key are shown in their design text and never looked up.
    return entry.key ? dictionary.text(entry.key, row.entryLength, design) : design;
}

constexpr int WordLength = 30;

} // namespace

ParameterWording::ParameterWording(const DictionarySession& dictionary)
    : m_dictionary(dictionary),
      m_texts([&dictionary](const char* key, int maxLength, const QString& designText) {
          return dictionary.text(key, maxLength, designText);
      })
{
}

QString ParameterWording::caption(int id, int index) const
{
    return ParameterNames::caption(id, index, m_texts);
}

QStringList ParameterWording::differenceTexts(const ParameterDifference& difference,
                                              const ConfCar& before, const ConfCar& after) const
{
    const int id = difference.id;
    const int index = difference.index;
    // Raw-only differences skip option, sensor and list handling; both values appear as stored
    // numbers with the raw marker.
    if (difference.rawOnly)
        return {caption(id, index), rawText(difference.before), rawText(difference.after)};
    const Row* box = nullptr;
    // Only whole identifiers (index -1) are looked up as option boxes; box is then read for the
    // option's caption.
    const OptionBox* option = index < 0 ? optionOf(id, &box) : nullptr;
    if (option) {
        const bool was = optionOn(*option, before);
        const bool becomes = optionOn(*option, after);
        // A change of state, or an option with no value row, is told as the option box. When the
        // option is on in both and has a value row, the value row below tells the change.
        if (was != becomes || !valueRowOf(id, index))
            return {ParameterNames::rowCaption(*box, m_texts), stateText(was), stateText(becomes)};
    }
    // The sensor type is shown as the entry the vehicle window works out from the whole
    // configuration, so before and after are read from the two configurations.
    if (id == SensorType) {
        const Row& row = sensorRow();
        return {ParameterNames::rowCaption(row, m_texts),
                entryText(m_dictionary, row, EditorOptions::levelSensorEntry(before)),
                entryText(m_dictionary, row, EditorOptions::levelSensorEntry(after))};
    }
    return {caption(id, index), valueText(id, index, difference.before),
            valueText(id, index, difference.after)};
}

QList<QStringList> ParameterWording::differenceRows(const ParameterDifference& difference,
                                                    const ConfCar& before,
                                                    const ConfCar& after) const
{
    QList<QStringList> rows{differenceTexts(difference, before, after)};
    // An option switched on sends its value with it (the cut-off with the
    // speed it ends at): the value is a row of its own.
    const Row* box = nullptr;
    const OptionBox* option =
        difference.index < 0 && !difference.rawOnly ? optionOf(difference.id, &box) : nullptr;
    // Example: an option off before and on after, with a value row, gives two rows: the on/off row
    // and a value row whose before is left empty.
    if (option && valueRowOf(difference.id, -1) && !optionOn(*option, before) &&
        optionOn(*option, after))
        rows << QStringList{caption(difference.id, -1), QString(),
                            valueText(difference.id, -1, difference.after)};
    return rows;
}

QString ParameterWording::valueText(int id, int index, double stored) const
{
    const double shown = shownValue(id, index, stored);
    const QString number = Platform::formatGeneral(shown);
    if (const Row* row = valueRowOf(id, index)) {
        if (row->kind != RowKind::List)
            return withUnit(number, row->value->unit);
        // A list value names an entry only when it is a whole number inside the list. Example: 2
        // with 5 entries names entry 2, while 2.5 or 7 shows the number itself.
        const double position = std::floor(shown);
        return position == shown && position >= 0 && position < row->entryCount
                   ? entryText(m_dictionary, *row, int(position))
                   : number;
    }
    // Values without an editor row still get the unit ParameterNames gives for them.
    return withUnit(number, ParameterNames::unitOf(id, index));
}

QString ParameterWording::withUnit(const QString& number, Unit unit) const
{
    if (unit == Unit::None)
        return number;
    return number + QLatin1Char(' ') + ParameterNames::unitText(unit, m_texts);
}

QString ParameterWording::rawText(double raw) const
{
    // The number is followed by the raw-value word in brackets, so the reader knows no conversion
    // was applied.
    return Platform::formatGeneral(raw) + QStringLiteral(" (") +
           m_dictionary.text(KeyRawValue, WordLength, QStringLiteral("valore grezzo")) +
           QLatin1Char(')');
}

QString ParameterWording::stateText(bool on) const
{
    // Option states use the dictionary's on and off words, cut to WordLength like the raw marker.
    return on ? m_dictionary.text(KeyOn, WordLength, QStringLiteral("Attivo"))
              : m_dictionary.text(KeyOff, WordLength, QStringLiteral("Disattivo"));
}
