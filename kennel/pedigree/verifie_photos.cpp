/*
 * Steps through the REPRODUCTEURS table, one record for each call of suivant. The first call sets
 * the name order. Each later call reads the next record and, when its PHOTO field is blank and
 * photoPour finds a picture, writes that picture's name back at once. Successful and refused
 * writes are counted for bilan's summary.
 */
#include "kennel/pedigree/verifie_photos.h"

#include "runtime/storage/error.h"
#include "runtime/storage/record.h"

namespace kennel::lignee {

VerificationPhotos::VerificationPhotos(rt::db::Table &reproducteurs, const photo::DossierPhotos &dossier)
    : rep_(reproducteurs), dossier_(dossier)
{
}

qint64 VerificationPhotos::attendus() { return rep_.records(); }

VerificationPhotos::Pas VerificationPhotos::suivant()
{
    if (!commence_) {
        commence_ = true;
        if (rep_.set(QStringLiteral("KEY_NOM_AFFIXE")) != 0)
            return Pas::EchecVue;
    }
    const int rc = rep_.next();
    if (rc == rt::db::kNotAvailable)
        return Pas::Fin;
    if (rc != 0)
        return Pas::EchecLecture;
    if (!rt::db::trimRight(rep_.text(QStringLiteral("PHOTO"))).isEmpty())
        return Pas::Fait;
    const QString nom = photo::photoPour(rep_.text(QStringLiteral("NOM")), rep_.text(QStringLiteral("AFFIXE")), dossier_);
    if (nom.isEmpty())
        return Pas::Fait;
    rep_.setText(QStringLiteral("PHOTO"), nom);
    if (rep_.put() == 0) {
        ++misesAJour_;
    } else {
        // Only the first failure's message is kept: the driver's text when the error code is
        // kDriver and that text is not empty, otherwise the general error text.
        if (echecs_++ == 0)
            premiereErreur_ = rep_.error().code == rt::db::kDriver && !rep_.error().driverText.isEmpty()
                                  ? rep_.error().driverText
                                  : rep_.error().text;
    }
    return Pas::Fait;
}

QString VerificationPhotos::bilan() const
{
    QString texte = QStringLiteral("Traitement terminé|%1 fiche(s) mise(s) à jour").arg(misesAJour_);
    if (echecs_ > 0)
        texte += QStringLiteral("||%1 fiche(s) non mise(s) à jour : %2").arg(echecs_).arg(premiereErreur_);
    return texte;
}

} // namespace kennel::lignee
