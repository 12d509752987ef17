#pragma once
// The frame every report runs in: the choice of the output target, the
// progress window "Préparation impression" while the records are read in
// slices on timer ticks (with "Cancel"), the pages composed band by band,
// then the preview (unless switched off) whose answer decides the output,
// and the output to the printer or to a file.
//
// A report procedure gives its layout, a reader of its records and its
// per-record step; the frame does the rest.
#include "runtime/report/document.h"
#include "runtime/report/outputs.h"
#include "runtime/report/progress.h"
#include "runtime/report/ui.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <optional>

namespace rt::report {

// The answer of a read: a record is in the buffers, the records are
// exhausted, or the read failed (the procedure has told the user why; the
// frame then ends the reading and outputs the pages built so far, never as
// if they were complete: a line at the end of the last page, incompleteLine(),
// and a message say that the printout is incomplete, and the run does not
// count as having processed every record).
enum class Read { Record, End, Error };

struct Procedure {
    Layout layout;
    // Values every band can show: the kennel's identity of the header and
    // the like (the date of printing is added by the frame).
    Values common;
    // Reads the next record (the first one on the first call).
    std::function<Read()> read;
    // The per-record step for the record just read: fills the band's values
    // and prints it (or several bands).
    std::function<void(Composer &)> step;
    // Optional: bands printed after the last record (totals).
    std::function<void(Composer &)> atEnd;
};

enum class TargetChoice {
    BeforeReading, // the chooser opens before any record is read
    InPreview,     // the target is picked in the preview (printer when it is skipped)
};

struct Options {
    QString procedure;           // the procedure's name: progress placement, PDF subject
    QString creator = QStringLiteral("zembkennel");
    std::vector<Target> targets{Target::Printer, Target::Pdf}; // in the chooser's order
    TargetChoice choice = TargetChoice::BeforeReading;
    bool skipPreview = false;    // the settings' "print without preview"
    bool alwaysPreview = false;  // previewed whatever the settings say
    int sliceSize = 25;          // records per timer tick
    long long expectedCount = 0; // base of the progress percentage
    QString caption;             // second text line of the progress window
    QDate printDate = QDate::currentDate();
    int copies = 1;              // copies sent to the printer
    // PDF document information; subject and producer default to the
    // procedure's name, the creator to `creator`.
    std::optional<PdfInfo> pdfInfo;
    // Where the progress window's placement is kept, under `procedure`.
    WindowPlacement progressPlacement;
    // The folder the file dialog of a file target opens in; empty: the
    // current folder.
    QString fileFolder;
};

// "1" (any numeric value other than 0) in the settings' switch means
// printing without preview.
bool skipPreviewSetting(const QString &value);

enum class Outcome {
    TargetCancelled, // the chooser was cancelled: nothing read
    Cancelled,       // "Cancel" in the progress window, or no record at all
    Completed,       // every record was processed (whatever the preview answered)
};

struct Result {
    Outcome outcome = Outcome::Cancelled;
    std::optional<Target> target; // the target the pages went to or would have gone to
    bool previewed = false;
    bool printAnswer = false;     // the preview answered "print" (or was skipped)
    bool output = false;          // pages were printed or a file written
    QString fileName;             // the file written
    bool readError = false;       // the reading ended on an error
    int records = 0;              // records read
    int pages = 0;
};

// The response the report procedures return: 0 when the choice of target
// was cancelled, 1 when every record was processed, 2 otherwise (a reading
// ended on an error included).
int globalResponse(const Result &r);

// The line that ends the last page of a printout cut short by a read error.
QString incompleteLine();

class Run : public QObject {
    Q_OBJECT
public:
    Run(Procedure procedure, Options options, Ui &ui, ProgressView &progress,
        QObject *parent = nullptr);
    ~Run() override;

    // Starts the run; finished() is emitted at its end.
    void start();
    bool isFinished() const { return finished_; }
    const Result &result() const { return result_; }
    // The composed pages (kept until the run object ends).
    const Document &document() const { return doc_; }

signals:
    void finished();

private:
    void openProgress();
    void firstRead();
    void tick();
    void complete();
    void output(Target target);
    void writeFile(Target target, const QString &fileName);
    void end(Outcome outcome);
    bool readNext();
    void schedule();

    Procedure proc_;
    Options opt_;
    Ui &ui_;
    ProgressView &progress_;
    std::unique_ptr<Composer> composer_;
    Document doc_;
    Result result_;
    Target target_ = Target::Printer;
    bool cancelRequested_ = false;
    bool progressOpen_ = false;
    bool finished_ = false;
    int percent_ = 0;
};

// Runs a report to its end in a local event loop and returns its result.
Result run(Procedure procedure, Options options, Ui &ui, ProgressView &progress);
// The same with the program's windows (chooser, progress, preview, dialogs).
Result runWithDialogs(Procedure procedure, Options options, QWidget *parent = nullptr);

} // namespace rt::report
