/*
 * Builds the program's message texts. messageText looks a key up through a short-lived
 * DictionarySession, and withNumber fills in %1 or appends the value. reasonText maps each file
 * problem to its own message. reportFailure joins template, native path and reason in one error
 * box.
 */
#include "Messages.h"

#include "DictionarySession.h"
#include "platform/MessageBox.h"

#include <QDir>

namespace Messages {

QString messageText(const char* key, const char* designText, int maxLength)
{
    // A new session per call opens the dictionary only if it was closed, and closes it again at
    // once.
    return DictionarySession().text(key, maxLength, QString::fromUtf8(designText));
}

QString withNumber(const QString& text, const QString& value)
{
    // Example: "Dato %1 danneggiato" with 7 gives "Dato 7 danneggiato"; a translation that lost
    // its %1 gets " 7" appended after a space instead.
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text + QLatin1Char(' ') + value;
}

QString withNumber(const QString& text, int number)
{
    return withNumber(text, QString::number(number));
}

QString reasonText(FileProblem::Kind kind, int record)
{
    switch (kind) {
    case FileProblem::CannotOpen:
        return messageText("MotivoApertura",
                           "Il file non si può aprire: non esiste o non è leggibile.");
    case FileProblem::CannotWrite:
        return messageText("MotivoScrittura",
                           "Il file non si può scrivere: cartella o disco non scrivibili.");
    case FileProblem::NotAFile:
        return messageText(
            "MotivoNonFile",
            "Il percorso indica una cartella o un dispositivo, non un file: non viene sostituito "
            "nulla.");
    case FileProblem::Empty:
        return messageText("MotivoFileVuoto", "Il file è vuoto.");
    case FileProblem::FirstLineTooLong:
        return messageText("MotivoPrimaRiga", "La prima riga del file è troppo lunga.");
    case FileProblem::BadHeader:
        return messageText("MotivoIntestazione", "L'intestazione del file è danneggiata.");
    case FileProblem::DamagedRecord:
        // Only the damaged-record reason carries a number, put in through withNumber so a
        // translation without %1 still shows it.
        return withNumber(
            messageText("MotivoRecord", "Il dato %1 del file è danneggiato o incompleto."), record);
    case FileProblem::NoRecords:
        return messageText("MotivoNessunDato", "Il file non contiene dati di configurazione.");
    // None has no reason, so the caller gets an empty text and reportFailure adds nothing.
    case FileProblem::None:
        break;
    }
    return QString();
}

void reportFailure(QWidget* parent, const QString& caption, const QString& messageTemplate,
                   const QString& path, const QString& reason)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    // Without %1 in the template, the path goes on a line of its own after it.
    QString text = messageTemplate.contains(QLatin1String("%1"))
                       ? messageTemplate.arg(shownPath)
                       : messageTemplate + QLatin1Char('\n') + shownPath;
    // An empty reason adds no blank lines to the box.
    if (!reason.isEmpty())
        text += QLatin1String("\n\n") + reason;
    Platform::showError(parent, text, caption);
}

} // namespace Messages
