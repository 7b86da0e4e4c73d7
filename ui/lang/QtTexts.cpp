/*
 * Loads Qt's own translations for a language code and keeps exactly one of them installed; a
 * static holder owns it between calls.
 */
#include "QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace QtTexts {

bool useLanguage(const QString& code)
{
    static std::unique_ptr<QTranslator> installed;
    // The old translator goes first, so an empty code or a failed load leaves none installed and
    // returns false.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    if (code.isEmpty() || !translator->load(QStringLiteral("qtbase_") + code,
                                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

} // namespace QtTexts
