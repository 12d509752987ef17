/*
 * Widget-free rules of the bookkeeping entry list. A journal counts as treasury when its trimmed
 * name starts with "T" in either case, and that choice decides which tabs and columns exist.
 * `filtre` builds a tab's condition from a `Contexte` by joining `rt::list::Cond` terms with `&&`,
 * using an empty `Cond()` where a term does not apply. It also holds the search over six fields of
 * a line, the balance test used before leaving a journal, the ordered refusals for changing a
 * line, the camera rule and the export folder of a year.
 */
#include "invoicing/bookkeeping_window/regles_liste.h"

#include "common/tables/declarations.h"

#include <algorithm>

namespace invoicing::liste {

using rt::list::Cond;
using rt::list::Op;
using rt::list::field;

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
// Matches " tre" and "Trésor"; a blank name is not treasury.
bool tresor(const QString &journal) { return journal.trimmed().startsWith(u'T', Qt::CaseInsensitive); }
} // namespace

QStringList captionsOnglets()
{
    // Index i is the caption of tab i in the `Onglet` enum, so the order must follow that enum.
    return {u("Date Mouvement"), u("Tiers"), u("Budget"), u("Ecritures non rapprochées"),
            u("Ecritures rapprochées /  Solde trésorerie"), u("Total journal"), u("Tous les journaux")};
}

// Any value outside 0 to `kOnglets`-1 is hidden. Date, total and all-journals are visible for both
// journal types.
bool ongletVisible(int onglet, bool tresorerie)
{
    switch (onglet) {
    case Tiers:
    case NonRapprochees:
    case Rapprochees:
        return tresorerie;
    case Budget:
        return !tresorerie;
    default:
        return onglet >= 0 && onglet < kOnglets;
    }
}

// The tiers and budget tabs both sort by account. Any other value, even an unknown one, falls back
// to the movement date.
QString cleOnglet(int onglet)
{
    switch (onglet) {
    case Tiers:
    case Budget:
        return QStringLiteral("KEY_COMPTE");
    case NonRapprochees:
        return QStringLiteral("KEY_RAPPROCHEMENT");
    case Rapprochees:
        return QStringLiteral("KEY_DATERAPPROCHEMENT");
    case TotalJournal:
        return QStringLiteral("KEY_JOURNAL");
    default:
        return QStringLiteral("KEY_DATEMOUVEMENT");
    }
}

// Any value not listed, even one out of range, counts as visible.
bool colonneVisible(int colonne, bool tresorerie)
{
    switch (colonne) {
    case CAnalytique:
    case CLettrage:
    case CScan:
        return !tresorerie;
    case CReglement:
    case CIconeRapprochement:
    case CRapprochement:
        return tresorerie;
    case CIntitule:
        return false;
    default:
        return true;
    }
}

std::optional<Cond> filtre(int onglet, const Contexte &c)
{
    // A hidden tab gives no condition, and the caller keeps the filter it had.
    if (!ongletVisible(onglet, c.tresorerie))
        return std::nullopt;
    // All journals: no journal, period or search term at all.
    if (onglet == TousJournaux)
        return Cond();
    const auto &d = common::LIGNESCOMPTABILITE();
    const Cond journal = Cond::equal(field(d, "JOURNAL"), c.journal);
    // Both bounds are inclusive: with debut 100 and fin 130, lines dated 100 and 130 are both
    // kept.
    const Cond periode = Cond::compare(field(d, "DATEMOUVEMENT"), Op::Ge, qint64(c.debut)) &&
                         Cond::compare(field(d, "DATEMOUVEMENT"), Op::Le, qint64(c.fin));
    // In a treasury journal, lines booked on the journal's own attached account are left out.
    // Other journals get no such restriction.
    const Cond horsRattache =
        c.tresorerie ? !Cond::equal(field(d, "AFFECTATIONCOMPTE"), c.rattache) : Cond();
    // Used by the reconciliation tabs, which have no journal term: they select lines on the
    // attached account within the period, whatever their journal.
    const Cond surRattache = Cond::equal(field(d, "AFFECTATIONCOMPTE"), c.rattache);
    const Cond &complement = c.complement;
    switch (onglet) {
    case DateMouvement:
        return complement && horsRattache && journal && periode;
    case Tiers:
        // The picked account is compared in upper case, so "411abc" matches lines booked on
        // "411ABC"; the budget tab does the same.
        return complement && horsRattache && Cond::equal(field(d, "AFFECTATIONCOMPTE"), c.tiers.toUpper()) &&
               journal && periode;
    case Budget:
        return complement && journal && Cond::equal(field(d, "AFFECTATIONCOMPTE"), c.budget.toUpper()) && periode;
    case NonRapprochees:
        // Unreconciled lines carry "N" in the flag, reconciled ones "O".
        return complement && surRattache && periode && Cond::equal(field(d, "FLAGRAPPROCHEMENT"), "N");
    case Rapprochees:
        return complement && surRattache && periode && Cond::equal(field(d, "FLAGRAPPROCHEMENT"), "O");
    default: // TotalJournal
        // The journal's total tab has no period term: it covers the whole journal.
        return complement && horsRattache && journal;
    }
}

Cond recherche(const QString &texte)
{
    const auto &d = common::LIGNESCOMPTABILITE();
    // The six fields are joined with "|" and `texte` is looked for in the result.
    return Cond::contains({{field(d, "LIBELLE")},
                           {field(d, "MODEREGLEMENT")},
                           {field(d, "DATEMOUVEMENT")},
                           {field(d, "MONTANTENTREE"), 2},
                           {field(d, "MONTANTSORTIE"), 2},
                           {field(d, "AFFECTATIONCOMPTE")}},
                          QStringLiteral("|"), texte);
}

bool peutQuitter(const QString &journalLigne, const rt::Decimal &debit, const rt::Decimal &credit)
{
    // A "VTE" journal with 100.00 debit and 99.99 credit cannot be left, while "TRE" always can. A
    // blank journal (empty list) needs equal totals, which two zeros satisfy.
    return tresor(journalLigne) || debit == credit;
}

QString titreDesequilibre() { return u("Sortie interdite"); }
QString texteDesequilibre() { return u("Journal non équilibré"); }

// Only the first refusal is returned: on a closed year, a matched line is reported as a closed
// year. A matching code made only of blanks counts as unmatched.
std::optional<Refus> refusModification(const EtatLigne &e)
{
    if (e.exerciceClos)
        return Refus{u("Exercice clôturé"), u("Exercice clôturé || Ajout / Modification / Supression interdits")};
    if (!e.lettrage.trimmed().isEmpty())
        return Refus{u("Ecriture Lettrée"), u("Cette écriture est lettrée! || Modification interdite||Veuillez la "
                                               "dé-lettrer pour pouvoir la supprimer")};
    if (e.dateRapprochement != 0 || e.contrepartieRapprochee)
        return Refus{u("Ecriture rapprochée"), u("Cette écriture est rapprochée! || Modification interdite||Veuillez "
                                                  "enlever le rapprochement pour pouvoir la supprimer")};
    if (e.contrepartie)
        return Refus{u("Contrepartie automatique"),
                     u("Cette écriture est la contrepartie|d'une écriture de trésorerie.||Modifiez l'écriture "
                       "d'origine.")};
    return std::nullopt;
}

// Same title as the closed-year refusal of a change, with a shorter text.
Refus refusAjout() { return Refus{u("Exercice clôturé"), u("Ajout / Modification / Supression interdits")}; }

bool cameraVisible(const QString &journal, const QString &compte)
{
    // An empty account gives a null character, which fails the range test. For example "607000" in
    // "ACH" shows the camera, and "401000" does not.
    const QChar c = compte.isEmpty() ? QChar() : compte.at(0);
    return !tresor(journal) && c >= u'6' && c <= u'9';
}

QString cheminExport(const QString &cheminCompta, int annee)
{
    // Choosing a year in the list of fiscal years makes the accounting
    // folder that year's own folder ("Comptabilite\2026"): its year gives way
    // to the year chosen here rather than getting it a second time.
    QString dossier = cheminCompta.trimmed();
    if (dossier.isEmpty())
        dossier = QStringLiteral("Comptabilite");
    // The last separator of either kind, or -1 when there is none.
    const qsizetype separateur = std::max(dossier.lastIndexOf(u'\\'), dossier.lastIndexOf(u'/'));
    const QString dernier = dossier.mid(separateur + 1);
    // Only a four-digit last part after a separator is taken as a year folder. "D:\Compta\2025"
    // with year 2026 becomes "D:\Compta\2026", while a bare "2025" is kept and becomes
    // "2025\2026".
    const bool dossierAnnee = separateur >= 0 && dernier.size() == 4 &&
                              std::all_of(dernier.begin(), dernier.end(), [](QChar c) { return c.isDigit(); });
    if (dossierAnnee)
        dossier.truncate(separateur);
    // A backslash is always used to join, whatever separators the folder contained.
    return dossier + u'\\' + QString::number(annee);
}

} // namespace invoicing::liste
