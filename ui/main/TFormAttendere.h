#pragma once

#include <QDialog>

class QLabel;

// The plain wait window of demo mode: a borderless "Attendere..." box that
// stays on top until the start-up is over.
class TFormAttendere : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAttendere(QWidget* owner);

    QLabel* LabelAttendere = nullptr;
};
