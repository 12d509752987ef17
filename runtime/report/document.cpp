/*
 * Formats dates, numbers and stored pictures for reports, builds a report's pages and paints them.
 * A Composer keeps one open page and a cursor down its body: each printed band is placed at the
 * cursor, and a band that does not fit closes the page and opens the next. Opening a page places
 * the page header and closing it places the footer. finish() closes the last page and hands over
 * the Document. paintPage turns each placed item's millimetre box into device dots and draws it,
 * resolving page-number texts only then, since the page total is known only once the document is
 * finished.
 */
#include "runtime/report/document.h"

#include "runtime/text_fit.h"

#include "runtime/date.h"
#include "runtime/paths.h"

#include <QFontMetricsF>
#include <QPainter>

namespace rt::report {

QString formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatDay(std::int32_t dayNumber)
{
    // Zero and negative day numbers are never converted: both give an empty text.
    return dayNumber > 0 ? formatDate(rt::date::toQDate(dayNumber)) : QString();
}

QString formatNumber(long long value)
{
    // Only 0 is blanked: 7 gives "7" and -3 gives "-3".
    return value == 0 ? QString() : QString::number(value);
}

QVariant storedPicture(const QString &folder, const QString &name)
{
    const QString n = name.trimmed();
    // A blank name, or one that is not a plain file name, is turned down before any path is built
    // or any file is opened.
    if (n.isEmpty() || !rt::paths::isPlainFileName(n))
        return {};
    const QImage img(rt::paths::resolve(folder + QLatin1Char('\\') + n));
    return img.isNull() ? QVariant() : QVariant(img);
}

QString Document::textOf(const Page &page, const PlacedItem &item) const
{
    // Page numbers are filled in here rather than in place(), because the page count exists only
    // once composing is finished: "Page %1/%2" on the second of five pages reads "Page 2/5".
    switch (item.item.kind) {
    case ItemKind::PageNumber:
        return QString(item.item.text)
            .replace(QLatin1String("%1"), QString::number(page.number))
            .replace(QLatin1String("%2"), QString::number(pageCount()));
    default:
        return item.text;
    }
}

Composer::Composer(Layout layout, Values common) : common_(std::move(common))
{
    doc_.layout = std::move(layout);
}

QVariant Composer::value(const QString &name, const Values &values) const
{
    // The record's own values win over the common ones; a name found in neither gives an invalid
    // QVariant, which prints as an empty text.
    auto it = values.constFind(name);
    if (it != values.constEnd())
        return *it;
    return common_.value(name);
}

static QImage pictureOf(const QVariant &v)
{
    // Only a variant that really holds a QImage is used as an image; anything else is read as a
    // file path, and an empty path gives a null image that paints nothing.
    if (v.canConvert<QImage>() && v.metaType().id() == QMetaType::QImage)
        return v.value<QImage>();
    const QString path = v.toString();
    return path.isEmpty() ? QImage() : QImage(path);
}

void Composer::place(const Band &band, QPointF at, const Values &values)
{
    // Items go on the last page, so a page must be open; print() opens one before it places
    // anything.
    Page &page = doc_.pages.back();
    for (const Item &item : band.items) {
        PlacedItem p;
        p.item = item;
        p.mm = item.mm.translated(at);
        switch (item.kind) {
        case ItemKind::Text:
            p.text = item.text;
            break;
        case ItemKind::Field:
            p.text = value(item.text, values).toString();
            break;
        case ItemKind::Picture:
            p.picture = pictureOf(value(item.text, values));
            break;
        case ItemKind::RunningCount:
            // count_ has already been increased for a counted band, so a band's own count includes
            // itself: on the third counted band "%1" reads 3.
            p.text = QString(item.text).replace(QLatin1String("%1"), QString::number(count_));
            break;
        case ItemKind::PageCount:
            // Counts only the bands of this page: a page begun at 25 that has reached 28 shows 3.
            p.text = QString(item.text).replace(QLatin1String("%1"), QString::number(count_ - pageStartCount_));
            break;
        case ItemKind::PageNumber:
        case ItemKind::Box:
        case ItemKind::Line:
            break;
        }
        // Applies after the field is resolved; a page-number item holds no text yet, because its
        // template stays in item.text.
        if (item.maxChars > 0)
            p.text.truncate(item.maxChars);
        page.items.push_back(std::move(p));
    }
}

void Composer::startPage()
{
    Page page;
    page.number = int(doc_.pages.size()) + 1;
    doc_.pages.push_back(std::move(page));
    pageOpen_ = true;
    // Remembered so that PageCount items count from the start of this page.
    pageStartCount_ = count_;
    cursor_ = doc_.layout.body.top();
    // The header gets no record values, so its fields can only come from the common values.
    place(doc_.layout.pageHeader, doc_.layout.pageHeaderAt, {});
}

void Composer::endPage()
{
    // With no page open this does nothing, so two page breaks in a row, or finish() after a break,
    // never add an empty page.
    if (!pageOpen_)
        return;
    // Stored before the footer is placed, so the footer and the page show the same count.
    doc_.pages.back().runningCount = count_;
    place(doc_.layout.pageFooter, doc_.layout.pageFooterAt, {});
    pageOpen_ = false;
}

void Composer::print(const Band &band, const Values &values)
{
    // The 1e-6 margin keeps a band that exactly fills what is left of the body on this page,
    // instead of losing it to rounding.
    const double bottom = doc_.layout.body.bottom();
    // A band taller than the whole body still goes on a page of its own
    // (cut at the body's end) rather than asking for pages without end.
    if (pageOpen_ && cursor_ + band.height > bottom + 1e-6 && cursor_ > doc_.layout.body.top())
        endPage();
    if (!pageOpen_)
        startPage();
    // Counted before it is placed, so the band's own RunningCount and PageCount include it.
    if (band.counted)
        ++count_;
    place(band, QPointF(doc_.layout.body.left(), cursor_), values);
    // The cursor moves by the full height even when a band taller than the body is cut.
    cursor_ += band.height;
}

bool Composer::print(const QString &bandName, const Values &values)
{
    const Band *band = doc_.layout.detail(bandName);
    // An unknown name prints nothing and does not open a page.
    if (!band)
        return false;
    print(*band, values);
    return true;
}

void Composer::pageBreak()
{
    endPage();
}

Document Composer::finish()
{
    endPage();
    Document out = std::move(doc_);
    // The composer keeps its layout but no pages, so pageCount() reads 0 afterwards; count_ is not
    // reset.
    doc_ = Document{out.layout, {}};
    return out;
}

// ---- painting --------------------------------------------------------------

static int qtAlign(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

void paintPage(QPainter &painter, const Document &doc, int pageIndex, double dotsPerMm)
{
    // An index outside the document paints nothing.
    if (pageIndex < 0 || pageIndex >= doc.pageCount())
        return;
    const Page &page = doc.pages[size_t(pageIndex)];
    // Scales millimetres to device dots: at 300 dpi (about 11.81 dots per mm) a 10 mm edge becomes
    // about 118 dots.
    auto dev = [dotsPerMm](const QRectF &r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm,
                      r.height() * dotsPerMm);
    };
    // Saved and restored so that the pen, brush, font and render hints set here do not reach the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PlacedItem &p : page.items) {
        const Item &it = p.item;
        const QRectF r = dev(p.mm);
        switch (it.kind) {
        case ItemKind::Box: {
            // The pen is at least one dot wide, so thin rules stay visible: 0.05 mm at 11.81 dots
            // per mm is 0.59, which is raised to 1.
            QPen pen(it.color, std::max(it.penMm * dotsPerMm, 1.0));
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(it.frame ? pen : QPen(Qt::NoPen));
            painter.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            break;
        }
        case ItemKind::Line:
            painter.setPen(QPen(it.color, std::max(it.penMm * dotsPerMm, 1.0), Qt::SolidLine,
                                Qt::FlatCap));
            // The line runs from the box's top-left corner to its bottom-right one, so a box of
            // zero height gives a horizontal rule.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Picture:
            if (!p.picture.isNull()) {
                // Kept in proportion inside its box, centred.
                QSizeF s = QSizeF(p.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                // A 200×100 image in a 40×40 box is scaled to 40×20 and moved down by 10.
                QRectF target(QPointF(r.x() + (r.width() - s.width()) / 2,
                                      r.y() + (r.height() - s.height()) / 2),
                              s);
                painter.drawImage(target, p.picture);
            }
            break;
        case ItemKind::Text:
        case ItemKind::Field:
        case ItemKind::PageNumber:
        case ItemKind::RunningCount:
        case ItemKind::PageCount: {
            const QString t = doc.textOf(page, p);
            if (t.isEmpty())
                break;
            QFont f = qfont(it.font.value_or(doc.layout.defaultFont));
            painter.setPen(it.color);
            QRectF box = r;
            int flags = qtAlign(it.align) | Qt::AlignTop;
            if (it.wrap) {
                painter.setFont(f);
                // A wrapped text with no height gets one line; the clip hides any lines that run
                // below the box.
                if (box.height() <= 0)
                    box.setHeight(QFontMetricsF(f, painter.device()).height());
                flags |= Qt::TextWordWrap;
                painter.save();
                painter.setClipRect(box, Qt::IntersectClip);
                painter.drawText(box, flags, t);
                painter.restore();
                break;
            }
            // A box two lines high or more takes a text too long for one
            // line on more lines, never below a size read on paper.
            if (box.width() > 0 && box.height() >= 2 * QFontMetricsF(f, painter.device()).height()) {
                const QStringList lines = rt::fitLines(f, t, box.size(), rt::kReadablePaperPoints, painter.device());
                painter.setFont(f);
                // Each line is drawn in its own strip, one line height of f below the previous
                // one, starting at the box's top.
                const double line = QFontMetricsF(f, painter.device()).height();
                for (int i = 0; i < lines.size(); ++i)
                    painter.drawText(QRectF(box.left(), box.top() + i * line, box.width(), line),
                                     flags | Qt::TextDontClip, lines[i]);
                break;
            }
            // Without a width there is nothing to fit against, so the whole text is drawn.
            const QString shown = box.width() > 0 ? rt::fitText(f, t, box.width(), painter.device()) : t;
            painter.setFont(f);
            const QFontMetricsF fm(f, painter.device());
            if (box.width() <= 0)
                box.setWidth(fm.horizontalAdvance(shown) + fm.averageCharWidth());
            if (box.height() <= 0)
                box.setHeight(fm.height());
            painter.drawText(box, flags | Qt::TextDontClip, shown);
            break;
        }
        }
    }
    painter.restore();
}

QImage renderPage(const Document &doc, int pageIndex, double dotsPerInch)
{
    // Converts dots per inch to dots per mm: 300 dpi gives about 11.81, so 210 mm of paper comes
    // to about 2480 pixels.
    const double dpmm = dotsPerInch / 25.4;
    const QSizeF mm = doc.layout.paperMm();
    QImage img(QSize(qRound(mm.width() * dpmm), qRound(mm.height() * dpmm)),
               QImage::Format_RGB32);
    // The resolution travels with the image (about 11811 dots per metre at 300 dpi).
    img.setDotsPerMeterX(qRound(dpmm * 1000));
    img.setDotsPerMeterY(qRound(dpmm * 1000));
    // Format_RGB32 images start with undefined contents, so the paper is filled white before
    // painting.
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, doc, pageIndex, dpmm);
    return img;
}

} // namespace rt::report
