// Opening a table: every outcome of the open, each a row of one table, on
// real containers where the file can be brought into that state, and on a
// scripted open for the failures a test cannot provoke on a sound disk.
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>

using namespace common;
using rt::db::Table;
using rt::db::TableSet;

namespace {

// Button codes under short names, for the queued answers and the checks on the boxes.
constexpr int OK = rt::msg::Ok, YES = rt::msg::Yes, NO = rt::msg::No;

// The caption a box of that number must carry. Boxes are matched to their message numbers only
// through this title, composed with empty texts and no error.
QString titleOf(int number) { return composeMessage(number, {}, {}, {}).title; }

// The container of the colours, as a test touches it behind the file layer.
QString container() { return rt::paths::resolve(QStringLiteral("Fichiers\\Reprod.tps")); }

// Creates the colours' table through a connection of its own, which goes when the function
// returns, so the open under test meets a table already in the container.
void makeColours()
{
    TableSet s(std::make_shared<rt::db::Connection>());
    ASSERT_EQ(s[COULEURS()].create(), 0);
}

// Runs one statement on the container file through SQLite directly, bypassing the file layer. A
// refused statement fails the test with SQLite's own message.
void sql(const QString &statement)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(container().toUtf8().constData(), &db), SQLITE_OK);
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << err;
    sqlite3_free(err);
    sqlite3_close(db);
}

// Another process's exclusive lock on the container, held for a while from a
// thread of its own with its own connection.
class ExclusiveLock {
public:
    // The worker thread opens its own connection, takes an exclusive transaction, raises the flag,
    // sleeps for ms milliseconds and rolls back. The constructor waits on the flag, so whatever
    // follows the lock's creation runs while the lock is held.
    explicit ExclusiveLock(int ms)
        : thread_([this, ms] {
              sqlite3 *db = nullptr;
              sqlite3_open(container().toUtf8().constData(), &db);
              sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
              held_ = true;
              QThread::msleep(ms);
              sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
              sqlite3_close(db);
          })
    {
        while (!held_)
            QThread::msleep(1);
    }
    // Joining makes the end of the lock's scope wait until the worker has rolled back and closed
    // its connection, so the container is free again afterwards.
    ~ExclusiveLock() { thread_.join(); }

private:
    // Atomic because the worker writes it while the constructor's loop reads it. It is declared
    // before thread_, and members start in declaration order, so it is already false when the
    // thread begins and cannot be reset after the worker sets it.
    std::atomic<bool> held_{false};
    std::thread thread_;
};

// An open whose codes a row scripts; each step takes the next code.
class ScriptedOpen : public OpenSteps {
public:
    // One queue of codes per step, taken from the front. A step whose queue is empty returns 0.
    std::deque<int> opens, creates, builds;
    // The steps in the order they were called. An open is noted with its mode in hexadecimal, so
    // mode 0x42 gives "open 42".
    QStringList done;
    int open(int mode) override { return take(opens, QStringLiteral("open %1").arg(mode, 0, 16)); }
    int recover() override { return take(recovers, QStringLiteral("recover")); }
    int create() override { return take(creates, QStringLiteral("create")); }
    int buildKeys() override { return take(builds, QStringLiteral("build")); }
    QString diskName() const override { return QStringLiteral("Fichiers\\Test.tps\\!Test.tps"); }

private:
    // Notes the step and takes the front code, or 0 when none is left. It records that code as the
    // file layer's last error, as a real step would leave it, and then returns it.
    int take(std::deque<int> &q, const QString &what)
    {
        done << what;
        const int rc = q.empty() ? 0 : q.front();
        if (!q.empty())
            q.pop_front();
        rt::db::setLastError(rt::db::makeError(rc));
        return rc;
    }
    // Nothing ever fills this queue, so every recover of the script returns 0.
    std::deque<int> recovers;
};

// The real open of a table, with the codes of its steps noted.
class NotedOpen : public TableOpenSteps {
public:
    using TableOpenSteps::TableOpenSteps;
    // Each real step as "name code", for example "open 32" when the first open meets another
    // connection's lock.
    QStringList done;
    // The real step runs first; note only records its code and passes it on unchanged.
    int open(int mode) override { return note(QStringLiteral("open"), TableOpenSteps::open(mode)); }
    int recover() override { return note(QStringLiteral("recover"), TableOpenSteps::recover()); }

private:
    int note(const QString &what, int rc)
    {
        done << QStringLiteral("%1 %2").arg(what).arg(rc);
        return rc;
    }
};

// One outcome of the open. A row with prepare runs on a real container; a row without it runs on
// ScriptedOpen, whose three queues are filled from the scripted vectors.
struct Row {
    const char *name;
    std::function<void()> prepare;        // real rows: the state of the container
    std::vector<int> scriptedOpens;       // scripted rows: the codes of the opens…
    std::vector<int> scriptedCreates, scriptedBuilds;
    // Handed to CheckOpen as its create argument. std::nullopt is what the row names call "create
    // omitted".
    std::optional<int> create;
    std::vector<std::pair<int, int>> boxes; // message number, answer
    const char *stop;                      // nullptr: the table is open
    std::function<void(Table &)> check;    // real rows, when the table is open
};

// Counts the records through each declared key in turn. Each count must be zero in the newly made
// or rebuilt table.
void keysAllThere(Table &t)
{
    for (size_t k = 0; k < t.decl().keys().size(); ++k)
        EXPECT_EQ(t.records(int(k)), 0) << "key " << k;
    // Another connection finds the table sound too.
    TableSet other(std::make_shared<rt::db::Connection>());
    // A separate connection must also open the colours with code 0, so the table holds up outside
    // the connection that made it.
    EXPECT_EQ(other[COULEURS()].open(), 0);
}

// Has the same name, prefix and disk file as the colours, so creating it lays a different layout
// where the program's colours go. Opening the program's declaration then gets message 1.
const rt::db::TableDecl &mismatched()
{
    // The colours' table declared with another layout (a wider label than the program's).
    static const rt::db::TableDecl d =
        rt::db::TableDecl("COULEURS", "COL", "Couleurs", "Fichiers\\Reprod.tps\\!Couleurs.tps")
            .owner()
            .field("LIBELLE", rt::db::ft::String(60))
            .key("KEYLIBELLE", {"LIBELLE"}, rt::db::key::Unique);
    // Static, so the returned reference stays valid after the function returns.
    return d;
}

// Built once. The names beginning with "locked" and "still locked" also steer extra checks in the
// test loop.
const std::vector<Row> &rows()
{
    static const std::vector<Row> r = {
        {"missing container, create 1: created with all its keys and opened", [] {}, {}, {}, {}, 1, {}, nullptr,
         keysAllThere},
        {"missing container, create 0: message 4 ends", [] {}, {}, {}, {}, 0, {{4, OK}},
         "Erreur création fichier", nullptr},
        {"missing container, create 12h (the tools): message 4 ends", [] {}, {}, {}, {}, 0x12, {{4, OK}},
         "Erreur création fichier", nullptr},
        {"missing container, create omitted: message 30 then Disk Error", [] {}, {}, {}, {}, std::nullopt,
         {{30, OK}}, "Disk Error", nullptr},
        {"missing table in an existing container, create omitted: message 30",
         [] {
             // The POILS are created, so the container exists while the colours' table in it does
             // not.
             TableSet s(std::make_shared<rt::db::Connection>());
             ASSERT_EQ(s[POILS()].create(), 0);
         },
         {}, {}, {}, std::nullopt, {{30, OK}}, "Disk Error", nullptr},
        {"locked by another process, then recovered: opened with no message", makeColours, {}, {}, {}, 1, {},
         nullptr, [](Table &t) { EXPECT_TRUE(t.isOpen()); }},
        {"damaged keys answered Yes: rebuilt and opened",
         [] {
             // The table is first made sound, and then every index of it is removed.
             makeColours();
             // Drop every index of the colours' table.
             sqlite3 *db = nullptr;
             sqlite3_open(container().toUtf8().constData(), &db);
             sqlite3_stmt *s = nullptr;
             // The condition sql IS NOT NULL leaves out SQLite's automatic indexes, which cannot
             // be dropped. LIKE matches the table name regardless of ASCII case.
             sqlite3_prepare_v2(db,
                                "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
                                "AND tbl_name LIKE '%couleurs%'",
                                -1, &s, nullptr);
             QStringList names;
             while (sqlite3_step(s) == SQLITE_ROW)
                 names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
             sqlite3_finalize(s);
             sqlite3_close(db);
             // An empty list would mean nothing was damaged, and the row would prove nothing.
             ASSERT_FALSE(names.isEmpty());
             // The drops run through sql, each on a connection of its own, after the listing
             // connection is closed.
             for (const QString &n : names)
                 sql(QStringLiteral("DROP INDEX \"%1\"").arg(n));
         },
         {}, {}, {}, 1, {{2, YES}}, nullptr, keysAllThere},
        {"damaged keys answered No: the program ends", nullptr, {46}, {}, {}, 1, {{2, NO}}, "Clé invalide !",
         nullptr},
        {"already open on the context: accepted", makeColours, {}, {}, {}, 1, {}, nullptr,
         [](Table &t) {
             // A second CheckOpen on a table the row has already opened must be accepted, and the
             // table must stay open.
             CheckOpen(t, 1); // 52
             EXPECT_TRUE(t.isOpen());
         }},
        {"layout stored differs from the declaration: message 1",
         [] {
             TableSet s(std::make_shared<rt::db::Connection>());
             ASSERT_EQ(s[mismatched()].create(), 0);
         },
         {}, {}, {}, 1, {{1, OK}}, "Fichier invalide !", nullptr},
        // Scripted: what a sound disk does not do on demand.
        {"still locked after the recovery: message 30", nullptr, {32, 32}, {}, {}, 1, {{30, OK}}, "Disk Error",
         nullptr},
        {"create fails: message 4", nullptr, {2}, {90}, {}, 1, {{4, OK}}, "Erreur création fichier", nullptr},
        {"open after the create fails: message 5", nullptr, {2, 5}, {0}, {}, 1, {{5, OK}},
         "Erreur création fichier", nullptr},
        {"rebuild fails: message 3", nullptr, {46}, {}, {90}, 1, {{2, YES}, {3, OK}}, "Erreur reconstruction clé !",
         nullptr},
        {"open after the rebuild fails: message 30", nullptr, {46, 5}, {}, {0}, 1, {{2, YES}, {30, OK}},
         "Disk Error", nullptr},
        {"access refused: message 30", nullptr, {5}, {}, {}, 1, {{30, OK}}, "Disk Error", nullptr},
        {"already open (52) on the first open: accepted", nullptr, {52}, {}, {}, std::nullopt, {}, nullptr, nullptr},
    };
    return r;
}

// Each row runs in a fresh program folder with its own answers and table set, so no container or
// open table carries over from one row to the next.
TEST(CheckOpen, EveryOutcomeOfTheOpen)
{
    installDataServices();
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.name);
        testsupport::TempProgramFolder folder;
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        // Only real rows prepare the container; scripted rows start from empty data folders.
        if (row.prepare)
            row.prepare();
        testsupport::MessageAnswers answers;
        // Only the answers are queued. The message numbers are checked afterwards through the
        // captions.
        for (const auto &[number, answer] : row.boxes)
            answers.answer(answer);
        TableSet set(std::make_shared<rt::db::Connection>());
        Table &t = set[COULEURS()];
        // The script is built for every row but called only when the row has no prepare.
        ScriptedOpen script;
        script.opens.assign(row.scriptedOpens.begin(), row.scriptedOpens.end());
        script.creates.assign(row.scriptedCreates.begin(), row.scriptedCreates.end());
        script.builds.assign(row.scriptedBuilds.begin(), row.scriptedBuilds.end());
        // real depends on prepare alone. "damaged keys answered No" has none, so it runs scripted
        // (open 46) although it sits among the real rows.
        const bool real = bool(row.prepare);
        QString stopped;
        try {
            // The locked row wraps the real steps in NotedOpen and calls CheckOpen while another
            // connection holds the container exclusively for 3000 ms.
            if (real && QString::fromUtf8(row.name).startsWith(QLatin1String("locked"))) {
                NotedOpen noted(t);
                {
                    ExclusiveLock lock(3000);
                    // The block ends only once the lock's thread has finished, so the steps are
                    // compared after the container is released.
                    CheckOpen(noted, row.create);
                }
                // The first open meets the lock with 32, the recovery returns 0, and the second
                // open succeeds with 0.
                EXPECT_EQ(noted.done, QStringList({"open 32", "recover 0", "open 0"}));
            } else if (real) {
                CheckOpen(t, row.create);
            } else {
                CheckOpen(script, row.create);
            }
        } catch (const testsupport::ProgramStopped &s) {
            stopped = s.message;
        }
        // The count must match exactly: a missing or extra box fails the row before the captions
        // are compared in order.
        ASSERT_EQ(answers.shown().size(), row.boxes.size());
        for (size_t i = 0; i < row.boxes.size(); ++i)
            EXPECT_EQ(answers.shown()[i].caption, titleOf(row.boxes[i].first)) << "box " << i;
        // A row with stop must end with exactly that text. A row without it must not stop, and a
        // real one must also leave the table open and pass its own check.
        if (row.stop) {
            EXPECT_EQ(stopped, QString::fromUtf8(row.stop));
        } else {
            EXPECT_TRUE(stopped.isEmpty()) << stopped.toStdString();
            if (real) {
                EXPECT_TRUE(t.isOpen());
                if (row.check)
                    row.check(t);
            }
        }
        // The scripted open is called twice, with mode 0x42, around a single recover, and the row
        // scripted 32 for both opens.
        if (!real && QString::fromUtf8(row.name).startsWith(QLatin1String("still locked"))) {
            EXPECT_EQ(script.done, QStringList({"open 42", "recover", "open 42"}));
        }
    }
    // The loop leaves no error provider behind for later tests.
    setErrorProvider({});
}

// Message 30 names the table and the file layer's error.
TEST(CheckOpen, MessageThirtyNamesTheTableAndTheError)
{
    installDataServices();
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    testsupport::MessageAnswers answers;
    answers.answer(OK, QStringLiteral("Fichiers\\Reprod.tps\\!Couleurs.tps"));
    TableSet set(std::make_shared<rt::db::Connection>());
    // With no create argument, the missing container ends the program after one box, whose text
    // must show the error code 2 in brackets.
    EXPECT_THROW(CheckOpen(set[COULEURS()]), testsupport::ProgramStopped);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("(2)"))) << answers.shown()[0].text.toStdString();
    setErrorProvider({});
}

// A procedure opens its tables in one line and closes them by leaving scope;
// a procedure it calls on the same context only counts.
TEST(CheckOpen, OpenTablesOpensOnceAndClosesAtTheOutermostScope)
{
    // OpenTables opens the listed tables and counts their uses. A nested OpenTables on the same
    // set only raises the counts, and the tables close when the outermost one goes.
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    TableSet set(std::make_shared<rt::db::Connection>());
    Table &c = set[COULEURS()];
    Table &p = set[POILS()];
    {
        OpenTables outer(set, {&COULEURS(), &POILS()}, 1);
        EXPECT_TRUE(c.isOpen());
        EXPECT_TRUE(p.isOpen());
        {
            OpenTables inner(set, {&COULEURS()}, 1);
            // Two OpenTables are alive on the colours, so their count is 2.
            EXPECT_EQ(c.used(), 2);
        }
        // Leaving the inner scope brings the count back to 1 without closing the table.
        EXPECT_TRUE(c.isOpen());
        EXPECT_EQ(c.used(), 1);
    }
    // The end of the outer scope closes both tables and leaves the count at 0.
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(c.used(), 0);

    // A table that cannot be opened stops the program and leaves no count.
    testsupport::MessageAnswers answers;
    answers.answer(OK);
    // The RACES are asked for with create 0 and cannot be opened, so the program stops after the
    // one box answered OK. The colours, listed before them, are neither left open nor counted.
    EXPECT_THROW(OpenTables(set, {&COULEURS(), &RACES()}, 0), testsupport::ProgramStopped);
    EXPECT_EQ(c.used(), 0);
    EXPECT_FALSE(c.isOpen());
}

} // namespace

namespace {

// SHA-256 of a data file's bytes, taken before and after a test to show the container was not
// rewritten.
QByteArray hashOf(const QString &relative)
{
    QFile f(rt::paths::resolve(relative));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The breeding data made at a first start, with one third party, copied
// into two automatic sets, and then the third parties' file gone.
void dataWithoutTiers()
{
    // The breeding data of a first start must be made with code 0.
    ASSERT_EQ(creerDonneesElevage(), 0);
    {
        // One third party is added through a connection of its own. That connection must release
        // its files with code 0 before the container is copied and removed below.
        TableSet s(std::make_shared<rt::db::Connection>());
        Table &t = s[TIERS()];
        ASSERT_EQ(t.open(), 0);
        t.record().clear();
        t.setInteger("ID", 1);
        t.setText("NOM", "DUPONT");
        ASSERT_EQ(t.add(), 0);
        ASSERT_EQ(s.connection().releaseFiles().code, 0);
    }
    QDir().mkpath(rt::paths::resolve("Sauvegardes"));
    // Two automatic sets, "14 - Tiers.tps" and "15 - Tiers.tps". The tests expect the message to
    // name 15, the higher number, as the latest copy.
    for (const char *n : {"14", "15"})
        ASSERT_TRUE(QFile::copy(rt::paths::resolve("Fichiers/Tiers.tps"),
                                rt::paths::resolve("Sauvegardes") + "/" + n + " - Tiers.tps"));
    ASSERT_TRUE(QFile::remove(rt::paths::resolve("Fichiers/Tiers.tps")));
}

} // namespace

// Answering No to making the container anew leads to message 22 and the end of the program, with
// nothing made and the other containers untouched.
TEST(CheckOpen, AContainerGoneFromTheDataIsNamedWithItsLatestCopyAndNotMadeOnNo)
{
    testsupport::TempProgramFolder folder;
    dataWithoutTiers();
    const QByteArray reprod = hashOf("Fichiers/Reprod.tps");
    testsupport::MessageAnswers answers;
    answers.answer(NO, "Fichiers\\Tiers.tps est introuvable");
    answers.answer(OK); // message 22: the program ends
    TableSet s(std::make_shared<rt::db::Connection>());
    try {
        CheckOpen(s[TIERS()], 1);
        FAIL() << "the program goes on";
    } catch (const testsupport::ProgramStopped &stop) {
        EXPECT_EQ(stop.message, "Erreur création fichier");
    }
    ASSERT_EQ(answers.shown().size(), 2u);
    // The latest copy is named by its set number and relative path: set 15, not 14.
    EXPECT_TRUE(answers.shown()[0].text.contains("sauvegarde automatique n° 15 (Sauvegardes\\15 - Tiers.tps)"))
        << answers.shown()[0].text.toStdString();
    EXPECT_EQ(answers.shown()[1].caption, titleOf(22));
    EXPECT_FALSE(QFile::exists(folder.file("Fichiers/Tiers.tps")));
    // Reprod.tps hashes the same before and after, byte for byte.
    EXPECT_EQ(hashOf("Fichiers/Reprod.tps"), reprod);
}

// Answering Yes makes Tiers.tps anew, empty and open, while Reprod.tps and Sante.tps stay
// unchanged and the copies stay in place.
TEST(CheckOpen, AContainerGoneFromTheDataIsMadeEmptyOnYesAndTheRestIsUntouched)
{
    testsupport::TempProgramFolder folder;
    dataWithoutTiers();
    const QByteArray reprod = hashOf("Fichiers/Reprod.tps"), sante = hashOf("Fichiers/Sante.tps");
    testsupport::MessageAnswers answers;
    answers.answer(YES, "Voulez-vous créer Tiers.tps vide ?");
    TableSet s(std::make_shared<rt::db::Connection>());
    Table &t = s[TIERS()];
    CheckOpen(t, 1);
    ASSERT_TRUE(t.isOpen());
    EXPECT_EQ(t.records(), 0);
    EXPECT_EQ(hashOf("Fichiers/Reprod.tps"), reprod);
    EXPECT_EQ(hashOf("Fichiers/Sante.tps"), sante);
    // The copies are where they were.
    EXPECT_TRUE(QFile::exists(folder.file("Sauvegardes/15 - Tiers.tps")));
}

// A container a first start makes is in every breeding data folder: gone
// with every copy of it, it is still named, said to be in no set, and made
// empty only on Yes.
TEST(CheckOpen, AContainerAFirstStartMakesGoneWithEveryCopyIsNamedAndMadeOnlyOnYes)
{
    // Both copies are removed, so no set holds Tiers.tps any more.
    testsupport::TempProgramFolder folder;
    dataWithoutTiers();
    for (const char *n : {"14", "15"})
        ASSERT_TRUE(QFile::remove(folder.file(QString("Sauvegardes/%1 - Tiers.tps").arg(n))));
    // No runs before Yes on the same folder. No makes nothing, so the Yes round still finds the
    // container missing.
    for (const int answer : {NO, YES}) {
        SCOPED_TRACE(answer);
        testsupport::MessageAnswers answers;
        answers.answer(answer, "Fichiers\\Tiers.tps est introuvable");
        // On No, a second box, message 22, is answered OK and the program stops.
        if (answer == NO)
            answers.answer(OK); // message 22: the program ends
        TableSet s(std::make_shared<rt::db::Connection>());
        Table &t = s[TIERS()];
        try {
            CheckOpen(t, 1);
            // Reached only when CheckOpen returned, which only the Yes answer may lead to.
            EXPECT_EQ(answer, YES) << "the program goes on";
        } catch (const testsupport::ProgramStopped &stop) {
            EXPECT_EQ(answer, NO);
            EXPECT_EQ(stop.message, "Erreur création fichier");
        }
        ASSERT_FALSE(answers.shown().empty());
        EXPECT_TRUE(answers.shown()[0].text.contains("Aucune sauvegarde automatique n'en contient de copie"))
            << answers.shown()[0].text.toStdString();
        // The file exists and the table is open after Yes only.
        EXPECT_EQ(QFile::exists(folder.file("Fichiers/Tiers.tps")), answer == YES);
        EXPECT_EQ(t.isOpen(), answer == YES);
    }
}

TEST(CheckOpen, AContainerNeitherAFirstStartMakesNorASetHoldsIsMadeWithoutAWord)
{
    // The agenda, made on its first use, beside data that hold every other
    // container.
    testsupport::TempProgramFolder folder;
    ASSERT_EQ(creerDonneesElevage(), 0);
    testsupport::MessageAnswers answers; // no box may open
    TableSet s(std::make_shared<rt::db::Connection>());
    Table &t = s[AGENDA()];
    // With create 1, the agenda's container is made and opened without any box, unlike Tiers.tps
    // in the tests above.
    CheckOpen(t, 1);
    EXPECT_TRUE(t.isOpen());
    EXPECT_TRUE(answers.shown().empty());
}
