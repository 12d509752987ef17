/*
 * Paints the bar from a read-only model and a finished layout: paintBar builds a short-lived
 * Painter, and run draws everything in one fixed order. The panel and its bevels come first,
 * unclipped; then, clipped to the layout's inner rectangle, the optional outline, each laid-out
 * header's face and its shown tasks, and in STYLE 1 a final line under the hovered collapsed
 * header. Headers are found by id through GETHDR and tasks by scanning TASKQUEUE, so layout
 * entries the model no longer holds are skipped. The clip is saved and restored so the caller's
 * painter keeps its own state.
 */
#include "common/sidebar/outlookbar_paint.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace common {

namespace {

// Width is RIGHT − LEFT with an exclusive right edge: LEFT 10, RIGHT 50 gives a QRect 40 pixels
// wide covering x 10 to 49.
QRect qrect(const BarRect &r) { return QRect(r.LEFT, r.TOP, r.width(), r.height()); }

// One-pixel lines without their end point, as the layout counts them.
void hline(QPainter &p, int x1, int x2, int y, const QColor &c)
{
    // Covers x1 up to but not including x2, so hline(p, 0, 5, 3, c) fills pixels 0 to 4 of row 3;
    // an empty or reversed span draws nothing.
    if (x2 > x1)
        p.fillRect(QRect(x1, y, x2 - x1, 1), c);
}

void vline(QPainter &p, int x, int y1, int y2, const QColor &c)
{
    if (y2 > y1)
        p.fillRect(QRect(x, y1, 1, y2 - y1), c);
}

void gradient(QPainter &p, const BarRect &r, const QColor &top, const QColor &bottom)
{
    // The gradient runs over rows TOP to BOTTOM − 1; the max keeps its end from lying above its
    // start on an empty rectangle.
    QLinearGradient g(0, r.TOP, 0, std::max(r.TOP, r.BOTTOM - 1));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(qrect(r), g);
}

void caption(QPainter &p, const BarRect &r, const QString &text, const QFont &font,
             const QColor &color, int align)
{
    p.setFont(font);
    p.setPen(color);
    // Text too wide is cut with an ellipsis on the right; a negative width counts as 0.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, r.width()));
    p.drawText(qrect(r), align | Qt::TextSingleLine, shown);
}

// Holds only references, so it must not outlive the paintBar call; both header fonts are built
// once at construction.
class Painter {
public:
    Painter(QPainter &p, const OutlookBarModel &m, const BarLayout &l, const BarIconProvider &icons)
        : p_(p), m_(m), l_(l), icons_(icons), normal_(headerFont(m, false)),
          bold_(headerFont(m, true))
    {
    }

    void run()
    {
        panel();
        p_.save();
        p_.setClipRect(qrect(l_.inner));
        const BarRect &ri = l_.inner;
        // BORDER 1 outlines the inner rectangle in the header border colour; the bottom and right
        // lines sit on the last row and column inside it.
        if (m_.BORDER == 1) {
            const QColor c = m_.CHEADERS.BORDER;
            vline(p_, ri.LEFT, ri.TOP, ri.BOTTOM, c);
            vline(p_, ri.RIGHT - 1, ri.TOP, ri.BOTTOM, c);
            hline(p_, ri.LEFT, ri.RIGHT - 1, ri.TOP, c);
            hline(p_, ri.LEFT, ri.RIGHT - 1, ri.BOTTOM - 1, c);
        }
        // A header with drawn false still has its shown tasks painted.
        for (const HeaderGeometry &hg : l_.headers) {
            const BarHeader *h = m_.GETHDR(hg.headerId);
            if (!h)
                continue;
            if (hg.drawn)
                header(*h, hg);
            for (const TaskGeometry &tg : hg.tasks)
                if (tg.shown)
                    task(*h, tg);
        }
        // Painted after every header so the next header cannot cover it; the loop stops at the
        // first hovered header even when it is open, in which case no line is drawn.
        if (m_.STYLE == 1) {
            for (const HeaderGeometry &hg : l_.headers) {
                const BarHeader *h = m_.GETHDR(hg.headerId);
                if (!h || !h->ISHOVERED)
                    continue;
                if (!h->ISEXPANDED)
                    hline(p_, hg.mouseRect.LEFT, hg.mouseRect.RIGHT, hg.mouseRect.BOTTOM,
                          m_.CHEADERSHOVERED.BORDER);
                break;
            }
        }
        p_.restore();
    }

private:
    void panel()
    {
        // panel runs before the clip is set, so the outer rectangle and its bevel can be painted.
        const BarRect &r0 = l_.outer;
        const BarRect &rp = l_.panel;
        if (m_.INNERBORDER && m_.OUTERBORDER)
            p_.fillRect(qrect(r0), m_.CBORDERS.BACKGROUND);
        // The panel gradient is reversed: GRADIENTTO at the top, GRADIENTFROM at the bottom.
        if (m_.STYLE == 1 && m_.USEGRADIENT && !m_.NOGRADIENT)
            gradient(p_, rp, m_.CPANEL.GRADIENTTO, m_.CPANEL.GRADIENTFROM);
        else
            p_.fillRect(qrect(rp), m_.CPANEL.BACKGROUND);
        const QColor light = m_.CBORDERS.GRADIENTFROM;
        const QColor dark = m_.CBORDERS.GRADIENTTO;
        if (m_.OUTERBORDER)
            bevel(r0, light, dark);
        // The outer bevel uses light at the top left and dark at the bottom right; the inner bevel
        // swaps them.
        if (m_.INNERBORDER)
            bevel(rp, dark, light);
    }

    void bevel(const BarRect &r, const QColor &topLeft, const QColor &bottomRight)
    {
        // The top and bottom lines span the full width while the side lines stop one row above the
        // bottom, so the bottom row takes the bottom-right colour.
        hline(p_, r.LEFT, r.RIGHT, r.TOP, topLeft);
        vline(p_, r.LEFT, r.TOP, r.BOTTOM - 1, topLeft);
        hline(p_, r.LEFT, r.RIGHT, r.BOTTOM - 1, bottomRight);
        vline(p_, r.RIGHT - 1, r.TOP, r.BOTTOM - 1, bottomRight);
    }

    // The gradient face of a header (or of a task drawn like one).
    void gradientFace(const BarRect &r, bool hoveredLook, bool reversed, bool topLine)
    {
        const ColorGroup &g = hoveredLook ? m_.CHEADERSHOVERED : m_.CHEADERS;
        // Reversing the gradient while BLCLICKFLAG is set on a hovered item gives a pressed look;
        // the top line is drawn only when asked.
        if (reversed)
            gradient(p_, r, g.GRADIENTTO, g.GRADIENTFROM);
        else
            gradient(p_, r, g.GRADIENTFROM, g.GRADIENTTO);
        const QColor b = g.BORDER;
        if (topLine)
            hline(p_, r.LEFT, r.RIGHT - 1, r.TOP, b);
        vline(p_, r.LEFT, r.TOP, r.BOTTOM - 1, b);
        vline(p_, r.RIGHT - 1, r.TOP, r.BOTTOM - 1, b);
        hline(p_, r.LEFT, r.RIGHT, r.BOTTOM - 1, b);
    }

    void smallIcon(const QString &name, const BarRect &at)
    {
        // With no provider, or when it returns a null icon, nothing is drawn.
        const QIcon icon = icons_ ? icons_(name) : QIcon();
        if (!icon.isNull())
            icon.paint(&p_, qrect(at));
    }

    void header(const BarHeader &h, const HeaderGeometry &hg)
    {
        const BarRect &r = hg.rect;
        const int L = r.LEFT, T = r.TOP, R = r.RIGHT, B = r.BOTTOM;
        // Gradient style draws the face in hovered colours when hovered, an icon only when
        // iconRect has width, and a bold caption aligned left, then returns.
        if (m_.gradientStyle()) {
            gradientFace(r, h.ISHOVERED, h.ISHOVERED && m_.BLCLICKFLAG, true);
            if (hg.iconRect.width() > 0)
                smallIcon(h.ICONNAME, hg.iconRect);
            caption(p_, hg.textRect, h.TITLE, bold_, m_.CHEADERS.TEXT, Qt::AlignLeft | Qt::AlignVCenter);
            return;
        }
        const ColorGroup &cb = m_.CHEADERBORDERS;
        // Otherwise a raised button: outer top-left GRADIENTFROM, an inner bottom-right GRADIENTTO
        // one pixel in, and the outer bottom-right in CHEADERBORDERS.BACKGROUND.
        p_.fillRect(qrect(r), m_.CHEADERS.BACKGROUND);
        hline(p_, L, R, T, cb.GRADIENTFROM);
        vline(p_, L, T, B - 1, cb.GRADIENTFROM);
        hline(p_, L + 1, R - 1, B - 2, cb.GRADIENTTO);
        vline(p_, R - 2, T + 1, B - 2, cb.GRADIENTTO);
        hline(p_, L, R, B - 1, cb.BACKGROUND);
        vline(p_, R - 1, T, B - 1, cb.BACKGROUND);
        if (h.ISHOVERED) {
            // A collapsed header that is not the last gets its hover line at B − 2, else at B − 1.
            hline(p_, L + 1, R - 1, (!h.ISEXPANDED && !hg.last) ? B - 2 : B - 1, cb.TEXT);
            vline(p_, R - 1, T + 1, B - 1, cb.TEXT);
        }
        if (m_.ALIGNWITHWIDESTHDR) {
            BarRect tr = hg.textRect;
            // Moving the left edge to the layout's widestHdrXPos makes every caption start at the
            // same x.
            tr.LEFT = l_.widestHdrXPos;
            caption(p_, tr, h.TITLE, normal_, m_.CHEADERS.TEXT, Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            caption(p_, hg.textRect, h.TITLE, normal_, m_.CHEADERS.TEXT, Qt::AlignCenter);
        }
    }

    QIcon taskIcon(const BarTask &t) const
    {
        // A mimicked button's icon wins over ICONNAME.
        if (!t.BUTTONICON.isNull())
            return t.BUTTONICON;
        return icons_ ? icons_(t.ICONNAME) : QIcon();
    }

    void task(const BarHeader &h, const TaskGeometry &tg)
    {
        const BarTask *t = nullptr;
        // Linear search by id; with duplicate ids the last match is drawn, and a missing task is
        // skipped.
        for (const BarTask &x : h.TASKQUEUE)
            if (x.ID == tg.taskId)
                t = &x;
        if (!t)
            return;
        if (m_.TASKLOOKSLIKEHEADERS) {
            taskAsHeader(h, *t, tg);
            return;
        }
        if (t->ISHOVERED) {
            const BarRect &s = tg.hoverBox;
            // The box is filled one pixel in, and its outline lines start one pixel from each
            // corner, leaving the corners unpainted.
            p_.fillRect(QRect(s.LEFT + 1, s.TOP + 1, s.width() - 2, s.height() - 2), m_.CTASKS.BACKGROUND);
            const QColor c = m_.CTASKS.GRADIENTFROM;
            vline(p_, s.LEFT, s.TOP + 1, s.BOTTOM - 1, c);
            hline(p_, s.LEFT + 1, s.RIGHT - 1, s.TOP, c);
            hline(p_, s.LEFT + 1, s.RIGHT - 1, s.BOTTOM - 1, c);
            vline(p_, s.RIGHT - 1, s.TOP + 1, s.BOTTOM - 1, c);
        }
        if (t->hasIcon()) {
            const QRect at(tg.iconX, tg.iconY, tg.iconSize, tg.iconSize);
            // Enabled tasks get the normal icon; disabled ones get DISABLEDICONNAME when set and a
            // provider exists, else the normal icon in its Disabled mode.
            if (t->ISENABLED) {
                taskIcon(*t).paint(&p_, at);
            } else if (!t->DISABLEDICONNAME.isEmpty() && icons_) {
                icons_(t->DISABLEDICONNAME).paint(&p_, at);
            } else {
                taskIcon(*t).paint(&p_, at, Qt::AlignCenter, QIcon::Disabled);
            }
        }
        // Hovered text wins over disabled text, which wins over normal.
        const QColor color = t->ISHOVERED ? m_.CTASKS.HOVEREDTEXT
                             : !t->ISENABLED ? m_.CTASKS.DISABLEDTEXT
                                             : m_.CTASKS.TEXT;
        const int align = h.ALIGNMENT == 1 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
        caption(p_, tg.captionRect, t->TITLE, taskFont(m_, t->ISBOLD), color, align);
    }

    void taskAsHeader(const BarHeader &h, const BarTask &t, const TaskGeometry &tg)
    {
        if (m_.gradientStyle()) {
            // The active look also marks the wizard's last task, and the top line is drawn only
            // for task number 1 when headers are hidden.
            const bool active = t.ISHOVERED || h.WIZARDLASTTASKID == t.ID;
            gradientFace(tg.row, active, t.ISHOVERED && m_.BLCLICKFLAG,
                         !m_.SHOWHEADERS && tg.number == 1);
            if (tg.iconSize > 0) {
                const QRect at(tg.iconX, tg.iconY, 16, 16);
                taskIcon(t).paint(&p_, at, Qt::AlignCenter, t.ISENABLED ? QIcon::Normal : QIcon::Disabled);
            }
            caption(p_, tg.captionRect, t.TITLE, bold_, m_.CHEADERS.TEXT, Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            // Without gradients only the title is drawn, at the top left and without eliding.
            p_.setFont(normal_);
            p_.setPen(m_.CHEADERS.TEXT);
            p_.drawText(qrect(tg.captionRect), Qt::AlignLeft | Qt::AlignTop, t.TITLE);
        }
    }

    QPainter &p_;
    const OutlookBarModel &m_;
    const BarLayout &l_;
    const BarIconProvider &icons_;
    QFont normal_, bold_;
};

} // namespace

void paintBar(QPainter &p, const OutlookBarModel &model, const BarLayout &layout,
              const BarIconProvider &icons)
{
    Painter(p, model, layout, icons).run();
}

} // namespace common
