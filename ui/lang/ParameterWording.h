#pragma once

#include "EditorRows.h"
#include "ParameterNames.h"

#include <QString>
#include <QStringList>

class ConfCar;
class DictionarySession;
struct ParameterDifference;

// How the program names a value and shows it, for texts made outside the
// configuration windows (the difference report): names as ParameterNames
// gives them, from the dictionary; values as the editors show them, list
// choices as their items, option states as "on" and "off".
class ParameterWording
{
public:
    static constexpr const char* KeyRawValue = "TestoValoreGrezzo";
    static constexpr const char* KeyOn = "TestoAttivo";
    static constexpr const char* KeyOff = "TestoDisattivo";

    explicit ParameterWording(const DictionarySession& dictionary);

    // The name of an identifier (index -1) or of one of its elements.
    QString caption(int id, int index) const;
    // One difference as the report shows it: its name, the value before and
    // the value after. A change of an option's state is told as the option
    // box; while the option is on in both, the value row tells the change.
    QStringList differenceTexts(const ParameterDifference& difference, const ConfCar& before,
                                const ConfCar& after) const;
    // The report's rows for a difference: its own, and for an option switched
    // on, the value sent with it (its "before" left empty: it meant nothing
    // while the option was off).
    QList<QStringList> differenceRows(const ParameterDifference& difference, const ConfCar& before,
                                      const ConfCar& after) const;

private:
    QString valueText(int id, int index, double stored) const;
    QString rawText(double raw) const;
    QString stateText(bool on) const;
    QString withUnit(const QString& number, EditorRows::Unit unit) const;

    const DictionarySession& m_dictionary;
    ParameterNames::Texts m_texts;
};
