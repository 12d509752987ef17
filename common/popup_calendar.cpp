/*
 * Shows a one-month calendar dialog in which keys, the spin boxes, the today button or a click
 * move a date, and passes each new date to the caller's writer. The constructor builds the month
 * and year spin boxes and a grid of 37 day labels. Every move then goes through showMonth or
 * moveDays into redraw. redraw clamps years before 1801, refills the grid only when rebuild_ is
 * set, frames the selected day, resyncs the spin boxes and calls the writer. While the window
 * shows, an application-wide event filter sends key and mouse presses from any of its widgets to
 * handleKey and cellClicked.
 */
#include "common/popup_calendar.h"

#include "runtime/date.h"
#include "runtime/date_picker_hook.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace common {

namespace {
constexpr int kFirstYear = 1801;
constexpr int kLastYear = 9999;
// Dynamic property holding each day label's cell number, from 1; eventFilter reads it, and any
// other widget gives 0.
const char *const kCellProperty = "zkDayCell";

int monthOf(std::int32_t d) { return rt::date::toQDate(d).month(); }
int yearOf(std::int32_t d) { return rt::date::toQDate(d).year(); }
int dayOf(std::int32_t d) { return rt::date::toQDate(d).day(); }
} // namespace

QString PopupCalendar::monthName(int month)
{
    static const char *const kNames[] = {"Janvier", "Février", "Mars",      "Avril",
                                         "Mai",     "Juin",    "Juillet",   "Août",
                                         "Septembre", "Octobre", "Novembre", "Decembre"};
    // Out-of-range months give an empty name; kNames is indexed from 0, so March (3) is kNames[2].
    return month >= 1 && month <= 12 ? QString::fromUtf8(kNames[month - 1]) : QString();
}

int PopupCalendar::daysInMonth(int month, int year)
{
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    // Gregorian rule: 1900 gives 28, 2000 gives 29, 2024 gives 29.
    case 2: return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default: return 31;
    }
}

PopupCalendar::PopupCalendar(std::int32_t date, Writer write, int yPos, QWidget *parent)
    : QDialog(parent), write_(std::move(write))
{
    setWindowTitle(QStringLiteral("Caption"));

    auto *monthLabel = new QLabel(QStringLiteral("Mois"), this);
    monthBox_ = new QSpinBox(this);
    // 0 and 13 reach showMonth, which turns them into December of the year before or January of
    // the year after, and syncBoxes then shows 12 or 1.
    monthBox_->setRange(0, 13); // one step past either end turns the year
    monthBox_->setToolTip(QStringLiteral("Changer le mois"));
    monthLabel->setBuddy(monthBox_);
    auto *yearLabel = new QLabel(QStringLiteral("Année"), this);
    yearBox_ = new QSpinBox(this);
    // The box goes down to 1800 so that stepping below 1801 reaches redraw, which puts the
    // calendar back on January 1801 with a message.
    yearBox_->setRange(kFirstYear - 1, kLastYear);
    yearBox_->setToolTip(QStringLiteral("Changer l'année"));
    yearLabel->setBuddy(yearBox_);
    today_ = new QPushButton(rt::icons::icon(QStringLiteral("DATE.ICO")),
                             QStringLiteral("Aujourd'hui"), this);
    today_->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(monthLabel);
    top->addWidget(monthBox_);
    top->addWidget(yearLabel);
    top->addWidget(yearBox_);
    top->addStretch();
    top->addWidget(today_);

    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    static const char *const kHeadings[] = {"Lu", "Ma", "Me", "Je", "Ve", "Sa", "Di"};
    for (int c = 0; c < 7; ++c) {
        auto *h = new QLabel(QString::fromLatin1(kHeadings[c]), this);
        h->setAlignment(Qt::AlignCenter);
        grid->addWidget(h, 0, c);
    }
    for (int i = 0; i < kCells; ++i) {
        auto *cell = new QLabel(this);
        cell->setAlignment(Qt::AlignCenter);
        cell->setMinimumSize(30, 24);
        // Numbering from 1 keeps 0 free to mean that a widget is no day cell.
        cell->setProperty(kCellProperty, i + 1);
        cells_[i] = cell;
        // Row 0 holds the weekday headings; cell index 36 goes to row 6, column 1, so the 37 cells
        // fill five rows and two cells of a sixth.
        grid->addWidget(cell, 1 + i / 7, i % 7);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // syncBoxes blocks these signals, so the lambdas run only on changes the user makes, not on
    // redraw's own updates.
    connect(monthBox_, &QSpinBox::valueChanged, this, [this](int m) { showMonth(m, year_); });
    connect(yearBox_, &QSpinBox::valueChanged, this, [this](int y) { showMonth(month_, y); });
    connect(today_, &QPushButton::clicked, this, [this] {
        date_ = rt::date::today();
        month_ = monthOf(date_);
        year_ = yearOf(date_);
        rebuild_ = true;
        redraw();
    });

    rt::win::applyCommonBehaviour(this);

    // Opening: an empty date is today.
    if (date <= 0 || !rt::date::toQDate(date).isValid())
        date = rt::date::today();
    // incoming_ keeps the corrected date, so a cancel writes back today rather than the 0 or bad
    // value passed in.
    incoming_ = date_ = date;
    month_ = monthOf(date_);
    year_ = yearOf(date_);
    rebuild_ = true;
    redraw();

    // The size must be final before placing: the x and the upward placement both use width() and
    // height().
    adjustSize();
    if (yPos != 0) {
        const QRect area = parent ? parent->window()->frameGeometry()
                                  : (screen() ? screen()->availableGeometry() : QRect());
        const int x = area.isValid() ? area.center().x() - width() / 2 : this->x();
        // yPos 200 puts the top at 230; yPos -400 with a height of 250 puts the top at 145, the
        // bottom 5 above 400.
        const int top = yPos > 0 ? yPos + 30 : -yPos - height() - 5;
        move(x, top);
    }
}

// Removing the filter again covers a destruction without a hide; Qt ignores removing a filter that
// is not installed.
PopupCalendar::~PopupCalendar() { qApp->removeEventFilter(this); }

QLabel *PopupCalendar::cell(int n) const { return n >= 1 && n <= kCells ? cells_[n - 1] : nullptr; }
QString PopupCalendar::cellText(int n) const { return cell(n) ? cell(n)->text() : QString(); }

bool PopupCalendar::isIncomingCell(int n) const
{
    const QLabel *c = cell(n);
    // fillGrid makes only the opening date's cell bold, and only when that cell has a day.
    return c && !c->text().isEmpty() && c->font().bold();
}

int PopupCalendar::selectedCell() const
{
    // redraw clears every frame and then frames at most one cell, so the first framed cell is the
    // only one.
    for (int i = 0; i < kCells; ++i)
        if (cells_[i]->frameShape() != QFrame::NoFrame)
            return i + 1;
    return 0;
}

void PopupCalendar::showEvent(QShowEvent *event)
{
    // The keys act wherever the focus is in the window, also on the spin boxes.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void PopupCalendar::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool PopupCalendar::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // The filter sees events for the whole application; only widgets in this dialog's window are
    // handled, and everything else passes on.
    if (!w || w->window() != this)
        return false;
    if (event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event)->key());
    if (event->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::RightButton) {
            reject();
            return true;
        }
        // Labels without the property and other widgets give 0, so left clicks on the spin boxes
        // or the button go on to them.
        const int n = w->property(kCellProperty).toInt();
        if (m->button() == Qt::LeftButton && n > 0) {
            cellClicked(n);
            return true;
        }
    }
    return false;
}

bool PopupCalendar::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Left: moveDays(-1); return true;
    case Qt::Key_Right: moveDays(1); return true;
    case Qt::Key_Up: showMonth(month_ - 1, year_); return true;
    case Qt::Key_Down: showMonth(month_ + 1, year_); return true;
    case Qt::Key_PageUp: showMonth(month_, year_ - 1); return true;
    case Qt::Key_PageDown: showMonth(month_, year_ + 1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return true;
    case Qt::Key_Escape: reject(); return true;
    default: return false;
    }
}

void PopupCalendar::moveDays(int days)
{
    // The date never goes below 1 January 1801 (day 4), so d stays a valid
    // day; a year before 1801 is caught by the range check of redraw().
    const std::int32_t d = date_ + days;
    if (yearOf(d) > kLastYear) {
        QApplication::beep();
        return;
    }
    date_ = d;
    const int m = monthOf(d);
    const int y = yearOf(d);
    // Within the same month only the frame moves, so the grid is not refilled.
    if (m != month_ || y != year_) {
        month_ = m;
        year_ = y;
        rebuild_ = true;
    }
    redraw();
}

void PopupCalendar::showMonth(int month, int year)
{
    // Month 0 of 2024 becomes December 2023; month 13 of 2024 becomes January 2025.
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    if (year > kLastYear) {
        QApplication::beep();
        // The boxes go back to the shown month and year, since the box may still show 13 or 10000.
        syncBoxes();
        return;
    }
    month_ = month;
    year_ = year;
    // A month or year change always selects the 1st, whatever day was selected before.
    date_ = rt::date::fromYmd(year, month, 1);
    rebuild_ = true;
    redraw();
}

void PopupCalendar::cellClicked(int n)
{
    bool ok = false;
    const int day = cellText(n).toInt(&ok);
    // toInt fails on the empty text of cells outside the month.
    if (!ok)
        return; // an empty cell
    date_ = rt::date::fromYmd(year_, month_, day);
    redraw();
    // redraw has already written the chosen day through the writer before the dialog closes.
    accept();
}

void PopupCalendar::reject()
{
    // Every move has already written a date, so the opening date is written again to undo them.
    date_ = incoming_;
    if (write_)
        write_(date_);
    QDialog::reject();
}

void PopupCalendar::redraw()
{
    // PageUp in January 1801, or Left from 1 January 1801, sets year_ to 1800; both end here back
    // on 1 January 1801 with a message.
    if (year_ < kFirstYear) {
        date_ = rt::date::fromYmd(kFirstYear, 1, 1);
        month_ = 1;
        year_ = kFirstYear;
        rebuild_ = true;
        rt::msg::show(rt::msg::Box{QStringLiteral("Ilegal date"),
                                   QStringLiteral("You can not use the calendar for|dates before the year 1801"),
                                   rt::msg::Icon::Information, rt::msg::Ok, 0, true});
    }
    if (rebuild_)
        setWindowTitle(monthName(month_) + ' ' + QString::number(year_));
    for (QLabel *c : cells_)
        c->setFrameStyle(QFrame::NoFrame);
    if (rebuild_)
        fillGrid();
    // With a month starting on a Wednesday (3), day 15 is cell 3 - 1 + 15 = 17, index 16, column
    // 2: Wednesday.
    if (monthOf(date_) == month_ && yearOf(date_) == year_) {
        const int first = rt::date::weekday(rt::date::fromYmd(year_, month_, 1));
        const int start = first == 0 ? 7 : first;
        QLabel *c = cells_[start - 1 + dayOf(date_) - 1];
        c->setFrameStyle(QFrame::Panel | QFrame::Raised);
        c->setLineWidth(2);
    }
    rebuild_ = false;
    syncBoxes();
    // Called on every redraw, so the caller's variable follows each move.
    if (write_)
        write_(date_);
}

void PopupCalendar::fillGrid()
{
    const int days = daysInMonth(month_, year_);
    const int first = rt::date::weekday(rt::date::fromYmd(year_, month_, 1));
    const int start = first == 0 ? 7 : first; // Monday first: a Sunday is the 7th cell
    const bool incomingShown = monthOf(incoming_) == month_ && yearOf(incoming_) == year_;
    for (int i = 1; i <= kCells; ++i) {
        QLabel *c = cells_[i - 1];
        // With start 7, a month beginning on a Sunday, cell 7 is day 1 and cell 37 is day 31, the
        // most the grid ever needs.
        const int day = i - start + 1;
        const bool has = day >= 1 && day <= days;
        c->setText(has ? QString::number(day) : QString());
        const bool incoming = has && incomingShown && day == dayOf(incoming_);
        QFont f = c->font();
        f.setBold(incoming);
        c->setFont(f);
        QPalette p = c->palette();
        p.setColor(QPalette::WindowText, incoming ? QColor(Qt::blue) : QColor(Qt::black));
        c->setPalette(p);
    }
}

void PopupCalendar::syncBoxes()
{
    // Without the blockers, setValue would emit valueChanged and re-enter showMonth from inside
    // redraw.
    const QSignalBlocker m(monthBox_), y(yearBox_);
    monthBox_->setValue(month_);
    yearBox_->setValue(year_);
}

void runPopupCalendar(std::int32_t date, const PopupCalendar::Writer &write, int yPos,
                      QWidget *parent)
{
    // Tests answer the picker without its window (testsupport::DateAnswers).
    if (const rt::datepicker::Hook &hook = rt::datepicker::hook()) {
        // An empty answer writes nothing and leaves the caller's date as it was.
        if (const std::optional<std::int32_t> picked = hook(date))
            write(*picked);
        return;
    }
    PopupCalendar picker(date, write, yPos, parent);
    // Modal; the writer has already received each move by the time exec returns.
    picker.exec();
}

} // namespace common
