#pragma once

#include "Datalog.h"
#include "lang/TranslationBlock.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QVector>

#include <array>

class QChart;
class QChartView;
class QGraphicsLineItem;
class QKeyEvent;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;

// The chart window: a datalog as four stacked charts over one time axis
// (engine speed, lambda, TPS, actuator position). The mouse wheel and + / -
// zoom, dragging and Page Up / Page Down pan, 0 shows the whole recording; a
// click or the arrows move the cursor line, whose moment the panel beside
// the charts reads out in full.
class TFormGrafico : public QDialog
{
    Q_OBJECT

public:
    enum Trace
    {
        SpeedTrace,
        LambdaTrace,
        TpsTrace,
        ActuatorTrace,
        TraceCount
    };

    static const TranslationTable& translationTable();

    // Asks for a datalog (in the datalog folder first), reads it and shows it
    // modally. A file that is no datalog is refused with a message naming the
    // line at fault; a recording without readings is said so.
    static void openWithDialog(QWidget* parent);

    // rows: a datalog's readings, at least one.
    TFormGrafico(QWidget* parent, QVector<Datalog::Row> rows, const QString& fileName);
    ~TFormGrafico() override;

    // What the window shows, for its tests.
    double visibleFrom() const { return m_from; }
    double visibleTo() const { return m_to; }
    int cursorRow() const { return m_cursor; }
    // The widget of a chart that takes the mouse.
    QWidget* chartArea(Trace trace) const;
    // Where a moment lies in chartArea(trace), halfway up the plot.
    QPoint pointAt(Trace trace, double seconds) const;
    QChart* chart(Trace trace) const { return m_charts[trace]; }
    int shownPointCount(Trace trace) const;

    // The key preview: true when the key was the charts'.
    bool FormKeyDown(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QWidget* buildReadout();
    void buildChart(Trace trace);
    void translate(const QString& fileName);

    void alignLeftEdges();
    void showRange(double from, double to);
    void refreshTrace(Trace trace);
    void zoomBy(double factor, double centre);
    void panBy(double seconds);
    void setCursorRow(int row);
    void placeCursorLine(Trace trace);
    void refreshReadout();

    bool chartMouseEvent(Trace trace, QEvent* event);
    double timeAt(Trace trace, const QPoint& position) const;
    int rowAt(double seconds) const;
    double secondsOf(int row) const;
    QString kept(const char* key) const;
    QString readingText(int reading, const Datalog::Row& row) const;

    QVector<Datalog::Row> m_rows;
    std::array<QList<QPointF>, TraceCount> m_points;
    KeptTexts m_keptTexts;
    double m_first = 0; // seconds
    double m_last = 0;
    double m_from = 0; // the visible span
    double m_to = 0;
    int m_cursor = 0;

    // A drag in progress: where it started and the span then.
    bool m_pressed = false;
    bool m_dragged = false;
    QPoint m_pressPosition;
    double m_pressFrom = 0;

    std::array<QChartView*, TraceCount> m_views{};
    std::array<QChart*, TraceCount> m_charts{};
    std::array<QLineSeries*, TraceCount> m_series{};
    std::array<QValueAxis*, TraceCount> m_timeAxes{};
    std::array<QValueAxis*, TraceCount> m_valueAxes{};
    std::array<QGraphicsLineItem*, TraceCount> m_cursorLines{};

    QVector<QLabel*> m_readings; // the values, in the readout's order
    QLabel* LabelGrafAiuto = nullptr;
    QPushButton* ButtonEsci = nullptr;
};
