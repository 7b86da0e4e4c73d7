/*
 * Writes a window's texts from the dictionary by following a table of entries. Each entry names a
 * key, a length limit and a target: the window title, a kept text, a control's caption, or a list
 * item. runTranslationBlock wraps applyTranslationTable, opening the table before and closing it
 * after, and shows a coded error on failure. applyEntry sends each translated text to its target
 * through findControl and setCaption, which choose the setter by widget type.
 */
#include "TranslationBlock.h"

#include "TModuloLingua.h"
#include "platform/MessageBox.h"
#include "platform/TextFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

namespace {

// The control a caption entry names: the window's children (widgets,
// actions, menus), searched by object name.
QObject* findControl(QWidget* window, const QString& name)
{
    // findChild searches only descendants, so the window itself is checked first. For several
    // matches, the first one found wins.
    if (window->objectName() == name)
        return window;
    return window->findChild<QObject*>(name);
}

// A page of a tab set takes its caption as the tab's text.
bool setTabPageCaption(QWidget* page, const QString& text)
{
    // The search walks ancestors rather than only the parent, because a tab widget keeps its pages
    // inside an inner widget. The nearest tab widget decides.
    for (QWidget* ancestor = page->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(ancestor)) {
            const int index = tabs->indexOf(page);
            // A widget under a tab widget that is not one of its pages fails here; outer tab
            // widgets are not tried.
            if (index < 0)
                return false;
            tabs->setTabText(index, text);
            return true;
        }
    }
    return false;
}

bool setCaption(QObject* control, const QString& text)
{
    // The specific types are tested before the plain-widget case, because group boxes, labels and
    // buttons are all widgets too. Other widgets succeed only as tab pages.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
        return setTabPageCaption(widget, text);
    } else {
        return false;
    }
    return true;
}

// Applies one translated text; an empty reason means success.
QString applyEntry(QWidget* window, const TranslationEntry& entry, const QString& text,
                   KeptTexts* keptTexts)
{
    switch (entry.target) {
    case TranslationTarget::WindowCaption:
        window->setWindowTitle(text);
        return {};
    case TranslationTarget::KeptText:
        if (!keptTexts)
            return QStringLiteral("no place for kept texts");
        // A repeated key overwrites the earlier text in the hash.
        keptTexts->insert(QString::fromLatin1(entry.key), text);
        return {};
    case TranslationTarget::Caption: {
        QObject* control = findControl(window, entry.controlName());
        if (!control)
            return QStringLiteral("no control named %1").arg(entry.controlName());
        if (!setCaption(control, text))
            return QStringLiteral("%1 has no caption").arg(entry.controlName());
        return {};
    }
    case TranslationTarget::ListItem: {
        auto* list = window->findChild<QComboBox*>(entry.controlName());
        if (!list)
            return QStringLiteral("no list named %1").arg(entry.controlName());
        // The index must name an existing item. For example, itemIndex 3 in a list of 3 items
        // fails with "has no item 3".
        if (entry.itemIndex < 0 || entry.itemIndex >= list->count())
            return QStringLiteral("%1 has no item %2")
                .arg(entry.controlName())
                .arg(entry.itemIndex);
        list->setItemText(entry.itemIndex, text);
        return {};
    }
    }
    // Reached only by a target value outside the enum.
    return QStringLiteral("unknown target");
}

void showDatabaseProblem(QWidget* window, int errorCode)
{
    Platform::showError(window, databaseProblemMessage(errorCode), Platform::applicationTitle());
}

} // namespace

TranslationOutcome applyTranslationTable(const TModuloLingua& dictionary, QWidget* window,
                                         const TranslationTable& table, KeptTexts* keptTexts)
{
    TranslationOutcome outcome;
    for (const TranslationEntry& entry : table) {
        const QString key = QString::fromLatin1(entry.key);
        const std::optional<QString> text = dictionary.Translate(key, entry.maxLength);
        // The reason tells a closed table apart from a missing text in an open table. Both stop
        // the block.
        if (!text)
            outcome.reason = dictionary.IsDictionaryOpen()
                                 ? QStringLiteral("no text for %1 in language \"%2\"")
                                       .arg(key, dictionary.CurrentLanguage())
                                 : QStringLiteral("the dictionary table is not open");
        else
            outcome.reason = applyEntry(window, entry, *text, keptTexts);
        if (!outcome.reason.isEmpty()) {
            outcome.ok = false;
            outcome.failedKey = key;
            break;
        }
    }
    // The texts just written are as long as their language makes them.
    Platform::fitTexts(window);
    return outcome;
}

bool runTranslationBlock(QWidget* window, const TranslationTable& table, int errorCode,
                         KeptTexts* keptTexts, TModuloLingua* dictionary)
{
    if (!dictionary)
        dictionary = TModuloLingua::instance();
    // ok stays false when there is no dictionary or the table will not open, so the user sees the
    // coded message in those cases too.
    bool ok = false;
    if (dictionary && dictionary->OpenDictionary())
        ok = applyTranslationTable(*dictionary, window, table, keptTexts).ok;
    if (!ok)
        showDatabaseProblem(window, errorCode);
    // Closing happens even when opening failed, so no table is left open by a block.
    if (dictionary)
        dictionary->CloseDictionary();
    return ok;
}

QString databaseProblemMessage(int errorCode)
{
    // For example, errorCode 5 gives "Problemi col database multilingua (Codice 5)."
    return QStringLiteral("Problemi col database multilingua (Codice %1).").arg(errorCode);
}

QStringList keysOf(const TranslationTable& table)
{
    QStringList keys;
    for (const TranslationEntry& entry : table)
        keys.append(QString::fromLatin1(entry.key));
    return keys;
}
