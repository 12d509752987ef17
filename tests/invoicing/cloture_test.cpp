// The closing of a fiscal year: the closing entry, the result and the
// year's flag in one transaction, or nothing at all.
#include "invoicing/bookkeeping/cloture.h"
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/journal_utilisations.h"

#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/data_folder.h"
#include "tests/invoicing/sommes_lignes.h"
#include "tests/support/kennel_data.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <tuple>

using namespace common;
using namespace invoicing::compta;
using rt::db::Table;

namespace {

// jour gives a day number for a calendar date, the form the date fields hold.
int jour(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// A school year 2024 (1/9/2024 to 31/8/2025, sales journal "VVT", piece
// counter 12) whose lines balance: an expense of `depense` cents paid by
// bank, 200,00 of it refunded, a sale of 1500,00; the result account
// "1200000" carries 300,00 of debit from a line of 2023. The chart's totals
// agree with the lines.
struct Annee {
    testsupport::DataFolder folder;
    // The rows are written through their own connection, separate from set, the one cloturer works
    // on.
    rt::db::TableSet seeder{std::make_shared<rt::db::Connection>()};
    testsupport::KennelData data{seeder};
    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
    rt::db::TableSet set{std::make_shared<rt::db::Connection>()};
    // Last ID given to a line; nouvelles lists only lines above it, those written by the closing.
    qint64 id = 0;

    explicit Annee(qint64 depense = 100000, bool ecritures = true, const char *journalVente = "VVT")
    {
        // creerDonneesGestion returns 0 when the management data files are made.
        EXPECT_EQ(creerDonneesGestion(), 0);
        // Year 2023 is already closed and 2024 is open, with its piece counter at 12 and the given
        // sales journal.
        data.row(EXERCICESCOMPTABLES(), {{"ANNEE", 2023}, {"FLAGCLOTURE", "O"}, {"JOURNALVENTE", "VVT"}})
            .row(EXERCICESCOMPTABLES(), {{"ANNEE", 2024},
                                         {"DATEDEBUT", jour(2024, 9, 1)},
                                         {"DATEFIN", jour(2025, 8, 31)},
                                         {"DERNIERNUMEROPIECE", 12},
                                         {"JOURNALVENTE", journalVente}});
        for (const char *c : {"1200000", "4110000", "5120000", "6010000", "7010000", "A000000"})
            data.row(PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", QStringLiteral("Compte ") + QString::fromLatin1(c)}});
        // The 2023 line puts 300,00 of debit on 1200000 before the closing.
        ligne(2023, "OOD", "1200000", 30000, 0, jour(2024, 3, 1));
        ligne(2023, "OOD", "5120000", 0, 30000, jour(2024, 3, 1));
        if (ecritures) {
            // The 2024 lines: expense 6010000/5120000 of depense, a refund of 200,00 back, and a
            // sale 4110000/7010000 of 1500,00; each pair balances.
            ligne(2024, "ACH", "6010000", depense, 0);
            ligne(2024, "ACH", "5120000", 0, depense);
            ligne(2024, "ACH", "5120000", 20000, 0);
            ligne(2024, "ACH", "6010000", 0, 20000);
            ligne(2024, "VVT", "4110000", 150000, 0);
            ligne(2024, "VVT", "7010000", 0, 150000);
        }
        // Totals as the lines give them.
        totaux("1200000", 30000, 0);
        totaux("4110000", ecritures ? 150000 : 0, 0);
        // 5120000's credit is the 300,00 of 2023 plus the expense: 30000 + 100000 = 130000 with
        // the default depense.
        totaux("5120000", ecritures ? 20000 : 0, ecritures ? 30000 + depense : 30000);
        totaux("6010000", ecritures ? depense : 0, ecritures ? 20000 : 0);
        totaux("7010000", 0, ecritures ? 150000 : 0);
        data.table(PLANCOMPTABLE()).close();
        // The trigger set is created only once every row is in place.
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    }
    void ligne(int annee, const char *journal, const char *compte, qint64 debit, qint64 credit,
               int date = jour(2025, 2, 3))
    {
        // IDs rise by one per call, so with the constructor's lines the last seeded ID is 8, or 2
        // without entries.
        data.row(LIGNESCOMPTABILITE(), {{"ID", ++id},
                                        {"EXERCICECOMPTABLE", annee},
                                        {"JOURNAL", journal},
                                        {"AFFECTATIONCOMPTE", compte},
                                        {"DATEMOUVEMENT", date},
                                        {"MONTANTSORTIE", debit},
                                        {"MONTANTENTREE", credit}});
    }
    void totaux(const char *compte, qint64 debit, qint64 credit)
    {
        Table &t = data.table(PLANCOMPTABLE());
        t.record().clear();
        t.setText("COMPTE", QString::fromLatin1(compte));
        // The account must already exist in the chart; its totals are then overwritten and put
        // back.
        ASSERT_EQ(t.get("KEY_COMPTE"), 0);
        t.setInteger("DEBIT", debit);
        t.setInteger("CREDIT", credit);
        ASSERT_EQ(t.put(), 0);
    }
    Table &lu(const rt::db::TableDecl &decl)
    {
        Table &t = data.table(decl);
        // The table is opened on first use and then reused.
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        return t;
    }
    // Every account's totals, "compte debit/credit" joined.
    QString plan()
    {
        Table &t = lu(PLANCOMPTABLE());
        QStringList l;
        // Accounts come in KEY_COMPTE order, so the joined text has a fixed order to compare.
        t.set(PLANCOMPTABLE().keyIndex("KEY_COMPTE"));
        while (t.next() == 0)
            l << t.text("COMPTE").trimmed() + u' ' + t.record().decimal("DEBIT").toString() + u'/' +
                     t.record().decimal("CREDIT").toString();
        return l.join(u", ");
    }
    // The lines after the seeded ones: "id journal piece date compte debit/credit libellé".
    QStringList nouvelles()
    {
        Table &t = lu(LIGNESCOMPTABILITE());
        QStringList l;
        t.set(LIGNESCOMPTABILITE().keyIndex("KEY_ID"));
        // Lines are walked in KEY_ID order and only those above the seeded ID are kept.
        while (t.next() == 0)
            if (t.integer("ID") > id)
                l << QStringLiteral("%1 %2 %3 %4 %5 %6/%7 %8")
                         .arg(t.integer("ID"))
                         .arg(t.text("JOURNAL").trimmed(), t.text("PIECE").trimmed(),
                              rt::date::toQDate(std::int32_t(t.integer("DATEMOUVEMENT"))).toString("dd/MM/yyyy"),
                              t.text("AFFECTATIONCOMPTE").trimmed(), t.record().decimal("MONTANTSORTIE").toString(),
                              t.record().decimal("MONTANTENTREE").toString(), t.text("LIBELLE").trimmed());
        return l;
    }
    QString exercice()
    {
        Table &t = lu(EXERCICESCOMPTABLES());
        t.record().clear();
        t.setInteger("ANNEE", 2024);
        EXPECT_EQ(t.get("KEY_ANNEE"), 0);
        // Gives "flag/counter" of year 2024: "O/0" once it is closed and its counter reset, "/12"
        // when it is untouched.
        return t.text("FLAGCLOTURE").trimmed() + u'/' + QString::number(t.integer("DERNIERNUMEROPIECE"));
    }
    int journauxCloture()
    {
        Table &t = lu(JOURNAUX());
        int n = 0;
        // set(-1) walks every record; each OCL journal found is counted and must have type "O" and
        // the closing journal's description.
        t.set(-1);
        while (t.next() == 0)
            if (t.text("CODEJOURNAL").trimmed() == u"OCL") {
                ++n;
                EXPECT_EQ(t.text("TYPEJOURNAL").trimmed(), QStringLiteral("O"));
                EXPECT_EQ(t.text("DESCRIPTION").trimmed(), QStringLiteral("Journal de clôture"));
            }
        return n;
    }
    QByteArray log() const
    {
        QFile f(invoicing::JournalUtilisations::chemin());
        // The usage log's content, or empty when it cannot be opened, so a missing log and an
        // empty one compare equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Path of a closing copy in the program folder's Securit subfolder.
QString copie(const char *nom) { return rt::paths::programFolder() + QStringLiteral("/Securit/") + QString::fromLatin1(nom); }

} // namespace

TEST(Cloture, TheResultIsPostedAndTheIncomeAccountsStartAgainFromZero)
{
    struct Cas {
        const char *nom;
        qint64 depense;
        bool ecritures;
        QStringList lignes;
        const char *plan;
    };
    // Profit: 6010000 nets 1000,00 - 200,00 = 800,00, products 1500,00, so a profit of 700,00 is
    // credited to 1200000; loss: the expense is 2000,00, nets 1800,00, so a loss of 300,00 is
    // debited to 1290000; with no entries only one zero line, ID 3, is written.
    const std::vector<Cas> cas{
        {"profit",
         100000,
         true,
         {"9 OCL 2024 - Clo 31/08/2025 6010000 200,00/1000,00 Ecriture de clôture",
          "10 OCL 2024 - Clo 31/08/2025 7010000 1500,00/0,00 Ecriture de clôture",
          "11 OCL 2024 - Clo 31/08/2025 1200000 0,00/700,00 Ecriture de clôture"},
         "1200000 300,00/700,00, 4110000 1500,00/0,00, 5120000 200,00/1300,00, 6010000 0,00/0,00, "
         "7010000 0,00/0,00, A000000 0,00/0,00"},
        {"loss",
         200000,
         true,
         {"9 OCL 2024 - Clo 31/08/2025 6010000 200,00/2000,00 Ecriture de clôture",
          "10 OCL 2024 - Clo 31/08/2025 7010000 1500,00/0,00 Ecriture de clôture",
          "11 OCL 2024 - Clo 31/08/2025 1290000 300,00/0,00 Ecriture de clôture"},
         "1200000 300,00/0,00, 1290000 300,00/0,00, 4110000 1500,00/0,00, 5120000 200,00/2300,00, "
         "6010000 0,00/0,00, 7010000 0,00/0,00, A000000 0,00/0,00"},
        {"no income account with totals",
         0,
         false,
         {"3 OCL 2024 - Clo 31/08/2025 1200000 0,00/0,00 Ecriture de clôture"},
         "1200000 300,00/0,00, 4110000 0,00/0,00, 5120000 0,00/300,00, 6010000 0,00/0,00, 7010000 0,00/0,00, "
         "A000000 0,00/0,00"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Annee db(c.depense, c.ecritures);
        // Nothing is logged while the transaction is open.
        QByteArray logPendant = "unset";
        // The callback is asked during the closing; it stores the log as it is then and returns
        // true to go on.
        const Resultat r = cloturer(db.set, 2024, [&] {
            logPendant = db.log();
            return true;
        });
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
        EXPECT_FALSE(db.set.inTransaction());
        EXPECT_EQ(r.piece, QStringLiteral("2024 - Clo"));
        // logPendant starts as "unset", so this check also shows the callback was called; the log
        // was empty at that moment, nothing being written while the transaction is open.
        EXPECT_EQ(logPendant, QByteArray());
        // The log gets one "Insert" entry per closing line once the transaction has ended.
        EXPECT_EQ(db.log().count("\"Insert\""), c.lignes.size());
        EXPECT_EQ(db.nouvelles().join(u'\n').toStdString(), c.lignes.join(u'\n').toStdString());
        EXPECT_EQ(db.plan().toStdString(), std::string(c.plan));
        // The year is flagged closed and its piece counter is reset to 0.
        EXPECT_EQ(db.exercice(), QStringLiteral("O/0"));
        EXPECT_EQ(db.journauxCloture(), 1);
        EXPECT_TRUE(QFile::exists(copie("Clot_Compta.tps")));
    }
}

TEST(Cloture, TheClosingJournalIsMadeOnceAndTheCopiesKeepTheirNames)
{
    Annee db;
    // A second year, 2025, is seeded so a later closing finds the OCL journal already made.
    db.data.row(EXERCICESCOMPTABLES(), {{"ANNEE", 2025},
                                        {"DATEDEBUT", jour(2025, 9, 1)},
                                        {"DATEFIN", jour(2026, 8, 31)},
                                        {"JOURNALVENTE", "VVT"}});
    ASSERT_TRUE(cloturer(db.set, 2024).ok());
    const Resultat second = cloturer(db.set, 2025);
    ASSERT_TRUE(second.ok()) << second.texte.toStdString();
    EXPECT_EQ(db.journauxCloture(), 1);
    // A closed year is not closed again.
    EXPECT_EQ(cloturer(db.set, 2024).titre, QStringLiteral("Exercice clôturé"));

    QStringList noms;
    for (const CopieSecurite &c : copiesCloture())
        noms << c.travail + u'>' + c.copie;
    // Each working file in Fichiers has a copy in Securit prefixed "Clot_"; FichiersLibres has no
    // extension in either name.
    EXPECT_EQ(noms.join(u' '),
              "Fichiers/Chiots.tps>Securit/Clot_Chiots.tps Fichiers/Communes.tps>Securit/Clot_Communes.tps "
              "Fichiers/Compta.tps>Securit/Clot_Compta.tps Fichiers/Expos.tps>Securit/Clot_Expos.tps "
              "Fichiers/Facturation.tps>Securit/Clot_Facturation.tps "
              "Fichiers/FichiersLibres.tps>Securit/Clot_FichiersLibres Fichiers/LivreES.tps>Securit/Clot_LivreES.tps "
              "Fichiers/News.txt>Securit/Clot_News.txt Fichiers/Reprod.tps>Securit/Clot_Reprod.tps "
              "Fichiers/Reprod_Prop.tps>Securit/Clot_Reprod_Prop.tps Fichiers/Sante.tps>Securit/Clot_Sante.tps "
              "Fichiers/Tiers.tps>Securit/Clot_Tiers.tps Fichiers/Travail.tps>Securit/Clot_Travail.tps");
}

TEST(Cloture, ARefusedClosingLeavesEverythingAsItWas)
{
    struct Cas {
        const char *nom;
        std::function<void(Annee &)> preparer;
        const char *titre;
        const char *texte;
        const char *journalVente = "VVT";
        // 0 means never, since the counter starts at 1; with 2, the callback's second call returns
        // false.
        int annulerAu = 0; // the account at which Cancel is pressed
    };
    const std::vector<Cas> cas{
        {"not a sales journal", {}, "Clôture de l'exercice", "Ce journal n'est pas un journal de vente", "ACH"},
        {"a copy cannot be made",
         [](Annee &) { ASSERT_TRUE(QDir().mkpath(copie("Clot_Compta.tps") + QStringLiteral("/bloque"))); },
         "Clôture de l'exercice", "Clot_Compta.tps"},
        {"unbalanced year", [](Annee &db) { db.ligne(2024, "OOD", "6010000", 5000, 0); }, "Clôture impossible",
         "L'exercice n'est pas équilibré.|Débit : 2750,00|Crédit : 2700,00||Pièces non équilibrées :|"
         "OOD, pièce sans numéro : débit 50,00, crédit 0,00"},
        // Its closing line would pass what a line holds: the rebuilt totals,
        // the closing journal and the first lines are undone with it.
        {"a failure midway",
         [](Annee &db) {
             // Two credits of 6000000,00 on 7020000 are balanced by two debits on 4110000, so the
             // year balances but 7020000's closing line would be 12000000,00.
             db.ligne(2024, "OOD", "7020000", 0, 600000000);
             db.ligne(2024, "OOD", "7020000", 0, 600000000);
             db.ligne(2024, "OOD", "4110000", 600000000, 0);
             db.ligne(2024, "OOD", "4110000", 600000000, 0);
             db.data.row(PLANCOMPTABLE(), {{"COMPTE", "7020000"}, {"INTITULE", "Ventes 2"}});
         },
         "Ecriture refusée", "12000000,00"},
        {"Cancel", {}, "Clôture de l'exercice", "Clôture abandonnée : rien n'a été modifié.", "VVT", 2},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Annee db(100000, true, c.journalVente);
        if (c.preparer)
            c.preparer(db);
        // The chart, the line count and the log are taken before the attempt so each can be
        // compared after it.
        const QString plan = db.plan();
        const qint64 lignes = db.lu(LIGNESCOMPTABILITE()).records();
        const QByteArray log = db.log();
        int vus = 0;
        // The callback counts its calls and answers false at annulerAu.
        const Resultat r = cloturer(db.set, 2024, [&] { return ++vus != c.annulerAu; });
        EXPECT_FALSE(db.set.inTransaction());
        EXPECT_EQ(r.titre, QString::fromUtf8(c.titre));
        EXPECT_TRUE(r.texte.contains(QString::fromUtf8(c.texte))) << r.texte.toStdString();
        EXPECT_EQ(db.plan(), plan);
        EXPECT_EQ(db.lu(LIGNESCOMPTABILITE()).records(), lignes);
        // "/12": the year keeps no closing flag and its piece counter is unchanged.
        EXPECT_EQ(db.exercice(), QStringLiteral("/12"));
        EXPECT_EQ(db.journauxCloture(), 0);
        EXPECT_EQ(db.log(), log);
    }
    // The sales journal is looked at before anything is copied.
    Annee db(100000, true, "ACH");
    // With ACH as the sales journal the closing is refused before any copy is made, so no copy
    // file exists afterwards.
    ASSERT_FALSE(cloturer(db.set, 2024).ok());
    EXPECT_FALSE(QFile::exists(copie("Clot_Compta.tps")));
}

// The closing lines wait for their matching and reconciliation like every
// posted line: "N" in both marks, so the matching and reconciliation lists
// show them.
TEST(Cloture, TheClosingLinesAwaitTheirMatchingAndReconciliation)
{
    Annee db;
    ASSERT_TRUE(cloturer(db.set, 2024).ok());
    Table &t = db.lu(LIGNESCOMPTABILITE());
    int n = 0;
    // Walks every line and checks only the OCL ones: three for the default year.
    t.set(-1);
    while (t.next() == 0) {
        if (t.text("JOURNAL").trimmed() != u"OCL")
            continue;
        ++n;
        EXPECT_EQ(t.text("FLAGLETTRAGE"), QStringLiteral("N")) << t.integer("ID");
        EXPECT_EQ(t.text("FLAGRAPPROCHEMENT"), QStringLiteral("N")) << t.integer("ID");
        // The closing lines fall due on their movement date.
        EXPECT_EQ(t.integer("DATEECHEANCE"), t.integer("DATEMOUVEMENT")) << t.integer("ID"); // due that day
    }
    EXPECT_EQ(n, 3);
}

// Lines of the next year entered before the closing keep counting: after
// it, every account's totals are the sums of its lines, as a rebuild of the
// next year makes them (the closed year's income lines and closing lines
// cancel out).
TEST(Cloture, AfterTheClosingEachAccountsTotalsAreTheSumsOfItsLines)
{
    Annee db;
    // Two 2025 pairs dated after the year's end are added: a sale of 400,00 and a purchase of
    // 70,00.
    db.ligne(2025, "VVT", "4110000", 40000, 0, jour(2025, 10, 1));
    db.ligne(2025, "VVT", "7010000", 0, 40000, jour(2025, 10, 1));
    db.ligne(2025, "ACH", "6010000", 7000, 0, jour(2025, 11, 2));
    db.ligne(2025, "ACH", "5120000", 0, 7000, jour(2025, 11, 2));
    // As the postings left them.
    db.totaux("4110000", 190000, 0);
    db.totaux("7010000", 0, 190000);
    db.totaux("6010000", 107000, 20000);
    db.totaux("5120000", 20000, 137000);
    // totauxEcartes lists accounts whose totals differ from the sums of their lines; none before
    // the closing.
    ASSERT_TRUE(testsupport::totauxEcartes(db.lu(PLANCOMPTABLE()), testsupport::sommesDesLignes(db.lu(LIGNESCOMPTABILITE())))
                    .isEmpty());
    const Resultat r = cloturer(db.set, 2024);
    ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    EXPECT_EQ(testsupport::totauxEcartes(db.lu(PLANCOMPTABLE()), testsupport::sommesDesLignes(db.lu(LIGNESCOMPTABILITE())))
                  .join(u"; ")
                  .toStdString(),
              "");
    // After the closing, 6010000 keeps only the 70,00 of 2025 and 7010000 only the 400,00, the
    // 2024 income lines being cancelled by the closing lines.
    EXPECT_EQ(db.plan().toStdString(), "1200000 300,00/700,00, 4110000 1900,00/0,00, 5120000 200,00/1370,00, "
                                       "6010000 70,00/0,00, 7010000 0,00/400,00, A000000 0,00/0,00");
}

// The closing tells what it did: its lines, the result and the balances
// the next year carries (the balance-sheet accounts at the year's end).
TEST(Cloture, TheClosingTellsWhatItDid)
{
    // Carried balances: 1200000 credit 700,00 - 300,00 = 400,00 after a profit, 5120000 credit
    // 1300,00 - 200,00 = 1100,00; after a loss 5120000 carries 2300,00 - 200,00 = 2100,00.
    const struct {
        const char *nom;
        qint64 depense;
        const char *texte;
    } cas[] = {
        {"profit", 100000,
         "L'exercice 2024 (du 01/09/2024 au 31/08/2025) est clôturé.||3 lignes écrites dans le journal OCL, "
         "pièce 2024 - Clo.|Résultat : bénéfice de 700,00 porté au compte 1200000.||Soldes reportés sur "
         "l'exercice suivant :|1200000 : crédit 400,00|4110000 : débit 1500,00|5120000 : crédit 1100,00"},
        {"loss", 200000,
         "L'exercice 2024 (du 01/09/2024 au 31/08/2025) est clôturé.||3 lignes écrites dans le journal OCL, "
         "pièce 2024 - Clo.|Résultat : perte de 300,00 portée au compte 1290000.||Soldes reportés sur "
         "l'exercice suivant :|1200000 : débit 300,00|1290000 : débit 300,00|4110000 : débit 1500,00|"
         "5120000 : crédit 2100,00"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Annee db(c.depense);
        const Resultat r = cloturer(db.set, 2024);
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
        EXPECT_EQ(r.texte.toStdString(), std::string(c.texte));
    }
}

// Before it is confirmed, the closing names the year and its dates and
// warns of what cannot be undone: a year not over yet, invoices and credit
// notes of the year still unposted (quotes, posted documents and documents
// dated outside the year aside).
TEST(Cloture, TheQuestionNamesTheYearAndWarnsOfWhatCannotBeUndone)
{
    Annee db;
    int num = 0;
    // Documents 1 and 2 are invoice and credit note of the year not posted (an empty flag counts
    // as not posted); 3 and 4 are a quote and a pro forma, 5 is posted and 6 is dated after the
    // year's end.
    for (const auto &[type, date, flag] : {std::tuple{"FACTURE", jour(2024, 10, 1), "N"},
                                          {"AVOIR", jour(2025, 8, 31), ""},
                                          {"DEVIS", jour(2025, 1, 5), "N"},
                                          {"PRO FORMA", jour(2025, 1, 6), "N"},
                                          {"FACTURE", jour(2025, 2, 1), "O"},
                                          {"FACTURE", jour(2025, 9, 1), "N"}})
        db.data.row(FACTURES(), {{"NUM_FACT", ++num}, {"LIB_FACT", type}, {"DATE_FACT", date},
                                 {"FLAG_COMPTABILISATION", flag}});
    const ApercuCloture a = apercuCloture(db.set, 2024).value();
    EXPECT_EQ(a.annee, 2024);
    EXPECT_EQ(a.debut, QDate(2024, 9, 1));
    EXPECT_EQ(a.fin, QDate(2025, 8, 31));
    // Only numbers 1 and 2 are listed as unposted.
    EXPECT_EQ(a.nonComptabilisees, (std::vector<qint32>{1, 2}));
    const QString fin = QStringLiteral("||La clôture est définitive : les écritures de l'exercice ne pourront plus "
                                       "être ajoutées, modifiées ni supprimées.");
    // On 01/09/2025 the year is over, so only the unposted documents are warned of, in the plural.
    EXPECT_EQ(questionCloture(a, QDate(2025, 9, 1)),
              QStringLiteral("Clôturer l'exercice 2024 du 01/09/2024 au 31/08/2025 ?||Attention : 2 factures ou "
                             "avoirs de l'exercice ne sont pas comptabilisés (n° 1, 2) ; après la clôture ils ne "
                             "pourront plus l'être.") + fin);
    ApercuCloture b = a;
    b.nonComptabilisees = {7};
    // On 31/08/2025, the last day, the question also warns that the day has not passed; one
    // document gives the singular wording.
    EXPECT_EQ(questionCloture(b, QDate(2025, 8, 31)),
              QStringLiteral("Clôturer l'exercice 2024 du 01/09/2024 au 31/08/2025 ?||Attention : le dernier jour "
                             "de l'exercice, le 31/08/2025, n'est pas encore passé.|Attention : 1 facture ou avoir "
                             "de l'exercice n'est pas comptabilisé (n° 7) ; après la clôture il ne pourra plus "
                             "l'être.") +
                  fin);
    // Many: the first ten named.
    b.nonComptabilisees = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // With twelve numbers only the first ten are named, followed by an ellipsis.
    EXPECT_TRUE(questionCloture(b, QDate(2026, 1, 1))
                    .contains(QStringLiteral("Attention : 12 factures ou avoirs de l'exercice ne sont pas "
                                             "comptabilisés (n° 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, …) ;")));
    b.nonComptabilisees.clear();
    // With nothing unposted and the year over, only the question and the final warning remain.
    EXPECT_EQ(questionCloture(b, QDate(2026, 1, 1)),
              QStringLiteral("Clôturer l'exercice 2024 du 01/09/2024 au 31/08/2025 ?") + fin);
    // A year that does not exist gives no preview.
    EXPECT_FALSE(apercuCloture(db.set, 2030).has_value());
}
