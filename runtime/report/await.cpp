#include "runtime/report/await.h"

#include <QPointer>

namespace rt::report {

// Receives the run's end and resumes the waiting coroutine on a later turn
// of the event loop, so the run's own code has returned before the
// coroutine goes on (and perhaps destroys the run).
class RunFinished::Waiter : public QObject {
public:
    std::coroutine_handle<> waiting;
    bool live = true;
};

RunFinished::~RunFinished()
{
    if (waiter_) {
        waiter_->live = false;
        waiter_->disconnect();
        // Deleted later: this destructor may run inside the waiter's own
        // resumption.
        waiter_->deleteLater();
    }
}

void RunFinished::await_suspend(std::coroutine_handle<> waiting)
{
    waiter_ = new Waiter;
    waiter_->waiting = waiting;
    Waiter *w = waiter_;
    QObject::connect(&run_, &Run::finished, w, [w] {
        QMetaObject::invokeMethod(
            w,
            [w] {
                if (!w->live)
                    return;
                w->live = false;
                w->waiting.resume();
            },
            Qt::QueuedConnection);
    });
}

Task<Result> runAsync(Procedure procedure, Options options, Ui &ui, ProgressView &progress)
{
    Run run(std::move(procedure), std::move(options), ui, progress);
    run.start();
    co_return co_await finished(run);
}

Task<Result> runWithDialogsAsync(Procedure procedure, Options options, QWidget *parent)
{
    DialogUi ui(parent);
    ProgressDialog progress(parent);
    co_return co_await runAsync(std::move(procedure), std::move(options), ui, progress);
}

} // namespace rt::report
