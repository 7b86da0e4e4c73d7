/*
 * Turns simulator options given as text into SimOptions' fields. parse splits a list on commas and
 * each item at its first '=', then hands name and value to set, which finds the field by name
 * among identification bytes, numeric counters, on/off flags, file paths and the refuse list, and
 * checks the value before storing it. Parsing stops at the first bad item, and the items before it
 * stay applied. descriptions lists the same names with help texts.
 */
#include "SimOptions.h"

#include <QStringList>

namespace {

// The text is trimmed, and base 0 follows the C convention, so "31", "0x1F" and "037" all give 31.
// Both bounds are inclusive, and *value is left alone on failure.
bool toNumber(const QString& text, int minimum, int maximum, int* value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 0);
    if (!ok || number < minimum || number > maximum)
        return false;
    *value = number;
    return true;
}

// errorText may be null; the result is always false so callers can return it directly.
bool fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

} // namespace

QList<SimOptions::Description> SimOptions::descriptions()
{
    return {
        {"hardware", "N", "identification byte 0, the hardware code (0-255, default 7)"},
        {"kind", "N", "identification byte 1, the ECU kind (0-255, default 0)"},
        {"features", "N", "identification byte 2, feature bits (0-255, default 1)"},
        {"version", "N", "identification byte 3, the firmware version (0-255, default 31)"},
        {"drop", "N", "do not send every Nth answer (0: none)"},
        {"garble", "N", "send every Nth answer with a wrong checksum (0: none)"},
        {"silent-after", "N", "answer nothing after N requests (0: never)"},
        {"refuse", "P[:P...]", "refuse writes of these parameter numbers with status 0x01"},
        {"busy-ms", "MS", "how long the ECU is busy after an erase (default 2000)"},
        {"stuck-lambda", "0|1", "the lambda probe stays at one voltage (a dead probe)"},
        {"engine", "0|1", "0: the engine stands still and changes nothing by itself (default 1)"},
        {"baud", "N",
         "answer at the pace of an N-baud line: each answer waits for the wire time of its "
         "request and of itself, 10 bits a byte (0: at once, the default)"},
        {"cable-pulled-file", "PATH",
         "while a file exists at PATH the ECU's cable is pulled out: it answers nothing"},
        {"adapter-pulled-file", "PATH",
         "while a file exists at PATH the USB adapter is pulled out: its port is gone (ecu-sim "
         "closes its pseudo-terminal and opens a new one once the file is gone)"},
    };
}

bool SimOptions::set(const QString& name, const QString& value, QString* errorText)
{
    // One message for every value error of this name, quoting the value as it was given.
    const QString badValue =
        QStringLiteral("bad value \"%1\" for simulator option %2").arg(value, name);
    int number = 0;
    // The position in this list is the identification byte's index: hardware 0, kind 1, features
    // 2, version 3.
    const int identificationIndex =
        QStringList{"hardware", "kind", "features", "version"}.indexOf(name);
    if (identificationIndex >= 0) {
        if (!toNumber(value, 0, 255, &number))
            return fail(errorText, badValue);
        identification[size_t(identificationIndex)] = quint8(number);
        return true;
    }
    // All five counters share one range, 0 to 1000000: "baud=9600" stores 9600, while "drop=-1"
    // fails.
    int* counter = name == "drop"           ? &dropEvery
                   : name == "garble"       ? &garbleEvery
                   : name == "silent-after" ? &silentAfter
                   : name == "busy-ms"      ? &eraseBusyMs
                   : name == "baud"         ? &baud
                                            : nullptr;
    if (counter) {
        if (!toNumber(value, 0, 1000000, &number))
            return fail(errorText, badValue);
        *counter = number;
        return true;
    }
    // Only 0 and 1 are accepted; "2" or "yes" is refused.
    bool* flag = name == "stuck-lambda" ? &lambdaStuck
                 : name == "engine"     ? &engineRunning
                                        : nullptr;
    if (flag) {
        if (!toNumber(value, 0, 1, &number))
            return fail(errorText, badValue);
        *flag = number != 0;
        return true;
    }
    QString* path = name == "cable-pulled-file"     ? &cablePulledFile
                    : name == "adapter-pulled-file" ? &adapterPulledFile
                                                    : nullptr;
    if (path) {
        // A blank path is refused, so set cannot put a path back to empty.
        if (value.trimmed().isEmpty())
            return fail(errorText, badValue);
        *path = value.trimmed();
        return true;
    }
    // Pieces between colons are parsed, empty ones skipped and duplicates merged: "3::7:3" gives
    // {3, 7}. The set is only replaced once every piece parsed, so a bad piece keeps the earlier
    // list, while an empty value clears it.
    if (name == "refuse") {
        QSet<int> numbers;
        for (const QString& item : value.split(':', Qt::SkipEmptyParts)) {
            if (!toNumber(item, 0, 255, &number))
                return fail(errorText, badValue);
            numbers.insert(number);
        }
        refusedWrites = numbers;
        return true;
    }
    return fail(errorText, QStringLiteral("unknown simulator option \"%1\"").arg(name));
}

bool SimOptions::parse(const QString& text, QString* errorText)
{
    // Empty items are skipped, so "kind=2,,drop=5" works and an empty text succeeds without
    // changing anything.
    for (const QString& item : text.split(',', Qt::SkipEmptyParts)) {
        // Only the first '=' divides, so the value may contain further '=' signs; the name is
        // trimmed here and the value later by set.
        const int equals = item.indexOf('=');
        if (equals < 0)
            return fail(errorText,
                        QStringLiteral("simulator option \"%1\" needs a value (name=value)")
                            .arg(item.trimmed()));
        if (!set(item.left(equals).trimmed(), item.mid(equals + 1), errorText))
            return false;
    }
    return true;
}
