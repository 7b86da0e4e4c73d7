/*
 * Builds the caption and unit of a parameter identifier, or of one of its elements, from whichever
 * source names it first. caption tries these sources in a fixed order: the editor row that shows
 * the value, the option box holding it (whole identifier only), the vehicle window's sensor row,
 * the table of values set by other windows, and finally the parameter table's description or the
 * bare number. Every dictionary text except the description fallback goes through plainCaption.
 * unitOf checks the same value row and then the same table, and unitText turns a unit into
 * dictionary text.
 */
#include "ParameterNames.h"

#include "ParameterTable.h"

using namespace EditorRows;

namespace ParameterNames {

namespace {

// Used when a row gives no positive captionLength of its own, and for every window and field text
// in ElsewhereValues.
constexpr int CaptionLength = 70;

// A value no editor row shows, named as the window that sets it names it:
// that window's caption, then its field's.
struct SetElsewhere
{
    int id;
    // -1 names the whole identifier; 0 to 5 name the elements of 60 and 61, which own six cells
    // each in the parameter table.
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

// Identifiers 60 and 61 share field keys such as "LabelLiv1_4", but their window prefixes keep
// their captions apart.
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

// Matches id and index exactly, so setElsewhere(60, -1) finds nothing: every entry for 60 has an
// element index.
const SetElsewhere* setElsewhere(int id, int index)
{
    for (const SetElsewhere& entry : ElsewhereValues)
        if (entry.id == id && entry.index == index)
            return &entry;
    return nullptr;
}

// The sensor type is set by the vehicle window's level sensor list.
constexpr int SensorType = 59;

// " &Speed: " becomes "Speed". The first trim brings a colon with blanks after it to the end, and
// the second trim removes blanks left before it. Only one colon is dropped.
QString plainCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

QString rowCaption(const Row& row, const Texts& texts)
{
    const int length = row.captionLength > 0 ? row.captionLength : CaptionLength;
    return plainCaption(texts(row.caption, length, QString::fromUtf8(row.designText)));
}

QString caption(int id, int index, const Texts& texts)
{
    // A row that shows the value takes precedence over every other source.
    if (const Row* row = valueRowOf(id, index))
        return rowCaption(*row, texts);
    const Row* box = nullptr;
    // An element index skips the box and falls through to the later sources.
    if (optionOf(id, &box) && index < 0)
        return rowCaption(*box, texts);
    // Identifier 59 takes the sensor row's caption whatever the index.
    if (id == SensorType)
        return rowCaption(window(WindowName::Vehicle).rows[VehicleWindowRows::RowSensore], texts);
    // Gives "<window caption>: <field caption>".
    if (const SetElsewhere* entry = setElsewhere(id, index))
        return plainCaption(
                   texts(entry->windowKey, CaptionLength, QString::fromUtf8(entry->windowText))) +
               QStringLiteral(": ") +
               plainCaption(
                   texts(entry->fieldKey, CaptionLength, QString::fromUtf8(entry->fieldText)));
    // An identifier without a description is named by its number, so id 9 with index 2 gives "9
    // [2]".
    const ParameterTable::Description description = ParameterTable::descriptionOf(id);
    QString text = description.key ? texts(description.key, ParameterTable::DescriptionLength,
                                           QString::fromUtf8(description.text))
                                   : QString::number(id);
    if (index >= 0)
        text += QStringLiteral(" [%1]").arg(index);
    return text;
}

Unit unitOf(int id, int index)
{
    // A list row has no unit; any other row takes its value's unit.
    if (const Row* row = valueRowOf(id, index))
        return row->kind == RowKind::List ? Unit::None : row->value->unit;
    // Option boxes and identifiers named only by description get None.
    const SetElsewhere* entry = setElsewhere(id, index);
    return entry ? entry->unit : Unit::None;
}

QString unitText(Unit unit, const Texts& texts)
{
    // None skips the dictionary lookup and gives an empty string.
    if (unit == Unit::None)
        return {};
    return texts(unitKey(unit), UnitTextLength, QString::fromUtf8(unitDesignText(unit)));
}

} // namespace ParameterNames
