#pragma once

#include "DictionaryTable.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

// The dictionary module: owns the dictionary table and the language menu.
// One instance for the run, created at start-up and freed when the main
// window closes; TModuloLingua::instance() reaches it.
class TModuloLingua : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* DictionaryFileName = DictionaryTable::FileName;
    static constexpr const char* KeyColumn = "IDENTIF";
    static constexpr const char* LanguageNameKey = "MenuLingua";
    static constexpr int LanguageCaptionLength = 12;
    static constexpr int LanguageButtonSize = 50;
    // Shown (by the start-up) when LoadDictionary fails.
    static const char* const FatalLoadMessage;

    explicit TModuloLingua(QObject* parent = nullptr);
    ~TModuloLingua() override;

    // The live instance (the last one created and not yet destroyed), or null.
    static TModuloLingua* instance();

    // Reads the table tableName in folder and builds one language item per
    // column after IDENTIF, its caption the first 12 characters of the
    // column's "MenuLingua" text. Leaves the table closed. On failure (missing
    // or unreadable file, a column without a "MenuLingua" text) returns false
    // with errorText, and the menu keeps the items made before the failure.
    bool LoadDictionary(const QString& folder, const QString& tableName,
                        QString* errorText = nullptr);

    // The table component: opened for each translation block and closed at
    // its end. Opening an open table reads it again.
    bool OpenDictionary(QString* errorText = nullptr);
    void CloseDictionary();
    bool IsDictionaryOpen() const { return Dizionario.isOpen(); }
    QString DictionaryPath() const { return m_path; }

    // Fails (nothing) when the table is closed, no row matches, the cell is
    // empty or column names no column (also when it is empty).
    std::optional<QString> LookupText(const QString& key, const QString& column) const;
    // The first maxLength characters of LookupText(key, CurrentLanguage).
    std::optional<QString> Translate(const QString& key, int maxLength) const;

    // Set once LoadDictionary has succeeded at start-up.
    bool DictionaryReady = false;

    QString CurrentLanguage() const { return m_currentLanguage; }
    // Only ApplyLanguage sets it (through LanguageItemClick).
    void SetCurrentLanguage(const QString& column) { m_currentLanguage = column; }

    // The language menu: one checkable item per language column, in column
    // order, object name = column name; exclusive (one radio group).
    QMenu* PopupMenuLingue() const { return m_menu; }
    int LanguageCount() const;
    QAction* LanguageItem(int index) const;
    int IndexOfLanguageItem(const QAction* item) const;

    // Performs the click of item index; does nothing when index is out of range.
    void SelectLanguage(int index);
    // Marks item checked, calls the language applier (the main window's
    // ApplyLanguage, which sets CurrentLanguage and retranslates), then stores
    // the item's index as the Language setting. Every item's click runs it.
    void LanguageItemClick(QAction* item);
    void SetLanguageApplier(std::function<void(QAction*)> applyLanguage);

    // Builds one 50 x 50 tool button per language on toolBar, named the
    // item's name followed by its index, empty caption, hint = the item's
    // caption without its first "&", property "Tag" = index, its picture
    // <programFolder>/immagini/<column>.bmp (transparent colour taken from the
    // pixel at 0,0; no picture when it does not load). The property
    // "ImageIndex" records the picture's position among those loaded, or -2.
    // onClick runs with the clicked button.
    QList<QToolButton*> BuildLanguageButtons(QToolBar* toolBar, const QString& programFolder,
                                             const std::function<void(QToolButton*)>& onClick);

    // Makes the language menu the context menu (right click) of window.
    void AttachContextMenu(QWidget* window);

    // The path of a language's picture.
    static QString LanguagePicturePath(const QString& programFolder, const QString& column);
    // A caption with its first "&" removed (unchanged without one).
    static QString WithoutFirstAmpersand(const QString& caption);

private:
    void clearLanguageItems();

    DictionaryTable Dizionario;

    QString m_path;
    QString m_currentLanguage;
    QMenu* m_menu = nullptr;
    QActionGroup* m_group = nullptr;
    std::function<void(QAction*)> m_applyLanguage;
};
