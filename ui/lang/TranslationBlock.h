#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;
class TModuloLingua;

// How a window reads its captions and messages from the dictionary.
//
// A window declares its list once, as a static table, and runs it with one
// call when it is created:
//
//     const TranslationTable& TFormDiagnosi::translationTable()
//     {
//         static const TranslationTable table = {
//             captionOf("LabelAbilDiagnosi", 30),          // key = control name
//             captionOf("ButtonEsci", 20),
//             windowCaption("FinestraDiagnosi", 50),
//             keptText("LabelStatoErrore", 15),           // read later with keptTexts
//         };
//         return table;
//     }
//     ...
//     runTranslationBlock(this, translationTable(), DiagnosisErrorCode, &m_keptTexts);
//
// Every window class exposes its table as `static const TranslationTable&
// translationTable()`, so that a test can check that every key it uses is in
// every language of the shipped dictionary.

enum class TranslationTarget
{
    Caption,       // text of the control named objectName (label, button, check box,
                   // group box, action, menu, or a tab page: the tab's text)
    WindowCaption, // the window's title
    KeptText,      // a text the window keeps for later messages, stored under its key
    ListItem,      // item itemIndex of the drop-down list named objectName
};

struct TranslationEntry
{
    TranslationTarget target;
    const char* key;
    int maxLength;
    const char* objectName = nullptr; // Caption and ListItem; null means "the key"
    int itemIndex = -1;               // ListItem only

    QString controlName() const { return QString::fromLatin1(objectName ? objectName : key); }
};

using TranslationTable = std::vector<TranslationEntry>;

// Texts a window keeps for its messages, by dictionary key. A key that the
// block did not reach keeps whatever the window put there (empty by default).
using KeptTexts = QHash<QString, QString>;

inline TranslationEntry captionOf(const char* controlName, int maxLength)
{
    return {TranslationTarget::Caption, controlName, maxLength, nullptr, -1};
}
inline TranslationEntry captionOf(const char* controlName, const char* key, int maxLength)
{
    return {TranslationTarget::Caption, key, maxLength, controlName, -1};
}
inline TranslationEntry windowCaption(const char* key, int maxLength)
{
    return {TranslationTarget::WindowCaption, key, maxLength, nullptr, -1};
}
inline TranslationEntry keptText(const char* key, int maxLength)
{
    return {TranslationTarget::KeptText, key, maxLength, nullptr, -1};
}
inline TranslationEntry listItem(const char* listName, int itemIndex, const char* key,
                                 int maxLength)
{
    return {TranslationTarget::ListItem, key, maxLength, listName, itemIndex};
}

// The error code each window shows when its translation block fails.
enum TranslationErrorCode
{
    LiveViewErrorCode = 1,       // TFormVisualizza
    VehicleErrorCode = 2,        // TFormVettura, TFormSensore, TFormEmulazione
    OptionalErrorCode = 3,       // TFormConfOpt
    SoftwareErrorCode = 4,       // TFormConfSw
    DiagnosisErrorCode = 5,      // TFormDiagnosi
    IndicatorErrorCode = 6,      // TFormIndicatore
    FileManagementErrorCode = 7, // TFormFile
    ChartErrorCode = 8,          // TFormGrafico
    CustomerCodeErrorCode = 9    // TPasswordDlg
};

struct TranslationOutcome
{
    bool ok = true;
    QString failedKey; // the entry where the block stopped
    QString reason;    // why, for tests and diagnostics
};

// Applies the table's entries in order with dictionary.Translate; stops at
// the first entry that fails (missing key, empty text, no current language,
// no such control or list item). Entries after it are not touched. The
// dictionary table must already be open; nothing is shown to the user.
// The main window uses this directly, because its failure is fatal.
TranslationOutcome applyTranslationTable(const TModuloLingua& dictionary, QWidget* window,
                                         const TranslationTable& table,
                                         KeptTexts* keptTexts = nullptr);

// The whole translation block: opens the dictionary table, applies the
// table, on failure shows "Problemi col database multilingua (Codice n)."
// (application title, OK, error icon), and closes the table in every case.
// Uses TModuloLingua::instance() when dictionary is null; with no dictionary
// at all the block fails. Returns true when every entry was translated.
bool runTranslationBlock(QWidget* window, const TranslationTable& table, int errorCode,
                         KeptTexts* keptTexts = nullptr, TModuloLingua* dictionary = nullptr);

// The text of the failure message for a window's error code.
QString databaseProblemMessage(int errorCode);

// The keys a table uses, in table order.
QStringList keysOf(const TranslationTable& table);
