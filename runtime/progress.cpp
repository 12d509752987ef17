/*
 * Runs a long job behind a modal progress window, driven by a timer that fires inside the dialog's
 * event loop. start() resets the state and starts the timer, then run() or runIn() shows the
 * window until finish() closes it and records the outcome. Each tick works in one of two ways. It
 * may call a step function repeatedly, one slice at a time, ending when the step returns false. Or
 * it may poll a worker for its done count and end flag. Cancelling closes the window at once in
 * step mode. In poll mode it asks the worker to stop and waits for the poll to report the end.
 */
#include "runtime/progress.h"

#include "runtime/context.h"
#include "runtime/task.h"
#include "runtime/window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rt {

namespace {
// A job that counts its own progress may have steps that add nothing; a
// slice still ends after this many steps so the window stays live.
constexpr qint64 kMaxStepsPerSlice = 10000;

// The start hook is called with the window on the first tick after each start(), once the dialog's
// loop runs.
ProgressWindow::StartHook &startHook()
{
    static ProgressWindow::StartHook hook;
    return hook;
}
} // namespace

void ProgressWindow::setStartHook(StartHook hook) { startHook() = std::move(hook); }

QString ProgressWindow::percentLine(int percent)
{
    // The percentage is right-aligned on three characters: 5 gives "  5% Completed".
    return QStringLiteral("%1% Completed").arg(percent, 3);
}
QString ProgressWindow::startLine() { return QStringLiteral("0% terminé(s)"); }
QString ProgressWindow::completedLine() { return QStringLiteral("Process Completed"); }

ProgressWindow::ProgressWindow(Title title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Progress..."));
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setMinimumWidth(280);
    comment_ = new QLabel(this);
    comment_->setAlignment(Qt::AlignCenter);
    percentLabel_ = new QLabel(startLine(), this);
    percentLabel_->setAlignment(Qt::AlignCenter);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setToolTip(QStringLiteral("Cancel Process"));
    // QDialog's Escape key also calls reject(), so both paths go through the override below.
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(comment_);
    layout->addWidget(percentLabel_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    timer_ = new QTimer(this);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &ProgressWindow::tick);

    rt::win::applyCommonBehaviour(this, {.enterMovesToNext = true});
    setWindowTitle(title == Title::ProcessingRecords ? QStringLiteral("Processing Records")
                                                     : QStringLiteral("Préparation impression"));
}

void ProgressWindow::setComment(const QString &text) { comment_->setText(text); }
QString ProgressWindow::comment() const { return comment_->text(); }
QString ProgressWindow::percentText() const { return percentLabel_->text(); }
void ProgressWindow::setExpected(qint64 expected) { expected_ = expected; }
// At least 1, so each tick takes at least one step even for a slice of 0.
void ProgressWindow::setSlice(qint64 units) { slice_ = qMax<qint64>(1, units); }
void ProgressWindow::setStep(Step step) { step_ = std::move(step); }
void ProgressWindow::setCountsSteps(bool on) { countsSteps_ = on; }

void ProgressWindow::advance(qint64 amount)
{
    done_ += amount;
    doneInSlice_ += amount;
    // Once at 100 the percentage stays there, even when the expected count
    // was an estimate and more work follows.
    if (percent_ >= 100)
        return;
    // Expected 400 and done 150 give 37. With no expected count, the first advance jumps to 100.
    // percentChanged fires only when the whole percentage changes.
    const int p = expected_ > 0 ? int(qMin<qint64>(100, done_ * 100 / expected_)) : 100;
    if (p == percent_)
        return;
    percent_ = p;
    bar_->setValue(p);
    percentLabel_->setText(percentLine(p));
    emit percentChanged(p);
}

void ProgressWindow::start()
{
    finished_ = false;
    // Cleared so the start hook runs again on the next start.
    hooked_ = false;
    cancelAsked_ = false;
    // The outcome stays Cancelled unless finish() records Completed.
    outcome_ = Outcome::Cancelled;
    done_ = 0;
    percent_ = 0;
    bar_->setValue(0);
    percentLabel_->setText(startLine());
    cancel_->setEnabled(true);
    // A worker is asked a few times a second; steps run back to back.
    timer_->setInterval(poll_ ? 50 : 0);
    timer_->start();
}

ProgressWindow::Outcome ProgressWindow::run()
{
    start();
    exec();
    // Stopped after the dialog closes so no tick runs between two runs.
    timer_->stop();
    return outcome_;
}

Task<ProgressWindow::Outcome> ProgressWindow::runIn(Context &ctx)
{
    start();
    co_await ctx.run(*this);
    timer_->stop();
    co_return outcome_;
}

void ProgressWindow::setPoll(std::function<Poll()> poll, std::function<void()> cancel)
{
    poll_ = std::move(poll);
    cancelWork_ = std::move(cancel);
}

void ProgressWindow::pollTick()
{
    const Poll p = poll_();
    // The poll reports the total done; only an increase is counted, and a lower count is ignored.
    if (p.done > done_)
        advance(p.done - done_);
    if (p.ended)
        finish(cancelAsked_ ? Outcome::Cancelled : Outcome::Completed);
}

void ProgressWindow::tick()
{
    if (!hooked_) {
        hooked_ = true;
        if (startHook())
            startHook()(*this);
    }
    if (poll_) {
        pollTick();
        return;
    }
    doneInSlice_ = 0;
    for (qint64 steps = 0; !finished_; ++steps) {
        // When counting steps, a slice is a number of steps (500 runs 500 steps per tick).
        // Otherwise it is the amount the step itself reports through advance(), and it is capped
        // at kMaxStepsPerSlice steps.
        if (countsSteps_ ? steps >= slice_ : (doneInSlice_ >= slice_ || steps >= kMaxStepsPerSlice))
            return;
        // No step function, or a step that returns false, ends the job as Completed.
        if (!step_ || !step_()) {
            finish(Outcome::Completed);
            return;
        }
        if (countsSteps_)
            advance(1);
    }
}

void ProgressWindow::finish(Outcome outcome)
{
    // Only the first finish counts; a later cancel or poll cannot change the outcome.
    if (finished_)
        return;
    finished_ = true;
    outcome_ = outcome;
    timer_->stop();
    if (outcome == Outcome::Completed)
        percentLabel_->setText(completedLine());
    emit closing();
    QDialog::done(outcome == Outcome::Completed ? Accepted : Rejected);
}

void ProgressWindow::reject()
{
    // Without a poll, cancel ends at once. After the end, finish() is a no-op.
    if (!poll_ || finished_) {
        finish(Outcome::Cancelled);
        return;
    }
    // The work says when it has really stopped.
    if (!cancelAsked_) {
        cancelAsked_ = true;
        cancel_->setEnabled(false);
        if (cancelWork_)
            cancelWork_();
    }
}

} // namespace rt
