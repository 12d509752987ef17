#include "common/opening/checkopen.h"

#include "common/backup/latest_copy.h"
#include "common/messages/standardwarning.h"
#include "common/tables/settings.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace common {

using namespace rt::db;

int TableOpenSteps::open(int) { return table_.open(); }
int TableOpenSteps::recover() { return table_.send(QStringLiteral("Recover=10")); }
int TableOpenSteps::create() { return table_.create(); }
int TableOpenSteps::buildKeys() { return table_.buildKeys(); }
QString TableOpenSteps::diskName() const { return table_.decl().fullDiskName(); }
QString TableOpenSteps::containerPath() const
{
    return rt::paths::resolve(rt::paths::splitDiskName(table_.decl().diskName()).container);
}

namespace {

// A container every breeding data folder holds: a first start makes it.
bool conteneurDeDepart(const QString &path)
{
    for (const TableDecl *d : tablesDeDepart())
        if (rt::paths::resolve(rt::paths::splitDiskName(d->diskName()).container).compare(path, Qt::CaseInsensitive)
            == 0)
            return true;
    return false;
}

// A container that the data had and that is gone: its file is missing
// while its folder holds other containers, and either a first start makes
// it or an automatic backup set, made at every start, has a copy of it. A
// container neither says existed (the agenda before its first use, a
// program's own data before that program's first start) is new.
bool conteneurDisparu(const OpenSteps &steps, const CopieConteneur &copie)
{
    const QString path = steps.containerPath();
    if (path.isEmpty() || QFileInfo::exists(path))
        return false;
    const QFileInfo file(path);
    if (QDir(file.absolutePath()).entryList({QStringLiteral("*.tps")}, QDir::Files).isEmpty())
        return false; // a first start
    return copie.jeu >= 0 || conteneurDeDepart(path);
}

// Asks whether the missing container may be made empty; the answer Yes.
bool creationAccordee(const OpenSteps &steps, const CopieConteneur &copie)
{
    const QString fichier =
        QDir(rt::paths::programFolder()).relativeFilePath(steps.containerPath()).replace(u'/', u'\\');
    const QString nom = QFileInfo(steps.containerPath()).fileName();
    const QString ou = copie.jeu >= 0
        ? QStringLiteral("Sa dernière copie est dans la sauvegarde automatique n° %1 (%2) : pour la "
                         "reprendre, répondez Non puis utilisez « Reprise sauvegarde automatique » "
                         "du menu Utilitaires.")
              .arg(copie.jeu)
              .arg(copie.fichier)
        : QStringLiteral("Aucune sauvegarde automatique n'en contient de copie : si vous en avez une "
                         "sauvegarde ZIP, répondez Non et restaurez-la.");
    const QString texte = QStringLiteral("Le fichier de données %1 est introuvable, alors que les autres "
                                         "fichiers de données sont présents.||%2||Voulez-vous créer %3 vide ? "
                                         "Les données qu'il contenait ne seront pas dans le nouveau fichier.")
                              .arg(fichier, ou, nom);
    return rt::msg::show(rt::msg::Box{QStringLiteral("Fichier de données introuvable"), texte,
                                      rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::No})
        == rt::msg::Yes;
}

} // namespace

void CheckOpen(Table &table, std::optional<int> create, int openMode)
{
    TableOpenSteps steps(table);
    CheckOpen(steps, create, openMode);
}

void CheckOpen(OpenSteps &steps, std::optional<int> create, int openMode)
{
    const QString name = steps.diskName();
    int rc = steps.open(openMode);
    if (rc == kLocked) {
        steps.recover();
        rc = steps.open(openMode);
    }
    int last = rc; // the code of the last operation, for the final test
    switch (rc) {
    case kOk:
    case kAlreadyOpen:
        return;
    case kNotFound:
        if (!create)
            break;
        if (*create != 1) {
            STANDARDWARNING(4, name);
            return; // message 4 ends the program
        }
        if (const CopieConteneur copie = derniereCopie(QFileInfo(steps.containerPath()).fileName());
            conteneurDisparu(steps, copie) && !creationAccordee(steps, copie)) {
            STANDARDWARNING(22, name); // ends the program: nothing was created
            return;
        }
        if (steps.create() != kOk) {
            STANDARDWARNING(4, name);
            return;
        }
        if (steps.open(openMode) == kOk)
            return;
        STANDARDWARNING(5, name);
        return;
    case kKeysInvalid:
        STANDARDWARNING(2, name); // No ends the program
        if (steps.buildKeys() != kOk) {
            STANDARDWARNING(3, name);
            return;
        }
        last = steps.open(openMode);
        break;
    case kLayoutMismatch:
        STANDARDWARNING(1, name);
        return;
    default:
        break;
    }
    if (last == kOk || last == kAlreadyOpen)
        return;
    // Message 30 lets the program go on; nothing can without this table.
    STANDARDWARNING(30, name);
    rt::msg::stop(QStringLiteral("Disk Error"));
}

namespace {
std::vector<Table *> instances(TableSet &tables, const std::vector<const TableDecl *> &decls)
{
    std::vector<Table *> out;
    out.reserve(decls.size());
    for (const TableDecl *d : decls)
        out.push_back(&tables[*d]);
    return out;
}
} // namespace

OpenTables::OpenTables(rt::Context &ctx, std::initializer_list<const TableDecl *> decls,
                       std::optional<int> create)
    : OpenTables(ctx.local<TableSet>(), std::vector<const TableDecl *>(decls), create)
{
}

OpenTables::OpenTables(TableSet &tables, const std::vector<const TableDecl *> &decls, std::optional<int> create)
    : inUse_(instances(tables, decls), [create](Table &t) { CheckOpen(t, create); })
{
}

ErrorState storageErrorState()
{
    const Error &e = lastError();
    return ErrorState{e.code, e.text, e.driverCode, e.driverText};
}

void installDataServices()
{
    setErrorProvider(&storageErrorState);
    static std::once_flag once;
    std::call_once(once, [] {
        rt::msg::onStop([] { Connection::forThisThread()->rollback(); });
    });
}

} // namespace common
