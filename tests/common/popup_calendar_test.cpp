/*
 * Checks the popup date picker through a Picker harness that opens it on a date, shows it and
 * records each date it reports into a variable. The tests cover the month grid, moves by keys,
 * spin boxes and the today button that write the variable at once, Escape restoring the incoming
 * date, Enter and left clicks accepting, right clicks rejecting, the refusal of dates before 1801,
 * placement from the y position, and the POPUPCALENDAR call on a double.
 */
#include "common/popup_calendar.h"
#include "runtime/date.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using common::PopupCalendar;
std::int32_t day(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// The picker opened on a date, shown, with the caller's variable beside it.
struct Picker {
    // Declared before window, so it is initialised from the incoming date before the calendar is
    // built and can take the callback's writes from then on.
    std::int32_t variable;
    PopupCalendar window;
    explicit Picker(std::int32_t date, int yPos = 0)
        : variable(date), window(date, [this](std::int32_t d) { variable = d; }, yPos)
    {
        window.show();
    }
    void key(Qt::Key k, QWidget *to = nullptr) { QTest::keyClick(to ? to : &window, k); }
    // The numbers of the cells, "" for an empty cell.
    QStringList cells() const
    {
        QStringList s;
        for (int i = 1; i <= PopupCalendar::kCells; ++i)
            s << window.cellText(i);
        return s;
    }
    // indexOf gives -1 for a day not in the grid, so this returns 0 then, otherwise the 1-based
    // cell of that day.
    int cellOf(int dayOfMonth) const { return int(cells().indexOf(QString::number(dayOfMonth))) + 1; }
};

} // namespace

TEST(PopupCalendar, MonthsStartOnTheirWeekdayWithTheirNumberOfDays)
{
    {
        // Scoped so this window is destroyed before the month cases open theirs.
        Picker shown(rt::date::today());
        testsupport::expectNothingClipped(&shown.window);
    }
    // firstCell counts the weekday of the 1st from Monday as 1, as the case comments show: Tuesday
    // 2, Thursday 4, Sunday 7.
    struct Case {
        int year, month;
        int firstCell, days;
        const char *title;
    } cases[] = {
        {1900, 2, 4, 28, "Février 1900"},   // Thursday; not a leap year
        {2000, 2, 2, 29, "Février 2000"},   // Tuesday; a leap year
        {2024, 9, 7, 30, "Septembre 2024"}, // Sunday
        {2023, 12, 5, 31, "Decembre 2023"}, // Friday, and no accent
        {2020, 3, 7, 31, "Mars 2020"},      // Sunday, 31 days: cells 7 to 37
        {1801, 1, 4, 31, "Janvier 1801"},
    };
    for (const Case &c : cases) {
        Picker p(day(c.year, c.month, 1));
        EXPECT_EQ(p.window.windowTitle(), QString::fromUtf8(c.title));
        const QStringList cells = p.cells();
        for (int i = 1; i <= PopupCalendar::kCells; ++i) {
            // Cell i shows day i - firstCell + 1 when that lies in 1..days; for March 2020,
            // firstCell 7, cell 7 shows 1 and cell 37 shows 31, and cells 1 to 6 and 38 on are
            // empty.
            const int expected = i - c.firstCell + 1;
            const QString text = expected >= 1 && expected <= c.days ? QString::number(expected) : "";
            ASSERT_EQ(cells[i - 1], text) << c.title << " cell " << i;
        }
    }
}

TEST(PopupCalendar, KeysMoveTheDateAndWriteTheCallersVariableAtOnce)
{
    Picker p(day(2024, 1, 31));
    EXPECT_EQ(p.window.selectedCell(), p.cellOf(31));
    EXPECT_TRUE(p.window.isIncomingCell(p.cellOf(31)));

    // Right from 31 January moves one day, which crosses into February.
    p.key(Qt::Key_Right); // into February: the grid is rebuilt
    EXPECT_EQ(p.variable, day(2024, 2, 1));
    EXPECT_EQ(p.window.windowTitle(), QString::fromUtf8("Février 2024"));
    EXPECT_EQ(p.window.selectedCell(), 4); // 1 February 2024 is a Thursday
    // The incoming-date mark belongs to the incoming date only, so no cell carries it in another
    // month.
    for (int i = 1; i <= PopupCalendar::kCells; ++i)
        EXPECT_FALSE(p.window.isIncomingCell(i)) << "January's date is not shown in February";

    p.key(Qt::Key_Left);
    EXPECT_EQ(p.variable, day(2024, 1, 31));
    EXPECT_TRUE(p.window.isIncomingCell(p.cellOf(31)));

    // Up and Down are months even on the spin boxes; the date is the 1st.
    p.window.yearBox()->setFocus();
    // Sent to the focused year box rather than the window; both spin boxes then follow the new
    // month.
    p.key(Qt::Key_Up, p.window.yearBox());
    EXPECT_EQ(p.variable, day(2023, 12, 1));
    EXPECT_EQ(p.window.yearBox()->value(), 2023);
    EXPECT_EQ(p.window.monthBox()->value(), 12);
    p.key(Qt::Key_Down, p.window.yearBox());
    p.key(Qt::Key_Down, p.window.yearBox());
    EXPECT_EQ(p.variable, day(2024, 2, 1));

    // PageUp and PageDown move a year and keep month and day: 1 February 2024 to 2023, then two
    // PageDowns to 2025.
    p.key(Qt::Key_PageUp);
    EXPECT_EQ(p.variable, day(2023, 2, 1));
    p.key(Qt::Key_PageDown);
    p.key(Qt::Key_PageDown);
    EXPECT_EQ(p.variable, day(2025, 2, 1));

    // The spin boxes: a month past December is January of the next year.
    p.window.monthBox()->setValue(13);
    EXPECT_EQ(p.variable, day(2026, 1, 1));
    EXPECT_EQ(p.window.monthBox()->value(), 1);
    p.window.yearBox()->setValue(2030);
    EXPECT_EQ(p.variable, day(2030, 1, 1));

    p.window.todayButton()->click();
    EXPECT_EQ(p.variable, rt::date::today());

    // Escape after all these moves puts the incoming date back.
    p.key(Qt::Key_Escape);
    EXPECT_EQ(p.variable, day(2024, 1, 31));
    EXPECT_EQ(p.window.result(), QDialog::Rejected);
    EXPECT_FALSE(p.window.isVisible());
}

TEST(PopupCalendar, EnterAndDayClicksKeepTheDateRightButtonAndEmptyCells)
{
    {
        Picker p(day(2024, 6, 5));
        p.key(Qt::Key_Right);
        p.key(Qt::Key_Return);
        EXPECT_EQ(p.variable, day(2024, 6, 6));
        EXPECT_EQ(p.window.result(), QDialog::Accepted);
    }
    {
        Picker p(day(2024, 6, 5)); // June 2024 starts on a Saturday: cell 6
        // Cell 1 comes before June's first cell 6, so it is empty and the click must leave the
        // window open.
        QTest::mouseClick(p.window.cell(1), Qt::LeftButton);
        EXPECT_TRUE(p.window.isVisible()) << "an empty cell does nothing";
        // Cell 6 + 19 = 25 shows day 25 - 6 + 1 = 20, and a left click on it accepts 20 June at
        // once.
        QTest::mouseClick(p.window.cell(6 + 19), Qt::LeftButton);
        EXPECT_EQ(p.variable, day(2024, 6, 20));
        EXPECT_FALSE(p.window.isVisible());
        EXPECT_EQ(p.window.result(), QDialog::Accepted);
    }
    {
        Picker p(day(2024, 6, 5));
        p.key(Qt::Key_Down);
        // A right click on a day rejects: the move made by Down is undone and 5 June is back.
        QTest::mouseClick(p.window.cell(10), Qt::RightButton);
        EXPECT_EQ(p.variable, day(2024, 6, 5));
        EXPECT_EQ(p.window.result(), QDialog::Rejected);
    }
}

TEST(PopupCalendar, DatesBefore1801AreRefusedWithTheMessage)
{
    // MessageAnswers answers each message box shown and records it; each refusal below needs its
    // Ok queued before the move.
    testsupport::MessageAnswers answers;
    Picker p(day(1801, 1, 1));
    answers.answer(rt::msg::Ok, "dates before the year 1801");
    // PageUp from January 1801 would give January 1800, so it is refused; date and title stay on
    // January 1801.
    p.key(Qt::Key_PageUp);
    EXPECT_EQ(p.variable, day(1801, 1, 1));
    EXPECT_EQ(p.window.windowTitle(), "Janvier 1801");
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].caption, "Ilegal date");
    EXPECT_EQ(answers.shown()[0].text, "You can not use the calendar for|dates before the year 1801");
    EXPECT_EQ(answers.shown()[0].icon, rt::msg::Icon::Information);

    answers.answer(rt::msg::Ok);
    p.key(Qt::Key_Left); // 31 December 1800
    EXPECT_EQ(p.variable, day(1801, 1, 1));
    answers.answer(rt::msg::Ok);
    p.window.yearBox()->setValue(1800);
    EXPECT_EQ(p.variable, day(1801, 1, 1));
    EXPECT_EQ(p.window.yearBox()->value(), 1801);
}

TEST(PopupCalendar, PlacementAndTheCallOnAnyNumericVariable)
{
    {
        // With yPos -400 the window goes above, its bottom edge at 395; with 120 it goes below,
        // its top at 150.
        Picker above(day(2024, 6, 5), -400);
        EXPECT_EQ(above.window.y() + above.window.height(), 395);
        Picker below(day(2024, 6, 5), 120);
        EXPECT_EQ(below.window.y(), 150);
    }

    // The call itself: a date of 0 opens on today; Enter keeps the move.
    double variable = 0;
    // The timer fires inside the modal loop that POPUPCALENDAR runs, so the active modal widget
    // there is the calendar.
    QTimer::singleShot(0, [] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(static_cast<PopupCalendar *>(w)->date(), rt::date::today());
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClick(w, Qt::Key_Enter);
    });
    common::POPUPCALENDAR(variable);
    EXPECT_EQ(variable, rt::date::today() + 1);
}
