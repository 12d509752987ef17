// The bookkeeping core on a small chart: postings with their totals, piece
// counter and log in one transaction, the closed-year guard on every path,
// the rebuild of the totals.
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/ecritures.h"

#include "common/integrity/integrity.h"
#include "common/integrity/relations.h"
#include "common/messages/standardwarning.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/date.h"
#include "runtime/storage/tableset.h"
#include "tests/support/data_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"

#include <QFile>
#include <functional>
#include <map>
#include <random>
#include <gtest/gtest.h>

using namespace common;
using namespace invoicing::compta;
using rt::Decimal;
using rt::db::Table;

namespace {

Decimal eur(const char *text) { return Decimal::parse(QString::fromLatin1(text), 2).value; }

int jour(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// Accounts 4110000, 7010000 and 5120000; the open year 2026 (last piece 41)
// and the closed 2025, each with one line; the trigger objects installed.
struct Compta {
    testsupport::DataFolder folder;
    rt::db::TableSet seeder{std::make_shared<rt::db::Connection>()};
    testsupport::KennelData data{seeder};
    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
    rt::db::TableSet set{std::make_shared<rt::db::Connection>()};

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
                                        {"MONTANTSORTIE", 5000}})
            .row(LIGNESCOMPTABILITE(), {{"ID", 7},
                                        {"EXERCICECOMPTABLE", 2026},
                                        {"JOURNAL", "VVT"},
                                        {"AFFECTATIONCOMPTE", "4110000"},
                                        {"DATEMOUVEMENT", jour(2026, 1, 15)},
                                        {"MONTANTSORTIE", 2000}});
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    }
    Table &ouverte(const rt::db::TableDecl &decl)
    {
        Table &t = seeder[decl];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        return t;
    }
    QString totaux(const char *compte)
    {
        Table &t = ouverte(PLANCOMPTABLE());
        t.record().clear();
        t.setText("COMPTE", QString::fromLatin1(compte));
        EXPECT_EQ(t.get("KEY_COMPTE"), 0);
        return t.record().decimal("DEBIT").toString() + u'/' + t.record().decimal("CREDIT").toString();
    }
    qint64 lignes() { return ouverte(LIGNESCOMPTABILITE()).records(); }
    qint64 dernierePiece()
    {
        Table &t = ouverte(EXERCICESCOMPTABLES());
        t.record().clear();
        t.setInteger("ANNEE", 2026);
        EXPECT_EQ(t.get("KEY_ANNEE"), 0);
        return t.integer("DERNIERNUMEROPIECE");
    }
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
    QByteArray log() const
    {
        QFile f(invoicing::JournalUtilisations::chemin());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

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
        Compta db(c.dernierePiece, c.creditVentes);
        const QString ventesAvant = db.totaux("7010000");
        const Resultat r = passer(db.set, c.ecriture);
        EXPECT_FALSE(db.set.inTransaction());
        EXPECT_EQ(r.titre, QString::fromUtf8(c.titre));
        EXPECT_TRUE(r.texte.contains(QString::fromUtf8(c.texte))) << r.texte.toStdString();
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
        {"a matching mark", ecrire(LIGNECOMPTABILITE_ALIAS(), 6, "LETTRAGE", "AB"), false},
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
            EXPECT_EQ(db.set[LIGNESCOMPTABILITE()].error().driverCode + db.set[LIGNECOMPTABILITE_ALIAS()].error().driverCode +
                          db.set[LIGNECOMPTABILITE_ALIAS_2()].error().driverCode,
                      rt::db::kRefusedByTrigger);
            EXPECT_EQ(db.lignes(), 2);
            EXPECT_EQ(db.log(), QByteArray());
        } else {
            EXPECT_EQ(rc, 0);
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
    EXPECT_EQ(RIUPDATE(db.set, sav, relationsFacturation(), QStringLiteral("PLANCOMPTABLE"), 1), 1);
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

TEST(Ecritures, TheRebuildWritesEveryAccountOfItsClassesFromTheLinesInItsDates)
{
    struct Cas {
        const char *nom;
        std::vector<int> classes;
        QDate du, au;
        const char *clients, *ventes, *banque;
    };
    const std::vector<Cas> cas{
        {"every line", {}, {}, {}, "70,00/0,00", "0,00/20,00", "0,00/0,00"},
        {"bounds included", {}, QDate(2026, 1, 15), QDate(2026, 3, 2), "20,00/0,00", "0,00/20,00", "0,00/0,00"},
        {"after the last line", {}, QDate(2026, 3, 3), {}, "0,00/0,00", "0,00/0,00", "0,00/0,00"},
        {"class 7 only: the others keep their totals", {7}, {}, {}, "99,00/0,00", "0,00/20,00", "0,00/0,00"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Compta db;
        db.data.row(LIGNESCOMPTABILITE(), {{"ID", 8},
                                           {"EXERCICECOMPTABLE", 2026},
                                           {"JOURNAL", "VVT"},
                                           {"AFFECTATIONCOMPTE", "7010000"},
                                           {"DATEMOUVEMENT", jour(2026, 3, 2)},
                                           {"MONTANTENTREE", 2000}});
        // Stale totals, mended or left as the classes say.
        Table &plan = db.ouverte(PLANCOMPTABLE());
        plan.set(-1);
        while (plan.next() == 0) {
            plan.setInteger("DEBIT", 9900);
            ASSERT_EQ(plan.put(), 0);
        }
        ASSERT_TRUE(recalculer(db.set, c.classes, c.du, c.au).ok());
        EXPECT_EQ(db.totaux("4110000"), QString::fromLatin1(c.clients));
        EXPECT_EQ(db.totaux("7010000"), QString::fromLatin1(c.ventes));
        if (c.classes.empty()) {
            EXPECT_EQ(db.totaux("5120000"), QString::fromLatin1(c.banque));
        }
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
        ASSERT_TRUE(recalculer(db.set).ok());
        std::mt19937 aleas(20261213);
        const QStringList comptes{"4110000", "7010000", "5120000"};
        std::vector<qint64> ids;
        const auto montantAuHasard = [&] { return Decimal::fromUnits(std::uniform_int_distribution<int>(0, 99999)(aleas), 2); };
        for (int pas = 0; pas < 60; ++pas) {
            const int choix = postingsSeuls ? 0 : std::uniform_int_distribution<int>(0, 3)(aleas);
            if (choix == 0 || ids.empty()) {
                const Decimal m = montantAuHasard();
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
                ASSERT_TRUE(recrire(db.set, ids[size_t(pas) % ids.size()], l).ok());
            } else if (choix == 2) {
                const size_t i = size_t(pas) % ids.size();
                ASSERT_TRUE(supprimer(db.set, ids[i]).ok());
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
        Ecriture e{2026, QStringLiteral("TBQ"), QDate(2026, 2, 3), {}, {ligne("4010000", "0", "50")}};
        const Resultat posee = passer(db.set, e);
        ASSERT_TRUE(posee.ok()) << posee.texte.toStdString();
        EXPECT_EQ(posee.ids, (std::vector<qint64>{8, 9}));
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
        const QString fournisseur = db.totaux("4010000"), banque = db.totaux("5120000");
        ASSERT_TRUE(recalculer(db.set).ok());
        EXPECT_EQ(db.totaux("4010000"), fournisseur);
        EXPECT_EQ(db.totaux("5120000"), banque);
    }
}
