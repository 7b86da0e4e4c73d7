#pragma once

#include <QComboBox>

// A drop-down list that tells when its list opens and closes, so that the
// row editor knows whether Up, Down and Enter belong to the list.
class EditorList : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;
    void hidePopup() override;
    bool isListOpen() const { return m_open; }

signals:
    void listOpened();
    void listClosed();

private:
    bool m_open = false;
};
