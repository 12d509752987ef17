// The entry lines' audit log: one line per change made through the table or
// one of its aliases, written only once the change is for good, on a clock
// the test sets.
#include "invoicing/bookkeeping/declencheurs_gestion.h"

#include "common/integrity/integrity.h"
#include "common/integrity/relations.h"
#include "common/messages/standardwarning.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/storage/tableset.h"
#include "tests/support/data_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace common;
using invoicing::DeclencheursGestion;
using invoicing::JournalUtilisations;
using rt::db::Table;

namespace {

QByteArray ligne(const char *heure, const char *action)
{
    // One expected log line: quoted date, time, an empty field, the table name and the action,
    // ended by CRLF; the date matches maintenant's day, which no test leaves.
    return QByteArray("\"13/12/2026\",\"") + heure + "\",\"\",\"LignesComptabilite\",\"" + action + "\"\r\n";
}

// A bookkeeping folder with one entry line on account 6000000, which a VAT
// code names too; the log's clock reads `maintenant`.
struct Compta {
    testsupport::DataFolder folder;
    // The log's clock starts at 09:05:37; tests move it forward with addSecs before the next
    // change.
    QDateTime maintenant{QDate(2026, 12, 13), QTime(9, 5, 37)};
    // Shared between the test, which reads its path, and declencheurs, which writes to it.
    std::shared_ptr<JournalUtilisations> journal;
    std::unique_ptr<DeclencheursGestion> declencheurs;
    rt::db::TableSet set;

    Compta()
    {
        EXPECT_EQ(creerDonneesGestion(), 0);
        testsupport::KennelData data;
        // The VAT code's debit account is the chart account 6000000, so a renumbering cascades to
        // both the entry line and the VAT code.
        data.row(PLANCOMPTABLE(), {{"COMPTE", "6000000"}, {"INTITULE", "Achats"}})
            .row(CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"COMPTE_TVA_DEBIT", "6000000"}})
            .row(LIGNESCOMPTABILITE(), {{"ID", 1}, {"JOURNAL", "AAT"}, {"AFFECTATIONCOMPTE", "6000000"}});
        // Installed after the seeding: the log starts empty.
        journal = std::make_shared<JournalUtilisations>([this] { return maintenant; });
        // The clock lambda reads maintenant at each write, so a change made after moving
        // c.maintenant is logged with the new time.
        declencheurs = std::make_unique<DeclencheursGestion>(journal);
    }
    // A table is opened on first use only; later calls return the same open table.
    Table &ouverte(const rt::db::TableDecl &decl)
    {
        Table &t = set[decl];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        return t;
    }
    // Puts the table on the ID 1 record through KEY_ID; EXPECT rather than ASSERT, since an ASSERT
    // cannot stop a test from inside a function that returns a reference.
    Table &ligneUn(const rt::db::TableDecl &decl)
    {
        Table &t = ouverte(decl);
        t.record().clear();
        t.setInteger("ID", 1);
        EXPECT_EQ(t.get("KEY_ID"), 0);
        return t;
    }
    // Account 6000000 renumbered 6010000 through the chart, as its form
    // does: RIUPDATE's result.
    int renumeroter()
    {
        // The snapshot is taken after reading 6000000 and before COMPTE is changed, so RIUPDATE
        // compares the old key with 6010000. It returns 0 in the passing case and 1 when a later
        // table refuses.
        Snapshot sav;
        Table &p = ouverte(PLANCOMPTABLE());
        p.setText("COMPTE", QStringLiteral("6000000"));
        EXPECT_EQ(p.get("KEY_COMPTE"), 0);
        RISNAP(set, sav, relationsFacturation(), QStringLiteral("PLANCOMPTABLE"));
        p.setText("COMPTE", QStringLiteral("6010000"));
        return RIUPDATE(set, sav, relationsFacturation(), QStringLiteral("PLANCOMPTABLE"), 1);
    }
    QByteArray log() const
    {
        // An unopenable file reads as an empty array, which is what a case expecting no log line
        // ({}) compares against.
        QFile f(JournalUtilisations::chemin());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(JournalUtilisations, AFormsInsertTwoSavesAndADeleteWriteFourLinesWithTheFullSeconds)
{
    Compta c;
    Table &t = c.ouverte(LIGNESCOMPTABILITE());
    // The form numbers its line when it opens, then saves it.
    t.record().clear();
    t.setInteger("ID", 2);
    // addDraft with ID 2 is logged as Insert and the first put as Update, both at 09:05:37.
    ASSERT_EQ(t.addDraft(), 0);
    t.setText("LIBELLE", QStringLiteral("Croquettes"));
    ASSERT_EQ(t.put(), 0);
    c.maintenant = c.maintenant.addSecs(3600);
    t.setText("LIBELLE", QStringLiteral("Croquettes chiots"));
    ASSERT_EQ(t.put(), 0);
    // Two more seconds: the Delete is logged at 10:05:39, so seconds are kept in full.
    c.maintenant = c.maintenant.addSecs(2);
    ASSERT_EQ(t.deleteRecord(), 0);
    EXPECT_EQ(c.log(), ligne("09:05:37", "Insert") + ligne("09:05:37", "Update") + ligne("10:05:37", "Update") +
                           ligne("10:05:39", "Delete"));
}

// One row per kind of change: what the log holds afterwards.
TEST(JournalUtilisations, OnlyChangesThatStandAreLogged)
{
    // nom labels the case, changer makes the change with its message answers, and log is the whole
    // file expected afterwards.
    struct Cas {
        const char *nom;
        std::function<void(Compta &, testsupport::MessageAnswers &)> changer;
        QByteArray log;
    };
    const std::vector<Cas> cas{
        {"through the first alias",
         [](Compta &c, auto &) {
             // A change through an alias is logged under LignesComptabilite, the same table name
             // as a direct change.
             Table &t = c.ligneUn(LIGNECOMPTABILITE_ALIAS());
             t.setText("LETTRAGE", QStringLiteral("AA"));
             ASSERT_EQ(t.put(), 0);
         },
         ligne("09:05:37", "Update")},
        {"through the second alias",
         [](Compta &c, auto &) { ASSERT_EQ(c.ligneUn(LIGNECOMPTABILITE_ALIAS_2()).deleteRecord(), 0); },
         ligne("09:05:37", "Delete")},
        {"a duplicate refused",
         [](Compta &c, auto &) {
             Table &t = c.ouverte(LIGNESCOMPTABILITE());
             t.record().clear();
             t.setInteger("ID", 1);
             // ID 1 already exists, so add fails with kDuplicateKey and no line is written.
             ASSERT_EQ(t.add(), rt::db::kDuplicateKey);
         },
         {}},
        {"a transaction committed: after the commit",
         [](Compta &c, auto &) {
             Table &t = c.ligneUn(LIGNESCOMPTABILITE());
             ASSERT_EQ(c.set.begin({&t}), 0);
             t.setText("LIBELLE", QStringLiteral("Achat"));
             ASSERT_EQ(t.put(), 0);
             // Inside the transaction the put has written nothing to the log yet; the line appears
             // only once commit returns 0.
             EXPECT_EQ(c.log(), QByteArray());
             ASSERT_EQ(c.set.commit(), 0);
         },
         ligne("09:05:37", "Update")},
        {"an account renumbered: its line follows",
         [](Compta &c, auto &) {
             // The cascade rewrites the entry line's AFFECTATIONCOMPTE, logged as one Update.
             ASSERT_EQ(c.renumeroter(), 0);
         },
         ligne("09:05:37", "Update")},
        {"the same renumbering undone by a later refusal",
         [](Compta &c, testsupport::MessageAnswers &answers) {
             // The VAT codes come after the lines in the cascade.
             struct Refus : rt::db::Trigger {
                 // Refus refuses every operation on its table, with "refusé" as the reason.
                 bool before(Table &, rt::db::Operation, QString &refusal) override
                 {
                     refusal = QStringLiteral("refusé");
                     return false;
                 }
             };
             // Attached to CODESTVA, the last table of the cascade, the refusal undoes the entry
             // line's update, and its log line must not appear.
             const int id = rt::db::addTrigger(QStringLiteral("CODESTVA"), std::make_shared<Refus>());
             answers.answer(rt::msg::Ok, QStringLiteral("CodesTVA"));
             EXPECT_EQ(c.renumeroter(), 1);
             // The trigger is registered by table name, not on this Compta, so it is removed here
             // together with the saved error before the line is read back.
             rt::db::removeTrigger(id);
             clearSavedError();
             // The line still names 6000000: the refused cascade left it unchanged.
             EXPECT_EQ(c.ligneUn(LIGNESCOMPTABILITE()).text("AFFECTATIONCOMPTE"), QStringLiteral("6000000"));
         },
         {}},
    };
    // Each case runs on a fresh Compta and its own answers, so logs do not add up across cases;
    // SCOPED_TRACE names the failing case.
    for (const Cas &x : cas) {
        SCOPED_TRACE(x.nom);
        Compta c;
        testsupport::MessageAnswers answers;
        x.changer(c, answers);
        EXPECT_EQ(c.log(), x.log);
    }
}

TEST(JournalUtilisations, ALogThatCannotBeWrittenLeavesTheChangesAndSaysSoOnce)
{
    Compta c;
    // A folder in the log's place: nobody, not even the system's
    // administrator, can append to it.
    ASSERT_TRUE(QDir().mkpath(JournalUtilisations::chemin()));
    testsupport::MessageAnswers answers;
    // The answer matches the message by this fragment of its text.
    answers.answer(rt::msg::Ok, QStringLiteral("LogsUtilisations.log) n'a pas pu être complété"));
    Table &t = c.ligneUn(LIGNESCOMPTABILITE());
    t.setText("LIBELLE", QStringLiteral("Un"));
    ASSERT_EQ(t.put(), 0);
    t.setText("LIBELLE", QStringLiteral("Deux"));
    ASSERT_EQ(t.put(), 0);
    // Two failed writes show the message only once, and both puts still succeed.
    EXPECT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(c.ligneUn(LIGNESCOMPTABILITE()).text("LIBELLE"), QStringLiteral("Deux"));

    // Once the file can be written again, the log goes on.
    ASSERT_TRUE(QDir().rmdir(JournalUtilisations::chemin()));
    ASSERT_EQ(t.deleteRecord(), 0);
    // Only the Delete is in the file: the lines that could not be written earlier are not written
    // later.
    EXPECT_EQ(c.log(), ligne("09:05:37", "Delete"));
}

TEST(JournalUtilisations, EveryLabelOfTheProgramHasItsObjectAndOnlyTheEntryLinesLog)
{
    DeclencheursGestion d;
    // One object per label of the two label lists together.
    EXPECT_EQ(d.objets().size(), int(labelsDeclencheursFacturation().size() + labelsDeclencheursGestion().size()));
    for (const char *label : {"FACTURES", "CODESTVA_ALIAS", "LOGSUTILISATIONS", "IMPORTTEXTE",
                              "EXPORT_LIGNESCOMPTABILITE", "EXPORT_BALANCE", "REPRODUCTEURS_ALIAS", "TAMPON4", "TIERS"})
        EXPECT_NE(d.objets().objet(QString::fromLatin1(label)), nullptr) << label;
    // These three labels, the table and its two aliases, get a DeclencheurEcritures, which writes
    // the log.
    for (const char *label : {"LIGNESCOMPTABILITE", "LIGNECOMPTABILITE_ALIAS", "LIGNECOMPTABILITE_ALIAS_2"})
        EXPECT_NE(dynamic_cast<invoicing::DeclencheurEcritures *>(d.objets().objet(QString::fromLatin1(label))),
                  nullptr)
            << label;
    // These labels get an object of another kind.
    for (const char *label : {"LIGNESCOMPTA", "BALANCE", "FACTURES"})
        EXPECT_EQ(dynamic_cast<invoicing::DeclencheurEcritures *>(d.objets().objet(QString::fromLatin1(label))),
                  nullptr)
            << label;
}
