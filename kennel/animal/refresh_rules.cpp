/*
 * Implements the animal form's rules as functions that map their arguments to a decision. verifier
 * runs the OK checks in a fixed order and stops at the first failure, so the order decides which
 * field takes the focus. The cycle functions clamp the female's figures to what the fields accept.
 * boutonsReproduction derives the reproduction tab's button states from the situation of its
 * lists. presencesPermises and placeBoutons choose which presence codes the form enables and where
 * OK and Cancel stand.
 */
#include "kennel/animal/refresh_rules.h"

#include "common/tables/conventions.h"
#include "runtime/context.h"


namespace kennel::animal {

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
// A name or breed made only of blanks counts as missing.
bool blank(const QString &s) { return s.trimmed().isEmpty(); }
} // namespace

std::optional<Refus> verifier(const Identite &id)
{
    if (blank(id.nom))
        return Refus{QStringLiteral("NOM"), u("Nom obligatoire"), {}};
    if (blank(id.race))
        return Refus{QStringLiteral("RACE"), u("Race obligatoire"), {}};
    const QString p = id.presence.trimmed();
    // The presence is compared trimmed. For a present or retired animal, a death date is refused
    // before identification, birth date and producer are checked, so that message comes first.
    if (p == common::PRESENCE_PRESENT || p == common::PRESENCE_RETRAITE) {
        if (id.dateDeces != 0)
            return Refus{QStringLiteral("DATEDECES"),
                         u("Un chien ne peut être décédé et présent à l'élevage.|Veuillez utiliser le livre E/S "
                           "pour enregistrer le décès."),
                         u("Veuillez utiliser le livre E/S pour enregistrer le décès.")};
        if (blank(id.identification))
            return Refus{QStringLiteral("IDENTIFICATION_NUM"), u("N° d'identification obligatoire!"), {}};
        if (id.dateNaissance == 0)
            return Refus{QStringLiteral("DATENAISSANCE"), u("Date de naissance obligatoire"), {}};
        if (id.producteurId == 0)
            return Refus{QStringLiteral("PRODUCTEURID"), u("Producteur obligatoire"), {}};
    }
    // An animal no longer present must carry a death date. Any other presence code passes with
    // only the name and breed checked.
    if (p == common::PRESENCE_PLUS_PRESENT && id.dateDeces == 0)
        return Refus{QStringLiteral("DATEDECES"), u("Veuillez renseigner la date de décès."), u("Chien  décédé.")};
    return std::nullopt;
}

qint32 prochainesChaleurs(qint32 dateProoestrus, qint32 moyenneEcart)
{
    // Example: pro-oestrus 45000 with an average of 182 gives 45182. A negative average adds 0,
    // and a date of 0 or below gives 0.
    if (dateProoestrus <= 0)
        return 0;
    return dateProoestrus + std::max<qint32>(moyenneEcart, 0);
}

StatistiquesFemelle statistiquesFemelle(qint32 moyenneEcart, qint32 prochaines, qint32 moyenneGestation)
{
    StatistiquesFemelle s;
    // Example: an interval of 70000 or of 0 keeps the default 182, since only 1 to 65535 fits the
    // field.
    if (moyenneEcart > 0 && moyenneEcart <= 65535)
        s.moyenneEcart = moyenneEcart;
    s.prochainesChaleurs = prochaines > 0 ? prochaines : 0;
    if (moyenneGestation > 0 && moyenneGestation <= 65535)
        s.moyenneGestation = moyenneGestation;
    return s;
}

BoutonsReproduction boutonsReproduction(const SituationReproduction &s)
{
    // Each list holds the states of add, modify and delete, in that order.
    const EtatsListe tous{Etat::Actif, Etat::Actif, Etat::Actif};
    const EtatsListe aucun{Etat::Inactif, Etat::Inactif, Etat::Inactif};
    const EtatsListe ajoutSeul{Etat::Actif, Etat::Inactif, Etat::Inactif};
    BoutonsReproduction b;
    // Without any heat, the heats buttons stay Inchange and everything after them is disabled.
    if (!s.chaleurs) {
        b.progesterone = b.saillies = b.misesBas = aucun;
        b.temperatures = Etat::Inactif;
        return b;
    }
    if (!s.derniereChaleur) {
        b.chaleurs = ajoutSeul;
        b.progesterone = b.saillies = b.misesBas = aucun;
        b.temperatures = Etat::Inactif;
        return b;
    }
    b.chaleurs = tous;
    // Adding a progesterone test is always enabled. Modifying or deleting one needs listed tests.
    const EtatsListe tests{Etat::Actif, s.tests ? Etat::Actif : Etat::Inactif, s.tests ? Etat::Actif : Etat::Inactif};
    if (!s.saillies) {
        // No mating: nothing to whelp nor to watch before a whelping, also
        // when a whelping is listed.
        b.progesterone = tests;
        b.saillies = ajoutSeul;
        b.misesBas = aucun;
        b.temperatures = Etat::Inactif;
        return b;
    }
    if (!s.miseBas) {
        b.progesterone = tests;
        b.saillies = tous;
        b.misesBas = ajoutSeul;
        b.temperatures = Etat::Actif;
        return b;
    }
    // Once a whelping is recorded, matings and tests lock. The whelping can be modified or
    // deleted, but not added again.
    b.progesterone = b.saillies = aucun;
    b.misesBas = EtatsListe{Etat::Inactif, Etat::Actif, Etat::Actif};
    b.temperatures = Etat::Inactif;
    return b;
}

bool transfertLivreOrigines(const QString &race)
{
    QString r = race;
    // Only trailing spaces are chopped, so a leading blank or a trailing tab keeps the breed from
    // matching.
    while (!r.isEmpty() && r.back() == u' ')
        r.chop(1);
    return r.toUpper() == u"BERGER ALLEMAND";
}

std::optional<std::set<QString>> presencesPermises(int request, const QString &presence)
{
    const QString p = presence.trimmed();
    std::set<QString> all;
    for (const auto &c : common::codesPresence())
        all.insert(c.code);
    // Insert offers every code. Any request other than Insert or Change returns nothing, so the
    // choices are left as they are.
    if (request == rt::request::Insert)
        return all;
    if (request == rt::request::Change) {
        if (p == common::PRESENCE_PRESENT || p == common::PRESENCE_RETRAITE)
            return std::set<QString>{common::PRESENCE_PRESENT, common::PRESENCE_RETRAITE};
        // An animal cannot be made dead from its form: the register does it.
        all.erase(common::PRESENCE_PLUS_PRESENT);
        return all;
    }
    return std::nullopt;
}

PlaceBoutons placeBoutons(int onglet)
{
    // Only tabs 5 and 6 differ. Any other number, out of range included, centres the buttons.
    switch (onglet) {
    case 5:
        return PlaceBoutons::ADroite;
    case 6:
        return PlaceBoutons::Empiles;
    default:
        return PlaceBoutons::Centres;
    }
}

} // namespace kennel::animal
