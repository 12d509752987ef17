#pragma once
// Charts of both programs (the progesterone rates of a heat, the puppies'
// growth, the booklet's graph): a Description in the chart's own logical
// units, drawn by a ChartView (Qt Charts) whose axes span those units, so
// the drawing scales with the window, or rendered to a QImage for tests and
// reports.
//
//   rt::chart::Description d;
//   d.x = {0, 400};  d.y = {-15, 90};           // what the plot spans
//   d.markers.push_back({{80, 5}, 5, Qt::red, Qt::black, true});
//   d.segments.push_back({{0, 0}, {380, 0}, Qt::black, true});
//   auto *view = new rt::chart::ChartView(parent);
//   view->setDescription(d);
//   QImage image = rt::chart::render(d, {600, 300});
//
// Items that are not shown stay in the description (their place kept) and
// are not drawn. The fonts are the program-wide graph defaults (`defaults()`).
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QtCharts/QChartView>
#include <vector>

class QPainter;

namespace rt::chart {

// The graph defaults of every chart of both programs, in points.
struct Defaults {
    int legendFont = 8;
    int headerFont = 12;
    int axisFont = 8; // axis names, tick labels, data texts
    bool legendShown = false;
};
const Defaults &defaults();

struct Range {
    double min = 0, max = 1;
    bool operator==(const Range &) const = default;
};

// A tick of an axis: a short line across the axis at `at` (the other
// coordinate from `from`, `length` long, downward for the x axis and
// leftward for the y axis) with an optional label beside it.
struct Tick {
    double at = 0;
    double from = 0;
    double length = 0;
    QString label;
    bool shown = true;
    bool operator==(const Tick &) const = default;
};

struct Marker {
    QPointF at;          // its centre
    double size = 5;     // across, in logical units
    QColor fill = Qt::red, border = Qt::black;
    bool shown = true;
    bool operator==(const Marker &) const = default;
};

struct Segment {
    QPointF from, to;
    QColor colour = Qt::black;
    bool shown = true;
    bool operator==(const Segment &) const = default;
};

// A vertical line at x from y `from` to y `to`.
struct VerticalLine {
    double x = 0, from = 0, to = 0;
    QColor colour = Qt::blue;
    bool shown = true;
    bool operator==(const VerticalLine &) const = default;
};

// A text whose left end of the base line stands at a point.
struct Text {
    QPointF at;
    QString text;
    bool shown = true;
    QColor colour = Qt::black;
    bool operator==(const Text &) const = default;
};

struct Description {
    QString title;
    Range x, y;                 // the logical units the plot spans
    std::vector<Tick> xTicks, yTicks;
    std::vector<Marker> markers;
    std::vector<Segment> segments;
    std::vector<VerticalLine> lines;
    std::vector<Text> texts;
    bool operator==(const Description &) const = default;
};

class ChartView : public QChartView {
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);
    void setDescription(const Description &d);
    const Description &description() const { return desc_; }
    // Where a logical point is drawn, in the view's pixels.
    QPointF pixelOf(const QPointF &logical) const;
    // The height at which the description's y tick labels stand apart (a
    // line of the axis font and a gap between the two closest ticks).
    int heightForYLabels() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTexts();

    Description desc_;
    std::vector<class QGraphicsSimpleTextItem *> texts_;
};

// The description drawn at a fixed size (offscreen, for tests and reports);
// `pixels`, when given, receives the pixel of each marker's centre, shown
// or not.
QImage render(const Description &d, QSize size, std::vector<QPointF> *pixels = nullptr);
// The same drawing on any painter (a printer's, a test's recording device).
void paint(QPainter &painter, const Description &d, QSize size);

} // namespace rt::chart
