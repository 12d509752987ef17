/*
 * Writes and changes the bookkeeping entry lines and keeps the chart's DEBIT and CREDIT totals in
 * step with them, each public operation in one transaction that is rolled back on any refusal.
 * passer checks an entry and posts it through passerDans. recrire and supprimer go through
 * surLigne, which reads the stored line and takes its treasury counterpart (the next ID) along.
 * The resets go through remettre and the total rebuilds through rebatir, while transferer rebuilds
 * the whole journal from the treasury lines. refusExerciceClos is the guard the trigger objects
 * call before each change, and every failure comes back as a Resultat with a title and a text that
 * dire can show.
 */
#include "invoicing/bookkeeping/ecritures.h"

#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/exercices_clos.h"

#include "runtime/date.h"
#include "runtime/msgbox.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

namespace invoicing::compta {

using rt::Decimal;
using rt::db::Operation;
using rt::db::Table;

namespace {

// The largest amount a line holds (DECIMAL(5,2)).
constexpr rt::DecimalField kMontantLigne = rt::DecimalField::ofBytes(5, 2);

// A refusal carries only a title and a text, with the piece and ids empty; a default Resultat{} is
// what every success here returns.
Resultat refus(const QString &titre, const QString &texte) { return Resultat{titre, texte, {}, {}}; }

// Declared ahead because texteExerciceClos, defined above it, returns it.
QString texteExerciceClosInterne();

// Turns a table's last storage error into a refusal. A trigger refusal whose text is one of the
// two closed-year texts keeps that text under the closed-year title; any other error shows the
// error text and the table's message name.
Resultat echecStockage(const Table &t)
{
    // The closed-year guard of the trigger objects tells its own refusal.
    if (t.error().driverCode == rt::db::kRefusedByTrigger && estRefusExerciceClos(t.error().driverText))
        return refus(QStringLiteral("Exercice clôturé"), t.error().driverText);
    return refus(QStringLiteral("Comptabilité"),
                 QStringLiteral("%1|(%2)||Rien n'a été enregistré.").arg(t.error().text, t.decl().messageName()));
}

// Zero when the table is already open, so one opened by an earlier call is not opened again;
// otherwise the open's own code.
int ouvrir(Table &t) { return t.isOpen() ? 0 : t.open(); }

// Opens the tables and begins one transaction over them: why not, or
// nothing when it is open.
std::optional<Resultat> commencer(rt::db::TableSet &tables, const std::vector<Table *> &liste)
{
    for (Table *t : liste)
        if (ouvrir(*t) != 0)
            return echecStockage(*t);
    // A nonzero code from begin is reported as the tables being locked from another station.
    if (tables.begin(liste) != 0)
        return refus(QStringLiteral("Comptabilité"),
                     QStringLiteral("La comptabilité est en cours de modification sur un autre poste.|"
                                    "Réessayez dans un instant.||Rien n'a été enregistré."));
    return std::nullopt;
}

// The fields a matching or a reconciliation sets on lines of any year.
bool neChangeQueLesMarques(const Table &stocke, const Table &nouveau)
{
    // Copies the stored record, overwrites the four mark fields with the new values and compares.
    // Equal means nothing else changed: a closed line whose LETTRAGE goes from blank to AB passes,
    // the same change with a new LIBELLE does not.
    rt::db::Record r = stocke.record();
    for (const char *f : {"FLAGRAPPROCHEMENT", "FLAGLETTRAGE", "LETTRAGE"})
        r.setText(QString::fromLatin1(f), nouveau.text(QString::fromLatin1(f)));
    r.setInteger(QStringLiteral("DATERAPPROCHEMENT"), nouveau.integer(QStringLiteral("DATERAPPROCHEMENT")));
    return r.sameAs(nouveau.record());
}

QString montant(const Decimal &d) { return d.toString(); }

// Refuses a negative amount or one the DECIMAL(5,2) field cannot hold exactly, such as 10 000
// 000,00.
Resultat montantAdmis(const Decimal &m)
{
    if (m.isNegative() || !m.fitsExactly(kMontantLigne))
        return refus(QStringLiteral("Ecriture refusée"),
                     QStringLiteral("Le montant %1 n'est pas admis : une ligne porte de 0 à 9 999 999,99."
                                    "||Enregistrement refusé")
                         .arg(montant(m)));
    return {};
}

// An entry with no lines is refused; otherwise the first amount refused, line by line and debit
// before credit, gives the refusal.
Resultat ecritureAdmise(const Ecriture &ecriture)
{
    if (ecriture.lignes.empty())
        return refus(QStringLiteral("Ecriture refusée"), QStringLiteral("L'écriture n'a aucune ligne."));
    for (const LigneEcriture &l : ecriture.lignes)
        for (const Decimal &m : {l.debit, l.credit})
            if (Resultat r = montantAdmis(m); !r.ok())
                return r;
    return {};
}

} // namespace

QString titreExerciceClos() { return QStringLiteral("Exercice clôturé"); }
QString texteExerciceClos() { return texteExerciceClosInterne(); }
QString texteJourClos()
{
    return QStringLiteral("La date de la ligne est dans un exercice clôturé. || Ajout / Modification / Supression "
                          "interdits");
}
// An exact comparison with either closed text; echecStockage relies on it to give a trigger
// refusal the closed-year title.
bool estRefusExerciceClos(const QString &texte) { return texte == texteExerciceClos() || texte == texteJourClos(); }

namespace {
QString texteExerciceClosInterne()
{
    return QStringLiteral("Exercice clôturé || Ajout / Modification / Supression interdits");
}
} // namespace

namespace {
// A line touches a closed year by its year or by its date: a line of the
// next year dated inside the closed one would change what was closed.
// Why, or nothing.
std::optional<QString> ligneClose(const Table &file, const Table &ligne)
{
    // The year is checked before the date, so a line of a closed year reports the year text even
    // when its date is in a closed year too.
    if (common::exerciceClos(file, int(ligne.integer(QStringLiteral("EXERCICECOMPTABLE")))))
        return texteExerciceClos();
    if (common::jourClos(file, std::int32_t(ligne.integer(QStringLiteral("DATEMOUVEMENT")))))
        return texteJourClos();
    return std::nullopt;
}
} // namespace

std::optional<QString> refusExerciceClos(Table &file, Operation operation)
{
    // An insert has no stored version: the buffer about to be inserted is the line judged.
    if (operation == Operation::Insert)
        return ligneClose(file, file);
    // The stored version, read on the connection of the instance making the
    // change (within this call): it sees that one's transaction.
    const std::shared_ptr<rt::db::Connection> connexion(&file.connection(), [](rt::db::Connection *) {});
    // A second table over the same declaration on the caller's connection; the empty deleter keeps
    // it from destroying a connection it does not own.
    Table stocke(file.decl(), connexion);
    if (stocke.open() != 0 || stocke.reget(file.position()) != 0)
        return std::nullopt; // the operation itself reports the missing record
    const std::optional<QString> ancien = ligneClose(file, stocke);
    if (operation == Operation::Delete)
        return ancien;
    // The stored line is judged first and the new one only when the stored one is open. Moving a
    // line of an open year onto a date or year that is closed is refused with that text.
    const std::optional<QString> nouveau = ancien ? ancien : ligneClose(file, file);
    if (!nouveau)
        return std::nullopt;
    // A change limited to the matching and reconciliation marks goes through even on a closed
    // line, so old years can still be matched and ticked.
    if (neChangeQueLesMarques(stocke, file))
        return std::nullopt;
    return nouveau;
}

void dire(const Resultat &r)
{
    if (!r.ok())
        rt::msg::show(r.titre, r.texte, rt::msg::Icon::Exclamation);
}

// Looks the account up by KEY_COMPTE, adds the amounts to its DEBIT and CREDIT totals (subtracts
// them with `oter`) and writes it back. `etape` only numbers the not-found message.
Resultat deplacerCompte(Table &plan, const QString &compte, const Decimal &debit, const Decimal &credit, bool oter,
                        int etape)
{
    plan.record().clear();
    plan.setText(QStringLiteral("COMPTE"), compte);
    if (plan.get(QStringLiteral("KEY_COMPTE")) != 0)
        return refus(QStringLiteral("Plan comptable"),
                     QStringLiteral("Enregistrement non trouvé MAJ soldes Plan Comptable %1").arg(etape));
    // False when the sum fails or does not fit the total field; the buffer is then cleared before
    // refusing.
    const auto deplace = [&](const char *champ, const Decimal &m) {
        const QString f = QString::fromLatin1(champ);
        const Decimal avant = plan.record().decimal(f);
        const rt::DecimalResult apres = oter ? avant.minus(m) : avant.plus(m);
        return apres.ok() && plan.record().setDecimal(f, apres.value) == rt::DecimalError::None;
    };
    if (!deplace("DEBIT", debit) || !deplace("CREDIT", credit)) {
        plan.record().clear();
        return refus(QStringLiteral("Plan comptable"),
                     QStringLiteral("Le total du compte %1 dépasserait 99 999 999 999,99.||Enregistrement refusé")
                         .arg(compte.trimmed()));
    }
    if (plan.put() != 0)
        return echecStockage(plan);
    return {};
}

// The five tables passer begins together; passerDans expects them already begun by its caller.
std::vector<Table *> tablesPassage(rt::db::TableSet &tables)
{
    return {&tables[common::LIGNESCOMPTABILITE()], &tables[common::PLANCOMPTABLE2_ALIAS()],
            &tables[common::EXERCICESCOMPTABLES()], &tables[common::JOURNAUX()],
            &tables[common::LIGNECOMPTABILITE_ALIAS()]};
}

// Runs passerDans in a transaction of its own and commits only on success, so a refusal partway
// rolls back every line and total written.
Resultat passer(rt::db::TableSet &tables, const Ecriture &ecriture)
{
    // What can be told without the data.
    if (Resultat r = ecritureAdmise(ecriture); !r.ok())
        return r;
    if (auto r = commencer(tables, tablesPassage(tables)))
        return *r;
    Resultat fait = passerDans(tables, ecriture);
    if (!fait.ok()) {
        tables.rollback();
        return fait;
    }
    if (tables.commit() != 0)
        return refus(QStringLiteral("Comptabilité"),
                     QStringLiteral("%1||Rien n'a été enregistré.").arg(tables.error().text));
    return fait;
}

Resultat passerDans(rt::db::TableSet &tables, const Ecriture &ecriture)
{
    // Checked again so a caller that holds its own transaction gets the same refusal as passer.
    if (Resultat r = ecritureAdmise(ecriture); !r.ok())
        return r;
    Table &lignes = tables[common::LIGNESCOMPTABILITE()];
    Table &plan = tables[common::PLANCOMPTABLE2_ALIAS()];
    Table &exercices = tables[common::EXERCICESCOMPTABLES()];
    Table &journaux = tables[common::JOURNAUX()];
    Table &contrepartie = tables[common::LIGNECOMPTABILITE_ALIAS()];
    // The caller undoes the transaction on a refusal.
    const auto annuler = [](Resultat r) { return r; };

    // A line with a counterpart balances itself; the others must balance
    // together.
    std::vector<QString> rattaches;
    // Only lines without a counterpart are summed. In a treasury journal attached to 5120000, a
    // line of 100,00 on 4110000 balances itself through its counterpart; a line on 5120000 itself
    // has none and must be balanced by the others.
    Decimal debit = Decimal::fromUnits(0, 2), credit = Decimal::fromUnits(0, 2);
    for (const LigneEcriture &l : ecriture.lignes) {
        rattaches.push_back(rattacheDe(journaux, ecriture.journal, l.compte));
        if (!rattaches.back().isEmpty())
            continue;
        debit = debit.plus(l.debit).value;
        credit = credit.plus(l.credit).value;
    }
    if (!debit.minus(credit).value.isZero())
        return annuler(refus(QStringLiteral("Ecriture non équilibrée"),
                             QStringLiteral("Débit : %1|Crédit : %2||Enregistrement refusé")
                                 .arg(montant(debit), montant(credit))));

    // The year must exist and be open, and the entry's date must not fall on a closed day
    // (common::jourClos).
    exercices.record().clear();
    exercices.setInteger(QStringLiteral("ANNEE"), ecriture.exercice);
    if (exercices.get(QStringLiteral("KEY_ANNEE")) != 0)
        return annuler(refus(QStringLiteral("Ecriture refusée"),
                             QStringLiteral("L'exercice %1 n'existe pas.||Enregistrement refusé").arg(ecriture.exercice)));
    if (common::flagClos(exercices.text(QStringLiteral("FLAGCLOTURE"))) ||
        common::jourClos(exercices, rt::date::fromQDate(ecriture.date)))
        return annuler(refus(titreExerciceClos(), texteExerciceClos()));
    for (const LigneEcriture &l : ecriture.lignes) {
        plan.record().clear();
        plan.setText(QStringLiteral("COMPTE"), l.compte);
        // Every account is checked before anything is written; a blank account is refused without
        // a lookup.
        if (l.compte.trimmed().isEmpty() || plan.get(QStringLiteral("KEY_COMPTE")) != 0)
            return annuler(refus(QStringLiteral("Ecriture refusée"),
                                 QStringLiteral("Le compte « %1 » n'existe pas dans le plan comptable."
                                                "||Enregistrement refusé")
                                     .arg(l.compte.trimmed())));
    }

    Resultat fait;
    fait.piece = ecriture.piece.trimmed();
    // A blank piece takes the year's next counter, written back at once, and past 65535 the entry
    // is refused. A piece given is kept as it is and the counter is not touched.
    if (fait.piece.isEmpty()) {
        const qint64 compteur = exercices.integer(QStringLiteral("DERNIERNUMEROPIECE")) + 1;
        if (compteur > 65535)
            return annuler(refus(QStringLiteral("Ecriture refusée"),
                                 QStringLiteral("L'exercice %1 a épuisé ses numéros de pièce.").arg(ecriture.exercice)));
        exercices.setInteger(QStringLiteral("DERNIERNUMEROPIECE"), compteur);
        if (exercices.put() != 0)
            return annuler(echecStockage(exercices));
        fait.piece = common::numeroPiece(ecriture.exercice, int(compteur));
    }

    // The next ID follows the highest one, drafts included; kNotAvailable means an empty table,
    // which starts at 1.
    qint64 id = 1;
    const int rc = lignes.lastWithDrafts(common::LIGNESCOMPTABILITE().keyIndex(QStringLiteral("KEY_ID")));
    if (rc == 0)
        id = lignes.integer(QStringLiteral("ID")) + 1;
    else if (rc != rt::db::kNotAvailable)
        return annuler(echecStockage(lignes));

    // DATECREATION and DATEMODIFICATION both take the entry's creation day, today when it has
    // none.
    const std::int32_t aujourdhui =
        rt::date::fromQDate(ecriture.creation.isValid() ? ecriture.creation : QDate::currentDate());
    int etape = 0;
    for (size_t i = 0; i < ecriture.lignes.size(); ++i) {
        const LigneEcriture &l = ecriture.lignes[i];
        lignes.record().clear();
        lignes.setInteger(QStringLiteral("ID"), id);
        lignes.setInteger(QStringLiteral("DATECREATION"), aujourdhui);
        lignes.setInteger(QStringLiteral("DATEMODIFICATION"), aujourdhui);
        lignes.setInteger(QStringLiteral("EXERCICECOMPTABLE"), ecriture.exercice);
        lignes.setText(QStringLiteral("JOURNAL"), ecriture.journal);
        lignes.setText(QStringLiteral("PIECE"), fait.piece);
        lignes.setInteger(QStringLiteral("DATEMOUVEMENT"), rt::date::fromQDate(ecriture.date));
        lignes.setText(QStringLiteral("LIBELLE"), l.libelle);
        lignes.setText(QStringLiteral("MODEREGLEMENT"), l.modeReglement);
        lignes.setText(QStringLiteral("AFFECTATIONCOMPTE"), l.compte);
        lignes.setText(QStringLiteral("AFFECTATIONANALYTIQUE"), l.analytique);
        (void)lignes.record().setDecimal(QStringLiteral("MONTANTSORTIE"), l.debit);
        (void)lignes.record().setDecimal(QStringLiteral("MONTANTENTREE"), l.credit);
        // Without a valid due date the field keeps what the cleared record gives it.
        if (l.echeance.isValid())
            lignes.setInteger(QStringLiteral("DATEECHEANCE"), rt::date::fromQDate(l.echeance));
        // Bank and cash lines wait for their reconciliation.
        if (!l.flagRapprochement.isEmpty())
            lignes.setText(QStringLiteral("FLAGRAPPROCHEMENT"), l.flagRapprochement);
        else if (common::classeCompte(l.compte) == 5)
            lignes.setText(QStringLiteral("FLAGRAPPROCHEMENT"), QStringLiteral("N"));
        lignes.setText(QStringLiteral("FLAGLETTRAGE"), l.flagLettrage);
        // Each line's totals move right after it is added, so a failure at any point leaves both
        // to the caller's rollback.
        if (lignes.add() != 0)
            return annuler(echecStockage(lignes));
        fait.ids.push_back(id++);
        Resultat r = deplacerCompte(plan, l.compte, l.debit, l.credit, false, ++etape);
        if (!r.ok())
            return annuler(r);
        if (rattaches[i].isEmpty())
            continue;
        // The counterpart takes the ID right after its line, which is how lireContrepartie finds
        // it again; it copies the line on the attached account with debit and credit swapped and
        // waits for reconciliation.
        contrepartie.record().clear();
        contrepartie.setInteger(QStringLiteral("ID"), id);
        remplirContrepartie(lignes, contrepartie, rattaches[i]);
        contrepartie.setText(QStringLiteral("FLAGRAPPROCHEMENT"), QStringLiteral("N"));
        if (contrepartie.add() != 0)
            return annuler(echecStockage(contrepartie));
        fait.ids.push_back(id++);
        // Debit and credit swapped, as on the counterpart: a line debiting 100,00 credits 100,00
        // on the attached account.
        r = deplacerCompte(plan, rattaches[i], l.credit, l.debit, false, ++etape);
        if (!r.ok())
            return annuler(r);
    }
    // fait.ids lists every ID written, counterparts included, in the order written.
    return fait;
}

namespace {

// The tables a change of a stored line works on, inside its transaction.
struct Travail {
    Table &lignes;
    Table &plan;
    Table &journaux;
    Table &contrepartie; // LIGNECOMPTABILITE_ALIAS
};

// The stored line `id` read inside a transaction over the lines, the chart
// and the journals; `travail` runs on it and the transaction commits when it
// succeeds.
Resultat surLigne(rt::db::TableSet &tables, qint64 id, const std::function<Resultat(Travail &)> &travail)
{
    // The four tables are begun together, then the line is read by KEY_ID; a missing line is
    // refused and the work never runs.
    Travail t{tables[common::LIGNESCOMPTABILITE()], tables[common::PLANCOMPTABLE2_ALIAS()],
              tables[common::JOURNAUX()], tables[common::LIGNECOMPTABILITE_ALIAS()]};
    if (auto r = commencer(tables, {&t.lignes, &t.plan, &t.journaux, &t.contrepartie}))
        return *r;
    t.lignes.record().clear();
    t.lignes.setInteger(QStringLiteral("ID"), id);
    Resultat r;
    if (t.lignes.get(QStringLiteral("KEY_ID")) != 0)
        r = refus(QStringLiteral("Comptabilité"),
                  QStringLiteral("L'écriture n° %1 n'existe plus.||Rien n'a été enregistré.").arg(id));
    else
        r = travail(t);
    if (!r.ok()) {
        tables.rollback();
        return r;
    }
    if (tables.commit() != 0)
        return refus(QStringLiteral("Comptabilité"),
                     QStringLiteral("%1||Rien n'a été enregistré.").arg(tables.error().text));
    // On success the result's ids become the line's ID alone, whatever the work put there.
    r.ids = {id};
    return r;
}

// Moves the amounts of the line in `t` on its account (taken off when
// `oter`); a blank account carries none.
Resultat deplacerLigne(Table &t, Table &plan, bool oter, int etape)
{
    const QString compte = t.text(QStringLiteral("AFFECTATIONCOMPTE"));
    // A blank account has no totals to move, so the line's amounts are skipped rather than
    // refused.
    if (compte.trimmed().isEmpty())
        return {};
    return deplacerCompte(plan, compte, t.record().decimal(QStringLiteral("MONTANTSORTIE")),
                          t.record().decimal(QStringLiteral("MONTANTENTREE")), oter, etape);
}

// Reads the counterpart of the line in `lignes` into `contrepartie`: line
// + 1, same journal, on the attached account. False when there is none.
bool lireContrepartie(const Table &lignes, Table &contrepartie, const QString &rattache)
{
    if (rattache.isEmpty())
        return false;
    contrepartie.record().clear();
    // The next ID is the counterpart only when its journal (case-insensitive) is the line's and it
    // stands on the attached account; otherwise the line has none.
    contrepartie.setInteger(QStringLiteral("ID"), lignes.integer(QStringLiteral("ID")) + 1);
    return contrepartie.get(QStringLiteral("KEY_ID")) == 0 &&
           contrepartie.text(QStringLiteral("JOURNAL")).trimmed().compare(
               lignes.text(QStringLiteral("JOURNAL")).trimmed(), Qt::CaseInsensitive) == 0 &&
           contrepartie.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed().compare(rattache, Qt::CaseInsensitive) == 0;
}

} // namespace

QString compteRattache(Table &journaux, const QString &journal)
{
    journaux.record().clear();
    journaux.setText(QStringLiteral("CODEJOURNAL"), journal);
    // Blank when the journal is blank or unknown; otherwise its attached account, trimmed.
    if (journal.trimmed().isEmpty() || journaux.get(QStringLiteral("KEY_CODEJOURNAL")) != 0)
        return {};
    return journaux.text(QStringLiteral("COMPTERATTACHE")).trimmed();
}

QString rattacheDe(Table &journaux, const QString &journal, const QString &compte)
{
    // Only treasury journals have counterparts, and a line already on the attached account has
    // none, as it would be its own.
    if (common::typeJournal(journal) != common::JOURNAL_TRESORERIE)
        return {};
    const QString rattache = compteRattache(journaux, journal);
    if (rattache.isEmpty() || rattache.compare(compte.trimmed(), Qt::CaseInsensitive) == 0)
        return {};
    return rattache;
}

void remplirContrepartie(const Table &ligne, Table &contrepartie, const QString &rattache)
{
    // Dates, texts and marks come from the line; the analytic code is blanked and the amounts are
    // swapped. The ID and the reconciliation flag are left to the caller.
    for (const char *f : {"DATECREATION", "DATEMODIFICATION", "EXERCICECOMPTABLE", "DATEMOUVEMENT", "DATEECHEANCE"})
        contrepartie.setInteger(QString::fromLatin1(f), ligne.integer(QString::fromLatin1(f)));
    for (const char *f : {"JOURNAL", "PIECE", "LIBELLE", "MODEREGLEMENT", "FLAGLETTRAGE", "LETTRAGE"})
        contrepartie.setText(QString::fromLatin1(f), ligne.text(QString::fromLatin1(f)));
    contrepartie.setText(QStringLiteral("AFFECTATIONCOMPTE"), rattache);
    contrepartie.setText(QStringLiteral("AFFECTATIONANALYTIQUE"), QString());
    (void)contrepartie.record().setDecimal(QStringLiteral("MONTANTSORTIE"),
                                           ligne.record().decimal(QStringLiteral("MONTANTENTREE")));
    (void)contrepartie.record().setDecimal(QStringLiteral("MONTANTENTREE"),
                                           ligne.record().decimal(QStringLiteral("MONTANTSORTIE")));
}

Resultat recrire(rt::db::TableSet &tables, qint64 id, const LigneEcriture &ligne)
{
    // Amounts are checked before any transaction is begun.
    for (const Decimal &m : {ligne.debit, ligne.credit})
        if (Resultat r = montantAdmis(m); !r.ok())
            return r;
    return surLigne(tables, id, [&](Travail &t) {
        const QString journal = t.lignes.text(QStringLiteral("JOURNAL"));
        // The counterpart is found from the stored journal and account, before they are rewritten.
        const bool avecContrepartie = lireContrepartie(
            t.lignes, t.contrepartie, rattacheDe(t.journaux, journal, t.lignes.text(QStringLiteral("AFFECTATIONCOMPTE"))));
        // Both old lines come off the totals first; the rewritten ones are added back after their
        // writes, so an account change moves the amounts from the old account to the new one.
        if (Resultat r = deplacerLigne(t.lignes, t.plan, true, 1); !r.ok())
            return r;
        if (avecContrepartie)
            if (Resultat r = deplacerLigne(t.contrepartie, t.plan, true, 2); !r.ok())
                return r;
        // Journal, dates of movement, year and piece stay as stored; only the fields of
        // LigneEcriture are rewritten.
        t.lignes.setInteger(QStringLiteral("DATEMODIFICATION"), rt::date::fromQDate(QDate::currentDate()));
        t.lignes.setText(QStringLiteral("AFFECTATIONCOMPTE"), ligne.compte);
        t.lignes.setText(QStringLiteral("LIBELLE"), ligne.libelle);
        t.lignes.setText(QStringLiteral("AFFECTATIONANALYTIQUE"), ligne.analytique);
        t.lignes.setText(QStringLiteral("MODEREGLEMENT"), ligne.modeReglement);
        t.lignes.setInteger(QStringLiteral("DATEECHEANCE"),
                            ligne.echeance.isValid() ? rt::date::fromQDate(ligne.echeance) : 0);
        (void)t.lignes.record().setDecimal(QStringLiteral("MONTANTSORTIE"), ligne.debit);
        (void)t.lignes.record().setDecimal(QStringLiteral("MONTANTENTREE"), ligne.credit);
        if (t.lignes.put() != 0)
            return echecStockage(t.lignes);
        if (Resultat r = deplacerLigne(t.lignes, t.plan, false, 5); !r.ok())
            return r;
        if (!avecContrepartie)
            return Resultat{};
        // The counterpart follows its line and keeps its own reconciliation
        // (a bank statement already ticked stays ticked); a line moved onto
        // the attached account has none any more.
        const QString rattache = rattacheDe(t.journaux, journal, ligne.compte);
        // The new account is the attached one or the journal is no longer treasury: the
        // counterpart goes, its totals already taken off.
        if (rattache.isEmpty())
            return t.contrepartie.deleteRecord() != 0 ? echecStockage(t.contrepartie) : Resultat{};
        // FLAGRAPPROCHEMENT and DATERAPPROCHEMENT are not among the copied fields, so the
        // counterpart's own reconciliation stays.
        remplirContrepartie(t.lignes, t.contrepartie, rattache);
        if (t.contrepartie.put() != 0)
            return echecStockage(t.contrepartie);
        return deplacerLigne(t.contrepartie, t.plan, false, 7);
    });
}

Resultat supprimer(rt::db::TableSet &tables, qint64 id)
{
    return surLigne(tables, id, [](Travail &t) {
        const bool avecContrepartie = lireContrepartie(
            t.lignes, t.contrepartie,
            rattacheDe(t.journaux, t.lignes.text(QStringLiteral("JOURNAL")), t.lignes.text(QStringLiteral("AFFECTATIONCOMPTE"))));
        // Totals are taken off before any record goes, and the counterpart is deleted before its
        // line.
        if (Resultat r = deplacerLigne(t.lignes, t.plan, true, 1); !r.ok())
            return r;
        if (avecContrepartie) {
            if (Resultat r = deplacerLigne(t.contrepartie, t.plan, true, 2); !r.ok())
                return r;
            if (t.contrepartie.deleteRecord() != 0)
                return echecStockage(t.contrepartie);
        }
        if (t.lignes.deleteRecord() != 0)
            return echecStockage(t.lignes);
        return Resultat{};
    });
}

QString texteClosNonModifies() { return QStringLiteral("Les écritures des exercices clôturés n'ont pas été modifiées."); }

namespace {

// What a reset makes of one line: true when it changed the buffer.
using Remise = std::function<bool(Table &ligne)>;

// The years closed now, read inside the transaction.
QSet<qint64> exercicesClos(Table &exercices)
{
    // A year counts as closed when its FLAGCLOTURE, trimmed, is O in either case; reading inside
    // the transaction sees the state the commit is made against.
    QSet<qint64> clos;
    exercices.set(-1);
    while (exercices.next() == 0)
        if (exercices.text(QStringLiteral("FLAGCLOTURE")).trimmed().compare(u"O", Qt::CaseInsensitive) == 0)
            clos.insert(exercices.integer(QStringLiteral("ANNEE")));
    return clos;
}

// One reset: every line of an open year that `remise` changes is written,
// in one transaction. `groupes`: a line whose matching code some closed
// year's line shares is left too.
Resultat remettre(rt::db::TableSet &tables, const Remise &remise, bool groupes, const Continuer &continuer)
{
    // With `groupes`, a first pass collects the matching codes of closed lines; the second applies
    // `remise` to each line and writes those that changed and are not kept.
    Table &lignes = tables[common::LIGNESCOMPTABILITE()];
    Table &exercices = tables[common::EXERCICE_ALIAS()];
    if (auto r = commencer(tables, {&lignes, &exercices}))
        return *r;
    const auto annuler = [&](Resultat r) {
        tables.rollback();
        return r;
    };
    const QSet<qint64> clos = exercicesClos(exercices);
    const auto estClos = [&] { return clos.contains(lignes.integer(QStringLiteral("EXERCICECOMPTABLE"))); };
    const auto code = [&] { return lignes.text(QStringLiteral("LETTRAGE")).trimmed().toUpper(); };
    QSet<QString> codesClos;
    if (groupes && !clos.isEmpty()) {
        lignes.set(-1);
        while (lignes.next() == 0)
            if (estClos() && !code().isEmpty())
                codesClos.insert(code());
    }
    bool laissees = false;
    lignes.set(-1);
    int rc;
    while ((rc = lignes.next()) == 0) {
        if (continuer && !continuer())
            return annuler(refus(QStringLiteral("Comptabilité"), QStringLiteral("Opération abandonnée : rien n'a été modifié.")));
        // Decided before `remise` runs, since `remise` may blank LETTRAGE, which code() reads.
        const bool garde = estClos() || codesClos.contains(code());
        if (!remise(lignes))
            continue;
        // A changed line of a closed year or of a kept group is not written; the result text then
        // says some lines were left.
        if (garde) {
            laissees = true;
            continue;
        }
        if (lignes.put() != 0)
            return annuler(echecStockage(lignes));
    }
    // The loop must end on kNotAvailable; any other code is a read failure and rolls everything
    // back.
    if (rc != rt::db::kNotAvailable)
        return annuler(echecStockage(lignes));
    if (tables.commit() != 0)
        return refus(QStringLiteral("Comptabilité"), QStringLiteral("%1||Rien n'a été modifié.").arg(tables.error().text));
    Resultat fait;
    if (laissees)
        fait.texte = texteClosNonModifies();
    return fait;
}

// Sets a text field; true when it changed.
bool poser(Table &t, const char *champ, const QString &valeur)
{
    const QString f = QString::fromLatin1(champ);
    // The stored text is compared trimmed, so a value differing only by padding counts as
    // unchanged.
    if (t.text(f).trimmed() == valeur)
        return false;
    t.setText(f, valeur);
    return true;
}

QString prefixe(const Table &t, int n) { return t.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed().left(n); }

} // namespace

Resultat razLettrages(rt::db::TableSet &tables, const Continuer &continuer)
{
    return remettre(
        tables,
        [](Table &l) {
            // No mark to reset: the line stays as it is, blank flag included.
            if (l.text(QStringLiteral("FLAGLETTRAGE")).trimmed().isEmpty() &&
                l.text(QStringLiteral("LETTRAGE")).trimmed().isEmpty())
                return false;
            // Accounts beginning 40 or 41 get the flag N back, others a blank flag: 4110000 with
            // flag O and code AB becomes N with no code.
            const QString p = prefixe(l, 2);
            const bool tiers = p == u"40" || p == u"41";
            const bool a = poser(l, "FLAGLETTRAGE", tiers ? QStringLiteral("N") : QString());
            const bool b = poser(l, "LETTRAGE", QString());
            return a || b;
        },
        true, continuer);
}

Resultat razRapprochements(rt::db::TableSet &tables, const Continuer &continuer)
{
    return remettre(
        tables,
        [](Table &l) {
            const QString p = prefixe(l, 2);
            // Accounts whose first two characters are 5 and a digit get N, others blank; the date
            // is set to 0 in every case and counts as a change only when it was not 0.
            const bool tresorerie = p.size() == 2 && p[0] == u'5' && p[1].isDigit();
            const bool a = poser(l, "FLAGRAPPROCHEMENT", tresorerie ? QStringLiteral("N") : QString());
            const bool b = l.integer(QStringLiteral("DATERAPPROCHEMENT")) != 0;
            l.setInteger(QStringLiteral("DATERAPPROCHEMENT"), 0);
            return a || b;
        },
        false, continuer);
}

Resultat razAnalytique(rt::db::TableSet &tables, const Continuer &continuer)
{
    return remettre(
        tables,
        [](Table &l) {
            // Lines on accounts beginning 6 or 7 keep their analytic code; only the others lose
            // it.
            const QString p = prefixe(l, 1);
            return p != u"6" && p != u"7" && poser(l, "AFFECTATIONANALYTIQUE", QString());
        },
        false, continuer);
}

bool dansSelection(const QString &compte, Comptes comptes)
{
    // The class is the first character, compared as a character: a blank
    // or anything below "6" is the balance sheet.
    const QChar premier = compte.isEmpty() ? QChar(u' ') : compte.at(0);
    // 4110000 and a blank account are Bilan, 7060000 is Resultat, and Tous takes all.
    switch (comptes) {
    case Comptes::Tous:
        return true;
    case Comptes::Bilan:
        return premier < u'6';
    case Comptes::Resultat:
        return premier > u'5';
    }
    // Reached only with a value outside the three cases.
    return true;
}

namespace {

struct Totaux {
    Decimal debit = Decimal::fromUnits(0, 2), credit = Decimal::fromUnits(0, 2);
};

// Writes every account of the selection with its totals, zero when it has
// none, inside the caller's transaction.
Resultat ecrireTotaux(Table &plan, Comptes comptes, const QHash<QString, Totaux> &totaux, const Continuer &continuer)
{
    // Every account of the selection is written, so one without lines gets zero while accounts
    // outside it keep their totals. Keys are trimmed and upper-cased, as in sommer.
    plan.set(-1);
    int rc;
    while ((rc = plan.next()) == 0) {
        if (continuer && !continuer())
            return refus(QStringLiteral("Comptabilité"), QStringLiteral("Opération abandonnée : rien n'a été modifié."));
        const QString c = plan.text(QStringLiteral("COMPTE")).trimmed().toUpper();
        if (!dansSelection(c, comptes))
            continue;
        const Totaux t = totaux.value(c);
        if (plan.record().setDecimal(QStringLiteral("DEBIT"), t.debit) != rt::DecimalError::None ||
            plan.record().setDecimal(QStringLiteral("CREDIT"), t.credit) != rt::DecimalError::None)
            return refus(QStringLiteral("Plan comptable"),
                         QStringLiteral("Le total du compte %1 dépasserait 99 999 999 999,99.").arg(c));
        if (plan.put() != 0)
            return echecStockage(plan);
    }
    if (rc != rt::db::kNotAvailable)
        return echecStockage(plan);
    return {};
}

// Adds the lines of the selection between two days to the totals.
Resultat sommer(Table &lignes, Comptes comptes, std::int32_t debut, std::int32_t fin, const Continuer &continuer,
                QHash<QString, Totaux> &totaux)
{
    // One read of every line; those of the selection and the dates count,
    // whatever their journal (the closing one too), with their signs.
    lignes.set(-1);
    int rc;
    while ((rc = lignes.next()) == 0) {
        if (continuer && !continuer())
            return refus(QStringLiteral("Comptabilité"), QStringLiteral("Opération abandonnée : rien n'a été modifié."));
        const QString c = lignes.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed().toUpper();
        const std::int32_t jour = std::int32_t(lignes.integer(QStringLiteral("DATEMOUVEMENT")));
        // Blank accounts are skipped, and so are days outside debut to fin, both bounds included.
        if (c.isEmpty() || !dansSelection(c, comptes) || jour < debut || jour > fin)
            continue;
        Totaux &t = totaux[c];
        const rt::DecimalResult d = t.debit.plus(lignes.record().decimal(QStringLiteral("MONTANTSORTIE")));
        const rt::DecimalResult k = t.credit.plus(lignes.record().decimal(QStringLiteral("MONTANTENTREE")));
        if (!d.ok() || !k.ok())
            return refus(QStringLiteral("Plan comptable"),
                         QStringLiteral("Le total du compte %1 dépasserait 99 999 999 999,99.").arg(c));
        t.debit = d.value;
        t.credit = k.value;
    }
    if (rc != rt::db::kNotAvailable)
        return echecStockage(lignes);
    return {};
}

// The rebuild inside the caller's transaction over `lignes` (an alias of
// the entry lines) and `plan`.
Resultat rebatir(Table &lignes, Table &plan, Comptes comptes, const QDate &du, const QDate &au,
                 const Continuer &continuer, bool sansLignes = false)
{
    // An invalid date leaves the range open on that side.
    const std::int32_t debut = du.isValid() ? rt::date::fromQDate(du) : std::numeric_limits<std::int32_t>::min();
    const std::int32_t fin = au.isValid() ? rt::date::fromQDate(au) : std::numeric_limits<std::int32_t>::max();
    QHash<QString, Totaux> totaux;
    // With `sansLignes` the sum is skipped, so every selected total is written as zero; razSoldes
    // relies on this.
    if (!sansLignes)
        if (Resultat r = sommer(lignes, comptes, debut, fin, continuer, totaux); !r.ok())
            return r;
    return ecrireTotaux(plan, comptes, totaux, continuer);
}

// A rebuild in a transaction of its own.
Resultat surTotaux(rt::db::TableSet &tables, Comptes comptes, const QDate &du, const QDate &au,
                   const Continuer &continuer, bool sansLignes)
{
    // Lines are read through a second alias, so a caller's buffer on the main label is left alone.
    Table &lignes = tables[common::LIGNECOMPTABILITE_ALIAS_2()];
    Table &plan = tables[common::PLANCOMPTABLE2_ALIAS()];
    if (auto r = commencer(tables, {&lignes, &plan}))
        return *r;
    Resultat r = rebatir(lignes, plan, comptes, du, au, continuer, sansLignes);
    if (!r.ok()) {
        tables.rollback();
        return r;
    }
    if (tables.commit() != 0)
        return refus(QStringLiteral("Comptabilité"), QStringLiteral("%1||Rien n'a été modifié.").arg(tables.error().text));
    return {};
}

} // namespace

Resultat razSoldes(rt::db::TableSet &tables, const Continuer &continuer)
{
    return surTotaux(tables, Comptes::Tous, {}, {}, continuer, true);
}

Resultat recalculerDans(rt::db::TableSet &tables, Comptes comptes, const QDate &du, const QDate &au,
                        const Continuer &continuer)
{
    // Inside the caller's transaction; tablesRecalcul gives the two tables that transaction must
    // cover.
    return rebatir(tables[common::LIGNECOMPTABILITE_ALIAS_2()], tables[common::PLANCOMPTABLE2_ALIAS()], comptes, du,
                   au, continuer);
}

std::vector<Table *> tablesRecalcul(rt::db::TableSet &tables)
{
    return {&tables[common::LIGNECOMPTABILITE_ALIAS_2()], &tables[common::PLANCOMPTABLE2_ALIAS()]};
}

Resultat recalculer(rt::db::TableSet &tables, Comptes comptes, const QDate &du, const QDate &au,
                    const Continuer &continuer)
{
    return surTotaux(tables, comptes, du, au, continuer, false);
}

namespace {

Decimal zero() { return Decimal::fromUnits(0, 2); }

// The entry lines one treasury line becomes, in order.
struct Nouvelle {
    QString journal, compte, analytique, flagRapprochement, flagLettrage;
    Decimal debit, credit;
    std::int32_t dateRapprochement = 0;
};

// One treasury line becomes the payment on its treasury journal (third party against the attached
// account, amounts with tax) and the operation on AAT, VVT or OOD (budget account without tax, VAT
// when nonzero, third party with tax).
std::vector<Nouvelle> convertir(const Table &lig, const QString &rattache)
{
    const auto m = [&](const char *f) { return lig.record().decimal(QString::fromLatin1(f)); };
    const auto t = [&](const char *f) { return lig.text(QString::fromLatin1(f)).trimmed(); };
    const Decimal sortieHt = m("MONTANTSORTIEHT"), sortieTtc = m("MONTANTSORTIETTC");
    const Decimal entreeHt = m("MONTANTENTREEHT"), entreeTtc = m("MONTANTENTREETTC"), tva = m("MONTANTTVA");
    const QString tresorerie = t("JOURNALTRESORERIE");
    // A nonzero outflow without tax makes it AAT, else a nonzero inflow VVT, else OOD.
    const QString operation = !sortieHt.isZero() ? QStringLiteral("AAT")
                              : !entreeHt.isZero() ? QStringLiteral("VVT")
                                                   : QStringLiteral("OOD");
    std::vector<Nouvelle> l;
    // The third party's payment line is marked reconciled O, its reconciliation day taken from
    // DATEMODIFICATION, and its matching flag set to N.
    l.push_back({tresorerie, t("AFFECTATIONTIERS"), {}, QStringLiteral("O"), QStringLiteral("N"), sortieTtc, entreeTtc,
                 std::int32_t(lig.integer(QStringLiteral("DATEMODIFICATION")))});
    l.push_back({tresorerie, rattache, {}, {}, {}, entreeTtc, sortieTtc});
    l.push_back({operation, t("AFFECTATIONBUDGET"), t("AFFECTATIONANALYTIQUE"), {}, {}, sortieHt, entreeHt});
    // Outflow of 100,00 without tax, 120,00 with tax and VAT 20,00: debits 120 + 100 + 20 = 240
    // and credits 120 + 120 = 240, so the movement balances.
    if (!tva.isZero())
        l.push_back({operation, t("AFFECTATIONTVA"), {}, {}, {}, !sortieHt.isZero() ? tva : zero(),
                     sortieHt.isZero() && !entreeHt.isZero() ? tva : zero()});
    l.push_back({operation, t("AFFECTATIONTIERS"), {}, {}, QStringLiteral("N"), entreeTtc, sortieTtc});
    return l;
}

} // namespace

// Replaces the whole entry journal with lines rebuilt from the treasury lines, then rebuilds every
// total, all in one transaction.
Resultat transferer(rt::db::TableSet &tables, const Continuer &continuer)
{
    Table &lignes = tables[common::LIGNESCOMPTABILITE()];
    Table &lues = tables[common::LIGNECOMPTABILITE_ALIAS_2()];
    Table &tresorerie = tables[common::LIGNESCOMPTA()];
    Table &journaux = tables[common::JOURNAUX()];
    Table &plan = tables[common::PLANCOMPTABLE2_ALIAS()];
    Table &exercices = tables[common::EXERCICE_ALIAS()];
    if (auto r = commencer(tables, {&lignes, &lues, &tresorerie, &journaux, &plan, &exercices}))
        return *r;
    const auto annuler = [&](Resultat r) {
        tables.rollback();
        return r;
    };
    // The former lines are erased: none of a closed year may be.
    const QSet<qint64> clos = exercicesClos(exercices);
    // Read through the second alias before emptying: a single line of a closed year refuses the
    // whole transfer.
    lues.set(-1);
    while (lues.next() == 0)
        if (clos.contains(lues.integer(QStringLiteral("EXERCICECOMPTABLE"))))
            return annuler(refus(titreExerciceClos(),
                                 QStringLiteral("Le journal des écritures contient des écritures d'exercices clôturés, "
                                                "que le transfert effacerait.||Le transfert n'a pas été fait.")));
    // Every stored line goes before the new ones are added, so the IDs restart at 1.
    if (lignes.empty() != 0)
        return annuler(echecStockage(lignes));

    qint64 id = 0;
    QStringList laissees; // the treasury lines left out, named
    // Treasury lines are read in ID order, which sets the order of the new IDs.
    tresorerie.set(common::LIGNESCOMPTA().keyIndex(QStringLiteral("KEY_ID")));
    int rc;
    while ((rc = tresorerie.next()) == 0) {
        if (continuer && !continuer())
            return annuler(refus(QStringLiteral("Comptabilité"),
                                 QStringLiteral("Transfert abandonné : le journal des écritures est inchangé.")));
        const QString rattache = compteRattache(journaux, tresorerie.text(QStringLiteral("JOURNALTRESORERIE")));
        const std::vector<Nouvelle> nouvelles = convertir(tresorerie, rattache);
        // The movement must balance: its payment always does, its purchase
        // or sale only when the amounts without tax and the VAT make the
        // amount with tax. One that does not is left out and named, so one
        // cent off in an older line does not hold back all the others.
        Decimal debit = zero(), credit = zero();
        for (const Nouvelle &n : nouvelles) {
            debit = debit.plus(n.debit).value;
            credit = credit.plus(n.credit).value;
        }
        const qint64 numero = tresorerie.integer(QStringLiteral("ID"));
        if (!debit.minus(credit).value.isZero()) {
            laissees << QStringLiteral("n° %1 : débit %2, crédit %3").arg(numero).arg(montant(debit), montant(credit));
            continue;
        }
        for (const Nouvelle &n : nouvelles) {
            lignes.record().clear();
            // IDs follow the order written, with no gap for treasury lines left out.
            lignes.setInteger(QStringLiteral("ID"), ++id);
            for (const char *f : {"DATECREATION", "DATEMODIFICATION", "EXERCICECOMPTABLE", "DATEMOUVEMENT"})
                lignes.setInteger(QString::fromLatin1(f), tresorerie.integer(QString::fromLatin1(f)));
            // The due date takes the movement's date.
            lignes.setInteger(QStringLiteral("DATEECHEANCE"), tresorerie.integer(QStringLiteral("DATEMOUVEMENT")));
            for (const char *f : {"PIECE", "LIBELLE", "MODEREGLEMENT"})
                lignes.setText(QString::fromLatin1(f), tresorerie.text(QString::fromLatin1(f)));
            lignes.setText(QStringLiteral("JOURNAL"), n.journal);
            lignes.setText(QStringLiteral("AFFECTATIONCOMPTE"), n.compte);
            lignes.setText(QStringLiteral("AFFECTATIONANALYTIQUE"), n.analytique);
            lignes.setText(QStringLiteral("FLAGRAPPROCHEMENT"), n.flagRapprochement);
            lignes.setInteger(QStringLiteral("DATERAPPROCHEMENT"), n.dateRapprochement);
            lignes.setText(QStringLiteral("FLAGLETTRAGE"), n.flagLettrage);
            // An amount the field cannot hold refuses the whole transfer, unlike an unbalanced
            // movement, which is only left out.
            if (lignes.record().setDecimal(QStringLiteral("MONTANTSORTIE"), n.debit) != rt::DecimalError::None ||
                lignes.record().setDecimal(QStringLiteral("MONTANTENTREE"), n.credit) != rt::DecimalError::None)
                return annuler(refus(QStringLiteral("Transfert trésorerie vers comptabilité"),
                                     QStringLiteral("La ligne de trésorerie n° %1 porte un montant au-delà de "
                                                    "9 999 999,99.||Le transfert n'a pas été fait.")
                                         .arg(numero)));
            if (lignes.add() != 0)
                return annuler(echecStockage(lignes));
        }
    }
    if (rc != rt::db::kNotAvailable)
        return annuler(echecStockage(tresorerie));
    // The totals follow the new lines in the same transaction.
    if (Resultat r = rebatir(lues, plan, Comptes::Tous, {}, {}, {}); !r.ok())
        return annuler(r);
    if (tables.commit() != 0)
        return refus(QStringLiteral("Comptabilité"), QStringLiteral("%1||Rien n'a été modifié.").arg(tables.error().text));
    Resultat fait;
    // The new IDs are exactly 1 to `id`, since the table was emptied first.
    for (qint64 i = 1; i <= id; ++i)
        fait.ids.push_back(i);
    if (!laissees.isEmpty())
        fait.texte = QStringLiteral("Les lignes de trésorerie suivantes n'ont pas été transférées : leurs montants ne "
                                    "s'équilibrent pas.|%1||Saisissez leurs écritures dans le journal.")
                         .arg(laissees.join(u'|'));
    return fait;
}

} // namespace invoicing::compta
