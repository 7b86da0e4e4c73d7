/*
 * Builds the wait box as a borderless, always-on-top, non-modal window of fixed size. One centred
 * bold label with a raised frame fills it, and the window is centred on the screen once, at
 * construction.
 */
#include "TFormAttendere.h"

#include "platform/DialogFrame.h"

#include <QLabel>

namespace {
constexpr int DesignWidth = 391;
constexpr int DesignHeight = 68;
} // namespace

TFormAttendere::TFormAttendere(QWidget* owner)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FormAttendere"));
    setModal(false);
    setFixedSize(DesignWidth, DesignHeight);
    QFont bold = font();
    bold.setPixelSize(16);
    bold.setBold(true);
    setFont(bold);

    LabelAttendere = new QLabel(QStringLiteral("Attendere..."), this);
    LabelAttendere->setObjectName(QStringLiteral("LabelAttendere"));
    LabelAttendere->setAlignment(Qt::AlignCenter);
    // Without a border the box needs a raised edge of its own to stand out.
    LabelAttendere->setFrameStyle(QFrame::Panel | QFrame::Raised);
    LabelAttendere->setLineWidth(2);
    // The label covers the whole client area, so its raised frame is the only visible edge of the
    // window.
    LabelAttendere->setGeometry(0, 0, DesignWidth, DesignHeight);

    Platform::centreOnScreen(this);
}
