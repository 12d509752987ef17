// Awaiting a report run from a procedure: the procedure waits without a
// nested event loop, resumes with the run's result, and can be ended while
// it waits.
#include "runtime/context.h"
#include "runtime/report/await.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace rt::report;

namespace {

struct Compteur {
    int lignes = 0;
    int niveauMax = 0; // deepest event loop seen while the records are processed
};

Procedure procedure(int n, Compteur &c)
{
    Procedure p;
    p.layout.body = QRectF(0, 20, 280, 170);
    Band d;
    d.name = QStringLiteral("detail");
    d.height = 10;
    d.add(field(2, 1, QStringLiteral("N")));
    p.layout.details.push_back(d);
    auto pos = std::make_shared<int>(0);
    p.read = [pos, n] { return ++*pos <= n ? Read::Record : Read::End; };
    p.step = [pos, &c](Composer &composer) {
        ++c.lignes;
        c.niveauMax = std::max(c.niveauMax, QThread::currentThread()->loopLevel());
        composer.print(QStringLiteral("detail"), {{QStringLiteral("N"), *pos}});
    };
    return p;
}

struct Issue {
    bool fini = false;
    Result result;
};

rt::Task<> attendre(rt::Context &, Procedure p, Options o, Ui *ui, ProgressView *progress, Issue *issue)
{
    issue->result = co_await runAsync(std::move(p), std::move(o), *ui, *progress);
    issue->fini = true;
}

struct Attente : ::testing::Test {
    QTemporaryDir dir;
    Unattended ui;
    SilentProgress progress;
    Compteur compteur;
    Issue issue;
    Options options;
    Attente()
    {
        ui.fileName = dir.filePath(QStringLiteral("a.pdf"));
        options.procedure = QStringLiteral("Impression_Test");
        options.sliceSize = 1;
    }
    void demarrer(rt::Contexts &contexts, int n)
    {
        contexts.start([this, n](rt::Context &c) {
            return attendre(c, procedure(n, compteur), options, &ui, &progress, &issue);
        });
    }
};

} // namespace

TEST_F(Attente, TheProcedureWaitsInTheProgramsOwnLoopAndGetsTheResult)
{
    rt::Contexts contexts;
    demarrer(contexts, 60);
    // Control comes back here while the run goes on, tick by tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return compteur.lignes >= 5; }, 5000));
    EXPECT_FALSE(issue.fini);
    EXPECT_LT(compteur.lignes, 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 10000));
    EXPECT_EQ(compteur.niveauMax, 0); // no nested loop at any time
    EXPECT_EQ(issue.result.outcome, Outcome::Completed);
    EXPECT_EQ(issue.result.records, 60);
    EXPECT_TRUE(issue.result.output);
    EXPECT_TRUE(QFile::exists(ui.fileName));
}

TEST_F(Attente, ARunFinishedBeforeTheWaitResumesAtOnce)
{
    ui.target = std::nullopt; // the chooser is cancelled inside start()
    rt::Contexts contexts;
    demarrer(contexts, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 5000));
    EXPECT_EQ(issue.result.outcome, Outcome::TargetCancelled);
    EXPECT_EQ(compteur.lignes, 0);
}

TEST_F(Attente, EndingTheWaitingProcedureEndsTheRun)
{
    {
        rt::Contexts contexts;
        demarrer(contexts, 100000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return compteur.lignes >= 3; }, 5000));
        ASSERT_FALSE(issue.fini);
    } // the program ends with the report running
    const int lignes = compteur.lignes;
    QTest::qWait(50);
    EXPECT_EQ(compteur.lignes, lignes);
    EXPECT_FALSE(issue.fini);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}
