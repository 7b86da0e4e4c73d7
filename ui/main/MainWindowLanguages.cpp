/*
 * Holds the dictionary module through a guarded pointer, passes menu requests and clicks to it
 * once one is attached, and retranslates the window between opening and closing the module's
 * dictionary. Nothing reaches the module before attach.
 */
#include "MainWindowLanguages.h"

#include "lang/TModuloLingua.h"

#include <QAction>
#include <QMenu>

MainWindowLanguages::MainWindowLanguages(QWidget& window, const TranslationTable& table,
                                         KeptTexts& keptTexts)
    : m_window(window), m_table(table), m_keptTexts(keptTexts)
{
}

MainWindowLanguages::~MainWindowLanguages()
{
    // Deleting through the guarded pointer nulls it, so a destructor that follows freeDictionary
    // deletes a null pointer and does nothing.
    freeDictionary();
}

void MainWindowLanguages::attach(TModuloLingua* module, std::function<void(QAction*)> applier)
{
    m_dictionary = module;
    module->SetLanguageApplier(std::move(applier));
}

void MainWindowLanguages::freeDictionary()
{
    delete m_dictionary.data();
}

void MainWindowLanguages::fillMenu(QMenu& menu) const
{
    menu.clear();
    if (m_dictionary)
        menu.addActions(m_dictionary->PopupMenuLingue()->actions());
}

void MainWindowLanguages::itemClicked(QAction* item)
{
    if (m_dictionary)
        m_dictionary->LanguageItemClick(item);
}

std::optional<TranslationOutcome> MainWindowLanguages::retranslate(QAction* item)
{
    TModuloLingua* module = m_dictionary.data();
    if (!module || !module->DictionaryReady || !item)
        return std::nullopt;
    module->OpenDictionary();
    module->SetCurrentLanguage(item->objectName());
    const TranslationOutcome outcome =
        applyTranslationTable(*module, &m_window, m_table, &m_keptTexts);
    module->CloseDictionary();
    return outcome;
}
