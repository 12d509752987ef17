/*
 * Implements reindexing, erasing of all data and the starting rows that new data receives.
 * REINDEXATION rebuilds the keys of each table in tablesReindexees in turn and stops at the first
 * failure. RAZ_DONNEES first makes the safety copies in Securit and asks for confirmation. It then
 * reads the settings record from PROPRIETAIRES and recreates every table of tablesEffacees in one
 * call, seeding each one with lignesDeDepart. ensemencerDonneesNeuves adds the same starting rows
 * to the five tables of tablesEnsemencees. Both procedures go on only when DonneesLibres reports
 * the data obtained.
 */
#include "kennel/frame/reindex_erase.h"

#include "kennel/frame/backup_guard.h"

#include "common/backup/safety_copies.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace kennel {

using rt::db::Table;

namespace {

// Adds one row of texts to a table, the rest of the buffer blank.
int ajouter(Table &t, std::initializer_list<std::pair<const char *, QString>> valeurs)
{
    // Buffer and memos are cleared so that no value from the previous row carries into this one;
    // callers treat 0 as success, as their !rc tests show.
    t.record().clear();
    t.record().clearMemos();
    for (const auto &[champ, valeur] : valeurs)
        t.setText(QString::fromLatin1(champ), valeur);
    return t.add();
}

// Third party 1, the kennel, from the settings record; third party 2, the
// vet. Every field not named starts empty.
int ajouterTiers(Table &tie, const Table &zmx)
{
    // The date is read once, so both rows carry the same creation and modification day.
    const std::int32_t aujourdhui = rt::date::today();
    auto commun = [&](int id) {
        tie.record().clear();
        tie.record().clearMemos();
        tie.setInteger(QStringLiteral("ID"), id);
        tie.setInteger(QStringLiteral("DATECREATION"), aujourdhui);
        tie.setInteger(QStringLiteral("DATEMODIFICATION"), aujourdhui);
    };
    commun(1);
    // Third-party field on the left, settings field on the right: the kennel's CODEPOSTAL comes
    // from CP and its TELEPHONE from TELEPHONE_FIXE.
    const std::pair<const char *, const char *> depuisParametres[] = {
        {"NOM", "NOM_RESPONSABLE"}, {"PRENOM", "PRENOM_RESPONSABLE"}, {"ADRESSE", "ADRESSE1"},
        {"COMPLEMENT", "ADRESSE2"}, {"CODEPOSTAL", "CP"},              {"VILLE", "VILLE"},
        {"TELEPHONE", "TELEPHONE_FIXE"}, {"FAX", "FAX"},               {"MOBILE", "TELEPHONE_MOBILE"},
        {"EMAIL", "EMAIL"},         {"SITEWEB", "SITEWEB"},
    };
    for (const auto &[champ, parametre] : depuisParametres)
        tie.setText(QString::fromLatin1(champ), zmx.text(QString::fromLatin1(parametre)));
    // The kennel is marked as producer and owner but not client, while the vet row below gets "0"
    // for all three roles.
    tie.setText(QStringLiteral("AFFIXE"), zmx.text(QStringLiteral("AFFIXE")).left(50));
    tie.setText(QStringLiteral("PRODUCTEUR"), QStringLiteral("1"));
    tie.setText(QStringLiteral("PROPRIETAIRE"), QStringLiteral("1"));
    tie.setText(QStringLiteral("CLIENT"), QStringLiteral("0"));
    // If the kennel row fails, the vet row is not added and the failing code is returned.
    if (const int rc = tie.add())
        return rc;
    commun(2);
    tie.setText(QStringLiteral("NOM"), QStringLiteral("VETERINAIRE"));
    for (const char *role : {"PRODUCTEUR", "PROPRIETAIRE", "CLIENT"})
        tie.setText(QString::fromLatin1(role), QStringLiteral("0"));
    return tie.add();
}

} // namespace

std::vector<const rt::db::TableDecl *> tablesEnsemencees()
{
    using namespace common;
    return {&AFFIXES(), &SOIGNANTS(), &TIERS(), &TYPESOINS(), &TYPEVACCINS()};
}

// Chooses the rows by comparing the table's declaration address. Most lists start with an empty
// row before their named entry: TYPEVACCINS gets a blank code and label, then "R" and "Rage". A
// table outside the five gets nothing and returns 0. The first failed add stops the rest.
int lignesDeDepart(Table &t, const Table &zmx)
{
    using namespace common;
    const rt::db::TableDecl *d = &t.decl();
    int rc = 0;
    if (d == &AFFIXES()) {
        rc = ajouter(t, {{"LIBELLE", {}}});
    } else if (d == &SOIGNANTS()) {
        rc = ajouter(t, {{"LIBELLE", {}}});
        if (!rc)
            rc = ajouter(t, {{"LIBELLE", QStringLiteral("Fait à l'élevage")}});
    } else if (d == &TIERS()) {
        rc = ajouterTiers(t, zmx);
    } else if (d == &TYPESOINS()) {
        rc = ajouter(t, {{"LIBELLE", {}}});
        if (!rc)
            rc = ajouter(t, {{"LIBELLE", QStringLiteral("Vaccination")}});
    } else if (d == &TYPEVACCINS()) {
        rc = ajouter(t, {{"CODE", {}}, {"LIBELLE", {}}});
        if (!rc)
            rc = ajouter(t, {{"CODE", QStringLiteral("R")}, {"LIBELLE", QStringLiteral("Rage")}});
    }
    return rc;
}

// Opens the five tables, adds their rows inside common::enTransaction and closes all five on every
// path. The result is empty on success, or else the error text of the first table that failed to
// open or to add.
QString ensemencerDonneesNeuves(rt::db::TableSet &tables, const Table &zmx)
{
    std::vector<Table *> ensemencees;
    for (const rt::db::TableDecl *d : tablesEnsemencees())
        ensemencees.push_back(&tables[*d]);
    auto fermer = [&] {
        for (Table *t : ensemencees)
            t->close();
    };
    for (Table *t : ensemencees)
        if (t->open() != rt::db::kOk) {
            const QString echec = common::texteErreurTable(*t, QStringLiteral(" CheckOpen "));
            fermer();
            return echec;
        }
    // The loop ends at the first table whose rows fail, returning that table's text; an empty text
    // means every row was added.
    const QString echec = common::enTransaction(tables, ensemencees, [&] {
        for (Table *t : ensemencees)
            if (lignesDeDepart(*t, zmx) != rt::db::kOk)
                return common::texteErreurTable(*t, QStringLiteral(" Add "));
        return QString();
    });
    fermer();
    return echec;
}

namespace {

// A message with no title and, unless an icon is given, no icon.
void annoncer(const QString &texte, rt::msg::Icon icone = rt::msg::Icon::None)
{
    rt::msg::show(QString(), texte, icone);
}

} // namespace

std::vector<const rt::db::TableDecl *> tablesReindexees()
{
    using namespace common;
    return {&AFFIXES(),         &ALIMENTATION(),   &ALIM_MARQUE(),          &CHALEURS(),    &CHIOTS(),
            &CHIOTS_POIDS(),    &COULEURS(),       &DESCENDANCE(),          &EXPOSITIONS(), &EXPOS_CLASSES(),
            &EXPOS_QUALIFICATIFS(), &LIVREES(),    &MISESBAS(),             &POILS(),       &RACES(),
            &REPRODUCTEURS(),   &REPROD_PROP(),    &SAILLIES(),             &SOIGNANTS(),   &SOINS(),
            &TIERS(),           &TRAVAILCATEGORIE(), &TRAVAILCONCOURS(),    &TRAVAILQUALIFICATIFS(),
            &TRAVAILTYPE(),     &TYPESOINS(),      &TYPEVACCINS()};
}

std::vector<const rt::db::TableDecl *> tablesEffacees()
{
    using namespace common;
    return {&AFFIXES(),        &ALIMENTATION(),    &ALIM_MARQUE(),      &CHALEURS(),        &CHIOTS(),
            &CHIOTS_POIDS(),   &COULEURS(),        &DESCENDANCE(),      &EXPOSITIONS(),     &EXPOS_CLASSES(),
            &EXPOS_QUALIFICATIFS(), &EXPOS_TITRES(), &FICHIER_LIBRE_6(), &FICHIER_LIBRE_7(), &FICHIER_LIBRE_8(),
            &FICHIER_LIBRE_9(), &FICHIER_LIBRE_10(), &LIVREES(),        &MEDICAMENTS(),     &MISESBAS(),
            &NEWS(),           &POILS(),           &PROGESTERONE(),     &RACES(),           &REPRODUCTEURS(),
            &REPROD_PROP(),    &SAILLIES(),        &SOIGNANTS(),        &SOINS(),           &TIERS(),
            &TRAVAILCATEGORIE(), &TRAVAILCONCOURS(), &TRAVAILQUALIFICATIFS(), &TRAVAILTYPE(), &TRAVAILTITRES(),
            &TYPESOINS(),      &TYPEVACCINS(),
            // The temperature readings and the prescriptions point at
            // animals and care records whose ids start again at 1: kept,
            // they would attach themselves to the new records.
            &TEMPERATURE(),    &MEDOCPRECRIPTION()};
}

// Builds the copy list for counter n. With n = 42, "Fichiers/Chiots.tps" is copied to "Securit/42
// - Chiots.tps", while Sante is copied to "Securit/42 -Sante.tps", with no space after the dash.
// The last three files go to fixed names in Securit, with no counter, and carry a text of their
// own in the third member.
std::vector<common::CopieSecurite> copiesSecurite(qint64 n)
{
    const QString num = QStringLiteral("Securit/") + QString::number(n);
    std::vector<common::CopieSecurite> c;
    for (const char *nom : {"Chiots.tps", "Compta.tps", "Expos.tps", "Facturation.tps", "LivreES.tps", "News.txt",
                            "Reprod.tps", "Reprod_Prop.tps"})
        c.push_back({QStringLiteral("Fichiers/") + nom, num + QStringLiteral(" - ") + nom, {}});
    c.push_back({QStringLiteral("Fichiers/Sante.tps"), num + QStringLiteral(" -Sante.tps"), {}});
    for (const char *nom : {"Tiers.tps", "Travail.tps", "FichiersLibres.tps"})
        c.push_back({QStringLiteral("Fichiers/") + nom, num + QStringLiteral(" - ") + nom, {}});
    c.push_back({"Fichiers/BaseWinSISCAT.tps", "Securit/BaseWinSISCAT.tps", " Copie BaseWinSISCAT"});
    c.push_back({"Fichiers/ID_SZ.tps", "Securit/ID_SZ.tps", " Copie ID_SZ"});
    c.push_back({"Fichiers/Communes.tps", "Securit/Communes.tps", " Copie Communes"});
    return c;
}

QString faireCopiesSecurite(qint64 n) { return common::faireCopiesSecurite(copiesSecurite(n)); }

rt::Task<> REINDEXATION(rt::Context &ctx)
{
    DonneesLibres libres(ctx, QStringLiteral("réindexer les fichiers"));
    if (!libres.obtenues())
        co_return;
    auto &tables = ctx.local<rt::db::TableSet>();
    {
        // The busy cursor lasts only for this block, so the final message appears with the normal
        // cursor.
        rt::win::BusyCursor attente;
        for (const rt::db::TableDecl *d : tablesReindexees()) {
            Table &t = tables[*d];
            // A missing table is not created: what follows is not rebuilt.
            int rc = t.buildKeys();
            if (rc == rt::db::kOk)
                rc = ouvrirTable(t, 0x12);
            // The table is closed before rc is checked, so a failure does not leave it open.
            t.close();
            if (rc != rt::db::kOk) {
                annoncer(common::texteErreurTable(t, QStringLiteral(" - ")) + QStringLiteral("||La réindexation est interrompue."),
                         rt::msg::Icon::Hand);
                co_return;
            }
        }
    }
    annoncer(QStringLiteral("Re-indexation des fichiers terminée"));
}

rt::Task<> RAZ_DONNEES(rt::Context &ctx)
{
    DonneesLibres libres(ctx, QStringLiteral("effacer les données"));
    if (!libres.obtenues())
        co_return;
    // Nothing is erased unless every safety copy was made.
    QString echec;
    {
        rt::win::BusyCursor attente;
        // Copies are named after the launch counter, so each erase keeps its own set beside
        // earlier ones.
        echec = faireCopiesSecurite(common::NB_UTILISATIONS);
    }
    if (!echec.isEmpty()) {
        annoncer(echec + common::kAucuneDonneeEffacee, rt::msg::Icon::Hand);
        co_return;
    }
    // The question comes after the copies, so declining leaves the copies made but erases nothing.
    if (!common::confirmerEffacementDefinitif())
        co_return;

    auto &tables = ctx.local<rt::db::TableSet>();
    // The settings table is not in the erase list. It is opened and its record read so that
    // lignesDeDepart can copy the kennel's details into the new TIERS rows.
    Table &zmx = tables[common::PROPRIETAIRES()];
    common::EnregistrementParametres parametres(zmx);
    std::vector<Table *> effacees;
    for (const rt::db::TableDecl *d : tablesEffacees())
        effacees.push_back(&tables[*d]);
    auto fermer = [&] {
        for (Table *t : effacees)
            t->close();
        zmx.close();
    };
    // Every table is created anew in one transaction: an error leaves every
    // record where it was.
    {
        rt::win::BusyCursor attente;
        // Open, read, then recreate; each failure records its table's error with the operation
        // that failed, and fermer then closes every table whatever the outcome.
        if (ouvrirTable(zmx) != rt::db::kOk) {
            echec = common::texteErreurTable(zmx, QStringLiteral(" CheckOpen "));
        } else if (parametres.lire() != rt::db::kOk) {
            echec = common::texteErreurTable(zmx, QStringLiteral(" Next "));
        } else {
            echec = common::recreerEnTransaction(tables, effacees, {&zmx},
                                                 [&](Table &t) { return lignesDeDepart(t, zmx); });
        }
        fermer();
    }
    if (!echec.isEmpty()) {
        annoncer(echec + common::kAucuneDonneeEffacee, rt::msg::Icon::Hand);
        co_return;
    }
    annoncer(QStringLiteral("Effacement des fichiers terminé"));
}

ZK_PROCEDURE(REINDEXATION);
ZK_PROCEDURE(RAZ_DONNEES);

} // namespace kennel
