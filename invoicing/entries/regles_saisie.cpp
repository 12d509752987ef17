/*
 * Implements the entry-line rules, with no state and no window or table. The form may therefore
 * call them in any order. Accounts are judged by their first two trimmed characters or by
 * `common::classeCompte`, and journals by `common::typeJournal`.
 */
#include "invoicing/entries/regles_saisie.h"

#include "common/tables/compta_conventions.h"

#include <algorithm>

namespace invoicing::saisie {

namespace {

const QString kIncomplete = QStringLiteral("Saisie incomplète!");
const QString kAnomalie = QStringLiteral("Anomalie de saisie!");
const QString kErreurCompte = QStringLiteral("Erreur de compte");

// A short account yields fewer than two characters, so comparisons with "40" or "41" simply fail.
QString debut2(const QString &compte) { return compte.trimmed().left(2); }

// The first character must be '5' and the second a digit: "512" qualifies, but "5" and "5A" do
// not.
bool financier(const QString &compte)
{
    const QString p = debut2(compte);
    return p.size() == 2 && p[0] == u'5' && p[1].isDigit();
}

Message refusTresorerie()
{
    return {kAnomalie, QStringLiteral("Vous ne pouvez entrer une écriture | dans un compte de trésorerie."),
            Champ::Compte};
}

} // namespace

// An out-of-year date is tested only when the date is valid, so a missing date gets the plain
// message. The account check follows the date check, and a refusal there blanks the account before
// the focus goes to it.
Message controler(const Ligne &l, const QDate &debut, const QDate &fin,
                  const std::function<bool(const QString &)> &existe)
{
    const bool dateValide = l.mouvement.isValid();
    if (dateValide && (l.mouvement < debut || l.mouvement > fin))
        return {kIncomplete, QStringLiteral("Veuillez entrer une | date de mouvement valide | par rapport à l'exercice."),
                Champ::DateMouvement};
    if (!dateValide)
        return {kIncomplete, QStringLiteral("Veuillez entrer une | date de mouvement valide."), Champ::DateMouvement};
    if (l.compte.trimmed().isEmpty())
        return {kIncomplete, QStringLiteral("Veuillez entrer un | N° de compte valide."), Champ::Compte};
    if (!existe(common::compteComplete(l.compte)))
        return {kErreurCompte, QStringLiteral("Ce compte n'est pas | dans votre Plan Comptable!"), Champ::Compte, true};
    if (l.libelle.trimmed().isEmpty())
        return {kIncomplete, QStringLiteral("Veuillez entrer un | libellé valide."), Champ::Libelle};
    const rt::Decimal zero;
    if (l.debit.isZero() && l.credit.isZero())
        return {kIncomplete, QStringLiteral("Veuillez entrer un | montant."), Champ::Debit};
    // Only two positive amounts are an anomaly: debit 10 with credit 5 is refused here.
    if (l.debit > zero && l.credit > zero)
        return {kAnomalie, QStringLiteral("Vous ne pouvez entrer à la fois | au débit et au crédit."), Champ::Debit};
    return {};
}

RegleJournal regleJournal(const Ligne &l)
{
    RegleJournal r;
    const QString type = common::typeJournal(l.journal);
    const int classe = common::classeCompte(l.compte);
    const QString p = debut2(l.compte);
    const rt::Decimal zero;
    const QString attention = QStringLiteral("Attention!");
    // Treasury journals only blank the analytic post; they never raise a question or a refusal
    // here.
    if (type == common::JOURNAL_TRESORERIE) {
        r.viderAnalytique = true;
        return r;
    }
    r.viderAnalytique = classe == 4;
    if (type == common::JOURNAL_ACHATS) {
        // At most one question is set: a class-6 account carrying only a credit, otherwise any
        // "41" account whatever its amounts. The class-5 refusal is set separately, so one line
        // can carry both a question and a refusal.
        if (classe == 6 && l.debit.isZero() && !l.credit.isZero())
            r.question = {attention, QStringLiteral("Ecriture au crédit | pour un compte de charge | confirmation ?"),
                          Champ::Credit};
        else if (p == u"41")
            r.question = {attention, QStringLiteral("Ecriture au crédit | pour un compte client | confirmation ?"),
                          Champ::Credit};
        if (classe == 5)
            r.refus = refusTresorerie();
    } else if (type == common::JOURNAL_VENTES) {
        if (classe == 7 && !l.debit.isZero() && l.credit.isZero())
            r.question = {attention, QStringLiteral("Ecriture au débit | pour un compte de produit | confirmation ?"),
                          Champ::Debit};
        else if (p == u"40")
            r.question = {attention, QStringLiteral("Ecriture au débit | pour un compte fournisseur | confirmation ?"),
                          Champ::Credit};
        if (classe == 5)
            r.refus = refusTresorerie();
    }
    return r;
}

Marques marquer(const QString &compte, const Marques &m)
{
    // Starting from the current marks keeps the matching code and the reconciliation date. For
    // account "401" with marks ("O", "A1", "O", d), the result is ("N", "A1", "O", d).
    Marques r = m;
    const QString p = debut2(compte);
    if (p == u"40" || p == u"41")
        r.flagLettrage = QStringLiteral("N");
    else if (financier(compte))
        r.flagRapprochement = QStringLiteral("N");
    else
        r = Marques{};
    return r;
}

bool Selection::accepte(const QString &compte) const
{
    switch (genre) {
    case Genre::Tous:
        return true;
    case Genre::Classes:
        // The first character is tested against the allowed set: "1245" accepts "411000" and
        // rejects "601000". An empty account is rejected.
        return !compte.isEmpty() && classes.contains(compte[0]);
    case Genre::APartirDe:
        // The account is cut to the length of the typed text before comparing: with "41", both
        // "411" and "50" pass, while "401" does not.
        return compte.left(debut.size()) >= debut;
    }
    return true;
}

Selection selection(const QString &journal, const QString &tape)
{
    Selection s;
    const QString t = tape.trimmed();
    const QString type = common::typeJournal(journal);
    auto aPartir = [&](int onglet) {
        s.onglet = onglet;
        s.genre = Selection::Genre::APartirDe;
        s.debut = t;
    };
    auto classes = [&](const char *c) {
        s.genre = Selection::Genre::Classes;
        s.classes = QString::fromLatin1(c);
    };
    // In treasury, typing "0" opens tab 4 with classes 1, 4 and 5; any other text lists from that
    // text on tab 4. In purchases or sales, text starting with 4 or with the journal's own class
    // lists from it on that class's tab. Anything else allows classes 1, 2, 4 and 6, or 1, 2, 4
    // and 7. Other journal types list everything.
    if (type == common::JOURNAL_TRESORERIE) {
        if (t == u"0") {
            s.onglet = 4;
            classes("145");
        } else {
            aPartir(4);
        }
    } else if (type == common::JOURNAL_ACHATS || type == common::JOURNAL_VENTES) {
        const QChar propre = type == common::JOURNAL_ACHATS ? u'6' : u'7';
        if (t.startsWith(u'4'))
            aPartir(4);
        else if (t.startsWith(propre))
            aPartir(propre.digitValue());
        else
            classes(type == common::JOURNAL_ACHATS ? "1246" : "1247");
    }
    return s;
}

Message compteTresorerie(const QString &journal, const QString &compte)
{
    // Any class above 5 is refused, for example 6 or 7.
    if (common::typeJournal(journal) == common::JOURNAL_TRESORERIE && common::classeCompte(compte) > 5)
        return {kErreurCompte, QStringLiteral("Vous ne pouvez entrez un compte de charge ou de produit"), Champ::Compte,
                true};
    return {};
}

Cote coteOuvert(const QString &journal, const QString &compte)
{
    const QString p = debut2(compte);
    if (common::typeJournal(journal) == common::JOURNAL_TRESORERIE) {
        if (p == u"40")
            return Cote::Debit;
        if (p == u"41")
            return Cote::Credit;
        return Cote::Aucun;
    }
    const int classe = common::classeCompte(compte);
    if (classe == 6 || p == u"41")
        return Cote::Debit;
    if (classe == 7 || p == u"40")
        return Cote::Credit;
    return Cote::Aucun;
}

rt::Decimal preRemplissage(Cote cote, const rt::Decimal &solde)
{
    const rt::Decimal zero;
    // A balance of 120.00 with the debit side open gives 120.00. A balance of -80.00 with the
    // credit side open gives 80.00. Any other pairing gives zero.
    if (cote == Cote::Debit && solde > zero)
        return solde;
    if (cote == Cote::Credit && solde < zero)
        return solde.negated();
    return {};
}

int compteurApres(const QString &piece, int exercice, int dernier)
{
    // With year 12 and piece " 12-0137 ", the text after "12-" reads 137. That value raises a
    // counter of 120 but leaves one of 150 unchanged. "12-13" (fewer than four digits), "12-01A7",
    // and any value above 65535 also leave the counter unchanged.
    const QString p = piece.trimmed();
    const QString annee = QString::number(exercice) + u'-';
    if (!p.startsWith(annee))
        return dernier;
    const QString chiffres = p.mid(annee.size());
    if (chiffres.size() < 4)
        return dernier;
    for (QChar c : chiffres)
        if (!c.isDigit())
            return dernier;
    bool ok = false;
    const int n = chiffres.toInt(&ok);
    return ok && n > dernier && n <= 65535 ? n : dernier;
}

qint32 jourNouvelleLigne(qint32 aujourdhui, qint32 debut, qint32 fin)
{
    // An unset or reversed range falls back to today. Otherwise today is clamped: for days 100 to
    // 465, today 500 gives 465 and today 50 gives 100.
    if (debut <= 0 || fin < debut)
        return aujourdhui;
    return std::clamp(aujourdhui, debut, fin);
}

} // namespace invoicing::saisie
