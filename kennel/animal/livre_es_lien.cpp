/*
 * Keeps the kennel's entry/exit register (`LIVREES`) and the animal's owner link to its producer
 * (`REPROD_PROP`) in step with the breeding animal as the form saves it. RegistreEtLien follows
 * the form's steps in order: `ouverture` keeps the request and producer at opening;
 * `avantEcriture` may run the completion form for a missing register entry and can cancel the
 * save; `ecrire` writes the entry and the link inside the save; `ecrit` takes the stored animal as
 * the new starting point. PieceRegistreEtLien hooks these into the animal form.
 */
#include "kennel/animal/livre_es_lien.h"

#include "common/opening/checkopen.h"
#include "kennel/animal/extensions.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/numbering.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"

namespace kennel::registre {

using rt::db::Record;
using rt::db::Table;

namespace {

// Trailing blanks are dropped and case ignored, so "present " and "PRESENT" both count.
bool presentOuRetraite(const QString &presence)
{
    const QString p = rt::db::trimRight(presence).toUpper();
    return p == common::PRESENCE_PRESENT || p == common::PRESENCE_RETRAITE;
}

// The first entry of the animal in the register (its dog id), made current;
// 0 found, 35 none, another code on a read error.
int trouverEntree(Table &les, qint32 idChien)
{
    les.record().clear();
    les.setInteger("IDCHIEN", idChien);
    const int rc = les.get("KEY_IDCHIEN");
    // A missing key value is treated like a missing row, so callers only tell found, none and real
    // errors apart.
    return rc == rt::db::kNotAvailable ? rt::db::kRecordNotFound : rc;
}

} // namespace

Travaux travauxSauvegarde(int requete, const QString &presence, qint32 producteur, qint32 producteurOuverture)
{
    Travaux t;
    // Any other request (a select, a delete) leaves every task off.
    if (requete != rt::request::Insert && requete != rt::request::Change)
        return t;
    t.entreeRegistre = presentOuRetraite(presence);
    // Example: a Change opened with producer 12 and saved with 30 gives Deplacer; saved with 12
    // again it gives no link work.
    if (requete == rt::request::Insert && producteur != 0)
        t.lien = Lien::Ajouter;
    else if (requete == rt::request::Change && producteur != producteurOuverture)
        t.lien = Lien::Deplacer;
    return t;
}

void copierAnimal(Record &entree, const Record &animal, std::int32_t aujourdhui)
{
    entree.setInteger("DATEMODIFICATION", aujourdhui);
    for (const char *f : {"SEXE", "NOM", "AFFIXE", "RACE", "COULEUR", "POIL"})
        entree.setText(QString::fromLatin1(f), animal.text(QString::fromLatin1(f)));
    // The register keeps at most 20 characters of the identification.
    entree.setText("IDENTIFICATION_NUM", rt::db::trimRight(animal.text("IDENTIFICATION_NUM")).left(20));
    entree.setInteger("DATENAISSANCE", animal.integer("DATENAISSANCE"));
}

void primerEntree(Record &entree, const Record &animal, std::int32_t aujourdhui)
{
    entree.clear();
    entree.clearMemos();
    entree.setInteger("DATECREATION", animal.integer("DATECREATION"));
    // The entry date is the animal's creation date, not today.
    entree.setInteger("DATEENTREE", animal.integer("DATECREATION"));
    entree.setInteger("IDCHIEN", animal.integer("ID"));
    entree.setText("FICHIERORIGINE", common::ORIGINE_REPRODUCTEUR);
    // The supplier the completion form starts from.
    entree.setInteger("FOURNISSEURID", animal.integer("PRODUCTEURID"));
    copierAnimal(entree, animal, aujourdhui);
}

void RegistreEtLien::ouverture(int requete, qint32 producteur)
{
    requete_ = requete;
    producteurOuverture_ = producteur;
    // A completed entry from an earlier opening is never carried over.
    entree_.reset();
}

rt::Task<bool> RegistreEtLien::avantEcriture(const Record &animal)
{
    const Travaux t = travauxSauvegarde(requete_, animal.text("PRESENTELEVAGE"), qint32(animal.integer("PRODUCTEURID")),
                                        producteurOuverture_);
    // A prepared entry is reused, so a second save attempt does not ask again.
    if (!t.entreeRegistre || entree_)
        co_return true;
    rt::db::TableSet &set = ctx_.local<rt::db::TableSet>();
    Table &les = set[common::LIVREES()];
    {
        // The table is open only for the lookup; the record buffer keeps the primed entry
        // afterwards.
        const common::OpenTables open(set, {&common::LIVREES()}, 1);
        if (trouverEntree(les, qint32(animal.integer("ID"))) == 0)
            co_return true; // refreshed at the write, without a window
    }
    primerEntree(les.record(), animal, rt::date::today());
    const int requete = ctx_.GLOBALREQUEST;
    // The procedure reads the global request, so it is set to Select for the call and restored
    // after it, whatever the procedure leaves there.
    ctx_.GLOBALREQUEST = rt::request::Select;
    ctx_.GLOBALRESPONSE = rt::response::None;
    co_await common::callProcedure(ctx_, QStringLiteral("ComplementLivreES"));
    ctx_.GLOBALREQUEST = requete;
    // The completion form ends completed once its checks pass; ended
    // otherwise (a close-down) the save does not go on.
    const bool complete = ctx_.GLOBALRESPONSE == rt::response::Completed;
    ctx_.GLOBALRESPONSE = rt::response::None;
    if (!complete)
        co_return false;
    // A copy of the completed buffer, since `ecrire` reuses the same buffer for its lookup.
    entree_ = les.record();
    co_return true;
}

std::vector<const rt::db::TableDecl *> RegistreEtLien::tables()
{
    // The tables `ecrire` writes, opened by the form's save around it.
    return {&common::LIVREES(), &common::REPROD_PROP()};
}

int RegistreEtLien::ecrire(const Record &animal, QString *echec)
{
    const qint32 id = qint32(animal.integer("ID"));
    const qint32 producteur = qint32(animal.integer("PRODUCTEURID"));
    const Travaux t = travauxSauvegarde(requete_, animal.text("PRESENTELEVAGE"), producteur, producteurOuverture_);
    const std::int32_t aujourdhui = rt::date::today();
    rt::db::TableSet &set = ctx_.local<rt::db::TableSet>();

    if (t.entreeRegistre) {
        Table &les = set[common::LIVREES()];
        *echec = les.decl().messageName();
        const int rc = trouverEntree(les, id);
        if (rc == 0) {
            copierAnimal(les.record(), animal, aujourdhui);
            if (const int put = les.put(); put != 0)
                return put;
        } else if (rc == rt::db::kRecordNotFound) {
            // A new entry starts from the completion form's values when there are any, else from a
            // fresh priming.
            if (entree_)
                les.record() = *entree_;
            else
                primerEntree(les.record(), animal, aujourdhui);
            // The animal's values as saved, whatever the completion form
            // left in them; its dog id above all.
            les.setInteger("IDCHIEN", id);
            les.setText("FICHIERORIGINE", common::ORIGINE_REPRODUCTEUR);
            copierAnimal(les.record(), animal, aujourdhui);
            // Anything but a new numbered row fails; with no error code on the table,
            // kNotAvailable is returned so the save still fails.
            if (common::numeroter(les) != common::Numerotation::Ajoute)
                return les.errorCode() ? les.errorCode() : rt::db::kNotAvailable;
        } else {
            return rc;
        }
    }

    if (t.lien != Lien::Aucun) {
        Table &rpt = set[common::REPROD_PROP()];
        *echec = rpt.decl().messageName();
        rpt.record().clear();
        rpt.setInteger("IDCHIEN", id);
        // An add looks for the new producer's link; a move looks for the old producer's link, to
        // rewrite it.
        rpt.setInteger("TIERSID", t.lien == Lien::Ajouter ? producteur : producteurOuverture_);
        const int rc = rpt.get("KEY_CONTROLE");
        if (rc != 0 && rc != rt::db::kRecordNotFound && rc != rt::db::kNotAvailable)
            return rc;
        if (t.lien == Lien::Deplacer) {
            // No link of the old producer (none before, or removed by the
            // user): nothing to move.
            if (rc == 0) {
                rpt.setInteger("TIERSID", producteur);
                if (const int put = rpt.put(); put != 0)
                    return put;
            }
        } else if (rc != 0) {
            rpt.record().clear();
            rpt.setInteger("DATECREATION", aujourdhui);
            rpt.setInteger("IDCHIEN", id);
            rpt.setInteger("TIERSID", producteur);
            rpt.setText("ACTUEL", QString()); // a former owner, not the current one
            rpt.setInteger("RANG", 0);
            if (common::numeroter(rpt) != common::Numerotation::Ajoute)
                return rpt.errorCode() ? rpt.errorCode() : rt::db::kNotAvailable;
        }
    }
    return 0;
}

void RegistreEtLien::ecrit(const Record &animal)
{
    // A later save in the same opening changes the animal rather than inserting it, so it adds no
    // second link.
    requete_ = rt::request::Change; // the animal is stored now
    // Committed: a further save of this opening starts from what is stored.
    producteurOuverture_ = qint32(animal.integer("PRODUCTEURID"));
    entree_.reset();
}

} // namespace kennel::registre

// --- The piece of the animal form ----------------------------------------------

namespace kennel {
namespace {

class PieceRegistreEtLien : public AnimalFormExtension {
public:
    void opened(FicheReproducteur &form) override
    {
        // Each opening starts a fresh state in the form's context.
        etat_.emplace(form.context());
        etat_->ouverture(form.originalRequest(), form.producteurOuverture());
    }
    rt::Task<bool> beforeSave(FicheReproducteur &form) override
    {
        // Before any opening there is no state, and the save goes on untouched.
        if (!etat_)
            co_return true;
        co_return co_await etat_->avantEcriture(form.record());
    }
    std::vector<const rt::db::TableDecl *> saveTables(FicheReproducteur &form) override
    {
        (void)form;
        return registre::RegistreEtLien::tables();
    }
    int writeWithin(FicheReproducteur &form, QString *failed) override
    {
        // Without a state nothing is written here and 0 lets the save go on.
        return etat_ ? etat_->ecrire(form.record(), failed) : 0;
    }
    void saved(FicheReproducteur &form) override
    {
        if (etat_)
            etat_->ecrit(form.record());
    }

private:
    std::optional<registre::RegistreEtLien> etat_;
};

} // namespace

ZK_ANIMAL_FORM_EXTENSION(PieceRegistreEtLien);

} // namespace kennel
