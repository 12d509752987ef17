#pragma once
// The progress window of batch work and report preparation: a bar from 0 to
// 100, a comment line, the percentage line and a "Cancel" button. The work is
// done in slices, one per timer tick, so the window repaints and "Cancel" is
// seen between slices. Nothing done before a cancel is undone: each unit of
// work is written on its own.
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace rt {

class Context;
template <class T>
class Task; // runtime/task.h (kept out of this header: moc cannot read it)

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    enum class Title {
        ProcessingRecords,     // "Processing Records": batch processes
        PreparationImpression, // "Préparation impression": reports
    };
    enum class Outcome { Completed, Cancelled };

    // Handles the next unit of work (a record, a row). Returns false when no
    // unit was left: the run is then complete.
    using Step = std::function<bool()>;

    explicit ProgressWindow(Title title, QWidget *parent = nullptr);

    // The line above the percentage ("Préparation", "Scan des reproducteurs"; empty by default).
    void setComment(const QString &text);
    // The count the percentage is measured against (records, or bytes).
    void setExpected(qint64 expected);
    // Units of progress handled per timer tick (25 records by default; a
    // slice ends at the first unit that reaches it).
    void setSlice(qint64 units);
    void setStep(Step step);
    // By default every step that handled a unit counts one. A job that
    // measures its progress otherwise (bytes read) turns this off and calls
    // advance() from its step.
    void setCountsSteps(bool on);
    void advance(qint64 amount);

    // Shows the window, runs the work to its end or to a cancel, closes the
    // window and tells which. "Cancel", Escape, the close box and close()
    // from outside all cancel.
    Outcome run();
    // The same from a procedure, without a nested event loop: the window
    // runs as the innermost window of ctx (placed and shown by it) and the
    // procedure resumes from the event loop when the window has closed.
    Task<Outcome> runIn(Context &ctx);
    Outcome outcome() const { return outcome_; }

    // Test hook: called with each window once its work has begun (before
    // its first unit), so a test can press "Cancel" in the window it wants.
    using StartHook = std::function<void(ProgressWindow &)>;
    static void setStartHook(StartHook hook);

    // Work done elsewhere (a worker thread): instead of steps, the window
    // asks `poll` a few times a second how far the work is and whether it
    // has ended. "Cancel" then calls `cancel` (the worker's stop request)
    // and the window stays, its button disabled, until the work has ended:
    // the outcome is Cancelled.
    struct Poll {
        qint64 done = 0;
        bool ended = false;
    };
    void setPoll(std::function<Poll()> poll, std::function<void()> cancel);

    qint64 done() const { return done_; }
    int percent() const { return percent_; }
    QString percentText() const;
    QString comment() const;
    QPushButton *cancelButton() const { return cancel_; }

    // The percentage line: the number right-aligned on three characters, then "% Completed".
    static QString percentLine(int percent);
    static QString startLine();     // "0% terminé(s)"
    static QString completedLine(); // "Process Completed"

signals:
    void percentChanged(int percent);
    // Emitted once, just before the window closes (save the placement here).
    void closing();

protected:
    void reject() override;

private:
    void tick();
    void pollTick();
    void finish(Outcome outcome);
    void start();

    QProgressBar *bar_;
    QLabel *comment_;
    QLabel *percentLabel_;
    QPushButton *cancel_;
    QTimer *timer_;
    Step step_;
    std::function<Poll()> poll_;
    std::function<void()> cancelWork_;
    bool cancelAsked_ = false;
    qint64 expected_ = 0;
    qint64 slice_ = 25;
    qint64 done_ = 0;
    qint64 doneInSlice_ = 0;
    int percent_ = 0;
    bool countsSteps_ = true;
    bool finished_ = false;
    bool hooked_ = false;
    Outcome outcome_ = Outcome::Cancelled;
};

} // namespace rt
