#pragma once
// What the list windows the side bar drives share: the posted events (1023
// reads the list again, 1024..1026 are the side bar's tasks, 1028 closes the
// window as its close box does), the first fill
// once the window shows (from the first row, then on the last page), and a
// read that fails: warned once, then the window closes.
#include <QWidget>
#include <functional>

class QAbstractButton;

class QBoxLayout;
class QLabel;

namespace rt::list {

class Browser;
class ListWidget;

class ListWindow : public QWidget {
public:
    // The list the window browses and the buttons the side bar's tasks press
    // (none: the window ignores those tasks). A window opened from the last
    // page (the side bar's lists) stops its first fill on a failed read; the
    // others (pickers, lists edited in place) stay on the first page.
    struct Parts {
        Browser *browser = nullptr;
        ListWidget *list = nullptr;
        QAbstractButton *insert = nullptr, *change = nullptr, *remove = nullptr;
        bool fromLastPage = true;
    };

    // Reads the list again when needed (always when forced).
    virtual void refresh(bool forced = false) = 0;

protected:
    void setParts(const Parts &parts) { parts_ = parts; }

    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // The first fill's step once on the last page, before the list takes
    // the focus (windows opened from the last page only).
    virtual void afterFirstScroll() {}
    // The first failed read calls `warn` and closes the window (queued); the
    // next ones do nothing.
    void readFailedOnce(const std::function<void()> &warn);

    bool opened_ = false;
    bool failed_ = false;

private:
    void postedEvent(int number);

    Parts parts_;
};

// The count line under a list, "N enregistrement(s)", added to `layout`:
// the label that shows N.
QLabel *addCountLine(QBoxLayout *layout, QWidget *parent);

} // namespace rt::list
