/*
 * Builds and checks a whelping and its litter from plain values. It covers the whelping modes,
 * with "Vide" first, the gestation length and the whelping date check, and three functions that
 * fill a puppy row, its register entry and its owner link field by field in buffers the caller
 * passes. planPortee turns new per-sex counts into puppies to add and unsold ones to remove. The
 * entry function copies from a puppy buffer, so primerChiot runs first for the same puppy.
 */
#include "kennel/reproduction/portee.h"

#include "common/tables/conventions.h"
#include "kennel/reproduction/cycle.h"

#include <algorithm>

namespace kennel::reproduction {

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
// Compares as is, without trimming. planPortee passes it only the sex constants.
bool male(const QString &sexe) { return sexe == common::SEXE_MALE; }
} // namespace

const std::vector<QString> &modesMiseBas()
{
    // Built once. The order matters: front() is "Vide", which miseBasVide tests.
    static const std::vector<QString> modes{u("Vide"), u("Naturelle"), u("Naturelle Assistée"), u("Césarienne")};
    return modes;
}

// Trimmed, so a padded stored mode such as "Vide   " still counts as no litter.
bool miseBasVide(const QString &mode) { return mode.trimmed() == modesMiseBas().front(); }

int dureeGestation(qint32 dateMiseBas, qint32 dateSaillies, const QString &mode)
{
    // Returns 0 before taking any difference. The difference itself is taken in 64 bits, so two
    // extreme qint32 dates cannot overflow.
    if (miseBasVide(mode) || dateMiseBas < dateSaillies)
        return 0;
    return jours16(qint64(dateMiseBas) - dateSaillies);
}

std::optional<QString> verifierMiseBas(qint32 dateMiseBas, qint32 dateSaillies)
{
    // 0 is an unset date and is checked first.
    if (dateMiseBas == 0)
        return u("Date de la mise bas obligatoire");
    // The sum is 64-bit. With a mean mating date of 1000, 1070 passes and 1071 is refused; an
    // earlier date is never refused here.
    if (qint64(dateMiseBas) > qint64(dateSaillies) + kDelaiMiseBas)
        return u("Date de la mise bas incohérente par rapport aux dates de saillies");
    return std::nullopt;
}

// Bounds are inclusive: 0 and 15 pass, while -1 and 16 fail.
bool nombreChiotsValide(int n) { return n >= 0 && n <= kChiotsParSexe; }

void primerChiot(rt::db::Record &chiot, const Portee &p, qint32 id, const QString &sexe, qint32 aujourdhui)
{
    // Both the fields and the memos are cleared, so nothing from the buffer's previous row
    // survives.
    chiot.clear();
    chiot.clearMemos();
    // Example: a male with id 57 gives "Mâle n° 57".
    const QString nom = (male(sexe) ? u("Mâle n° ") : u("Femelle n° ")) + QString::number(id);
    // The word, the id and the dam's name: the heat id never fits in 30.
    const QString identification = (male(sexe) ? u("Mâle ") : u("Femelle ")) + QString::number(id) + u(" - ") +
                                   p.nomMere.leftJustified(80, u' ', true) + u(" - ") +
                                   QString::number(p.idChaleurs);
    chiot.setInteger("ID", id);
    chiot.setInteger("DATECREATION", aujourdhui);
    chiot.setInteger("DATEMODIFICATION", aujourdhui);
    chiot.setInteger("IDCHALEURS", p.idChaleurs);
    chiot.setText("NOM", nom);
    // Each left(n) cuts a text to its field's width: affix 40, breed 30, names 60.
    chiot.setText("AFFIXE", p.affixe.left(40));
    chiot.setText("AFFIXEPLACE", common::AFFIXE_APRES);
    chiot.setInteger("DATENAISSANCE", p.dateMiseBas);
    chiot.setText("SEXE", sexe);
    chiot.setText("RACE", p.race.left(30));
    chiot.setText("IDENTIFICATION_NUM", identification.left(30));
    chiot.setText("LOF_DOSSIER_NUM", p.declaration.left(30));
    chiot.setInteger("ID_MISEBAS", p.idMiseBas);
    chiot.setInteger("ID_PERE", p.idPere);
    chiot.setText("NOMCOMPLETPERE", p.nomPere.left(60));
    chiot.setInteger("ID_MERE", p.idChienne);
    chiot.setText("NOMCOMPLETMERE", p.nomMere.left(60));
    chiot.setInteger("ID_PRODUCTEUR", common::ID_TIERS_ELEVAGE);
    // 0 marks the puppy unsold, which is what ChiotPortee::vendu reflects.
    chiot.setInteger("ID_CLIENT", 0);
    chiot.setText("PHOTO", QStringLiteral("puppy.jpg"));
}

void primerEntreeChiot(rt::db::Record &entree, const rt::db::Record &chiot, qint32 id, qint32 aujourdhui)
{
    // Everything after the ids is copied from a primed puppy buffer, so primerChiot must have
    // filled `chiot` first.
    entree.clear();
    entree.clearMemos();
    entree.setInteger("ID", id);
    entree.setInteger("DATECREATION", aujourdhui);
    entree.setInteger("DATEMODIFICATION", aujourdhui);
    entree.setInteger("DATEENTREE", chiot.integer("DATENAISSANCE"));
    // The dog id is derived from the puppy id by idChienChiot, or 0 when that gives nothing.
    // primerLienChiot derives it the same way, so the entry and the link agree.
    entree.setInteger("IDCHIEN", common::idChienChiot(qint32(chiot.integer("ID"))).value_or(0));
    entree.setText("FICHIERORIGINE", common::ORIGINE_CHIOT);
    entree.setText("SEXE", chiot.text("SEXE"));
    entree.setText("NOM", chiot.text("NOM"));
    entree.setText("AFFIXE", chiot.text("AFFIXE"));
    // Cut to 20 characters, shorter than the puppy's 30.
    entree.setText("IDENTIFICATION_NUM", chiot.text("IDENTIFICATION_NUM").left(20));
    entree.setText("RACE", chiot.text("RACE"));
    entree.setText("COULEUR", chiot.text("COULEUR"));
    entree.setText("POIL", chiot.text("POIL"));
    entree.setInteger("DATENAISSANCE", chiot.integer("DATENAISSANCE"));
    entree.setInteger("FOURNISSEURID", common::ID_TIERS_ELEVAGE);
    entree.setText("QUALITEFOURNISSEUR", QStringLiteral("Elevage"));
}

void primerLienChiot(rt::db::Record &lien, qint32 idChiot, qint32 id, qint32 aujourdhui)
{
    lien.clear();
    lien.setInteger("ID", id);
    lien.setInteger("DATECREATION", aujourdhui);
    lien.setInteger("IDCHIEN", common::idChienChiot(idChiot).value_or(0));
    lien.setInteger("TIERSID", common::ID_TIERS_ELEVAGE);
    lien.setText("ACTUEL", common::DRAPEAU_ACTIF);
    lien.setInteger("RANG", 0);
}

PlanPortee planPortee(const std::vector<ChiotPortee> &chiots, int males, int femelles)
{
    // Processes each sex in turn, counting the puppies whose trimmed sex matches. If at least that
    // many are wanted, the difference is added. Example: 3 males wanted with 1 present gives males
    // = 2.
    PlanPortee plan;
    for (const QString &sexe : {common::SEXE_MALE, common::SEXE_FEMELLE}) {
        const int voulu = male(sexe) ? males : femelles;
        std::vector<ChiotPortee> ceux;
        for (const ChiotPortee &c : chiots)
            if (c.sexe.trimmed() == sexe)
                ceux.push_back(c);
        const int ont = int(ceux.size());
        if (voulu >= ont) {
            (male(sexe) ? plan.males : plan.femelles) = voulu - ont;
            continue;
        }
        // Too many: the unsold ones go, the highest ids first.
        std::sort(ceux.begin(), ceux.end(), [](const ChiotPortee &a, const ChiotPortee &b) { return a.id > b.id; });
        int enTrop = ont - voulu;
        for (const ChiotPortee &c : ceux) {
            if (enTrop == 0)
                break;
            if (c.vendu)
                continue;
            plan.retirer.push_back(c.id);
            --enTrop;
        }
        if (enTrop > 0)
            plan.refuse = true;
    }
    // A refusal for either sex discards the whole plan: nothing added and nothing removed.
    if (plan.refuse)
        return PlanPortee{0, 0, {}, true};
    // The final order runs across both sexes together, from the highest id down.
    std::sort(plan.retirer.begin(), plan.retirer.end(), std::greater<>());
    return plan;
}

} // namespace kennel::reproduction
