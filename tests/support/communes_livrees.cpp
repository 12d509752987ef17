/*
 * Gives tests the shipped towns cheaply. The first call fills a private folder once per process by
 * pointing the program folder at a temporary directory, and every call copies that folder's towns
 * file over the current program folder's. While a PetiteListeCommunes object lives, it puts a
 * small fixed list in place of the shipped one.
 */
#include "tests/support/communes_livrees.h"

#include "runtime/paths.h"
#include "runtime/storage/backup.h"

#include <QTemporaryDir>
#include <memory>

namespace testsupport {

namespace {

const QString kFichier = QStringLiteral("Fichiers/communes.tps");

// The folder filled once a process; empty when its fill failed.
QString dossierRempli()
{
    // A function-local static runs its initializer once per process. If the fill fails, the
    // pointer stays null and later calls get an empty path without trying again.
    static const std::unique_ptr<QTemporaryDir> dossier = [] {
        auto d = std::make_unique<QTemporaryDir>();
        const QString avant = rt::paths::programFolder();
        rt::paths::setProgramFolder(d->path());
        const bool fait = rt::paths::ensureDataFolders() &&
                          common::completerCommunes(common::communesLivrees()).etat ==
                              common::RemplissageCommunes::Etat::Faite;
        // The caller's program folder is restored whether or not the fill worked.
        rt::paths::setProgramFolder(avant);
        if (!fait)
            d.reset();
        return d;
    }();
    return dossier ? dossier->path() : QString();
}

} // namespace

bool mettreCommunesLivrees()
{
    const QString source = dossierRempli();
    if (source.isEmpty())
        return false;
    return rt::db::restoreOver(source + '/' + kFichier, rt::paths::programFolder() + '/' + kFichier);
}

const common::ListeCommunes &petiteListeCommunes()
{
    // The text starts with a "#" line, followed by tab-separated rows. The second row has an empty
    // first field and an empty last field.
    static const common::ListeCommunes liste =
        common::lireListeCommunes("# essai\n"
                                  "69383\t69003\tLYON\tLyon 3e Arrondissement (69)\n"
                                  "\t69003\tLYON 3E\t\n"
                                  "2A004\t20000\tAJACCIO\tAjaccio (2A)\n");
    return liste;
}

PetiteListeCommunes::PetiteListeCommunes() { common::remplacerListeCommunes(&petiteListeCommunes()); }

PetiteListeCommunes::~PetiteListeCommunes() { common::remplacerListeCommunes(nullptr); }

const common::ListeCommunes &PetiteListeCommunes::liste() const { return petiteListeCommunes(); }

} // namespace testsupport
