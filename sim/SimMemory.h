#pragma once

#include <QMap>
#include <QVector>
#include <QtGlobal>

// The simulated ECU's configuration memory with its factory values and the
// rules by which the ECU refuses reads and writes. Results are protocol
// status bytes.
class SimMemory
{
public:
    SimMemory();

    // Puts back every factory value (a new ECU, or an erase).
    void loadFactoryValues();

    bool exists(int number) const;
    // READ: one value, or every element of an array.
    quint8 read(int number, QVector<quint16>* values) const;
    // WRITE of a plain parameter.
    quint8 write(int number, int value);
    // WRITE_ELEMENT of one array element.
    quint8 writeElement(int number, int index, int value);

    // Direct access for the engine and for tests: no refusal rules.
    int value(int number, int index = 0) const;
    void setValue(int number, int value, int index = 0);
    // Every parameter with its values, for comparing two memories.
    QMap<int, QVector<int>> contents() const { return m_values; }

private:
    struct Entry
    {
        int number;
        int elements; // 0 for a plain parameter
        int maximum;
        QVector<int> factory;
    };
    static const QVector<Entry>& table();
    const Entry* entryOf(int number) const;

    QMap<int, QVector<int>> m_values;
};
