/*
 * Closes an accounting year and prepares the question shown before the closing. apercuCloture
 * reads the year's dates and lists the invoices and credit notes dated in it that are not posted,
 * and questionCloture turns that into the confirmation text. cloturer checks the year, makes the
 * backups listed by copiesCloture, opens every table used by the posting and the rebuild, and
 * begins one transaction. cloturerDans then rebuilds the totals, checks that the year balances,
 * posts the entry that empties class 6 and above into the result account, rebuilds for the next
 * year and flags the year closed; any refusal rolls all of it back.
 */
#include "invoicing/bookkeeping/cloture.h"

#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"

#include "runtime/date.h"
#include "runtime/storage/tableset.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <tuple>

namespace invoicing::compta {

using rt::Decimal;
using rt::db::Table;

namespace {

const QString kTitre = QStringLiteral("Clôture de l'exercice");

// A refusal carries only a title and a message; its last two members stay empty.
Resultat refus(const QString &titre, const QString &texte) { return Resultat{titre, texte, {}, {}}; }

// Puts the table's last error and its message name into the closing's failure text.
Resultat echec(const Table &t)
{
    return refus(kTitre, QStringLiteral("%1|(%2)||L'exercice n'a pas été clôturé.")
                             .arg(t.error().text, t.decl().messageName()));
}

// Zero with two places, the starting value of every sum here.
Decimal zero() { return Decimal::fromUnits(0, 2); }

// The first and last days of the year in `exercices`' buffer (1 January
// and 31 December of its number when not given).
std::pair<QDate, QDate> datesDe(const Table &exercices, int annee)
{
    // A stored value of 0 means the day is unset, so the default day of annee is used: for 2023
    // with no DATEFIN, the year ends on 31/12/2023.
    const auto jour = [&](const char *champ, int m, int j) {
        const qint64 v = exercices.integer(QString::fromLatin1(champ));
        return v ? rt::date::toQDate(std::int32_t(v)) : QDate(annee, m, j);
    };
    return {jour("DATEDEBUT", 1, 1), jour("DATEFIN", 12, 31)};
}

// One account to close: its number and the totals that the closing entry reverses.
struct Solde {
    QString compte;
    Decimal debit, credit;
};

// The year's lines, every journal: their debits and credits.
Resultat equilibre(Table &lignes, int annee)
{
    Decimal debit = zero(), credit = zero();
    // Each piece's own totals, by journal and piece number, to name the
    // pieces that unbalance the year.
    std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> pieces;
    // Read without a key: every line of the table is read and lines of other years are skipped.
    lignes.set(-1);
    int rc;
    while ((rc = lignes.next()) == 0) {
        if (lignes.integer(QStringLiteral("EXERCICECOMPTABLE")) != annee)
            continue;
        const Decimal d = lignes.record().decimal(QStringLiteral("MONTANTSORTIE"));
        const Decimal c = lignes.record().decimal(QStringLiteral("MONTANTENTREE"));
        debit = debit.plus(d).value;
        credit = credit.plus(c).value;
        // Pieces are keyed by trimmed journal and piece number; try_emplace starts a new piece at
        // zero and leaves an existing one as it is.
        auto [it, nouvelle] = pieces.try_emplace(
            {lignes.text(QStringLiteral("JOURNAL")).trimmed(), lignes.text(QStringLiteral("PIECE")).trimmed()},
            zero(), zero());
        it->second.first = it->second.first.plus(d).value;
        it->second.second = it->second.second.plus(c).value;
    }
    // The loop must end on kNotAvailable; any other code is a read failure.
    if (rc != rt::db::kNotAvailable)
        return echec(lignes);
    // Only the overall totals decide; the pieces are listed only when these differ.
    if (debit.minus(credit).value.isZero())
        return {};
    QStringList nommees;
    constexpr int kNommees = 10;
    int autres = 0;
    for (const auto &[cle, totaux] : pieces) {
        if (totaux.first.minus(totaux.second).value.isZero())
            continue;
        // At most ten pieces are named, in journal then piece order, and the rest are only
        // counted: 13 unbalanced pieces give ten lines and "et 3 autre(s)".
        if (nommees.size() == kNommees) {
            ++autres;
            continue;
        }
        const QString piece = cle.second.isEmpty() ? QStringLiteral("pièce sans numéro")
                                                   : QStringLiteral("pièce %1").arg(cle.second);
        nommees << QStringLiteral("%1, %2 : débit %3, crédit %4")
                       .arg(cle.first, piece, totaux.first.toString(), totaux.second.toString());
    }
    if (autres > 0)
        nommees << QStringLiteral("et %1 autre(s)").arg(autres);
    QString texte = QStringLiteral("L'exercice n'est pas équilibré.|Débit : %1|Crédit : %2")
                        .arg(debit.toString(), credit.toString());
    if (!nommees.isEmpty())
        texte += QStringLiteral("||Pièces non équilibrées :|") + nommees.join(u'|');
    return refus(QStringLiteral("Clôture impossible"), texte);
}

Resultat assurerJournalCloture(Table &journaux)
{
    journaux.record().clear();
    journaux.setText(QStringLiteral("CODEJOURNAL"), common::JOURNAL_CLOTURE);
    // The closing journal is created, as an operations-diverses journal, only when the lookup by
    // code fails.
    if (journaux.get(QStringLiteral("KEY_CODEJOURNAL")) == 0)
        return {};
    journaux.record().clear();
    journaux.setText(QStringLiteral("TYPEJOURNAL"), common::JOURNAL_OPERATIONS_DIVERSES);
    journaux.setText(QStringLiteral("CODEJOURNAL"), common::JOURNAL_CLOTURE);
    journaux.setText(QStringLiteral("DESCRIPTION"), QStringLiteral("Journal de clôture"));
    return journaux.add() == 0 ? Resultat{} : echec(journaux);
}

// The result account, made with zero totals when missing: the posting then
// moves its totals by the result, so earlier lines on it keep counting.
Resultat assurerCompteResultat(Table &plan, const QString &compte, bool benefice)
{
    plan.record().clear();
    plan.setText(QStringLiteral("COMPTE"), compte);
    if (plan.get(QStringLiteral("KEY_COMPTE")) == 0)
        return {};
    plan.record().clear();
    plan.setText(QStringLiteral("COMPTE"), compte);
    plan.setText(QStringLiteral("INTITULE"), benefice ? QStringLiteral("Résultat de l'exercie (bénéfice)")
                                                      : QStringLiteral("Résultat de l'exercie (perte)"));
    return plan.add() == 0 ? Resultat{} : echec(plan);
}

// The work of the transaction; the caller commits or undoes it.
Resultat cloturerDans(rt::db::TableSet &tables, int annee, const QDate &debut, const QDate &fin,
                      const Continuer &continuer)
{
    // The totals are rebuilt from the lines first, the balance sheet up to the year's end and the
    // income statement over the year alone, so the closing reads the year's own figures.
    if (Resultat r = recalculerDans(tables, Comptes::Bilan, {}, fin); !r.ok())
        return r;
    if (Resultat r = recalculerDans(tables, Comptes::Resultat, debut, fin); !r.ok())
        return r;
    if (Resultat r = equilibre(tables[common::LIGNECOMPTABILITE_ALIAS_2()], annee); !r.ok())
        return r;
    if (Resultat r = assurerJournalCloture(tables[common::JOURNAUX()]); !r.ok())
        return r;

    // The accounts of classes 6 to 9 with totals, in account order.
    Table &plan = tables[common::PLANCOMPTABLE2_ALIAS()];
    std::vector<Solde> soldes;
    Decimal d = zero(), c = zero();
    // The chart is walked in KEY_COMPTE order, so the closing lines follow account order.
    plan.set(common::PLANCOMPTABLE2_ALIAS().keyIndex(QStringLiteral("KEY_COMPTE")));
    int rc;
    while ((rc = plan.next()) == 0) {
        // The callback is asked once per account; a no stops before anything is posted, and the
        // caller's rollback undoes the rebuilt totals.
        if (continuer && !continuer())
            return refus(kTitre, QStringLiteral("Clôture abandonnée : rien n'a été modifié."));
        const QString compte = plan.text(QStringLiteral("COMPTE")).trimmed();
        if (common::classeCompte(compte) < 6)
            continue;
        const Decimal debit = plan.record().decimal(QStringLiteral("DEBIT"));
        const Decimal credit = plan.record().decimal(QStringLiteral("CREDIT"));
        // An account whose totals are both zero adds no line.
        if (debit.isZero() && credit.isZero())
            continue;
        soldes.push_back({compte, debit, credit});
        const rt::DecimalResult nd = d.plus(debit), nc = c.plus(credit);
        // Checked addition: an overflow refuses the closing rather than posting a wrong result.
        if (!nd.ok() || !nc.ok())
            return refus(kTitre, QStringLiteral("Les totaux des comptes de résultat dépassent la capacité d'un montant."));
        d = nd.value;
        c = nc.value;
    }
    if (rc != rt::db::kNotAvailable)
        return echec(plan);

    // Credits at or above debits make a profit: income of 120 000,00 against charges of 100 000,00
    // gives a profit of 20 000,00; an exact zero counts as a profit.
    const bool benefice = !c.minus(d).value.isNegative();
    const QString resultat = benefice ? COMPTE_BENEFICE : COMPTE_PERTE;
    if (Resultat r = assurerCompteResultat(plan, resultat, benefice); !r.ok())
        return r;

    Ecriture e;
    e.exercice = annee;
    e.journal = common::JOURNAL_CLOTURE;
    e.date = fin;
    // The year and " - Clot" cut to ten characters: 2023 gives "2023 - Clo".
    e.piece = (QString::number(annee) + QStringLiteral(" - Clot")).left(10);
    const QString libelle = QStringLiteral("Ecriture de clôture");
    // Like every posted line, the closing lines await their matching and
    // reconciliation; they fall due on their own day.
    const QString n = QStringLiteral("N");
    for (const Solde &s : soldes)
        e.lignes.push_back({s.compte, s.credit, s.debit, libelle, {}, {}, fin, n, n});
    const Decimal montant = benefice ? c.minus(d).value : d.minus(c).value;
    // The result line balances the entry: in the example above, the debits are 120 000,00 and the
    // credits 100 000,00, so the profit of 20 000,00 is credited to the result account; a loss is
    // debited.
    e.lignes.push_back({resultat, benefice ? zero() : montant, benefice ? montant : zero(), libelle, {}, {}, fin, n, n});
    Resultat fait = passerDans(tables, e);
    if (!fait.ok())
        return fait;

    // What the next year carries: the balance sheet at the year's end, the
    // result line included.
    QStringList reports;
    plan.set(common::PLANCOMPTABLE2_ALIAS().keyIndex(QStringLiteral("KEY_COMPTE")));
    while ((rc = plan.next()) == 0) {
        const QString compte = plan.text(QStringLiteral("COMPTE")).trimmed();
        const int classe = common::classeCompte(compte);
        if (classe < 1 || classe > 5)
            continue;
        const Decimal solde =
            plan.record().decimal(QStringLiteral("DEBIT")).minus(plan.record().decimal(QStringLiteral("CREDIT"))).value;
        // A negative balance is shown as a credit of its opposite: a debit of 500,00 and a credit
        // of 800,00 show "crédit 300,00".
        if (!solde.isZero())
            reports << QStringLiteral("%1 : %2 %3")
                           .arg(compte, solde.isNegative() ? QStringLiteral("crédit") : QStringLiteral("débit"),
                                solde.isNegative() ? zero().minus(solde).value.toString() : solde.toString());
    }
    if (rc != rt::db::kNotAvailable)
        return echec(plan);

    // The totals as the lines give them, as the rebuild of the next year
    // makes them: the balance sheet over every line, the income statement
    // over the lines after the closed year (its own lines and closing lines
    // cancel out). So the next year's lines entered before the closing keep
    // counting, and the closed accounts start again from zero without them.
    if (Resultat r = recalculerDans(tables, Comptes::Bilan, {}, {}); !r.ok())
        return r;
    if (Resultat r = recalculerDans(tables, Comptes::Resultat, fin.addDays(1), {}); !r.ok())
        return r;

    Table &exercices = tables[common::EXERCICESCOMPTABLES()];
    exercices.record().clear();
    exercices.setInteger(QStringLiteral("ANNEE"), annee);
    // The year is read again by key, so the put writes this year's record with its current values.
    if (exercices.get(QStringLiteral("KEY_ANNEE")) != 0)
        return echec(exercices);
    // The piece counter restarts at zero and the year is flagged closed, both inside the
    // transaction.
    exercices.setInteger(QStringLiteral("DERNIERNUMEROPIECE"), 0);
    exercices.setText(QStringLiteral("FLAGCLOTURE"), QStringLiteral("O"));
    if (exercices.put() != 0)
        return echec(exercices);

    const auto date = [](const QDate &j) { return j.toString(QStringLiteral("dd/MM/yyyy")); };
    fait.texte = QStringLiteral("L'exercice %1 (du %2 au %3) est clôturé.||%4 lignes écrites dans le journal %5, "
                                "pièce %6.|Résultat : %7 %8 au compte %9.||Soldes reportés sur l'exercice suivant :")
                     .arg(annee)
                     .arg(date(debut), date(fin))
                     .arg(fait.ids.size())
                     .arg(common::JOURNAL_CLOTURE, fait.piece,
                          benefice ? QStringLiteral("bénéfice de") : QStringLiteral("perte de"),
                          montant.toString() + (benefice ? QStringLiteral(" porté") : QStringLiteral(" portée")), resultat);
    // " aucun" ends the sentence when no balance is carried over.
    fait.texte += reports.isEmpty() ? QStringLiteral(" aucun") : u'|' + reports.join(u'|');
    return fait;
}

} // namespace

// Returns nothing when either table cannot be opened or the year is not found; otherwise the
// year's dates and the numbers of the unposted invoices and credit notes dated within them.
std::optional<ApercuCloture> apercuCloture(rt::db::TableSet &tables, int annee)
{
    Table &exercices = tables[common::EXERCICE_ALIAS()];
    Table &factures = tables[common::FACTURES()];
    for (Table *t : {&exercices, &factures})
        if (!t->isOpen() && t->open() != 0)
            return std::nullopt;
    exercices.record().clear();
    exercices.setInteger(QStringLiteral("ANNEE"), annee);
    if (exercices.get(QStringLiteral("KEY_ANNEE")) != 0)
        return std::nullopt;
    ApercuCloture a;
    a.annee = annee;
    std::tie(a.debut, a.fin) = datesDe(exercices, annee);
    // Dates are compared in their stored integer form, with both ends included.
    const std::int32_t du = rt::date::fromQDate(a.debut), au = rt::date::fromQDate(a.fin);
    factures.set(QStringLiteral("K_NUM_FACT"));
    while (factures.next() == 0) {
        // Invoices and credit notes are posted, by the kind the invoice form
        // gives them; quotes and pro-formas never are.
        const QString type = factures.text(QStringLiteral("LIB_FACT")).trimmed().toUpper();
        if (type != u"FACTURE" && type != u"AVOIR")
            continue;
        const qint64 jour = factures.integer(QStringLiteral("DATE_FACT"));
        if (jour < du || jour > au)
            continue;
        // Only "O", in either case, counts as posted; a blank flag counts as not posted.
        if (factures.text(QStringLiteral("FLAG_COMPTABILISATION")).trimmed().compare(u"O", Qt::CaseInsensitive) != 0)
            a.nonComptabilisees.push_back(qint32(factures.integer(QStringLiteral("NUM_FACT"))));
    }
    return a;
}

QString questionCloture(const ApercuCloture &a, const QDate &aujourdhui)
{
    const auto date = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    QStringList avertissements;
    // A year that ends today or later draws a warning.
    if (a.fin >= aujourdhui)
        avertissements << QStringLiteral("Attention : le dernier jour de l'exercice, le %1, n'est pas encore passé.")
                              .arg(date(a.fin));
    // The documents by their numbers, the first ones when there are many.
    constexpr qsizetype kNumerosNommes = 10;
    QStringList numeros;
    // At most ten numbers are named, followed by an ellipsis: twelve documents show ten numbers
    // and "…".
    for (qint32 n : a.nonComptabilisees)
        if (numeros.size() < kNumerosNommes)
            numeros << QString::number(n);
    if (a.nonComptabilisees.size() > kNumerosNommes)
        numeros << QStringLiteral("…");
    const QString nommes = numeros.join(QStringLiteral(", "));
    if (a.nonComptabilisees.size() == 1)
        avertissements << QStringLiteral("Attention : 1 facture ou avoir de l'exercice n'est pas comptabilisé (n° %1) ; "
                                         "après la clôture il ne pourra plus l'être.")
                              .arg(nommes);
    else if (a.nonComptabilisees.size() > 1)
        avertissements << QStringLiteral("Attention : %1 factures ou avoirs de l'exercice ne sont pas comptabilisés "
                                         "(n° %2) ; après la clôture ils ne pourront plus l'être.")
                              .arg(a.nonComptabilisees.size())
                              .arg(nommes);
    QString texte = QStringLiteral("Clôturer l'exercice %1 du %2 au %3 ?").arg(a.annee).arg(date(a.debut), date(a.fin));
    if (!avertissements.isEmpty())
        texte += QStringLiteral("||") + avertissements.join(u'|');
    return texte + QStringLiteral("||La clôture est définitive : les écritures de l'exercice ne pourront plus être "
                                  "ajoutées, modifiées ni supprimées.");
}

// Each file under Fichiers is copied under Securit with a "Clot_" prefix; FichiersLibres.tps is
// the only copy named without its extension.
std::vector<common::CopieSecurite> copiesCloture()
{
    std::vector<common::CopieSecurite> copies;
    for (const char *nom : {"Chiots.tps", "Communes.tps", "Compta.tps", "Expos.tps", "Facturation.tps",
                            "FichiersLibres.tps", "LivreES.tps", "News.txt", "Reprod.tps", "Reprod_Prop.tps",
                            "Sante.tps", "Tiers.tps", "Travail.tps"}) {
        const QString n = QString::fromLatin1(nom);
        const QString copie = n == u"FichiersLibres.tps" ? QStringLiteral("FichiersLibres") : n;
        copies.push_back({QStringLiteral("Fichiers/") + n, QStringLiteral("Securit/Clot_") + copie});
    }
    return copies;
}

Resultat cloturer(rt::db::TableSet &tables, int annee, const Continuer &continuer)
{
    // What the year itself tells, before anything is copied or written.
    Table &exercices = tables[common::EXERCICESCOMPTABLES()];
    if (!exercices.isOpen() && exercices.open() != 0)
        return echec(exercices);
    exercices.record().clear();
    exercices.setInteger(QStringLiteral("ANNEE"), annee);
    if (exercices.get(QStringLiteral("KEY_ANNEE")) != 0)
        return refus(kTitre, QStringLiteral("L'exercice %1 n'existe pas.").arg(annee));
    // Only "O", in either case, marks the year as closed.
    if (exercices.text(QStringLiteral("FLAGCLOTURE")).trimmed().compare(u"O", Qt::CaseInsensitive) == 0)
        return refus(titreExerciceClos(), QStringLiteral("L'exercice %1 est déjà clôturé.").arg(annee));
    // The year's sales journal must be of the sales type before anything else is done.
    if (common::typeJournal(exercices.text(QStringLiteral("JOURNALVENTE"))) != common::JOURNAL_VENTES)
        return refus(kTitre, QStringLiteral("Ce journal n'est pas un journal de vente"));
    const auto [debut, fin] = datesDe(exercices, annee);

    // The copies come before any table is opened for writing; a non-empty reason stops the closing
    // there.
    if (const QString pourquoi = common::faireCopiesSecurite(copiesCloture()); !pourquoi.isEmpty())
        return refus(kTitre, pourquoi + QStringLiteral("||L'exercice n'a pas été clôturé."));

    // The posting's and the rebuild's tables are merged without duplicates and all opened, so the
    // transaction can begin on each of them.
    std::vector<Table *> liste = tablesPassage(tables);
    for (Table *t : tablesRecalcul(tables))
        if (std::find(liste.begin(), liste.end(), t) == liste.end())
            liste.push_back(t);
    for (Table *t : liste)
        if (!t->isOpen() && t->open() != 0)
            return echec(*t);
    if (tables.begin(liste) != 0)
        return refus(kTitre, QStringLiteral("La comptabilité est en cours de modification sur un autre poste.|"
                                            "Réessayez dans un instant."));
    Resultat fait = cloturerDans(tables, annee, debut, fin, continuer);
    if (!fait.ok()) {
        // Undoes everything written since begin, the rebuilt totals included.
        tables.rollback();
        return fait;
    }
    // A failed commit reports the table set's error, and the year stays open.
    if (tables.commit() != 0)
        return refus(kTitre, QStringLiteral("%1||L'exercice n'a pas été clôturé.").arg(tables.error().text));
    return fait;
}

} // namespace invoicing::compta
