// The rules of an entry line: the checks of OK in order, the journal's
// questions and refusals, the marks by account, the picker's restriction,
// the pre-filled amount and the piece counter.
#include "invoicing/entries/regles_saisie.h"

#include <gtest/gtest.h>

using namespace invoicing::saisie;
using rt::Decimal;

namespace {

// An amount in euros with two decimals; the parse's value is used as it is, for the empty sides of
// the cases too.
Decimal eur(const char *t) { return Decimal::parse(QString::fromLatin1(t), 2).value; }

// The chart these tests use: five full account numbers compared exactly, passed to controler in
// place of a table.
bool dansPlan(const QString &compte)
{
    return compte == u"6070000" || compte == u"7010000" || compte == u"4010000" || compte == u"4110000"
           || compte == u"5120000";
}

// Builds an entry line dated 15 March 2026 with the label "Croquettes" unless those are given;
// debit and credit go through eur.
Ligne ligne(const char *journal, const char *compte, const char *debit, const char *credit, QDate date = {2026, 3, 15},
            const char *libelle = "Croquettes")
{
    return {QString::fromLatin1(journal), QString::fromLatin1(compte), QString::fromUtf8(libelle), date, eur(debit),
            eur(credit)};
}

} // namespace

// A fiscal year of the "Année scolaire" kind, 1 September 2025 to
// 31 August 2026: its spring is inside, the next autumn and the previous
// summer outside, whatever calendar year they fall in.
TEST(ReglesSaisie, SevenChecksInOrder)
{
    // The fiscal year's bounds. The second case shows that 1 September, the first day, is inside.
    const QDate debut(2025, 9, 1), fin(2026, 8, 31);
    struct Cas {
        Ligne l;
        const char *titre;
        const char *texte;
        Champ champ;
        bool vide;
    };
    // Each case gives the expected title, text, focused field and whether the account is cleared.
    // Only the account missing from the chart clears it. A valid line gives empty texts and
    // Champ::Aucun.
    const Cas cas[] = {
        {ligne("AAC", "607", "10", "", {2026, 3, 15}), "", "", Champ::Aucun, false},
        {ligne("AAC", "607", "10", "", {2025, 9, 1}), "", "", Champ::Aucun, false},
        {ligne("AAC", "607", "10", "", {2026, 9, 15}), "Saisie incomplète!",
         "Veuillez entrer une | date de mouvement valide | par rapport à l'exercice.", Champ::DateMouvement, false},
        {ligne("AAC", "607", "10", "", {2025, 8, 31}), "Saisie incomplète!",
         "Veuillez entrer une | date de mouvement valide | par rapport à l'exercice.", Champ::DateMouvement, false},
        {ligne("AAC", "607", "10", "", QDate()), "Saisie incomplète!", "Veuillez entrer une | date de mouvement valide.",
         Champ::DateMouvement, false},
        {ligne("AAC", "  ", "10", ""), "Saisie incomplète!", "Veuillez entrer un | N° de compte valide.", Champ::Compte,
         false},
        {ligne("AAC", "608", "10", ""), "Erreur de compte", "Ce compte n'est pas | dans votre Plan Comptable!",
         Champ::Compte, true},
        {ligne("AAC", "607", "10", "", {2026, 3, 15}, " "), "Saisie incomplète!", "Veuillez entrer un | libellé valide.",
         Champ::Libelle, false},
        {ligne("AAC", "607", "", "0,00"), "Saisie incomplète!", "Veuillez entrer un | montant.", Champ::Debit, false},
        {ligne("AAC", "607", "10", "25"), "Anomalie de saisie!",
         "Vous ne pouvez entrer à la fois | au débit et au crédit.", Champ::Debit, false},
        // Only two positive amounts are refused.
        {ligne("AAC", "607", "-10", "25"), "", "", Champ::Aucun, false},
    };
    for (const Cas &c : cas) {
        // dansPlan serves as the chart lookup, so no table is read by the check.
        const Message m = controler(c.l, debut, fin, dansPlan);
        // The trace names the account, date and label of the case that fails.
        SCOPED_TRACE((c.l.compte + " " + c.l.mouvement.toString() + " " + c.l.libelle).toStdString());
        EXPECT_EQ(m.titre, QString::fromUtf8(c.titre));
        EXPECT_EQ(m.texte, QString::fromUtf8(c.texte));
        EXPECT_EQ(m.champ, c.champ);
        EXPECT_EQ(m.viderCompte, c.vide);
    }
}

TEST(ReglesSaisie, JournalQuestionsAndRefusals)
{
    struct Cas {
        Ligne l;
        bool viderAnalytique;
        const char *question;
        Champ champNon;
        bool refus;
    };
    // In AAC and VVT a class-5 account is refused, while TBQ and OOD take one. A credit on a
    // class-6 account in AAC, or a debit on a class-7 account in VVT, raises a question. TBQ and
    // accounts 411 and 401 clear the analytic part.
    const Cas cas[] = {
        {ligne("TBQ", "6070000", "10", ""), true, "", Champ::Aucun, false},
        {ligne("AAC", "6070000", "10", ""), false, "", Champ::Aucun, false},
        {ligne("AAC", "6070000", "", "10"), false, "Ecriture au crédit | pour un compte de charge | confirmation ?",
         Champ::Credit, false},
        {ligne("AAC", "4110000", "10", ""), true, "Ecriture au crédit | pour un compte client | confirmation ?",
         Champ::Credit, false},
        {ligne("AAC", "4010000", "", "10"), true, "", Champ::Aucun, false},
        {ligne("AAC", "5120000", "10", ""), false, "", Champ::Aucun, true},
        {ligne("VVT", "7010000", "", "10"), false, "", Champ::Aucun, false},
        {ligne("VVT", "7010000", "10", ""), false, "Ecriture au débit | pour un compte de produit | confirmation ?",
         Champ::Debit, false},
        // The supplier question whatever the amounts, a debit of zero too.
        {ligne("VVT", "4010000", "", "10"), true, "Ecriture au débit | pour un compte fournisseur | confirmation ?",
         Champ::Credit, false},
        {ligne("VVT", "5310000", "", "10"), false, "", Champ::Aucun, true},
        {ligne("OOD", "4110000", "10", ""), true, "", Champ::Aucun, false},
        {ligne("OOD", "5120000", "10", ""), false, "", Champ::Aucun, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE((c.l.journal + " " + c.l.compte).toStdString());
        const RegleJournal r = regleJournal(c.l);
        EXPECT_EQ(r.viderAnalytique, c.viderAnalytique);
        EXPECT_EQ(r.question.texte, QString::fromUtf8(c.question));
        // The title is checked only where a question was asked.
        if (!r.question.vide()) {
            EXPECT_EQ(r.question.titre, "Attention!");
        }
        EXPECT_EQ(r.question.champ, c.champNon);
        // A refusal is compared by emptiness; its fixed title, text and field are checked only for
        // the refused cases.
        EXPECT_EQ(!r.refus.vide(), c.refus);
        if (c.refus) {
            EXPECT_EQ(r.refus.titre, "Anomalie de saisie!");
            EXPECT_EQ(r.refus.texte, QString::fromUtf8("Vous ne pouvez entrer une écriture | dans un compte de trésorerie."));
            EXPECT_EQ(r.refus.champ, Champ::Compte);
        }
    }
}

TEST(ReglesSaisie, MarksByAccountPrefix)
{
    // The marks before the account is set: lettering flag, lettering code, reconciliation flag and
    // reconciliation date.
    const Marques avant{"O", "AB", "O", QDate(2026, 2, 1)};
    struct Cas {
        const char *compte;
        Marques apres;
    };
    // 401 and 411 reset the lettering flag to N and keep the rest. 5000000 and 5910000 reset the
    // reconciliation flag to N. 607, 421 and 5A give empty marks.
    const Cas cas[] = {
        {"4010000", {"N", "AB", "O", QDate(2026, 2, 1)}},
        {"4110000", {"N", "AB", "O", QDate(2026, 2, 1)}},
        {"5000000", {"O", "AB", "N", QDate(2026, 2, 1)}},
        {"5910000", {"O", "AB", "N", QDate(2026, 2, 1)}},
        {"6070000", {}},
        {"4210000", {}},
        {"5A00000", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.compte);
        const Marques m = marquer(QString::fromLatin1(c.compte), avant);
        EXPECT_EQ(m.flagLettrage, c.apres.flagLettrage);
        EXPECT_EQ(m.lettrage, c.apres.lettrage);
        EXPECT_EQ(m.flagRapprochement, c.apres.flagRapprochement);
        EXPECT_EQ(m.dateRapprochement, c.apres.dateRapprochement);
    }
    // A new line: no code, no date, only the flag.
    const Marques neuve = marquer("5120000", {});
    EXPECT_EQ(neuve.flagRapprochement, "N");
    EXPECT_FALSE(neuve.dateRapprochement.isValid());
}

// Journal type × typed text: the class tab in front and the accounts the
// picker lists (a few accounts before, at and after the typed text).
TEST(ReglesSaisie, PickerRestriction)
{
    struct Cas {
        const char *journal;
        const char *tape;
        int onglet;
        const char *listes;   // accounts listed among the samples
    };
    // Samples: 1010000 2150000 3100000 4010000 4110000 4210000 5120000 6070000 7010000
    const char *echantillons[] = {"1010000", "2150000", "3100000", "4010000", "4110000",
                                  "4210000", "5120000", "6070000", "7010000"};
    // onglet is the expected tab and listes holds the samples the filter accepts. In TBQ, AAC and
    // VVT, text that opens an accepted class selects that class's tab and lists the samples from
    // the text onward. "3" in AAC or VVT gives tab 0 and the journal's classes. OOD and an unknown
    // journal list every sample on tab 0.
    const Cas cas[] = {
        {"TBQ", "0", 4, "1010000 4010000 4110000 4210000 5120000"},
        {"TBQ", "41", 4, "4110000 4210000 5120000 6070000 7010000"},
        {"TBQ", "", 4, "1010000 2150000 3100000 4010000 4110000 4210000 5120000 6070000 7010000"},
        {"AAC", "41", 4, "4110000 4210000 5120000 6070000 7010000"},
        {"AAC", "607", 6, "6070000 7010000"},
        {"AAC", "3", 0, "1010000 2150000 4010000 4110000 4210000 6070000"},
        {"VVT", "4", 4, "4010000 4110000 4210000 5120000 6070000 7010000"},
        {"VVT", "70", 7, "7010000"},
        // "3" in a sales journal: the classes of a sale, the picker's own tab.
        {"VVT", "3", 0, "1010000 2150000 4010000 4110000 4210000 7010000"},
        {"OOD", "41", 0, "1010000 2150000 3100000 4010000 4110000 4210000 5120000 6070000 7010000"},
        {"XYZ", "41", 0, "1010000 2150000 3100000 4010000 4110000 4210000 5120000 6070000 7010000"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.journal) + " « " + c.tape + " »");
        const Selection s = selection(QString::fromLatin1(c.journal), QString::fromLatin1(c.tape));
        EXPECT_EQ(s.onglet, c.onglet);
        QStringList listes;
        // The samples are tried in their order, so the joined list keeps that order.
        for (const char *e : echantillons)
            if (s.accepte(QString::fromLatin1(e)))
                listes << QString::fromLatin1(e);
        EXPECT_EQ(listes.join(u' '), QString::fromLatin1(c.listes));
    }
}

TEST(ReglesSaisie, TreasuryRefusesExpenseAndIncome)
{
    // In TBQ, accounts of classes 6, 7 and 8 are refused with the account cleared. A class-5
    // account passes, and AAC is not checked at all.
    for (const char *c : {"6070000", "7010000", "8000000"}) {
        const Message m = compteTresorerie("TBQ", QString::fromLatin1(c));
        EXPECT_EQ(m.titre, "Erreur de compte") << c;
        EXPECT_EQ(m.texte, "Vous ne pouvez entrez un compte de charge ou de produit");
        EXPECT_TRUE(m.viderCompte);
    }
    EXPECT_TRUE(compteTresorerie("TBQ", "5120000").vide());
    EXPECT_TRUE(compteTresorerie("AAC", "6070000").vide());
}

// Expense and income lines: the amount that balances the listed lines goes
// on the side left open, positive, only when the balance falls on it.
TEST(ReglesSaisie, PreFilledAmount)
{
    struct Cas {
        const char *journal;
        const char *compte;
        Cote cote;
        const char *solde;
        const char *montant;
    };
    // On a debit side a positive balance is taken as it is; on a credit side a negative one is
    // negated, so -120,00 gives 120,00. A balance on the other side, a zero balance or no open
    // side gives 0.
    const Cas cas[] = {
        {"AAC", "6070000", Cote::Debit, "120,00", "120,00"},   // supplier credited 120: the expense debits 120
        {"AAC", "6070000", Cote::Debit, "-20,00", "0"},        // already more debit: nothing
        {"AAC", "4010000", Cote::Credit, "-120,00", "120,00"},
        {"VVT", "7010000", Cote::Credit, "-99,90", "99,90"},
        {"VVT", "4110000", Cote::Debit, "99,90", "99,90"},
        {"VVT", "4110000", Cote::Debit, "0", "0"},
        {"OOD", "5120000", Cote::Aucun, "50,00", "0"},
        {"TBQ", "4010000", Cote::Debit, "50,00", "50,00"},
        {"TBQ", "4110000", Cote::Credit, "0", "0"},
        {"TBQ", "5120000", Cote::Aucun, "0", "0"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.journal) + " " + c.compte);
        const Cote cote = coteOuvert(QString::fromLatin1(c.journal), QString::fromLatin1(c.compte));
        EXPECT_EQ(cote, c.cote);
        // The expected value is eur("0"), so a prefill that does not apply must equal a zero
        // amount.
        EXPECT_EQ(preRemplissage(cote, eur(c.solde)), eur(c.montant));
    }
}

TEST(ReglesSaisie, PieceCounterFromSavedPiece)
{
    struct Cas {
        const char *piece;
        int dernier;
        int apres;
    };
    // The counter moves only forward, to the number of a well-formed piece of year 2026:
    // surrounding spaces are trimmed. Another year, a letter, another prefix or only three digits
    // leave it as it was. 2026-10000 after 9999 gives 10000, yet 2026-99999 leaves 12.
    const Cas cas[] = {
        {"2026-0150", 12, 150}, {"2026-0009", 12, 12},   {"2026-0013", 12, 13},  {"2025-0150", 12, 12},
        {"2026-01X0", 12, 12},  {"FACT-0150", 12, 12},   {"2026-10000", 9999, 10000}, {"2026-99999", 12, 12},
        {" 2026-0014 ", 12, 14}, {"2026-012", 12, 12},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(compteurApres(QString::fromLatin1(c.piece), 2026, c.dernier), c.apres) << c.piece;
}
