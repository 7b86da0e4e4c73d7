/*
 * Turns a parameter identifier and optional element index into display text by searching the row
 * tables of three configuration windows. rowOf scans those tables in a fixed order and returns the
 * first row whose parameter and element both match. caption and valueText then take that row's
 * caption, list entry or unit through the dictionary, falling back to the design text stored in
 * the row. Without a matching row, both fall back to wording built from the number itself.
 */
#include "ParameterWording.h"

#include "EditorRow.h"
#include "TFormConfOpt.h"
#include "TFormConfSw.h"
#include "TFormVettura.h"
#include "lang/DictionarySession.h"
#include "platform/NumberFormat.h"

namespace {

constexpr int CaptionLength = 70;
constexpr int WordLength = 30;

struct RowTable
{
    const EditorRow* rows;
    int count;
};

const RowTable& tableAt(int table)
{
    // A function-local static built on the first call from each window's rows(). rowOf indexes it
    // from 0 to TableCount - 1.
    static const RowTable tables[] = {
        {TFormVettura::rows(), TFormVettura::RowTotal},
        {TFormConfOpt::rows(), TFormConfOpt::RowTotal},
        {TFormConfSw::rows(), TFormConfSw::RowTotal},
    };
    return tables[table];
}
constexpr int TableCount = 3;

// The caption as a report shows it: no accelerator mark, no closing colon.
QString plainCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

ParameterWording::ParameterWording(const DictionarySession& dictionary) : m_dictionary(dictionary)
{
}

const EditorRow* ParameterWording::rowOf(int id, int index)
{
    // Tables are searched in their listed order and rows from first to last, so when two rows edit
    // the same element the earliest one is returned.
    for (int table = 0; table < TableCount; ++table) {
        const RowTable& rows = tableAt(table);
        for (int row = 0; row < rows.count; ++row)
            if (rows.rows[row].parameterId == id && rows.rows[row].elementIndex == index)
                return &rows.rows[row];
    }
    return nullptr;
}

QString ParameterWording::caption(int id, int index) const
{
    if (const EditorRow* row = rowOf(id, index)) {
        // A row whose captionLength is zero or less gets the default length of 70.
        const int length = row->captionLength > 0 ? row->captionLength : CaptionLength;
        return plainCaption(
            m_dictionary.text(row->caption, length, QString::fromUtf8(row->designText)));
    }
    QString text = m_dictionary.text(KeyParameter, WordLength, QStringLiteral("Parametro %1"));
    // A text with %1 takes the identifier in its place; any other text gets it appended after a
    // space. With the fallback text, id 12 and index 3, the result is "Parametro 12 [3]".
    text = text.contains(QLatin1String("%1")) ? text.arg(id)
                                              : text + QLatin1Char(' ') + QString::number(id);
    if (index >= 0)
        text += QStringLiteral(" [%1]").arg(index);
    return text;
}

QString ParameterWording::valueText(int id, int index, double value, bool raw) const
{
    const QString number = Platform::formatGeneral(value);
    if (raw)
        return number + QStringLiteral(" (") +
               m_dictionary.text(KeyRawValue, WordLength, QStringLiteral("valore grezzo")) +
               QLatin1Char(')');
    const EditorRow* row = rowOf(id, index);
    if (!row)
        return number;
    switch (row->kind) {
    case RowControl::List: {
        const int position = int(value);
        // Only a whole, in-range value names an entry. A value of 2.5 or -1, or a position at or
        // past entryCount, shows as the plain number.
        if (position != value || position < 0 || position >= row->entryCount)
            return number;
        const ListEntry& entry = row->entries[position];
        const QString design = QString::fromUtf8(entry.text);
        // An entry without a key is shown by its design text, untranslated.
        return entry.key ? m_dictionary.text(entry.key, row->entryLength, design) : design;
    }
    case RowControl::Check:
        return value != 0 ? m_dictionary.text(KeyOn, WordLength, QStringLiteral("Attivo"))
                          : m_dictionary.text(KeyOff, WordLength, QStringLiteral("Disattivo"));
    case RowControl::Edit:
        break;
    }
    // Only edit rows reach this point. A unit, when the row has one, follows the number after a
    // space.
    if (row->unit == RowUnit::None)
        return number;
    return number + QLatin1Char(' ') +
           m_dictionary.text(unitKey(row->unit), UnitTextLength,
                             QString::fromUtf8(unitDesignText(row->unit)));
}
