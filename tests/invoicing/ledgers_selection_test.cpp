// The selection every ledger reads: carried balances of classes 1 to 5, the
// period's lines without the closing journal, sums per account, pages.
#include "invoicing/ledgers/balance.h"
#include "invoicing/ledgers/selection.h"

#include "common/tables/compta_conventions.h"

#include "tests/invoicing/deux_exercices.h"
#include "tests/invoicing/dossier_compta.h"

#include <map>

using namespace invoicing::ledgers;
using testsupport::jourDe;

namespace {

class Selection2025 : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        fixture = std::make_unique<testsupport::DeuxExercices>(data);
    }
    rt::db::Table &lignes() { return tables[common::LIGNECOMPTABILITE_ALIAS_2()]; }
    Periode annee2025{jourDe(2025, 1, 1), jourDe(2025, 12, 31)};
    std::unique_ptr<testsupport::DeuxExercices> fixture;
};

struct CasCompte {
    const char *compte;
    Totaux report, mouvements;
};

TEST_F(Selection2025, CarriedBalanceAndMovementsPerAccount)
{
    // Classes 1 to 5 carry every earlier line (the closing entry's result
    // included); classes 6 and 7 carry nothing; "OCL" is out of the period.
    const CasCompte cas[] = {
        {"1200000", {0, 70000}, {0, 0}},
        {"4110000", {100000, 100000}, {50000, 20000}},
        {"5120000", {100000, 30000}, {20000, 5000}},
        {"6010000", {0, 0}, {5000, 0}},
        {"7010000", {0, 0}, {0, 50000}},
        {"9999999", {0, 0}, {0, 0}},
    };
    Selection s(lignes(), annee2025);
    for (const CasCompte &c : cas) {
        SCOPED_TRACE(c.compte);
        EXPECT_EQ(s.report(QString::fromLatin1(c.compte)), std::optional<Totaux>(c.report));
        EXPECT_EQ(s.mouvements(QString::fromLatin1(c.compte)), std::optional<Totaux>(c.mouvements));
    }
    // Over 2024 the closing entry stays out of the year's movements.
    Selection s2024(lignes(), {jourDe(2024, 1, 1), jourDe(2024, 12, 31)});
    EXPECT_EQ(s2024.mouvements("7010000"), std::optional<Totaux>(Totaux{0, 100000}));
    EXPECT_EQ(s2024.report("1200000"), std::optional<Totaux>(Totaux{}));
}

TEST_F(Selection2025, SumsPerAccountAreCarriedPlusPeriodAndBalance)
{
    Selection s(lignes(), annee2025);
    const auto comptes = s.parCompte();
    ASSERT_TRUE(comptes) << s.error().text.toStdString();
    QStringList vus;
    Totaux total;
    for (const TotauxCompte &c : *comptes) {
        vus << c.compte;
        Totaux attendu = *s.report(c.compte);
        attendu += *s.mouvements(c.compte);
        EXPECT_EQ(c.totaux, attendu) << c.compte.toStdString();
        total += c.totaux;
    }
    EXPECT_EQ(vus, QStringList({"1200000", "4110000", "5120000", "6010000", "7010000"}));
    EXPECT_EQ(total, (Totaux{275000, 275000}));

    // An account range keeps its accounts only; a year earlier has no carry.
    Selection bornee(lignes(), annee2025, {"4000000", "5999999", {}});
    const auto dans = bornee.parCompte();
    ASSERT_TRUE(dans);
    ASSERT_EQ(dans->size(), 2u);
    EXPECT_EQ((*dans)[0].compte, "4110000");
    EXPECT_EQ((*dans)[1].totaux, (Totaux{120000, 35000}));
    Selection avant(lignes(), anneePrecedente(annee2025));
    const auto n1 = avant.parCompte();
    ASSERT_TRUE(n1);
    Totaux t1;
    for (const TotauxCompte &c : *n1)
        t1 += c.totaux;
    EXPECT_EQ(t1, (Totaux{230000, 230000}));
}

TEST_F(Selection2025, PreviousYearOfALeapDay)
{
    const Periode p = anneePrecedente({jourDe(2024, 2, 29), jourDe(2025, 1, 31)});
    EXPECT_EQ(p.du, jourDe(2023, 2, 28));
    EXPECT_EQ(p.au, jourDe(2024, 1, 31));
}

// The lines a whole read gives, page after page of `n`, as "account journal id".
QStringList lire(Selection &s, Ordre o, int n, rt::db::Table &t, int *pages = nullptr)
{
    QStringList out;
    int count = 0;
    while (!s.fini(o)) {
        EXPECT_EQ(s.page(o, n, [&] {
            out << t.text("AFFECTATIONCOMPTE") + " " + t.text("JOURNAL") + " " + QString::number(t.integer("ID"));
            return true;
        }),
                  0);
        if (++count > 100)
            break;
    }
    if (pages)
        *pages = count;
    return out;
}

TEST_F(Selection2025, PagesFollowTheKeyOrderWhateverTheirSize)
{
    const QStringList parCompte = {"4110000 VTE 10", "4110000 T01 13", "5120000 ACH 15", "5120000 T01 12",
                                   "6010000 ACH 14", "7010000 VTE 11"};
    const QStringList parJournal = {"6010000 ACH 14", "5120000 ACH 15", "5120000 T01 12", "4110000 T01 13",
                                    "4110000 VTE 10", "7010000 VTE 11"};
    for (int n : {1, 2, 5, 100}) {
        SCOPED_TRACE(n);
        Selection s(lignes(), annee2025);
        EXPECT_EQ(lire(s, Ordre::Compte, n, lignes()), parCompte);
        EXPECT_EQ(lire(s, Ordre::Journal, n, lignes()), parJournal);
    }
    // A stop inside a page resumes after the stopped line.
    Selection s(lignes(), annee2025);
    QStringList out;
    int vus = 0;
    ASSERT_EQ(s.page(Ordre::Compte, 10, [&] { out << QString::number(lignes().integer("ID")); return ++vus < 2; }), 0);
    EXPECT_FALSE(s.fini(Ordre::Compte));
    ASSERT_EQ(s.page(Ordre::Compte, 1, [&] { out << QString::number(lignes().integer("ID")); return true; }), 0);
    EXPECT_EQ(out, QStringList({"10", "13", "15"}));

    // A journal and an account filter.
    Selection t01(lignes(), annee2025, {{}, {}, "t01"});
    EXPECT_EQ(lire(t01, Ordre::Compte, 3, lignes()), QStringList({"4110000 T01 13", "5120000 T01 12"}));
    EXPECT_EQ(t01.mouvementsJournal("ACH"), std::optional<Totaux>(Totaux{5000, 5000}));
    EXPECT_EQ(t01.mouvementsJournal("OCL"), std::optional<Totaux>(Totaux{}));
    Selection classe6(lignes(), annee2025, {"6", "6999999", {}});
    EXPECT_EQ(lire(classe6, Ordre::Journal, 3, lignes()), QStringList({"6010000 ACH 14"}));
}

// The selection summed again from the stored lines alone: classes 1 to 5
// carry every earlier line, the other accounts' earlier lines make the
// earlier years' result, the period counts without "OCL".
struct Independante {
    std::map<QString, Totaux> comptes;
    qint64 resultatAnterieur = 0; // debit − credit
};
Independante sommer(rt::db::Table &t, const Periode &p)
{
    Independante out;
    t.set(-1);
    while (t.next() == 0) {
        const qint64 jour = t.integer("DATEMOUVEMENT");
        const QString compte = t.text("AFFECTATIONCOMPTE").trimmed();
        const Totaux l{t.integer("MONTANTSORTIE"), t.integer("MONTANTENTREE")};
        if (jour < p.du) {
            if (reporteSolde(compte))
                out.comptes[compte] += l;
            else
                out.resultatAnterieur += l.solde();
        } else if (jour <= p.au && !common::estJournalCloture(t.text("JOURNAL")))
            out.comptes[compte] += l;
    }
    return out;
}

// While 2024 is still open, its result (sales 1000,00 − expenses 300,00)
// is carried on a line of its own, so the 2025 trial balance balances; once
// 2024 is closed the closing entry carries it on 1200000 and the line goes.
// Every account's sums and the line equal an independent sum of the lines,
// and the trial balance written shows the line under its title.
TEST_F(Selection2025, TheResultOfAYearStillOpenIsCarriedOnALineOfItsOwn)
{
    rt::db::Table &t = data.table(common::LIGNESCOMPTABILITE());
    const std::vector<rt::db::Record> cloture = fixture->oterCloture();
    for (const bool ouverte : {true, false}) {
        SCOPED_TRACE(ouverte ? "2024 open" : "2024 closed");
        if (!ouverte)
            for (const rt::db::Record &r : cloture) {
                t.record() = r;
                ASSERT_EQ(t.add(), 0);
            }
        Selection s(lignes(), annee2025);
        const auto comptes = s.parCompte();
        ASSERT_TRUE(comptes) << s.error().text.toStdString();
        const Independante attendu = sommer(t, annee2025);
        Totaux total;
        QStringList vus;
        for (const TotauxCompte &c : *comptes) {
            vus << c.compte;
            total += c.totaux;
            if (c.compte == COMPTE_NON_AFFECTE) {
                EXPECT_EQ(c.totaux.solde(), attendu.resultatAnterieur);
                EXPECT_EQ(s.report(c.compte), std::optional<Totaux>(c.totaux));
            } else {
                EXPECT_EQ(c.totaux, attendu.comptes.at(c.compte)) << c.compte.toStdString();
            }
        }
        EXPECT_EQ(total.debit, total.credit);
        if (ouverte) {
            EXPECT_EQ(vus, QStringList({"12", "4110000", "5120000", "6010000", "7010000"}));
            EXPECT_EQ(comptes->front().totaux, (Totaux{0, 70000}));
            EXPECT_EQ(total, (Totaux{275000, 275000}));
            // A range that leaves out the result accounts leaves out the line.
            Selection bornee(lignes(), annee2025, {"4000000", "5999999", {}});
            EXPECT_EQ(bornee.parCompte()->size(), 2u);
        } else {
            EXPECT_EQ(vus, QStringList({"1200000", "4110000", "5120000", "6010000", "7010000"}));
            EXPECT_EQ(attendu.resultatAnterieur, 0);
        }

        // The trial balance written from it balances too, the line titled.
        ASSERT_TRUE(calculerBalance(tables, annee2025).ok());
        rt::db::Table &b = tables[common::BALANCE()];
        if (!b.isOpen()) {
            ASSERT_EQ(b.open(), 0);
        }
        qint64 debit = 0, credit = 0;
        QString titre;
        b.set(-1);
        while (b.next() == 0) {
            debit += b.integer("TOTALDEBIT");
            credit += b.integer("TOTALCREDIT");
            if (b.text("COMPTE").trimmed() == COMPTE_NON_AFFECTE)
                titre = b.text("LIBELLE").trimmed();
        }
        EXPECT_EQ(debit, credit);
        EXPECT_EQ(titre, ouverte ? QString::fromUtf8("Résultat de l'exercice précédent non affecté") : QString());
    }
}

} // namespace
