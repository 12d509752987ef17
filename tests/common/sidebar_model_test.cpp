/*
 * Checks OutlookBarModel without a widget: header and task ids, opening and hiding groups, keeping
 * the open group in an ini file, colour conversion and schemes, and how clicks and hover points
 * are turned into calls and marks. Recorder overrides the model's virtual hooks (EXECUTEACTION,
 * pressButton, REFRESH) and logs them, so the order of calls towards the user can be checked.
 * Point handling always goes through a BarLayout built beforehand by layoutBar. click, hitTest and
 * setSelectedTask read positions from that snapshot, while their effects (flags, SCROLLPOS, calls)
 * land in the model.
 */
#include "common/sidebar/outlookbar_layout.h"
#include "common/sidebar/outlookbar_model.h"
#include "runtime/ini.h"
#include "tests/common/sidebar_test_util.h"
#include "tests/support/program_folder.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>
#include <set>

using namespace common;
using sidebartest::Call;

namespace {

// Records the user's side of the protocol: the clicks, the button presses
// and the repaints asked for.
class Recorder : public OutlookBarModel {
public:
    // Receives header id, task id, mouse button and a fourth flag. Each call is logged both as
    // data and, in events, by its place relative to button presses.
    void EXECUTEACTION(int h, int t, int b, int f) override
    {
        calls.push_back({h, t, b, f});
        events.push_back("action");
    }
    // Logs the press in events, so a test can see whether it came before or after the action.
    void pressButton(QAbstractButton *) override { events.push_back("press"); }
    void REFRESH() override { ++refreshes; }
    std::vector<Call> calls;
    std::vector<std::string> events;
    int refreshes = 0;
};

BarLayout layoutOf(const OutlookBarModel &m, int w = 150, int h = 400)
{
    return layoutBar(m, QSize(w, h), headerFont(m, false));
}

// Integer midpoint, so the point falls inside even a rectangle only a few pixels high.
QPoint centre(const BarRect &r) { return {(r.LEFT + r.RIGHT) / 2, (r.TOP + r.BOTTOM) / 2}; }

} // namespace

TEST(SideBarModel, IdsFirstHeaderOpenAndAddingToTheLastHeader)
{
    OutlookBarModel m;
    const int a = m.ADDHEADER("Reproducteurs", "application_form.ico", 0, 1);
    // The first header added becomes the current one, and no task is current yet.
    EXPECT_EQ(m.NCURRHEADER, a);
    EXPECT_EQ(m.NCURRTASK, 0);
    const auto ta = sidebartest::addTasks(m, a, 5);
    const int b = m.ADDHEADER("Chiots");
    // With no header id, the task goes to the header added last, here b, and becomes the current
    // task.
    const int tb = m.ADDTASK("Ajouter", nullptr, false, "application_form_add.ico", false, {});
    EXPECT_EQ(m.NCURRTASK, tb);

    ASSERT_EQ(m.headers().size(), 2u);
    // Only the first header added starts open.
    EXPECT_TRUE(m.headers()[0].ISEXPANDED);
    EXPECT_FALSE(m.headers()[1].ISEXPANDED);
    EXPECT_EQ(m.headers()[0].ROWSPACING, 1);
    EXPECT_EQ(m.headers()[1].ROWSPACING, m.ROWSPACING); // omitted: the bar's
    // The icon size defaults to 32 when omitted.
    EXPECT_EQ(m.headers()[1].ICONSIZE, 32);
    ASSERT_NE(m.GETTSK(b, tb), nullptr);
    EXPECT_EQ(m.GETTSK(b, tb)->TITLE, "Ajouter");
    // Task ids are distinct from one another.
    EXPECT_EQ(std::set<int>(ta.begin(), ta.end()).size(), ta.size());

    // A task for a header that does not exist is refused.
    EXPECT_EQ(m.ADDTASK(a == 7 ? 8 : 7, "Perdu"), 0);

    // Ids are positive 32-bit values, unique among the headers.
    std::set<int> ids{a, b};
    // 300 more headers plus a and b must give 302 distinct ids.
    for (int i = 0; i < 300; ++i)
        ids.insert(m.ADDHEADER(QString::number(i)));
    EXPECT_EQ(ids.size(), 302u);
    EXPECT_GT(*ids.begin(), 0);
}

TEST(SideBarModel, ExpandCollapseAndVisibility)
{
    Recorder m;
    const int a = m.ADDHEADER("A");
    const int b = m.ADDHEADER("B");
    const int c = m.ADDHEADER("C");
    // Builds one character per header in model order, '1' for open: "010" means only the second is
    // open.
    auto open = [&] {
        std::string s;
        for (const BarHeader &h : m.headers())
            s += h.ISEXPANDED ? '1' : '0';
        return s;
    };
    struct Case {
        int header;
        bool expanded;
        std::string result;
    };
    // Set by hand, so the test can check that SETEXPANDED clears it.
    m.GETHDR(a)->ISHOVERED = true;
    // Opening one header closes the others. Id 0 closes all, closing an already closed header
    // changes nothing, and an unknown id leaves none open.
    for (const Case &k : {Case{b, true, "010"}, Case{c, true, "001"}, Case{0, true, "000"},
                          Case{c, false, "000"}, Case{12345, true, "000"}, Case{a, true, "100"}}) {
        m.SETEXPANDED(k.header, k.expanded);
        EXPECT_EQ(open(), k.result) << k.header;
    }
    EXPECT_FALSE(m.GETHDR(a)->ISHOVERED); // every header loses its hover mark

    // SETVISIBLE on the item added last: a task right after ADDTASK, the
    // header right after ADDHEADER.
    const int t = m.ADDTASK(c, "Ajouter");
    // The one-argument form acts on the item added last, which here is the task t and not its
    // header.
    m.SETVISIBLE(false);
    EXPECT_FALSE(m.GETTSK(c, t)->ISVISIBLE);
    EXPECT_TRUE(m.GETHDR(c)->ISVISIBLE);
    const int g = m.ADDHEADER("Gestion");
    const int before = m.refreshes;
    // This time the last item added is the header g, and hiding it asks for one REFRESH.
    m.SETVISIBLE(false);
    EXPECT_FALSE(m.GETHDR(g)->ISVISIBLE);
    EXPECT_EQ(m.refreshes, before + 1); // hiding a header repaints

    // The three-argument form names the header and the task explicitly.
    m.SETVISIBLE(c, t, true);
    EXPECT_TRUE(m.GETTSK(c, t)->ISVISIBLE);
    m.SETVISIBLE(c, 999, false); // unknown task: nothing
    m.SETVISIBLE(999, false);    // unknown header: nothing, no repaint
    // Neither the unknown task nor the unknown header asked for a REFRESH.
    EXPECT_EQ(m.refreshes, before + 1);
}

TEST(SideBarModel, ExpandedGroupKeptInTheProgramsIniFile)
{
    // Gives the test a program folder of its own, under which the relative ini path is resolved.
    testsupport::TempProgramFolder folder;
    // The backslash path is resolved under the program folder; the raw read below finds the same
    // file by a forward-slash path.
    const QString ini = QStringLiteral("Fichiers\\zembkennel.ini");
    const QString entry = QStringLiteral("zembkennel.EXEGestion");
    {
        OutlookBarModel m;
        m.ADDHEADER(QString::fromUtf8("Livre Entrées-Sorties"));
        m.ADDHEADER("Reproducteurs");
        m.SETEXPANDED(0);
        m.SAVEEXPANDED(entry, ini);
        // With no group open the stored value is "0".
        EXPECT_EQ(rt::IniFile(ini).value("OutlookBar", entry), "0");
        m.SETEXPANDED(m.headers()[0].ID);
        m.SAVEEXPANDED(entry, ini);
    }
    QFile raw(folder.file("Fichiers/zembkennel.ini"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // The entry is written under the OutlookBar section, keyed by the entry name.
    EXPECT_TRUE(text.contains("[OutlookBar]"));
    EXPECT_TRUE(text.contains("zembkennel.EXEGestion="));

    // Read back by caption; two headers of that caption are both opened.
    OutlookBarModel n;
    n.ADDHEADER("Reproducteurs");
    n.ADDHEADER(QString::fromUtf8("Livre Entrées-Sorties"));
    n.ADDHEADER(QString::fromUtf8("Livre Entrées-Sorties"));
    // The stored caption opens every header with that caption, whether one or several.
    n.LOADEXPANDED(entry, ini);
    EXPECT_FALSE(n.headers()[0].ISEXPANDED);
    EXPECT_TRUE(n.headers()[1].ISEXPANDED);
    EXPECT_TRUE(n.headers()[2].ISEXPANDED);

    // A caption no header has (and "0") changes nothing; the other program's
    // entry is independent.
    n.SETEXPANDED(n.headers()[0].ID);
    // Header 0 was just opened; a caption no header has must leave it open.
    rt::IniFile(ini).setValue("OutlookBar", entry, "Chiots");
    n.LOADEXPANDED(entry, ini);
    EXPECT_TRUE(n.headers()[0].ISEXPANDED);
    rt::IniFile(ini).setValue("OutlookBar", entry, "0");
    n.LOADEXPANDED(entry, ini);
    EXPECT_TRUE(n.headers()[0].ISEXPANDED);
    // An entry that was never written changes nothing either.
    n.LOADEXPANDED("zembinvoice.EXEReservations", ini);
    EXPECT_TRUE(n.headers()[0].ISEXPANDED);
}

TEST(SideBarModel, ColourValuesAreConvertedFromBlueGreenRed)
{
    // The palette's active button colour, which colorRef gives for −1 and for system colour
    // 0x8000000F.
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    struct Case {
        std::int64_t value;
        QColor expected;
    };
    for (const Case &c : {
             // Values are blue in the high byte and red in the low one: 0xC75C22 gives red 0x22,
             // green 0x5C, blue 0xC7.
             Case{0xC75C22, QColor(0x22, 0x5C, 0xC7)},
             Case{0x80FFFF, QColor(0xFF, 0xFF, 0x80)}, // the light yellow of focused fields
             Case{0x000000, QColor(0, 0, 0)},
             Case{-1, face},
             Case{0x8000000F, face}, // system colour: button face
             Case{0x80000005, QApplication::palette().color(QPalette::Active, QPalette::Base)},
             Case{0x08000000, QColor(0, 0, 0)}, // no system bit: as stored, black
         })
        EXPECT_EQ(colorRef(c.value), c.expected) << std::hex << c.value;
    // RGB takes red, green and blue in that order, unlike colorRef.
    EXPECT_EQ(RGB(204, 228, 252), QColor(204, 228, 252));

    OutlookBarModel m; // scheme 1 by construction
    EXPECT_EQ(m.CHEADERS.GRADIENTTO, QColor(204, 204, 204));
    EXPECT_EQ(m.CTASKS.DISABLEDTEXT, QColor(0x88, 0x88, 0x88));
    // Each scheme replaces the header, border, hover and task colours together.
    m.SETCOLORSCHEME(2);
    EXPECT_EQ(m.CHEADERS.GRADIENTFROM, QColor(204, 228, 252));
    EXPECT_EQ(m.CHEADERBORDERS.GRADIENTFROM, QColor(0xDD, 0xDD, 0xFF));
    m.SETCOLORSCHEME(3);
    EXPECT_EQ(m.CHEADERSHOVERED.BORDER, QColor(0x31, 0x6A, 0xC5));
    EXPECT_EQ(m.CTASKS.BACKGROUND, QColor(0xC1, 0xD2, 0xEE));
    // Scheme 3's colours stay in place after the unknown scheme.
    m.SETCOLORSCHEME(4); // unknown scheme: nothing changes
    EXPECT_EQ(m.CHEADERSHOVERED.BORDER, QColor(0x31, 0x6A, 0xC5));
}

TEST(SideBarModel, ClickProtocolTowardsTheUser)
{
    Recorder m;
    QPushButton button;
    const int a = m.ADDHEADER("Reproducteurs", {}, 0, 1);
    const int plain = m.ADDTASK(a, "Ajouter");
    const int mimic = m.ADDTASK(a, "Modifier", &button, true);
    const int off = m.ADDTASK(a, "Supprimer");
    m.GETTSK(a, off)->ISENABLED = false;
    const int b = m.ADDHEADER("Chiots");
    // Marks the model as initialised before clicks are routed.
    m.INITED = true;
    m.STYLE = 1;
    // Set so the test can see a header click reset it.
    m.SCROLLPOS = 3;
    // One layout is taken with a open (the first header) and reused for every click below, even
    // after the model changes.
    const BarLayout l = layoutOf(m);

    // A header click reports the previous state and opens nothing by itself.
    QPoint p = centre(l.header(b)->mouseRect);
    // b was closed, so its call carries 0 as the fourth value. a is open, so the right click below
    // reports 1.
    m.click(l, p.x(), p.y(), 1);
    p = centre(l.header(a)->mouseRect);
    m.click(l, p.x(), p.y(), 2);
    // The model does not open b by itself; that is left to the user's EXECUTEACTION.
    EXPECT_FALSE(m.GETHDR(b)->ISEXPANDED);
    // A header click brings the scroll position back to 1.
    EXPECT_EQ(m.SCROLLPOS, 1);

    p = centre(l.task(a, plain)->mouseRect);
    m.click(l, p.x(), p.y(), 1);
    // Right click on a mimicking task: no press; left: pressed, then the action.
    p = centre(l.task(a, mimic)->mouseRect);
    // On the mimicking task the fourth value is 1 for both buttons, but only the left button
    // presses the button.
    m.click(l, p.x(), p.y(), 2);
    m.events.clear();
    m.click(l, p.x(), p.y(), 1);
    EXPECT_EQ(m.events, (std::vector<std::string>{"press", "action"}));
    // A disabled task and empty space give zeros.
    p = centre(l.task(a, off)->mouseRect);
    m.click(l, p.x(), p.y(), 1);
    // Two pixels above b's header lies the empty space below a's rows.
    m.click(l, 5, l.header(b)->rect.TOP - 2, 2);

    const std::vector<Call> expected = {
        {b, 0, 1, 0}, {a, 0, 2, 1}, {a, plain, 1, 0}, {a, mimic, 2, 1},
        {a, mimic, 1, 1}, {0, 0, 1, 0}, {0, 0, 2, 0},
    };
    EXPECT_EQ(m.calls, expected);

    // A wizard header makes the clicked task its bold active task.
    m.GETHDR(a)->ISWIZARD = true;
    p = centre(l.task(a, plain)->mouseRect);
    m.click(l, p.x(), p.y(), 1);
    EXPECT_EQ(m.GETHDR(a)->WIZARDLASTTASKID, plain);
    EXPECT_TRUE(m.GETTSK(a, plain)->ISBOLD);
    p = centre(l.task(a, mimic)->mouseRect);
    m.click(l, p.x(), p.y(), 1);
    // Only the last task clicked stays bold.
    EXPECT_FALSE(m.GETTSK(a, plain)->ISBOLD);
    EXPECT_TRUE(m.GETTSK(a, mimic)->ISBOLD);
}

TEST(SideBarModel, HoverMarksFollowThePoint)
{
    OutlookBarModel m;
    m.STYLE = 1;
    const int a = m.ADDHEADER("A", {}, 0, 1);
    const int t1 = m.ADDTASK(a, "Un");
    const int t2 = m.ADDTASK(a, "Deux");
    const int b = m.ADDHEADER("B");
    m.GETTSK(a, t2)->ISENABLED = false;
    m.GETTSK(a, t2)->ISHOVERED = true; // a disabled task keeps its mark
    // a is open, so its rows have geometry; b is a collapsed header below them.
    const BarLayout l = layoutOf(m);

    QPoint p = centre(l.header(b)->mouseRect);
    // setSelectedTask returns true where the pointer should become a hand, and marks only the item
    // under the point.
    EXPECT_TRUE(m.setSelectedTask(l, p.x(), p.y()));
    EXPECT_TRUE(m.GETHDR(b)->ISHOVERED);
    EXPECT_FALSE(m.GETHDR(a)->ISHOVERED);
    p = centre(l.task(a, t1)->mouseRect);
    EXPECT_TRUE(m.setSelectedTask(l, p.x(), p.y()));
    EXPECT_TRUE(m.GETTSK(a, t1)->ISHOVERED);
    EXPECT_FALSE(m.GETHDR(b)->ISHOVERED);
    p = centre(l.task(a, t2)->mouseRect);
    // The disabled task gets no hand and does not take the mark. The enabled task loses its mark,
    // and the disabled one keeps the mark it already had.
    EXPECT_FALSE(m.setSelectedTask(l, p.x(), p.y())); // disabled: no hand
    EXPECT_FALSE(m.GETTSK(a, t1)->ISHOVERED);
    EXPECT_TRUE(m.GETTSK(a, t2)->ISHOVERED);
    // clearHover removes every mark, including one on a disabled task.
    m.clearHover();
    EXPECT_FALSE(m.GETTSK(a, t2)->ISHOVERED);
}
