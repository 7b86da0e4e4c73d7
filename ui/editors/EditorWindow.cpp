/*
 * Builds the shared frame of a configuration window from its Design. The constructor makes the row
 * editor and frames the dialog. The concrete window then builds its form with createPages and
 * createFooter and calls finishConstruction, which scales the window, translates a Once window and
 * activates the editor. showEvent fills the rows on the first showing, or on every showing for
 * EveryShowing, and an editor refill also calls fillWindow. Tag carries the page in and out.
 */
#include "EditorWindow.h"

#include "EditorPages.h"
#include "RowEditor.h"

#include "ConfCar.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogFrame.h"
#include "platform/Platform.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>

#include <cmath>

namespace {

constexpr int DesignWidth = 800;
constexpr int DesignHeight = 600;
constexpr int FontPixels = 16;
constexpr int NoteFontPixels = 12;

constexpr int MonoBoschTps = 4;

} // namespace

EditorWindow::EditorWindow(QWidget* owner, const Design& design, EcuSession& session)
    : QDialog(owner), m_session(session), m_confCar(session.store()), m_link(session.link()),
      m_design(design)
{
    setObjectName(QLatin1String(design.objectName));
    // The editor exists before the form does; createPages and createFooter hand it their widgets
    // later.
    m_editor = new RowEditor(this, table(), *design.profile, session);

    setWindowTitle(QString::fromUtf8(design.caption));
    Platform::setDialogFrameFlags(*this);
    QFont windowFont = font();
    windowFont.setPixelSize(FontPixels);
    setFont(windowFont);
    resize(DesignWidth, DesignHeight);
    // resize gives the design size for the restored window, while the window itself opens
    // maximised.
    setWindowState(Qt::WindowMaximized);
}

EditorWindow::~EditorWindow() = default;

const EditorRows::Window& EditorWindow::table() const
{
    return EditorRows::window(m_design.table);
}

void EditorWindow::finishConstruction()
{
    // Maximised: the design fits under the title bar, or its footer is cut.
    m_scale = Platform::scaleToScreen(this, DesignHeight + Platform::titleBarHeight(this));
    if (m_design.filling == Filling::Once)
        translate();
    // Another ECU's values may call for other rows and pages.
    m_editor->setRefill([this] { fillWindow(); });
    m_editor->activate();
}

void EditorWindow::translate()
{
    // m_keptTexts is passed by address to the block and then given to the editor, so the editor
    // sees whatever the block left there.
    runTranslationBlock(this, m_design.translation(), m_design.errorCode, &m_keptTexts);
    m_editor->setKeptTexts(m_keptTexts);
}

void EditorWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // On a screen wider than the design's shape the controls stay in the
    // middle, not in a corner.
    Platform::keepDesignCentred(
        this, Platform::mulDiv(DesignWidth, m_scale.numerator, m_scale.denominator),
        &m_centringOffset);
}

void EditorWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows never refill. A Once window fills only on its first non-spontaneous
    // showing, and an EveryShowing window fills on each one.
    if (event->spontaneous() || (m_filled && m_design.filling == Filling::Once))
        return;
    m_filled = true;
    fillWindow();
}

void EditorWindow::done(int result)
{
    // An untabbed window leaves Tag as it was given.
    if (m_pages)
        Tag = m_pages->activePage();
    QDialog::done(result);
}

QVector<QWidget*> EditorWindow::createPages(std::initializer_list<PageDesign> pages)
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(10, 10, DesignWidth - 20, 470);
    PageControl1->setFocusPolicy(Qt::NoFocus);
    QVector<QWidget*> created;
    for (const PageDesign& page : pages)
        created << EditorPages::addPage(PageControl1, page.name, page.caption);
    // m_pages must exist before createControls, because the lambda asks it on which page each row
    // lands.
    m_pages = new EditorPages(*m_editor, PageControl1, table());
    // created is captured by value, so the list of pages outlives this call.
    m_editor->createControls([this, created](int row) { return created[m_pages->pageOfRow(row)]; });
    return created;
}

void EditorWindow::createFooter(int top, bool withPicture, const QString& exitText)
{
    QList<QWidget*> notConnected;
    if (withPicture) {
        Image1 = Platform::makeLabel(this, "Image1", QString(), QRect(16, top, 40, 40));
        Image1->setPixmap(style()->standardPixmap(QStyle::SP_MessageBoxWarning));
        notConnected << Image1;
    }
    // Without the picture, the notices move left into its place.
    const int noticeLeft = withPicture ? 62 : 16;
    LabelNonConnesso =
        Platform::makeLabel(this, "LabelNonConnesso", QStringLiteral("Centralina non connessa"),
                            QRect(noticeLeft, top + 8, 360, 24));
    Platform::setTextColour(LabelNonConnesso, Qt::red);
    notConnected << LabelNonConnesso;
    // Under the notice, in a smaller type: the footer has no other room.
    LabelModificheLocali = Platform::makeLabel(this, "LabelModificheLocali",
                                               QStringLiteral("Le modifiche restano nel programma"),
                                               QRect(noticeLeft, top + 30, 370, 16));
    QFont small = LabelModificheLocali->font();
    small.setPixelSize(NoteFontPixels);
    LabelModificheLocali->setFont(small);
    notConnected << LabelModificheLocali;
    LabelLimiti = Platform::makeLabel(this, "LabelLimiti", QStringLiteral("Limiti non attivi"),
                                      QRect(16, top + 46, 400, 24));
    Platform::setTextColour(LabelLimiti, Qt::red);
    // The label starts hidden and is handed to the editor below.
    LabelLimiti->hide();
    LabelGoVis = Platform::makeLabel(this, "LabelGoVis", QStringLiteral("F12 = Visualizzazione"),
                                     QRect(16, top + 76, 400, 24));

    ButtonEsci =
        Platform::makePushButton(this, "ButtonEsci", exitText, QRect(440, top + 54, 340, 40));
    // The exit button rejects the dialog, so done still records the active page.
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);

    // The picture, the notice and the note are handed over together as the not-connected widgets.
    m_editor->setNotConnectedWidgets(notConnected);
    m_editor->setLimitsLabel(LabelLimiti);
}

void EditorWindow::showConnectionState()
{
    m_editor->refreshConnectionState();
}

void EditorWindow::showOnlyWithMonoBoschTps(int row)
{
    // Both ways: a refill may follow another ECU's TPS.
    m_editor->showRow(row, int(std::floor(m_confCar->GetParameter(ParameterId::TpsType))) ==
                               MonoBoschTps);
}

void EditorWindow::startOnGivenPage()
{
    // Only the low byte of Tag names the page, and startOnPage clamps an out-of-range value.
    m_pages->startOnPage(Tag & 0xFF);
}
