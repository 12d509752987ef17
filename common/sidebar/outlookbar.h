#pragma once
// The side-bar control both large programs put on the left of their frame:
// a widget of its own that paints the model (headers, the open header's
// tasks, the headers after it stacked at the bottom), follows the mouse with
// hover marks and the hand cursor, turns button releases into clicks for
// EXECUTEACTION, scrolls a long task list with a 20-pixel scroll bar, shows a
// tooltip per task and lets tasks follow push buttons of the window.
//
// A program derives from it and overrides EXECUTEACTION (or sets onAction),
// adds its headers and tasks, sets its colours, then calls INIT.
#include "common/sidebar/outlookbar_layout.h"
#include "common/sidebar/outlookbar_model.h"
#include "common/sidebar/outlookbar_paint.h"

#include <QBasicTimer>
#include <QWidget>
#include <functional>

class QScrollBar;

namespace common {

class OutlookBar : public QWidget, public OutlookBarModel {
    Q_OBJECT
public:
    explicit OutlookBar(QWidget *parent = nullptr);
    ~OutlookBar() override;

    // Style 1: gradients; any other value: classic. Borders: the sunken
    // inner border, the raised outer border, the one-pixel frame (1).
    void INIT(int style, bool innerBorder = false, bool outerBorder = false, int border = 0);
    // Lets go of the mimicked buttons and hides the scroll bar and tooltip.
    void KILL();
    void REFRESH() override;

    // Called by the default EXECUTEACTION, for users that do not derive.
    std::function<void(int HEADERID, int TASKID, int MOUSEBTN, int FEQ)> onAction;
    void EXECUTEACTION(int HEADERID, int TASKID, int MOUSEBTN, int FEQ) override;

    void setIconProvider(BarIconProvider provider);
    // The layout for the current size, model and font.
    BarLayout barLayout() const;
    QScrollBar *scrollBar() const { return scroll_; }
    bool hoverTimerActive() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void timerEvent(QTimerEvent *) override;
    void changeEvent(QEvent *) override;
    bool event(QEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void taskAdded(BarTask &task) override;
    void pressButton(QAbstractButton *button) override;

private:
    // Mimicking tasks take over their button's enabled state and icon.
    void checkMimics();
    void applyScrollBar();
    void hoverAt(QPoint pos);
    void setHand(bool hand);

    QScrollBar *scroll_ = nullptr;
    QBasicTimer timer_;
    BarIconProvider icons_;
    bool mouseInside_ = false;
    QPoint lastMouse_{-1, -1};
};

using POOUTLOOKBARCLASS = OutlookBar;

// A tooltip text as shown: at most 511 characters, trailing blanks removed,
// broken into lines no wider than maxWidth pixels in font.
QString toolTipText(const QString &text, const QFont &font, int maxWidth);

} // namespace common
