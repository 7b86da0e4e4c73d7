#pragma once

#include "lang/TranslationBlock.h"

#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;
class TModuloLingua;

// The main window's languages: the dictionary module it holds from the
// start-up on (and frees when it closes), the menu of languages, and the
// retranslation of the window with its kept texts.
class MainWindowLanguages
{
public:
    // window is retranslated with table; its kept texts go into keptTexts.
    MainWindowLanguages(QWidget& window, const TranslationTable& table, KeptTexts& keptTexts);
    ~MainWindowLanguages();
    MainWindowLanguages(const MainWindowLanguages&) = delete;
    MainWindowLanguages& operator=(const MainWindowLanguages&) = delete;

    // The dictionary module the start-up made; applier runs for every
    // language item the module applies.
    void attach(TModuloLingua* module, std::function<void(QAction*)> applier);
    void freeDictionary();

    // The items live in the dictionary module, which also shows them as the
    // context menu; menu gets them each time it opens.
    void fillMenu(QMenu& menu) const;
    // A language item was chosen: the module checks it, applies it and
    // stores its index.
    void itemClicked(QAction* item);
    // Retranslates the window in the language of item (named after its
    // dictionary column); nothing without an item or a loaded dictionary.
    std::optional<TranslationOutcome> retranslate(QAction* item);

private:
    QWidget& m_window;
    const TranslationTable& m_table;
    KeptTexts& m_keptTexts;
    QPointer<TModuloLingua> m_dictionary;
};
