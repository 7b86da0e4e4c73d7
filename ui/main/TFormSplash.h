#pragma once

#include "lang/TranslationBlock.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QToolBar;
class QToolButton;

// The start-up screen: the program's picture, one button per language and a
// prompt. Tag carries the choice back: the index of the clicked language
// button, -1 after Enter, 0 when it was closed any other way.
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

    int Tag = 0;

    QLabel* ImageSplash = nullptr;
    QToolBar* ToolBarLingue = nullptr;
    QLabel* LabelAvvio = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void FormKeyDown(QKeyEvent* event);

private:
    void placeControls();
};
