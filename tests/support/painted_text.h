#pragma once
// Texts our own code paints (report pages, charts, widgets drawn by hand)
// are out of reach of the widget check: nothing tells their size. These
// record where each text lands while it is painted, on a device that draws
// nothing, and say which ones run over another text or past the area they
// belong to.
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;

namespace rt::report {
struct Document;
}

namespace testsupport {

struct PaintedText {
    QString text;
    QRectF rect; // the text's line box as painted, in device pixels
    double points = 0; // the size it is written at
};

// Runs `paint` on a device of `size` pixels at `dpi` and returns every text
// it drew, in order.
std::vector<PaintedText> paintedTexts(QSize size, double dpi, const std::function<void(QPainter &)> &paint);

// The texts that overlap another one (by more than `slack` pixels each
// way) or leave `area`, one line per fault; empty when none does.
QStringList textClashes(const std::vector<PaintedText> &texts, const QRectF &area, double slack = 0.5);

// Fails the running test with the list above when it is not empty.
void expectTextsApart(const std::vector<PaintedText> &texts, const QRectF &area, double slack = 0.5);

// Every text of a report page painted at `dpi`, in order.
std::vector<PaintedText> reportPageTexts(const rt::report::Document &doc, int pageIndex, double dpi = 300);

// Each of `wanted` painted whole (in one text) at `minPoints` at least, and
// no text cut with "…", one line per fault; empty when so.
QStringList unreadable(const std::vector<PaintedText> &texts, const QStringList &wanted, double minPoints);

// A report page painted at `dpi`, each text item alone: the texts that
// leave their item's box (when it has one) or run over another item's text,
// one line per fault; empty when none does.
QStringList reportTextFaults(const rt::report::Document &doc, int pageIndex, double dpi = 300);
void expectReportTextsFit(const rt::report::Document &doc, double dpi = 300);

} // namespace testsupport
