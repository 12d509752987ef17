// The web site's data chain at 1 000 and at 10 000 breeding animals (with
// matings, puppies, third parties and results in proportion), run as the
// program runs it: six progress windows on the offscreen platform.
#include "bench/bench_common.h"
#include "bench/bench_site.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/website/script_donnees.h"
#include "runtime/context.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// Fills the kennel tables with generated rows in proportion to animaux. The counts are that many
// breeders, min(animaux/2, 60000) matings, twice as many puppies, half as many third parties, as
// many shows and min(animaux, 60000) work results. At 1000 that gives 1000, 500, 2000, 500, 1000
// and 1000 rows. The generator is seeded with animaux, so each size gets the same data on every
// run.
void remplir(int animaux)
{
    rt::db::TableSet set;
    QRandomGenerator rng(animaux);
    const char *races[] = {"Berger", "Beagle", "Caniche", "Setter"};
    const char *presences[] = {"O", "R", "X", "N", "E", "I"};
    // Opens the table and adds IDs 1..n in a single transaction. The record is cleared before each
    // row, so only the fields remplir sets carry values.
    auto ajouter = [&](const rt::db::TableDecl &decl, const std::function<void(rt::db::Table &)> &remplir, int n) {
        rt::db::Table &t = set[decl];
        t.open();
        set.begin({&t});
        for (int i = 1; i <= n; ++i) {
            t.record().clear();
            t.setInteger("ID", i);
            remplir(t);
            t.add();
        }
        set.commit();
    };
    ajouter(common::REPRODUCTEURS(), [&](rt::db::Table &t) {
        t.setText("NOM", bench::randomName(rng) + QString::number(t.integer("ID")));
        t.setText("RACE", QLatin1String(races[rng.bounded(4)]));
        t.setText("SEXE", rng.bounded(2) ? "M" : "F");
        t.setText("PRESENTELEVAGE", QLatin1String(presences[rng.bounded(6)]));
        // Producers are drawn from 1..animaux/5, so at 1000 animals each of 200 producer IDs is
        // shared by about five breeders.
        t.setInteger("PRODUCTEURID", 1 + rng.bounded(animaux / 5));
        // Dates are integer day numbers: today minus 0 to 2999 days.
        t.setInteger("DATENAISSANCE", rt::date::today() - rng.bounded(3000));
    }, animaux);
    ajouter(common::SAILLIES(), [&](rt::db::Table &t) {
        t.setInteger("DATESAILLIE", rt::date::today() - rng.bounded(800));
        t.setInteger("IDCHIENNE", 1 + rng.bounded(animaux));
    }, std::min(animaux / 2, 60000));
    ajouter(common::CHIOTS(), [&](rt::db::Table &t) {
        t.setText("NOM", bench::randomName(rng));
        t.setInteger("DATENAISSANCE", rt::date::today() - rng.bounded(400));
    }, animaux * 2);
    ajouter(common::TIERS(), [&](rt::db::Table &t) { t.setText("NOM", bench::randomName(rng)); }, animaux / 2);
    ajouter(common::EXPOSITIONS(), [&](rt::db::Table &t) {
        t.setInteger("IDCHIEN", 1 + rng.bounded(animaux));
        t.setInteger("DATE", rt::date::today() - rng.bounded(2000));
        t.setMemo("COMMENTAIRES", bench::randomName(rng));
    }, animaux);
    ajouter(common::TRAVAILCONCOURS(), [&](rt::db::Table &t) {
        t.setInteger("IDCHIEN", 1 + rng.bounded(animaux));
        t.setInteger("DATE", rt::date::today() - rng.bounded(2000));
    }, std::min(animaux, 60000));
}

// Each size gets its own temporary program folder with fresh kennel data, so the 10 000 run never
// sees the 1 000 run's tables. The folder is removed when this returns, after the timing. A chain
// that does not finish is reported but still timed.
double mesurer(int animaux)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    common::creerDonneesElevage();
    remplir(animaux);
    return bench::medianMicros(3, [] {
        if (bench::executerChaineSite() != kennel::site::IssueChaine::Terminee)
            std::printf("the chain did not complete\n");
    });
}

} // namespace

int main(int argc, char **argv)
{
    // The platform must be set before QApplication is built, since it is chosen at construction;
    // the progress windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    common::installDataServices();
    const double petit = mesurer(1000);
    const double grand = mesurer(10000);
    // The ratio is grand over petit; 10 would mean cost growing in step with data, for example
    // 50000 us and 500000 us.
    std::printf("%-34s 1k %10.1f us   10k %10.1f us   ratio %7.2f\n", "site data chain", petit, grand, grand / petit);
    return 0;
}
