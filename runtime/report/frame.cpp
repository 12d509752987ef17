/*
 * Drives one report run through its stages, each resumed from the event loop rather than called in
 * one stretch. start() may ask for a target first; openProgress() then opens the progress window
 * and schedules firstRead, which reads the first record. Each tick runs the step for the record
 * already read and then reads the next one, up to sliceSize times. When the reading ends,
 * complete() finishes the document, shows the preview unless it is skipped, and passes the answer
 * to output(). end() closes the window and emits finished() once; run() waits for that signal in a
 * local event loop.
 */
#include "runtime/report/frame.h"

#include "runtime/msgbox.h"

#include <QEventLoop>
#include <QPrinter>
#include <QTimer>

namespace rt::report {

bool skipPreviewSetting(const QString &value)
{
    // The switch is read as a number, as the settings store it: "1" skips,
    // "0", blank or a text that is no number does not.
    return value.trimmed().toLongLong() != 0;
}

QString incompleteLine()
{
    return QStringLiteral("Impression incomplète : la lecture des données s'est arrêtée sur une erreur.");
}

// TargetCancelled gives 0 and Completed gives 1; Completed with a read error, and Cancelled, give
// 2.
int globalResponse(const Result &r)
{
    // Pages cut short by a read error: not every record was processed.
    if (r.readError && r.outcome == Outcome::Completed)
        return 2;
    switch (r.outcome) {
    case Outcome::TargetCancelled:
        return 0;
    case Outcome::Completed:
        return 1;
    case Outcome::Cancelled:
        break;
    }
    return 2;
}

Run::Run(Procedure procedure, Options options, Ui &ui, ProgressView &progress, QObject *parent)
    : QObject(parent), proc_(std::move(procedure)), opt_(std::move(options)), ui_(ui), progress_(progress)
{
    // A slice size of 0 or less becomes 1, so each tick still moves on by at least one record.
    opt_.sliceSize = std::max(1, opt_.sliceSize);
}

Run::~Run()
{
    // The cancel callback captures this run, so it is removed before the progress view can outlive
    // it.
    progress_.onCancel = nullptr;
}

void Run::start()
{
    // The QPointer lets an answer that arrives after the run was destroyed do nothing.
    if (opt_.choice == TargetChoice::BeforeReading && !opt_.targets.empty()) {
        QPointer<Run> self(this);
        ui_.chooseTarget(opt_.targets, [self](std::optional<Target> t) {
            if (!self)
                return;
            if (!t) {
                self->end(Outcome::TargetCancelled);
                return;
            }
            self->target_ = *t;
            self->result_.target = *t;
            self->openProgress();
        });
        return;
    }
    if (!opt_.targets.empty())
        target_ = opt_.targets.front();
    openProgress();
}

void Run::openProgress()
{
    Values common = proc_.common;
    // insert() replaces any common value of the same name with the print date.
    common.insert(kPrintDate, formatDate(opt_.printDate));
    composer_ = std::make_unique<Composer>(proc_.layout, std::move(common));
    // Cancelling only raises a flag; it is acted on at the next tick or at the first read.
    progress_.onCancel = [this] { cancelRequested_ = true; };
    progress_.placement = opt_.progressPlacement;
    progress_.openWindow(QStringLiteral("Préparation impression"), QStringLiteral("0% terminé(s)"),
                         opt_.caption, opt_.procedure);
    progressOpen_ = true;
    // The first read waits until the window is up, as the reading of the
    // following slices waits for each tick.
    QTimer::singleShot(0, this, &Run::firstRead);
}

bool Run::readNext()
{
    // A procedure with no reader counts as having no records.
    const Read r = proc_.read ? proc_.read() : Read::End;
    if (r == Read::Error)
        result_.readError = true;
    if (r != Read::Record)
        return false;
    ++result_.records;
    // The window is updated only when the percentage changes, not on every record.
    const int p = percentOf(result_.records, opt_.expectedCount);
    if (p != percent_) {
        percent_ = p;
        progress_.showProgress(p, percentText(p));
    }
    return true;
}

void Run::schedule()
{
    // A zero-delay timer returns to the event loop between slices, so the window repaints and
    // "Cancel" gets through.
    QTimer::singleShot(0, this, &Run::tick);
}

void Run::firstRead()
{
    if (cancelRequested_) {
        end(Outcome::Cancelled);
        return;
    }
    // No record at all: nothing is printed, without a message.
    if (!readNext()) {
        end(Outcome::Cancelled);
        return;
    }
    schedule();
}

void Run::tick()
{
    if (cancelRequested_) {
        end(Outcome::Cancelled);
        return;
    }
    // Step first, then read: firstRead has already read record 1, so each record that was read
    // gets its step exactly once before the next read, and a failed read ends the run without a
    // step.
    for (int i = 0; i < opt_.sliceSize; ++i) {
        if (proc_.step)
            proc_.step(*composer_);
        if (!readNext()) {
            complete();
            return;
        }
    }
    schedule();
}

void Run::complete()
{
    // atEnd comes before the incomplete note, so the note stays the last thing printed.
    if (proc_.atEnd)
        proc_.atEnd(*composer_);
    if (result_.readError) {
        // What was read is output, never as if it were the whole: the last
        // page says so, and so does a message before the preview.
        Band note;
        note.height = 8;
        // Not counted, so the running and page counts stay as the records left them.
        note.counted = false;
        note.add(text(2, 2, incompleteLine()).withFont(Font{}.sized(10).boldened()));
        composer_->print(note);
    }
    doc_ = composer_->finish();
    result_.outcome = Outcome::Completed;
    result_.pages = doc_.pageCount();
    // The progress window is closed before the message and the preview appear.
    progress_.closeWindow();
    progressOpen_ = false;
    if (result_.readError)
        msg::show(QStringLiteral("Préparation impression"),
                  QStringLiteral("L'impression est incomplète : seuls les %1 premiers enregistrements ont pu être "
                                 "lus.||La dernière page le signale.")
                      .arg(result_.records),
                  msg::Icon::Exclamation);

    const bool inPreview = opt_.choice == TargetChoice::InPreview;
    // alwaysPreview overrides the skip setting.
    if (opt_.alwaysPreview || !opt_.skipPreview) {
        result_.previewed = true;
        QPointer<Run> self(this);
        // The targets are offered in the preview only when the choice is made there; otherwise the
        // preview gets an empty list and the target already set.
        ui_.preview(doc_, inPreview ? opt_.targets : std::vector<Target>{}, target_,
                    [self](std::optional<Target> t) {
                        if (!self)
                            return;
                        // A preview closed without a target still counts as Completed, with
                        // nothing output.
                        if (!t) {
                            self->end(Outcome::Completed);
                            return;
                        }
                        self->result_.printAnswer = true;
                        self->output(*t);
                    });
        return;
    }
    result_.printAnswer = true;
    output(target_);
}

void Run::output(Target target)
{
    result_.target = target;
    // An empty document sends nothing to any target, yet the run is Completed.
    if (doc_.empty()) {
        end(Outcome::Completed);
        return;
    }
    if (target == Target::Printer) {
        // With no printer from the UI nothing is printed, and the run is still Completed.
        if (std::unique_ptr<QPrinter> printer = ui_.printer()) {
            printer->setCopyCount(std::max(1, opt_.copies));
            const QString error = printTo(doc_, *printer);
            if (error.isEmpty())
                result_.output = true;
            else
                msg::show(QStringLiteral("Impression"), error, msg::Icon::Exclamation);
        }
        end(Outcome::Completed);
        return;
    }
    QPointer<Run> self(this);
    ui_.fileFolder = opt_.fileFolder;
    ui_.askFileName(target, [self, target](const QString &name) {
        if (!self)
            return;
        // An empty name means the file dialog was cancelled: nothing is written, but the run still
        // ends as Completed.
        if (!name.isEmpty())
            self->writeFile(target, fileNameFor(name, target));
        self->end(Outcome::Completed);
    });
}

void Run::writeFile(Target target, const QString &fileName)
{
    QString error;
    switch (target) {
    case Target::Pdf: {
        // Information given by the caller is used as it is; only the default one gets its subject,
        // producer and creator filled in.
        PdfInfo info = opt_.pdfInfo.value_or(PdfInfo{});
        if (!opt_.pdfInfo) {
            info.subject = opt_.procedure;
            info.producer = opt_.procedure;
            info.creator = opt_.creator;
        }
        error = writePdf(doc_, fileName, info);
        break;
    }
    case Target::Html:
        error = writeHtml(doc_, fileName);
        break;
    case Target::Text:
        error = writeText(doc_, fileName);
        break;
    case Target::Xml:
        error = writeXml(doc_, fileName);
        break;
    case Target::Printer:
        // The printer is handled by output(), so here it leaves the result untouched.
        return;
    }
    if (error.isEmpty()) {
        result_.output = true;
        result_.fileName = fileName;
    } else {
        msg::show(QStringLiteral("Impression"), error, msg::Icon::Exclamation);
    }
}

void Run::end(Outcome outcome)
{
    // Only the first end counts, so finished() is emitted once even if several callbacks arrive.
    if (finished_)
        return;
    result_.outcome = outcome;
    if (progressOpen_) {
        progress_.closeWindow();
        progressOpen_ = false;
    }
    // Cleared so that a cancel from the window after the end changes nothing.
    progress_.onCancel = nullptr;
    finished_ = true;
    emit finished();
}

Result run(Procedure procedure, Options options, Ui &ui, ProgressView &progress)
{
    Run r(std::move(procedure), std::move(options), ui, progress);
    QEventLoop loop;
    QObject::connect(&r, &Run::finished, &loop, &QEventLoop::quit);
    r.start();
    // The run can end inside start(), for example when the chooser answers at once; quit() has
    // then already been called, and exec() would never return.
    if (!r.isFinished())
        loop.exec();
    return r.result();
}

Result runWithDialogs(Procedure procedure, Options options, QWidget *parent)
{
    DialogUi ui(parent);
    ProgressDialog progress(parent);
    return run(std::move(procedure), std::move(options), ui, progress);
}

} // namespace rt::report
