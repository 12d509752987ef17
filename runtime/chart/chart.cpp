/*
 * Each description gets a fresh QChart: hidden value axes that span its logical ranges, a
 * two-point line series for every shown tick, segment and vertical line, a scatter series for
 * every shown marker, and loose text items for tick labels and texts. An empty line series
 * attached first is the anchor through which logical points map to pixels. Marker sizes and text
 * positions depend on the plot area's pixel size, so placeTexts runs at the end of setDescription
 * and again on every resize. render and paint lay a view out offscreen at a fixed size before
 * grabbing or painting it.
 */
#include "runtime/chart/chart.h"

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>

namespace rt::chart {

const Defaults &defaults()
{
    // Built on the first call; every later call returns the same object.
    static const Defaults d;
    return d;
}

namespace {

QFont fontOf(int points)
{
    QFont f;
    f.setPointSize(points);
    return f;
}

// These axes only fix the logical range the plot maps. Nothing of them is drawn, so two ticks, the
// fewest allowed, are enough.
QValueAxis *hiddenAxis(const Range &r)
{
    auto *a = new QValueAxis;
    a->setRange(r.min, r.max);
    a->setLabelsVisible(false);
    a->setGridLineVisible(false);
    a->setMinorGridLineVisible(false);
    a->setLineVisible(false);
    a->setTickCount(2);
    a->setLabelsFont(fontOf(defaults().axisFont));
    return a;
}

} // namespace

ChartView::ChartView(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(200, 120);
    setDescription({});
}

// A new chart is built each time rather than the old one edited, and the old one is deleted only
// after the view holds the new one.
void ChartView::setDescription(const Description &d)
{
    desc_ = d;
    auto *chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setVisible(defaults().legendShown);
    chart->legend()->setFont(fontOf(defaults().legendFont));
    chart->setTitleFont(fontOf(defaults().headerFont));
    chart->setTitle(d.title);
    QValueAxis *ax = hiddenAxis(d.x), *ay = hiddenAxis(d.y);
    chart->addAxis(ax, Qt::AlignBottom);
    chart->addAxis(ay, Qt::AlignLeft);
    auto attach = [&](QAbstractSeries *s) {
        chart->addSeries(s);
        s->attachAxis(ax);
        s->attachAxis(ay);
    };
    // An empty series maps logical points to pixels.
    attach(new QLineSeries);
    auto line = [&](QPointF a, QPointF b, const QColor &colour) {
        auto *s = new QLineSeries;
        s->append(a);
        s->append(b);
        s->setPen(QPen(colour, 1));
        attach(s);
    };
    // For example, at 100, from 0 and length 5 draws from (100, 0) to (100, -5), below the axis
    // line at y 0.
    for (const Tick &t : d.xTicks)
        if (t.shown)
            line({t.at, t.from}, {t.at, t.from - t.length}, Qt::black);
    for (const Tick &t : d.yTicks)
        if (t.shown)
            line({t.from, t.at}, {t.from - t.length, t.at}, Qt::black);
    for (const Segment &s : d.segments)
        if (s.shown)
            line(s.from, s.to, s.colour);
    for (const VerticalLine &v : d.lines)
        if (v.shown)
            line({v.x, v.from}, {v.x, v.to}, v.colour);
    for (const Marker &m : d.markers) {
        if (!m.shown)
            continue;
        auto *s = new QScatterSeries;
        s->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        s->setColor(m.fill);
        s->setBorderColor(m.border);
        // The size stays in logical units on the series; placeTexts turns it into pixels whenever
        // the plot's width is known.
        s->setProperty("zkSize", m.size);
        s->append(m.at);
        attach(s);
    }
    QChart *old = this->chart();
    setChart(chart);
    // setChart lets go of the previous chart without deleting it; the old text items are its
    // children and go with it.
    delete old;
    // The pointers held here belonged to the chart just deleted.
    texts_.clear();
    const QFont font = fontOf(defaults().axisFont);
    auto text = [&](const QString &s, const QColor &colour = Qt::black) {
        auto *item = new QGraphicsSimpleTextItem(s, chart);
        item->setFont(font);
        item->setBrush(colour);
        texts_.push_back(item);
    };
    // The items are made in the order placeTexts walks them, with the same filters: x labels, then
    // y labels, then texts. Any change here must match there.
    for (const Tick &t : d.xTicks)
        if (t.shown && !t.label.isEmpty())
            text(t.label);
    for (const Tick &t : d.yTicks)
        if (t.shown && !t.label.isEmpty())
            text(t.label);
    for (const Text &t : d.texts)
        if (t.shown)
            text(t.text, t.colour);
    placeTexts();
}

QPointF ChartView::pixelOf(const QPointF &logical) const
{
    QChart *c = chart();
    const QList<QAbstractSeries *> series = c->series();
    if (series.isEmpty())
        return {};
    // Mapped through the first series, the empty anchor, which is attached to both axes.
    const QPointF inChart = c->mapToPosition(logical, series.front());
    return mapFromScene(c->mapToScene(inChart));
}

int ChartView::heightForYLabels() const
{
    std::vector<double> at;
    for (const Tick &t : desc_.yTicks)
        if (t.shown && !t.label.isEmpty())
            at.push_back(t.at);
    std::sort(at.begin(), at.end());
    double gap = 0;
    // The smallest positive gap between labelled ticks; equal positions are skipped. For example,
    // ticks at 0, 10, 10 and 30 give a gap of 10.
    for (size_t i = 1; i < at.size(); ++i)
        if (at[i] > at[i - 1] && (gap == 0 || at[i] - at[i - 1] < gap))
            gap = at[i] - at[i - 1];
    // Fewer than two distinct labelled ticks leave no gap to fit.
    if (gap <= 0)
        return minimumSizeHint().height();
    // For example, a 14-pixel line and a 10-unit gap give 1.6 pixels per unit, so a y range of -15
    // to 90 needs 168 pixels plus the space around the plot.
    const double perUnit = (QFontMetricsF(fontOf(defaults().axisFont)).height() + 2) / gap;
    // Around the plot: the chart's margins and its layout's, the view's
    // frame, and a little for the hidden axes.
    const QChart *c = chart();
    qreal l = 0, t = 0, r = 0, b = 0;
    c->layout()->getContentsMargins(&l, &t, &r, &b);
    const double around = t + b + c->margins().top() + c->margins().bottom() + 2 * frameWidth() + 8;
    return int(std::ceil((desc_.y.max - desc_.y.min) * perUnit + around));
}

void ChartView::placeTexts()
{
    QChart *c = chart();
    const QList<QAbstractSeries *> series = c->series();
    if (series.isEmpty())
        return;
    QAbstractSeries *anchor = series.front();
    // Markers are sized in logical units: pixels follow the plot's width.
    const QRectF plot = c->plotArea();
    const double span = desc_.x.max - desc_.x.min;
    // A range of zero width would divide by zero, so one pixel per unit is taken instead.
    const double perUnit = span > 0 ? plot.width() / span : 1;
    for (QAbstractSeries *s : series)
        if (auto *scatter = qobject_cast<QScatterSeries *>(s))
            scatter->setMarkerSize(std::max(6.0, scatter->property("zkSize").toDouble() * perUnit));
    size_t i = 0;
    // A label that would overlap the one before it is left out (a narrow
    // chart); it comes back when the chart widens.
    double right = -1e9;
    for (const Tick &t : desc_.xTicks)
        if (t.shown && !t.label.isEmpty() && i < texts_.size()) {
            QGraphicsSimpleTextItem *item = texts_[i++];
            const QPointF p = c->mapToPosition({t.at, t.from - t.length}, anchor);
            // Each x label is centred under the lower end of its tick. `right` holds the right
            // edge of the last label shown.
            const double left = p.x() - item->boundingRect().width() / 2;
            item->setPos(left, p.y() + 1);
            item->setVisible(left > right + 2);
            if (item->isVisible())
                right = left + item->boundingRect().width();
        }
    // Inside the chart's white ground: a label that would start left of it
    // starts at its edge, read whole rather than half over the frame.
    qreal l = 0, t = 0, r = 0, b = 0;
    c->layout()->getContentsMargins(&l, &t, &r, &b);
    const QRectF area = c->rect().adjusted(l, t, -r, -b);
    auto inside = [&area](QGraphicsSimpleTextItem *item, QPointF at) {
        const QSizeF size = item->boundingRect().size();
        // The std::max keeps the clamp's bounds in order when an item is wider or taller than the
        // area; it then starts at the area's left or top edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
        item->setPos(at);
    };
    const size_t firstYLabel = i;
    double pushed = 0;
    for (const Tick &t : desc_.yTicks)
        if (t.shown && !t.label.isEmpty() && i < texts_.size()) {
            QGraphicsSimpleTextItem *item = texts_[i++];
            const QPointF p = c->mapToPosition({t.from - t.length, t.at}, anchor);
            const double x = p.x() - item->boundingRect().width() - 4;
            // `pushed` becomes how far the y label reaching farthest left sticks out past the
            // ground's left edge.
            pushed = std::max(pushed, area.left() - x);
            inside(item, {x, p.y() - item->boundingRect().height() / 2});
        }
    // A label with no room left of its tick would be pushed over it: the
    // plot moves right by what the widest one lacks, and the texts are
    // placed again on it.
    if (pushed >= 1 && i > firstYLabel && c->margins().left() + pushed < area.width() / 3) {
        QMargins m = c->margins();
        m.setLeft(m.left() + int(std::ceil(pushed)));
        c->setMargins(m);
        c->layout()->activate();
        placeTexts();
        return;
    }
    // The first `labels` items are the tick labels placed above; the texts below are checked
    // against them.
    const size_t labels = i;
    for (const Text &t : desc_.texts)
        if (t.shown && i < texts_.size()) {
            QGraphicsSimpleTextItem *item = texts_[i++];
            const QPointF p = c->mapToPosition(t.at, anchor);
            QPointF at(p.x(), p.y() - item->boundingRect().height() / 2);
            // A text the chart places itself (an axis name) goes below the
            // tick labels it would cover, or beside them when the ground
            // ends below them.
            const QSizeF size = item->boundingRect().size();
            for (size_t k = 0; k < labels; ++k) {
                const QGraphicsSimpleTextItem *label = texts_[k];
                const QRectF covered = label->sceneBoundingRect();
                // Hidden labels cannot be covered. A text is checked against every label in turn,
                // so it may move more than once.
                if (!label->isVisible() || !covered.intersects(QRectF(at, size)))
                    continue;
                if (covered.bottom() + 1 + size.height() <= area.bottom())
                    at.setY(covered.bottom() + 1);
                else
                    at.setX(covered.right() + 4);
            }
            inside(item, at);
        }
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // A new size changes the plot area, so marker sizes and text positions are worked out again.
    placeTexts();
}

namespace {

// The chart laid out at its size, never on screen, then handed to `use`.
void laidOut(const Description &d, QSize size, const std::function<void(ChartView &)> &use)
{
    ChartView view;
    // With this attribute, show() lays the view out and sends its resize without opening a window.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    view.setDescription(d);
    view.show();
    // Without animation, the series stand at their final place when the view is grabbed.
    view.chart()->setAnimationOptions(QChart::NoAnimation);
    // Pending layout and resize events are handled now, so the plot area and text positions are
    // final before `use` runs.
    QCoreApplication::sendPostedEvents();
    use(view);
}

} // namespace

QImage render(const Description &d, QSize size, std::vector<QPointF> *pixels)
{
    QImage image;
    laidOut(d, size, [&](ChartView &view) {
        image = view.grab().toImage();
        if (pixels) {
            pixels->clear();
            // Every marker gets a pixel, even one not shown, so the vector's indices match the
            // description's markers.
            for (const Marker &m : d.markers)
                pixels->push_back(view.pixelOf(m.at));
        }
    });
    return image;
}

void paint(QPainter &painter, const Description &d, QSize size)
{
    laidOut(d, size, [&](ChartView &view) { view.render(&painter, QRectF(QPointF(0, 0), QSizeF(size))); });
}

} // namespace rt::chart
