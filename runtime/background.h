#pragma once
// Work that runs on a worker thread while the program goes on: the window
// that stands for it in its context, and the request to stop it.
//
// A procedure shows the window with `co_await ctx.run(window)`: the window
// starts the work when it is shown and ends only once the work has returned,
// so the procedure resumes (from the event loop, no nested loop) after the
// worker's end and reads the outcome the work left. "Annuler" and the close
// box ask the work to stop; it is up to the work to give up at once and to
// say what it really did. The window refuses to close until the work has
// returned, so a close-down of its context stops there. No widget is touched
// from the worker.
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QLabel;
class QPushButton;
class QThread;

namespace rt {

class Context;

// A stop request shared by the GUI thread and one worker. A worker that
// blocks in a wait of its own (a network library's poll) sets how to wake
// it; request() then calls that from the requesting thread.
class StopRequest {
public:
    void request();
    bool requested() const { return requested_.load(); }
    // Set while the wait exists, cleared (empty function) before it goes.
    void setWake(std::function<void()> wake);

private:
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::function<void()> wake_;
};

class WorkerWindow : public QWidget {
public:
    using Work = std::function<void(std::shared_ptr<StopRequest> stop)>;

    // context: the context whose procedure waits for the window. A
    // close-down of that context (other windows closing them all) does not
    // stop the work: only the user does, with "Annuler" or the close box.
    WorkerWindow(const Context &context, const QString &title, const QString &text, Work work);
    // A window destroyed before its work has returned (its context ended)
    // asks the work to stop and waits for it.
    ~WorkerWindow() override;

    bool stopRequested() const { return stop_->requested(); }
    bool workEnded() const { return ended_; }
    QPushButton *cancelButton() const { return cancel_; }
    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void requestStop();

    const Context &context_;
    Work work_;
    std::shared_ptr<StopRequest> stop_ = std::make_shared<StopRequest>();
    QLabel *label_;
    QPushButton *cancel_;
    QThread *thread_ = nullptr;
    bool ended_ = false;
};

} // namespace rt
