// The fiscal year of a day, one rule for the invoice form, the posting of
// invoices and the bookkeeping's guard: the year whose days hold it, school
// years as well as calendar ones; a closed year takes no line, by its year
// or by its days.
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/invoices/exercice_clos.h"

#include "common/tables/declarations.h"
#include "common/tables/exercices_clos.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"
#include "tests/invoicing/dossier_compta.h"

#include <functional>
#include <gtest/gtest.h>

using namespace invoicing::compta;
using rt::Decimal;
using rt::db::Table;

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }
Decimal eur(const char *text) { return Decimal::parse(QString::fromLatin1(text), 2).value; }
std::int32_t jour(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// The calendar year 2024 closed; the school years 2025 (01/09/2025 to
// 31/08/2026) and 2026 (01/09/2026 to 31/08/2027) open; 2019 without days,
// closed. Accounts 4110000 and 7010000; the trigger objects installed.
class ExerciceDuJour : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        for (const char *c : {"4110000", "7010000"})
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", c}});
        annee(2019, 0, 0, "O");
        annee(2024, jour(2024, 1, 1), jour(2024, 12, 31), "O");
        annee(2025, jour(2025, 9, 1), jour(2026, 8, 31), "N");
        annee(2026, jour(2026, 9, 1), jour(2027, 8, 31), "N");
        for (const auto *d : {&common::PLANCOMPTABLE(), &common::EXERCICESCOMPTABLES()})
            tables[*d].close();
    }
    void annee(int a, std::int32_t debut, std::int32_t fin, const char *flag)
    {
        data.row(common::EXERCICESCOMPTABLES(),
                 {{"ANNEE", a}, {"DATEDEBUT", debut}, {"DATEFIN", fin}, {"FLAGCLOTURE", flag}, {"JOURNALVENTE", "VVT"}});
    }
    void cloturer(int a)
    {
        Table &t = tables[common::EXERCICESCOMPTABLES()];
        ASSERT_TRUE(t.isOpen() || t.open() == 0);
        t.record().clear();
        t.setInteger(s("ANNEE"), a);
        ASSERT_EQ(t.get(s("KEY_ANNEE")), 0);
        t.setText(s("FLAGCLOTURE"), s("O"));
        ASSERT_EQ(t.put(), 0);
        t.close();
    }
    // A sale of `montant` of the year `a`, dated `date`.
    static Ecriture vente(int a, const QDate &date, const char *montant = "10.00")
    {
        return Ecriture{a,
                        s("VVT"),
                        date,
                        {},
                        {{s("4110000"), eur(montant), eur("0"), s("Vente"), {}, {}, {}},
                         {s("7010000"), eur("0"), eur(montant), s("Vente"), {}, {}, {}}}};
    }
    Table &ligne(qint64 id)
    {
        Table &t = tables[common::LIGNESCOMPTABILITE()];
        EXPECT_TRUE(t.isOpen() || t.open() == 0);
        t.record().clear();
        t.setInteger(s("ID"), id);
        EXPECT_EQ(t.get(s("KEY_ID")), 0) << id;
        return t;
    }

    invoicing::DeclencheursGestion declencheurs;
};

} // namespace

TEST_F(ExerciceDuJour, TheYearOfADayIsTheOneWhoseDaysHoldIt)
{
    const struct {
        std::int32_t jour;
        int annee; // 0: no year holds it
        bool clos;
        const char *refusFacture; // the invoice form's refusal, nullptr: taken
    } cas[] = {
        {jour(2024, 6, 15), 2024, true, "O - 2024|Cet exercice est clôturé!||Vous ne pouvez plus y créer de factures."},
        {jour(2025, 6, 15), 0, false, nullptr}, // between the years
        {jour(2025, 9, 1), 2025, false, nullptr},
        {jour(2026, 3, 10), 2025, false, nullptr}, // the spring of a school year
        {jour(2026, 8, 31), 2025, false, nullptr},
        {jour(2026, 9, 1), 2026, false, nullptr},
        {jour(2019, 6, 1), 2019, true, "O - 2019|Cet exercice est clôturé!||Vous ne pouvez plus y créer de factures."},
        {jour(2030, 1, 1), 0, false, nullptr},
    };
    Table &exercices = tables[common::EXERCICESCOMPTABLES()];
    ASSERT_EQ(exercices.open(), 0);
    for (const auto &c : cas) {
        const QString quand = rt::date::toQDate(c.jour).toString(s("dd/MM/yyyy"));
        const auto e = common::exerciceDuJour(exercices, c.jour);
        EXPECT_EQ(e ? e->annee : 0, c.annee) << quand.toStdString();
        EXPECT_EQ(e && e->clos, c.clos) << quand.toStdString();
        EXPECT_EQ(common::jourClos(exercices, c.jour), c.clos) << quand.toStdString();
        const auto refus = invoicing::refusExerciceClos(tables, c.jour);
        EXPECT_EQ(refus.value_or(QString()), c.refusFacture ? QString::fromUtf8(c.refusFacture) : QString())
            << quand.toStdString();
    }
    // Once the school year 2025 is closed, its spring is refused too.
    exercices.close();
    cloturer(2025);
    EXPECT_EQ(invoicing::refusExerciceClos(tables, jour(2026, 3, 15)).value_or(QString()),
              QString::fromUtf8("O - 2025|Cet exercice est clôturé!||Vous ne pouvez plus y créer de factures."));
}

TEST_F(ExerciceDuJour, AClosedYearTakesNoLineByItsYearNorByItsDays)
{
    // Before the closing: a line of the year 2026 dated in the spring of
    // 2025's school year (taken then), and one dated in its own days.
    const Resultat avant = passer(tables, vente(2026, QDate(2026, 3, 15)));
    ASSERT_TRUE(avant.ok()) << avant.texte.toStdString();
    const Resultat propre = passer(tables, vente(2026, QDate(2026, 10, 10)));
    ASSERT_TRUE(propre.ok()) << propre.texte.toStdString();
    const qint64 dansClos = avant.ids.at(0), dansOuvert = propre.ids.at(0);
    tables[common::LIGNESCOMPTABILITE()].close();
    cloturer(2025);

    const struct {
        const char *cas;
        std::function<bool()> ecrire; // true: written
        bool admis;
    } cas[] = {
        {"posted, dated in the closed year", [&] { return passer(tables, vente(2026, QDate(2026, 3, 16))).ok(); }, false},
        {"added to the table, dated in the closed year",
         [&] {
             Table &t = ligne(dansOuvert);
             t.setInteger(s("ID"), 999);
             t.setInteger(s("DATEMOUVEMENT"), jour(2026, 3, 16));
             return t.add() == 0;
         },
         false},
        {"its date moved into the closed year",
         [&] {
             Table &t = ligne(dansOuvert);
             t.setInteger(s("DATEMOUVEMENT"), jour(2026, 3, 16));
             return t.put() == 0;
         },
         false},
        {"rewritten", [&] { return recrire(tables, dansClos, {s("4110000"), eur("12.00"), eur("0"), s("Vente"), {}, {}, {}}).ok(); },
         false},
        {"deleted", [&] { return supprimer(tables, dansClos).ok(); }, false},
        {"matched",
         [&] {
             Table &t = ligne(dansClos);
             t.setText(s("FLAGLETTRAGE"), s("O"));
             t.setText(s("LETTRAGE"), s("AAAAA"));
             return t.put() == 0;
         },
         true},
        {"posted in the open year's days", [&] { return passer(tables, vente(2026, QDate(2026, 10, 11))).ok(); }, true},
    };
    for (const auto &c : cas)
        EXPECT_EQ(c.ecrire(), c.admis) << c.cas;
    // The line of the closed days kept its amount, the other its date.
    EXPECT_EQ(ligne(dansClos).record().decimal(s("MONTANTSORTIE")), eur("10.00"));
    EXPECT_EQ(ligne(dansOuvert).integer(s("DATEMOUVEMENT")), jour(2026, 10, 10));
}
