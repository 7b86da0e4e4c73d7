#pragma once

#include "EditorRows.h"
#include "ScreenFit.h"
#include "lang/TranslationBlock.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <initializer_list>

class ConfCar;
class EcuLink;
class EcuSession;
class EditorPages;
class QLabel;
class QPushButton;
class QShowEvent;
class QTabWidget;
class RowEditor;
struct EditorVariations;

// What every configuration window shares: the row editor over the window's
// table of rows, the frame (design caption, dialog border, the 16-pixel
// font, the 800 x 600 design, maximised), the pages of the tabbed windows,
// the footer, the translation and the filling on being shown. A window
// gives its table, its layout and its special row handlers, and says what
// filling it means.
class EditorWindow : public QDialog
{
public:
    ~EditorWindow() override;

    RowEditor& editor() { return *m_editor; }
    const KeptTexts& keptTexts() const { return m_keptTexts; }
    // Null for an untabbed window.
    QTabWidget* pages() const { return PageControl1; }

    // Tabbed windows. In: the low byte is the page to open on. Out: the page
    // it was closed on.
    int Tag = 0;

    void done(int result) override;

    // Controls, named as their object names. Below the rows: the
    // not-connected indication (with a picture in some windows), the limits
    // label, the F12 label and the exit button.
    QLabel* Image1 = nullptr; // null when the window has no picture
    QLabel* LabelNonConnesso = nullptr;
    // Beside it while not connected: edits stay in the program.
    QLabel* LabelModificheLocali = nullptr;
    QLabel* LabelLimiti = nullptr;
    QLabel* LabelGoVis = nullptr;
    QPushButton* ButtonEsci = nullptr;
    QTabWidget* PageControl1 = nullptr; // null for an untabbed window

protected:
    enum class Filling
    {
        // On the first showing only, translated once at construction.
        Once,
        // On every showing, translation included.
        EveryShowing
    };
    struct Design
    {
        const char* objectName;
        const char* caption; // the design text of the window caption
        EditorRows::WindowName table;
        const EditorVariations* profile;
        const TranslationTable& (*translation)();
        int errorCode;
        Filling filling;
    };
    struct PageDesign
    {
        const char* name;
        const char* caption;
    };

    // session: as the window's opener has it. Creates the row editor and
    // frames the window; the window then attaches its handlers, builds its
    // form and calls finishConstruction.
    EditorWindow(QWidget* owner, const Design& design, EcuSession& session);
    // Scales the window to the screen, translates a window filled once and
    // starts the row editor.
    void finishConstruction();

    // Fills the rows from the store: see Filling.
    virtual void fillWindow() = 0;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Runs the translation block and hands the kept texts to the row editor.
    void translate();

    // The page control with these pages, above the footer, and every row's
    // controls on its page. The row editor owns the keyboard, so the tabs
    // never take the focus.
    QVector<QWidget*> createPages(std::initializer_list<PageDesign> pages);
    // The footer, placed from a top edge of the 800 x 600 design and wired
    // to the row editor.
    void createFooter(int top, bool withPicture, const QString& exitText);

    void showConnectionState();
    // A row that only a mono Bosch TPS uses.
    void showOnlyWithMonoBoschTps(int row);
    // The arrow on the first usable row of the page Tag names.
    void startOnGivenPage();

    const EditorRows::Window& table() const;

    EcuSession& m_session;
    ConfCar* m_confCar = nullptr;
    EcuLink* m_link = nullptr;
    RowEditor* m_editor = nullptr;
    EditorPages* m_pages = nullptr;
    KeptTexts m_keptTexts;

private:
    Design m_design;
    ScreenFit::Factor m_scale;
    int m_centringOffset = 0;
    bool m_filled = false;
};
