#pragma once

#include "EditorRows.h"

#include <QMap>
#include <QObject>
#include <QVector>

class QKeyEvent;
class QLabel;
class QTabWidget;
class QWidget;
class RowEditor;

// The page mechanics of the tabbed configuration windows: one arrow row
// runs across the rows of every page, and a row on another page brings its
// page forward; PageUp and PageDown go round the visible tabs; a page the
// user picks starts at its first usable row; the window opens on the page
// it was given and tells on which page it was closed.
class EditorPages : public QObject
{
    Q_OBJECT

public:
    // The pages' first rows, in page order (the pages' Tags).
    EditorPages(RowEditor& editor, QTabWidget* tabs, const QVector<int>& firstRows);
    // The pages of a window of the core's tables.
    EditorPages(RowEditor& editor, QTabWidget* tabs, const EditorRows::Window& table);

    // Creates one page per first row, with its object name and caption.
    static QWidget* addPage(QTabWidget* tabs, const char* name, const char* caption);
    // Places the rows of every page one under another, captions at the
    // left, controls at the right.
    void layoutRows();
    // A heading on a line of its own above row, over the rows that follow
    // it; layoutRows leaves that line free and puts the heading there.
    void addHeading(int row, QLabel* heading);

    int pageOfRow(int row) const;
    int activePage() const;
    // The arrow on the first usable row of a page (an unusable page gives
    // the next usable row, on whatever page it is).
    void startOnPage(int page);

    // Set while the window itself changes the page: the page change then
    // must not move the arrow again.
    bool isSwitchingPage() const { return m_switching; }

private:
    void showPageOf(int row);
    void pageChanged(int index);
    bool handleKey(QKeyEvent* event);
    void stepPage(int direction);

    RowEditor& m_editor;
    QTabWidget* m_tabs;
    QVector<int> m_firstRows;
    QMap<int, QLabel*> m_headings;
    bool m_switching = false;
};
