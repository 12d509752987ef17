#include "runtime/files.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

namespace rt::files {
namespace {

// The file system model's size, kind and date columns as a French user
// reads them; Qt writes them in the system's language.
class EntreesEnFrancais : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *fichiers = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !fichiers || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = fichiers->fileInfo(source);
        const bool dossier = fichiers->isDir(source);
        const QLocale francais(QLocale::French, QLocale::France);
        switch (index.column()) {
        case 1: return dossier ? QString() : francais.formattedDataSize(info.size(), 1);
        case 2:
            if (dossier)
                return QStringLiteral("Dossier");
            return info.suffix().isEmpty() ? QStringLiteral("Fichier")
                                           : QStringLiteral("Fichier ") + info.suffix().toUpper();
        default: return info.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        }
    }
};

QString execute(QFileDialog &d)
{
    prepareDialog(d);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().constFirst();
}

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
    QFileDialog d(parent, r.caption, r.path, r.filter);
    switch (r.kind) {
    case Kind::Open: d.setFileMode(QFileDialog::ExistingFile); break;
    case Kind::Save:
        // As the platform's own dialogs do, "essai" under "ZIP (*.zip)" is
        // saved as "essai.zip"; an existing file asks before it is replaced.
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setDefaultSuffix(defaultSuffix(r.filter));
        break;
    case Kind::Folder:
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    return execute(d);
}

} // namespace

QString defaultSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

void prepareDialog(QFileDialog &dialog)
{
    dialog.setProxyModel(new EntreesEnFrancais(&dialog));
    auto *arbre = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!arbre)
        return; // the desktop's own dialog
    QHeaderView *entete = arbre->header();
    entete->setStretchLastSection(false);
    entete->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < entete->count(); ++c)
        entete->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // Room for the names beside the size, kind and date, within the screen.
    const QScreen *ecran = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    const int largeur = std::max(dialog.width(), 110 * dialog.fontMetrics().averageCharWidth());
    dialog.resize(ecran ? std::min(largeur, ecran->availableGeometry().width() * 9 / 10) : largeur, dialog.height());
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
