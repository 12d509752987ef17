#include "runtime/files.h"

#include <QFileDialog>

namespace rt::files {
namespace {

Hook &hookRef()
{
    static Hook h;
    return h;
}

QString choose(QWidget *parent, const Request &r)
{
    if (hookRef())
        return hookRef()(r);
    // The dialogs give absolute paths and leave the program's current folder
    // alone, so every other path stays relative to the program folder.
    switch (r.kind) {
    case Kind::Open: return QFileDialog::getOpenFileName(parent, r.caption, r.path, r.filter);
    case Kind::Save: return QFileDialog::getSaveFileName(parent, r.caption, r.path, r.filter);
    case Kind::Folder: return QFileDialog::getExistingDirectory(parent, r.caption, r.path);
    }
    return {};
}

} // namespace

QString chooseOpen(QWidget *parent, const QString &caption, const QString &path, const QString &filter)
{
    return choose(parent, {Kind::Open, caption, path, filter});
}

QString chooseSave(QWidget *parent, const QString &caption, const QString &path, const QString &filter)
{
    return choose(parent, {Kind::Save, caption, path, filter});
}

QString chooseFolder(QWidget *parent, const QString &caption, const QString &path)
{
    return choose(parent, {Kind::Folder, caption, path, {}});
}

void setHook(Hook hook) { hookRef() = std::move(hook); }
bool hasHook() { return bool(hookRef()); }

} // namespace rt::files
