/*
 * Builds and runs the language menu from the dictionary table and answers text lookups in the
 * current language. LoadDictionary opens the table, makes one checkable action per language
 * column, and closes it again. Later lookups need the table reopened through OpenDictionary.
 * Clicking an item, or SelectLanguage, goes through LanguageItemClick: it installs Qt's texts,
 * calls the applier set with SetLanguageApplier, and stores the index as a setting. The same items
 * also feed the toolbar buttons and the context menu, so all three stay in step.
 */
#include "TModuloLingua.h"

#include "QtTexts.h"

#include "GlobalData.h"

#include <QAction>
#include <QActionGroup>
#include <QBitmap>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

const char* const TModuloLingua::FatalLoadMessage =
    "Errore critico: problemi col database multilingua.\nImpossibile continuare.";

namespace {
TModuloLingua* liveInstance = nullptr;
}

// The menu has no parent, so the destructor deletes it. The group is parented to this object.
TModuloLingua::TModuloLingua(QObject* parent)
    : QObject(parent), m_menu(new QMenu), m_group(new QActionGroup(this))
{
    m_menu->setObjectName(QStringLiteral("PopupMenuLingue"));
    m_group->setExclusive(true);
    // The last instance built becomes the one that instance() returns.
    liveInstance = this;
}

TModuloLingua::~TModuloLingua()
{
    // An older instance being destroyed must not clear the pointer to a newer one.
    if (liveInstance == this)
        liveInstance = nullptr;
    delete m_menu;
}

TModuloLingua* TModuloLingua::instance()
{
    return liveInstance;
}

bool TModuloLingua::LoadDictionary(const QString& folder, const QString& tableName,
                                   QString* errorText)
{
    // The table is closed before m_path changes, so the previous file is never left open under a
    // new path.
    CloseDictionary();
    m_path = QDir(folder).filePath(tableName);
    if (!OpenDictionary(errorText))
        return false;

    // Items from an earlier load are deleted before the new ones are built, so a reload does not
    // double the menu.
    clearLanguageItems();
    const QStringList columns = Dizionario.columnNames();
    bool ok = true;
    // Column 0 is skipped because it holds the keys. With columns IDENTIF, it and en, two items
    // are made: "it" and "en".
    for (int column = 1; column < columns.size(); ++column) {
        const QString name = columns.at(column);
        const std::optional<QString> caption = LookupText(QLatin1String(LanguageNameKey), name);
        if (!caption) {
            if (errorText)
                *errorText = QStringLiteral("%1: column %2 has no \"%3\" text")
                                 .arg(m_path, name, QLatin1String(LanguageNameKey));
            ok = false;
            break;
        }
        // The caption is cut to LanguageCaptionLength (12) characters. The menu owns the action.
        auto* item = new QAction(caption->left(LanguageCaptionLength), m_menu);
        item->setObjectName(name);
        // Qt's own texts follow the item: its language code, read now, while
        // the table is open, rather than at every change.
        item->setData(LookupText(QString::fromLatin1(QtTexts::KeyLanguageCode), name)
                          .value_or(QString())
                          .trimmed());
        item->setCheckable(true);
        item->setActionGroup(m_group);
        // The lambda captures the item, so the handler knows which language was chosen. Using this
        // as the context drops the connection with the module.
        connect(item, &QAction::triggered, this, [this, item]() { LanguageItemClick(item); });
        m_menu->addAction(item);
    }
    // The table is closed on both success and failure. Callers reopen it for each translation
    // block.
    CloseDictionary();
    return ok;
}

bool TModuloLingua::OpenDictionary(QString* errorText)
{
    // With no path, the table is still closed, so IsDictionaryOpen reports false afterwards.
    if (m_path.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("no dictionary has been loaded");
        Dizionario.close();
        return false;
    }
    return Dizionario.open(m_path, errorText);
}

void TModuloLingua::CloseDictionary()
{
    Dizionario.close();
}

std::optional<QString> TModuloLingua::LookupText(const QString& key, const QString& column) const
{
    return Dizionario.lookup(key, column);
}

std::optional<QString> TModuloLingua::Translate(const QString& key, int maxLength) const
{
    // The lookup is against the current language column, so it fails when no language has been
    // applied yet.
    std::optional<QString> text = LookupText(key, m_currentLanguage);
    // A negative maxLength means no truncation. For example, "Example" with maxLength 4 gives
    // "Exam".
    if (text && maxLength >= 0)
        text->truncate(maxLength);
    return text;
}

int TModuloLingua::LanguageCount() const
{
    return m_menu->actions().size();
}

QAction* TModuloLingua::LanguageItem(int index) const
{
    const QList<QAction*> items = m_menu->actions();
    // Out-of-range indexes, including negative ones, give null rather than asserting.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

int TModuloLingua::IndexOfLanguageItem(const QAction* item) const
{
    // QList::indexOf needs a non-const pointer. The result is -1 for an item that is not in this
    // menu.
    return m_menu->actions().indexOf(const_cast<QAction*>(item));
}

void TModuloLingua::SelectLanguage(int index)
{
    // trigger() emits triggered, which reaches LanguageItemClick through the connection made in
    // LoadDictionary.
    if (QAction* item = LanguageItem(index))
        item->trigger();
}

void TModuloLingua::LanguageItemClick(QAction* item)
{
    const int index = IndexOfLanguageItem(item);
    // An item that is not in this menu is ignored, so nothing is changed or stored.
    if (index < 0)
        return;
    // trigger() toggles a checkable item; a radio item stays checked.
    item->setChecked(true);
    // The code was read while loading. An empty code makes useLanguage remove Qt's texts and
    // return false, and the click goes on regardless.
    QtTexts::useLanguage(item->data().toString());
    if (m_applyLanguage)
        m_applyLanguage(item);
    // The index, not the column name, is stored, so it depends on the column order in the table.
    if (GlobalData* settings = GlobalData::current())
        settings->SetNumber(GlobalData::LanguageKind, index);
}

void TModuloLingua::SetLanguageApplier(std::function<void(QAction*)> applyLanguage)
{
    m_applyLanguage = std::move(applyLanguage);
}

QList<QToolButton*>
TModuloLingua::BuildLanguageButtons(QToolBar* toolBar, const QString& programFolder,
                                    const std::function<void(QToolButton*)>& onClick)
{
    QList<QToolButton*> buttons;
    // The counter starts at -1, so the first picture that loads gets ImageIndex 0. With pictures
    // for items 0 and 2 only, the values are 0, -2 and 1.
    int loadedPictures = -1;
    const QList<QAction*> items = m_menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        QAction* item = items.at(i);
        auto* button = new QToolButton(toolBar);
        button->setObjectName(item->objectName() + QString::number(i));
        button->setFixedSize(LanguageButtonSize, LanguageButtonSize);
        button->setToolTip(WithoutFirstAmpersand(item->text()));
        button->setProperty("Tag", i);
        button->setAutoRaise(true);

        // A missing or unreadable file gives a null image, so the button has no icon.
        const QImage picture(LanguagePicturePath(programFolder, item->objectName()));
        if (!picture.isNull()) {
            QPixmap pixmap = QPixmap::fromImage(picture);
            // Every pixel with the colour of the top-left pixel becomes transparent.
            pixmap.setMask(pixmap.createMaskFromColor(picture.pixelColor(0, 0)));
            button->setIcon(QIcon(pixmap));
            button->setIconSize(picture.size());
            ++loadedPictures;
            button->setProperty("ImageIndex", loadedPictures);
        } else {
            button->setProperty("ImageIndex", -2);
        }
        if (onClick)
            connect(button, &QToolButton::clicked, button,
                    [onClick, button]() { onClick(button); });
        toolBar->addWidget(button);
        buttons.append(button);
    }
    return buttons;
}

void TModuloLingua::AttachContextMenu(QWidget* window)
{
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in window coordinates and is mapped to the screen for popup. The
    // context is m_menu, so the connection ends with the menu.
    connect(
        window, &QWidget::customContextMenuRequested, m_menu,
        [this, window](const QPoint& position) { m_menu->popup(window->mapToGlobal(position)); });
}

QString TModuloLingua::LanguagePicturePath(const QString& programFolder, const QString& column)
{
    // For example, folder /app and column en give /app/immagini/en.bmp.
    return QDir(programFolder).filePath(QStringLiteral("immagini/%1.bmp").arg(column));
}

QString TModuloLingua::WithoutFirstAmpersand(const QString& caption)
{
    QString text = caption;
    // Only the first '&' is removed: "&Save" becomes "Save", and "A&&B" becomes "A&B".
    const int ampersand = text.indexOf(QLatin1Char('&'));
    if (ampersand >= 0)
        text.remove(ampersand, 1);
    return text;
}

void TModuloLingua::clearLanguageItems()
{
    // The list is copied first because removeAction changes the menu's own list during the loop.
    const QList<QAction*> items = m_menu->actions();
    for (QAction* item : items) {
        m_menu->removeAction(item);
        delete item;
    }
}
