#pragma once
// The questions a report run asks the user: the output target, the print
// preview's answer, the output file's name, the printer. Every answer comes
// back through a callback, so the windows open without a nested event loop
// and the other windows of the program stay usable meanwhile. DialogUi asks
// with windows; Unattended answers from values set beforehand (tests,
// benchmarks, runs without a user).
#include "runtime/report/outputs.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace rt::report {

class Ui {
public:
    virtual ~Ui() = default;
    // The chooser: one choice per target offered, in that order, OK and
    // cancel. done(nothing) when cancelled.
    virtual void chooseTarget(const std::vector<Target> &offered,
                              std::function<void(std::optional<Target>)> done) = 0;
    // The preview of the pages (maximised, 100 %, page 1, one page). When
    // targets is not empty the user picks the target in the preview, current
    // being preselected. done(target) when the user prints, done(nothing)
    // when he closes the preview.
    virtual void preview(const Document &doc, const std::vector<Target> &targets, Target current,
                         std::function<void(std::optional<Target>)> done) = 0;
    // The folder the save dialog opens in (the run's `Options::fileFolder`,
    // set before it asks); empty: the current folder.
    QString fileFolder;
    // The save dialog of a file target; done("") when cancelled.
    virtual void askFileName(Target target, std::function<void(QString)> done) = 0;
    // The printer the pages go to; nullptr when there is none (the Ui has
    // told the user why).
    virtual std::unique_ptr<QPrinter> printer() = 0;
};

class Unattended : public Ui {
public:
    std::optional<Target> target = Target::Pdf; // the chooser's answer (nothing: cancel)
    QString fileName;                           // the file dialog's answer ("": cancel)
    bool previewPrints = true;                  // the preview's answer
    std::optional<Target> previewTarget;        // target picked in the preview, if any
    std::function<std::unique_ptr<QPrinter>()> makePrinter; // default: no printer

    // What was asked.
    std::vector<Target> offered;
    int choosers = 0;
    int previews = 0;
    int previewedPages = 0;
    Document previewed; // the last document previewed, as it was laid out
    int fileDialogs = 0;

    void chooseTarget(const std::vector<Target> &offered,
                      std::function<void(std::optional<Target>)> done) override;
    void preview(const Document &doc, const std::vector<Target> &targets, Target current,
                 std::function<void(std::optional<Target>)> done) override;
    void askFileName(Target target, std::function<void(QString)> done) override;
    std::unique_ptr<QPrinter> printer() override;
};

class DialogUi : public Ui {
public:
    explicit DialogUi(QWidget *parent = nullptr) : parent_(parent) {}
    void chooseTarget(const std::vector<Target> &offered,
                      std::function<void(std::optional<Target>)> done) override;
    void preview(const Document &doc, const std::vector<Target> &targets, Target current,
                 std::function<void(std::optional<Target>)> done) override;
    void askFileName(Target target, std::function<void(QString)> done) override;
    // The system's default printer (CUPS); a message when none is set up.
    std::unique_ptr<QPrinter> printer() override;

private:
    QPointer<QWidget> parent_;
};

// The chooser window of DialogUi (exposed for the tests).
class TargetChooser;

} // namespace rt::report
