/*
 * Holds the register form's checks and record edits that need no window. Each check list is a
 * vector of Regle values, all computed as the list is built, and premierRefus returns the first
 * failing one as a Refus carrying its message and the field to focus. verifier builds a different
 * list for each request, while verifierComplement uses a fixed one. sansClient and
 * copierAnimalChoisi edit the register record in place, and eligibles combines three field tests
 * into the picker's list condition.
 */
#include "kennel/register/regles_livrees.h"

#include "common/register/register_effects.h"
#include "common/tables/conventions.h"
#include "runtime/context.h"
#include "runtime/date.h"

namespace kennel::livre {

using rt::db::Record;

namespace {

// A text field counts as empty when nothing is left after trimRight, so a field of only spaces is
// empty.
bool vide(const Record &r, const char *field)
{
    return rt::db::trimRight(r.text(QString::fromLatin1(field))).isEmpty();
}

// Numeric fields such as dates and ids count as missing when they hold 0.
bool zero(const Record &r, const char *field) { return r.integer(QString::fromLatin1(field)) == 0; }

} // namespace

namespace {

// One check. echoue is evaluated when the list is built, so every field is read even after an
// earlier rule has failed. message is UTF-8 text and champ is a Latin-1 field name.
struct Regle {
    bool echoue;
    const char *message, *champ;
};

// The vector's order is the order of priority: the first failing rule wins and no later one is
// reported. For example, with NOM and RACE both blank, only the name message comes back.
std::optional<Refus> premierRefus(const std::vector<Regle> &regles)
{
    for (const Regle &r : regles)
        if (r.echoue)
            return Refus{QString::fromUtf8(r.message), QString::fromLatin1(r.champ)};
    return std::nullopt;
}

} // namespace

std::optional<Refus> verifierComplement(const Record &les)
{
    // The same rules as verifier's insert list, without SEXE and without the supplier-name check.
    return premierRefus({
        {vide(les, "IDENTIFICATION_NUM"), "N° d'identification obligatoire", "IDENTIFICATION_NUM"},
        {vide(les, "NOM"), "Nom obligatoire", "NOM"},
        {zero(les, "DATENAISSANCE"), "Date de naissance obligatoire", "DATENAISSANCE"},
        {vide(les, "RACE"), "Race obligatoire", "RACE"},
        {zero(les, "DATEENTREE"), "Date d' entrée obligatoire", "DATEENTREE"},
        {zero(les, "FOURNISSEURID"), "Fournisseur obligatoire", "FOURNISSEURID"},
        {vide(les, "QUALITEFOURNISSEUR"), "Qualité fournisseur obligatoire", "QUALITEFOURNISSEUR"},
    });
}

std::optional<Refus> verifier(int requete, const Record &les, const QString &nomFournisseur, const QString &nomClient)
{
    std::vector<Regle> regles;
    // Any request other than Insert or Change leaves the list empty, so nothing is returned and OK
    // passes.
    if (requete == rt::request::Insert) {
        regles = {
            {vide(les, "IDENTIFICATION_NUM"), "N° d'identification obligatoire", "IDENTIFICATION_NUM"},
            {vide(les, "NOM"), "Nom obligatoire", "NOM"},
            {vide(les, "SEXE"), "Sexe obligatoire", "SEXE"},
            {zero(les, "DATENAISSANCE"), "Date de naissance obligatoire", "DATENAISSANCE"},
            {vide(les, "RACE"), "Race obligatoire", "RACE"},
            {zero(les, "DATEENTREE"), "Date d' entrée obligatoire", "DATEENTREE"},
            {zero(les, "FOURNISSEURID"), "Fournisseur obligatoire", "FOURNISSEURID"},
            {vide(les, "QUALITEFOURNISSEUR"), "Qualité fournisseur obligatoire", "QUALITEFOURNISSEUR"},
            {rt::db::trimRight(nomFournisseur).isEmpty(), "Fiche fournisseur non valide", "QUALITEFOURNISSEUR"},
        };
    } else if (requete == rt::request::Change) {
        regles.push_back({zero(les, "DATESORTIE"), "Date de sortie obligatoire", "DATESORTIE"});
        // The exit type is trimmed and uppercased before the comparison, so a lowercase or
        // blank-padded sale code still counts as a sale.
        if (rt::db::trimRight(les.text("TYPESORTIE")).toUpper() == common::registre::SORTIE_CESSION) {
            regles.push_back({zero(les, "CLIENTID"), "Référence client obligatoire", "CLIENTID"});
            regles.push_back({vide(les, "QUALITECLIENT"), "Qualité du client obligatoire", "QUALITECLIENT"});
            // A client id can be set while the name read back for it is blank; this rule catches
            // that case after the id and quality checks.
            regles.push_back({rt::db::trimRight(nomClient).isEmpty(), "Fiche client non valide", "QUALITECLIENT"});
        } else {
            // Every exit type other than a sale, a blank one included, requires a cause of death.
            regles.push_back({vide(les, "CAUSEDECES"), "Cause du décès obligatoire", "CAUSEDECES"});
        }
    }
    return premierRefus(regles);
}

void sansClient(Record &les)
{
    // Uses the same sale test as verifier, so the client fields of a sale are left untouched.
    if (rt::db::trimRight(les.text("TYPESORTIE")).toUpper() == common::registre::SORTIE_CESSION)
        return;
    les.setInteger("CLIENTID", 0);
    les.setText("QUALITECLIENT", QString());
}

void copierAnimalChoisi(Record &les, const Record &animal)
{
    // IDCHIEN takes the animal's own ID field, not a field of the same name.
    les.setInteger("IDCHIEN", animal.integer("ID"));
    les.setText("FICHIERORIGINE", common::ORIGINE_REPRODUCTEUR);
    for (const char *f : {"SEXE", "NOM", "AFFIXE", "RACE", "COULEUR", "POIL"})
        les.setText(QString::fromLatin1(f), animal.text(QString::fromLatin1(f)));
    // The identification is trimmed before the 20-character cut, so trailing blanks do not use up
    // the width.
    les.setText("IDENTIFICATION_NUM", rt::db::trimRight(animal.text("IDENTIFICATION_NUM")).left(20));
    les.setInteger("DATENAISSANCE", animal.integer("DATENAISSANCE"));
}

rt::list::Cond eligibles(const rt::db::TableDecl &animaux, int annee)
{
    using rt::list::Cond;
    using rt::list::field;
    using rt::list::Op;
    // A death date of 0 marks the animal as alive.
    const Cond vivant = Cond::equal(field(animaux, "DATEDECES"), std::int64_t(0));
    // The presence must equal one of the two codes with exact case.
    const Cond dehors = Cond::equal(field(animaux, "PRESENTELEVAGE"), common::PRESENCE_EXTERIEUR, rt::list::Case::Exact)
        || Cond::equal(field(animaux, "PRESENTELEVAGE"), common::PRESENCE_ISSU, rt::list::Case::Exact);
    // Born fewer than sixteen calendar years ago; no birth date (0) fails.
    const Cond jeune = Cond::compare(field(animaux, "DATENAISSANCE"), Op::Ge, rt::date::fromYmd(annee - 15, 1, 1));
    // An animal is offered only when all three conditions hold.
    return vivant && dehors && jeune;
}

} // namespace kennel::livre
