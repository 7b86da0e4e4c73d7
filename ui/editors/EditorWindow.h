#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QTabWidget;
class RowEditor;

// The frame every configuration window shares: its design caption, a
// dialog border, the 16-pixel window font, the 800 x 600 design size, and
// maximised.
void frameEditorWindow(QDialog* window, const QString& caption);

// The page control of the tabbed windows, above the footer. The row editor
// owns the keyboard, so the tabs never take the focus.
QTabWidget* createPageControl(QDialog* window);

// What every configuration window has below its rows: the not-connected
// indication (with a picture in some windows), the limits label, the F12
// label and the exit button, placed from a top edge of the 800 x 600 design
// and wired to the row editor.
struct EditorFooter
{
    QLabel* Image1 = nullptr; // null when the window has no picture
    QLabel* LabelNonConnesso = nullptr;
    // Beside it while not connected: edits stay in the program.
    QLabel* LabelModificheLocali = nullptr;
    QLabel* LabelLimiti = nullptr;
    QLabel* LabelGoVis = nullptr;
    QPushButton* ButtonEsci = nullptr;

    static EditorFooter create(QDialog* window, RowEditor& editor, int top, bool withPicture,
                               const QString& exitText);
};
