/*
 * Drives the OutlookBar widget with real mouse, leave and tooltip events. It checks that clicks
 * reach EXECUTEACTION or onAction, that hover marks, the timer and the cursor follow the mouse,
 * and that a task mirrors and presses its button. It also checks the scroll bar against the
 * layout, tooltips, icon lookup and a screenshot. Every test fills the bar with ADDHEADER and
 * ADDTASK, calls INIT, shows it with showBar, and only then asks barLayout() for the points to
 * use. UserBar plays the user's part by opening a header on a left click.
 */
#include "common/sidebar/outlookbar.h"
#include "common/sidebar/sidebar_icons.h"
#include "runtime/icons.h"
#include "tests/common/sidebar_test_util.h"
#include "tests/support/layout_check.h"
#include "tests/support/wait.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace common;
using sidebartest::Call;

namespace {

// A user as the programs are: a left click on a header opens that group.
class UserBar : public OutlookBar {
public:
    // Logs each call together with the button's click count at that moment, and opens a header on
    // a left click of the header (task 0, button 1).
    void EXECUTEACTION(int h, int t, int b, int f) override
    {
        calls.push_back({h, t, b, f});
        // Storing 0 when no counter is attached keeps this list as long as calls.
        buttonClicksSeen.push_back(buttonClicks ? *buttonClicks : 0);
        if (h != 0 && t == 0 && b == 1)
            SETEXPANDED(h);
    }
    std::vector<Call> calls;
    int *buttonClicks = nullptr;
    std::vector<int> buttonClicksSeen;
};

QPoint centre(const BarRect &r) { return {(r.LEFT + r.RIGHT) / 2, (r.TOP + r.BOTTOM) / 2}; }

// Qt drops a move to where the mouse already is (a previous test may have
// left it there): pass by another point first.
void hover(QWidget *w, QPoint at)
{
    // Steps 2 pixels aside, leftwards only when that stays at x ≥ 0, so the second move always
    // changes the position.
    QTest::mouseMove(w, at + QPoint(at.x() > 2 ? -2 : 2, 0));
    QTest::mouseMove(w, at);
}

void showBar(QWidget &w, int width, int height)
{
    w.resize(width, height);
    w.show();
    // If the window never shows, the assertion only returns from this helper; the test carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Checks that nothing inside the shown bar is clipped at this size.
    testsupport::expectNothingClipped(&w);
}

struct ThreeGroups {
    // Each header here has spacing 1, and each task a named icon.
    UserBar bar;
    int livre = 0, repro = 0, chiots = 0;
    std::vector<int> livreTasks, reproTasks;

    ThreeGroups()
    {
        livre = bar.ADDHEADER(QString::fromUtf8("Livre Entrées-Sorties"), "book.ico", 0, 1);
        livreTasks = {
            bar.ADDTASK(livre, QString::fromUtf8("Entrées"), nullptr, false, "book_add.ico"),
            bar.ADDTASK(livre, "Sorties", nullptr, false, "book_edit.ico"),
            bar.ADDTASK(livre, "Imprimer", nullptr, false, "printer.ico"),
            bar.ADDTASK(livre, "Fermer", nullptr, false, "door_out.ico"),
        };
        repro = bar.ADDHEADER("Reproducteurs", "application_form.ico", 0, 1);
        const std::pair<const char *, const char *> tasks[] = {
            {"Ajouter", "application_form_add.ico"}, {"Modifier", "application_form_edit.ico"},
            {"Supprimer", "application_form_delete.ico"}, {"Imprimer", "printer.ico"},
            {"Fermer", "door_out.ico"}};
        for (const auto &[title, icon] : tasks)
            reproTasks.push_back(bar.ADDTASK(repro, title, nullptr, false, icon));
        chiots = bar.ADDHEADER("Chiots", "application_form.ico", 0, 1);
        bar.ADDTASK(chiots, "Ajouter", nullptr, false, "application_form_add.ico");
        // Hides the task just added, so Chiots shows only its second task.
        bar.SETVISIBLE(false);
        bar.ADDTASK(chiots, "Modifier", nullptr, false, "application_form_edit.ico");
    }
};

} // namespace

TEST(SideBarWidget, ClicksReachExecuteAction)
{
    ThreeGroups g;
    g.bar.INIT(1, false, true, 0);
    // All groups start closed, so the first left click on a header must open it through UserBar.
    g.bar.SETEXPANDED(0);
    showBar(g.bar, 160, 420);

    // Left click on a header: the user opens it.
    QTest::mouseClick(&g.bar, Qt::LeftButton, {}, centre(g.bar.barLayout().header(g.repro)->mouseRect));
    // The header opens only because UserBar's EXECUTEACTION calls SETEXPANDED.
    EXPECT_TRUE(g.bar.GETHDR(g.repro)->ISEXPANDED);
    // Then a task of it, with both buttons.
    const QPoint task = centre(g.bar.barLayout().task(g.repro, g.reproTasks[1])->mouseRect);
    QTest::mouseClick(&g.bar, Qt::LeftButton, {}, task);
    QTest::mouseClick(&g.bar, Qt::RightButton, {}, task);
    // A right click on another header leaves the groups as they were.
    QTest::mouseClick(&g.bar, Qt::RightButton, {}, centre(g.bar.barLayout().header(g.chiots)->mouseRect));
    EXPECT_TRUE(g.bar.GETHDR(g.repro)->ISEXPANDED);

    // The header click reports 0 because Reproducteurs was closed. The fourth value stays 0 for
    // plain tasks and for the right-clicked header.
    const std::vector<Call> expected = {
        {g.repro, 0, 1, 0}, {g.repro, g.reproTasks[1], 1, 0},
        {g.repro, g.reproTasks[1], 2, 0}, {g.chiots, 0, 2, 0}};
    EXPECT_EQ(g.bar.calls, expected);

    // onAction serves a user that does not derive.
    OutlookBar plain;
    const int h = plain.ADDHEADER("Tiers");
    const int t = plain.ADDTASK(h, "Ajouter", nullptr, false, "group_add.ico");
    std::vector<Call> seen;
    // A plain OutlookBar passes each click to onAction with the same four values.
    plain.onAction = [&](int a, int b, int c, int d) { seen.push_back({a, b, c, d}); };
    plain.INIT(1);
    showBar(plain, 150, 300);
    QTest::mouseClick(&plain, Qt::LeftButton, {}, centre(plain.barLayout().task(h, t)->mouseRect));
    EXPECT_EQ(seen, (std::vector<Call>{{h, t, 1, 0}}));
}

TEST(SideBarWidget, HoverShowsAfterTheMouseMovesAndClearsWhenItLeaves)
{
    ThreeGroups g;
    // In scheme 3 a hovered header is one colour, so a single pixel can tell hovered from not
    // hovered.
    g.bar.SETCOLORSCHEME(3); // hovered headers are one flat colour
    g.bar.INIT(1);
    showBar(g.bar, 160, 420);
    const HeaderGeometry hdr = *g.bar.barLayout().header(g.chiots);
    // A point inside the header, 4 pixels from its right edge and 5 below its top, away from icon
    // and text.
    const QPoint inside(hdr.rect.RIGHT - 4, hdr.rect.TOP + 5);
    const QColor hovered(0xC1, 0xD2, 0xEE);

    EXPECT_NE(g.bar.grab().toImage().pixelColor(inside), hovered);
    hover(&g.bar, centre(hdr.mouseRect));
    EXPECT_TRUE(g.bar.GETHDR(g.chiots)->ISHOVERED);
    // The hover timer starts with the mark, and the pointer becomes a hand.
    EXPECT_TRUE(g.bar.hoverTimerActive());
    EXPECT_EQ(g.bar.cursor().shape(), Qt::PointingHandCursor);
    // After 150 ms the timer has had its turn; since the mouse is still there, the mark and its
    // colour stay.
    QTest::qWait(150); // the timer has run; the mouse is still there
    EXPECT_TRUE(g.bar.GETHDR(g.chiots)->ISHOVERED);
    EXPECT_EQ(g.bar.grab().toImage().pixelColor(inside), hovered);

    // Resizing clears the marks.
    g.bar.resize(170, 420);
    EXPECT_FALSE(g.bar.GETHDR(g.chiots)->ISHOVERED);

    hover(&g.bar, centre(g.bar.barLayout().header(g.chiots)->mouseRect));
    ASSERT_TRUE(g.bar.GETHDR(g.chiots)->ISHOVERED);
    QEvent leave(QEvent::Leave);
    // The Leave event alone does not clear the mark; the next turn of the timer does.
    QApplication::sendEvent(&g.bar, &leave);
    // The timer's next turn notices the mouse gone and stops itself.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !g.bar.hoverTimerActive(); }));
    EXPECT_FALSE(g.bar.GETHDR(g.chiots)->ISHOVERED);
    EXPECT_EQ(g.bar.cursor().shape(), Qt::ArrowCursor);
    EXPECT_NE(g.bar.grab().toImage().pixelColor(inside), hovered);
}

TEST(SideBarWidget, WithoutGradientsTheCursorStaysAnArrow)
{
    ThreeGroups g;
    g.bar.NOGRADIENT = true;
    g.bar.INIT(1);
    showBar(g.bar, 160, 420);
    // Setting NOGRADIENT gives the classic style, where headers have no icon.
    EXPECT_EQ(g.bar.barLayout().header(g.livre)->iconRect.width(), 0); // classic look
    hover(&g.bar, centre(g.bar.barLayout().task(g.livre, g.livreTasks[0])->mouseRect));
    EXPECT_TRUE(g.bar.GETTSK(g.livre, g.livreTasks[0])->ISHOVERED);
    // The task is still marked, but the pointer stays an arrow.
    EXPECT_EQ(g.bar.cursor().shape(), Qt::ArrowCursor);
}

TEST(SideBarWidget, TaskFollowsAndPressesItsButton)
{
    UserBar bar;
    QPushButton button("Modifier");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    bar.buttonClicks = &clicks;
    const int h = bar.ADDHEADER("Reproducteurs", {}, 0, 1);
    const int t = bar.ADDTASK(h, "Modifier", &button, true, "application_form_edit.ico");
    bar.INIT(1);
    showBar(bar, 150, 300);
    const QPoint at = centre(bar.barLayout().task(h, t)->mouseRect);

    // A disabled button makes its task disabled. The click then hits a disabled task and reports
    // 0, 0, 1, 0.
    button.setEnabled(false);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, at);
    EXPECT_FALSE(bar.GETTSK(h, t)->ISENABLED);
    button.setEnabled(true);
    QTest::mouseClick(&bar, Qt::RightButton, {}, at);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, at);
    // Lets any queued signal of the button arrive before the counts are checked.
    QCoreApplication::processEvents();

    // The fourth value is 1 for the mimicking task with either button.
    EXPECT_EQ(bar.calls, (std::vector<Call>{{0, 0, 1, 0}, {h, t, 2, 1}, {h, t, 1, 1}}));
    EXPECT_EQ(clicks, 1);                                        // left click only
    EXPECT_EQ(bar.buttonClicksSeen, (std::vector<int>{0, 0, 0})); // pressed after the call

    // The button's icon becomes the task's.
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    button.setIcon(QIcon(pm));
    // Painting the bar is what picks up the button's new icon.
    bar.grab();
    EXPECT_FALSE(bar.GETTSK(h, t)->BUTTONICON.isNull());
}

TEST(SideBarWidget, ScrollBarMovesTheTaskRows)
{
    UserBar bar;
    const int h = bar.ADDHEADER(QString::fromUtf8("Livre Entrées-Sorties"), "book.ico", 0, 1);
    const auto t = sidebartest::addTasks(bar, h, 10);
    bar.INIT(1);
    showBar(bar, 150, 300);

    QScrollBar *sb = bar.scrollBar();
    ASSERT_TRUE(sb->isVisible());
    // The same rectangle as the layout's {130, 30, 150, 299}, given as x, y, width and height.
    EXPECT_EQ(sb->geometry(), QRect(130, 30, 20, 269));
    EXPECT_EQ(sb->minimum(), 1);
    // The slider's range runs from 1 to lastPos (10 − 5 + 1), and its page step is the layout's
    // page.
    EXPECT_EQ(sb->maximum(), 6);
    EXPECT_EQ(sb->pageStep(), 5);

    sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Moving the slider writes straight into SCROLLPOS.
    EXPECT_EQ(bar.SCROLLPOS, 2);
    sb->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(bar.SCROLLPOS, 6);
    // At position 6 the first visible row is t[5], and y = 40 lies in it.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(60, 40));
    ASSERT_FALSE(bar.calls.empty());
    EXPECT_EQ(bar.calls.back(), (Call{h, t[5], 1, 0}));

    // A header click brings the list back to its start.
    QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(60, 15));
    EXPECT_EQ(bar.SCROLLPOS, 1);
    EXPECT_EQ(sb->value(), 1);

    // Another group opened without a REFRESH: the scroll bar follows after
    // the next paint.
    const int other = bar.ADDHEADER("Tiers");
    bar.ADDTASK(other, "Ajouter");
    // SETEXPANDED alone does not repaint. The grab paints the bar, and the bar's visibility is
    // updated from that paint.
    bar.SETEXPANDED(other);
    bar.grab();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sb->isVisible());
    bar.SETEXPANDED(h);
    bar.grab();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sb->isVisible());

    // Tall enough again: no scroll bar.
    bar.resize(150, 700);
    // The resize is enough: no grab is needed here.
    EXPECT_FALSE(sb->isVisible());
}

TEST(SideBarWidget, TooltipsOfTasks)
{
    OutlookBar bar;
    const int h = bar.ADDHEADER("Tiers");
    // The trailing spaces of the tooltip are dropped when it is shown.
    const int t = bar.ADDTASK(h, "Ajouter", nullptr, false, "group_add.ico", false, 0,
                              "Ajouter un tiers   ");
    const int bare = bar.ADDTASK(h, "Modifier");
    bar.INIT(1);
    showBar(bar, 150, 300);
    auto tipAt = [&](int task) {
        QToolTip::hideText();
        // Hides the previous tip and waits up to 2 s, so a tip still showing from an earlier call
        // cannot pass for the new one.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint p = centre(bar.barLayout().task(h, task)->mouseRect);
        QHelpEvent ev(QEvent::ToolTip, p, bar.mapToGlobal(p));
        QApplication::sendEvent(&bar, &ev);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(t), "Ajouter un tiers");
    EXPECT_EQ(tipAt(bare), "");
    // Mode 0 turns task tooltips off.
    bar.SETTOOLTIPMODE(0);
    EXPECT_EQ(tipAt(t), "");

    QFont f;
    f.setPixelSize(12);
    // Two 40-character words at a width of 100 pixels need a line break.
    const QString wrapped = toolTipText(QString(40, QLatin1Char('x')) + " " + QString(40, 'y'), f, 100);
    EXPECT_TRUE(wrapped.contains('\n'));
    // With width 0 nothing is wrapped, but 600 characters are cut down to 511.
    EXPECT_EQ(toolTipText(QString(600, 'z'), f, 0).size(), 511);
}

TEST(SideBarWidget, IconsComeFromTheThemeOrOurOwnDrawing)
{
    // Icon file names are mapped to theme names, whatever their case.
    EXPECT_EQ(rt::icons::themeName("printer.ico"), "document-print");
    EXPECT_EQ(rt::icons::themeName("Pill_Add.ico"), "list-add");
    EXPECT_TRUE(sidebarIcon("").isNull());
    for (const char *name : {"1Dollard.ico", "printer.ico", "car_add.ico"}) {
        EXPECT_NE(rt::icons::origin(QString::fromLatin1(name)), rt::icons::Origin::Letter) << name;
        // The side bar uses the same icon as the runtime, at 32 pixels, for each of these names.
        EXPECT_EQ(sidebarIcon(QString::fromLatin1(name)).pixmap(32, 32).toImage(),
                  rt::icons::icon(QString::fromLatin1(name)).pixmap(32, 32).toImage())
            << name;
    }
    // The dot of the file name becomes an underscore.
    EXPECT_EQ(GETICONNAME("book_add.ico"), "book_add_ico");
}

// A three-group bar in the breeding program's colours, drawn into a picture
// file (in a folder of its own: a test leaves nothing in its working folder).
TEST(SideBarWidget, ScreenshotOfThreeGroups)
{
    ThreeGroups g;
    // colorRef(0x800000) among these is blue-green-red, so it is drawn as QColor(0, 0, 0x80).
    sidebartest::kennelColours(g.bar);
    g.bar.SETTOOLTIPMODE(2);
    g.bar.SETAPPNAME("zembkennel.EXE");
    g.bar.INIT(1, false, true, 0);
    g.bar.SETEXPANDED(g.repro);
    showBar(g.bar, 180, 480);
    // Hovers a task, so the screenshot shows a marked row.
    hover(&g.bar, centre(g.bar.barLayout().task(g.repro, g.reproTasks[1])->mouseRect));
    const QImage shot = g.bar.grab().toImage();
    // The temporary folder and the picture in it are removed when the test ends.
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sidebar_three_groups.png"));
    ASSERT_TRUE(shot.save(file));
    // Over 1000 bytes shows the picture holds more than an empty image.
    EXPECT_TRUE(QFileInfo(file).size() > 1000);

    // The last header ends on the outer border, its bottom line in the
    // header border colour.
    const HeaderGeometry last = *g.bar.barLayout().header(g.chiots);
    EXPECT_EQ(last.rect.BOTTOM, 479);
    // One pixel above the header's bottom coordinate is its bottom line, in dark blue.
    EXPECT_EQ(shot.pixelColor(10, 478), QColor(0, 0, 0x80));
}
