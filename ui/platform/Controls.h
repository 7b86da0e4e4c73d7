#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The controls of a window laid out by hand, as designed: each one named
// (its object name is what the translation block looks for) and placed.
namespace Platform {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry);

// Not auto-default: Enter belongs to the fields and to the window's key
// preview, never to a button that merely stands by.
QPushButton* makePushButton(QWidget* parent, const char* name, const QString& text,
                            const QRect& geometry);

} // namespace Platform
