// The reset of past renewals, run through its progress window offscreen:
// which cares it clears, its percentages, a cancel and a second run, an
// empty table and a write that fails.
#include "kennel/health/raz_periodicite.h"

#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/progress.h"
#include "tests/kennel/health/health_fixture.h"
#include "tests/support/damaged_container.h"
#include "tests/support/message_answers.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class ResetRenewals : public testsupport::HealthWindows {
protected:
    void TearDown() override
    {
        // The start hooks set by the tests capture their locals by reference, so the hook is
        // cleared before the base teardown and cannot reach a later test with dangling captures.
        rt::ProgressWindow::setStartHook({});
        HealthWindows::TearDown();
    }

    // Runs the reset to its end; its response.
    int run()
    {
        // Each call replaces call_ with a new call of RAZ_Periodicite made with no request. This
        // lets a test run the reset twice and read the second response.
        call_ = formtest::start(
            contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("RAZ_Periodicite")); },
            rt::request::None);
        EXPECT_TRUE(finished());
        return call_->response;
    }

    // n cares of animal 1, renewed `day` with a periodicity of 30 days.
    void cares(int n, qint32 day)
    {
        // Ids run from 1 to n, all on the same animal. The stored and resetCount helpers read back
        // ids in the same 1-based range.
        for (int i = 1; i <= n; ++i)
            data.care({.id = i, .chien = 1, .renouvellement = day, .more = {{"PERIODICITE", 30}}});
    }

    // Holds the two columns the reset writes, read back from storage rather than from the test's
    // own data.
    struct Stored {
        qint64 periodicite, renouvellement;
    };
    Stored stored(int id)
    {
        // The record buffer is cleared so that only ID is set before the KEY_ID lookup. A result
        // other than 0 is a failed lookup, reported with the id through the streamed message.
        rt::db::Table &t = data.table(common::SOINS());
        t.record().clear();
        t.setInteger("ID", id);
        EXPECT_EQ(t.get("KEY_ID"), 0) << id;
        return {t.integer("PERIODICITE"), t.integer("DATERENOUVELLEMENT")};
    }
    int resetCount(int n)
    {
        // Counts ids 1..n whose periodicity is 0. Called with a smaller n it checks only a prefix:
        // resetCount(25) looks at the first slice alone.
        int reset = 0;
        for (int i = 1; i <= n; ++i)
            reset += stored(i).periodicite == 0 ? 1 : 0;
        return reset;
    }
};

} // namespace

TEST_F(ResetRenewals, OnlyCaresBeforeTodayLoseTheirRenewal)
{
    // A care counts as past when its renewal day is before today. Day 0 falls in that rule and is
    // reset too, while today and tomorrow keep both 30 and their day.
    const qint32 today = rt::date::today();
    const struct {
        qint32 renewal;
        bool reset;
    } cases[] = {{today - 1, true}, {today, false}, {today + 1, false}, {0, true}, {today - 400, true}};
    int id = 1;
    for (const auto &c : cases)
        data.care({.id = id++, .chien = 1, .renouvellement = c.renewal, .more = {{"PERIODICITE", 30}}});
    EXPECT_EQ(run(), rt::response::Completed);
    id = 1;
    for (const auto &c : cases) {
        // The trace shows the offset from today, for example -1, 0 or 1. The zero-renewal case
        // prints minus today's day number.
        SCOPED_TRACE(c.renewal - today);
        const Stored s = stored(id++);
        EXPECT_EQ(s.periodicite, c.reset ? 0 : 30);
        EXPECT_EQ(s.renouvellement, c.reset ? 0 : c.renewal);
    }
}

TEST_F(ResetRenewals, TenCaresShowTenToAHundredPercentThenProcessCompleted)
{
    // With 10 past cares, each one cleared is one tenth, so percentChanged fires ten times, from
    // 10% to 100%. The closing signal then adds the final text.
    cares(10, rt::date::today() - 1);
    QStringList lines;
    QString title;
    // The hook runs as each progress window starts. Connecting with the window as context ties
    // both connections to that window's lifetime.
    rt::ProgressWindow::setStartHook([&](rt::ProgressWindow &w) {
        title = w.windowTitle();
        QObject::connect(&w, &rt::ProgressWindow::percentChanged, &w, [&lines, &w] { lines << w.percentText(); });
        QObject::connect(&w, &rt::ProgressWindow::closing, &w, [&lines, &w] { lines << w.percentText(); });
    });
    EXPECT_EQ(run(), rt::response::Completed);
    EXPECT_EQ(title, QStringLiteral("Processing Records"));
    EXPECT_EQ(lines, QStringList({" 10% Completed", " 20% Completed", " 30% Completed", " 40% Completed",
                                  " 50% Completed", " 60% Completed", " 70% Completed", " 80% Completed",
                                  " 90% Completed", "100% Completed", "Process Completed"}));
    EXPECT_EQ(resetCount(10), 10);
}

TEST_F(ResetRenewals, ACancelKeepsTheFirstSliceAndASecondRunFinishes)
{
    // Once the cancel click lands, the run ends Cancelled with exactly 25 of the 60 cleared. With
    // the hook removed, the second run clears the other 35, giving 60.
    cares(60, rt::date::today() - 1);
    rt::ProgressWindow::setStartHook([](rt::ProgressWindow &w) {
        // "Cancel" once the first slice of 25 is counted.
        QObject::connect(&w, &rt::ProgressWindow::percentChanged, &w, [&w] {
            if (w.done() == 25)
                w.cancelButton()->click();
        });
    });
    EXPECT_EQ(run(), rt::response::Cancelled);
    EXPECT_EQ(resetCount(60), 25);
    rt::ProgressWindow::setStartHook({});
    EXPECT_EQ(run(), rt::response::Completed);
    EXPECT_EQ(resetCount(60), 60);
}

TEST_F(ResetRenewals, AnEmptyTableClosesAtOnce)
{
    // The answers object is installed but given no answer. An empty table must end the run
    // Cancelled without showing a single box.
    testsupport::MessageAnswers answers;
    EXPECT_EQ(run(), rt::response::Cancelled);
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ResetRenewals, AFailedWriteIsReportedAndKeepsTheEarlierSlices)
{
    // The trigger is put straight into the SQLite file behind the table. It aborts any update of
    // the row whose ID column is 30, and leaves every other row writable.
    cares(60, rt::date::today() - 1);
    {
        // The storage refuses to change care 30 (the second slice).
        rt::db::Table &t = data.table(common::SOINS());
        const auto &d = common::SOINS();
        // Reads the SQL column that holds the first slot of the declared ID field, found through
        // the declaration.
        const QByteArray id = rt::db::Table::sqlColumn(d.fields()[size_t(d.fieldIndex("ID"))].firstSlot);
        sqlite3 *db = nullptr;
        const QString file = QDir(rt::paths::programFolder()).filePath(QStringLiteral("Fichiers/Sante.tps"));
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        // The table's name inside its own file (the program reads it attached).
        const QByteArray table = t.sqlName().mid(t.sqlName().indexOf('.') + 1);
        const QByteArray sql = "CREATE TRIGGER essai_refus BEFORE UPDATE ON " + table + " WHEN old." + id +
                               " = 30 BEGIN SELECT RAISE(ABORT, 'refusé pour l''essai'); END";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    testsupport::MessageAnswers answers;
    // Only the one update error is answered, with Ok. The run must show exactly one box and end
    // Cancelled.
    answers.answer(rt::msg::Ok, QStringLiteral("Soins_Alias"));
    EXPECT_EQ(run(), rt::response::Cancelled);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].caption, QStringLiteral("Erreur en mise à jour"));
    // The first slice stays reset; the failed one was undone whole.
    EXPECT_EQ(resetCount(25), 25);
    EXPECT_EQ(resetCount(60), 25);
}

TEST_F(ResetRenewals, AReadErrorIsToldAsAReadNamingSoinsAlias)
{
    cares(60, rt::date::today() - 1);
    // The damaged table inside Sante.tps makes the reset fail on reading. The box it shows is
    // captioned "Erreur de lecture", not the caption a failed write gives.
    testsupport::damageTable(folder.file("Fichiers/Sante.tps"), "Soins.tps");
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Soins_Alias"));
    EXPECT_EQ(run(), rt::response::Cancelled);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].caption, QStringLiteral("Erreur de lecture"));
}
