#pragma once
// The progress window a report shows while it reads its records. The frame
// speaks to it through this small interface, so the program's own batch
// progress window can stand in for the minimal one below.
#include <QDialog>
#include <QWidget>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rt::report {

// The percentage text after a change: the value right-aligned on three
// positions and "% Completed".
QString percentText(int percent);
// progress := read × 100 / expected, capped at 100 (0 when nothing is expected).
int percentOf(long long read, long long expected);

// How the program keeps a window's placement between runs, under a section
// (the procedure's name); empty functions: the placement is not kept. The
// runtime knows no INI file: the program hands these over with the run.
struct WindowPlacement {
    std::function<void(const QString &section, QWidget *window)> restore;
    std::function<void(const QString &section, QWidget *window)> save;
};

class ProgressView {
public:
    virtual ~ProgressView() = default;
    // Opens the window: title "Préparation impression", percentage text
    // "0% terminé(s)", caption line; section: the procedure's name under
    // which the window's placement is kept.
    virtual void openWindow(const QString &title, const QString &percentText, const QString &caption,
                      const QString &section) = 0;
    virtual void showProgress(int percent, const QString &percentText) = 0;
    virtual void closeWindow() = 0;
    // Set by the frame: called when the user presses "Cancel".
    std::function<void()> onCancel;
    // Set by the frame from the run's options: a window restores its
    // placement under the section when it opens and saves it when it closes.
    WindowPlacement placement;
};

// A view that shows nothing (runs without a window: tests, benchmarks).
class SilentProgress : public ProgressView {
public:
    void openWindow(const QString &, const QString &, const QString &, const QString &) override {}
    void showProgress(int percent, const QString &text) override
    {
        lastPercent = percent;
        lastText = text;
    }
    void closeWindow() override {}
    int lastPercent = 0;
    QString lastText;
};

// The minimal window: a progress bar, the percentage text, a caption line
// and a "Cancel" button.
class ProgressDialog : public QDialog, public ProgressView {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget *parent = nullptr);
    void openWindow(const QString &title, const QString &percentText, const QString &caption,
                    const QString &section) override;
    void showProgress(int percent, const QString &percentText) override;
    void closeWindow() override;

    QPushButton *cancelButton() const { return cancel_; }
    QProgressBar *bar() const { return bar_; }
    QLabel *percentLabel() const { return percent_; }

protected:
    void reject() override; // Escape and the close button act as "Cancel"

private:
    QProgressBar *bar_;
    QLabel *percent_;
    QLabel *caption_;
    QPushButton *cancel_;
    QString section_;
};

} // namespace rt::report
