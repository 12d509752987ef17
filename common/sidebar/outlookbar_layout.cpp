/*
 * Computes every rectangle the side bar paints or hit-tests, as a pure function of the model, the
 * bar's size and the header font. layoutBar insets the outer rectangle for the borders, then walks
 * the visible headers top to bottom. Each header gets its strip, and an expanded header also gets
 * a task area that stops where the headers still to come begin. Task rows inside that area are
 * placed by layoutTask, and a scroll geometry is added when they do not fit. header() and task()
 * let the painter and the model's hover and click code look the results up by id.
 */
#include "common/sidebar/outlookbar_layout.h"

#include <QFontMetrics>

namespace common {

// Linear search by id; nullptr when the header is not visible, because only visible headers are
// laid out.
const HeaderGeometry *BarLayout::header(int headerId) const
{
    for (const HeaderGeometry &h : headers)
        if (h.headerId == headerId)
            return &h;
    return nullptr;
}

// Only expanded headers carry task geometry, so a task of a collapsed header gives nullptr as
// well.
const TaskGeometry *BarLayout::task(int headerId, int taskId) const
{
    if (const HeaderGeometry *h = header(headerId))
        for (const TaskGeometry &t : h->tasks)
            if (t.taskId == taskId)
                return &t;
    return nullptr;
}

static QFont barFont(const QString &family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    // The thin weight asked for the normal captions was never drawn thin by
    // the bitmap fonts it was meant for: normal weight reproduces that look.
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QFont headerFont(const OutlookBarModel &model, bool bold)
{
    return barFont(model.FONTNAME, model.FONTSIZE, bold);
}

QFont taskFont(const OutlookBarModel &model, bool bold)
{
    // Task captions are always 13 pixels high, whatever FONTSIZE says.
    return barFont(model.FONTNAME, 13, bold);
}

// Shrinks every side by d, e.g. {0, 0, 200, 400} inset 5 gives {5, 5, 195, 395}.
static BarRect inset(BarRect r, int d) { return {r.LEFT + d, r.TOP + d, r.RIGHT - d, r.BOTTOM - d}; }

static TaskGeometry layoutTask(const OutlookBarModel &model, const BarHeader &hdr,
                               const BarTask &task, const BarRect &rt, int y, int h, int maxY)
{
    TaskGeometry g;
    g.taskId = task.ID;
    g.shown = true;
    g.row = {rt.LEFT, y, rt.RIGHT - 1, y + h};
    // The clickable area ends one pixel above the row's bottom, so two adjacent rows never both
    // contain a point. It is also cut at maxY, so a row reaching into the headers stacked below
    // never takes their clicks.
    g.mouseRect = g.row;
    g.mouseRect.BOTTOM = std::min(g.row.BOTTOM - 1, maxY);
    // Header-like tasks are drawn as header strips: no hover box and no icon of ICONSIZE, only a
    // 16-pixel icon in gradient style, centred vertically, with the caption moved 20 pixels right.
    if (model.TASKLOOKSLIKEHEADERS) {
        g.row.TOP += 1;
        g.row.RIGHT = rt.RIGHT;
        g.captionRect = {g.row.LEFT + 5, g.row.TOP, g.row.RIGHT - 5, g.row.BOTTOM};
        if (model.gradientStyle() && task.hasIcon()) {
            g.iconSize = 16;
            g.iconX = g.row.LEFT + 3;
            g.iconY = g.row.TOP + g.row.height() / 2 - 8;
            g.captionRect.LEFT += 20;
        }
        return g;
    }
    const int s = hdr.ICONSIZE;
    g.iconSize = s;
    if (hdr.ALIGNMENT == 1) {
        g.iconX = g.row.LEFT + 3;
        g.iconY = g.row.TOP + 2;
    } else {
        // Centres the icon in the row: half the row width, offset by the area's left edge, minus
        // half the icon size.
        g.iconX = g.row.width() / 2 + rt.LEFT - s / 2;
        g.iconY = g.row.TOP + 2;
    }
    // The hover box frames the icon with 2 pixels on every side.
    g.hoverBox = {g.iconX - 2, g.iconY - 2, g.iconX + s + 2, g.iconY + s + 2};
    if (hdr.ALIGNMENT == 1) {
        // A left-aligned task without an icon stretches its hover box across the row to 2 pixels
        // from the right, and its caption starts where the icon would have been.
        if (!task.hasIcon())
            g.hoverBox.RIGHT = g.row.RIGHT - 2;
        g.captionRect = g.row;
        g.captionRect.LEFT = task.hasIcon() ? g.hoverBox.RIGHT + 2 : g.iconX;
    } else {
        g.captionRect = g.row;
        // Centred tasks put the caption under the icon, one pixel below the hover box.
        g.captionRect.TOP = g.hoverBox.BOTTOM + 1;
    }
    return g;
}

BarLayout layoutBar(const OutlookBarModel &model, QSize size, const QFont &hdrFont)
{
    BarLayout L;
    L.outer = {0, 0, size.width(), size.height()};
    BarRect ri = L.outer;
    // Both borders inset the panel by 5 and the inner border one more, 6 in all. The outer border
    // alone insets by 1, and the inner border alone leaves the panel at the full size and insets
    // only the inner rectangle.
    if (model.INNERBORDER && model.OUTERBORDER)
        ri = inset(ri, 5);
    else if (model.OUTERBORDER)
        ri = inset(ri, 1);
    L.panel = ri;
    if (model.INNERBORDER)
        ri = inset(ri, 1);
    L.inner = ri;

    std::vector<const BarHeader *> visible;
    for (const BarHeader &h : model.headers())
        if (h.ISVISIBLE)
            visible.push_back(&h);
    const int n = static_cast<int>(visible.size());

    if (model.ALIGNWITHWIDESTHDR) {
        const QFontMetrics fm(hdrFont);
        int widest = 0;
        for (const BarHeader *h : visible)
            widest = std::max(widest, fm.horizontalAdvance(h->TITLE));
        // Left edge that centres the widest title, never left of the inner rectangle, so narrower
        // titles can share that x.
        L.widestHdrXPos = std::max(ri.width() / 2 - widest / 2, ri.LEFT);
    }

    // Without headers drawn, they take no room: the tasks start at the top
    // and nothing is stacked at the bottom.
    const int hh = model.SHOWHEADERS ? model.headerHeight() : 0;
    int y = ri.TOP;
    int k = 0;
    for (const BarHeader *hdr : visible) {
        ++k;
        HeaderGeometry g;
        g.headerId = hdr->ID;
        g.last = k == n;
        // Row height from the header's own icon and spacing. With ICONSIZE 16 and ROWSPACING 2 a
        // left-aligned row is 23 pixels, and a centred one with FONTSIZE 8 is 31 because it adds
        // room for the caption under the icon.
        int h = hdr->ALIGNMENT == 1 ? hdr->ICONSIZE + 5 + hdr->ROWSPACING
                                    : hdr->ICONSIZE + model.FONTSIZE + 5 + hdr->ROWSPACING;
        if (model.SHOWHEADERS) {
            g.rect = {ri.LEFT, y, ri.RIGHT, y + hh};
            g.mouseRect = g.rect;
            // The clickable strip skips the top line, and a collapsed header also loses its bottom
            // line, which the next header overlaps.
            g.mouseRect.TOP += 1;
            if (!hdr->ISEXPANDED)
                g.mouseRect.BOTTOM -= 1;
            g.textRect = {g.rect.LEFT + 5, g.rect.TOP, g.rect.RIGHT - 5, g.rect.BOTTOM};
            if (model.gradientStyle() && !hdr->ICONNAME.isEmpty()) {
                g.iconRect = {g.rect.LEFT + 3, g.rect.TOP + g.rect.height() / 2 - 8, 0, 0};
                g.iconRect.RIGHT = g.iconRect.LEFT + 16;
                g.iconRect.BOTTOM = g.iconRect.TOP + 16;
                g.textRect.LEFT += 20;
            }
            y = g.rect.BOTTOM;
        } else {
            g.drawn = false;
            // Hidden headers sit at y −1 with no height, so they take no room and no clicks. A
            // positive HDRHEIGHT then sets the task row height instead.
            g.rect = {ri.LEFT, -1, ri.RIGHT, -1};
            g.mouseRect = g.rect;
            if (model.HDRHEIGHT > 0)
                h = model.HDRHEIGHT;
        }
        if (model.TASKLOOKSLIKEHEADERS)
            h = model.headerHeight();
        g.rowHeight = h;
        // Room kept for the headers after this one. With a 20-pixel header height, three headers,
        // and this being the first, rem is 40.
        const int rem = hh * (n - k);
        if (!hdr->ISEXPANDED) {
            if (model.SHOWHEADERS)
                y -= 1; // the next header overlaps this one's bottom line
            L.headers.push_back(std::move(g));
            continue;
        }

        // The task area runs down to where the headers still to come begin.
        const int step = h + hdr->ROWSPACING;
        const int count = static_cast<int>(hdr->TASKQUEUE.size());
        const int all = step * count;
        // Height left for task rows. With ri.TOP 0, ri.BOTTOM 400, y 20 after the header and rem
        // 40, avail is 400 − 20 − 40 − 1 = 339.
        const int avail = ri.BOTTOM - y - rem - 1;
        // The later headers each overlap the one above by a pixel, so their stack starts n − k
        // pixels lower than rem alone gives.
        const int areaBottom = ri.BOTTOM - rem + (model.SHOWHEADERS ? n - k : 0) - 1;
        g.taskAreaMaxY = ri.BOTTOM - rem - 1;
        BarRect rt = ri;
        int pos = 1;
        // An exact fit still scrolls. With avail 250, step 25 and 10 tasks, page and max are both
        // 10, so max becomes 11 and lastPos 2. With 20 tasks and avail 339, page is 13 and lastPos
        // 8.
        if (avail <= all) {
            // There is one scroll geometry for the whole bar, written by each expanded header in
            // turn.
            ScrollGeometry &s = L.scroll;
            s.visible = true;
            s.max = count;
            s.page = std::max(1, avail / step);
            if (s.max == s.page)
                s.max += 1;
            s.lastPos = std::max(1, s.max - s.page + 1);
            s.rect = {ri.RIGHT - kScrollBarWidth, y, ri.RIGHT, areaBottom};
            rt.RIGHT -= kScrollBarWidth;
            // The model's SCROLLPOS is clamped into 1..lastPos here, and the value used is kept in
            // L.scrollPos.
            pos = std::clamp(model.SCROLLPOS, 1, s.lastPos);
            L.scrollPos = pos;
        } else {
            L.scroll = {};
            L.scrollPos = 1;
        }

        if (model.TASKLOOKSLIKEHEADERS) {
            if (model.SHOWHEADERS)
                y -= 1;
        } else if (count > 0) {
            y += 3;
        }
        int i = 0;
        int v = 0;
        for (const BarTask &task : hdr->TASKQUEUE) {
            ++i;
            if (!task.ISVISIBLE)
                continue;
            ++v;
            TaskGeometry tg;
            // i counts every task, hidden ones included, while v counts only the visible ones. A
            // row is left unshown when it lies before the scroll position or its top falls below
            // the task area.
            if (i < pos || y > g.taskAreaMaxY) {
                tg.taskId = task.ID;
                tg.mouseRect = {-1, -1, -1, -1};
            } else {
                tg = layoutTask(model, *hdr, task, rt, y, h, g.taskAreaMaxY);
                // Header-like task rows advance by h − 1 so that neighbouring strips share a line.
                y += model.TASKLOOKSLIKEHEADERS ? h - 1 : step;
            }
            tg.number = v;
            g.tasks.push_back(tg);
        }
        // The next header starts right where this task area ends, whether or not the rows filled
        // it.
        y = areaBottom;
        L.headers.push_back(std::move(g));
    }
    return L;
}

} // namespace common
