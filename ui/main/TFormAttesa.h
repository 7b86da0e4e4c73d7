#pragma once

#include <QDialog>
#include <QString>

class EcuSession;
class QLabel;
class QProgressBar;
class QTimer;

// The search animation of the progress window: a magnifying glass that
// sweeps over a stack of pages while the configuration is read.
class FindFileAnimation : public QWidget
{
public:
    explicit FindFileAnimation(QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const;
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    QTimer* m_timer = nullptr;
    int m_frame = 0;
};

// The progress window shown while the ECU's whole configuration is read.
// The user cannot close it; its owner closes it when the reading is done.
class TFormAttesa : public QDialog
{
    Q_OBJECT

public:
    // The bar follows the session's read progress.
    TFormAttesa(QWidget* owner, EcuSession& session);

    // lParam nonzero adds wParam to the bar, 0 sets the bar to wParam; the
    // bar stays within 0 to 100.
    void OnProgress(int wParam, int lParam);

    // The message line (Label1), its font narrowed when the text would not
    // fit the window's width otherwise.
    void setMessage(const QString& text);

    // The read broke off: the line under the bar no longer claims
    // completion, and the animation stops.
    void markIncomplete();

    // Paints the window at once, waiting first (a moment at most) for the
    // window system to map it: the reading that follows blocks the event
    // loop.
    void paintNow();
    static constexpr int ExposeWaitMilliseconds = 1000;

    // Appended after the percentage in Label2.
    QString CompletedText;

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;
    FindFileAnimation* Animate1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ConnectionController;
    // Only the owner's code closes the window (Esc and the system close are refused).
    void closeByOwner();
    bool m_closingByOwner = false;
};
