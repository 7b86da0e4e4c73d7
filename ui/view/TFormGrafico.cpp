/*
 * Shows a recorded datalog as four stacked time charts (engine speed, lambda, TPS and actuator
 * position) with a readout of every value at one cursor row. openWithDialog() picks and reads a
 * file and runs the window modally. The constructor turns the rows into per-trace point lists
 * once, builds the charts and readout, translates the texts and shows the whole recording. All
 * charts share the span m_from..m_to: showRange() clamps it and redraws every trace, while
 * setCursorRow() moves the cursor, panning the span to follow it, and refreshes the readout. Keys
 * come through the key preview, and mouse input comes through an event filter on each chart's
 * viewport.
 */
#include "TFormGrafico.h"

#include "ConfigurationPaths.h"
#include "Decimation.h"
#include "GlobalData.h"
#include "lang/Messages.h"
#include "platform/DialogFrame.h"
#include "platform/FileDialogs.h"
#include "platform/KeyPreview.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/TextFit.h"
#include "platform/WaitCursor.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The readout beside the charts, top to bottom: the caption's control name
// and key (the live view's words where it has them), the value's name.
enum Reading
{
    ReadTime,
    ReadSpeed,
    ReadLambda,
    ReadTps,
    ReadIdleTps,
    ReadPosition,
    ReadDefault,
    ReadTemperature,
    ReadLevel,
    ReadFuel,
    ReadCutoff,
    ReadZone,
    ReadState,
    ReadLimit,
    // Sizes the Readings table and the readout grid; each enumerator is its row's index.
    ReadingCount
};

struct ReadingDesign
{
    const char* caption;
    const char* key;
    // Length limit handed to captionOf for the translated caption.
    int maxLength;
    // Shown by the caption until translate() replaces it.
    const char* designText;
    const char* value;
};

// Rows must follow the Reading order, since buildReadout() and readingText() index by enumerator.
const ReadingDesign Readings[ReadingCount] = {
    {"LabelGrafTempo", "LabelGrafTempo", 15, "Tempo", "ValoreTempo"},
    {"LabelGrafGiri", "LabelVisGiri", 12, "Giri motore", "ValoreGiri"},
    {"LabelGrafLambda", "LabelVisLambda", 10, "Lambda", "ValoreLambda"},
    {"LabelGrafTps", "LabelVisTps", 10, "TPS", "ValoreTps"},
    {"LabelGrafMinTps", "LabelVisMinTps", 10, "Min. TPS", "ValoreMinTps"},
    {"LabelGrafPos", "LabelVisPos", 15, "Posizione", "ValorePos"},
    {"LabelGrafDefault", "LabelVisDefault", 15, "Default", "ValoreDefault"},
    {"LabelGrafTemp", "LabelVisTemp", 15, "Temperatura", "ValoreTemp"},
    {"LabelGrafLivello", "LabelVisLivello", 15, "Livello gas", "ValoreLivello"},
    {"LabelGrafFunz", "LabelVisFunz", 15, "Funzionamento", "ValoreFunz"},
    {"LabelGrafCutoff", "LabelVisCutoff", 10, "CUTOFF", "ValoreCutoff"},
    {"LabelGrafZona", "LabelGrafZona", 15, "Zona TPS", "ValoreZona"},
    {"LabelGrafStato", "LabelGrafStato", 15, "Stato lambda", "ValoreStato"},
    {"LabelGrafLimite", "LabelGrafLimite", 20, "Limite attuatore", "ValoreLimite"},
};

// Texts kept for the values and the chart titles, with their design texts.
struct KeptDesign
{
    const char* key;
    int maxLength;
    const char* designText;
};

// The constructor loads these into m_keptTexts before translation, so kept() has a design text for
// every key.
const KeptDesign KeptDesigns[] = {
    {"LabelVisAtt", 20, "Attuatore"},
    {"UnitaGiri", 5, "rpm"},
    {"UnitaVolt", 5, "V"},
    {"UnitaSecondi", 5, "s"},
    {"UnitaGradi", 5, "\u00B0C"},
    {"UnitaPassi", 5, "passi"},
    {"MessND", 5, "n.d."},
    {"LabelFunzBenzina", 15, "BENZINA"},
    {"LabelFunzGas", 15, "GAS"},
    {"TestoAttivo", 15, "Attivo"},
    {"TestoDisattivo", 15, "Disattivo"},
    {"TestoLimiteSup", 10, "sup."},
    {"TestoLimiteInf", 10, "inf."},
};

using Messages::messageText;
using Messages::withNumber;

// The user's words for why a file is no datalog, naming the line at fault;
// a file that cannot be read is said so as for a configuration.
QString reasonOf(const Datalog::ReadResult& result)
{
    switch (result.problem) {
    case Datalog::Problem::None:
        return QString();
    case Datalog::Problem::CannotOpen:
        return Messages::reasonText(FileProblem::CannotOpen);
    case Datalog::Problem::Empty:
        return Messages::reasonText(FileProblem::Empty);
    case Datalog::Problem::NotADatalog:
        // Messages with no number to fill go straight through messageText.
        return messageText("MotivoDatalogIntestazione",
                           "La prima riga non è l'intestazione di un datalog.");
    case Datalog::Problem::FieldCount:
        return withNumber(
            messageText("MotivoDatalogCampi", "Riga %1: il numero di valori è errato."),
            result.line);
    case Datalog::Problem::BadValue:
        return withNumber(messageText("MotivoDatalogValore",
                                      "Riga %1: valore non valido nella colonna %2."),
                          result.line)
            .arg(result.column);
    case Datalog::Problem::TimeGoesBack:
        return withNumber(messageText("MotivoDatalogTempo", "Riga %1: il tempo torna indietro."),
                          result.line);
    }
    // Reached only for a value outside the enumerators, giving an empty reason.
    return QString();
}

constexpr QSize PreferredSize(1000, 720);
// Fixed width of the readout panel; the charts take all remaining width.
constexpr int ReadoutWidth = 230;
// Pixel size for axis labels and chart titles, so the charts look the same whatever the window
// font.
constexpr int LabelPixels = 11;
// Below this the charts stop zooming in: a second holds ten readings.
constexpr double ShortestSpan = 1.0;
// + and - halve or double the span.
constexpr double ZoomStep = 2.0;
// One wheel notch away from the user scales the span by 1 / 1.25 = 0.8.
constexpr double WheelZoomStep = 1.25;
// Horizontal pixels the pointer must move before a press counts as a drag rather than a click.
constexpr int DragThreshold = 4;
constexpr int LongStep = 10; // rows a Shift+arrow moves the cursor

// Indexed by Trace, and used for both the chart title and its line.
const QColor TraceColours[TFormGrafico::TraceCount] = {
    QColor(0x00, 0x40, 0xC0), QColor(0x00, 0x80, 0x00), QColor(0xC0, 0x60, 0x00),
    QColor(0x80, 0x00, 0x80)};

double valueOf(TFormGrafico::Trace trace, const Datalog::Row& row)
{
    switch (trace) {
    case TFormGrafico::SpeedTrace:
        return row.fast.rpm;
    case TFormGrafico::LambdaTrace:
        // Lambda and TPS are kept in hundredths of a volt and plotted in volts.
        return row.fast.lambda / 100.0;
    case TFormGrafico::TpsTrace:
        return row.fast.tps / 100.0;
    default:
        return row.fast.actuatorPosition;
    }
}

// The top of a value axis: the whole scale where the values are bounded,
// else the highest value rounded up to a whole step.
double axisTop(TFormGrafico::Trace trace, const QList<QPointF>& points)
{
    // Starting from 0 keeps the axis top at least at the floors below, even for an empty list.
    double highest = 0;
    for (const QPointF& point : points)
        highest = std::max(highest, point.y());
    switch (trace) {
    case TFormGrafico::SpeedTrace:
        // Example: a peak of 3250 rpm gives 4000, and a recording that never turns gives 1000.
        return std::max(1000.0, std::ceil(highest / 1000.0) * 1000.0);
    case TFormGrafico::LambdaTrace:
        // Rounds up to half a volt: a peak of 1.2 V gives 1.5 and 0.87 V gives the floor 1.0.
        return std::max(1.0, std::ceil(highest * 2.0) / 2.0);
    case TFormGrafico::TpsTrace:
        return LiveDecoding::FullScaleHundredths / 100.0;
    default:
        return 255;
    }
}

// A tick every 1, 2 or 5 times a power of ten, about five over the span.
double tickInterval(double span)
{
    // Example: span 60 gives rough 12 and power 10, so 20; span 4.5 gives 0.9 and power 0.1, and
    // since 0.9 exceeds 0.5 it returns 1.0.
    const double rough = span / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double step : {1.0, 2.0, 5.0})
        if (rough <= step * power)
            return step * power;
    return 10.0 * power;
}

int decimalsOf(TFormGrafico::Trace trace)
{
    return trace == TFormGrafico::LambdaTrace || trace == TFormGrafico::TpsTrace ? 1 : 0;
}

// The widest label a value axis writes, from 0 to its top, a tick apart.
int widestLabel(const QValueAxis& axis, int decimals)
{
    const QFontMetrics metrics(axis.labelsFont());
    int widest = 0;
    // Reads the axis's own tick interval, so that interval must be set first; the 1e-9 keeps
    // accumulated rounding from dropping the top label.
    for (double value = 0; value <= axis.max() + 1e-9; value += axis.tickInterval())
        widest =
            std::max(widest, metrics.horizontalAdvance(QLocale().toString(value, 'f', decimals)));
    return widest;
}

} // namespace

const TranslationTable& TFormGrafico::translationTable()
{
    // Built once, in this order: reading captions, help text, exit button, window caption, then
    // the kept texts.
    static const TranslationTable table = [] {
        TranslationTable entries;
        for (const ReadingDesign& reading : Readings)
            entries.push_back(captionOf(reading.caption, reading.key, reading.maxLength));
        entries.push_back(captionOf("LabelGrafAiuto", 100));
        entries.push_back(captionOf("ButtonEsci", 10));
        entries.push_back(windowCaption("FinestraGrafico", 50));
        for (const KeptDesign& text : KeptDesigns)
            entries.push_back(keptText(text.key, text.maxLength));
        return entries;
    }();
    return table;
}

void TFormGrafico::openWithDialog(QWidget* parent)
{
    Platform::FileDialogOptions options;
    options.caption = messageText("FinestraApriDatalog", "Apri un datalog", 70);
    options.directory =
        Datalog::folderBeside(ConfigurationPaths::configurationsFolder(GlobalData::current()));
    options.nameFilters = QStringList{messageText("FiltroDatalog", "Datalog (*.csv)", 50)};
    options.defaultSuffix = QStringLiteral("csv");
    const QString path = Platform::getOpenFileName(parent, options);
    // An empty path means the user cancelled the dialog.
    if (path.isEmpty())
        return;

    Datalog::ReadResult read;
    {
        Platform::WaitCursor wait;
        read = Datalog::read(path);
    }
    if (!read.ok()) {
        Messages::reportFailure(
            parent, Platform::applicationTitle(),
            messageText("MessErrApriDatalog", "Impossibile aprire il datalog %1."), path,
            reasonOf(read));
        return;
    }
    // A file that passed every check but held only its heading line.
    if (read.rows.isEmpty()) {
        Platform::showInformation(
            parent, messageText("MessDatalogVuoto", "Il datalog non contiene letture.", 70),
            Platform::applicationTitle());
        return;
    }
    // The rows move into the window, which lives on the stack while execModal blocks until it
    // closes.
    TFormGrafico window(parent, std::move(read.rows), ConfigurationPaths::fileNameOf(path));
    Platform::execModal(window);
}

TFormGrafico::TFormGrafico(QWidget* parent, QVector<Datalog::Row> rows, const QString& fileName)
    : QDialog(parent), m_rows(std::move(rows))
{
    // Something to point the cursor at, even in a recording without readings.
    if (m_rows.isEmpty())
        m_rows.append(Datalog::Row{});
    // The design texts are in place before translate() gives the map to the translation block.
    for (const KeptDesign& text : KeptDesigns)
        m_keptTexts.insert(QLatin1String(text.key), QString::fromUtf8(text.designText));
    // The first and last rows' times bound every span. rowAt's lower_bound relies on the rows
    // being in time order.
    m_first = secondsOf(0);
    m_last = secondsOf(m_rows.size() - 1);
    // Each trace's points are built once, with x in seconds; later work only picks from them.
    for (int trace = 0; trace < TraceCount; ++trace) {
        m_points[size_t(trace)].reserve(m_rows.size());
        for (const Datalog::Row& row : qAsConst(m_rows))
            m_points[size_t(trace)].append(
                QPointF(row.milliseconds / 1000.0, valueOf(Trace(trace), row)));
    }

    // Order matters: buildForm() creates the charts that translate() titles and showRange()
    // ranges, and showRange() runs before setCursorRow() so row 0 already lies inside the span and
    // no pan is needed.
    buildForm();
    translate(fileName);
    // Keys reach FormKeyDown before any child widget sees them.
    Platform::installKeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
    // Starts at the preferred size, cut down where the screen is smaller.
    Platform::fitToScreen(this, PreferredSize);
    showRange(m_first, m_last);
    setCursorRow(0);
}

TFormGrafico::~TFormGrafico() = default;

// ---------------------------------------------------------------- the form

void TFormGrafico::buildForm()
{
    setObjectName(QStringLiteral("FormGrafico"));
    setWindowTitle(QStringLiteral("Grafico datalog"));
    Platform::setDialogFrameFlags(*this);
    setMinimumSize(480, 360);

    auto* charts = new QVBoxLayout;
    charts->setSpacing(0);
    for (int trace = 0; trace < TraceCount; ++trace) {
        buildChart(Trace(trace));
        // Stretch 1 for each view shares the height equally among the four charts.
        charts->addWidget(m_views[size_t(trace)], 1);
    }
    // Needs every value axis already ranged with its tick interval, which buildChart() sets.
    alignLeftEdges();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(charts, 1);
    layout->addWidget(buildReadout());
}

QWidget* TFormGrafico::buildReadout()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelLettura"));
    panel->setFixedWidth(ReadoutWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    QFont bold = font();
    bold.setBold(true);
    // Each reading is a caption and value pair on one grid row; m_readings keeps the value labels
    // in Reading order.
    for (int reading = 0; reading < ReadingCount; ++reading) {
        auto* caption = new QLabel(QString::fromUtf8(Readings[reading].designText), panel);
        // The caption's object name is what the translation block looks up, and what translate()
        // reads back through findChild.
        caption->setObjectName(QLatin1String(Readings[reading].caption));
        auto* value = new QLabel(panel);
        value->setObjectName(QLatin1String(Readings[reading].value));
        value->setFont(bold);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, reading, 0);
        grid->addWidget(value, reading, 1);
        m_readings.append(value);
    }
    column->addLayout(grid);
    column->addStretch(1);

    LabelGrafAiuto = new QLabel(QString::fromUtf8("Rotella o + e -: zoom. Trascina o PgSu e PgGiù: "
                                                  "scorri. Clic o frecce: cursore. 0: tutto."),
                                panel);
    LabelGrafAiuto->setObjectName(QStringLiteral("LabelGrafAiuto"));
    LabelGrafAiuto->setWordWrap(true);
    column->addWidget(LabelGrafAiuto);

    ButtonEsci = new QPushButton(QStringLiteral("&Esci"), panel);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    // Keeps the button from becoming the dialog's default for Enter.
    ButtonEsci->setAutoDefault(false);
    // The button closes the window the same way Escape does.
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(ButtonEsci);
    return panel;
}

void TFormGrafico::buildChart(Trace trace)
{
    const size_t at = size_t(trace);
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins());
    // Without zeroing the layout's margins too, each chart keeps a border around the plot.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setLocalizeNumbers(true);

    QFont labels = font();
    labels.setPixelSize(LabelPixels);
    QFont title = labels;
    title.setBold(true);
    chart->setTitleFont(title);
    chart->setTitleBrush(TraceColours[at]);
    auto* time = new QValueAxis;
    time->setLabelsFont(labels);
    time->setTitleFont(labels);
    time->setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 puts ticks at whole multiples of the interval, not at the span's start.
    time->setTickAnchor(0);
    // One time axis for all: only the bottom chart writes it out. The others
    // keep the same room for its labels, so that the plots line up.
    if (trace != TraceCount - 1)
        time->setLabelsBrush(Qt::transparent);
    time->setTitleVisible(trace == TraceCount - 1);
    auto* values = new QValueAxis;
    values->setLabelsFont(labels);
    // Labels cut while the window was still small would stay cut.
    values->setTruncateLabels(false);
    // The value range is set once from all the points, so it stays put while the time span pans
    // and zooms.
    const double top = axisTop(trace, m_points[at]);
    values->setRange(0, top);
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(tickInterval(top));
    // Builds the label format, e.g. "%.1f" for lambda and TPS and "%.0f" for speed and actuator.
    values->setLabelFormat(QStringLiteral("%.%1f").arg(decimalsOf(trace)));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);

    auto* series = new QLineSeries;
    series->setPen(QPen(TraceColours[at], 1.5));
    chart->addSeries(series);
    // The series is attached to the axes only after it has been added to the chart, which
    // attachAxis requires.
    series->attachAxis(time);
    series->attachAxis(values);

    // A child of the chart, so the line is drawn in chart coordinates; z 100 keeps it above the
    // series.
    auto* cursor = new QGraphicsLineItem(chart);
    cursor->setPen(QPen(Qt::red, 1));
    cursor->setZValue(100);

    auto* view = new QChartView(chart, this);
    view->setObjectName(QStringLiteral("ChartView%1").arg(trace));
    view->setRenderHint(QPainter::Antialiasing);
    // The keys belong to the window (the key preview), not to the view's scrolling.
    view->setFocusPolicy(Qt::NoFocus);
    view->setMinimumHeight(60);
    // Sends the view's mouse events to eventFilter() and on to chartMouseEvent().
    view->viewport()->installEventFilter(this);
    // Resizing changes the plot's pixel width, so the decimated points and the cursor's x position
    // are worked out again.
    connect(chart, &QChart::plotAreaChanged, this, [this, trace]() {
        refreshTrace(trace);
        placeCursorLine(trace);
    });

    m_views[at] = view;
    m_charts[at] = chart;
    m_series[at] = series;
    m_timeAxes[at] = time;
    m_valueAxes[at] = values;
    m_cursorLines[at] = cursor;
}

void TFormGrafico::translate(const QString& fileName)
{
    runTranslationBlock(this, translationTable(), ChartErrorCode, &m_keptTexts);
    // The file name goes after the translated title.
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + fileName);

    const auto caption = [this](Reading reading) {
        // Strips the mnemonic marker so a caption can serve as a chart title.
        return Platform::withoutMnemonic(
            findChild<QLabel*>(QLatin1String(Readings[reading].caption))->text());
    };
    // Example: "Giri motore" with UnitaGiri gives "Giri motore (rpm)".
    const auto withUnit = [this](const QString& name, const char* unit) {
        return QStringLiteral("%1 (%2)").arg(name, kept(unit));
    };
    const QString titles[TraceCount] = {
        withUnit(caption(ReadSpeed), "UnitaGiri"), withUnit(caption(ReadLambda), "UnitaVolt"),
        withUnit(caption(ReadTps), "UnitaVolt"), withUnit(kept("LabelVisAtt"), "UnitaPassi")};
    for (int trace = 0; trace < TraceCount; ++trace) {
        m_charts[size_t(trace)]->setTitle(titles[trace]);
        m_timeAxes[size_t(trace)]->setTitleText(withUnit(caption(ReadTime), "UnitaSecondi"));
    }
}

QString TFormGrafico::kept(const char* key) const
{
    return m_keptTexts.value(QLatin1String(key));
}

// ---------------------------------------------------------------- charts

// Each chart lays out its own axes; a margin makes up for narrower value
// labels, so that the four plots line up under one another.
void TFormGrafico::alignLeftEdges()
{
    std::array<int, TraceCount> widths{};
    for (int trace = 0; trace < TraceCount; ++trace)
        widths[size_t(trace)] = widestLabel(*m_valueAxes[size_t(trace)], decimalsOf(Trace(trace)));
    // Every chart's left margin is padded up to the widest value label among the four.
    const int widest = *std::max_element(widths.cbegin(), widths.cend());
    for (int trace = 0; trace < TraceCount; ++trace)
        m_charts[size_t(trace)]->setMargins(QMargins(widest - widths[size_t(trace)], 0, 0, 0));
}

void TFormGrafico::showRange(double from, double to)
{
    // The whole range is at least a second, so a one-row recording still gets a span.
    const double whole = std::max(m_last - m_first, ShortestSpan);
    const double span = std::clamp(to - from, ShortestSpan, whole);
    // Example: recording 0..100 s with a request of 90..130 keeps the 40 s span and moves it back
    // to 60..100.
    from = std::clamp(from, m_first, std::max(m_first, m_first + whole - span));
    m_from = from;
    m_to = from + span;
    for (int trace = 0; trace < TraceCount; ++trace) {
        QValueAxis* axis = m_timeAxes[size_t(trace)];
        const double interval = tickInterval(span);
        axis->setRange(m_from, m_to);
        axis->setTickInterval(interval);
        // Sub-second ticks get one decimal, coarser ones none.
        axis->setLabelFormat(interval < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
        refreshTrace(Trace(trace));
        placeCursorLine(Trace(trace));
    }
}

// Only what the plot can show goes to the series: an hour of readings
// draws as fast as a minute.
void TFormGrafico::refreshTrace(Trace trace)
{
    const size_t at = size_t(trace);
    const int width = int(m_charts[at]->plotArea().width());
    // The plot's pixel width caps how many points go to the series; the max guards the zero width
    // a chart has before its first layout.
    m_series[at]->replace(Decimation::minMax(m_points[at], m_from, m_to, std::max(width, 1)));
}

void TFormGrafico::zoomBy(double factor, double centre)
{
    // share is the centre's fraction of the span, kept fixed: 10..30 zoomed by 0.5 about 15 gives
    // share 0.25 and span 10, hence 12.5..22.5.
    const double share = (centre - m_from) / (m_to - m_from);
    const double span = (m_to - m_from) * factor;
    showRange(centre - share * span, centre - share * span + span);
}

void TFormGrafico::panBy(double seconds)
{
    showRange(m_from + seconds, m_to + seconds);
}

void TFormGrafico::setCursorRow(int row)
{
    // m_rows is never empty, so the range 0..size - 1 is always valid.
    m_cursor = std::clamp(row, 0, int(m_rows.size()) - 1);
    // The cursor never leaves the charts: the span follows it, and a pan
    // places the cursor lines itself.
    const double at = secondsOf(m_cursor);
    if (at < m_from)
        panBy(at - m_from);
    else if (at > m_to)
        panBy(at - m_to);
    else
        for (int trace = 0; trace < TraceCount; ++trace)
            placeCursorLine(Trace(trace));
    refreshReadout();
}

void TFormGrafico::placeCursorLine(Trace trace)
{
    QChart* chart = m_charts[size_t(trace)];
    QGraphicsLineItem* line = m_cursorLines[size_t(trace)];
    const QRectF plot = chart->plotArea();
    const double at = secondsOf(m_cursor);
    // Checking m_to > m_from also keeps the division below away from zero.
    const bool inside = at >= m_from && at <= m_to && m_to > m_from;
    line->setVisible(inside);
    if (!inside)
        return;
    // The same linear map as pointAt(): the span's start is the plot's left edge and its end is
    // the right edge.
    const double x = plot.left() + (at - m_from) / (m_to - m_from) * plot.width();
    line->setLine(x, plot.top(), x, plot.bottom());
}

void TFormGrafico::refreshReadout()
{
    // Needs m_cursor already clamped, which setCursorRow() does before calling this.
    const Datalog::Row& row = m_rows[m_cursor];
    for (int reading = 0; reading < ReadingCount; ++reading)
        m_readings[reading]->setText(readingText(reading, row));
}

QString TFormGrafico::readingText(int reading, const Datalog::Row& row) const
{
    const QLocale locale;
    const auto withUnit = [this](const QString& value, const char* unit) {
        return value + QLatin1Char(' ') + kept(unit);
    };
    const auto volts = [&](int hundredths) {
        // Example: 245 hundredths gives 2.45 with the locale's decimal separator, then the volt
        // unit.
        return withUnit(locale.toString(hundredths / 100.0, 'f', 2), "UnitaVolt");
    };
    const auto steps = [&](int value) { return withUnit(QString::number(value), "UnitaPassi"); };
    switch (reading) {
    case ReadTime:
        return withUnit(locale.toString(row.milliseconds / 1000.0, 'f', 1), "UnitaSecondi");
    case ReadSpeed:
        return withUnit(QString::number(row.fast.rpm), "UnitaGiri");
    case ReadLambda:
        return volts(row.fast.lambda);
    case ReadTps:
        return volts(row.fast.tps);
    case ReadIdleTps:
        return volts(row.slow.idleTps);
    case ReadPosition:
        return steps(row.fast.actuatorPosition);
    case ReadDefault:
        return steps(row.slow.defaultPosition);
    case ReadTemperature:
        // Without a temperature the readout shows the kept not-available text and no unit.
        return row.slow.temperatureAvailable
                   ? withUnit(QString::number(row.slow.temperature), "UnitaGradi")
                   : kept("MessND");
    case ReadLevel:
        // The gas level is shown as a bare number with no unit.
        return QString::number(row.slow.gasLevel);
    case ReadFuel:
        return kept(row.slow.onGas ? "LabelFunzGas" : "LabelFunzBenzina");
    case ReadCutoff:
        return kept(row.fast.cutoff ? "TestoAttivo" : "TestoDisattivo");
    case ReadZone:
        return QString::number(row.fast.tpsZone);
    case ReadState:
        return QString::number(row.fast.lambdaState);
    case ReadLimit: {
        QStringList limits;
        if (row.fast.atUpperLimit)
            limits << kept("TestoLimiteSup");
        if (row.fast.atLowerLimit)
            limits << kept("TestoLimiteInf");
        // Neither limit shows "-"; both show the upper and lower words side by side.
        return limits.isEmpty() ? QStringLiteral("-") : limits.join(QLatin1Char(' '));
    }
    default:
        return QString();
    }
}

double TFormGrafico::secondsOf(int row) const
{
    return m_rows[row].milliseconds / 1000.0;
}

// The row nearest to a moment.
int TFormGrafico::rowAt(double seconds) const
{
    // Finds the first row at or after the moment, in whole milliseconds.
    const auto later =
        std::lower_bound(m_rows.cbegin(), m_rows.cend(), qint64(std::llround(seconds * 1000.0)),
                         [](const Datalog::Row& row, qint64 milliseconds) {
                             return row.milliseconds < milliseconds;
                         });
    int row = int(later - m_rows.cbegin());
    // Takes the previous row when it is strictly nearer, or when the moment is past the last row.
    // With rows at 0.1 and 0.2 s, 0.14 s picks 0.1; an exact tie goes to the later row.
    if (row == m_rows.size() ||
        (row > 0 && seconds - secondsOf(row - 1) < secondsOf(row) - seconds))
        --row;
    return std::max(row, 0);
}

// ---------------------------------------------------------------- keys and mouse

bool TFormGrafico::FormKeyDown(QKeyEvent* event)
{
    const double cursorTime = secondsOf(m_cursor);
    const double span = m_to - m_from;
    // Shift moves the cursor by LongStep rows instead of one.
    const int step = event->modifiers() & Qt::ShiftModifier ? LongStep : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        setCursorRow(m_cursor - step);
        return true;
    case Qt::Key_Right:
        setCursorRow(m_cursor + step);
        return true;
    case Qt::Key_Home:
        setCursorRow(0);
        return true;
    case Qt::Key_End:
        setCursorRow(int(m_rows.size()) - 1);
        return true;
    case Qt::Key_Plus:
    // Key_Equal lets + work without Shift on layouts where it shares the = key.
    case Qt::Key_Equal:
        // Zooms about the cursor, so the cursor keeps its place on screen.
        zoomBy(1.0 / ZoomStep, cursorTime);
        return true;
    case Qt::Key_Minus:
        zoomBy(ZoomStep, cursorTime);
        return true;
    case Qt::Key_PageUp:
        // Page keys move by half a span, so half of what was on view stays on view.
        panBy(-span / 2);
        return true;
    case Qt::Key_PageDown:
        panBy(span / 2);
        return true;
    case Qt::Key_0:
        showRange(m_first, m_last);
        return true;
    default:
        // Returning false passes other keys on to normal handling.
        return false;
    }
}

bool TFormGrafico::eventFilter(QObject* watched, QEvent* event)
{
    // Only the chart viewports are handled here; everything else goes to QDialog's filter.
    for (int trace = 0; trace < TraceCount; ++trace)
        if (watched == m_views[size_t(trace)]->viewport())
            return chartMouseEvent(Trace(trace), event);
    return QDialog::eventFilter(watched, event);
}

// A click puts the cursor, a drag pans, the wheel zooms about the pointer.
bool TFormGrafico::chartMouseEvent(Trace trace, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A notch is 120; touch pads send parts of one.
        const double notches = wheel->angleDelta().y() / 120.0;
        if (notches != 0)
            zoomBy(std::pow(WheelZoomStep, -notches), timeAt(trace, wheel->position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons are not consumed, so the view handles them as usual.
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_dragged = false;
        m_pressPosition = mouse->position().toPoint();
        // The span at the press is kept so each move is measured from the press, not added up move
        // by move.
        m_pressFrom = m_from;
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressed)
            return false;
        const int moved = mouse->position().toPoint().x() - m_pressPosition.x();
        // Once past the threshold it stays a drag until release, even if the pointer comes back.
        m_dragged = m_dragged || std::abs(moved) >= DragThreshold;
        if (m_dragged) {
            const double perPixel = (m_to - m_from) / m_charts[size_t(trace)]->plotArea().width();
            const double span = m_to - m_from;
            // Dragging right (moved > 0) brings earlier times into view, so the content follows
            // the pointer.
            showRange(m_pressFrom - moved * perPixel, m_pressFrom - moved * perPixel + span);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressed || mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = false;
        // A press released without dragging puts the cursor on the row nearest the pointer.
        if (!m_dragged)
            setCursorRow(rowAt(timeAt(trace, mouse->position().toPoint())));
        return true;
    }
    default:
        return false;
    }
}

double TFormGrafico::timeAt(Trace trace, const QPoint& position) const
{
    const QChart* chart = m_charts[size_t(trace)];
    // From viewport coordinates through the scene to the chart's own coordinates, where plotArea()
    // lives.
    const QPointF onChart = chart->mapFromScene(m_views[size_t(trace)]->mapToScene(position));
    const QRectF plot = chart->plotArea();
    // The inverse of the map in placeCursorLine() and pointAt().
    return m_from + (onChart.x() - plot.left()) / plot.width() * (m_to - m_from);
}

QWidget* TFormGrafico::chartArea(Trace trace) const
{
    return m_views[size_t(trace)]->viewport();
}

QPoint TFormGrafico::pointAt(Trace trace, double seconds) const
{
    const QChart* chart = m_charts[size_t(trace)];
    const QRectF plot = chart->plotArea();
    // Uses the plot's vertical centre, so the point always lies inside the plot area.
    const QPointF onChart(plot.left() + (seconds - m_from) / (m_to - m_from) * plot.width(),
                          plot.center().y());
    return m_views[size_t(trace)]->mapFromScene(chart->mapToScene(onChart));
}

int TFormGrafico::shownPointCount(Trace trace) const
{
    // Counts the points after reduction to the plot's width, not the recording's rows.
    return m_series[size_t(trace)]->count();
}
