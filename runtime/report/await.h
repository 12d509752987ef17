#pragma once
// Waiting for a report run from a procedure without a nested event loop: the
// procedure's coroutine is suspended while the run reads its records and
// asks its questions, and resumes from the event loop once the run has
// finished, so the other windows of the program go on meanwhile.
//
//   rt::report::Result r = co_await rt::report::runAsync(procedure, options, ui, progress);
//
// or, holding the run object oneself:
//
//   rt::report::Run run(procedure, options, ui, progress);
//   run.start();
//   co_await rt::report::finished(run);
#include "runtime/report/frame.h"
#include "runtime/task.h"

#include <coroutine>

namespace rt::report {

// Awaitable: resumes the awaiting coroutine (from the event loop) when the
// run has finished; at once when it has finished already. The result of the
// co_await is the run's result. Destroying the awaiting coroutine while it
// waits is safe: the run then ends unobserved.
class [[nodiscard]] RunFinished {
public:
    explicit RunFinished(Run &run) : run_(run) {}
    ~RunFinished();
    RunFinished(const RunFinished &) = delete;
    RunFinished &operator=(const RunFinished &) = delete;

    bool await_ready() const noexcept { return run_.isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting);
    Result await_resume() const { return run_.result(); }

private:
    class Waiter;
    Run &run_;
    Waiter *waiter_ = nullptr;
};

inline RunFinished finished(Run &run) { return RunFinished(run); }

// Starts a run and waits for its end; ui and progress must outlive it.
Task<Result> runAsync(Procedure procedure, Options options, Ui &ui, ProgressView &progress);
// The same with the program's windows (chooser, progress, preview, dialogs).
Task<Result> runWithDialogsAsync(Procedure procedure, Options options, QWidget *parent = nullptr);

} // namespace rt::report
