/*
 * Checks the geometry that layoutBar computes for an OutlookBarModel, with no widget involved.
 * Each test fills a model with headers and tasks, sets STYLE, borders, expansion or SCROLLPOS, and
 * then lays it out for a given size. The resulting BarLayout holds the panel and inner rectangles,
 * one HeaderGeometry per visible header with its TaskGeometry rows, and the scroll state. A
 * BarLayout is a snapshot of the model at the time of the call, so every change to the model is
 * followed by a fresh layoutOf before anything is checked. The model's hitTest takes that layout
 * to turn a point into a task.
 */
#include "common/sidebar/outlookbar_layout.h"
#include "tests/common/sidebar_test_util.h"

#include <gtest/gtest.h>

using namespace common;

namespace {

// Lays the model out with headerFont(m, false), so header text is measured with the font the model
// itself reports. Tests call this again after each change to the model.
BarLayout layoutOf(const OutlookBarModel &m, int w, int h)
{
    return layoutBar(m, QSize(w, h), headerFont(m, false));
}

// The breeding program's groups: icon 32, alignment 0, row spacing 1.
int kennelHeader(OutlookBarModel &m, const QString &title)
{
    // Returns the new header's id; tests use it to look up that header's geometry and to add tasks
    // to it.
    return m.ADDHEADER(title, "application_form.ico", 0, 1, 32);
}

} // namespace

TEST(SideBarLayout, OneOpenGroupWithItsTaskRows)
{
    OutlookBarModel m;
    m.STYLE = 1;
    m.OUTERBORDER = true;
    // Being the first header added, it is the open one, so its tasks get rows without a
    // SETEXPANDED call.
    const int a = kennelHeader(m, "Reproducteurs");
    const auto t = sidebartest::addTasks(m, a, 3);
    const BarLayout l = layoutOf(m, 150, 400);

    // The outer border insets the drawing area by one pixel on each side: a 150×400 bar gives {1,
    // 1, 149, 399}.
    EXPECT_EQ(l.inner, (BarRect{1, 1, 149, 399}));
    const HeaderGeometry &h = l.headers.at(0);
    // Style 1 headers are 30 pixels tall, here from 1 to 31 under the border.
    EXPECT_EQ(h.rect, (BarRect{1, 1, 149, 31}));
    EXPECT_EQ(h.mouseRect, (BarRect{1, 2, 149, 31})); // open: bottom kept
    // The header icon is a 16-pixel square, 3 pixels in from the inner left edge and at 8..24
    // within the header's 1..31.
    EXPECT_EQ(h.iconRect, (BarRect{4, 8, 20, 24}));
    EXPECT_EQ(h.textRect, (BarRect{26, 1, 144, 31}));
    // For a centred header with 32-pixel icons and spacing 1 this gives 51. Each row then advances
    // by 51 + 1 = 52.
    EXPECT_EQ(h.rowHeight, 32 + 13 + 5 + 1);
    EXPECT_FALSE(l.scroll.visible);

    ASSERT_EQ(h.tasks.size(), 3u);
    const TaskGeometry &t1 = h.tasks[0];
    // The first row starts 3 pixels below the header's bottom (31 + 3 = 34) and is 51 tall (34 +
    // 51 = 85). It ends one pixel short of the inner right edge; its mouse area is one pixel
    // shorter than the row.
    EXPECT_EQ(t1.row, (BarRect{1, 34, 148, 85}));
    EXPECT_EQ(t1.mouseRect, (BarRect{1, 34, 148, 84}));
    // The icon is centred on the row: (150 − 1) / 2 − 16 = 58, and it sits 2 below the row top (34
    // + 2 = 36).
    EXPECT_EQ(t1.iconX, 58);
    EXPECT_EQ(t1.iconY, 36);
    // The hover box is the 32-pixel icon widened by 2 on every side: 58 − 2 = 56, 58 + 32 + 2 =
    // 92, 36 − 2 = 34, 36 + 32 + 2 = 70.
    EXPECT_EQ(t1.hoverBox, (BarRect{56, 34, 92, 70}));
    // The caption of a centred row runs under the hover box, from 71 to the row bottom, across the
    // full row width.
    EXPECT_EQ(t1.captionRect, (BarRect{1, 71, 148, 85}));
    EXPECT_EQ(h.tasks[1].row.TOP, 86); // row height 51 + spacing 1
    // 86 + 52 = 138.
    EXPECT_EQ(h.tasks[2].row.TOP, 138);
    // Task numbers are 1-based positions in the header.
    EXPECT_EQ(h.tasks[2].number, 3);
}

TEST(SideBarLayout, HeadersAfterTheOpenOneSitAtTheBottomOverlappingByOnePixel)
{
    OutlookBarModel m;
    m.STYLE = 1;
    const int a = kennelHeader(m, "Livre Sanitaire");
    const int b = kennelHeader(m, "Reproducteurs");
    const int c = kennelHeader(m, "Chiots");
    sidebartest::addTasks(m, b, 2);

    m.SETEXPANDED(b);
    BarLayout l = layoutOf(m, 150, 300);
    // Without borders the first header starts at 0. Its mouse area drops the top pixel, and
    // because it is collapsed it also drops the bottom one.
    EXPECT_EQ(l.header(a)->rect, (BarRect{0, 0, 150, 30}));
    EXPECT_EQ(l.header(a)->mouseRect, (BarRect{0, 1, 150, 29})); // collapsed
    // b starts at 29, on a's last pixel line, because each header overlaps the one above by one
    // pixel.
    EXPECT_EQ(l.header(b)->rect, (BarRect{0, 29, 150, 59}));
    // The open header's first row starts 3 below its bottom: 59 + 3 = 62.
    EXPECT_EQ(l.header(b)->tasks.at(0).row.TOP, 62);
    EXPECT_EQ(l.header(c)->rect, (BarRect{0, 270, 150, 300})); // ends at the bottom
    // Only the bottom-most header carries the last flag.
    EXPECT_TRUE(l.header(c)->last);

    // All collapsed: a stack at the top, each over the previous bottom line.
    m.SETEXPANDED(0);
    // SETEXPANDED(0) closes every header.
    l = layoutOf(m, 150, 300);
    EXPECT_EQ(l.header(b)->rect.TOP, 29);
    // With nothing open, the headers are stacked 30 − 1 = 29 pixels apart: 0, 29, 58.
    EXPECT_EQ(l.header(c)->rect.TOP, 58);
    // A collapsed header has no task geometry even though its tasks exist in the model.
    EXPECT_TRUE(l.header(b)->tasks.empty());

    // A hidden header takes no room; classic style has 20-pixel headers.
    m.SETVISIBLE(b, false);
    m.STYLE = 0;
    l = layoutOf(m, 150, 300);
    // header() returns nullptr for a hidden header.
    EXPECT_EQ(l.header(b), nullptr);
    // c now follows a directly: a spans 0..20 in classic style, and c overlaps its last line at
    // 19.
    EXPECT_EQ(l.header(c)->rect, (BarRect{0, 19, 150, 39}));
    EXPECT_EQ(l.header(c)->iconRect.width(), 0); // no header icon in classic style
}

TEST(SideBarLayout, CentredTaskGeometryFollowsTheWidth)
{
    OutlookBarModel m;
    m.STYLE = 1;
    const int a = kennelHeader(m, "Tiers");
    sidebartest::addTasks(m, a, 1);
    // Covers odd and even widths, so the halving in the icon position is checked both ways.
    for (const int w : {80, 128, 151, 260}) {
        const TaskGeometry &t = layoutOf(m, w, 400).header(a)->tasks.at(0);
        EXPECT_EQ(t.row.RIGHT, w - 1) << w;
        // For example, w = 151 gives (151 − 1) / 2 − 16 = 59.
        EXPECT_EQ(t.iconX, (w - 1) / 2 - 16) << w;
        EXPECT_EQ(t.captionRect.width(), w - 1) << w;
    }
}

TEST(SideBarLayout, LeftAlignedRowsWithoutIconsUseTheWholeRow)
{
    OutlookBarModel m;
    // Alignment 1, spacing 2 and 16-pixel icons, with no header icon.
    const int a = m.ADDHEADER("Réglages", {}, 1, 2, 16);
    const int bare = m.ADDTASK(a, "Sans icône");
    const int iconed = m.ADDTASK(a, "Avec icône", nullptr, false, "printer.ico");
    const BarLayout l = layoutOf(m, 150, 400);
    const TaskGeometry &t = *l.task(a, bare);
    // Unlike the centred case, no 13 is added here: 16 + 5 + 2 = 23.
    EXPECT_EQ(l.header(a)->rowHeight, 16 + 5 + 2);
    // With no icon, the hover box and caption span the whole row, minus 2 on the right and 3 on
    // the left.
    EXPECT_EQ(t.hoverBox.RIGHT, t.row.RIGHT - 2);
    EXPECT_EQ(t.captionRect.LEFT, t.row.LEFT + 3);
    const TaskGeometry &u = *l.task(a, iconed);
    EXPECT_EQ(u.iconX, 3);
    // The hover box is the 16-pixel icon at x = 3 widened by 2: 1..21 across and 20 tall. The
    // caption starts 2 past the box, at 23.
    EXPECT_EQ(u.hoverBox, (BarRect{1, u.row.TOP, 21, u.row.TOP + 20}));
    EXPECT_EQ(u.captionRect.LEFT, 23);
}

TEST(SideBarLayout, LongTaskListScrolls)
{
    OutlookBarModel m;
    m.STYLE = 1;
    const int a = kennelHeader(m, "Livre Entrées-Sorties");
    const auto t = sidebartest::addTasks(m, a, 10);

    BarLayout l = layoutOf(m, 150, 300);
    ASSERT_TRUE(l.scroll.visible);
    // A 20-pixel bar on the right, from the header's bottom at 30 down to 299.
    EXPECT_EQ(l.scroll.rect, (BarRect{130, 30, 150, 299}));
    // max is the number of task rows.
    EXPECT_EQ(l.scroll.max, 10);
    // The page is the whole rows that fit the task area: 269 / 52 = 5.
    EXPECT_EQ(l.scroll.page, 269 / 52);
    // The last valid position, 1-based, is max − page + 1 = 6.
    EXPECT_EQ(l.scroll.lastPos, 10 - 5 + 1);
    const HeaderGeometry &h = *l.header(a);
    EXPECT_EQ(h.tasks[0].row.RIGHT, 129); // narrowed by the scroll bar
    // Rows start while their top is inside the task area; the rest have no
    // clickable area.
    EXPECT_TRUE(h.tasks[5].shown);
    // Row 6 starts at 33 + 5 × 52 = 293, which is still above 299, so it is shown with its mouse
    // area clipped to the task area.
    EXPECT_EQ(h.tasks[5].mouseRect.BOTTOM, 299);
    EXPECT_FALSE(h.tasks[6].shown);
    // Row 7 would start at 345, below the task area; it is not shown and every edge of its mouse
    // area is −1.
    EXPECT_EQ(h.tasks[6].mouseRect, (BarRect{-1, -1, -1, -1}));
    // y = 298 falls in the clipped part of the sixth row.
    EXPECT_EQ(m.hitTest(l, 10, 298).TASKID, t[5]);

    // Scrolled: the tasks above the position have no clickable area.
    m.SCROLLPOS = 4;
    l = layoutOf(m, 150, 300);
    // Positions are 1-based: position 4 makes t[3] the first row shown, and the three tasks before
    // it get no clickable area.
    EXPECT_FALSE(l.task(a, t[2])->shown);
    // The first visible row takes the place a first row would have (30 + 3 = 33).
    EXPECT_EQ(l.task(a, t[3])->row.TOP, 33);
    EXPECT_EQ(m.hitTest(l, 60, 50).TASKID, t[3]);
    // Past the end: held at max − page + 1.
    m.SCROLLPOS = 99;
    // 99 is clamped to lastPos, 10 − 5 + 1 = 6.
    EXPECT_EQ(layoutOf(m, 150, 300).scrollPos, 6);
    // Tall enough: no scroll bar, and the position no longer hides tasks.
    l = layoutOf(m, 150, 600);
    EXPECT_FALSE(l.scroll.visible);
    // Without a scroll bar the layout reports position 1, even though the model still holds 99.
    EXPECT_EQ(l.scrollPos, 1);
    EXPECT_TRUE(l.task(a, t[0])->shown);
    // The rows get their full width back, ending at 150 − 1 = 149.
    EXPECT_EQ(l.task(a, t[0])->row.RIGHT, 149);
}

TEST(SideBarLayout, ScrollRangeWhenThePageHoldsExactlyTheRows)
{
    OutlookBarModel m;
    m.STYLE = 1;
    const int a = kennelHeader(m, "Tiers");
    sidebartest::addTasks(m, a, 3);
    m.SETVISIBLE(a, m.ADDTASK(a, "Cachée"), false); // hidden rows count in the range
    // 4 rows of 52 = 208 = height − header 30 − 1.
    BarLayout l = layoutOf(m, 150, 239);
    ASSERT_TRUE(l.scroll.visible);
    EXPECT_EQ(l.scroll.page, 4);
    EXPECT_EQ(l.scroll.max, 5);
    // 5 − 4 + 1 = 2.
    EXPECT_EQ(l.scroll.lastPos, 2);
    // One more pixel of height removes the bar.
    EXPECT_FALSE(layoutOf(m, 150, 240).scroll.visible);
}

TEST(SideBarLayout, BordersInsetTheDrawingArea)
{
    OutlookBarModel m;
    m.ADDHEADER("A");
    struct Case {
        bool inner, outer;
        BarRect panel, inner_;
    };
    // Outer alone insets both rectangles by 1. Inner alone insets only the drawing area by 1. Both
    // together inset the panel by 5 and the drawing area by 6.
    for (const Case &c : {Case{false, false, {0, 0, 100, 200}, {0, 0, 100, 200}},
                          Case{false, true, {1, 1, 99, 199}, {1, 1, 99, 199}},
                          Case{true, true, {5, 5, 95, 195}, {6, 6, 94, 194}},
                          Case{true, false, {0, 0, 100, 200}, {1, 1, 99, 199}}}) {
        m.INNERBORDER = c.inner;
        m.OUTERBORDER = c.outer;
        const BarLayout l = layoutOf(m, 100, 200);
        EXPECT_EQ(l.panel, c.panel) << c.inner << c.outer;
        EXPECT_EQ(l.inner, c.inner_) << c.inner << c.outer;
        // The first header always starts at the top of the drawing area.
        EXPECT_EQ(l.headers.at(0).rect.TOP, c.inner_.TOP);
    }
}
