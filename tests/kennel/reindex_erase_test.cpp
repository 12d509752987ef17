// Erasing the breeding data after safety copies, and rebuilding the keys.
#include "kennel/frame/backup_guard.h"
#include "kennel/frame/reindex_erase.h"

#include "common/backup/handover.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/instance.h"
#include "runtime/storage/tableset.h"
#include "runtime/storage/triggers.h"
#include "tests/support/data_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace testsupport;
using rt::db::Table;

namespace {

// Runs a procedure in a context of its own to its end.
void run(const char *procedure)
{
    // The procedure runs asynchronously inside these contexts, so the test waits until none is
    // left; only then are the checks that follow run() made against the procedure's finished work.
    rt::Contexts contexts;
    ASSERT_GT(common::startProcedure(contexts, procedure), 0);
    EXPECT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
}

// The kennel's identity in the settings record.
void setIdentity()
{
    // A fresh table set opens the settings table; the settings record is read, its identity fields
    // are set in the table buffer, and then the record is written back.
    rt::db::TableSet set;
    Table &zmx = set[common::PROPRIETAIRES()];
    ASSERT_EQ(zmx.open(), 0);
    common::EnregistrementParametres p(zmx);
    ASSERT_EQ(p.lire(), 0);
    zmx.setText("NOM_RESPONSABLE", "Martin");
    zmx.setText("PRENOM_RESPONSABLE", "Léa");
    // The affix is 12 + 60 = 72 characters, so the erase test can check that the rebuilt kennel
    // third party keeps only the first 50.
    zmx.setText("AFFIXE", QString("du Val d'Or ") + QString(60, 'x'));
    zmx.setText("ADRESSE1", "3 rue des Chênes");
    zmx.setText("CP", "21000");
    zmx.setText("VILLE", "Dijon");
    zmx.setText("EMAIL", "lea@example.fr");
    ASSERT_EQ(p.ecrire(), 0);
}

// Some records in many tables, the towns and the settings included.
void fillData()
{
    using namespace common;
    // Each listed code table gets two rows. A failed erase must leave these rows in place, and a
    // successful erase must replace them with the starting rows.
    KennelData data;
    for (const auto *d : {&AFFIXES(), &RACES(), &COULEURS(), &POILS(), &SOIGNANTS(), &TYPESOINS(),
                          &EXPOS_TITRES(), &TRAVAILTITRES(), &FICHIER_LIBRE_8()})
        data.codes(*d, {"Un", "Deux"});
    data.row(NEWS(), {{"LIEU", "Dijon"}})
        .row(REPRODUCTEURS(), {{"NOM", "Rex"}})
        .row(TEMPERATURE(), {})
        .row(MEDOCPRECRIPTION(), {})
        .row(COMMUNES(), {{"CODE_INSEE", "21231"}, {"VILLE", "Dijon"}});
    // Five third parties. The half-way failure test expects to find exactly five again.
    for (int i = 0; i < 5; ++i)
        data.row(TIERS(), {{"NOM", QString("Tiers %1").arg(i)}});
}

} // namespace

TEST(Erase, LeavesExactlyTheStartingRowsAndTheSafetyCopies)
{
    DataFolder folder;
    MessageAnswers answers;
    setIdentity();
    fillData();
    // A news file in Fichiers makes the erase copy it to Securit as "7 - News.txt" along with the
    // tables.
    QFile news(folder.file("Fichiers/News.txt"));
    ASSERT_TRUE(news.open(QIODevice::WriteOnly));
    news.write("nouvelles");
    news.close();
    // The use counter gives the "7 - " prefix of the numbered safety copies expected below.
    common::NB_UTILISATIONS = 7;
    // Erasing must leave the settings rows untouched, so their count is taken first and compared
    // at the end.
    const qint64 settingsBefore = count(common::PROPRIETAIRES());

    // Yes confirms the final erase question and Ok closes the closing message. Each queued answer
    // is given to the message whose text it names.
    answers.answer(rt::msg::Yes, "Effacement définitif de TOUTES les données")
        .answer(rt::msg::Ok, "Effacement des fichiers terminé");
    run("RAZ_DONNEES");
    // The first message shown is the confirmation, with No as its default button, so a plain Enter
    // does not erase.
    EXPECT_EQ(answers.shown().at(0).caption, "Voulez-vous continuer?");
    EXPECT_EQ(answers.shown().at(0).defaultButton, rt::msg::No);

    // Both lists are sorted, so the comparison checks the set of copied files and not the order of
    // the directory listing.
    QStringList copies = QDir(folder.file("Securit")).entryList(QDir::Files);
    copies.sort();
    QStringList expected = {"7 - Chiots.tps", "7 - Expos.tps",    "7 - FichiersLibres.tps", "7 - LivreES.tps",
                            "7 - News.txt",   "7 - Reprod.tps",   "7 - Reprod_Prop.tps",    "7 -Sante.tps",
                            "7 - Tiers.tps",  "7 - Travail.tps",  "BaseWinSISCAT.tps",      "ID_SZ.tps",
                            "Communes.tps"};
    expected.sort();
    EXPECT_EQ(copies, expected);

    using namespace common;
    // After the erase, each code table holds its starting rows, an empty label first, then any
    // default rows.
    EXPECT_EQ(texts(AFFIXES(), "LIBELLE"), QStringList{""});
    EXPECT_EQ(texts(SOIGNANTS(), "LIBELLE"), (QStringList{"", "Fait à l'élevage"}));
    EXPECT_EQ(texts(TYPESOINS(), "LIBELLE"), (QStringList{"", "Vaccination"}));
    EXPECT_EQ(texts(TYPEVACCINS(), "CODE"), (QStringList{"", "R"}));
    EXPECT_EQ(texts(TYPEVACCINS(), "LIBELLE"), (QStringList{"", "Rage"}));
    // The third parties are rebuilt from the settings: the kennel, named after NOM_RESPONSABLE,
    // and a vet entry.
    EXPECT_EQ(texts(TIERS(), "NOM"), (QStringList{"Martin", "VETERINAIRE"}));
    // Every other table the erase clears must be left empty; the table label identifies any
    // failure.
    for (const rt::db::TableDecl *d : kennel::tablesEffacees()) {
        if (d != &AFFIXES() && d != &SOIGNANTS() && d != &TYPESOINS() && d != &TYPEVACCINS() && d != &TIERS()) {
            EXPECT_EQ(count(*d), 0) << d->label().toStdString();
        }
    }
    // Kept: the towns and the settings.
    EXPECT_EQ(count(COMMUNES()), 1);
    EXPECT_EQ(count(PROPRIETAIRES()), settingsBefore);

    // Third party 1 is the kennel, 2 the vet; the next one gets 3.
    rt::db::TableSet set;
    // Walking KEY_ID in order reads the kennel as ID 1 and then the vet as ID 2.
    Table &tie = set[TIERS()];
    ASSERT_EQ(tie.open(), 0);
    tie.set("KEY_ID");
    ASSERT_EQ(tie.next(), 0);
    EXPECT_EQ(tie.integer("ID"), 1);
    EXPECT_EQ(tie.text("PRENOM"), "Léa");
    // The 72-character affix from setIdentity comes back cut to its first 50 characters.
    EXPECT_EQ(tie.text("AFFIXE"), (QString("du Val d'Or ") + QString(60, 'x')).left(50));
    EXPECT_EQ(tie.text("ADRESSE"), "3 rue des Chênes");
    EXPECT_EQ(tie.text("VILLE"), "Dijon");
    EXPECT_EQ(tie.text("EMAIL"), "lea@example.fr");
    EXPECT_EQ(tie.integer("DATECREATION"), rt::date::today());
    // The kennel is flagged producer and owner but not client ("110"); the vet carries none of the
    // three flags ("000").
    EXPECT_EQ(tie.text("PRODUCTEUR") + tie.text("PROPRIETAIRE") + tie.text("CLIENT"), "110");
    ASSERT_EQ(tie.next(), 0);
    EXPECT_EQ(tie.integer("ID"), 2);
    EXPECT_EQ(tie.text("PRODUCTEUR") + tie.text("PROPRIETAIRE") + tie.text("CLIENT"), "000");
    EXPECT_EQ(tie.text("VILLE"), "");
    tie.record().clear();
    // Adding a blank record with automatic numbering must give ID 3, so numbering continues after
    // the two rebuilt rows.
    EXPECT_EQ(rt::db::addNumbered(tie, "KEY_ID"), rt::db::Numbering::Added);
    EXPECT_EQ(tie.integer("ID"), 3);
}

TEST(Erase, NoStopsAfterTheCopiesAndAFailedCopyStopsBeforeTheQuestion)
{
    DataFolder folder;
    MessageAnswers answers;
    fillData();
    common::NB_UTILISATIONS = 3;
    const auto data = snapshot(folder.file("Fichiers"));

    // Answering No to the erase question stops the procedure after the safety copies, which exist,
    // while Fichiers stays byte for byte as it was.
    answers.answer(rt::msg::No, "Effacement définitif");
    run("RAZ_DONNEES");
    EXPECT_TRUE(QFile::exists(folder.file("Securit/3 - Reprod.tps")));
    EXPECT_TRUE(QFile::exists(folder.file("Securit/3 -Sante.tps")));
    EXPECT_EQ(snapshot(folder.file("Fichiers")), data);

    // Each case breaks the copy step in a different way. Each case must end before the question
    // with its own message, and with the data intact.
    struct Case {
        const char *what;
        std::function<void()> breakIt;
        const char *message;
    } cases[] = {
        {"safety folder unusable",
         [&] {
             // Securit is replaced by a plain file, so the safety folder cannot be used.
             QDir(folder.file("Securit")).removeRecursively();
             QFile f(folder.file("Securit"));
             f.open(QIODevice::WriteOnly);
         },
         "Copie de sécurité impossible"},
        {"stud-book copy refused",
         [&] {
             // This removes the plain file left by the previous case, so the cases depend on their
             // order. It then puts a non-empty directory where the stud-book copy would go, so
             // only that copy fails.
             QFile::remove(folder.file("Securit"));
             QDir().mkpath(folder.file("Securit/BaseWinSISCAT.tps/occupé"));
         },
         "Copie BaseWinSISCAT"},
    };
    for (const Case &c : cases) {
        c.breakIt();
        answers.answer(rt::msg::Ok, c.message);
        run("RAZ_DONNEES");
        EXPECT_EQ(snapshot(folder.file("Fichiers")), data) << c.what;
        EXPECT_TRUE(answers.shown().back().text.contains("Aucune donnée n'a été effacée")) << c.what;
    }
    // And nothing starts while the invoicing program runs.
    QDir(folder.file("Securit")).removeRecursively();
    QDir().mkpath(folder.file("Securit"));
    // Holding the invoicing lock for the rest of the test must make the procedure refuse before it
    // copies anything.
    rt::instance::UniqueLock invoicing(common::kVerrouFacturation);
    ASSERT_TRUE(invoicing.acquire());
    answers.answer(rt::msg::Ok, "programme de facturation est ouvert");
    run("RAZ_DONNEES");
    EXPECT_TRUE(QDir(folder.file("Securit")).isEmpty());
    EXPECT_EQ(snapshot(folder.file("Fichiers")), data);
}

TEST(Reindex, RepairsAContainerWhoseIndexesWereDroppedAndStopsAtAMissingTable)
{
    DataFolder folder;
    MessageAnswers answers;
    // One breed row, which must survive reindexing with its label intact.
    KennelData().codes(common::RACES(), {"Beauceron"});
    // The container is opened directly with SQLite and every index that has a CREATE statement is
    // dropped. Automatic indexes have a null sql column and cannot be dropped, so they are
    // skipped. The assertion requires at least one index to drop.
    auto dropIndexes = [&](const char *container) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.file(container)).constData(), &db), SQLITE_OK);
        QList<QByteArray> names;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL", -1, &s,
                           nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            names << reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        ASSERT_FALSE(names.isEmpty());
        for (const QByteArray &n : names)
            sqlite3_exec(db, "DROP INDEX \"" + n + "\"", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    // Returns the open() code from a fresh table set: 0 when the table opens, kKeysInvalid when
    // its indexes are gone.
    auto opens = [](const rt::db::TableDecl &d) {
        rt::db::TableSet set;
        return set[d].open();
    };
    // Dropping the indexes of the Reprod container makes both REPRODUCTEURS and RACES report
    // invalid keys, since both live in it.
    dropIndexes("Fichiers/Reprod.tps");
    EXPECT_EQ(opens(common::REPRODUCTEURS()), rt::db::kKeysInvalid);
    EXPECT_EQ(opens(common::RACES()), rt::db::kKeysInvalid);
    answers.answer(rt::msg::Ok, "Re-indexation des fichiers terminée");
    run("REINDEXATION");
    // After reindexing, tables from the damaged container and from other containers all open
    // cleanly again.
    for (const auto *d : {&common::REPRODUCTEURS(), &common::RACES(), &common::AFFIXES(), &common::CHALEURS()})
        EXPECT_EQ(opens(*d), 0) << d->label().toStdString();
    EXPECT_EQ(texts(common::RACES(), "LIBELLE"), QStringList{"Beauceron"});

    // A missing table is not created and the tables after it are left.
    QFile::remove(folder.file("Fichiers/Tiers.tps"));
    dropIndexes("Fichiers/Travail.tps");
    answers.answer(rt::msg::Ok, "Tiers");
    run("REINDEXATION");
    EXPECT_TRUE(answers.shown().back().text.contains("interrompue"));
    EXPECT_FALSE(QFile::exists(folder.file("Fichiers/Tiers.tps")));
    EXPECT_EQ(opens(common::TRAVAILTYPE()), rt::db::kKeysInvalid);
}

TEST(Erase, AnErrorHalfWayLeavesEveryRecordWhereItWas)
{
    DataFolder folder;
    MessageAnswers answers;
    fillData();
    // A different use counter from the first test, so the safety copy names differ between the
    // tests.
    common::NB_UTILISATIONS = 4;
    // The third parties refuse their starting rows: thirty tables are
    // created anew before that.
    struct Refuse : rt::db::Trigger {
        // Refuses every operation on TIERS. The erase fails when it writes the starting third
        // parties, after the other tables have already been recreated.
        bool before(Table &, rt::db::Operation, QString &refusal) override
        {
            refusal = "refusé pour l'essai";
            return false;
        }
    };
    // The trigger is removed right after the run, so it cannot affect later tables or tests.
    const int trigger = rt::db::addTrigger("TIERS", std::make_shared<Refuse>());
    // Yes is given to the first question. Ok is given to the message that reports the failed add.
    answers.answer(rt::msg::Yes).answer(rt::msg::Ok, " Add ");
    run("RAZ_DONNEES");
    rt::db::removeTrigger(trigger);
    EXPECT_TRUE(answers.shown().back().text.contains("Aucune donnée n'a été effacée"));
    // Every table, including those recreated before the failure, must still hold its original
    // rows.
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), (QStringList{"Un", "Deux"}));
    EXPECT_EQ(count(common::REPRODUCTEURS()), 1);
    EXPECT_EQ(count(common::TIERS()), 5);
    EXPECT_EQ(count(common::TEMPERATURE()), 1);
}
