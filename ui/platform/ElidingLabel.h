#pragma once

#include <QLabel>

namespace Platform {

// A one-line label that gives way: narrower than its text it shows the
// text's beginning and end with an ellipsis in the middle (a port's path, a
// file name), and the whole text as its tooltip. Its text is always the
// whole one. A window never grows past its screen to fit it.
class ElidingLabel : public QLabel
{
public:
    using QLabel::QLabel;

    void setText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Platform
