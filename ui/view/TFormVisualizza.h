#pragma once

#include "Datalog.h"
#include "LiveDecoding.h"
#include "LivePoller.h"
#include "ScreenFit.h"
#include "lang/TranslationBlock.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QTimer>

class ConfCar;
class EcuLink;
class EcuSession;
class QFrame;
class QLabel;
class QPushButton;
class QResizeEvent;
class ColourCell;
class ActuatorTrack;

// The live parameter view: the installer's dashboard. Polls the ECU's two
// live data blocks every 100 ms and shows lambda, TPS, idle TPS, engine
// speed, temperature, gas level, petrol/gas, cut-off and the actuator
// column. It only reads: nothing here writes to the ECU or to the store.
class TFormVisualizza : public QDialog
{
    Q_OBJECT

public:
    static constexpr int LiveBlockSize = LiveDecoding::BlockSize;
    static constexpr int TickMilliseconds = LivePoller::TickMilliseconds;
    // Block 1 is read on a tick that finds the countdown at 0, which it then
    // sets to this: one block-1 read every eleventh tick.
    static constexpr int SlowBlockCountdown = LivePoller::SlowBlockCountdown;

    // The session the window reads, as its opener has it: the window follows
    // its news of the link for as long as it is open.
    explicit TFormVisualizza(QWidget* owner, EcuSession& session);
    ~TFormVisualizza() override;

    // Opens the view over owner at the screen's top left, modally, and frees
    // it when it closes. The main window's first entry and F12 in the editors
    // call this, with the session they work on.
    static void openModal(QWidget* owner, EcuSession& session);

    static const TranslationTable& translationTable();

    // One poll of the ECU and the repaint it asks for (the timer's handler).
    void Timer1Timer();
    // Starts or stops recording the readings to a datalog (the button, F9).
    void ButtonRegistraClick();

    // Read-only views of the state, for the window's own tests.
    int rpm() const { return m_fast.rpm; }
    int lambdaCellIndex() const { return m_lambdaIndex; }
    int lambdaLow() const { return m_lambdaRange.low; }
    int lambdaHigh() const { return m_lambdaRange.high; }
    int slowBlockCountdown() const { return m_poller.countdown(); }
    bool isRecording() const { return m_datalog.isOpen(); }
    // The datalog being written, or the last one.
    QString datalogPath() const { return m_datalog.path(); }
    // Tests put a file whose disk fills up in place of the recording's.
    DatalogWriter& datalogWriter() { return m_datalog; }
    QPoint dialCentre() const { return m_dialCentre; }
    int dialRadius() const { return m_dialRadius; }
    // The needle's tip for a speed, from the dial geometry.
    QPoint needleTip(int speed) const;
    const KeptTexts& keptTexts() const { return m_keptTexts; }
    QTimer* timer() { return &Timer1; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void readStoreValues();
    void applyScreenScale();
    void applySecondKindLayout();
    void placeDialLabels();
    // The dial's caption, centred under the hub and inside the face.
    void placeDialCaption();
    // A caption that would run into its value box takes a smaller font.
    void keepCaptionsClearOfValues();
    void translate();
    // "Centralina non connessa" over the values while the link is down.
    void placeNotConnectedNotice();
    void showConnectionState(bool connected);
    QString elapsedText() const;

    void startRecording();
    void stopRecording();
    void recordTick(const LivePoller::Tick& tick, qint64 askedAt);
    void showRecordingState();
    // "Registrazione mm:ss" on the mark.
    void showRecordingTime();
    QString kept(const char* key) const;
    void refreshSlowDisplays();
    void refreshFastDisplays();
    void refreshLambdaBar();
    void refreshTpsZoneBar();
    void refreshActuatorMarkers();
    void refreshBands();
    void moveNeedle(int fromSpeed, int toSpeed);

    QString voltageText(int hundredths) const;
    QRect needleBounds(int speed) const;
    void paintDial(QPainter& painter) const;
    void paintNeedle(QPainter& painter, int speed, const QColor& colour) const;
    double screenScale() const;
    int usableTrackLength() const;

    ConfCar* m_confCar = nullptr;
    EcuLink* m_link = nullptr;
    QTimer Timer1;
    KeptTexts m_keptTexts;
    bool m_connected = true;
    // The recording's time when the link was lost.
    QString m_pausedAt;
    // The file the last recording went to, named once it stopped.
    QString m_recordedPath;
    // What the window was scaled by to fit its screen.
    ScreenFit::Factor m_scale;
    // How far the controls moved to stay in the middle of a wide window.
    int m_centringOffset = 0;

    // From the store, read once at construction.
    LiveDecoding::LambdaRange m_lambdaRange;
    int m_upperLimit = 0;
    int m_lowerLimit = 0;
    int m_idleStepsUp = 0;      // id 31
    int m_idleStepsDown = 0;    // id 32
    int m_offIdleStepsUp = 0;   // id 33
    int m_offIdleStepsDown = 0; // id 34
    int m_justOffIdleSteps = 0; // id 19

    // Live state: the last values of each block (as the poller holds them)
    // and what the window shows.
    LivePoller m_poller{m_link, m_confCar};
    const LiveDecoding::FastValues& m_fast = m_poller.fast();
    const LiveDecoding::SlowValues& m_slow = m_poller.slow();
    int m_needleSpeed = 0; // where the needle was last asked to be drawn
    int m_shownTpsZone = 0;
    int m_lambdaIndex = 0;
    int m_shownLambdaIndex = 0;
    // Open while recording.
    DatalogWriter m_datalog;

    QPoint m_dialCentre;
    int m_dialRadius = 0;

    // Controls, named as their object names.
    QFrame* BevelLambda = nullptr;
    QFrame* BevelTps = nullptr;
    QFrame* BevelGiri = nullptr;
    QFrame* BevelAltri = nullptr;
    QFrame* BevelAltriTitolo = nullptr;
    QFrame* BevelAtt = nullptr;
    QFrame* PanelLambda = nullptr;
    QFrame* PanelTps = nullptr;
    QLabel* LabelVisLambda = nullptr;
    QLabel* LabelLambda = nullptr;
    ColourCell* LambdaCells[10] = {};
    QLabel* LabelVisTps = nullptr;
    QLabel* LabelTps = nullptr;
    ColourCell* TpsCells[4] = {};
    QLabel* LabelVisMinTps = nullptr;
    QLabel* LabelMinTps = nullptr;
    QLabel* LabelVisCutoff = nullptr;
    QLabel* LabelVisGiri = nullptr;
    QLabel* LabelRifGiri[7] = {};
    QLabel* LabelVisContaGiri = nullptr;
    QLabel* LabelGiri = nullptr;
    QLabel* LabelVisAltri = nullptr;
    QLabel* LabelVisTemp = nullptr;
    QLabel* LabelTemp = nullptr;
    QLabel* LabelVisLivello = nullptr;
    QLabel* LabelLivello = nullptr;
    QLabel* LabelVisFunz = nullptr;
    QLabel* LabelComm = nullptr;
    QLabel* LabelVisAtt = nullptr;
    ActuatorTrack* TrackBarMax = nullptr;
    QLabel* LabelDef = nullptr;
    QLabel* LabelVisDef2 = nullptr;
    ColourCell* ShapeFMin = nullptr;
    ColourCell* ShapeMin = nullptr;
    QLabel* LabelVisPos = nullptr;
    QLabel* LabelPos = nullptr;
    QLabel* LabelVisDefault = nullptr;
    QLabel* LabelDefault = nullptr;
    QLabel* LabelVisLimSup = nullptr;
    QLabel* LabelLimSup = nullptr;
    QLabel* LabelVisLimInf = nullptr;
    QLabel* LabelLimInf = nullptr;
    QPushButton* ButtonEsci = nullptr;
    QPushButton* ButtonRegistra = nullptr;
    QLabel* LabelRegistrazione = nullptr;
    QLabel* LabelNonConnesso = nullptr;
    // Laid over the values while not connected, so that no stale value
    // looks current; clicks pass through it.
    QWidget* VeloNonConnesso = nullptr;
};
