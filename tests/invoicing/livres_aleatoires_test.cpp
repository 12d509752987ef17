// Random balanced postings in two fiscal years of each kind (calendar and
// school), matching in both, then the first year closed and the second
// posted on: after every step the books agree with a recomputation from the
// entry lines alone.
//   - the trial balance of each year, and of periods that start inside it,
//     balances, the year before open or closed, and gives each account the
//     totals summed from the lines alone: classes 1 to 5 carry every
//     earlier line, income and expenses the lines of their own fiscal year
//     before the period, and the line of the earlier years' result not yet
//     closed holds the result of the earlier years still open, nothing of
//     the period's own year;
//   - each account's balance is the balance of its lines;
//   - the general ledger (carried balance plus the lines read page by page)
//     gives each account and the whole the trial balance's totals;
//   - the statements of results show the same sums, and the balance
//     sheet's difference is the year's result;
//   - no line of the closed year changes, and none can be added to it.
#include "invoicing/bookkeeping/cloture.h"
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/ledgers/balance.h"
#include "invoicing/ledgers/lettrage.h"
#include "invoicing/ledgers/resultats.h"
#include "invoicing/ledgers/selection.h"

#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"
#include "tests/invoicing/sommes_lignes.h"
#include "tests/support/data_folder.h"
#include "tests/support/kennel_data.h"

#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <gtest/gtest.h>

using namespace invoicing;
using rt::Decimal;
using rt::db::Table;

namespace {

struct Annee {
    int annee;
    QDate debut, fin;
};

// The books of one kind of fiscal year: two open years, a small chart, the
// journals of every type, the trigger objects installed.
struct Livres {
    testsupport::DataFolder folder;
    rt::db::TableSet seeder{std::make_shared<rt::db::Connection>()};
    testsupport::KennelData data{seeder};
    std::unique_ptr<DeclencheursGestion> declencheurs;
    rt::db::TableSet set{std::make_shared<rt::db::Connection>()};
    std::mt19937 alea, aleaPeriodes;
    std::vector<Annee> annees;
    std::set<int> closes; // the years closed so far

    Livres(const std::vector<Annee> &a, unsigned graine) : alea(graine), aleaPeriodes(graine + 1), annees(a)
    {
        EXPECT_EQ(common::creerDonneesGestion(), 0);
        for (const Annee &x : annees)
            data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", x.annee},
                                                     {"DATEDEBUT", rt::date::fromQDate(x.debut)},
                                                     {"DATEFIN", rt::date::fromQDate(x.fin)},
                                                     {"FLAGCLOTURE", "N"},
                                                     {"JOURNALVENTE", "VVT"}});
        for (const char *c : kComptes)
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", QStringLiteral("Compte ") + QLatin1String(c)}});
        data.row(common::JOURNAUX(), {{"TYPEJOURNAL", "V"}, {"CODEJOURNAL", "VVT"}})
            .row(common::JOURNAUX(), {{"TYPEJOURNAL", "A"}, {"CODEJOURNAL", "ACH"}})
            .row(common::JOURNAUX(), {{"TYPEJOURNAL", "O"}, {"CODEJOURNAL", "OOD"}})
            .row(common::JOURNAUX(), {{"TYPEJOURNAL", "T"}, {"CODEJOURNAL", "TBQ"}, {"COMPTERATTACHE", "5120000"}})
            .row(common::FISCALITE(), {{"ID", 1}});
        data.table(common::PLANCOMPTABLE()).close();
        declencheurs = std::make_unique<DeclencheursGestion>();
    }

    static constexpr const char *kComptes[] = {"1010000", "4010000", "4110000", "4456600", "4457100",
                                               "5120000", "5300000", "6010000", "6060000", "7010000", "7060000"};

    int tirer(int de, int a) { return std::uniform_int_distribution<int>(de, a)(alea); }
    QDate jour(const Annee &a) { return a.debut.addDays(tirer(0, int(a.debut.daysTo(a.fin)))); }
    static compta::LigneEcriture ligne(const QString &compte, qint64 debit, qint64 credit)
    {
        const bool tiers = compte.startsWith(u"40") || compte.startsWith(u"41");
        return {compte, Decimal::fromUnits(debit, 2), Decimal::fromUnits(credit, 2), QStringLiteral("Aléatoire"),
                {}, {}, {}, tiers ? QStringLiteral("N") : QString()};
    }

    // One random balanced entry of year `a`: two to four lines in a
    // journal of purchases, sales or miscellaneous operations, or one or
    // two lines with their counterparts in the treasury journal.
    compta::Resultat aleatoire(const Annee &a)
    {
        compta::Ecriture e;
        e.exercice = a.annee;
        e.date = jour(a);
        const int genre = tirer(0, 3);
        e.journal = QString::fromLatin1(std::array{"VVT", "ACH", "OOD", "TBQ"}[std::size_t(genre)]);
        const auto compte = [&] {
            QString c;
            do
                c = QString::fromLatin1(kComptes[std::size_t(tirer(0, int(std::size(kComptes)) - 1))]);
            while (genre == 3 && c == u"5120000");
            return c;
        };
        const int n = tirer(genre == 3 ? 1 : 2, genre == 3 ? 2 : 4);
        qint64 solde = 0;
        for (int i = 0; i < n; ++i) {
            const qint64 montant = tirer(1, 500000);
            const bool debit = tirer(0, 1) == 1;
            if (genre != 3 && i == n - 1) {
                if (solde == 0)
                    break;
                e.lignes.push_back(ligne(compte(), solde < 0 ? -solde : 0, solde > 0 ? solde : 0));
                break;
            }
            e.lignes.push_back(ligne(compte(), debit ? montant : 0, debit ? 0 : montant));
            solde += debit ? montant : -montant;
        }
        if (genre != 3 && solde == 0 && e.lignes.size() < 2)
            return aleatoire(a);
        return compta::passer(set, e);
    }

    // A sale on the customer's account and its payment by bank, matched
    // together.
    void venteReglee(const Annee &a)
    {
        const qint64 montant = tirer(100, 300000);
        compta::Ecriture vente{a.annee, QStringLiteral("VVT"), jour(a), {},
                               {ligne(QStringLiteral("4110000"), montant, 0), ligne(QStringLiteral("7010000"), 0, montant)}};
        compta::Ecriture reglement{a.annee, QStringLiteral("TBQ"), jour(a), {}, {ligne(QStringLiteral("4110000"), 0, montant)}};
        const compta::Resultat v = compta::passer(set, vente), r = compta::passer(set, reglement);
        ASSERT_TRUE(v.ok() && r.ok()) << v.texte.toStdString() << r.texte.toStdString();
        const compta::Resultat l = ledgers::lettrer(set, {v.ids.front(), r.ids.front()});
        ASSERT_TRUE(l.ok()) << l.texte.toStdString();
    }

    Table &lu(const rt::db::TableDecl &d)
    {
        Table &t = seeder[d];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        return t;
    }

    // Every field of the lines of one year, one text per line.
    QStringList lignesDe(int annee)
    {
        Table &t = lu(common::LIGNESCOMPTABILITE());
        QStringList out;
        t.set(common::LIGNESCOMPTABILITE().keyIndex(QStringLiteral("KEY_ID")));
        while (t.next() == 0) {
            if (t.integer(QStringLiteral("EXERCICECOMPTABLE")) != annee || common::estJournalCloture(t.text(QStringLiteral("JOURNAL"))))
                continue;
            QStringList champs;
            for (const auto &f : common::LIGNESCOMPTABILITE().fields())
                champs << (f.type.isText() ? t.record().text(f.name) : QString::number(t.record().integer(f.name)));
            out << champs.join(u'|');
        }
        return out;
    }

    using Sommes = std::map<QString, ledgers::Totaux>;

    // The totals a trial balance of the period must show, summed from the
    // stored lines and the years known closed alone (accounts without any
    // line left out); none when no year holds the period's first day.
    std::optional<Sommes> attendus(const ledgers::Periode &p)
    {
        const Annee *courante = nullptr;
        for (const Annee &a : annees)
            if (rt::date::fromQDate(a.debut) <= p.du && p.du <= rt::date::fromQDate(a.fin))
                courante = &a;
        if (!courante)
            return std::nullopt;
        const std::int32_t debut = rt::date::fromQDate(courante->debut);
        std::map<QString, ledgers::Totaux> comptes;
        qint64 resultatAnterieur = 0; // credit − debit of the earlier years still open
        Table &t = lu(common::LIGNESCOMPTABILITE());
        t.set(-1);
        while (t.next() == 0) {
            const QString compte = t.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed();
            const std::int32_t jour = std::int32_t(t.integer(QStringLiteral("DATEMOUVEMENT")));
            const bool cloture = t.text(QStringLiteral("JOURNAL")).trimmed() == u"OCL";
            const ledgers::Totaux l{t.integer(QStringLiteral("MONTANTSORTIE")), t.integer(QStringLiteral("MONTANTENTREE"))};
            const bool bilan = compte >= QStringLiteral("1") && compte < QStringLiteral("6");
            if (jour >= p.du && jour <= p.au && !cloture)
                comptes[compte] += l;
            else if (jour < p.du && (bilan || jour >= debut))
                comptes[compte] += l;
            if (bilan || cloture)
                continue;
            for (const Annee &a : annees)
                if (a.fin < courante->debut && !closes.contains(a.annee) && jour >= rt::date::fromQDate(a.debut) &&
                    jour <= rt::date::fromQDate(a.fin))
                    resultatAnterieur += l.credit - l.debit;
        }
        if (resultatAnterieur)
            comptes[ledgers::COMPTE_NON_AFFECTE] =
                resultatAnterieur > 0 ? ledgers::Totaux{0, resultatAnterieur} : ledgers::Totaux{-resultatAnterieur, 0};
        return comptes;
    }

    // "compte débit crédit" per line, those `garder` keeps.
    static std::string texte(const Sommes &sommes, const std::function<bool(const QString &, const ledgers::Totaux &)> &garder)
    {
        QStringList out;
        for (const auto &[compte, t] : sommes)
            if (garder(compte, t))
                out << QStringLiteral("%1 %2 %3").arg(compte).arg(t.debit).arg(t.credit);
        return out.join(u'\n').toStdString();
    }
    static bool nonNul(const QString &, const ledgers::Totaux &t) { return t.debit || t.credit; }

    // The statements of results of the period: expenses and income are
    // the expected sums of classes 6 and 7, the balance sheet those of
    // classes 1 to 5 and the line of the earlier result not yet closed that
    // do not balance, and its difference is the year's result.
    void verifierResultats(const ledgers::Periode &p, int annee, const Sommes &attendu)
    {
        ASSERT_EQ(ledgers::remplirResultats(set, {annee, p.du, p.au}), QString());
        Sommes lus[2]; // income and expenses, balance sheet
        qint64 difference = 0;
        for (const ledgers::Etat e : {ledgers::Etat::Charges, ledgers::Etat::Produits, ledgers::Etat::Bilan}) {
            Table &t = lu(ledgers::tableEtat(e));
            t.set(-1);
            while (t.next() == 0) {
                const ledgers::Totaux n{t.integer(QStringLiteral("TOTALDEBIT")), t.integer(QStringLiteral("TOTALCREDIT"))};
                lus[e == ledgers::Etat::Bilan][t.text(QStringLiteral("COMPTABILISATION")).trimmed()] = n;
                difference += n.credit - n.debit;
            }
        }
        const auto classe = [](const QString &c) { return common::classeCompte(c); };
        EXPECT_EQ(texte(lus[0], nonNul),
                  texte(attendu, [&](const QString &c, const ledgers::Totaux &t) { return nonNul(c, t) && classe(c) >= 6; }));
        EXPECT_EQ(texte(lus[1], nonNul),
                  texte(attendu, [&](const QString &c, const ledgers::Totaux &t) { return t.debit != t.credit && classe(c) < 6; }));
        EXPECT_EQ(difference, 0);
    }

    // The periods checked in year `a`: the whole year, then periods that
    // start inside it (a third of the way in to its end, its second day to
    // its half, a day drawn to its end).
    std::vector<ledgers::Periode> periodes(const Annee &a)
    {
        const int jours = int(a.debut.daysTo(a.fin));
        const QDate tire = a.debut.addDays(std::uniform_int_distribution<int>(1, jours)(aleaPeriodes));
        return {ledgers::Periode::de(a.debut, a.fin), ledgers::Periode::de(a.debut.addMonths(4), a.fin),
                ledgers::Periode::de(a.debut.addDays(1), a.debut.addDays(jours / 2)), ledgers::Periode::de(tire, a.fin)};
    }

    // The checks of every step.
    void verifier(const char *etape)
    {
        SCOPED_TRACE(etape);
        EXPECT_EQ(testsupport::totauxEcartes(lu(common::PLANCOMPTABLE()), testsupport::sommesDesLignes(lu(common::LIGNESCOMPTABILITE())))
                      .join(u"; ")
                      .toStdString(),
                  "");
        for (const Annee &a : annees)
            for (const ledgers::Periode &p : periodes(a)) {
                SCOPED_TRACE(QStringLiteral("%1: %2 to %3").arg(a.annee).arg(rt::date::toQDate(p.du).toString(Qt::ISODate),
                                                                           rt::date::toQDate(p.au).toString(Qt::ISODate))
                                 .toStdString());
                verifierPeriode(p, a.annee);
            }
    }

    void verifierPeriode(const ledgers::Periode &p, int annee)
    {
        Table &lignes = set[common::LIGNECOMPTABILITE_ALIAS_2()];
        const compta::Resultat b = ledgers::calculerBalance(set, p);
        ASSERT_TRUE(b.ok()) << b.texte.toStdString();
        std::map<QString, ledgers::Totaux> balance;
        ledgers::Totaux totalBalance, totalBalance1;
        QStringList lue, lue1;
        Table &bl = lu(common::BALANCE());
        bl.set(QStringLiteral("KEY_COMPTE"));
        while (bl.next() == 0) {
            const QString compte = bl.text(QStringLiteral("COMPTE")).trimmed();
            const ledgers::Totaux t{bl.integer(QStringLiteral("TOTALDEBIT")), bl.integer(QStringLiteral("TOTALCREDIT"))};
            const ledgers::Totaux t1{bl.integer(QStringLiteral("TOTALDEBIT0")), bl.integer(QStringLiteral("TOTALCREDIT0"))};
            balance[compte] = t;
            totalBalance += t;
            totalBalance1 += t1;
            for (const auto &[l, x] : {std::pair{&lue, t}, std::pair{&lue1, t1}})
                if (x.debit || x.credit)
                    *l << QStringLiteral("%1 %2 %3").arg(compte).arg(x.debit).arg(x.credit);
        }
        EXPECT_EQ(totalBalance.debit, totalBalance.credit);
        EXPECT_EQ(totalBalance1.debit, totalBalance1.credit);
        const auto attendu = attendus(p);
        ASSERT_TRUE(attendu);
        EXPECT_EQ(lue.join(u'\n').toStdString(), texte(*attendu, nonNul));
        // The same dates a year earlier, when a year holds them.
        if (const auto attendu1 = attendus(ledgers::anneePrecedente(p))) {
            EXPECT_EQ(lue1.join(u'\n').toStdString(), texte(*attendu1, nonNul)) << "a year earlier";
        }
        verifierResultats(p, annee, *attendu);

        // The general ledger: each account's carried balance, then its
        // lines as the ledger reads them.
        ledgers::Selection s(lignes, p);
        const auto comptes = s.parCompte();
        ASSERT_TRUE(comptes);
        std::map<QString, ledgers::Totaux> lus;
        while (!s.fini(ledgers::Ordre::Compte))
            ASSERT_EQ(s.page(ledgers::Ordre::Compte, 7, [&] {
                lus[lignes.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed()] +=
                    ledgers::Totaux{lignes.integer(QStringLiteral("MONTANTSORTIE")), lignes.integer(QStringLiteral("MONTANTENTREE"))};
                return true;
            }),
                      0);
        ledgers::Totaux totalLivre;
        for (const ledgers::TotauxCompte &c : *comptes) {
            ledgers::Totaux compte = s.report(c.compte).value();
            compte += lus[c.compte];
            EXPECT_EQ(compte, c.totaux) << c.compte.toStdString();
            EXPECT_EQ(compte, balance[c.compte]) << c.compte.toStdString();
            totalLivre += compte;
        }
        EXPECT_EQ(totalLivre, totalBalance);
    }
};

void parcourir(const std::vector<Annee> &annees, unsigned graine)
{
    Livres l(annees, graine);
    const Annee &premiere = annees[0], &seconde = annees[1];
    l.verifier("empty");
    for (int i = 0; i < 15; ++i) {
        const compta::Resultat r = l.aleatoire(premiere);
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    }
    l.verifier("first year posted");
    for (int i = 0; i < 10; ++i) {
        const compta::Resultat r = l.aleatoire(seconde);
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    }
    l.verifier("second year posted, the first open");
    l.venteReglee(premiere);
    l.venteReglee(seconde);
    l.verifier("matched");

    const QStringList avant = l.lignesDe(premiere.annee);
    const compta::Resultat c = compta::cloturer(l.set, premiere.annee);
    ASSERT_TRUE(c.ok()) << c.texte.toStdString();
    l.closes.insert(premiere.annee);
    l.verifier("first year closed");
    EXPECT_EQ(l.lignesDe(premiere.annee), avant);

    for (int i = 0; i < 5; ++i) {
        const compta::Resultat r = l.aleatoire(seconde);
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    }
    l.venteReglee(seconde);
    EXPECT_EQ(l.aleatoire(premiere).titre, compta::titreExerciceClos());
    l.verifier("second year posted on");
    EXPECT_EQ(l.lignesDe(premiere.annee), avant);
}

TEST(LivresAleatoires, CalendarYears)
{
    parcourir({{2025, QDate(2025, 1, 1), QDate(2025, 12, 31)}, {2026, QDate(2026, 1, 1), QDate(2026, 12, 31)}}, 1213);
}

TEST(LivresAleatoires, SchoolYears)
{
    parcourir({{2025, QDate(2025, 9, 1), QDate(2026, 8, 31)}, {2026, QDate(2026, 9, 1), QDate(2027, 8, 31)}}, 1214);
}

} // namespace
