#pragma once
// The bulk photo check's pass over REPRODUCTEURS in name order, one record
// a step: an animal without photo gets the picture "Photos" holds for its
// name and affix (kennel::photo::photoPour), written back at once; each
// write is checked, a refused one counted apart with the first error.
#include "kennel/animal/photo.h"
#include "runtime/storage/table.h"

#include <QString>

namespace kennel::lignee {

class VerificationPhotos {
public:
    // `reproducteurs` opened by the caller.
    VerificationPhotos(rt::db::Table &reproducteurs, const photo::DossierPhotos &dossier);
    qint64 attendus();
    enum class Pas {
        Fait,
        Fin,
        EchecVue,    // the order could not be set (message 36)
        EchecLecture // a read error other than the end (message 35)
    };
    Pas suivant();

    int misesAJour() const { return misesAJour_; }
    int echecs() const { return echecs_; }
    const QString &premiereErreur() const { return premiereErreur_; }

    // "Traitement terminé|n fiche(s) mise(s) à jour", and the failed writes
    // with the first error when there were any.
    QString bilan() const;

private:
    rt::db::Table &rep_;
    const photo::DossierPhotos &dossier_;
    bool commence_ = false;
    int misesAJour_ = 0;
    int echecs_ = 0;
    QString premiereErreur_;
};

} // namespace kennel::lignee
