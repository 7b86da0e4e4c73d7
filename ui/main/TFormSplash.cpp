/*
 * Builds and runs the start-up dialog: a picture on top, a tool bar of language buttons under it
 * and a prompt below that, laid out by placeControls, which is called again after every change of
 * size. LoadPicture and SetPrompt resize the window; OfferLanguages then chooses the button the
 * keyboard starts on. Keyboard moves go through moveFocus, which keeps m_chosen and m_moved, and a
 * click or Enter writes Tag and closes. languageButtons finds the buttons by their "Tag" property
 * and orders them by it, and OfferLanguages treats a button's place in that order as its language
 * index.
 */
#include "TFormSplash.h"

#include "platform/DialogFrame.h"
#include "platform/DialogKeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

// The start-up picture lives in the ui library's resources; a static library
// must register them by hand.
static void registerStartupPicture()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a free function at global
    // scope.
    Q_INIT_RESOURCE(startup);
}

namespace {
const char* const StartupPicturePath = ":/miravo/splash.png";
const char* const DesignPrompt = "Selezionare la lingua o premere INVIO per cominciare";
} // namespace

const TranslationTable& TFormSplash::translationTable()
{
    static const TranslationTable table = {captionOf("LabelAvvio", PromptLength)};
    return table;
}

// Frameless, so there is no title bar; the window ends through Enter, a language button or
// close().
TFormSplash::TFormSplash(QWidget* owner) : QDialog(owner, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("FormSplash"));
    // Design size only until LoadPicture takes the picture's width and SetPrompt possibly grows
    // the height.
    setFixedSize(DesignWidth, DesignHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    ImageSplash = new QLabel(this);
    ImageSplash->setObjectName(QStringLiteral("ImageSplash"));
    ImageSplash->move(0, 0);

    ToolBarLingue = new QToolBar(this);
    ToolBarLingue->setObjectName(QStringLiteral("ToolBarLingue"));
    ToolBarLingue->setMovable(false);
    ToolBarLingue->setFloatable(false);
    ToolBarLingue->setIconSize(QSize(36, 36));
    ToolBarLingue->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Flat, with a line along its top and bottom edges.
    ToolBarLingue->setStyleSheet(QStringLiteral(
        "QToolBar { background: white; border-top: 1px solid #808080;"
        " border-bottom: 1px solid #808080; spacing: 1px; padding: 0px 2px; }"
        "QToolButton { border: 1px solid transparent; min-width: 43px; min-height: 42px; }"
        "QToolButton:hover { border: 1px solid #a0a0a0; }"
        "QToolButton:pressed { border: 1px inset #808080; }"
        "QToolButton:focus { border: 2px solid #1060c0; background: #dce8f8; }"));

    LabelAvvio = new QLabel(QString::fromUtf8(DesignPrompt), this);
    LabelAvvio->setObjectName(QStringLiteral("LabelAvvio"));
    LabelAvvio->setAlignment(Qt::AlignCenter);
    QFont prompt = LabelAvvio->font();
    prompt.setPixelSize(13);
    LabelAvvio->setFont(prompt);

    placeControls();
}

bool TFormSplash::LoadPicture()
{
    registerStartupPicture();
    const QPixmap picture(QString::fromLatin1(StartupPicturePath));
    if (picture.isNull())
        return false;
    ImageSplash->setPixmap(picture);
    ImageSplash->resize(picture.size());
    setFixedWidth(picture.width());
    placeControls();
    return true;
}

void TFormSplash::placeControls()
{
    // Without a loaded picture the tool bar starts at the top.
    const int pictureHeight = ImageSplash->pixmap().isNull() ? 0 : ImageSplash->height();
    ToolBarLingue->setGeometry(0, pictureHeight, width(), ToolBarHeight);
    const int promptTop = pictureHeight + ToolBarHeight;
    // The prompt fills whatever is left below the tool bar, at least 20 pixels: with no picture
    // and the design height, 310 - 44 = 266.
    LabelAvvio->setGeometry(0, promptTop, width(), std::max(height() - promptTop, 20));
    // Recentred because the width or height may just have changed.
    Platform::centreOnScreen(this);
}

void TFormSplash::SetPrompt(const QString& text)
{
    LabelAvvio->setText(text);
    // A prompt longer than the picture is wide goes on two lines, and the
    // window grows to hold them, rather than losing both its ends.
    const bool oneLine =
        LabelAvvio->fontMetrics().horizontalAdvance(text) + 2 * PromptMargin <= width();
    LabelAvvio->setWordWrap(!oneLine);
    LabelAvvio->setContentsMargins(PromptMargin, 0, PromptMargin, 0);
    // The window only ever grows, by the wrapped label's shortfall; it never shrinks back.
    const int needed = LabelAvvio->heightForWidth(width()) + PromptMargin;
    if (!oneLine && needed > LabelAvvio->height())
        setFixedHeight(height() + needed - LabelAvvio->height());
    placeControls();
}

QList<QToolButton*> TFormSplash::languageButtons() const
{
    QList<QToolButton*> buttons;
    for (QToolButton* button : ToolBarLingue->findChildren<QToolButton*>())
        if (button->property("Tag").isValid())
            buttons << button;
    // Sorted by Tag because findChildren gives no language order.
    std::sort(buttons.begin(), buttons.end(), [](const QToolButton* a, const QToolButton* b) {
        return a->property("Tag").toInt() < b->property("Tag").toInt();
    });
    return buttons;
}

void TFormSplash::OfferLanguages(int storedLanguage)
{
    const QList<QToolButton*> buttons = languageButtons();
    if (buttons.isEmpty())
        return;
    for (QToolButton* button : buttons)
        button->setFocusPolicy(Qt::StrongFocus);
    // An unknown stored language has no button: the first one takes the focus.
    m_chosen = storedLanguage >= 0 && storedLanguage < buttons.size() ? buttons[storedLanguage]
                                                                      : buttons.first();
    m_chosen->setFocus(Qt::OtherFocusReason);
}

void TFormSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A hidden window drops the focus it was given.
    if (m_chosen)
        m_chosen->setFocus(Qt::OtherFocusReason);
}

void TFormSplash::moveFocus(int step)
{
    const QList<QToolButton*> buttons = languageButtons();
    if (buttons.isEmpty())
        return;
    const int current = buttons.indexOf(m_chosen);
    // Adding buttons.size() keeps the remainder non-negative: from button 0 of 3 with step -1, (0
    // - 1 + 3) % 3 = 2, the last one. A focus not on any button restarts at 0.
    const int next = current < 0 ? 0 : (current + step + buttons.size()) % buttons.size();
    m_chosen = buttons[next];
    // Marks a user choice, so Enter then returns that button's Tag instead of -1.
    m_moved = true;
    m_chosen->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

// Tab, Backtab and the buttons' own arrow keys all come here.
bool TFormSplash::focusNextPrevChild(bool next)
{
    // Returning true stops Qt from moving the focus itself, so it stays on the language buttons.
    moveFocus(next ? 1 : -1);
    return true;
}

void TFormSplash::LanguageButtonClick(QToolButton* button)
{
    Tag = button->property("Tag").toInt();
    close();
}

void TFormSplash::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void TFormSplash::FormKeyDown(QKeyEvent* event)
{
    if (Platform::isEnterKey(event)) {
        // m_moved is only set after moveFocus has set m_chosen, so the pointer is not null here.
        Tag = m_moved ? m_chosen->property("Tag").toInt() : -1;
        close();
    } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        moveFocus(event->key() == Qt::Key_Left ? -1 : 1);
    }
    // Other keys do nothing (Esc included: only Enter or a language starts).
    event->accept();
}
