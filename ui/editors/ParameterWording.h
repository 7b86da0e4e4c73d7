#pragma once

#include <QString>

class DictionarySession;
struct EditorRow;

// How the configuration windows name a parameter and show its values, for
// texts made outside those windows (the difference report): the caption of
// the row that edits it, list choices as their item texts, numbers with the
// row's unit. A parameter no window edits is named by its identifier.
class ParameterWording
{
public:
    static constexpr const char* KeyParameter = "TestoParametro";
    static constexpr const char* KeyRawValue = "TestoValoreGrezzo";
    static constexpr const char* KeyOn = "TestoAttivo";
    static constexpr const char* KeyOff = "TestoDisattivo";

    explicit ParameterWording(const DictionarySession& dictionary);

    // The caption of the row that edits an identifier (index -1) or one of
    // its elements.
    QString caption(int id, int index) const;
    // A shown value as that row shows it; a raw cell value (raw) as a plain
    // number marked as raw.
    QString valueText(int id, int index, double value, bool raw) const;

    // The row that edits an identifier or an element; null when none does.
    static const EditorRow* rowOf(int id, int index);

private:
    const DictionarySession& m_dictionary;
};
