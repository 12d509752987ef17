// The breeds list: the code list of RACES with one document folder per
// breed below "Ressources" ("Descriptif.doc", "Conseils.doc" for the puppy
// booklet). The folder follows the outcome of the write: created after a
// completed add, renamed with its documents after a completed rename,
// removed when empty after a completed delete; a refused or dropped edit
// touches no folder. Paths are built below the program folder; the current
// folder never changes (every thread's data paths are relative to it).
#include "kennel/reftables/code_lists.h"

#include "common/form/code_list.h"
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QDir>
#include <cerrno>
#include <filesystem>

namespace kennel::reftables {

namespace {

namespace fs = std::filesystem;

void tell(const QString &text) { rt::msg::show(QString(), text, rt::msg::Icon::None, rt::msg::Ok); }

const QString kExists = QStringLiteral("Chemin existant déjà");
const QString kNotEmpty =
    QStringLiteral("Le chemin contient encore des fichiers. || Vous devrez le supprimer manuellement!");

// The messages of a folder failure, from the system's error number.
void tellFailure(int err, const QString &operation)
{
    switch (err) {
    case ENOENT:
        tell(QStringLiteral("Chemin non trouvé"));
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        tell(QStringLiteral("Accès interdit"));
        break;
    case EEXIST:
        tell(kExists);
        break;
    case ENOTEMPTY:
        tell(kNotEmpty);
        break;
    default:
        tell(QStringLiteral("ErrNo ") + QString::number(err) + u' ' + operation);
        break;
    }
}

fs::path pathOf(const QString &folder) { return fs::path(folder.toStdU16String()); }

// The folder of a label, or empty with the user told why.
QString folderOrTell(const QString &libelle)
{
    const QString folder = dossierRace(libelle);
    if (folder.isEmpty() && !libelle.trimmed().isEmpty())
        tell(QStringLiteral("Le libellé « ") + libelle.trimmed() +
             QStringLiteral(" » ne peut pas nommer un dossier : aucun dossier de documents n'est créé."));
    return folder;
}

void createFolder(const QString &libelle)
{
    const QString folder = folderOrTell(libelle);
    if (folder.isEmpty())
        return;
    std::error_code ec;
    if (fs::exists(pathOf(folder), ec)) {
        tell(kExists);
        return;
    }
    fs::create_directories(pathOf(folder), ec);
    if (ec)
        tellFailure(ec.value(), QStringLiteral("en création"));
}

void renameFolder(const QString &from, const QString &to)
{
    const QString source = dossierRace(from);
    const QString target = folderOrTell(to);
    if (target.isEmpty())
        return;
    std::error_code ec;
    const bool sameFolder = !source.isEmpty() && QDir::cleanPath(source).compare(QDir::cleanPath(target)) == 0;
    if (sameFolder)
        return;
    const bool sourceThere = !source.isEmpty() && fs::is_directory(pathOf(source), ec);
    // Another spelling of the same name on a folder that ignores case.
    const bool caseOnly = sourceThere && source.compare(target, Qt::CaseInsensitive) == 0;
    if (fs::exists(pathOf(target), ec) && !caseOnly) {
        tell(kExists);
        return;
    }
    if (!sourceThere) {
        fs::create_directories(pathOf(target), ec);
        if (ec)
            tellFailure(ec.value(), QStringLiteral("en modification"));
        return;
    }
    fs::rename(pathOf(source), pathOf(target), ec);
    if (ec)
        tellFailure(ec.value(), QStringLiteral("en modification"));
}

void removeFolder(const QString &libelle)
{
    const QString folder = dossierRace(libelle);
    std::error_code ec;
    if (folder.isEmpty() || !fs::is_directory(pathOf(folder), ec))
        return;
    if (!fs::is_empty(pathOf(folder), ec)) {
        tell(kNotEmpty);
        return;
    }
    fs::remove(pathOf(folder), ec);
    if (ec)
        tellFailure(ec.value(), QStringLiteral("en suppression"));
}

// The label of the record an in-place request began on, per window context.
struct LabelBefore {
    QString label;
};
QString &labelBefore(rt::list::InPlaceList &list) { return list.context().local<LabelBefore>().label; }

} // namespace

QString dossierRace(const QString &libelle)
{
    QString name = libelle;
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    if (name.trimmed().isEmpty() || name == u"." || name == u"..")
        return {};
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    const QString ressources = rt::paths::resolve(QStringLiteral("Ressources"));
    if (ressources.isEmpty())
        return {};
    return ressources + u'/' + name;
}

const rt::list::InPlaceDesc &races()
{
    static const rt::list::InPlaceDesc s = [] {
        common::form::CodeList d;
        d.procedure = QStringLiteral("Liste_Races");
        d.title = QStringLiteral("Liste des races");
        d.table = &common::RACES();
        d.length = 30;
        d.green = true;
        d.search = rt::list::SearchKind::Text;
        d.buttons = {rt::list::InPlaceButton::Select, rt::list::InPlaceButton::Insert,
                     rt::list::InPlaceButton::Change, rt::list::InPlaceButton::Delete,
                     rt::list::InPlaceButton::Close};
        rt::list::InPlaceDesc desc = common::form::codeList(d);
        desc.hooks.before = [](rt::list::InPlaceList &list, int) {
            labelBefore(list) = list.table().text(QStringLiteral("LIBELLE"));
            return true;
        };
        desc.hooks.after = [](rt::list::InPlaceList &list, int request, int response) {
            if (response != 1)
                return; // a refused or dropped edit touches no folder
            const QString now = list.table().text(QStringLiteral("LIBELLE"));
            if (request == 1)
                createFolder(now);
            else if (request == 2)
                renameFolder(labelBefore(list), now);
            else if (request == 3)
                removeFolder(labelBefore(list));
        };
        return desc;
    }();
    return s;
}

rt::Task<> Liste_Races(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, races(), common::form::services());
}

ZK_PROCEDURE(Liste_Races);

} // namespace kennel::reftables
