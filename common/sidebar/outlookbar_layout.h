#pragma once
// Where everything of the side bar goes: a pure function of the model, the
// bar's size and the header font. Painting, hit testing, hovering, tooltips
// and the scroll bar all read the same layout.
#include "common/sidebar/outlookbar_model.h"

#include <QFont>
#include <QSize>

namespace common {

struct TaskGeometry {
    int taskId = 0;
    int number = 0;     // 1-based among the visible tasks of its header
    bool shown = false; // false: scrolled out (or below the task area)
    BarRect row;        // RR
    BarRect mouseRect;  // clickable area; (−1, −1, −1, −1) when not shown
    int iconX = 0, iconY = 0, iconSize = 0;
    BarRect hoverBox;    // RS: the box drawn around the icon under the mouse
    BarRect captionRect; // where the caption is centred or left aligned
};

struct HeaderGeometry {
    int headerId = 0;
    bool drawn = true; // false when SHOWHEADERS is off
    bool last = false; // the last visible header
    BarRect rect;      // RH
    BarRect mouseRect;
    BarRect textRect;     // RX
    BarRect iconRect;     // 16×16 in gradient style when the header has an icon
    int rowHeight = 0;    // h of its task rows
    int taskAreaMaxY = 0; // a task row is shown only when its top is at most this
    std::vector<TaskGeometry> tasks; // open header only, visible tasks in order
};

struct ScrollGeometry {
    bool visible = false;
    BarRect rect;    // 20 pixels wide at the right of the task area
    int max = 0;     // the range is 1..max
    int page = 0;    // rows per page
    int lastPos = 1; // the furthest SCROLLPOS: max − page + 1
};

struct BarLayout {
    BarRect outer; // R0
    BarRect inner; // RI after the inner border; drawing is clipped to it
    BarRect panel; // RI before the inner border: the panel fill
    int widestHdrXPos = 0;
    int scrollPos = 1; // SCROLLPOS as used: kept within 1..lastPos
    std::vector<HeaderGeometry> headers; // visible headers in list order
    ScrollGeometry scroll;

    const HeaderGeometry *header(int headerId) const;
    const TaskGeometry *task(int headerId, int taskId) const;
};

constexpr int kScrollBarWidth = 20;

// The fonts the bar draws with, from FONTNAME / FONTSIZE.
QFont headerFont(const OutlookBarModel &model, bool bold);
QFont taskFont(const OutlookBarModel &model, bool bold);

BarLayout layoutBar(const OutlookBarModel &model, QSize size, const QFont &headerFont);

} // namespace common
