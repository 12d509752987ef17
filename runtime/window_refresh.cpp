/*
 * Refreshes a window after it is resized. A filter owned by the window posts Refresh to the
 * context on each resize while the window is visible, and a handler registered with onPosted runs
 * the callback for that event only.
 */
#include "runtime/context.h"
#include "runtime/window.h"

#include <QPointer>

namespace rt::win {

namespace {
class ResizeWatch : public QObject {
public:
    ResizeWatch(rt::Context &ctx, QWidget *window) : QObject(window), ctx_(&ctx) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && ctx_ && static_cast<QWidget *>(watched)->isVisible())
            ctx_->post(rt::event::Refresh);
        // Returning false lets the resize reach the window as usual.
        return false;
    }

private:
    QPointer<rt::Context> ctx_;
};
} // namespace

void refreshAfterResize(rt::Context &ctx, QWidget *window, std::function<void()> refresh)
{
    window->installEventFilter(new ResizeWatch(ctx, window));
    rt::onPosted(window, [refresh = std::move(refresh)](int number) {
        if (number != rt::event::Refresh)
            return false;
        refresh();
        return true;
    });
}

} // namespace rt::win
