#include "EditorWindow.h"

#include "RowEditor.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogFrame.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace {

constexpr int DesignWidth = 800;
constexpr int DesignHeight = 600;
constexpr int FontPixels = 16;
constexpr int NoteFontPixels = 12;

} // namespace

void frameEditorWindow(QDialog* window, const QString& caption)
{
    window->setWindowTitle(caption);
    Platform::setDialogFrameFlags(*window);
    QFont font = window->font();
    font.setPixelSize(FontPixels);
    window->setFont(font);
    window->resize(DesignWidth, DesignHeight);
    window->setWindowState(Qt::WindowMaximized);
}

QTabWidget* createPageControl(QDialog* window)
{
    auto* tabs = new QTabWidget(window);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    tabs->setGeometry(10, 10, DesignWidth - 20, 470);
    tabs->setFocusPolicy(Qt::NoFocus);
    return tabs;
}

EditorFooter EditorFooter::create(QDialog* window, RowEditor& editor, int top, bool withPicture,
                                  const QString& exitText)
{
    EditorFooter footer;
    QList<QWidget*> notConnected;
    if (withPicture) {
        footer.Image1 = Platform::makeLabel(window, "Image1", QString(), QRect(16, top, 40, 40));
        footer.Image1->setPixmap(window->style()->standardPixmap(QStyle::SP_MessageBoxWarning));
        notConnected << footer.Image1;
    }
    footer.LabelNonConnesso =
        Platform::makeLabel(window, "LabelNonConnesso", QStringLiteral("Centralina non connessa"),
                            QRect(withPicture ? 62 : 16, top + 8, 360, 24));
    Platform::setTextColour(footer.LabelNonConnesso, Qt::red);
    notConnected << footer.LabelNonConnesso;
    // Under the notice, in a smaller type: the footer has no other room.
    footer.LabelModificheLocali = Platform::makeLabel(
        window, "LabelModificheLocali", QStringLiteral("Le modifiche restano nel programma"),
        QRect(withPicture ? 62 : 16, top + 30, 370, 16));
    QFont small = footer.LabelModificheLocali->font();
    small.setPixelSize(NoteFontPixels);
    footer.LabelModificheLocali->setFont(small);
    notConnected << footer.LabelModificheLocali;
    footer.LabelLimiti = Platform::makeLabel(
        window, "LabelLimiti", QStringLiteral("Limiti non attivi"), QRect(16, top + 46, 400, 24));
    Platform::setTextColour(footer.LabelLimiti, Qt::red);
    footer.LabelLimiti->hide();
    footer.LabelGoVis =
        Platform::makeLabel(window, "LabelGoVis", QStringLiteral("F12 = Visualizzazione"),
                            QRect(16, top + 76, 400, 24));

    footer.ButtonEsci =
        Platform::makePushButton(window, "ButtonEsci", exitText, QRect(440, top + 54, 340, 40));
    QObject::connect(footer.ButtonEsci, &QPushButton::clicked, window, &QDialog::reject);

    editor.setNotConnectedWidgets(notConnected);
    editor.setLimitsLabel(footer.LabelLimiti);
    return footer;
}
