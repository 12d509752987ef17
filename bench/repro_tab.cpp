// The reproduction tab of a female with 20 heats and 40 progesterone tests,
// opened (the form on her record, then the tab chosen: statistics, totals,
// lists, chart) while the heat and test tables hold 1 000 and then 100 000
// rows of other females. What the tab reads follows her own rows through
// their keys: the ratio should stay near 1.
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/context.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include "bench/bench_common.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// kChaleurs heats of the female, each given two tests, make kTests = 40 tests.
constexpr qint32 kFemelle = 1;
constexpr int kChaleurs = 20, kTests = 40;

using bench::waitUntil;

// Opens REPRODUCTEURS, CHALEURS and PROGESTERONE and adds the female outside the transaction. Her
// heats and tests and `autres` heats of other females, each with one test, are then written in one
// transaction, and all three tables are closed.
void remplir(rt::db::TableSet &set, int autres)
{
    rt::db::Table &rep = set[common::REPRODUCTEURS()];
    rt::db::Table &cha = set[common::CHALEURS()];
    rt::db::Table &pgt = set[common::PROGESTERONE()];
    for (rt::db::Table *t : {&rep, &cha, &pgt})
        t->open();
    rep.record().clear();
    rep.setInteger("ID", kFemelle);
    rep.setText("NOM", "Perle");
    rep.setText("SEXE", "F");
    rep.setText("RACE", "Beagle");
    rep.setText("PRESENTELEVAGE", "E");
    rep.add();
    set.begin({&cha, &pgt});
    // Both lambdas share these counters, so IDs run consecutively across the female's rows and the
    // others' rows.
    qint32 id = 0, test = 0;
    const qint32 debut = 80000;
    auto chaleur = [&](qint32 chienne, qint32 jour) {
        cha.record().clear();
        cha.setInteger("ID", ++id);
        cha.setInteger("IDCHIEN", chienne);
        cha.setInteger("DATEPROOESTRUS", jour);
        cha.setInteger("DATEOESTRUS", jour + 12);
        cha.add();
    };
    // Test k is sampled 2 + k days after the heat start, with a rate of 100 + 150k. For example, k
    // = 1 gives day +3 and 250.
    auto progesterone = [&](qint32 chienne, qint32 heat, qint32 jour, int k) {
        pgt.record().clear();
        pgt.setInteger("ID", ++test);
        pgt.setInteger("IDCHIENNE", chienne);
        pgt.setInteger("IDCHALEUR", heat);
        pgt.setInteger("DATEPROOESTRUS", jour);
        pgt.setInteger("DATEPRELEVEMENT", jour + 2 + k);
        pgt.setInteger("ECART", 2 + k);
        pgt.setInteger("TAUX", 100 + 150 * k);
        pgt.add();
    };
    for (int i = 0; i < kChaleurs; ++i) {
        chaleur(kFemelle, debut + 180 * i);
        // Here id is the heat that chaleur has just added, so both tests belong to it.
        progesterone(kFemelle, id, debut + 180 * i, 0);
        progesterone(kFemelle, id, debut + 180 * i, 1);
    }
    for (int i = 0; i < autres; ++i) {
        // Ten heats per other female, starting from female 2. For example, i = 0..9 gives female
        // 2, so 1 000 rows cover females 2..101.
        const qint32 chienne = 2 + i / 10;
        chaleur(chienne, debut + 180 * (i % 10));
        // One test per other heat, with k cycling through 0..7.
        progesterone(chienne, id, debut + 180 * (i % 10), i % 8);
    }
    set.commit();
    for (rt::db::Table *t : {&rep, &cha, &pgt})
        t->close();
}

// Loads the female through KEY_ID, sets a Change request, and runs the breeding-animal form by
// procedure name. done is raised only after the procedure returns.
rt::Task<> ouvrir(rt::Context &ctx, bool *done)
{
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    t.open();
    t.record().clear();
    t.setInteger("ID", kFemelle);
    t.get("KEY_ID");
    ctx.GLOBALREQUEST = rt::request::Change;
    co_await common::callProcedure(ctx, QStringLiteral("MAJ_Reproducteurs"));
    *done = true;
}

// Each size uses a new temporary folder. The result is the median of nine timed openings, in
// milliseconds, or -1 if the tab widget is never found.
double mesurer(int autres)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    common::creerDonneesElevage();
    {
        rt::db::TableSet set;
        remplir(set, autres);
    }
    std::vector<double> temps;
    for (int run = 0; run < 9; ++run) {
        rt::Contexts contexts;
        bool done = false;
        QElapsedTimer t;
        t.start();
        const int n = contexts.start([&done](rt::Context &c) { return ouvrir(c, &done); }, QStringLiteral("bench"));
        QWidget *form = nullptr;
        // Waits until the context's window is visible and is the MAJ_Reproducteurs form.
        waitUntil([&] {
            rt::Context *c = contexts.find(n);
            form = c ? c->window() : nullptr;
            return form && form->isVisible() && form->objectName() == QStringLiteral("MAJ_Reproducteurs");
        });
        auto *onglets = form ? form->findChild<QTabWidget *>(QStringLiteral("CURRENTTAB")) : nullptr;
        if (!onglets)
            return -1;
        onglets->setCurrentIndex(4); // "Reproduction"
        // One pass of the event loop handles what the tab change posted before the time is read.
        QCoreApplication::processEvents();
        temps.push_back(double(t.nsecsElapsed()) / 1e6);
        // Closing the form and waiting for the procedure to end happen after the time is taken, so
        // they are not measured.
        form->close();
        waitUntil([&] { return done; });
    }
    std::sort(temps.begin(), temps.end());
    // With nine sorted times, index 4 is the median.
    return temps[temps.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZK_STORAGE_SYNC", "OFF");
    QApplication app(argc, argv);
    // Every message is printed to stderr and answered Ok, so no box blocks the run.
    rt::msg::setHook([](const rt::msg::Box &box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return int(rt::msg::Ok);
    });
    const double petit = mesurer(1000);
    const double grand = mesurer(100000);
    std::printf("repro_tab_ms_1k %.2f\n", petit);
    std::printf("repro_tab_ms_100k %.2f\n", grand);
    std::printf("repro_tab_ratio_100k_vs_1k %.2f\n", petit > 0 ? grand / petit : 0.0);
    return 0;
}
