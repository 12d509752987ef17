/*
 * Sums and pages a table's ledger lines through views built from conditions. The period condition
 * covers dates with both ends included, leaves out the closing journal and applies the optional
 * journal and account range. Other conditions cover the lines an account carries into the period
 * and the lines behind a pseudo-account for the earlier years' unallocated result. somme totals
 * one condition, parCompte groups per account in one read, and page reads the period page by page
 * in two orders. Failures return empty and leave the error in error_.
 */
#include "invoicing/ledgers/selection.h"

#include "common/tables/compta_conventions.h"
#include "common/tables/exercices_clos.h"
#include "runtime/date.h"

#include <algorithm>

using rt::list::Cond;
using rt::list::FieldRef;
using rt::list::Op;
using rt::list::View;

namespace invoicing::ledgers {

Periode Periode::de(const QDate &du, const QDate &au)
{
    return {du.isValid() ? rt::date::fromQDate(du) : 0, au.isValid() ? rt::date::fromQDate(au) : 0};
}

// A day that does not make a valid date, such as 0, stays as it is; addYears turns 29/02/2024 into
// 28/02/2023.
Periode anneePrecedente(const Periode &p)
{
    const auto recule = [](std::int32_t jour) {
        const QDate d = rt::date::toQDate(jour);
        return d.isValid() ? rt::date::fromQDate(d.addYears(-1)) : jour;
    };
    return {recule(p.du), recule(p.au)};
}

bool reporteSolde(const QString &compte)
{
    const int classe = common::classeCompte(compte);
    return classe >= 1 && classe <= 5;
}

QString intituleNonAffecte() { return QStringLiteral("Résultat de l'exercice précédent non affecté"); }

// The pseudo-account gets its fixed title without a read. Any other account is looked up trimmed
// and gets a blank title when the chart has no entry for it.
QString intitule(rt::db::Table &plan, const QString &compte)
{
    if (compte.trimmed() == COMPTE_NON_AFFECTE)
        return intituleNonAffecte();
    plan.record().clear();
    plan.setText(QStringLiteral("COMPTE"), compte.trimmed());
    return plan.get(QStringLiteral("KEY_COMPTE")) == 0 ? plan.text(QStringLiteral("INTITULE")).trimmed() : QString();
}

Selection::Selection(rt::db::Table &lignes, Periode periode, Filtre filtre)
    : lignes_(lignes), periode_(periode), filtre_(std::move(filtre)), vueCompte_(lignes), vueJournal_(lignes)
{
}

FieldRef Selection::champ(const char *nom) const
{
    return rt::list::field(lignes_.decl(), QString::fromLatin1(nom));
}

// Each bound is optional and compared as text: with compteAu "6", account "601000" is left out
// because it sorts after "6". With both bounds blank the condition is none, and callers test for
// that before combining it.
Cond Selection::comptes() const
{
    Cond c;
    const auto et = [&c](const Cond &d) { c = c.isNone() ? d : (c && d); };
    if (!filtre_.compteDu.trimmed().isEmpty())
        et(Cond::compare(champ("AFFECTATIONCOMPTE"), Op::Ge, filtre_.compteDu.trimmed()));
    if (!filtre_.compteAu.trimmed().isEmpty())
        et(Cond::compare(champ("AFFECTATIONCOMPTE"), Op::Le, filtre_.compteAu.trimmed()));
    return c;
}

// The same range test done in memory, for the pseudo-account, which has no lines for a condition
// to find.
bool Selection::dansFiltre(const QString &compte) const
{
    const QString du = filtre_.compteDu.trimmed(), au = filtre_.compteAu.trimmed();
    return (du.isEmpty() || compte >= du) && (au.isEmpty() || compte <= au);
}

Cond Selection::conditionPeriode() const
{
    // The dates as "not before, not after": no date key serves such a term,
    // so the reads go in the account key's order and a page never sorts the
    // whole period (the account key holds the date too).
    Cond c = !Cond::compare(champ("DATEMOUVEMENT"), Op::Lt, periode_.du) &&
             !Cond::compare(champ("DATEMOUVEMENT"), Op::Gt, periode_.au) &&
             Cond::compare(champ("JOURNAL"), Op::Ne, common::JOURNAL_CLOTURE);
    if (!filtre_.journal.trimmed().isEmpty())
        c = c && Cond::equal(champ("JOURNAL"), filtre_.journal.trimmed());
    const Cond r = comptes();
    return r.isNone() ? c : (c && r);
}

// A failure without a code is returned as -1, so a failure is never read as 0.
int Selection::echec(const rt::db::Error &e)
{
    error_ = e;
    return e.code ? e.code : -1;
}

bool Selection::pret()
{
    if (lignes_.isOpen() || lignes_.open() == 0)
        return true;
    echec(lignes_.error());
    return false;
}

std::optional<Totaux> Selection::somme(const Cond &c)
{
    if (!pret())
        return std::nullopt;
    View v(lignes_);
    // In the account key's order, so the read may use its index.
    v.setOrderKey(lignes_.decl().keyIndex(QStringLiteral("KEY_COMPTE")));
    v.setCondition(c);
    if (v.open()) {
        echec(v.error());
        return std::nullopt;
    }
    const auto t = v.totals({champ("MONTANTSORTIE"), champ("MONTANTENTREE")});
    if (!t) {
        echec(v.error());
        return std::nullopt;
    }
    // Totaux takes MONTANTSORTIE's sum first, then MONTANTENTREE's.
    return Totaux{t->sums[0], t->sums[1]};
}

Cond Selection::classesReportees() const
{
    // Compared as text, "1" ≤ account < "6" keeps accounts whose first character is 1 to 5:
    // "512000" is in, "601000" is out.
    return Cond::compare(champ("AFFECTATIONCOMPTE"), Op::Ge, QStringLiteral("1")) &&
           Cond::compare(champ("AFFECTATIONCOMPTE"), Op::Lt, QStringLiteral("6"));
}

// The start is cached once it has been read. A failed read is not cached, so a later call tries
// again.
std::optional<std::int32_t> Selection::debutExercice()
{
    if (debutExercice_)
        return debutExercice_;
    if (!pret())
        return std::nullopt;
    int erreur = 0;
    const auto exercice = common::exerciceDuJour(lignes_, periode_.du, &erreur);
    if (erreur) {
        rt::db::Error e;
        e.code = erreur;
        e.text = rt::db::codeText(erreur);
        echec(e);
        return std::nullopt;
    }
    // A period outside every fiscal year reads as one of its own.
    debutExercice_ = exercice ? std::min(exercice->debut, periode_.du) : periode_.du;
    return debutExercice_;
}

std::optional<Cond> Selection::conditionReport()
{
    const auto debut = debutExercice();
    if (!debut)
        return std::nullopt;
    const Cond avant = Cond::compare(champ("DATEMOUVEMENT"), Op::Lt, periode_.du);
    // When the period starts its year, only classes 1 to 5 carry. Otherwise every class also
    // carries from the year's start on. For example, with a year from 01/01 and a period from
    // 01/04, a class 6 line of 15/02 counts, while one from the year before does not. The journal
    // is not tested here.
    if (*debut >= periode_.du)
        return avant && classesReportees();
    return avant && (classesReportees() || !Cond::compare(champ("DATEMOUVEMENT"), Op::Lt, *debut));
}

std::optional<bool> Selection::reporte(const QString &compte)
{
    if (compte.trimmed() == COMPTE_NON_AFFECTE || reporteSolde(compte))
        return true;
    const auto debut = debutExercice();
    if (!debut)
        return std::nullopt;
    return *debut < periode_.du;
}

std::optional<Totaux> Selection::report(const QString &compte)
{
    if (compte.trimmed() == COMPTE_NON_AFFECTE)
        return nonAffecte();
    const auto oui = reporte(compte);
    if (!oui)
        return std::nullopt;
    // An account that carries nothing gets zero totals without a read.
    if (!*oui)
        return Totaux{};
    const auto c = conditionReport();
    if (!c)
        return std::nullopt;
    return somme(Cond::equal(champ("AFFECTATIONCOMPTE"), compte.trimmed()) && *c);
}

std::optional<Totaux> Selection::nonAffecte()
{
    if (!dansFiltre(COMPTE_NON_AFFECTE))
        return Totaux{};
    const auto debut = debutExercice();
    if (!debut)
        return std::nullopt;
    // Every line before the fiscal year off classes 1 to 5, whatever its
    // journal: a closed year's closing lines cancel its own.
    const auto t = somme(Cond::compare(champ("DATEMOUVEMENT"), Op::Lt, *debut) && !classesReportees());
    if (!t)
        return std::nullopt;
    // The net goes on one side only: a balance of -1500 gives {0, 1500}, and 1500 gives {1500, 0}.
    const qint64 solde = t->solde();
    return solde > 0 ? Totaux{solde, 0} : Totaux{0, -solde};
}

std::optional<Totaux> Selection::mouvements(const QString &compte)
{
    return somme(Cond::equal(champ("AFFECTATIONCOMPTE"), compte.trimmed()) && conditionPeriode());
}

std::optional<Totaux> Selection::mouvementsJournal(const QString &journal)
{
    // A blank journal or the closing journal gives zero without a read. Otherwise a copy of the
    // filter with this journal builds the condition, because conditionPeriode takes the journal
    // from the filter. The sum still runs on this selection, so any error is recorded here.
    if (journal.trimmed().isEmpty() || common::estJournalCloture(journal))
        return Totaux{};
    const Selection autre(lignes_, periode_, {filtre_.compteDu, filtre_.compteAu, journal});
    return somme(autre.conditionPeriode());
}

std::optional<std::vector<TotauxCompte>> Selection::parCompte()
{
    const auto report = conditionReport();
    if (!report)
        return std::nullopt;
    const Cond r = comptes();
    // One grouped read takes both the carried lines (within the account range, any journal) and
    // the period's lines, so each account's totals hold both.
    const Cond c = (r.isNone() ? *report : (*report && r)) || conditionPeriode();
    View v(lignes_);
    v.setOrderKey(lignes_.decl().keyIndex(QStringLiteral("KEY_COMPTE")));
    v.setCondition(c);
    if (v.open()) {
        echec(v.error());
        return std::nullopt;
    }
    const auto groupes = v.totalsBy(champ("AFFECTATIONCOMPTE"), {champ("MONTANTSORTIE"), champ("MONTANTENTREE")});
    if (!groupes) {
        echec(v.error());
        return std::nullopt;
    }
    std::vector<TotauxCompte> out;
    out.reserve(groupes->size() + 1);
    for (const View::GroupTotals &g : *groupes)
        out.push_back({g.group.s, {g.sums[0], g.sums[1]}});
    const auto resultat = nonAffecte();
    if (!resultat)
        return std::nullopt;
    // The pseudo-account is added only when its net is non-zero. It goes before the first account
    // whose code is not below its own, which keeps the list in account order; the reserve leaves
    // room for it.
    if (resultat->solde() != 0) {
        const auto place = std::find_if(out.begin(), out.end(), [](const TotauxCompte &t) {
            return t.compte.trimmed() >= COMPTE_NON_AFFECTE;
        });
        out.insert(place, {COMPTE_NON_AFFECTE, *resultat});
    }
    return out;
}

int Selection::page(Ordre ordre, int n, const std::function<bool()> &ligne)
{
    // Each order keeps its own state and view. The first call opens the view on the period's
    // condition, and later calls resume from the anchor of the last row read.
    Etat &e = etat(ordre);
    if (e.fini)
        return 0;
    View &v = ordre == Ordre::Compte ? vueCompte_ : vueJournal_;
    if (!e.ouvert) {
        if (!pret())
            return error_.code ? error_.code : -1;
        if (ordre == Ordre::Compte)
            v.setOrderKey(lignes_.decl().keyIndex(QStringLiteral("KEY_COMPTE")));
        else
            v.setOrderFields({champ("JOURNAL"), champ("DATEMOUVEMENT"), champ("PIECE"), champ("ID")});
        v.setCondition(conditionPeriode());
        if (v.open())
            return echec(v.error());
        e.ouvert = true;
    }
    int lues = 0;
    bool arret = false;
    const View::RowSink puits = [&] {
        ++lues;
        e.ancre = v.anchorOfBuffers();
        if (!ligne())
            arret = true;
        return !arret;
    };
    const int rc = e.premier ? v.readFirst(n, true, puits) : v.readFrom(e.ancre, n, true, puits);
    if (rc)
        return echec(v.error());
    e.premier = false;
    // A page stopped by the caller, or a full page, does not end the order. With n = 50, reading
    // 50 rows lets the next call go on, while reading 30 marks the order finished and later calls
    // return 0 at once.
    if (!arret && lues < n)
        e.fini = true;
    return 0;
}

} // namespace invoicing::ledgers
