/*
 * Implements the two ways a report run asks its questions. Unattended answers at once from its
 * preset fields and counts what it was asked. DialogUi opens a window for each question through
 * openThen and hands the answer over when the window finishes. The callback runs before the call
 * returns with Unattended, and later, from the event loop, with DialogUi.
 */
#include "runtime/report/ui.h"

#include "runtime/files.h"
#include "runtime/msgbox.h"
#include "runtime/report/preview.h"
#include "runtime/window.h"

#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace rt::report {

// ---- Unattended --------------------------------------------------------------

void Unattended::chooseTarget(const std::vector<Target> &o, std::function<void(std::optional<Target>)> done)
{
    offered = o;
    ++choosers;
    // done runs synchronously, before chooseTarget returns.
    done(target);
}

void Unattended::preview(const Document &doc, const std::vector<Target> &, Target current,
                         std::function<void(std::optional<Target>)> done)
{
    ++previews;
    previewedPages = doc.pageCount();
    // A copy is kept, so tests can inspect the laid-out pages after the run's document is gone.
    previewed = doc;
    // With no target preset for the preview, the current target is kept.
    if (previewPrints)
        done(previewTarget.value_or(current));
    else
        done(std::nullopt);
}

void Unattended::askFileName(Target, std::function<void(QString)> done)
{
    ++fileDialogs;
    done(fileName);
}

std::unique_ptr<QPrinter> Unattended::printer()
{
    // Without a factory there is no printer, the same answer DialogUi gives when no printer is
    // installed.
    return makePrinter ? makePrinter() : nullptr;
}

// ---- DialogUi ----------------------------------------------------------------

// Opens a dialog without a nested event loop and hands its result to done
// once, when it finishes; the dialog deletes itself. A report runs from any
// window, its side-bar task included: a dialog nobody parents opens over
// the window the user is in and stays above it, in front.
template <class D, class F>
static void openThen(D *dialog, F done)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the connection's context, so the handler goes away with it. The handler
    // receives the dialog, so the answer is read from the window itself.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, done = std::move(done)](int r) { done(dialog, r == QDialog::Accepted); });
    // Only when parent_ is null or already destroyed (QPointer).
    if (!dialog->parentWidget())
        win::placeAboveFrame(dialog, win::callerWindow());
    // open() returns at once (window-modal), so no nested event loop runs.
    dialog->open();
    win::bringForward(dialog);
}

void DialogUi::chooseTarget(const std::vector<Target> &offered,
                            std::function<void(std::optional<Target>)> done)
{
    openThen(new TargetChooser(offered, parent_), [done](TargetChooser *d, bool ok) {
        // Cancel gives nullopt, whatever button is checked.
        done(ok ? d->chosen() : std::nullopt);
    });
}

void DialogUi::preview(const Document &doc, const std::vector<Target> &targets, Target current,
                       std::function<void(std::optional<Target>)> done)
{
    openThen(new PreviewDialog(doc, targets, current, parent_), [done](PreviewDialog *d, bool ok) {
        done(ok ? std::optional<Target>(d->chosenTarget()) : std::nullopt);
    });
}

void DialogUi::askFileName(Target target, std::function<void(QString)> done)
{
    const FileTargetDialog cible = fileDialogFor(target);
    auto *d = new QFileDialog(parent_, cible.caption, fileFolder.isEmpty() ? QDir::currentPath() : fileFolder,
                             cible.filter);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    files::prepareDialog(*d);
    openThen(d, [done](QFileDialog *dlg, bool ok) {
        const QStringList files = dlg->selectedFiles();
        // Cancel or an empty selection gives "", which callers read as cancel.
        done(ok && !files.isEmpty() ? files.first() : QString());
    });
}

std::unique_ptr<QPrinter> DialogUi::printer()
{
    // The system's default printer is used directly; no print dialog is shown.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        msg::show(QStringLiteral("Impression"),
                  QStringLiteral("Aucune imprimante n'est installée : rien n'a été imprimé."),
                  msg::Icon::Exclamation);
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace rt::report
