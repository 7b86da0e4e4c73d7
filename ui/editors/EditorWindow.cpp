#include "EditorWindow.h"

#include "RowEditor.h"
#include "platform/Colours.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace {

constexpr int DesignWidth = 800;
constexpr int DesignHeight = 600;
constexpr int FontPixels = 16;

QLabel* makeLabel(QDialog* window, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, window);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

} // namespace

void frameEditorWindow(QDialog* window, const QString& caption)
{
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
        footer.Image1 = makeLabel(window, "Image1", QString(), QRect(16, top, 40, 40));
        footer.Image1->setPixmap(window->style()->standardPixmap(QStyle::SP_MessageBoxWarning));
        notConnected << footer.Image1;
    }
    footer.LabelNonConnesso =
        makeLabel(window, "LabelNonConnesso", QStringLiteral("Centralina non connessa"),
                  QRect(withPicture ? 62 : 16, top + 8, 360, 24));
    Platform::setTextColour(footer.LabelNonConnesso, Qt::red);
    notConnected << footer.LabelNonConnesso;
    footer.LabelLimiti = makeLabel(window, "LabelLimiti", QStringLiteral("Limiti non attivi"),
                                   QRect(16, top + 46, 400, 24));
    Platform::setTextColour(footer.LabelLimiti, Qt::red);
    footer.LabelLimiti->hide();
    footer.LabelGoVis = makeLabel(window, "LabelGoVis", QStringLiteral("F12 = Visualizzazione"),
                                  QRect(16, top + 76, 400, 24));

    footer.ButtonEsci = new QPushButton(exitText, window);
    footer.ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    footer.ButtonEsci->setGeometry(440, top + 54, 340, 40);
    // Enter belongs to the rows, never to a default button.
    footer.ButtonEsci->setAutoDefault(false);
    QObject::connect(footer.ButtonEsci, &QPushButton::clicked, window, &QDialog::reject);

    editor.setNotConnectedWidgets(notConnected);
    editor.setLimitsLabel(footer.LabelLimiti);
    return footer;
}
