#pragma once
// File choosers: the one entry point of every dialog that picks a file to
// open, a file to save or a folder. The caller gives the caption, the
// starting folder or file and the filter ("Fichiers JPG (*.jpg);;…") as the
// window shows them; the answer is the chosen absolute path, or empty when
// the user cancelled. Tests answer through the hook below, so every flow
// that chooses a file runs headless.
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

namespace rt::files {

enum class Kind { Open, Save, Folder };

struct Request {
    Kind kind = Kind::Open;
    QString caption;
    QString path;   // the starting folder, or a file proposed in it
    QString filter; // empty: every file (always empty for a folder)
};

// The extension a saved name takes when typed without one: the first of the
// filter's patterns ("ZIP (*.zip)" → "zip"); empty when the filter has none.
QString defaultSuffix(const QString &filter);

QString chooseOpen(QWidget *parent, const QString &caption, const QString &path, const QString &filter = {});
QString chooseSave(QWidget *parent, const QString &caption, const QString &path, const QString &filter = {});
QString chooseFolder(QWidget *parent, const QString &caption, const QString &path);

// Every Qt file dialog the programs open goes through this first: the kind
// ("Dossier", "Fichier PDF"), size and date of each entry in French
// whatever the system's language, every column as wide as its caption and
// its cells, and the dialog wide enough to show them beside the names. A
// native dialog of the desktop is left as it is (the desktop's language).
void prepareDialog(QFileDialog &dialog);

// Test hook: when set, the choosers call it instead of opening a dialog;
// its answer is returned as the user's (empty: cancelled).
using Hook = std::function<QString(const Request &)>;
void setHook(Hook hook);
bool hasHook();

} // namespace rt::files
