#pragma once
// The rules of one entry line as the entry form applies them: the checks of
// OK in their order, the questions and refusals of the journal's type, the
// matching and reconciliation marks by the account's first characters, the
// account picker's restriction, the amount pre-filled on a new line and the
// piece counter raised by a saved line. Pure: no window, no table.
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <functional>

namespace invoicing::saisie {

// The control a refusal or a question sends the focus to.
enum class Champ { Aucun, DateMouvement, Compte, Libelle, Debit, Credit };

// A message of the form: its caption, its text ('|' breaks the line), the
// control that takes the focus afterwards. Empty text: nothing to say.
struct Message {
    QString titre;
    QString texte;
    Champ champ = Champ::Aucun;
    bool viderCompte = false; // the account is blanked before the focus goes to it
    bool vide() const { return texte.isEmpty(); }
};

struct Ligne {
    QString journal;
    QString compte;
    QString libelle;
    QDate mouvement;
    rt::Decimal debit;  // MONTANTSORTIE
    rt::Decimal credit; // MONTANTENTREE
};

// The first of the seven checks of OK the line fails, or nothing. The
// movement date must lie within the fiscal year's first and last days
// (`debut`, `fin`); a missing date gets its own message. `existe` says
// whether an account (completed to seven characters) is in the chart.
Message controler(const Ligne &ligne, const QDate &debut, const QDate &fin,
                  const std::function<bool(const QString &)> &existe);

// What the journal's type asks once the checks passed: the analytic post
// blanked, one question (Yes goes on, No sends the focus to its control),
// or a refusal.
struct RegleJournal {
    bool viderAnalytique = false;
    Message question; // caption "Attention!", Yes and No, No the default
    Message refus;
};
RegleJournal regleJournal(const Ligne &ligne);

// The matching and reconciliation marks of a saved line.
struct Marques {
    QString flagLettrage;
    QString lettrage;
    QString flagRapprochement;
    QDate dateRapprochement;
};
// Supplier and client accounts (40, 41) get the matching flag "N", the
// financial ones (50 to 59) the reconciliation flag "N", the code and the
// date kept; any other account loses all four.
Marques marquer(const QString &compte, const Marques &actuelles);

// The account picker's opening: the class tab in front (0 for none asked)
// and which accounts it lists, from the journal's type and the text typed
// in the account field.
struct Selection {
    enum class Genre { Tous, Classes, APartirDe };
    int onglet = 0;   // the class whose tab is in front, 0: the picker's own
    Genre genre = Genre::Tous;
    QString classes;  // Classes: the first characters allowed ("1245")
    QString debut;    // APartirDe: the accounts at or after this text
    bool accepte(const QString &compte) const;
};
Selection selection(const QString &journal, const QString &tape);

// A treasury journal takes no expense or income account: the refusal
// ("Erreur de compte"; the account blanked), or nothing.
Message compteTresorerie(const QString &journal, const QString &compte);

// The amount left open on a new line by its account, the other locked:
// in a treasury journal suppliers (40) debit and clients (41) credit; in
// the others expenses (6) and clients debit, income (7) and suppliers
// credit. None: the locks stay as they were.
enum class Cote { Aucun, Debit, Credit };
Cote coteOuvert(const QString &journal, const QString &compte);
// The amount put on that side when an account is chosen on a new line with
// both amounts empty: what balances the listed lines (`solde`: credits minus
// debits), when the balance falls on that side; zero otherwise.
rt::Decimal preRemplissage(Cote cote, const rt::Decimal &solde);

// The year's piece counter after a line with piece `piece` of fiscal year
// `exercice` was saved: raised to the piece's counter when the piece reads
// "YYYY-NNNN" of that year and its counter is higher; unchanged otherwise.
int compteurApres(const QString &piece, int exercice, int dernier);

// The movement date of a new line of a year whose days run from `debut` to
// `fin` (day numbers): today when the year holds it, else the year's first
// day when it is still to come, its last when it is gone. So a line keyed
// in the next year after a closing made before the closed year's end, or
// in a past year, is dated in its own year. Days unknown (0): today.
qint32 jourNouvelleLigne(qint32 aujourdhui, qint32 debut, qint32 fin);

} // namespace invoicing::saisie
