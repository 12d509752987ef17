// Erasing the invoicing and bookkeeping data: the checked safety copies, the
// question, the ten tables anew in one transaction, the export files.
#include "invoicing/frame/raz_donnees.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/context.h"
#include "runtime/storage/backup.h"
#include "tests/support/data_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace testsupport;
using namespace common;

namespace {

// Starts the RAZ_DONNEES procedure by name and returns only once no context is left, so every
// check after it sees the erase, its question and its messages all finished; a start that yields
// no context number stops the test.
void run()
{
    rt::Contexts contexts;
    ASSERT_GT(common::startProcedure(contexts, "RAZ_DONNEES"), 0);
    EXPECT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
}

// Truncating replaces any existing file whole; a failed open returns from this helper only, and
// the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The kept tables: fiscal years, journals, company settings and the rest.
const std::vector<const rt::db::TableDecl *> &keptTables()
{
    // Built once, on the first call, and shared by every test; eight tables, each seeded with one
    // row that must survive the erase.
    static const std::vector<const rt::db::TableDecl *> kept{
        &EXERCICESCOMPTABLES(), &JOURNAUX(), &FISCALITE(), &LIVRAISONS(), &BUT(),
        &MODEREGLEMENT(),       &CODESTVA(), &PLANCOMPTABLEMODELE()};
    return kept;
}

// One record in every invoicing and bookkeeping table, the log and the two
// export files with a line each.
struct AccountingFolder {
    // Built before the constructor body, which writes its files through file().
    DataFolder folder;
    AccountingFolder()
    {
        // Zero is taken as success; the check is non-fatal, so the rows below are still written.
        EXPECT_EQ(creerDonneesGestion(), 0);
        KennelData data;
        // One row per table is what the later counts of 0 (erased) and 1 (kept or restored)
        // measure; ID 1 in LIGNESFACTURES is what makes the renumbering check meaningful.
        data.row(FACTURES(), {{"NUM_FACT", 1}, {"NUM_CLI_FACT", 40000}})
            .row(LIGNESFACTURES(), {{"ID", 1}, {"NUM_FACT", 1}})
            .row(REGLEMENTS(), {{"NFICHE", 1}, {"NFACTURE", 1}})
            .row(ACOMPTES(), {{"ID", 1}, {"ID_CLIENT", 3}})
            .row(BALANCE(), {{"COMPTE", "4110000"}})
            .row(DEPLACEMENTS(), {{"ID", 1}, {"LIEU", "Dijon"}})
            .row(LIGNESCOMPTA(), {{"ID", 1}})
            .row(LIGNESCOMPTABILITE(), {{"ID", 1}, {"JOURNAL", "VVT"}})
            .row(PLANCOMPTABLE(), {{"COMPTE", "4110000"}, {"INTITULE", "Clients"}})
            .row(POSTESANALYTIQUE(), {{"AFFECTATIONANALYTIQUE", "Élevage"}})
            .row(EXERCICESCOMPTABLES(), {{"ANNEE", 2010}, {"DERNIERNUMEROPIECE", 42}})
            .row(JOURNAUX(), {{"CODEJOURNAL", "VVT"}})
            .row(FISCALITE(), {{"ID", 1}})
            .row(LIVRAISONS(), {{"LIVRAISON", "PRIS A L'ELEVAGE"}})
            .row(BUT(), {{"BUT", "LA COMPAGNIE"}})
            .row(MODEREGLEMENT(), {{"LIBELLE", "CHEQUE"}})
            .row(CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}})
            .row(PLANCOMPTABLEMODELE(), {{"COMPTE", "41"}});
        // The log must come through the erase unchanged, while the two CSV exports must end up
        // present but empty.
        writeFile(file("Fichiers/LogsUtilisations.log"), "une ligne\r\n");
        writeFile(file("Fichiers/Balance.csv"), "4110000;Clients\r\n");
        writeFile(file("Fichiers/Export_GL.csv"), "1;VVT\r\n");
    }
    QString file(const QString &relative) const { return folder.file(relative); }
    // Maps each file name in Fichiers to its bytes; two equal maps mean no data file changed.
    QMap<QString, QByteArray> data() const { return snapshot(folder.file("Fichiers")); }
};

// MessageAnswers matches the confirmation on this text to give it the queued answer.
const char *const kQuestion = "Effacement définitif de TOUTES les données";

} // namespace

TEST(EraseAccounting, NoKeepsEveryTableAndRefreshesTheThreeCopies)
{
    AccountingFolder f;
    MessageAnswers answers;
    // A stale copy, so the test can prove the copy made before the question replaced it.
    writeFile(f.file("Securit/Compta.tps"), "une vieille copie");
    const auto before = f.data();

    answers.answer(rt::msg::No, kQuestion);
    run();
    EXPECT_EQ(answers.shown().at(0).caption, "Voulez-vous continuer?");
    EXPECT_EQ(answers.shown().at(0).defaultButton, rt::msg::No);
    EXPECT_EQ(f.data(), before);
    for (const char *copy : {"Compta.tps", "Facturation.tps", "FichiersLibres.tps"}) {
        const QString path = f.file(QStringLiteral("Securit/") + copy);
        // An empty list from checkContainer is taken as a readable copy.
        EXPECT_TRUE(rt::db::checkContainer(path).isEmpty()) << copy;
        // Each copy in Securit must equal, byte for byte, the file of the same name in Fichiers.
        EXPECT_EQ(snapshot(f.file("Securit")).value(copy), before.value(copy)) << copy;
    }
}

TEST(EraseAccounting, YesEmptiesTheTenTablesAndKeepsTheRest)
{
    AccountingFolder f;
    MessageAnswers answers;
    // The erase must make the folder again; the check on Compta.tps below proves it did.
    QDir(f.file("Securit")).removeRecursively(); // made again when missing

    answers.answer(rt::msg::Yes, kQuestion).answer(rt::msg::Ok, "Effacement des fichiers terminé");
    run();
    for (const rt::db::TableDecl *d : invoicing::tablesEffaceesComptables())
        EXPECT_EQ(count(*d), 0) << d->label().toStdString();
    // Pins the list at ten, so a shortened list cannot let the loop above pass with fewer tables
    // checked.
    EXPECT_EQ(invoicing::tablesEffaceesComptables().size(), 10u);
    for (const rt::db::TableDecl *d : keptTables())
        EXPECT_EQ(count(*d), 1) << d->label().toStdString();
    const auto after = f.data();
    EXPECT_EQ(after.value("LogsUtilisations.log"), QByteArray("une ligne\r\n"));
    EXPECT_TRUE(after.contains("Balance.csv") && after.value("Balance.csv").isEmpty());
    EXPECT_TRUE(after.contains("Export_GL.csv") && after.value("Export_GL.csv").isEmpty());
    EXPECT_TRUE(QFile::exists(f.file("Securit/Compta.tps")));
    // The numbering starts again: the next invoice line is number 1.
    rt::db::TableSet set;
    // A fresh TableSet, outside any context, reads the recreated table as stored. Had it kept its
    // numbering, the seeded ID 1 would make the next number 2.
    rt::db::Table &lif = set[LIGNESFACTURES()];
    ASSERT_EQ(lif.open(), 0);
    EXPECT_EQ(rt::db::addNumbered(lif, "K_ID"), rt::db::Numbering::Added);
    EXPECT_EQ(lif.integer("ID"), 1);
}

// A safety copy that cannot be made refuses the erase before the question,
// naming the copy; nothing is erased.
TEST(EraseAccounting, AnUnusableSafetyFolderRefusesTheErase)
{
    AccountingFolder f;
    MessageAnswers answers;
    const auto before = f.data();
    // The cases run in order on one folder, so each breakIt first undoes the previous one: the
    // second removes the file the first left, the third removes the tree the second made.
    struct Case {
        const char *what;
        std::function<void()> breakIt;
    } cases[] = {
        {"a file in place of the folder",
         [&] {
             QDir(f.file("Securit")).removeRecursively();
             writeFile(f.file("Securit"), "");
         }},
        {"the first copy's place taken",
         [&] {
             QFile::remove(f.file("Securit"));
             // A non-empty directory where the first copy must be written.
             QDir().mkpath(f.file("Securit/Compta.tps/occupé"));
         }},
        {"the third copy's place taken",
         [&] {
             QDir(f.file("Securit")).removeRecursively();
             // The first two copies can be made here; only the third fails, and still nothing may
             // be erased.
             QDir().mkpath(f.file("Securit/FichiersLibres.tps/occupé"));
         }},
    };
    for (const Case &c : cases) {
        c.breakIt();
        // Each case shows a refusal, so each needs its own Ok answer.
        answers.answer(rt::msg::Ok, "Copie de sécurité impossible");
        run();
        EXPECT_TRUE(answers.shown().back().text.contains("Aucune donnée n'a été effacée")) << c.what;
        EXPECT_EQ(f.data(), before) << c.what;
    }
}

// The seventh table (the invoice lines) cannot be created anew: the six
// before it are back as they were, nothing after it was touched.
TEST(EraseAccounting, AFailureOnTheSeventhTableLeavesAllTen)
{
    AccountingFolder f;
    MessageAnswers answers;
    // Guards the premise: if the order changed, the trigger below would hit another position.
    ASSERT_EQ(invoicing::tablesEffaceesComptables().at(6), &LIGNESFACTURES());
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(f.file("Fichiers/Facturation.tps")).constData(), &db), SQLITE_OK);
        // The trigger aborts deleting any zk_tables row whose name contains "Lignes" (LIKE ignores
        // ASCII case), so recreating the invoice-line table fails partway through the ten.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER essai_refus BEFORE DELETE ON zk_tables WHEN old.name LIKE '%Lignes%' "
                               "BEGIN SELECT RAISE(ABORT, 'refusé pour l''essai'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // The Ok is matched on the error naming the table that failed.
    answers.answer(rt::msg::Yes, kQuestion).answer(rt::msg::Ok, "Create Fichiers\\Facturation.tps\\!Lignes.tps");
    run();
    EXPECT_TRUE(answers.shown().back().text.contains("Aucune donnée n'a été effacée"));
    // One row each again: the tables emptied before the failure were put back.
    for (const rt::db::TableDecl *d : invoicing::tablesEffaceesComptables())
        EXPECT_EQ(count(*d), 1) << d->label().toStdString();
    // The failure also leaves Balance.csv with its line.
    EXPECT_FALSE(f.data().value("Balance.csv").isEmpty());
}
