/*
 * Spreads one row editor's rows over the tabs of a page control. Each page holds the rows from its
 * first row up to the next page's first row. The editor's hooks call back here: a row change
 * brings that row's page forward, and PageUp and PageDown step through the visible tabs. A page
 * the user picks moves the arrow to its first usable row, and m_switching stops the window's own
 * page changes from doing the same.
 */
#include "EditorPages.h"

#include "RowEditor.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr int CaptionLeft = 40;
constexpr int ControlLeft = 520;
constexpr int EditWidth = 70;
constexpr int ListWidth = 120;
constexpr int FirstTop = 14;
constexpr int LargestPitch = 38;
constexpr int ArrowLeft = 4;

} // namespace

EditorPages::EditorPages(RowEditor& editor, QTabWidget* tabs, const QVector<int>& firstRows)
    : QObject(tabs), m_editor(editor), m_tabs(tabs), m_firstRows(firstRows)
{
    m_editor.setArrowLeft(ArrowLeft);
    m_editor.beforeRowChange = [this](int row) { showPageOf(row); };
    m_editor.windowKeys = [this](QKeyEvent* event) { return handleKey(event); };
    connect(m_tabs, &QTabWidget::currentChanged, this, &EditorPages::pageChanged);
}

EditorPages::EditorPages(RowEditor& editor, QTabWidget* tabs, const EditorRows::Window& table)
    : EditorPages(editor, tabs, QVector<int>(table.pageStarts, table.pageStarts + table.pageCount))
{
}

QWidget* EditorPages::addPage(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    tabs->addTab(page, QString::fromUtf8(caption));
    return page;
}

void EditorPages::layoutRows()
{
    // The room under the tab bar, less a small margin, is shared by all the lines of a page.
    const int pageHeight = m_tabs->height() - m_tabs->tabBar()->height() - 8;
    for (int page = 0; page < m_firstRows.size(); ++page) {
        const int first = m_firstRows[page];
        const int end = page + 1 < m_firstRows.size() ? m_firstRows[page + 1] : m_editor.rowCount();
        int lines = end - first;
        // Each heading inside the page takes a line of its own, so it adds one to the count.
        for (auto heading = m_headings.cbegin(); heading != m_headings.cend(); ++heading)
            lines += heading.key() >= first && heading.key() < end ? 1 : 0;
        // The pitch shrinks to fit and never exceeds LargestPitch, and max(1, ...) avoids dividing
        // by zero on an empty page. For example, 500 spare pixels over 20 lines give a pitch of
        // 25, and over 5 lines they give 100, which is capped to 38.
        const int pitch = std::min(LargestPitch, (pageHeight - FirstTop) / std::max(1, lines));
        int line = 0;
        for (int row = first; row < end; ++row, ++line) {
            // Every row is centred on its own line, whatever its control's height.
            if (QLabel* heading = m_headings.value(row)) {
                heading->adjustSize();
                heading->move(CaptionLeft,
                              FirstTop + line * pitch + pitch / 2 - heading->height() / 2);
                ++line;
            }
            const int middle = FirstTop + line * pitch + pitch / 2;
            QWidget* control = m_editor.control(row);
            const EditorRows::RowKind kind = m_editor.row(row).kind;
            // Edits and lists get fixed widths so their columns line up, while other controls keep
            // their hinted width.
            const int width = kind == EditorRows::RowKind::Edit   ? EditWidth
                              : kind == EditorRows::RowKind::List ? ListWidth
                                                                  : control->sizeHint().width();
            const int height = control->sizeHint().height();
            control->setGeometry(ControlLeft, middle - height / 2, width, height);
            QLabel* caption = m_editor.caption(row);
            caption->adjustSize();
            caption->move(CaptionLeft, middle - caption->height() / 2);
        }
    }
}

void EditorPages::addHeading(int row, QLabel* heading)
{
    m_headings.insert(row, heading);
}

int EditorPages::pageOfRow(int row) const
{
    int page = 0;
    // For example, with first rows {0, 10, 25}, row 12 gives page 1 and row 30 gives page 2. A row
    // below the first start gives page 0.
    while (page + 1 < m_firstRows.size() && row >= m_firstRows[page + 1])
        ++page;
    return page;
}

int EditorPages::activePage() const
{
    return m_tabs->currentIndex();
}

void EditorPages::startOnPage(int page)
{
    page = std::clamp(page, 0, int(m_firstRows.size()) - 1);
    m_editor.moveToRow(m_editor.nextReachable(m_firstRows[page] - 1));
}

void EditorPages::showPageOf(int row)
{
    const int page = pageOfRow(row);
    if (page == m_tabs->currentIndex())
        return;
    // pageChanged ignores the currentChanged signal this raises, so the arrow stays on the row
    // being moved to.
    m_switching = true;
    m_tabs->setCurrentIndex(page);
    m_switching = false;
}

void EditorPages::pageChanged(int index)
{
    // The index is -1 when the tabs have no current page.
    if (m_switching || index < 0)
        return;
    // The user chose the page: the arrow goes to its first usable row.
    startOnPage(index);
}

bool EditorPages::handleKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageUp) {
        stepPage(-1);
        return true;
    }
    if (event->key() == Qt::Key_PageDown) {
        stepPage(+1);
        return true;
    }
    return false;
}

void EditorPages::stepPage(int direction)
{
    const int count = m_tabs->count();
    int page = m_tabs->currentIndex();
    // Tries each tab at most once, wrapping round and skipping hidden ones. Adding count keeps the
    // index non-negative when stepping back from 0.
    for (int step = 0; step < count; ++step) {
        page = (page + direction + count) % count;
        if (m_tabs->isTabVisible(page)) {
            m_tabs->setCurrentIndex(page);
            return;
        }
    }
}
