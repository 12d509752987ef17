/*
 * Writes the data script lignes.php into the template copy: a PHP file that the install page runs
 * over its mysqli connection $db to empty the site's tables and insert the breeder's rows.
 * MakeSqlReproducteurs first makes sure the copy is ready and opens the line file. It then writes
 * the header and the fixed menu, and runs six links in order; each link reads one table through a
 * progress window and writes one insert call per published record. The links share state: the
 * breeders link fills the menu tree, the set of published animal ids and the producers' ids, and
 * the third parties link filters on these after lireProprietaires adds the animals' owners. The
 * file is committed only after the last link ends.
 */
#include "kennel/website/script_donnees.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/website/maquette.h"
#include "kennel/website/valeurs_site.h"
#include "runtime/context.h"
#include "runtime/cp1252.h"
#include "runtime/line_file.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/progress.h"
#include "runtime/storage/tableset.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <set>

namespace kennel::site {

using rt::db::Record;
using rt::db::Table;

namespace {

// Fixed-width comment rules used by the section titles: the short one is "// " plus 56 dashes (59
// characters), the medium one 49 characters and the long one 60.
const QString kRegleCourte = QStringLiteral("// ") + QString(56, u'-');
const QString kRegleMoyenne = QStringLiteral("//") + QString(47, u'-');
const QString kRegleLongue = QStringLiteral("//") + QString(58, u'-');

// Pads, or cuts, "// " plus the text to 31 characters and closes it with '*', so each boxed line
// matches the 32-character star lines around it. Example: "Données du site de l'élevage" has 28
// characters, so with "// " it fills all 31 and the star lands at 32.
QString ligneBoite(const QString &texte)
{
    return (QStringLiteral("// ") + texte).leftJustified(31, u' ', true) + u'*';
}

// DELETE rather than TRUNCATE: the install page runs the whole script in one
// transaction, which a TRUNCATE would end by committing the emptied table.
QString vider(const QString &table)
{
    return QStringLiteral("mysqli_query($db,\"DELETE FROM `%1`\");").arg(table);
}

// Shorthands that read one field by name and format it for the script as text, number or date; d
// narrows the stored integer to a 32-bit day number before formatting.
QString t(const Record &r, const char *champ) { return texte(r.text(QLatin1String(champ))); }
QString n(const Record &r, const char *champ) { return nombre(r.integer(QLatin1String(champ))); }
QString d(const Record &r, const char *champ) { return date(std::int32_t(r.integer(QLatin1String(champ)))); }

// A breed's six submenu pages. The index is ArbreMenu::branche's column: 0 females, 1 males, 2
// stud dogs, 5 memories. branche never returns 3 or 4, so no animal is placed under those two
// pages.
const char *const kPagesRace[6] = {"femelles.php", "males.php", "etalons.php",
                                   "chiots.php",   "portees.php", "souvenirs.php"};

// One elev_menu row: id, the label written three times, page, parent id and item (an animal id, or
// 0 for a plain entry).
QStringList ligneMenu(std::int64_t id, const QString &libelle, const QString &page, std::int64_t parent,
                      std::int64_t item)
{
    return {nombre(id), libelle, libelle, libelle, page, nombre(parent), nombre(item)};
}

} // namespace

QString cheminScript() { return rt::paths::resolve(QStringLiteral("Maquette_SiteWeb\\sql\\lignes.php")); }

QStringList entete()
{
    const QString etoiles = QStringLiteral("//") + QString(30, u'*');
    // The script lies in the site's public folder: called from anywhere but
    // the install page, which runs it over its connection $db, it does
    // nothing (and so prints no error naming the server's folders).
    QStringList l = {QStringLiteral("<?php"),
                     etoiles,
                     ligneBoite(QStringLiteral("Données du site de l'élevage")),
                     ligneBoite(QStringLiteral("Écrites par ZembKennel")),
                     etoiles,
                     QStringLiteral("if (!isset($db) || !($db instanceof mysqli)) { return; } "
                                    "// rien hors de la page d'installation"),
                     kRegleCourte};
    // Only these four tables are emptied in the header; elev_tiers, elev_expos and elev_travail
    // are emptied by lignesVidage just before their own links.
    const char *const tables[4] = {"elev_menu", "elev_reproducteurs", "elev_saillies", "elev_chiots"};
    for (int i = 0; i < 4; ++i) {
        const QString table = QLatin1String(tables[i]);
        // The first title quotes the name plainly, the three others with
        // backslashes: the comments read so in every script the site knows.
        l << (i == 0 ? QStringLiteral("// On vide la table \"%1\" existante").arg(table)
                     : QStringLiteral("// On vide la table \\\"%1\\\" existante").arg(table))
          << kRegleCourte << vider(table) << (i < 3 ? kRegleCourte : kRegleLongue);
    }
    // The long rule that closes the fourth block leads into this title of the fixed-menu rows.
    l << QStringLiteral("// On insere les lignes \"fixes\" dans la table \"elev_menu\"") << kRegleLongue;
    return l;
}

// The block that empties `table` and titles the inserts that follow; `quoi` names those rows in
// the title.
QStringList lignesVidage(const QString &table, const QString &quoi)
{
    return {kRegleCourte,
            QStringLiteral("// On vide la table \"%1\" existante").arg(table),
            kRegleCourte,
            vider(table),
            kRegleMoyenne,
            QStringLiteral("// On insere les %1 dans la table \"%2\"").arg(quoi, table),
            kRegleMoyenne};
}

// Twelve fixed entries get ids 1 to 12: "Accueil" is the root (parent 0) and the others hang under
// it (parent 1). Then come five year entries, ids 13 to 17, under "Nos résultats" (id 9). For a
// current year Y they read Y, Y-1, …, Y-4, all pointing to resultats.php.
QStringList menuFixe(std::int32_t aujourdhui)
{
    struct Fixe {
        const char *libelle, *page;
        int parent;
    };
    static const Fixe fixes[12] = {
        {"Accueil", "accueil.php", 0},         {"Actualités", "actual.php", 1},
        {"Nos femelles", "femelles.php", 1},   {"Nos mâles", "males.php", 1},
        {"Etalons utilisés", "etalons.php", 1}, {"Nos chiots", "chiots.php", 1},
        {"Portées à venir", "portees.php", 1}, {"Souvenirs", "souvenirs.php", 1},
        {"Nos résultats", "resultats.php", 1}, {"En images", "images.php", 1},
        {"Liens", "liens.php", 1},             {"Contacts", "contacts.php", 1}};
    QStringList l;
    for (int i = 0; i < 12; ++i)
        l << appelLigne(QStringLiteral("elev_menu"), ligneMenu(i + 1, QString::fromUtf8(fixes[i].libelle),
                                                               QLatin1String(fixes[i].page), fixes[i].parent, 0));
    const int annee = rt::date::year(aujourdhui);
    for (int i = 0; i < 5; ++i)
        l << appelLigne(QStringLiteral("elev_menu"),
                        ligneMenu(13 + i, QString::number(annee - i), QStringLiteral("resultats.php"), 9, 0));
    return l;
}

int ArbreMenu::branche(const QString &sexe, const QString &presence)
{
    const QString p = presence.trimmed().toUpper();
    const QString s = sexe.trimmed().toUpper();
    if (p == u"E" || p == u"I")
        return -1;
    if (p == u"N")
        return 5; // memories, whatever the sex
    if (s == u"M")
        return p == u"X" ? 2 : 1;
    if (s == u"F")
        return 0;
    return -1;
}

// Returns no rows, one row, six rows or seven rows. The first animal of a breed also creates that
// breed's six entries, with fresh ids from compteur_. The breed is trimmed and compared after
// CP1252 case folding, so "Beagle" and "BEAGLE" share one entry.
std::vector<QStringList> ArbreMenu::lignes(const AnimalMenu &a)
{
    std::vector<QStringList> rows;
    const QString race = a.race.trimmed();
    const QString cle = rt::cp1252::foldCase(race);
    auto it = races_.find(cle);
    if (it == races_.end()) {
        std::array<std::int64_t, 6> ids{};
        for (int i = 0; i < 6; ++i) {
            ids[size_t(i)] = ++compteur_;
            // The parent is 3 + i, the fixed page of that column: the females' breed entry goes
            // under id 3 ("Nos femelles"), the memories' one under id 8 ("Souvenirs").
            rows.push_back(ligneMenu(ids[size_t(i)], race, QLatin1String(kPagesRace[i]), 3 + i, 0));
        }
        it = races_.emplace(cle, ids).first;
    }
    const int b = branche(a.sexe, a.presence);
    // The animal's own row points to fiches.php and carries its id as item, under the breed entry
    // of its column.
    if (b >= 0)
        rows.push_back(ligneMenu(++compteur_, texte(a.nom), QStringLiteral("fiches.php"), it->second[size_t(b)], a.id));
    return rows;
}

// The values of an elev_reproducteurs row, by position (32 in all); position 26 is always written
// blank.
QStringList valeursReproducteur(const Record &r)
{
    return {n(r, "ID"),
            t(r, "NOM"),
            t(r, "AFFIXE"),
            t(r, "AFFIXEPLACE"),
            t(r, "RACE"),
            t(r, "VARIETE"),
            t(r, "POIL"),
            t(r, "COULEUR"),
            decimal(r.decimal(QStringLiteral("TAILLE"))),
            decimal(r.decimal(QStringLiteral("POIDS"))),
            t(r, "SEXE"),
            d(r, "DATENAISSANCE"),
            d(r, "DATEDECES"),
            t(r, "IDENTIFICATION_NUM"),
            t(r, "PRESENTELEVAGE"),
            n(r, "PEREID"),
            n(r, "MEREID"),
            n(r, "PRODUCTEURID"),
            t(r, "PHOTO"),
            t(r, "LIENDATABASE"),
            t(r, "LOF_NUM"),
            t(r, "HANCHESRESULT"),
            t(r, "COUDESRESULT"),
            t(r, "OCCULAIRERESULT"),
            t(r, "ADNRESULTPERE"),
            QString(),
            t(r, "COTATION"),
            t(r, "CHAMPLIBRE1"),
            t(r, "CHAMPLIBRE2"),
            t(r, "CHAMPLIBRE3"),
            t(r, "CHAMPLIBRE4"),
            t(r, "CHAMPLIBRE5")};
}

QStringList valeursSaillie(const Record &r)
{
    // The expected whelping date is a day number kept in a LONG; a mating
    // without one has both dates blank, not 56 days after day zero.
    const auto prevue = std::int32_t(r.integer(QStringLiteral("DATEPREVISIONMISEBAS")));
    return {n(r, "ID"),
            d(r, "DATESAILLIE"),
            n(r, "IDMALEREPRODUCTEUR"),
            n(r, "IDCHIENNE"),
            date(prevue),
            prevue > 0 ? date(prevue + 56) : QString(),
            t(r, "RACE"),
            t(r, "LIENPEDIGREE")};
}

// A puppy born after `aujourdhui` is left out, as is one whose exit cause reads "D". A birth day
// of 0 is never after today, so such a puppy is published.
bool chiotPublie(const Record &r, std::int32_t aujourdhui)
{
    if (r.integer(QStringLiteral("DATENAISSANCE")) > aujourdhui)
        return false;
    return texte(r.text(QStringLiteral("CAUSESORTIE"))) != u"D";
}

QStringList valeursChiot(const Record &r)
{
    // A puppy without a photo but with a non-zero exit date is shown with the picture
    // puppy_vendu.jpg.
    QString photo = t(r, "PHOTO");
    if (photo.trimmed().isEmpty() && r.integer(QStringLiteral("DATESORTIE")) != 0)
        photo = QStringLiteral("puppy_vendu.jpg");
    return {n(r, "ID"),
            t(r, "NOM"),
            t(r, "AFFIXE"),
            t(r, "AFFIXEPLACE"),
            t(r, "RACE"),
            t(r, "VARIETE"),
            t(r, "POIL"),
            t(r, "COULEUR"),
            decimal(r.decimal(QStringLiteral("POIDS"))),
            t(r, "SEXE"),
            d(r, "DATENAISSANCE"),
            t(r, "IDENTIFICATION_NUM"),
            n(r, "ID_PERE"),
            t(r, "NOMCOMPLETPERE"),
            n(r, "ID_MERE"),
            t(r, "NOMCOMPLETMERE"),
            photo,
            t(r, "LOF_DOSSIER_NUM"),
            t(r, "ADN_DOSSIER_NUM"),
            t(r, "CAUSESORTIE"),
            n(r, "ID_RESERVATION")};
}

// 18 values; positions 6, 7 and 11 to 14 are always written blank, so those columns of elev_tiers
// stay empty on the site.
QStringList valeursTiers(const Record &r)
{
    return {n(r, "ID"),          t(r, "CIVILITE"), t(r, "NOM"),     t(r, "PRENOM"),  t(r, "AFFIXE"),
            QString(),           QString(),        t(r, "CODEPOSTAL"), t(r, "VILLE"), t(r, "PAYS"),
            QString(),           QString(),        QString(),       QString(),       t(r, "SITEWEB"),
            t(r, "PRODUCTEUR"),  t(r, "PROPRIETAIRE"), t(r, "CLIENT")};
}

// The class abbreviation is looked up by the caller (blank when unknown); the date is formatted by
// dateMois, unlike the d() dates.
QStringList valeursExpo(const Record &r, const QString &abreviationClasse)
{
    return {n(r, "ID"),
            n(r, "IDCHIEN"),
            dateMois(std::int32_t(r.integer(QStringLiteral("DATE")))),
            t(r, "LIEU"),
            t(r, "TYPE"),
            t(r, "JUGE"),
            texte(abreviationClasse),
            t(r, "CLASSEMENT"),
            t(r, "QUALIFICATIF"),
            t(r, "TITRE"),
            t(r, "PHOTO"),
            memo(r.memo(QStringLiteral("COMMENTAIRES")))};
}

QStringList valeursTravail(const Record &r)
{
    return {n(r, "ID"),
            n(r, "IDCHIEN"),
            dateMois(std::int32_t(r.integer(QStringLiteral("DATE")))),
            t(r, "LIEU"),
            t(r, "TYPE"),
            t(r, "CATEGORIE"),
            t(r, "JUGE"),
            t(r, "RESULTATS"),
            t(r, "CLASSEMENT"),
            t(r, "QUALIFICATIF"),
            t(r, "TITRE"),
            t(r, "PHOTO"),
            memo(r.memo(QStringLiteral("COMMENTAIRES")))};
}

namespace {

// One link of the chain: its table read in one order, its records taken a
// slice per tick of its progress window.
struct Maillon {
    // Also the section under which the progress window's placement is restored and saved in the
    // kennel ini.
    QString nom; // the window's placement section
    const rt::db::TableDecl *table;
    // Key name resolved through keyIndex; the link's records are read in that key's order.
    QString cle; // empty: the table's own order
    // How many records the progress window processes per tick.
    int parTick;
    // Writes the lines of the record read; false when a write failed.
    std::function<bool(Table &)> prendre;
    // The name a read error gives (none: the table's): the show link is
    // known to the users by its classes.
    QString nomLecture{};
};

// A read error is already warned about inside lancer, while a write error is told by the caller
// with the file's own error text; these are kept apart for that reason.
enum class Fin { Terminee, Annulee, Lecture, Ecriture };

// Progress is counted in records, whatever the link: the file layer has no
// byte size of a table that would mean anything here.
rt::Task<Fin> lancer(rt::Context &ctx, const Maillon &m)
{
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    Table &table = tables[*m.table];
    // Keeps the link's table open for as long as the link runs.
    common::OpenTables ouvertes(tables, {m.table}, 1);
    const int cle = m.cle.isEmpty() ? -1 : table.keyIndex(m.cle);
    // A failure to position the table counts as a read error: the step then stops at once, and the
    // warning follows the window.
    bool lecture = table.set(cle) != rt::db::kOk;
    bool ecriture = false;

    rt::ProgressWindow w(rt::ProgressWindow::Title::ProcessingRecords);
    // The expected count is that of the key used, so the progress bar matches the records actually
    // walked.
    w.setExpected(cle < 0 ? table.records() : table.records(cle));
    w.setSlice(m.parTick);
    // Returning false ends the run. kNotAvailable is the normal end of the table; any other code
    // sets `lecture` and a failed write sets `ecriture`, so the outcome tells them apart.
    w.setStep([&]() -> bool {
        if (lecture)
            return false;
        const int rc = table.next();
        if (rc == rt::db::kNotAvailable)
            return false;
        if (rc != rt::db::kOk) {
            lecture = true;
            return false;
        }
        if (!m.prendre(table)) {
            ecriture = true;
            return false;
        }
        return true;
    });
    common::INIRESTOREWINDOW(m.nom, common::kKennelIni, &w);
    QObject::connect(&w, &rt::ProgressWindow::closing, &w,
                     [&w, nom = m.nom] { common::INISAVEWINDOW(nom, common::kKennelIni, &w); });
    const rt::ProgressWindow::Outcome issue = co_await w.runIn(ctx);
    // Checked before the window's outcome, because a step ended by an error must not read as a
    // finished or cancelled run.
    if (lecture) {
        common::STANDARDWARNING(35, m.nomLecture.isEmpty() ? table.decl().messageName() : m.nomLecture);
        co_return Fin::Lecture;
    }
    if (ecriture)
        co_return Fin::Ecriture;
    co_return issue == rt::ProgressWindow::Outcome::Completed ? Fin::Terminee : Fin::Annulee;
}

void signalerEchec(const QString &raison)
{
    rt::msg::show(QStringLiteral("Données du site"),
                  raison + QStringLiteral("||Les données du site ne sont pas mises à jour : le fichier "
                                          "précédent est conservé."));
}

void signalerEcriture(const rt::LineFile &f) { signalerEchec(f.errorText()); }

// The ids read from a table in its own order, for the third parties' filter.
bool lireProprietaires(rt::Context &ctx, const std::set<std::int32_t> &animaux, std::set<std::int32_t> &tiers)
{
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    Table &rpt = tables[common::REPROD_PROP()];
    common::OpenTables ouvertes(tables, {&common::REPROD_PROP()}, 1);
    if (rpt.set(-1) != rt::db::kOk) {
        common::STANDARDWARNING(35, rpt.decl().messageName());
        return false;
    }
    for (;;) {
        const int rc = rpt.next();
        if (rc == rt::db::kNotAvailable)
            return true;
        if (rc != rt::db::kOk) {
            common::STANDARDWARNING(35, rpt.decl().messageName());
            return false;
        }
        if (animaux.count(std::int32_t(rpt.integer(QStringLiteral("IDCHIEN")))))
            tiers.insert(std::int32_t(rpt.integer(QStringLiteral("TIERSID"))));
    }
}

} // namespace

rt::Task<IssueChaine> MakeSqlReproducteurs(rt::Context &ctx, std::int32_t aujourdhui)
{
    // The pages the data goes with are those of this release, or nothing goes.
    if (const QString echec = assurerMaquette(); !echec.isEmpty()) {
        signalerEchec(echec);
        co_return IssueChaine::Echec;
    }
    const QString chemin = cheminScript();
    rt::LineFile f(chemin);
    // Creates the script's folder first, so that opening the file does not fail on a new copy.
    if (!chemin.isEmpty())
        QDir().mkpath(QFileInfo(chemin).absolutePath());
    if (!f.open()) {
        signalerEcriture(f);
        co_return IssueChaine::Echec;
    }
    // Stops at the first line that fails to write, leaving the error in f.
    auto ecrire = [&f](const QStringList &lignes) {
        for (const QString &l : lignes)
            if (!f.write(l))
                return false;
        return true;
    };
    auto ecrireLigne = [&f](const char *table, const QStringList &valeurs) {
        return f.write(appelLigne(QLatin1String(table), valeurs));
    };

    ArbreMenu arbre;
    // Filled by the breeders link and read by the third parties link and by lireProprietaires;
    // both run later in the loop.
    std::set<std::int32_t> animaux, tiersPublies;
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();

    // The order matters: breeders must come before third parties, or the tiers filter would find
    // empty sets.
    const Maillon maillons[6] = {
        {QStringLiteral("MakeSqlReproducteurs"), &common::REPRODUCTEURS(), QStringLiteral("KEY_RACE"), 25,
         [&](Table &rep) {
             const Record &r = rep.record();
             for (const QStringList &menu : arbre.lignes({std::int32_t(r.integer(QStringLiteral("ID"))),
                                                          r.text(QStringLiteral("NOM")), r.text(QStringLiteral("RACE")),
                                                          r.text(QStringLiteral("SEXE")),
                                                          r.text(QStringLiteral("PRESENTELEVAGE"))}))
                 if (!ecrireLigne("elev_menu", menu))
                     return false;
             animaux.insert(std::int32_t(r.integer(QStringLiteral("ID"))));
             // A PRODUCTEURID of 0 means no producer, and is never added.
             if (const auto p = std::int32_t(r.integer(QStringLiteral("PRODUCTEURID"))); p != 0)
                 tiersPublies.insert(p);
             return ecrireLigne("elev_reproducteurs", valeursReproducteur(r));
         }},
        {QStringLiteral("MakeSqlSaillies"), &common::SAILLIES(), QString(), 1000,
         [&](Table &sai) { return ecrireLigne("elev_saillies", valeursSaillie(sai.record())); }},
        {QStringLiteral("MakeSqlChiots"), &common::CHIOTS(), QString(), 1000,
         [&](Table &cht) {
             // A puppy that is not published returns true, so skipping it is not taken for a write
             // error.
             return !chiotPublie(cht.record(), aujourdhui) || ecrireLigne("elev_chiots", valeursChiot(cht.record()));
         }},
        {QStringLiteral("MakeSqlTiers"), &common::TIERS(), QString(), 1000,
         [&](Table &tie) {
             return !tiersPublies.count(std::int32_t(tie.integer(QStringLiteral("ID")))) ||
                    ecrireLigne("elev_tiers", valeursTiers(tie.record()));
         }},
        {QStringLiteral("MakeSqlExpo"), &common::EXPOSITIONS(), QStringLiteral("KEY_DATE"), 25,
         [&](Table &exp) {
             // A result whose class is not (or no longer) a show class has
             // a blank abbreviation.
             Table &cls = tables[common::EXPOS_CLASSES()];
             // Clears the class record before setting LIBELLE, so the KEY_LIBELLE lookup matches
             // on that label alone.
             cls.record().clear();
             cls.setText(QStringLiteral("LIBELLE"), exp.text(QStringLiteral("CLASSE")));
             const QString abv = cls.get(QStringLiteral("KEY_LIBELLE")) == rt::db::kOk
                                     ? cls.text(QStringLiteral("ABV"))
                                     : QString();
             return ecrireLigne("elev_expos", valeursExpo(exp.record(), abv));
         },
         QStringLiteral("Expos_Classes")},
        {QStringLiteral("MakeSqlTravail"), &common::TRAVAILCONCOURS(), QStringLiteral("KEY_DATE"), 25,
         [&](Table &tcn) { return ecrireLigne("elev_travail", valeursTravail(tcn.record())); }},
    };

    if (!ecrire(entete()) || !ecrire(menuFixe(aujourdhui))) {
        signalerEcriture(f);
        co_return IssueChaine::Echec;
    }
    for (int i = 0; i < 6; ++i) {
        const Maillon &m = maillons[i];
        std::optional<common::OpenTables> classes;
        // Owners are gathered only now, after the breeders link has filled `animaux`, and just
        // before elev_tiers is emptied and filled.
        if (m.table == &common::TIERS()) {
            if (!lireProprietaires(ctx, animaux, tiersPublies))
                co_return IssueChaine::Echec;
            if (!ecrire(lignesVidage(QStringLiteral("elev_tiers"), QStringLiteral("tiers")))) {
                signalerEcriture(f);
                co_return IssueChaine::Echec;
            }
        } else if (m.table == &common::EXPOSITIONS() || m.table == &common::TRAVAILCONCOURS()) {
            const bool expos = m.table == &common::EXPOSITIONS();
            // The class table stays open through the shows link; the optional closes it at the end
            // of this iteration.
            if (expos)
                classes.emplace(tables, std::vector<const rt::db::TableDecl *>{&common::EXPOS_CLASSES()}, 1);
            if (!ecrire(lignesVidage(expos ? QStringLiteral("elev_expos") : QStringLiteral("elev_travail"),
                                     QStringLiteral("résultats")))) {
                signalerEcriture(f);
                co_return IssueChaine::Echec;
            }
        }
        const Fin fin = co_await lancer(ctx, m);
        // A read failure has already been warned about in lancer; only a write failure is told
        // here.
        if (fin == Fin::Ecriture)
            signalerEcriture(f);
        if (fin == Fin::Lecture || fin == Fin::Ecriture)
            co_return IssueChaine::Echec;
        if (fin == Fin::Annulee)
            co_return IssueChaine::Annulee;
    }
    // The closing tag is written and the file committed only once all six links have ended; any
    // earlier return leaves it uncommitted.
    if (!f.write(QStringLiteral("?>")) || !f.commit()) {
        signalerEcriture(f);
        co_return IssueChaine::Echec;
    }
    co_return IssueChaine::Terminee;
}

} // namespace kennel::site
