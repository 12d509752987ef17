/*
 * Applies a register record's effects to the animal tables, working only through the table buffers
 * of the given TableSet. appliquer picks the path from the request. An exit runs sortie. An entry
 * runs entreeChoisie when a breeding animal was picked. Otherwise it runs entreeSaisie, which
 * creates the animal through creerAnimal, writes the new dog id back onto the register row and
 * adds owner links through ajouterLien. Every failure goes through echec, which fills *failed and
 * returns a non-zero code. Each read or clear reuses its table's single buffer, so a step
 * overwrites whatever the previous step left in that table.
 */
#include "common/register/register_effects.h"

#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/numbering.h"
#include "runtime/cp1252.h"
#include "runtime/context.h"

#include <optional>

namespace common::registre {

using rt::db::Record;
using rt::db::Table;

namespace {

// Names the failing table and picks a non-zero code: the given rc when set, else the table's own
// error code, else kNotAvailable. For example, a numbering refusal with errorCode 0 and no rc
// returns kNotAvailable, so the caller still sees a failure.
int echec(Table &t, QString *failed, int rc = 0)
{
    if (failed)
        *failed = t.decl().messageName();
    if (rc != 0)
        return rc;
    return t.errorCode() != 0 ? t.errorCode() : int(rt::db::kNotAvailable);
}

// Numbers and adds the primed buffer under the next id, once: a clash with
// a record added meanwhile, or the table's id limit, fails the save.
int ajouterNumerote(Table &t, QString *failed, QString *limite)
{
    // Any result other than Numerotation::Ajoute is a failure; limite goes to numeroter, which
    // reports the table's id limit through it.
    if (numeroter(t, limite, 1, rt::db::Adding::Record) != Numerotation::Ajoute)
        return echec(t, failed);
    return 0;
}

// Reads the record of `id` on the id key: 0 found, 35 none, another code on
// a read error.
int lireParId(Table &t, qint64 id)
{
    // Clearing the buffer and memos first keeps fields of an earlier read from surviving next to
    // the key.
    t.record().clear();
    t.record().clearMemos();
    t.setInteger(QStringLiteral("ID"), id);
    const int rc = t.get(QStringLiteral("KEY_ID"));
    // A missing key is reported as kRecordNotFound, so callers can treat "no such id" apart from
    // real read errors with a single code.
    return rc == rt::db::kNotAvailable ? int(rt::db::kRecordNotFound) : rc;
}

// Trailing blanks are cut and letters upper-cased, so a padded or lower-case stored code still
// equals the upper-case constants.
QString lettre(const Record &r, const char *field) { return rt::db::trimRight(r.text(QString::fromLatin1(field))).toUpper(); }

// A picked breeding animal is looked up by the register row's IDCHIEN; if it has been deleted
// meanwhile, the entry succeeds without marking anything.
int entreeChoisie(rt::db::TableSet &tables, const Record &les, QString *failed)
{
    Table &rep = tables[REPRODUCTEURS()];
    const int rc = lireParId(rep, les.integer("IDCHIEN"));
    if (rc == rt::db::kRecordNotFound)
        return 0; // gone meanwhile: nothing to mark
    if (rc != 0)
        return echec(rep, failed, rc);
    // Only the presence field changes; every other field keeps the value just read.
    rep.setText(QStringLiteral("PRESENTELEVAGE"), PRESENCE_PRESENT);
    if (const int put = rep.put(); put != 0)
        return echec(rep, failed, put);
    return 0;
}

// Copies the register row's identity fields onto the new animal's buffer; the affix placement is
// always set to after the name.
void copierIdentite(Record &animal, const Record &les)
{
    for (const char *f : {"SEXE", "NOM", "AFFIXE", "RACE", "COULEUR", "POIL", "IDENTIFICATION_NUM"})
        animal.setText(QString::fromLatin1(f), les.text(QString::fromLatin1(f)));
    animal.setInteger("DATENAISSANCE", les.integer("DATENAISSANCE"));
    animal.setText("AFFIXEPLACE", AFFIXE_APRES);
}

// A new animal of a typed entry: its dog id, or 0 with the error in *rc.
qint32 creerAnimal(rt::db::TableSet &tables, const Record &les, QString *failed, QString *limite, int *rc)
{
    // Only the puppy origin selects CHIOTS; any other origin letter creates a breeding animal in
    // REPRODUCTEURS.
    const bool chiot = lettre(les, "FICHIERORIGINE") == ORIGINE_CHIOT;
    Table &t = tables[chiot ? CHIOTS() : REPRODUCTEURS()];
    t.record().clear();
    t.record().clearMemos();
    Record &a = t.record();
    copierIdentite(a, les);
    a.setInteger("DATECREATION", les.integer("DATECREATION"));
    // Both kinds take the supplier from FOURNISSEURID, but under different field names. A puppy
    // also copies the modification date, and a breeding animal is marked present.
    if (chiot) {
        a.setInteger("DATEMODIFICATION", les.integer("DATEMODIFICATION"));
        a.setInteger("ID_PRODUCTEUR", les.integer("FOURNISSEURID"));
    } else {
        a.setText("PRESENTELEVAGE", PRESENCE_PRESENT);
        a.setInteger("PRODUCTEURID", les.integer("FOURNISSEURID"));
    }
    // On failure the id returned is 0 and the error is in *rc, so callers must test rc rather than
    // the id.
    if ((*rc = ajouterNumerote(t, failed, limite)) != 0)
        return 0;
    const qint32 id = qint32(t.integer("ID"));
    // The table id given by numbering is turned into a dog id by that table's own mapping; an
    // empty result fails the save with kNotAvailable.
    const std::optional<qint32> chien = chiot ? idChienChiot(id) : idChienReproducteur(id);
    if (!chien) {
        *rc = echec(t, failed, rt::db::kNotAvailable);
        return 0;
    }
    return *chien;
}

// The order matters: the animal must exist before the register row can carry its dog id, and the
// links are added last, using that id.
int entreeSaisie(rt::db::TableSet &tables, const Contexte &c, QString *failed, QString *limite)
{
    Table &les = tables[LIVREES()];
    int rc = 0;
    const qint32 chien = creerAnimal(tables, les.record(), failed, limite, &rc);
    if (rc != 0)
        return rc;
    les.setInteger("IDCHIEN", chien);
    // Rewrites the register row in place, which needs the LIVREES buffer to still be positioned on
    // that row.
    if (const int put = les.put(); put != 0)
        return echec(les, failed, put);
    const qint32 fournisseur = qint32(les.integer("FOURNISSEURID"));
    if ((rc = ajouterLien(tables, chien, fournisseur, false, c.aujourdhui, failed, limite)) != 0)
        return rc;
    return ajouterLien(tables, chien, ID_TIERS_ELEVAGE, true, c.aujourdhui, failed, limite);
}

int sortie(rt::db::TableSet &tables, const Contexte &c, QString *failed)
{
    const Record les = tables[LIVREES()].record();
    const qint32 chien = qint32(les.integer("IDCHIEN"));
    // A register row with no dog id has no animal to update and no owner to change.
    if (chien == 0)
        return 0;
    const QString type = lettre(les, "TYPESORTIE");
    if (lettre(les, "FICHIERORIGINE") == ORIGINE_CHIOT) {
        Table &cht = tables[CHIOTS()];
        const std::optional<ChienRef> ref = chienDepuisId(chien);
        // The dog id is decoded back to a table and an id. One that does not decode to a puppy is
        // treated as not found, which leaves only the owner change below.
        const int rc = ref && ref->origine == ORIGINE_CHIOT ? lireParId(cht, ref->id) : int(rt::db::kRecordNotFound);
        if (rc != 0 && rc != rt::db::kRecordNotFound)
            return echec(cht, failed, rc);
        if (rc == 0) {
            cht.setInteger("DATESORTIE", les.integer("DATESORTIE"));
            cht.setText("CAUSESORTIE", type);
            cht.setInteger("ID_CLIENT", les.integer("CLIENTID"));
            if (const int put = cht.put(); put != 0)
                return echec(cht, failed, put);
        }
    } else {
        Table &rep = tables[REPRODUCTEURS()];
        // A breeding animal is read with the dog id stored on the register row used directly as
        // its ID.
        const int rc = lireParId(rep, chien);
        if (rc != 0 && rc != rt::db::kRecordNotFound)
            return echec(rep, failed, rc);
        if (rc == 0) {
            rep.setInteger("DATEMODIFICATION", c.aujourdhui);
            if (type == SORTIE_DECES)
                rep.setInteger("DATEDECES", les.integer("DATESORTIE"));
            // The presence code comes from the exit type and from the animal's own affix compared
            // with the kennel's affix.
            rep.setText("PRESENTELEVAGE", presenceSortie(type, rep.text("AFFIXE"), c.affixeElevage));
            if (const int put = rep.put(); put != 0)
                return echec(rep, failed, put);
        }
    }
    // Only a sale goes on to change the owner, and it does so even when neither table held the
    // animal.
    if (type != SORTIE_CESSION)
        return 0;
    return changerProprietaire(tables, chien, qint32(les.integer("CLIENTID")), c.aujourdhui, failed);
}

} // namespace

std::vector<const rt::db::TableDecl *> tables()
{
    return {&LIVREES(), &REPRODUCTEURS(), &CHIOTS(), &REPROD_PROP()};
}

bool affixeElevage(const QString &affixe, const QString &affixeElevage)
{
    // Both sides lose their trailing blanks and are compared without case in CP1252. For example,
    // "Du Val " equals "DU VAL".
    return rt::cp1252::compareNoCase(rt::db::trimRight(affixe), rt::db::trimRight(affixeElevage)) == 0;
}

QString presenceSortie(const QString &typeSortie, const QString &affixe, const QString &affixeDeLElevage)
{
    // A death gives the no-longer-present code whatever the affix; any other exit type chooses
    // between the kennel-bred and outside codes.
    if (rt::db::trimRight(typeSortie).toUpper() == SORTIE_DECES)
        return PRESENCE_PLUS_PRESENT;
    return affixeElevage(affixe, affixeDeLElevage) ? PRESENCE_ISSU : PRESENCE_EXTERIEUR;
}

int ajouterLien(rt::db::TableSet &tables, std::int32_t idChien, std::int32_t tiers, bool actuel,
                std::int32_t aujourdhui, QString *failed, QString *limite)
{
    Table &rpt = tables[REPROD_PROP()];
    // The buffer is cleared, so a new link holds only these four fields and the number given at
    // insertion.
    rpt.record().clear();
    rpt.setInteger("DATECREATION", aujourdhui);
    rpt.setInteger("IDCHIEN", idChien);
    rpt.setInteger("TIERSID", tiers);
    rpt.setText("ACTUEL", drapeau(actuel));
    return ajouterNumerote(rpt, failed, limite);
}

int changerProprietaire(rt::db::TableSet &tables, std::int32_t idChien, std::int32_t client,
                        std::int32_t aujourdhui, QString *failed)
{
    Table &rpt = tables[REPROD_PROP()];
    // The links first, then the writes: the read never walks rows it changed.
    std::vector<rt::db::Position> liens;
    rpt.record().clear();
    rpt.setInteger("IDCHIEN", idChien);
    // Positions on the dog's links through KEY_REPRODUCTEURID primed with IDCHIEN. The loop stops
    // at the first link of another dog or at the end of the key.
    int rc = rpt.setFromBuffer(QStringLiteral("KEY_REPRODUCTEURID"));
    while (rc == 0 && (rc = rpt.next()) == 0 && rpt.integer("IDCHIEN") == idChien)
        liens.push_back(rpt.position());
    // Reaching the end, or a dog with no links, is normal; any other code fails the change.
    if (rc != 0 && rc != rt::db::kNotAvailable)
        return echec(rpt, failed, rc);
    for (const rt::db::Position &p : liens) {
        // Each link is re-read by its saved position before it is written, so the put applies to
        // that exact row.
        if ((rc = rpt.reget(p)) != 0)
            return echec(rpt, failed, rc);
        // Links whose flag is already blank are left unwritten.
        if (!rt::db::trimRight(rpt.text("ACTUEL")).isEmpty()) {
            rpt.setText("ACTUEL", QString());
            if ((rc = rpt.put()) != 0)
                return echec(rpt, failed, rc);
        }
    }
    // No limite is passed here, so a new link past the id limit fails without that message.
    return ajouterLien(tables, idChien, client, true, aujourdhui, failed);
}

int appliquer(rt::db::TableSet &tables, const Contexte &c, QString *failed, QString *limite)
{
    // A change of the register row is an exit and an insert is an entry; any other request changes
    // nothing.
    if (c.requete == rt::request::Change)
        return sortie(tables, c, failed);
    if (c.requete != rt::request::Insert)
        return 0;
    const Record &les = tables[LIVREES()].record();
    // Only a breeding-origin entry with a picked animal skips creation; a puppy entry always
    // creates its animal.
    if (lettre(les, "FICHIERORIGINE") == ORIGINE_REPRODUCTEUR && c.animalChoisi)
        return entreeChoisie(tables, les, failed);
    return entreeSaisie(tables, c, failed, limite);
}

} // namespace common::registre
