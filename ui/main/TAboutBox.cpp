/*
 * Builds the About dialog at a fixed size: a bevelled panel holding a picture and four labels,
 * plus an OK button that accepts. run creates the box, lets prepare fill in the caption, the
 * versions, the notice and the picture, runs it modally and frees it on return. The picture and
 * the program icon come from a resource that is initialised before either path is used. The box
 * recentres on the screen each time it is shown.
 */
#include "TAboutBox.h"

#include "lang/DictionarySession.h"
#include "platform/Controls.h"
#include "platform/DialogFrame.h"
#include "platform/Modal.h"
#include "platform/TextFit.h"

#include "MiravoVersion.h"

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <memory>

// The pictures are in a static library: their resource must be pulled in
// explicitly (outside any namespace).
static void initialiseAboutResources()
{
    Q_INIT_RESOURCE(TAboutBox);
}

namespace {

constexpr int ClientWidth = 298;
constexpr int ClientHeight = 230;
constexpr int TextPixels = 13;
// The panel leaves 8 pixels on the left, the top and the right of the 298-pixel client: 8 + 282 +
// 8 = 298.
constexpr QRect PanelGeometry(8, 8, 282, 180);
constexpr int PictureTop = 8;

} // namespace

const char* const TAboutBox::VersionText = MiravoVersion;
const char* const TAboutBox::NoticeText = "\u00A9 VKT srl - Tutti i diritti riservati";

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    Platform::setDialogFrameFlags(*this);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(ClientWidth, ClientHeight);

    // Lowered outer bevel with a raised one inside it.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(PanelGeometry);
    auto* innerBevel = new QFrame(Panel1);
    innerBevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Inset by one pixel on each side, so the inner bevel is 280 by 178 inside the 282 by 180
    // panel.
    innerBevel->setGeometry(1, 1, PanelGeometry.width() - 2, PanelGeometry.height() - 2);

    ImageAbout = new QLabel(Panel1);
    ImageAbout->setObjectName(QStringLiteral("ImageAbout"));
    ImageAbout->setScaledContents(true);
    ImageAbout->move(0, PictureTop);
    // Hidden until loadPicture finds a picture.
    ImageAbout->hide();

    // The panel's texts take its small size.
    QFont small = Panel1->font();
    small.setPixelSize(TextPixels);
    Panel1->setFont(small);
    // Labels start at x 8 and are 266 wide, which leaves 8 pixels at each side of the panel. They
    // stack from y 92 down to 176, inside its 180-pixel height.
    const int textWidth = PanelGeometry.width() - 16;
    ProductName = Platform::makeLabel(Panel1, "ProductName", QStringLiteral("TitoloProgramma"),
                                      QRect(8, 92, textWidth, 32));
    QFont bold = small;
    bold.setBold(true);
    ProductName->setFont(bold);
    ProductName->setAlignment(Qt::AlignCenter);
    ProductName->setWordWrap(true);
    Version = Platform::makeLabel(Panel1, "Version", QString::fromLatin1(VersionText),
                                  QRect(8, 126, textWidth, 16));
    LabelVersioneCpu =
        Platform::makeLabel(Panel1, "LabelVersioneCpu", QStringLiteral("Versione centralina"),
                            QRect(8, 143, textWidth, 16));
    LabelNotice = Platform::makeLabel(Panel1, "LabelNotice", QString::fromUtf8(NoticeText),
                                      QRect(8, 160, textWidth, 16));

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // (298 - 75) / 2 = 111 centres the button, and its bottom at 222 leaves 8 pixels below it.
    OKButton->setGeometry(111, 197, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::run(QWidget* owner, const Content& content)
{
    auto box = std::make_unique<TAboutBox>(owner);
    box->prepare(content);
    Platform::execModal(*box);
}

void TAboutBox::prepare(const Content& content, const QString& picturePath)
{
    setWindowTitle(content.mainCaption);
    loadPicture(picturePath);
    ProductName->setText(content.mainCaption);
    Version->setText(content.keptLabelVersione + QLatin1Char(' ') +
                     QString::fromLatin1(VersionText));
    // In demo mode a fixed word replaces both the label text and the ECU version.
    if (content.demoMode)
        LabelVersioneCpu->setText(QStringLiteral("DEMO"));
    else
        LabelVersioneCpu->setText(content.keptLabelVersioneCpu + QLatin1Char(' ') +
                                  QString::number(content.ecuVersion));
    LabelNotice->setText(
        DictionarySession().text(KeyNotice, NoticeLength, QString::fromUtf8(NoticeText)));
    // Runs after every text is set, so the fitting sees the final texts.
    Platform::fitTexts(this);
}

QString TAboutBox::defaultPicturePath()
{
    initialiseAboutResources();
    return QStringLiteral(":/miravo/about.png");
}

QIcon TAboutBox::programIcon()
{
    initialiseAboutResources();
    return QIcon(QStringLiteral(":/miravo/miravo.png"));
}

bool TAboutBox::loadPicture(const QString& path)
{
    const QPixmap picture(path);
    // A missing or unreadable file gives a null pixmap: the label is emptied and hidden, and false
    // is returned.
    if (picture.isNull()) {
        ImageAbout->clear();
        ImageAbout->hide();
        return false;
    }
    ImageAbout->setPixmap(picture);
    ImageAbout->resize(picture.size());
    // Centred across the panel at PictureTop: a 200-pixel-wide picture goes to x = (282 - 200) / 2
    // = 41.
    ImageAbout->move((Panel1->width() - picture.width()) / 2, PictureTop);
    ImageAbout->show();
    return true;
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred after the base class has handled the show, each time the box is shown.
    Platform::centreOnScreen(this);
}
