#pragma once

#include <QString>

// Qt's own texts (standard buttons, the file dialogs) in the language the
// user chose: one translator for the run, replaced at every change.
namespace QtTexts {

// The dictionary key whose text, in each language column, is that
// language's code ("it", "en", "es", "fr", "de").
constexpr const char* KeyLanguageCode = "CodiceLingua";

// Installs Qt's translations for a language code, replacing the ones of the
// language before. False when Qt has none for it: Qt then speaks English.
bool useLanguage(const QString& code);

} // namespace QtTexts
