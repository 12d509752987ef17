/*
 * Finds where text lands by running painting code against a device whose paint engine draws
 * nothing. Instead, the engine records each non-blank text item's box in device pixels, together
 * with its size in points. The recorded boxes are then checked: each must lie within an area, none
 * may overlap another (within a slack), wanted strings must be present at a minimum size, and
 * nothing may be cut with an ellipsis. For reports, a page is painted at a given dpi on a pixel
 * size derived from the paper's millimetres. Each text item is also painted alone, to check that
 * it stays inside its own box.
 */
#include "tests/support/painted_text.h"

#include "runtime/report/document.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// A paint engine that draws nothing and keeps each text item's place. It
// claims every feature, so the painter hands it untransformed coordinates
// and the current transform.
class RecordingEngine : public QPaintEngine {
public:
    // device_ supplies the dpi used for font metrics and for turning pixel sizes into points.
    explicit RecordingEngine(QPaintDevice *device) : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // Only the transform is kept, as it alone decides where the recorded text lands.
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &baseline, const QTextItem &item) override
    {
        const QString t = item.text();
        // Blank items have nothing to read or clash, so they are skipped.
        if (t.trimmed().isEmpty())
            return;
        const QFontMetricsF fm(item.font(), device_);
        // The item's box runs from ascent above the baseline to descent below it, as wide as the
        // item; it is then mapped through the painter's transform into device pixels.
        const QRectF line(baseline.x(), baseline.y() - fm.ascent(), item.width(), fm.ascent() + fm.descent());
        const QFont &f = item.font();
        // A font sized in pixels is converted at the device's dpi: 25 pixels at 300 dpi gives
        // 25×72/300 = 6 points.
        const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / device_->logicalDpiY();
        texts.push_back({t, transform_.mapRect(line), points});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<PaintedText> texts;

private:
    QPaintDevice *device_;
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
    // The engine is mutable because paintEngine() is const yet must hand out the engine that
    // records.
    RecordingDevice(QSize size, double dpi) : size_(size), dpi_(dpi), engine_(this) {}
    QPaintEngine *paintEngine() const override { return &engine_; }
    std::vector<PaintedText> &texts() { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // Millimetres from pixels: 2480 pixels at 300 dpi give qRound(2480×25.4/300) = 210.
            return qRound(size_.width() * 25.4 / dpi_);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / dpi_);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return qRound(dpi_);
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        // Any metric not listed is reported as 0.
        return 0;
    }

private:
    QSize size_;
    double dpi_;
    mutable RecordingEngine engine_;
};

QString describe(const PaintedText &t)
{
    return QStringLiteral("'%1' (%2,%3 %4×%5)")
        .arg(t.text)
        .arg(t.rect.x(), 0, 'f', 1)
        .arg(t.rect.y(), 0, 'f', 1)
        .arg(t.rect.width(), 0, 'f', 1)
        .arg(t.rect.height(), 0, 'f', 1);
}

} // namespace

std::vector<PaintedText> paintedTexts(QSize size, double dpi, const std::function<void(QPainter &)> &paint)
{
    RecordingDevice device(size, dpi);
    {
        // The painter is scoped, so it ends before the texts are taken.
        QPainter painter(&device);
        paint(painter);
    }
    // The engine's vector is moved out, since the device ends with the function.
    return std::move(device.texts());
}

QStringList textClashes(const std::vector<PaintedText> &texts, const QRectF &area, double slack)
{
    QStringList faults;
    for (size_t i = 0; i < texts.size(); ++i) {
        const QRectF &r = texts[i].rect;
        // An item may pass the area by up to slack on each side.
        if (!area.adjusted(-slack, -slack, slack, slack).contains(r))
            faults << QStringLiteral("%1 leaves the area").arg(describe(texts[i]));
        // Both rectangles shrink by slack before the intersection test, so overlaps of up to twice
        // the slack pass; each pair is tested once, since j starts past i.
        const QRectF inner = r.adjusted(slack, slack, -slack, -slack);
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (inner.intersects(texts[j].rect.adjusted(slack, slack, -slack, -slack)))
                faults << QStringLiteral("%1 over %2").arg(describe(texts[i]), describe(texts[j]));
    }
    return faults;
}

void expectTextsApart(const std::vector<PaintedText> &texts, const QRectF &area, double slack)
{
    const QStringList faults = textClashes(texts, area, slack);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

std::vector<PaintedText> reportPageTexts(const rt::report::Document &doc, int pageIndex, double dpi)
{
    const double dpmm = dpi / 25.4;
    const QSizeF mm = doc.layout.paperMm();
    // Paper of 210×297 mm at 300 dpi (dpmm ≈ 11.81) gives a device of 2480×3508 pixels.
    const QSize size(qRound(mm.width() * dpmm), qRound(mm.height() * dpmm));
    return paintedTexts(size, dpi, [&](QPainter &painter) { rt::report::paintPage(painter, doc, pageIndex, dpmm); });
}

QStringList unreadable(const std::vector<PaintedText> &texts, const QStringList &wanted, double minPoints)
{
    QStringList faults;
    for (const QString &w : wanted) {
        // The first painted item that contains the wanted string is the one judged, so a string
        // split over two items counts as not painted whole.
        const auto it = std::find_if(texts.begin(), texts.end(), [&w](const PaintedText &t) { return t.text.contains(w); });
        if (it == texts.end())
            faults << QStringLiteral("'%1' is not painted whole").arg(w);
        else if (it->points < minPoints - 0.01)
            faults << QStringLiteral("%1 is written at %2 pt < %3").arg(describe(*it)).arg(it->points).arg(minPoints);
    }
    for (const PaintedText &t : texts)
        if (t.text.contains(QChar(0x2026)))
            faults << QStringLiteral("%1 is cut").arg(describe(t));
    return faults;
}

QStringList reportTextFaults(const rt::report::Document &doc, int pageIndex, double dpi)
{
    using namespace rt::report;
    const double dpmm = dpi / 25.4;
    const QSizeF mm = doc.layout.paperMm();
    const QSize size(qRound(mm.width() * dpmm), qRound(mm.height() * dpmm));
    // at() throws when pageIndex is past the last page.
    const Page &page = doc.pages.at(size_t(pageIndex));
    QStringList faults;
    std::vector<PaintedText> all;
    for (const PlacedItem &p : page.items) {
        switch (p.item.kind) {
        // Boxes, lines and pictures are not painted alone; every other kind is checked as text.
        case ItemKind::Box:
        case ItemKind::Line:
        case ItemKind::Picture:
            continue;
        default:
            break;
        }
        // A one-page document that holds this item alone, so each text it paints is tied to this
        // item's box.
        Document alone{doc.layout, {Page{page.number, page.runningCount, {p}}}};
        std::vector<PaintedText> drawn =
            paintedTexts(size, dpi, [&](QPainter &painter) { paintPage(painter, alone, 0, dpmm); });
        const QRectF box(p.mm.x() * dpmm, p.mm.y() * dpmm, p.mm.width() * dpmm, p.mm.height() * dpmm);
        for (PaintedText &t : drawn) {
            // Items of zero width have no box to check; half a pixel on each side absorbs
            // rounding.
            if (p.mm.width() > 0 && (t.rect.left() < box.left() - 0.5 || t.rect.right() > box.right() + 0.5))
                faults << QStringLiteral("%1 runs past its box's %2 mm").arg(describe(t)).arg(p.mm.width());
            all.push_back(std::move(t));
        }
    }
    // The texts of all items together are then checked against the whole page with the default
    // slack.
    faults << textClashes(all, QRectF(QPointF(0, 0), QSizeF(size)));
    return faults;
}

void expectReportTextsFit(const rt::report::Document &doc, double dpi)
{
    // An empty document fails at once instead of passing with no pages to check.
    ASSERT_FALSE(doc.empty());
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QStringList faults = reportTextFaults(doc, i, dpi);
        // Pages are reported counting from 1.
        EXPECT_TRUE(faults.isEmpty()) << "page " << i + 1 << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace testsupport
