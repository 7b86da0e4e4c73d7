#include "ParameterWording.h"

#include "ConfCar.h"
#include "ConfigurationComparison.h"
#include "DictionarySession.h"
#include "EditorOptions.h"
#include "ParameterTable.h"
#include "platform/NumberFormat.h"

#include <cmath>
#include <iterator>

using namespace EditorRows;

namespace {

constexpr int CaptionLength = 70;
constexpr int WordLength = 30;

// A value no editor row shows, named as the window that sets it names it:
// that window's caption, then its field's.
struct SetElsewhere
{
    int id;
    int index;
    const char* windowKey;
    const char* windowText;
    const char* fieldKey;
    const char* fieldText;
    Unit unit;
};

constexpr const char* EmulationWindow = "FinestraEmulazione";
constexpr const char* EmulationText = "Definizione parametri emulazione sonda Lambda";
constexpr const char* DiagnosisWindow = "FinestraDiagnosi";
constexpr const char* DiagnosisText = "Diagnosi di funzionamento";
constexpr const char* SensorWindow = "FinestraSensore";
constexpr const char* SensorText = "Impostazione sensore di livello non standard";
constexpr const char* GaugeWindow = "FinestraIndicatore";
constexpr const char* GaugeText = "Impostazione Indicatore originale";

constexpr SetElsewhere ElsewhereValues[] = {
    {5, -1, EmulationWindow, EmulationText, "LabelTempoAlto", "Tempo di alto", Unit::MilliSec},
    {6, -1, EmulationWindow, EmulationText, "LabelTempoBasso", "Tempo di basso", Unit::MilliSec},
    {7, -1, EmulationWindow, EmulationText, "LabelTempoTristate", "Tempo di tristate",
     Unit::Secondi},
    {8, -1, EmulationWindow, EmulationText, "LabelNOnde", "Numero onde emulazione", Unit::None},
    {52, -1, DiagnosisWindow, DiagnosisText, "LabelAbilDiagnosi", "Abilitazione controlli",
     Unit::None},
    {53, -1, DiagnosisWindow, DiagnosisText, "LabelStatoDiagnosi", "Stato controlli", Unit::None},
    {60, 0, SensorWindow, SensorText, "LabelLivVuoto", "Livello di vuoto", Unit::None},
    {60, 1, SensorWindow, SensorText, "LabelLivRiserva", "Riserva", Unit::None},
    {60, 2, SensorWindow, SensorText, "LabelLiv1_4", "1/4", Unit::None},
    {60, 3, SensorWindow, SensorText, "LabelLiv2_4", "2/4", Unit::None},
    {60, 4, SensorWindow, SensorText, "LabelLiv3_4", "3/4", Unit::None},
    {60, 5, SensorWindow, SensorText, "LabelLivPieno", "Livello di pieno", Unit::None},
    {61, 0, GaugeWindow, GaugeText, "LabelIndicVuoto", "Indicazione di vuoto", Unit::None},
    {61, 1, GaugeWindow, GaugeText, "LabelLivRiserva", "Riserva", Unit::None},
    {61, 2, GaugeWindow, GaugeText, "LabelLiv1_4", "1/4", Unit::None},
    {61, 3, GaugeWindow, GaugeText, "LabelLiv2_4", "2/4", Unit::None},
    {61, 4, GaugeWindow, GaugeText, "LabelLiv3_4", "3/4", Unit::None},
    {61, 5, GaugeWindow, GaugeText, "LabelIndicPieno", "Indicazione di pieno", Unit::None},
};

const SetElsewhere* setElsewhere(int id, int index)
{
    for (const SetElsewhere& entry : ElsewhereValues)
        if (entry.id == id && entry.index == index)
            return &entry;
    return nullptr;
}

// The sensor type is set by the vehicle window's level sensor list, whose
// entry the window works out from the type and the optical bit.
constexpr int SensorType = 59;
const Row& sensorRow()
{
    return window(WindowName::Vehicle).rows[VehicleWindowRows::RowSensore];
}

// The caption as a report shows it: no accelerator mark, no closing colon.
QString plainCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

QString rowCaption(const DictionarySession& dictionary, const Row& row)
{
    const int length = row.captionLength > 0 ? row.captionLength : CaptionLength;
    return plainCaption(dictionary.text(row.caption, length, QString::fromUtf8(row.designText)));
}

QString entryText(const DictionarySession& dictionary, const Row& row, int position)
{
    const ListEntry& entry = row.entries[position];
    const QString design = QString::fromUtf8(entry.text);
    return entry.key ? dictionary.text(entry.key, row.entryLength, design) : design;
}

} // namespace

ParameterWording::ParameterWording(const DictionarySession& dictionary) : m_dictionary(dictionary)
{
}

QString ParameterWording::caption(int id, int index) const
{
    if (const Row* row = valueRowOf(id, index))
        return rowCaption(m_dictionary, *row);
    const Row* box = nullptr;
    if (optionOf(id, &box) && index < 0)
        return rowCaption(m_dictionary, *box);
    if (id == SensorType)
        return rowCaption(m_dictionary, sensorRow());
    if (const SetElsewhere* entry = setElsewhere(id, index))
        return plainCaption(m_dictionary.text(entry->windowKey, CaptionLength,
                                              QString::fromUtf8(entry->windowText))) +
               QStringLiteral(": ") +
               plainCaption(m_dictionary.text(entry->fieldKey, CaptionLength,
                                              QString::fromUtf8(entry->fieldText)));
    const ParameterTable::Description description = ParameterTable::descriptionOf(id);
    QString text = description.key
                       ? m_dictionary.text(description.key, ParameterTable::DescriptionLength,
                                           QString::fromUtf8(description.text))
                       : QString::number(id);
    if (index >= 0)
        text += QStringLiteral(" [%1]").arg(index);
    return text;
}

QStringList ParameterWording::differenceTexts(const ParameterDifference& difference,
                                              const ConfCar& before, const ConfCar& after) const
{
    const int id = difference.id;
    const int index = difference.index;
    if (difference.rawOnly)
        return {caption(id, index), rawText(difference.before), rawText(difference.after)};
    const Row* box = nullptr;
    const OptionBox* option = index < 0 ? optionOf(id, &box) : nullptr;
    if (option) {
        const bool was = optionOn(*option, before);
        const bool becomes = optionOn(*option, after);
        if (was != becomes || !valueRowOf(id, index))
            return {rowCaption(m_dictionary, *box), stateText(was), stateText(becomes)};
    }
    if (id == SensorType) {
        const Row& row = sensorRow();
        return {rowCaption(m_dictionary, row),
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
        const double position = std::floor(shown);
        return position == shown && position >= 0 && position < row->entryCount
                   ? entryText(m_dictionary, *row, int(position))
                   : number;
    }
    const SetElsewhere* entry = setElsewhere(id, index);
    return withUnit(number, entry ? entry->unit : Unit::None);
}

QString ParameterWording::withUnit(const QString& number, Unit unit) const
{
    if (unit == Unit::None)
        return number;
    return number + QLatin1Char(' ') +
           m_dictionary.text(unitKey(unit), UnitTextLength,
                             QString::fromUtf8(unitDesignText(unit)));
}

QString ParameterWording::rawText(double raw) const
{
    return Platform::formatGeneral(raw) + QStringLiteral(" (") +
           m_dictionary.text(KeyRawValue, WordLength, QStringLiteral("valore grezzo")) +
           QLatin1Char(')');
}

QString ParameterWording::stateText(bool on) const
{
    return on ? m_dictionary.text(KeyOn, WordLength, QStringLiteral("Attivo"))
              : m_dictionary.text(KeyOff, WordLength, QStringLiteral("Disattivo"));
}
