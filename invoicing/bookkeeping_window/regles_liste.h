#pragma once
// The rules of the entry list of the bookkeeping window, free of widgets:
// which tabs and columns a journal's type shows, the order and the filter of
// each tab, the search over a line's texts, the balance guard and the guards
// of one line, the camera button's rule and the year's export folder.
#include "runtime/decimal.h"
#include "runtime/list/condition.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace invoicing::liste {

enum Onglet { DateMouvement, Tiers, Budget, NonRapprochees, Rapprochees, TotalJournal, TousJournaux, kOnglets };

QStringList captionsOnglets();
// A treasury journal (type "T") shows tabs 1, 2, 4 to 7; another 1, 3, 6, 7.
bool ongletVisible(int onglet, bool tresorerie);
// The key whose order the tab follows.
QString cleOnglet(int onglet);

// The list's columns, in order; the last one (the account's title) is never shown.
enum Colonne {
    CNumero, CJournal, CPiece, CDate, CCompte, CLibelle, CDebit, CCredit, CEcheance, CAnalytique,
    CReglement, CIconeRapprochement, CRapprochement, CLettrage, CScan, CIntitule, kColonnes
};
bool colonneVisible(int colonne, bool tresorerie);

// What the filter of a tab is made of.
struct Contexte {
    bool tresorerie = false;
    QString journal;  // the chosen journal
    QString rattache; // its attached account
    qint32 debut = 0, fin = 0;
    QString tiers, budget;  // the accounts picked on tabs 2 and 3
    rt::list::Cond complement; // the search (none: every line)
};
// The filter of `onglet` over `LIGNESCOMPTABILITE` (table 0 of the view);
// empty for a tab the journal's type hides (the filter stays as it was).
// Tab 7 has none at all: every line of every journal, the search ignored.
std::optional<rt::list::Cond> filtre(int onglet, const Contexte &c);
// The search: `texte` found in the label, the payment mode, the movement
// date's day number, the credit, the debit and the account joined by "|".
rt::list::Cond recherche(const QString &texte);

// Whether the current journal may be left: a journal not beginning with "T"
// must balance. `journalLigne` is the current line's journal, blank when
// the list is empty.
bool peutQuitter(const QString &journalLigne, const rt::Decimal &debit, const rt::Decimal &credit);
QString titreDesequilibre();
QString texteDesequilibre();

// What a change or a delete of a line would touch, as the guards see it.
struct EtatLigne {
    bool exerciceClos = false; // the year highlighted in the window
    QString lettrage;
    qint32 dateRapprochement = 0;
    bool contrepartie = false;            // the line is the counterpart of a treasury line
    bool contrepartieRapprochee = false;  // its counterpart is reconciled
};
struct Refus {
    QString titre, texte;
};
// The first guard that refuses a change or a delete, in order: closed year,
// matched, reconciled (the line or its counterpart), counterpart.
std::optional<Refus> refusModification(const EtatLigne &e);
// The refusal of an insert while the highlighted year is closed.
Refus refusAjout();

// The camera button: outside treasury journals, on a line booked on an
// account of classes 6 to 9.
bool cameraVisible(const QString &journal, const QString &compte);
// The export folder of a year: the accounting folder clipped ("Comptabilite"
// when blank, without the year folder a chosen fiscal year gave it), "\" and
// the year.
QString cheminExport(const QString &cheminCompta, int annee);

} // namespace invoicing::liste
