#include "runtime/files.h"

#include <QFileDialog>
#include <QRegularExpression>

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
    case Kind::Save: {
        // As the platform's own dialogs do, "essai" under "ZIP (*.zip)" is
        // saved as "essai.zip"; an existing file asks before it is replaced.
        QFileDialog d(parent, r.caption, r.path, r.filter);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setDefaultSuffix(defaultSuffix(r.filter));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return {};
        return d.selectedFiles().constFirst();
    }
    case Kind::Folder: return QFileDialog::getExistingDirectory(parent, r.caption, r.path);
    }
    return {};
}

} // namespace

QString defaultSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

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
