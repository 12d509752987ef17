/*
 * Builds the description of what a document sells: a puppy, a breeding animal, or goods. commun
 * fills the fields shared by both animal kinds from the animal's own record. The two animal
 * builders then differ in where the LOF number and the parents' names come from. Parent records
 * are optional pointers, and a null parent leaves its fields empty.
 */
#include "invoicing/invoices/description_vente.h"

#include "common/tables/conventions.h"
#include "runtime/storage/record.h"

namespace invoicing {

namespace {

// Reads a text field by its Latin-1 name and trims whitespace from both ends.
QString t(const rt::db::Record &r, const char *champ) { return r.text(QString::fromLatin1(champ)).trimmed(); }

QString nomComplet(const rt::db::Record &r)
{
    return common::NOMCOMPLET(r.text(QStringLiteral("NOM")), r.text(QStringLiteral("AFFIXE")),
                              r.text(QStringLiteral("AFFIXEPLACE")));
}

QString lofPere(const rt::db::Record *pere)
{
    if (!pere)
        return {};
    const QString lof = t(*pere, "LOF_NUM");
    // If the father has no LOF_NUM, his IDENT_PO is used instead. The mother has no such fallback.
    return lof.isEmpty() ? t(*pere, "IDENT_PO") : lof;
}

DescriptionVente commun(const rt::db::Record &r)
{
    DescriptionVente d;
    d.nomChien = nomComplet(r);
    d.race = t(r, "RACE");
    d.sexe = t(r, "SEXE");
    d.dateNaissance = static_cast<std::int32_t>(r.integer(QStringLiteral("DATENAISSANCE")));
    d.identification = t(r, "IDENTIFICATION_NUM");
    d.variete = t(r, "VARIETE");
    d.poil = t(r, "POIL");
    d.couleur = t(r, "COULEUR");
    return d;
}

} // namespace

DescriptionVente decrireChiot(const rt::db::Record &chiot, const rt::db::Record *pere, const rt::db::Record *mere)
{
    DescriptionVente d = commun(chiot);
    d.numLof = t(chiot, "LOF_DOSSIER_NUM");
    // A puppy's parent names come from its own stored fields. Its parent records serve only for
    // their LOF numbers.
    d.nomPere = t(chiot, "NOMCOMPLETPERE");
    d.nomMere = t(chiot, "NOMCOMPLETMERE");
    d.lofPere = lofPere(pere);
    d.lofMere = mere ? t(*mere, "LOF_NUM") : QString();
    return d;
}

DescriptionVente decrireReproducteur(const rt::db::Record &animal, const rt::db::Record *pere,
                                     const rt::db::Record *mere)
{
    DescriptionVente d = commun(animal);
    d.numLof = t(animal, "LOF_NUM");
    // Here the parent names are built from the parent records themselves.
    d.nomPere = pere ? nomComplet(*pere) : QString();
    d.nomMere = mere ? nomComplet(*mere) : QString();
    d.lofPere = lofPere(pere);
    d.lofMere = mere ? t(*mere, "LOF_NUM") : QString();
    return d;
}

DescriptionVente decrireMarchandise(const QString &article)
{
    DescriptionVente d;
    // For goods only the name is set, to the trimmed article. Every other field keeps its default.
    d.nomChien = article.trimmed();
    return d;
}

// Keeps at most the first 80 characters, so a 95-character name loses its last 15.
QString nomChienFacture(const DescriptionVente &d) { return d.nomChien.left(80); }

} // namespace invoicing
