/*
 * A custom-painted side bar of headers and task rows. Its layout is computed again by layoutBar
 * each time it is needed, and painting, hovering and clicking all work from that fresh layout. A
 * child QScrollBar appears when the layout calls for one, and its value is mirrored into
 * SCROLLPOS. Mouse moves select the task under the pointer and start a hover timer that clears the
 * selection once the pointer has left. A press and release of the same button inside the widget
 * make a click. Tasks that mimic a button take that button's enabled state and icon before each
 * paint, hover and click, and the bar watches those buttons for enabled changes.
 */
#include "common/sidebar/outlookbar.h"

#include "common/sidebar/sidebar_icons.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace common {

namespace {
constexpr int kHoverTimerMs = 100;
constexpr int kToolTipMaxChars = 511;
} // namespace

// Clips the text to 511 characters, drops trailing whitespace, then wraps each newline-separated
// paragraph word by word at maxWidth pixels. Runs of spaces collapse to one. A word wider than
// maxWidth stays alone on its line. A maxWidth of 0 or less skips the wrapping.
QString toolTipText(const QString &text, const QFont &font, int maxWidth)
{
    QString t = text.left(kToolTipMaxChars);
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    if (maxWidth <= 0)
        return t;
    const QFontMetrics fm(font);
    QStringList lines;
    for (const QString &paragraph : t.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The first word of a line is always taken, so only an empty paragraph can produce an
            // empty line.
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > maxWidth) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

OutlookBar::OutlookBar(QWidget *parent) : QWidget(parent), icons_(sidebarIcon)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->hide();
    // A step of 1 lets each wheel notch move the scroll bar by one position.
    scroll_->setSingleStep(1);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        // A scroll moves the rows under a still mouse: hover again.
        SCROLLPOS = value;
        if (mouseInside_)
            hoverAt(lastMouse_);
        update();
    });
}

OutlookBar::~OutlookBar() { KILL(); }

void OutlookBar::INIT(int style, bool innerBorder, bool outerBorder, int border)
{
    STYLE = style;
    INNERBORDER = innerBorder;
    OUTERBORDER = outerBorder;
    BORDER = border;
    // The scroll position starts at 1, matching the scroll bar's range, which also starts at 1.
    SCROLLPOS = 1;
    ROWSPACING = 5;
    BLCLICKFLAG = false;
    BRCLICKFLAG = false;
    INITED = true;
    SETTHEMECOLORS();
    REFRESH();
}

void OutlookBar::KILL()
{
    // Removes the filters from the same buttons taskAdded installed them on: mimicking tasks that
    // have a button.
    for (const BarHeader &h : headers())
        for (const BarTask &t : h.TASKQUEUE)
            if (t.MIMICBUTTON && t.LEFTACTIONFEQ)
                t.LEFTACTIONFEQ->removeEventFilter(this);
    timer_.stop();
    if (scroll_)
        scroll_->hide();
    if (QToolTip::isVisible())
        QToolTip::hideText();
}

void OutlookBar::REFRESH()
{
    applyScrollBar();
    update();
}

void OutlookBar::EXECUTEACTION(int HEADERID, int TASKID, int MOUSEBTN, int FEQ)
{
    if (onAction)
        onAction(HEADERID, TASKID, MOUSEBTN, FEQ);
}

void OutlookBar::setIconProvider(BarIconProvider provider)
{
    icons_ = std::move(provider);
    update();
}

BarLayout OutlookBar::barLayout() const { return layoutBar(*this, size(), headerFont(*this, false)); }

void OutlookBar::checkMimics()
{
    for (const BarHeader &hc : headers()) {
        for (const BarTask &tc : hc.TASKQUEUE) {
            if (!tc.MIMICBUTTON || !tc.LEFTACTIONFEQ)
                continue;
            // The queue is walked read-only, and each task is then fetched by its ids to be
            // changed.
            BarTask *t = GETTSK(hc.ID, tc.ID);
            t->ISENABLED = t->LEFTACTIONFEQ->isEnabled();
            if (!t->DONTMIMICICON && !t->LEFTACTIONFEQ->icon().isNull())
                t->BUTTONICON = t->LEFTACTIONFEQ->icon();
        }
    }
}

void OutlookBar::applyScrollBar()
{
    const BarLayout l = barLayout();
    // Blocking signals keeps setValue from running the valueChanged handler, which would hover and
    // repaint in the middle of this update.
    const QSignalBlocker block(scroll_);
    if (!l.scroll.visible) {
        scroll_->hide();
        // A hidden scroll bar resets the position to 1, so the rows start from the top.
        SCROLLPOS = 1;
        return;
    }
    const BarRect &r = l.scroll.rect;
    scroll_->setGeometry(r.LEFT, r.TOP, r.width(), r.height());
    scroll_->setRange(1, l.scroll.lastPos);
    scroll_->setPageStep(l.scroll.page);
    scroll_->setValue(l.scrollPos);
    SCROLLPOS = l.scrollPos;
    scroll_->show();
}

void OutlookBar::paintEvent(QPaintEvent *)
{
    checkMimics();
    const BarLayout l = barLayout();
    // The model may have changed without a REFRESH (a group opened, a task
    // added): the scroll bar follows after this paint.
    const BarRect &r = l.scroll.rect;
    // Stale when visibility differs from the layout, or when the range, page or geometry differ.
    // The fix is queued so the child widget is not moved during the paint.
    const bool stale = l.scroll.visible == scroll_->isHidden()
                       || (l.scroll.visible
                           && (scroll_->maximum() != l.scroll.lastPos
                               || scroll_->pageStep() != l.scroll.page
                               || scroll_->geometry() != QRect(r.LEFT, r.TOP, r.width(), r.height())));
    if (stale)
        QMetaObject::invokeMethod(this, &OutlookBar::applyScrollBar, Qt::QueuedConnection);
    QPainter p(this);
    paintBar(p, *this, l, icons_);
}

void OutlookBar::setHand(bool hand)
{
    // Without gradients the original look keeps the arrow throughout.
    if (NOGRADIENT)
        return;
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void OutlookBar::hoverAt(QPoint pos)
{
    checkMimics();
    // setSelectedTask reports whether the point is over a task, and that decides the hand cursor.
    setHand(setSelectedTask(barLayout(), pos.x(), pos.y()));
}

void OutlookBar::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    lastMouse_ = pos;
    mouseInside_ = rect().contains(pos);
    // The timer is started only when idle; it keeps running until timerEvent finds the pointer
    // outside.
    if (!timer_.isActive())
        timer_.start(kHoverTimerMs, this);
    hoverAt(pos);
    update();
}

void OutlookBar::mousePressEvent(QMouseEvent *e)
{
    // The flag records which button was pressed on the bar; a release counts only for a matching
    // press.
    if (e->button() == Qt::LeftButton)
        BLCLICKFLAG = true;
    else if (e->button() == Qt::RightButton)
        BRCLICKFLAG = true;
    update();
}

void OutlookBar::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    int button = 0;
    if (e->button() == Qt::LeftButton && BLCLICKFLAG) {
        BLCLICKFLAG = false;
        button = 1;
    } else if (e->button() == Qt::RightButton && BRCLICKFLAG) {
        BRCLICKFLAG = false;
        button = 2;
    }
    // A click is a press and a release both on the bar.
    if (button == 0 || !rect().contains(pos)) {
        update();
        return;
    }
    // Mimic states are refreshed first so the click sees each button's current enabled state.
    checkMimics();
    click(barLayout(), pos.x(), pos.y(), button);
}

void OutlookBar::leaveEvent(QEvent *)
{
    // The hover timer notices it and clears the marks.
    mouseInside_ = false;
}

void OutlookBar::timerEvent(QTimerEvent *e)
{
    if (e->timerId() != timer_.timerId())
        return QWidget::timerEvent(e);
    // While the pointer is inside, each tick does nothing and the timer keeps running.
    if (mouseInside_)
        return;
    timer_.stop();
    clearHover();
    setHand(false);
    update();
}

void OutlookBar::resizeEvent(QResizeEvent *)
{
    // A resize moves the rows, so the hover is cleared before the layout is redone.
    clearHover();
    REFRESH();
}

void OutlookBar::wheelEvent(QWheelEvent *e)
{
    if (!scroll_->isVisible())
        return e->ignore();
    // One notch is 120 units. For example, +240 gives 2 steps and moves the value up by 2. Deltas
    // under 120 give 0 steps, yet the event is still accepted.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0)
        scroll_->setValue(scroll_->value() - steps);
    e->accept();
}

void OutlookBar::changeEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
        SETTHEMECOLORS();
        REFRESH();
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}

bool OutlookBar::event(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    auto *help = static_cast<QHelpEvent *>(e);
    // A TOOLTIPMODE of 0 turns tooltips off. Only tasks of expanded headers are hit-tested, and a
    // task with empty text falls through to hiding the tooltip.
    if (TOOLTIPMODE != 0) {
        const BarLayout l = barLayout();
        const QPoint pos = help->pos();
        for (const HeaderGeometry &hg : l.headers) {
            const BarHeader *h = GETHDR(hg.headerId);
            if (!h || !h->ISEXPANDED)
                continue;
            for (const TaskGeometry &tg : hg.tasks) {
                if (!tg.mouseRect.contains(pos.x(), pos.y()))
                    continue;
                const BarTask *t = GETTSK(h->ID, tg.taskId);
                const QString text = toolTipText(t->TOOLTIP, QToolTip::font(), TOOLTIPMAXWIDTH);
                if (text.isEmpty())
                    break;
                const BarRect &r = tg.mouseRect;
                // Passing the task's rectangle makes the tooltip close once the pointer leaves
                // that task.
                QToolTip::showText(help->globalPos(), text, this,
                                   QRect(r.LEFT, r.TOP, r.width(), r.height()));
                return true;
            }
        }
    }
    // Anywhere else the tooltip is hidden, and the event is still reported as handled.
    QToolTip::hideText();
    e->ignore();
    return true;
}

bool OutlookBar::eventFilter(QObject *watched, QEvent *event)
{
    // An enabled change on a watched button redoes the layout and repaints, so its mimicking task
    // shows the new state.
    if (event->type() == QEvent::EnabledChange)
        REFRESH();
    return QWidget::eventFilter(watched, event);
}

void OutlookBar::taskAdded(BarTask &task)
{
    if (task.MIMICBUTTON && task.LEFTACTIONFEQ)
        task.LEFTACTIONFEQ->installEventFilter(this);
}

void OutlookBar::pressButton(QAbstractButton *button)
{
    // Queued, so the button is pressed after EXECUTEACTION has returned.
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

} // namespace common
