#pragma once

#include "lang/TranslationBlock.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QShowEvent;
class QToolBar;
class QToolButton;

// The start-up screen: the program's picture, one button per language and a
// prompt. Tag carries the choice back: the index of the clicked language
// button, -1 after Enter, 0 when it was closed any other way.
// By keyboard, Left and Right (and Tab) move a visible focus along the
// language buttons and Enter takes the focused one; the focus starts on the
// stored language, so Enter without moving keeps it (Tag -1).
class TFormSplash : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 374;
    static constexpr int DesignHeight = 310;
    static constexpr int ToolBarHeight = 44;
    static constexpr int PromptLength = 70;
    // Room the prompt keeps from the window's edges.
    static constexpr int PromptMargin = 4;

    // Its one text, the prompt, read in the stored language before any
    // language is applied (for the dictionary's key check).
    static const TranslationTable& translationTable();

    explicit TFormSplash(QWidget* owner);

    // Loads the start-up picture; false (design size kept) when it cannot.
    bool LoadPicture();
    // A language button was clicked: Tag = its language index; close.
    void LanguageButtonClick(QToolButton* button);
    // Puts the prompt in place, as wide as the screen.
    void SetPrompt(const QString& text);
    // Once the language buttons are on the tool bar: lets the keyboard reach
    // them and puts the focus on the stored language's button.
    void OfferLanguages(int storedLanguage);

    int Tag = 0;

    QLabel* ImageSplash = nullptr;
    QToolBar* ToolBarLingue = nullptr;
    QLabel* LabelAvvio = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void FormKeyDown(QKeyEvent* event);

private:
    void placeControls();
    QList<QToolButton*> languageButtons() const;
    void moveFocus(int step);

    // The button the keyboard is on, drawn with the focus, and whether the
    // user moved it from where it started.
    QToolButton* m_chosen = nullptr;
    bool m_moved = false;
};
