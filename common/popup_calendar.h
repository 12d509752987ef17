#pragma once
// The date picker: a one-month French calendar in a small window beside a
// date field. The caller's date variable is written at every move; Enter or
// a click on a day keeps the date, Escape or the right mouse button puts
// back the date the picker opened with. Dates before 1801 are refused.
#include <QDialog>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>

class QLabel;
class QPushButton;
class QSpinBox;

namespace common {

class PopupCalendar : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCells = 37;
    using Writer = std::function<void(std::int32_t)>;

    // date: a day number, 0 for today. yPos > 0: the window's top at
    // yPos + 30; yPos < 0: its bottom 5 above -yPos; 0: where the design puts it.
    PopupCalendar(std::int32_t date, Writer write, int yPos = 0, QWidget *parent = nullptr);
    ~PopupCalendar() override;

    std::int32_t date() const { return date_; }
    std::int32_t incomingDate() const { return incoming_; }
    int month() const { return month_; }
    int year() const { return year_; }

    // Day cells 1 to 37, 7 a row, cell 1 the Monday of the first row.
    QLabel *cell(int n) const;
    QString cellText(int n) const;
    bool isIncomingCell(int n) const; // drawn blue and bold
    int selectedCell() const;         // the cell with the selection mark, 0 when none shows
    QSpinBox *monthBox() const { return monthBox_; }
    QSpinBox *yearBox() const { return yearBox_; }
    QPushButton *todayButton() const { return today_; }

    static QString monthName(int month);
    static int daysInMonth(int month, int year);

public slots:
    void reject() override; // puts the incoming date back

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool handleKey(int key);
    void moveDays(int days);
    void showMonth(int month, int year); // the date becomes the 1st
    void cellClicked(int n);
    void redraw();
    void fillGrid();
    void syncBoxes();

    Writer write_;
    std::int32_t incoming_ = 0;
    std::int32_t date_ = 0;
    int month_ = 1;
    int year_ = 1801;
    bool rebuild_ = true;
    std::array<QLabel *, kCells> cells_{};
    QSpinBox *monthBox_ = nullptr;
    QSpinBox *yearBox_ = nullptr;
    QPushButton *today_ = nullptr;
};

// Runs the picker on a day number written back through write.
void runPopupCalendar(std::int32_t date, const PopupCalendar::Writer &write, int yPos,
                      QWidget *parent);

// The picker on the caller's date variable, of any numeric type.
template <typename T>
    requires std::is_arithmetic_v<T>
void POPUPCALENDAR(T &date, int yPos = 0, QWidget *parent = nullptr)
{
    runPopupCalendar(static_cast<std::int32_t>(date),
                     [&date](std::int32_t d) { date = static_cast<T>(d); }, yPos, parent);
}

} // namespace common
