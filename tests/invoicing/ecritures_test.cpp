// The bookkeeping core on a small chart: postings with their totals, piece
// counter and log in one transaction, the closed-year guard on every path,
// the rebuild of the totals.
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/integrity/integrity.h"
#include "common/integrity/relations.h"
#include "common/messages/standardwarning.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/progress.h"
#include "runtime/storage/tableset.h"
#include "tests/support/data_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QPushButton>
#include <functional>
#include <map>
#include <random>
#include <gtest/gtest.h>

using namespace common;
using namespace invoicing::compta;
using rt::Decimal;
using rt::db::Table;

namespace {

// Parses with two decimals and takes .value without checking for an error, so "120" gives 120,00.
Decimal eur(const char *text) { return Decimal::parse(QString::fromLatin1(text), 2).value; }

// Day number as stored in the date fields.
int jour(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// Accounts 4110000, 7010000 and 5120000; the open year 2026 (last piece 41)
// and the closed 2025, each with one line (2025's matched under "AB"); the
// trigger objects installed.
struct Compta {
    testsupport::DataFolder folder;
    // The seeding set and the set under test each run on their own Connection. Seeds and the
    // totals, counter and line checks go through seeder, while the services get set, so those
    // checks read what was committed, not another set's buffers.
    rt::db::TableSet seeder{std::make_shared<rt::db::Connection>()};
    testsupport::KennelData data{seeder};
    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
    rt::db::TableSet set{std::make_shared<rt::db::Connection>()};

    // dernierePiece seeds 2026's piece counter, and creditVentes seeds 7010000's credit total. The
    // seeded lines take IDs 6 and 7, so the first posting gets IDs 8 and 9.
    explicit Compta(qint64 dernierePiece = 41, qint64 creditVentes = 0)
    {
        EXPECT_EQ(creerDonneesGestion(), 0);
        data.row(PLANCOMPTABLE(), {{"COMPTE", "4110000"}, {"INTITULE", "Clients"}})
            .row(PLANCOMPTABLE(), {{"COMPTE", "7010000"}, {"INTITULE", "Ventes"}, {"CREDIT", creditVentes}})
            .row(PLANCOMPTABLE(), {{"COMPTE", "5120000"}, {"INTITULE", "Banque"}})
            .row(EXERCICESCOMPTABLES(), {{"ANNEE", 2026}, {"DERNIERNUMEROPIECE", dernierePiece}})
            .row(EXERCICESCOMPTABLES(), {{"ANNEE", 2025}, {"FLAGCLOTURE", "O"}})
            .row(LIGNESCOMPTABILITE(), {{"ID", 6},
                                        {"EXERCICECOMPTABLE", 2025},
                                        {"JOURNAL", "VVT"},
                                        {"AFFECTATIONCOMPTE", "4110000"},
                                        {"DATEMOUVEMENT", jour(2025, 12, 31)},
                                        {"MONTANTSORTIE", 5000},
                                        {"FLAGLETTRAGE", "O"},
                                        {"LETTRAGE", "AB"}})
            .row(LIGNESCOMPTABILITE(), {{"ID", 7},
                                        {"EXERCICECOMPTABLE", 2026},
                                        {"JOURNAL", "VVT"},
                                        {"AFFECTATIONCOMPTE", "4110000"},
                                        {"DATEMOUVEMENT", jour(2026, 1, 15)},
                                        {"MONTANTSORTIE", 2000}});
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    }
    // Opens the seeder's table on first use and then reuses it.
    Table &ouverte(const rt::db::TableDecl &decl)
    {
        Table &t = seeder[decl];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        return t;
    }
    // Returns the account's totals as "debit/credit", for example "120,00/0,00". A missing account
    // fails the test through the get.
    QString totaux(const char *compte)
    {
        Table &t = ouverte(PLANCOMPTABLE());
        t.record().clear();
        t.setText("COMPTE", QString::fromLatin1(compte));
        EXPECT_EQ(t.get("KEY_COMPTE"), 0);
        return t.record().decimal("DEBIT").toString() + u'/' + t.record().decimal("CREDIT").toString();
    }
    // The number of entry lines. The fixture starts with 2.
    qint64 lignes() { return ouverte(LIGNESCOMPTABILITE()).records(); }
    // Reads 2026's DERNIERNUMEROPIECE by year key, the counter postings increment.
    qint64 dernierePiece()
    {
        Table &t = ouverte(EXERCICESCOMPTABLES());
        t.record().clear();
        t.setInteger("ANNEE", 2026);
        EXPECT_EQ(t.get("KEY_ANNEE"), 0);
        return t.integer("DERNIERNUMEROPIECE");
    }
    // Fetches the line with this ID through the services' set and returns the table positioned on
    // it, so a caller can change it and call put(), add() or deleteRecord().
    Table &ligne(const rt::db::TableDecl &decl, int id)
    {
        Table &t = set[decl];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        t.record().clear();
        t.setInteger("ID", id);
        EXPECT_EQ(t.get("KEY_ID"), 0);
        return t;
    }
    // The usage log's bytes, empty when the file does not exist. The tests count the "Insert" and
    // "Update" entries in it.
    QByteArray log() const
    {
        QFile f(invoicing::JournalUtilisations::chemin());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A two-line sale dated 2 March of the year: 4110000 debited, then the given account credited.
// Debit and credit are separate arguments so that unbalanced entries can be built.
Ecriture vente(const char *debit, const char *credit, int annee = 2026, const char *compte = "7010000")
{
    return Ecriture{annee,
                    QStringLiteral("VVT"),
                    QDate(annee, 3, 2),
                    {},
                    {{QStringLiteral("4110000"), eur(debit), eur("0"), QStringLiteral("Facture 12"), {}, {}, {}},
                     {QString::fromLatin1(compte), eur("0"), eur(credit), QStringLiteral("Facture 12"), {}, {}, {}}}};
}

} // namespace

TEST(Ecritures, APostingIsWrittenWholeOrNotAtAll)
{
    struct Cas {
        const char *nom;
        Ecriture ecriture;
        qint64 dernierePiece = 41;
        qint64 creditVentes = 0;
        const char *titre = ""; // empty: posted
        const char *texte = "";
        const char *piece = "";
    };
    Ecriture pieceDonnee = vente("120", "120");
    pieceDonnee.piece = QStringLiteral("FAC-12");
    // The piece number is the year and the counter + 1, padded to four digits: counter 41 gives
    // "2026-0042". At 9999 it grows to five digits as "2026-10000". A counter at 65535 is refused.
    // A given piece is stored as is and leaves the counter alone.
    const std::vector<Cas> cas{
        {"accepted", vente("120", "120"), 41, 0, "", "", "2026-0042"},
        {"a piece given keeps the counter", pieceDonnee, 41, 0, "", "", "FAC-12"},
        {"past 9999, five digits", vente("120", "120"), 9999, 0, "", "", "2026-10000"},
        {"unbalanced", vente("120", "100"), 41, 0, "Ecriture non équilibrée",
         "Débit : 120,00|Crédit : 100,00||Enregistrement refusé"},
        {"missing account", vente("120", "120", 2026, "6060000"), 41, 0, "Ecriture refusée", "« 6060000 »"},
        {"closed year", vente("120", "120", 2025), 41, 0, "Exercice clôturé",
         "Exercice clôturé || Ajout / Modification / Supression interdits"},
        {"missing year", vente("120", "120", 2030), 41, 0, "Ecriture refusée", "L'exercice 2030 n'existe pas."},
        {"10 000 000,00", vente("10000000", "10000000"), 41, 0, "Ecriture refusée", "10000000,00"},
        {"counter exhausted", vente("120", "120"), 65535, 0, "Ecriture refusée", "numéros de pièce"},
        // The first line is added before the second account's total
        // overflows: all of it is undone.
        {"a failure on the last line", vente("120", "120"), 41, 9999999999999LL, "Plan comptable", "7010000"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts from a fresh fixture, so no refused attempt can leak into the next
        // case.
        Compta db(c.dernierePiece, c.creditVentes);
        const QString ventesAvant = db.totaux("7010000");
        // Whether it succeeds or fails, passer must leave no transaction open on the set.
        const Resultat r = passer(db.set, c.ecriture);
        EXPECT_FALSE(db.set.inTransaction());
        EXPECT_EQ(r.titre, QString::fromUtf8(c.titre));
        // The fragment is searched for inside the text. The empty fragment of a success is always
        // found.
        EXPECT_TRUE(r.texte.contains(QString::fromUtf8(c.texte))) << r.texte.toStdString();
        // A success adds entries 8 and 9 after the seeded 7 (four lines in all), moves both totals
        // by 120,00, and writes two log inserts.
        if (r.ok()) {
            EXPECT_EQ(r.piece, QString::fromUtf8(c.piece));
            EXPECT_EQ(r.ids, (std::vector<qint64>{8, 9}));
            EXPECT_EQ(db.lignes(), 4);
            EXPECT_EQ(db.totaux("4110000"), QStringLiteral("120,00/0,00"));
            EXPECT_EQ(db.totaux("7010000"), QStringLiteral("0,00/120,00"));
            EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 9).text("PIECE"), QString::fromUtf8(c.piece));
            EXPECT_EQ(db.log().count("\"Insert\""), 2);
            EXPECT_EQ(db.dernierePiece(), c.ecriture.piece.isEmpty() ? c.dernierePiece + 1 : c.dernierePiece);
        } else {
            EXPECT_EQ(db.lignes(), 2);
            EXPECT_EQ(db.totaux("4110000"), QStringLiteral("0,00/0,00"));
            // Compared with the value before the attempt rather than with zero, because the
            // overflow case seeds a huge credit on 7010000.
            EXPECT_EQ(db.totaux("7010000"), ventesAvant);
            EXPECT_EQ(db.dernierePiece(), c.dernierePiece);
            EXPECT_EQ(db.log(), QByteArray());
        }
    }
}

TEST(Ecritures, TwoConnectionsGetDistinctIdsAndPieces)
{
    Compta db;
    rt::db::TableSet autre{std::make_shared<rt::db::Connection>()};
    // The second set sees the first one's committed IDs and counter. It takes IDs 10 and 11 and
    // piece 0043, and the customer's total adds up to 10,00 + 20,00 = 30,00.
    const Resultat a = passer(db.set, vente("10", "10"));
    const Resultat b = passer(autre, vente("20", "20"));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.ids, (std::vector<qint64>{8, 9}));
    EXPECT_EQ(b.ids, (std::vector<qint64>{10, 11}));
    EXPECT_EQ(a.piece, QStringLiteral("2026-0042"));
    EXPECT_EQ(b.piece, QStringLiteral("2026-0043"));
    EXPECT_EQ(db.totaux("4110000"), QStringLiteral("30,00/0,00"));
}

// Line 6 is in the closed 2025, line 7 in the open 2026.
TEST(Ecritures, TheClosedYearGuardOnEveryPath)
{
    struct Cas {
        const char *nom;
        std::function<int(Compta &)> changer; // the storage's result
        bool refuse;
    };
    // Builds a change: fetch line id through the given table, set the field as text if the value
    // is a string and as an integer otherwise, then return put()'s result.
    const auto ecrire = [](const rt::db::TableDecl &decl, int id, const char *champ, QVariant valeur) {
        return [&decl, id, champ, valeur](Compta &db) {
            Table &t = db.ligne(decl, id);
            if (valeur.typeId() == QMetaType::QString)
                t.setText(QString::fromLatin1(champ), valeur.toString());
            else
                t.setInteger(QString::fromLatin1(champ), valeur.toLongLong());
            return t.put();
        };
    };
    const std::vector<Cas> cas{
        {"a label changed", ecrire(LIGNESCOMPTABILITE(), 6, "LIBELLE", "Autre"), true},
        {"through an alias", ecrire(LIGNECOMPTABILITE_ALIAS(), 6, "AFFECTATIONCOMPTE", "5120000"), true},
        {"through the second alias", ecrire(LIGNECOMPTABILITE_ALIAS_2(), 6, "MONTANTSORTIE", 1), true},
        {"moved into the closed year", ecrire(LIGNESCOMPTABILITE(), 7, "EXERCICECOMPTABLE", 2025), true},
        {"moved out of the closed year", ecrire(LIGNESCOMPTABILITE(), 6, "EXERCICECOMPTABLE", 2026), true},
        {"a matching mark", ecrire(LIGNECOMPTABILITE_ALIAS(), 6, "LETTRAGE", "AC"), false},
        {"a reconciliation date", ecrire(LIGNESCOMPTABILITE(), 6, "DATERAPPROCHEMENT", jour(2026, 1, 3)), false},
        {"an open year's line", ecrire(LIGNESCOMPTABILITE(), 7, "LIBELLE", "Autre"), false},
        {"a delete", [](Compta &db) { return db.ligne(LIGNESCOMPTABILITE(), 6).deleteRecord(); }, true},
        {"an add",
         [](Compta &db) {
             Table &t = db.ligne(LIGNESCOMPTABILITE(), 6);
             t.setInteger("ID", 20);
             return t.add();
         },
         true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Compta db;
        const int rc = c.changer(db);
        if (c.refuse) {
            EXPECT_EQ(rc, rt::db::kDriver);
            // Summed over the three tables because only the one that was written carries the
            // trigger's code.
            EXPECT_EQ(db.set[LIGNESCOMPTABILITE()].error().driverCode + db.set[LIGNECOMPTABILITE_ALIAS()].error().driverCode +
                          db.set[LIGNECOMPTABILITE_ALIAS_2()].error().driverCode,
                      rt::db::kRefusedByTrigger);
            // A refused change writes nothing: the line count and the log stay as seeded.
            EXPECT_EQ(db.lignes(), 2);
            EXPECT_EQ(db.log(), QByteArray());
        } else {
            EXPECT_EQ(rc, 0);
            // An accepted change leaves exactly one "Update" in the log.
            EXPECT_EQ(db.log().count("\"Update\""), 1);
        }
    }
}

// A cascade into a closed year's line, or a delete of one, is undone whole
// and tells the guard's message in place of the integrity rules' own.
TEST(Ecritures, TheIntegrityRulesMeetTheGuardAndSayItsMessage)
{
    Compta db;
    Snapshot sav;
    Table &p = db.set[PLANCOMPTABLE()];
    ASSERT_EQ(p.open(), 0);
    p.setText("COMPTE", QStringLiteral("4110000"));
    ASSERT_EQ(p.get("KEY_COMPTE"), 0);
    RISNAP(db.set, sav, relationsFacturation(), QStringLiteral("PLANCOMPTABLE"));
    p.setText("COMPTE", QStringLiteral("4111000"));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, texteExerciceClos());
    // The cascade is refused and returns 1, and the guard's message box is answered OK in advance.
    EXPECT_EQ(RIUPDATE(db.set, sav, relationsFacturation(), QStringLiteral("PLANCOMPTABLE"), 1), 1);
    // Cleared after each refusal, so the next call starts with no saved error.
    clearSavedError();
    db.ligne(LIGNESCOMPTABILITE(), 6);
    answers.answer(rt::msg::Ok, texteExerciceClos());
    EXPECT_EQ(RIDELETE(db.set, relationsFacturation(), QStringLiteral("LIGNESCOMPTABILITE")), 1);
    clearSavedError();
    ASSERT_EQ(answers.shown().size(), 2u);
    for (const rt::msg::Box &box : answers.shown())
        EXPECT_EQ(box.caption, titreExerciceClos());
    EXPECT_EQ(db.lignes(), 2);
    EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 6).text("AFFECTATIONCOMPTE"), QStringLiteral("4110000"));
    EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 7).text("AFFECTATIONCOMPTE"), QStringLiteral("4110000"));
    EXPECT_EQ(db.totaux("4110000"), QStringLiteral("0,00/0,00"));
    EXPECT_EQ(db.log(), QByteArray());
}

// Lines: 50,00 debit on 4110000 (2025-12-31), 20,00 debit on 4110000
// (2026-01-15), 20,00 credit on 7010000 in the closing journal and -5,00
// debit on 7010000 (2026-03-02); totals left stale at 99,00.
TEST(Ecritures, TheRebuildWritesEveryAccountOfItsSelectionFromTheLinesInItsDates)
{
    struct Cas {
        const char *nom;
        Comptes comptes;
        QDate du, au;
        const char *clients, *ventes, *banque;
        bool annule = false;
    };
    const std::vector<Cas> cas{
        {"every line", Comptes::Tous, {}, {}, "70,00/0,00", "-5,00/20,00", "0,00/0,00"},
        {"bounds included", Comptes::Tous, QDate(2026, 1, 15), QDate(2026, 3, 2), "20,00/0,00", "-5,00/20,00",
         "0,00/0,00"},
        {"the day after the end and the day before the start", Comptes::Tous, QDate(2026, 1, 16),
         QDate(2026, 3, 1), "0,00/0,00", "0,00/0,00", "0,00/0,00"},
        {"balance sheet up to the end: the income statement keeps its totals", Comptes::Bilan, {},
         QDate(2026, 1, 15), "70,00/0,00", "99,00/0,00", "0,00/0,00"},
        {"income statement: the balance sheet keeps its totals", Comptes::Resultat, QDate(2026, 1, 1),
         QDate(2026, 12, 31), "99,00/0,00", "-5,00/20,00", "99,00/0,00"},
        {"cancelled: nothing changes", Comptes::Tous, {}, {}, "99,00/0,00", "99,00/0,00", "99,00/0,00", true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Compta db;
        db.data.row(LIGNESCOMPTABILITE(), {{"ID", 8},
                                           {"EXERCICECOMPTABLE", 2026},
                                           {"JOURNAL", "OCL"},
                                           {"AFFECTATIONCOMPTE", "7010000"},
                                           {"DATEMOUVEMENT", jour(2026, 3, 2)},
                                           {"MONTANTENTREE", 2000}})
            .row(LIGNESCOMPTABILITE(), {{"ID", 9},
                                        {"EXERCICECOMPTABLE", 2026},
                                        {"JOURNAL", "VVT"},
                                        {"AFFECTATIONCOMPTE", "7010000"},
                                        {"DATEMOUVEMENT", jour(2026, 3, 2)},
                                        {"MONTANTSORTIE", -500}});
        // Stale totals, mended or left as the classes say.
        Table &plan = db.ouverte(PLANCOMPTABLE());
        // Sets every account's debit to 9900, that is 99,00, so any account the rebuild leaves
        // alone still shows "99,00/0,00".
        plan.set(-1);
        while (plan.next() == 0) {
            plan.setInteger("DEBIT", 9900);
            ASSERT_EQ(plan.put(), 0);
        }
        int lus = 0;
        // When cancelling, the callback answers true twice and false on the third call. ok() must
        // then be false and every total must stay stale. Example for "every line": 4110000 gets
        // 50,00 + 20,00 = 70,00 debit, and 7010000 gets -5,00 debit and 20,00 credit, the
        // closing-journal line included.
        EXPECT_EQ(recalculer(db.set, c.comptes, c.du, c.au, [&] { return !c.annule || ++lus < 3; }).ok(), !c.annule);
        EXPECT_FALSE(db.set.inTransaction());
        EXPECT_EQ(db.totaux("4110000"), QString::fromLatin1(c.clients));
        EXPECT_EQ(db.totaux("7010000"), QString::fromLatin1(c.ventes));
        EXPECT_EQ(db.totaux("5120000"), QString::fromLatin1(c.banque));
    }
}

// Seeded random postings, rewrites, deletes and refused changes: every
// account's totals stay those a fresh rebuild gives, and with postings
// alone the debits equal the credits.
TEST(Ecritures, TotalsAlwaysEqualARebuild)
{
    for (const bool postingsSeuls : {true, false}) {
        SCOPED_TRACE(postingsSeuls ? "postings only" : "every change");
        Compta db;
        // Rebuilt first, because the seeded lines did not move the totals: afterwards 4110000
        // shows 70,00.
        ASSERT_TRUE(recalculer(db.set).ok());
        // A fixed seed, so every run makes the same 60 steps.
        std::mt19937 aleas(20261213);
        const QStringList comptes{"4110000", "7010000", "5120000"};
        std::vector<qint64> ids;
        const auto montantAuHasard = [&] { return Decimal::fromUnits(std::uniform_int_distribution<int>(0, 99999)(aleas), 2); };
        for (int pas = 0; pas < 60; ++pas) {
            const int choix = postingsSeuls ? 0 : std::uniform_int_distribution<int>(0, 3)(aleas);
            // Choice 0 posts, and so does any step taken while no ID is known yet. Choice 1
            // rewrites a known line, choice 2 deletes one, and choice 3 tries two changes that
            // must be refused.
            if (choix == 0 || ids.empty()) {
                const Decimal m = montantAuHasard();
                // A balanced posting of a random amount m, from a random account to the 7010000
                // credit.
                Ecriture e = vente("0", "0");
                e.lignes[0].compte = comptes[std::uniform_int_distribution<int>(0, 2)(aleas)];
                e.lignes[0].debit = m;
                e.lignes[1].credit = m;
                const Resultat r = passer(db.set, e);
                ASSERT_TRUE(r.ok()) << r.texte.toStdString();
                ids.insert(ids.end(), r.ids.begin(), r.ids.end());
            } else if (choix == 1) {
                LigneEcriture l{comptes[std::uniform_int_distribution<int>(0, 2)(aleas)], montantAuHasard(),
                                montantAuHasard(), QStringLiteral("Changée"), {}, {}, {}};
                // The line is picked as ids[pas % size], and its account, debit and credit are all
                // replaced.
                ASSERT_TRUE(recrire(db.set, ids[size_t(pas) % ids.size()], l).ok());
            } else if (choix == 2) {
                const size_t i = size_t(pas) % ids.size();
                ASSERT_TRUE(supprimer(db.set, ids[i]).ok());
                // The deleted ID is dropped from the list, so later steps never pick it.
                ids.erase(ids.begin() + std::ptrdiff_t(i));
            } else {
                // Refused: an unbalanced entry and a line onto a missing account.
                EXPECT_FALSE(passer(db.set, vente("1", "2")).ok());
                LigneEcriture l{QStringLiteral("6060000"), eur("1"), eur("0"), {}, {}, {}, {}};
                EXPECT_FALSE(recrire(db.set, ids.front(), l).ok());
            }
        }
        std::map<QString, QString> avant;
        for (const QString &c : comptes)
            avant[c] = db.totaux(c.toLatin1().constData());
        // The totals kept up step by step must equal those a fresh rebuild gives.
        ASSERT_TRUE(recalculer(db.set).ok());
        for (const QString &c : comptes)
            EXPECT_EQ(avant[c], db.totaux(c.toLatin1().constData())) << c.toStdString();
        if (postingsSeuls) {
            Decimal debit = Decimal::fromUnits(0, 2), credit = Decimal::fromUnits(0, 2);
            Table &plan = db.ouverte(PLANCOMPTABLE());
            plan.set(-1);
            while (plan.next() == 0) {
                debit = debit.plus(plan.record().decimal("DEBIT")).value;
                credit = credit.plus(plan.record().decimal("CREDIT")).value;
            }
            // The seeded lines 6 and 7 carry 70,00 of debit alone.
            EXPECT_EQ(debit.minus(credit).value.toString(), QStringLiteral("70,00"));
        }
    }
}

// A treasury line of 50,00 in "TBQ" (attached to the bank 5120000) on the
// supplier 4010000 and its counterpart, then one change per row: the lines
// left, the totals, the counterpart's reconciliation, and totals a rebuild
// agrees with.
TEST(Ecritures, ATreasuryLineAndItsCounterpartChangeTogether)
{
    struct Cas {
        const char *nom;
        std::function<Resultat(Compta &)> changer;
        qint64 lignes;
        const char *fournisseur, *banque;
        const char *contrepartie; // "debit/credit flag", or "" when gone
    };
    const auto ligne = [](const char *compte, const char *debit, const char *credit) {
        return LigneEcriture{QString::fromLatin1(compte), eur(debit), eur(credit), QStringLiteral("Croquettes"), {}, {}, {}};
    };
    const std::vector<Cas> cas{
        {"posted", [](Compta &) { return Resultat{}; }, 4, "0,00/50,00", "50,00/0,00", "50,00/0,00 N"},
        {"rewritten to 60: the reconciled counterpart keeps its marks",
         [&](Compta &db) { return recrire(db.set, 8, ligne("4010000", "0", "60")); }, 4, "0,00/60,00", "60,00/0,00",
         "60,00/0,00 O"},
        {"deleted with its counterpart", [](Compta &db) { return supprimer(db.set, 8); }, 2, "0,00/0,00",
         "0,00/0,00", ""},
        {"its counterpart already gone",
         [](Compta &db) {
             EXPECT_TRUE(supprimer(db.set, 9).ok());
             return supprimer(db.set, 8);
         },
         2, "0,00/0,00", "0,00/0,00", ""},
        {"the counterpart changed alone: no treasury handling",
         [&](Compta &db) { return recrire(db.set, 9, ligne("5120000", "70", "0")); }, 4, "0,00/50,00", "70,00/0,00",
         "70,00/0,00 O"},
        {"moved onto the attached account: no counterpart any more",
         [&](Compta &db) { return recrire(db.set, 8, ligne("5120000", "0", "50")); }, 3, "0,00/0,00", "0,00/50,00",
         ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Compta db;
        db.data.row(PLANCOMPTABLE(), {{"COMPTE", "4010000"}, {"INTITULE", "Fournisseurs"}})
            .row(JOURNAUX(), {{"CODEJOURNAL", "TBQ"}, {"TYPEJOURNAL", "T"}, {"COMPTERATTACHE", "5120000"}});
        // A single supplier line in TBQ. Because the journal is attached to 5120000, passer adds
        // the bank counterpart with a debit of 50,00, which gives IDs 8 (the line) and 9 (the
        // counterpart) under one piece.
        Ecriture e{2026, QStringLiteral("TBQ"), QDate(2026, 2, 3), {}, {ligne("4010000", "0", "50")}};
        const Resultat posee = passer(db.set, e);
        ASSERT_TRUE(posee.ok()) << posee.texte.toStdString();
        EXPECT_EQ(posee.ids, (std::vector<qint64>{8, 9}));
        // In every case but "posted", counterpart 9 is marked reconciled on 28/02/2026 before the
        // change, so a case can check whether that mark survives.
        if (QString::fromLatin1(c.nom) != u"posted") {
            // The bank statement ticked the counterpart.
            Table &t = db.ligne(LIGNECOMPTABILITE_ALIAS(), 9);
            t.setText("FLAGRAPPROCHEMENT", QStringLiteral("O"));
            t.setInteger("DATERAPPROCHEMENT", jour(2026, 2, 28));
            ASSERT_EQ(t.put(), 0);
        }
        const Resultat r = c.changer(db);
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
        EXPECT_FALSE(db.set.inTransaction());
        EXPECT_EQ(db.lignes(), c.lignes);
        EXPECT_EQ(db.totaux("4010000"), QString::fromLatin1(c.fournisseur));
        EXPECT_EQ(db.totaux("5120000"), QString::fromLatin1(c.banque));
        Table &cp = db.ouverte(LIGNECOMPTABILITE_ALIAS());
        cp.record().clear();
        cp.setInteger("ID", 9);
        // An empty expectation means the counterpart must be gone, which shows as its fetch by ID
        // failing.
        if (*c.contrepartie) {
            ASSERT_EQ(cp.get("KEY_ID"), 0);
            EXPECT_EQ(cp.record().decimal("MONTANTSORTIE").toString() + u'/' +
                          cp.record().decimal("MONTANTENTREE").toString() + u' ' + cp.text("FLAGRAPPROCHEMENT"),
                      QString::fromLatin1(c.contrepartie));
            EXPECT_EQ(cp.text("PIECE"), QStringLiteral("2026-0042"));
            EXPECT_EQ(cp.text("JOURNAL"), QStringLiteral("TBQ"));
            if (QString::fromLatin1(c.nom) != u"posted") {
                EXPECT_EQ(cp.integer("DATERAPPROCHEMENT"), jour(2026, 2, 28));
            }
        } else {
            EXPECT_NE(cp.get("KEY_ID"), 0);
        }
        // Whatever the change, the totals it left must be those a rebuild gives.
        const QString fournisseur = db.totaux("4010000"), banque = db.totaux("5120000");
        ASSERT_TRUE(recalculer(db.set).ok());
        EXPECT_EQ(db.totaux("4010000"), fournisseur);
        EXPECT_EQ(db.totaux("5120000"), banque);
    }
}

// Marked lines of 2026 on each kind of account, the matching group "AB"
// across the closed 2025 and 2026, through each reset: the marks left, one
// log row per changed line, the closed year's lines untouched and said so.
TEST(Ecritures, TheResetsOfMarksAndAnalyticCodes)
{
    struct Compte {
        const char *compte;
        const char *lettrage, *rapprochement, *analytique; // after each reset
    };
    // The expected field after each reset, by account. The matching flag becomes "N" only on the
    // 40 and 41 accounts. The reconciliation flag becomes "N" only on 512, 530, 540 and 580. The
    // analytic code is kept only on 6060000. Every other account gets a blank.
    const std::vector<Compte> comptes{
        {"4010000", "N", "", ""},  {"4110000", "N", "", ""}, {"4000000", "N", "", ""},  {"4210000", "", "", ""},
        {"4450000", "", "", ""},   {"5120000", "", "N", ""}, {"5300000", "", "N", ""},  {"5400000", "", "N", ""},
        {"5800000", "", "N", ""},  {"6060000", "", "", "Chenil"}, {"", "", "", ""},
    };
    struct Raz {
        const char *nom;
        Resultat (*lancer)(rt::db::TableSet &, const Continuer &);
        const char *champ;
        const char *Compte::*attendu;
        int ecritures;
        bool closSignale;
    };
    // Update counts: the matching and reconciliation resets change all 11 marked lines (IDs 20 to
    // 30). The analytic reset changes 10 of them, because the 6060000 line keeps "Chenil". Only
    // the matching reset reports that closed-year lines were left.
    const std::vector<Raz> raz{
        {"matching", razLettrages, "FLAGLETTRAGE", &Compte::lettrage, 11, true},
        {"reconciliation", razRapprochements, "FLAGRAPPROCHEMENT", &Compte::rapprochement, 11, false},
        {"analytic codes", razAnalytique, "AFFECTATIONANALYTIQUE", &Compte::analytique, 10, false},
    };
    for (const Raz &z : raz) {
        for (const bool annule : {false, true}) {
            SCOPED_TRACE(std::string(z.nom) + (annule ? " cancelled" : ""));
            Compta db;
            int id = 20;
            for (const Compte &c : comptes)
                db.data.row(LIGNESCOMPTABILITE(), {{"ID", id++},
                                                   {"EXERCICECOMPTABLE", 2026},
                                                   {"AFFECTATIONCOMPTE", c.compte},
                                                   {"FLAGLETTRAGE", "O"},
                                                   {"LETTRAGE", "Z"},
                                                   {"FLAGRAPPROCHEMENT", "O"},
                                                   {"DATERAPPROCHEMENT", jour(2026, 4, 1)},
                                                   {"AFFECTATIONANALYTIQUE", "Chenil"}});
            // Matched with line 6 of the closed 2025.
            db.data.row(LIGNESCOMPTABILITE(), {{"ID", 41},
                                               {"EXERCICECOMPTABLE", 2026},
                                               {"AFFECTATIONCOMPTE", "4110000"},
                                               {"FLAGLETTRAGE", "O"},
                                               {"LETTRAGE", "AB"}});
            const QByteArray logAvant = db.log();
            int vus = 0;
            // When cancelling, the callback answers true three times and false on the fourth call.
            const Resultat r = z.lancer(db.set, [&] { return !annule || ++vus < 4; });
            EXPECT_FALSE(db.set.inTransaction());
            const QString champ = QString::fromLatin1(z.champ);
            if (annule) {
                EXPECT_FALSE(r.ok());
                EXPECT_EQ(db.log(), logAvant);
                EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 20).text(champ), z.champ[0] == 'A' ? "Chenil" : "O");
                continue;
            }
            ASSERT_TRUE(r.ok()) << r.texte.toStdString();
            EXPECT_EQ(r.texte, z.closSignale ? texteClosNonModifies() : QString());
            id = 20;
            for (const Compte &c : comptes) {
                Table &t = db.ligne(LIGNESCOMPTABILITE(), id++);
                EXPECT_EQ(t.text(champ), QString::fromLatin1(c.*z.attendu)) << c.compte;
                // Only the matching reset also clears LETTRAGE, and only the reconciliation reset
                // also clears DATERAPPROCHEMENT. The other resets leave "Z" and 01/04/2026 in
                // place.
                EXPECT_EQ(t.text("LETTRAGE"), z.champ == std::string("FLAGLETTRAGE") ? "" : "Z") << c.compte;
                EXPECT_EQ(t.integer("DATERAPPROCHEMENT"),
                          z.champ == std::string("FLAGRAPPROCHEMENT") ? 0 : jour(2026, 4, 1))
                    << c.compte;
            }
            // The group that reaches into the closed year keeps its code on
            // both sides.
            for (const int ligne : {6, 41}) {
                EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), ligne).text("LETTRAGE"), QStringLiteral("AB"));
                EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), ligne).text("FLAGLETTRAGE"), QStringLiteral("O"));
            }
            // Counts only the part of the log the reset wrote.
            EXPECT_EQ(db.log().mid(logAvant.size()).count("\"Update\""), z.ecritures);
        }
    }
}

// A line whose matching flag and code are both blank bears no matching mark:
// the reset leaves it as it is, whatever its account, and writes nothing.
// A line with either mark is reset as its account says.
TEST(Ecritures, TheMatchingResetLeavesALineWithoutMarksAsItIs)
{
    Compta db;
    const struct {
        int id;
        const char *compte, *flag, *code, *apres;
    } cas[] = {{30, "4010000", "", "", ""},   {31, "4110000", "", "", ""},  {32, "4010000", "", "Z", "N"},
               {33, "4110000", "O", "", "N"}, {34, "4210000", "O", "", ""}, {35, "4210000", "", "", ""}};
    for (const auto &c : cas)
        db.data.row(LIGNESCOMPTABILITE(), {{"ID", c.id},
                                           {"EXERCICECOMPTABLE", 2026},
                                           {"AFFECTATIONCOMPTE", c.compte},
                                           {"FLAGLETTRAGE", c.flag},
                                           {"LETTRAGE", c.code}});
    const QByteArray avant = db.log();
    const Resultat r = razLettrages(db.set);
    ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    for (const auto &c : cas) {
        Table &t = db.ligne(LIGNESCOMPTABILITE(), c.id);
        EXPECT_EQ(t.text("FLAGLETTRAGE"), QString::fromLatin1(c.apres)) << c.id;
        EXPECT_EQ(t.text("LETTRAGE"), QString()) << c.id;
    }
    // Line 7 of the fixture, on 4110000 without marks, too.
    EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 7).text("FLAGLETTRAGE"), QString());
    EXPECT_EQ(db.log().mid(avant.size()).count("\"Update\""), 3);
}

// The Utilitaires menu's batches run their services and tell what they
// left: the matching reset says the closed year kept its marks; the
// balance-sheet rebuild counts up to the current year's end.
TEST(Ecritures, TheBatchProceduresOfTheMenu)
{
    Compta db;
    // Starts the named procedure in contexts of its own and waits until all of them have closed.
    const auto lancer = [](const char *nom) {
        rt::Contexts contexts;
        ASSERT_GT(common::startProcedure(contexts, QString::fromLatin1(nom)), 0);
        EXPECT_TRUE(testsupport::waitUntil([&] { return contexts.count() == 0; }));
    };
    {
        testsupport::MessageAnswers answers;
        // The reset's message is answered in advance; it is the text saying the closed-year lines
        // were not modified.
        answers.answer(rt::msg::Ok, texteClosNonModifies());
        lancer("RAZ_Lettrages");
    }
    // Line 7 bore no mark: it stays blank.
    EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 7).text("FLAGLETTRAGE"), QString());
    EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 6).text("LETTRAGE"), QStringLiteral("AB"));

    invoicing::DATE_FIN = jour(2025, 12, 31);
    lancer("RecalculSoldesComptesBilan");
    invoicing::DATE_FIN = 0;
    EXPECT_EQ(db.totaux("4110000"), QStringLiteral("50,00/0,00"));
}

// Each batch runs behind its progress window; a "Cancel" pressed as the
// window opens leaves every line and total as it was and says so.
TEST(Ecritures, ACancelledBatchChangesNothing)
{
    Compta db(41, 12345); // a total no line gives: any rebuild would change it
    struct Cas {
        const char *procedure, *commentaire;
        // The transfer is refused first here: the closed year has lines.
        const char *message = "rien n'a été modifié";
    };
    // The matching flags of every entry line, in stored order, taken before any batch runs.
    const QString lignesAvant = testsupport::texts(LIGNESCOMPTABILITE(), QStringLiteral("FLAGLETTRAGE")).join(u',');
    const QString soldesAvant = db.totaux("7010000");
    // Only the matching reset and the three steps of the totals have a line of their own.
    for (const Cas &c : {Cas{"RAZ_Lettrages", "RAZ des lettrages"}, {"RAZ_Rapprochements", ""},
                         {"RAZ_Analytique", ""}, {"RAZ_Soldes_PC", "RAZ du solde des comptes"},
                         {"RecalculSoldesComptesBilan", "Recalcul du solde du PC de 1 à 5"},
                         {"RecalculSoldesComptesResultats", "Recalcul du solde du PC de 6 à 9"},
                         {"TransfertTresorerie", "", "n'a pas été fait"}}) {
        QStringList vues;
        // The hook records each progress window's comment and then presses Cancel on it. It is
        // cleared after each procedure.
        rt::ProgressWindow::setStartHook([&](rt::ProgressWindow &w) {
            vues << w.comment();
            w.cancelButton()->click();
        });
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QString::fromUtf8(c.message));
        rt::Contexts contexts;
        ASSERT_GT(common::startProcedure(contexts, QString::fromLatin1(c.procedure)), 0);
        EXPECT_TRUE(testsupport::waitUntil([&] { return contexts.count() == 0; }, 10000)) << c.procedure;
        rt::ProgressWindow::setStartHook({});
        // Each batch opens exactly one progress window, and its comment is empty for the batches
        // that have no line of their own.
        EXPECT_EQ(vues, QStringList{QString::fromUtf8(c.commentaire)});
        EXPECT_EQ(testsupport::texts(LIGNESCOMPTABILITE(), QStringLiteral("FLAGLETTRAGE")).join(u','), lignesAvant)
            << c.procedure;
        EXPECT_EQ(db.totaux("7010000"), soldesAvant) << c.procedure;
    }
}

// Three treasury lines: a payment out with VAT (five lines in "AAT"), a
// receipt without VAT (four in "VVT"), a VAT amount alone in a journal
// nobody has (five in "OOD", the bank blank); refused while the closed
// year has lines, then run twice with the same result; an unbalanced
// movement named and refused, the former lines kept.
TEST(Ecritures, TheTreasuryTransfer)
{
    Compta db;
    db.data.row(PLANCOMPTABLE(), {{"COMPTE", "4010000"}, {"INTITULE", "Fournisseurs"}})
        .row(PLANCOMPTABLE(), {{"COMPTE", "6060000"}, {"INTITULE", "Achats"}})
        .row(JOURNAUX(), {{"CODEJOURNAL", "TBQ"}, {"TYPEJOURNAL", "T"}, {"COMPTERATTACHE", "5120000"}})
        .row(LIGNESCOMPTA(), {{"ID", 1}, {"EXERCICECOMPTABLE", 2026}, {"JOURNALTRESORERIE", "TBQ"},
                              {"DATEMOUVEMENT", jour(2026, 5, 2)}, {"DATEMODIFICATION", jour(2026, 5, 9)},
                              {"AFFECTATIONTIERS", "4010000"}, {"AFFECTATIONBUDGET", "6060000"},
                              {"AFFECTATIONANALYTIQUE", "Chenil"}, {"AFFECTATIONTVA", "4456600"},
                              {"MONTANTSORTIEHT", 10000}, {"MONTANTTVA", 2000}, {"MONTANTSORTIETTC", 12000}})
        .row(LIGNESCOMPTA(), {{"ID", 2}, {"EXERCICECOMPTABLE", 2026}, {"JOURNALTRESORERIE", "TBQ"},
                              {"AFFECTATIONTIERS", "4110000"}, {"AFFECTATIONBUDGET", "7010000"},
                              {"MONTANTENTREEHT", 5000}, {"MONTANTENTREETTC", 5000}})
        .row(LIGNESCOMPTA(), {{"ID", 3}, {"EXERCICECOMPTABLE", 2026}, {"JOURNALTRESORERIE", "TXX"},
                              {"AFFECTATIONTVA", "4456600"}, {"MONTANTTVA", 1000}});
    // Lists the entry lines in ID order as "id journal account debit/credit flags", where the
    // flags are reconciliation followed by matching. "ON" means reconciled and unmatched.
    const auto lignes = [&] {
        QStringList l;
        Table &t = db.ouverte(LIGNESCOMPTABILITE());
        t.set("KEY_ID");
        while (t.next() == 0)
            l << QStringLiteral("%1 %2 %3 %4/%5 %6%7")
                     .arg(t.integer("ID"))
                     .arg(t.text("JOURNAL"), t.text("AFFECTATIONCOMPTE"), t.record().decimal("MONTANTSORTIE").toString(),
                          t.record().decimal("MONTANTENTREE").toString(), t.text("FLAGRAPPROCHEMENT"),
                          t.text("FLAGLETTRAGE"));
        return l.join(u"; ");
    };
    const QString avant = lignes();
    testsupport::MessageAnswers answers;

    const Resultat refuse = transferer(db.set);
    EXPECT_EQ(refuse.titre, titreExerciceClos());
    EXPECT_EQ(lignes(), avant);

    // The year reopened, its line may go.
    Table &annee = db.ouverte(EXERCICESCOMPTABLES());
    annee.setInteger("ANNEE", 2025);
    ASSERT_EQ(annee.get("KEY_ANNEE"), 0);
    // Blanks 2025's closing flag, so its line may be replaced.
    annee.setText("FLAGCLOTURE", QString());
    ASSERT_EQ(annee.put(), 0);
    const QString attendu = "1 TBQ 4010000 120,00/0,00 ON; 2 TBQ 5120000 0,00/120,00 ; 3 AAT 6060000 100,00/0,00 ; "
                            "4 AAT 4456600 20,00/0,00 ; 5 AAT 4010000 0,00/120,00 N; "
                            "6 TBQ 4110000 0,00/50,00 ON; 7 TBQ 5120000 50,00/0,00 ; 8 VVT 7010000 0,00/50,00 ; "
                            "9 VVT 4110000 50,00/0,00 N; "
                            "10 TXX  0,00/0,00 ON; 11 TXX  0,00/0,00 ; 12 OOD  0,00/0,00 ; 13 OOD 4456600 0,00/0,00 ; "
                            "14 OOD  0,00/0,00 N";
    for (int fois = 1; fois <= 2; ++fois) {
        SCOPED_TRACE(fois);
        const Resultat r = transferer(db.set);
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
        EXPECT_EQ(r.ids.size(), 14u);
        EXPECT_EQ(lignes(), attendu);
        EXPECT_EQ(db.totaux("4010000"), QStringLiteral("120,00/120,00"));
        EXPECT_EQ(db.totaux("5120000"), QStringLiteral("50,00/120,00"));
        EXPECT_EQ(db.totaux("6060000"), QStringLiteral("100,00/0,00"));
        EXPECT_EQ(db.totaux("4110000"), QStringLiteral("50,00/50,00"));
    }
    EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 3).text("AFFECTATIONANALYTIQUE"), QStringLiteral("Chenil"));
    // The treasury line's DATEMODIFICATION (09/05/2026) becomes the reconciliation date, and its
    // DATEMOUVEMENT (02/05/2026) becomes the due date.
    EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 1).integer("DATERAPPROCHEMENT"), jour(2026, 5, 9));
    EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 1).integer("DATEECHEANCE"), jour(2026, 5, 2));
    EXPECT_EQ(db.log().count("\"Insert\""), 28);

    int lus = 0;
    // Cancelled on the second callback, the transfer fails and the lines from the second run stay.
    EXPECT_FALSE(transferer(db.set, [&] { return ++lus < 2; }).ok());
    EXPECT_EQ(lignes(), attendu);
}

// An older treasury line whose amounts do not add up (here one cent off)
// cannot become a balanced entry: it is left out, and named with its sums,
// while every other line is transferred and the totals follow them.
TEST(Ecritures, TheTreasuryTransferLeavesOutALineThatDoesNotBalanceAndNamesIt)
{
    Compta db;
    // 2025 is reopened first, so the closed year's line does not stop the transfer.
    Table &annee = db.ouverte(EXERCICESCOMPTABLES());
    annee.setInteger("ANNEE", 2025);
    ASSERT_EQ(annee.get("KEY_ANNEE"), 0);
    annee.setText("FLAGCLOTURE", QString());
    ASSERT_EQ(annee.put(), 0);
    db.data.row(PLANCOMPTABLE(), {{"COMPTE", "4010000"}, {"INTITULE", "Fournisseurs"}})
        .row(PLANCOMPTABLE(), {{"COMPTE", "6060000"}, {"INTITULE", "Achats"}})
        .row(PLANCOMPTABLE(), {{"COMPTE", "4456600"}, {"INTITULE", "TVA"}})
        .row(JOURNAUX(), {{"CODEJOURNAL", "TBQ"}, {"TYPEJOURNAL", "T"}, {"COMPTERATTACHE", "5120000"}});
    const struct {
        int id;
        qint64 ht, tva, ttc;
    } tresorerie[] = {{1, 10000, 2000, 12000}, {2, 10000, 1960, 11959}, {3, 5000, 1000, 6000}, {4, 100, 0, 101}};
    for (const auto &t : tresorerie)
        db.data.row(LIGNESCOMPTA(), {{"ID", t.id}, {"EXERCICECOMPTABLE", 2026}, {"JOURNALTRESORERIE", "TBQ"},
                                     {"PIECE", QStringLiteral("T%1").arg(t.id)}, {"DATEMOUVEMENT", jour(2026, 5, 2)},
                                     {"AFFECTATIONTIERS", "4010000"}, {"AFFECTATIONBUDGET", "6060000"},
                                     {"AFFECTATIONTVA", "4456600"}, {"MONTANTSORTIEHT", t.ht},
                                     {"MONTANTTVA", t.tva}, {"MONTANTSORTIETTC", t.ttc}});
    testsupport::MessageAnswers answers;
    const Resultat r = transferer(db.set);
    ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    EXPECT_EQ(r.texte, QStringLiteral("Les lignes de trésorerie suivantes n'ont pas été transférées : leurs montants "
                                      "ne s'équilibrent pas.|n° 2 : débit 239,19, crédit 239,18|"
                                      "n° 4 : débit 2,01, crédit 2,02||Saisissez leurs écritures dans le journal."));
    // Only rows 1 and 3 are transferred, at five lines each, which makes 10.
    EXPECT_EQ(r.ids.size(), 10u);
    QStringList pieces;
    Table &t = db.ouverte(LIGNESCOMPTABILITE());
    t.set("KEY_ID");
    while (t.next() == 0)
        if (!pieces.contains(t.text("PIECE").trimmed()))
            pieces << t.text("PIECE").trimmed();
    EXPECT_EQ(pieces, QStringList({"T1", "T3"}));
    // The totals follow rows 1 and 3 only: 120,00 + 60,00 = 180,00 on the supplier and the bank,
    // and 100,00 + 50,00 = 150,00 of purchases.
    EXPECT_EQ(db.totaux("4010000"), QStringLiteral("180,00/180,00"));
    EXPECT_EQ(db.totaux("5120000"), QStringLiteral("0,00/180,00"));
    EXPECT_EQ(db.totaux("6060000"), QStringLiteral("150,00/0,00"));
}

// A copied text renamed (a payment mode) reaches the open year's line and
// leaves the closed year's as posted; a changed reference (an analytic post,
// a journal code) that a closed year's line uses is refused with the guard's
// message, nothing changed.
TEST(Ecritures, RenamesSkipClosedYearsAndChangedReferencesAreRefused)
{
    using DeclFn = const rt::db::TableDecl &(*)();
    struct Cas {
        const char *nom;
        DeclFn vue;
        const char *cle, *champ, *ancien, *nouveau;
        const char *champLigne; // the entry lines' field
        int resultat;
    };
    const std::vector<Cas> cas{
        {"analytic post", POSTESANALYTIQUE, "KEY_ANALYTIQUE", "AFFECTATIONANALYTIQUE", "Chenil", "Elevage",
         "AFFECTATIONANALYTIQUE", 1},
        {"payment mode", MODEREGLEMENT, "KEY_LIBELLE", "LIBELLE", "CHEQUE", "CHÈQUE", "MODEREGLEMENT", 0},
        {"journal code", JOURNAUX, "KEY_CODEJOURNAL", "CODEJOURNAL", "VVT", "VVX", "JOURNAL", 1},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Compta db;
        // The closed year's line is seeded as it was posted, before the guard.
        db.declencheurs.reset();
        for (const int id : {6, 7}) {
            Table &l = db.ligne(LIGNESCOMPTABILITE(), id);
            l.setText("AFFECTATIONANALYTIQUE", QStringLiteral("Chenil"));
            l.setText("MODEREGLEMENT", QStringLiteral("CHEQUE"));
            ASSERT_EQ(l.put(), 0);
        }
        db.declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
        db.data.row(c.vue(), {{c.champ, c.ancien}});
        Table &p = db.set[c.vue()];
        ASSERT_EQ(p.open(), 0);
        p.setText(QString::fromLatin1(c.champ), QString::fromLatin1(c.ancien));
        ASSERT_EQ(p.get(QString::fromLatin1(c.cle)), 0);
        Snapshot sav;
        // The reference row is fetched, snapshotted, then renamed. RIUPDATE compares it with the
        // snapshot and cascades the change into the entry lines.
        RISNAP(db.set, sav, relationsFacturation(), c.vue().label());
        p.setText(QString::fromLatin1(c.champ), QString::fromUtf8(c.nouveau));
        testsupport::MessageAnswers answers;
        if (c.resultat)
            answers.answer(rt::msg::Ok, texteExerciceClos());
        EXPECT_EQ(RIUPDATE(db.set, sav, relationsFacturation(), c.vue().label(), 1), c.resultat);
        clearSavedError();
        const QString champ = QString::fromLatin1(c.champLigne);
        EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 6).text(champ), QString::fromLatin1(c.ancien));
        EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 7).text(champ),
                  c.resultat ? QString::fromLatin1(c.ancien) : QString::fromUtf8(c.nouveau));
    }
}

// A save whose account is missing from the chart is refused with the step
// that found it, and nothing moves: neither the line nor any total.
TEST(Ecritures, AMissingAccountRefusesTheSave)
{
    struct Cas {
        const char *nom;
        std::function<Resultat(Compta &)> changer;
        const char *texte;
    };
    const std::vector<Cas> cas{
        {"rewritten onto a missing account",
         [](Compta &db) {
             return recrire(db.set, 7, LigneEcriture{QStringLiteral("6060000"), eur("20"), eur("0"), {}, {}, {}, {}});
         },
         "Enregistrement non trouvé MAJ soldes Plan Comptable 5"},
        {"its account gone from the chart",
         [](Compta &db) {
             Table &p = db.ouverte(PLANCOMPTABLE());
             p.setText("COMPTE", QStringLiteral("4110000"));
             EXPECT_EQ(p.get("KEY_COMPTE"), 0);
             EXPECT_EQ(p.deleteRecord(), 0);
             return supprimer(db.set, 7);
         },
         "Enregistrement non trouvé MAJ soldes Plan Comptable 1"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Compta db;
        ASSERT_TRUE(recalculer(db.set).ok());
        const Resultat r = c.changer(db);
        EXPECT_EQ(r.texte, QString::fromUtf8(c.texte));
        EXPECT_EQ(db.ligne(LIGNESCOMPTABILITE(), 7).text("AFFECTATIONCOMPTE"), QStringLiteral("4110000"));
        EXPECT_EQ(db.lignes(), 2);
        EXPECT_EQ(db.log(), QByteArray());
        // Totals are checked only in the case whose text ends in "5". The other case deleted
        // 4110000 from the chart, and totaux() could not fetch it.
        if (c.texte[strlen(c.texte) - 1] == '5') {
            EXPECT_EQ(db.totaux("4110000"), QStringLiteral("70,00/0,00"));
        }
    }
}
