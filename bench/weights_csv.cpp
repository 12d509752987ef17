// The weights export of 10 000 and 100 000 weighings (ten a puppy, with
// their puppies and parents), without windows, 25 a tranche as the
// progress window runs it. Its time must grow with the number of
// weighings, not faster: the ratio should stay near 10.
#include "common/tables/declarations.h"
#include "kennel/puppies/poids_csv.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using rt::db::Table;

namespace {

// Builds fresh data in its own temporary folder for count weighings, then times only the export
// and returns microseconds.
double measure(int count)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    double micros = 0;
    {
        rt::db::TableSet set;
        Table &rep = set[common::REPRODUCTEURS()], &cht = set[common::CHIOTS()], &chp = set[common::CHIOTS_POIDS()];
        for (Table *t : {&rep, &cht, &chp}) {
            t->create();
            t->open();
        }
        // All rows go in one transaction, committed once after the loops.
        set.begin({&rep, &cht, &chp});
        for (int i = 1; i <= 2; ++i) {
            rep.record().clear();
            rep.setInteger("ID", i);
            rep.setText("NOM", i == 1 ? QStringLiteral("Bella") : QStringLiteral("Max"));
            rep.setText("SEXE", i == 1 ? QStringLiteral("F") : QStringLiteral("M"));
            rep.add();
        }
        // count / 10 puppies with ten weighings each gives count weighings, which is what the
        // check after the export expects.
        const int chiots = count / 10;
        for (int c = 1; c <= chiots; ++c) {
            cht.record().clear();
            cht.setInteger("ID", c);
            cht.setText("NOM", QStringLiteral("Chiot %1").arg(c));
            cht.setText("SEXE", QStringLiteral("F"));
            cht.setInteger("ID_MERE", 1);
            cht.setInteger("ID_PERE", 2);
            cht.add();
            for (int k = 0; k < 10; ++k) {
                chp.record().clear();
                chp.setInteger("IDCHIOT", c);
                // For k = 0..9, (k * 7) % 10 gives 0, 7, 4, 1, 8, 5, 2, 9, 6, 3: ten distinct
                // dates per puppy, added out of date order.
                chp.setInteger("DATEPESEE", 80000 + (k * 7) % 10); // not in the order added
                chp.setInteger("POIDS", 400 + 50 * k);
                chp.add();
            }
        }
        set.commit();
    }
    rt::db::TableSet set;
    for (const rt::db::TableDecl *d : {&common::CHIOTS_POIDS_ALIAS(), &common::CHIOTS_ALIAS(),
                                       &common::REPROD_ALIAS_PERE(), &common::REPROD_ALIAS_MERE()})
        set[*d].open();
    QElapsedTimer timer;
    timer.start();
    rt::csv::Writer w;
    w.open(rt::paths::resolve(kennel::kFichierPoidsCsv));
    kennel::ExportPoids e(set, 0);
    e.attendus();
    int dansTranche = 0;
    // Steps until suivant returns anything but Fait, then validates once more so the last partial
    // tranche is written.
    for (;;) {
        const kennel::ExportPoids::Pas p = e.suivant(w);
        if (p != kennel::ExportPoids::Pas::Fait) {
            e.valider(w);
            break;
        }
        // Validates every 25 steps, as the progress window does.
        if (++dansTranche == 25) {
            dansTranche = 0;
            e.valider(w);
        }
    }
    // Timing stops only after the final valider, so the last tranche is included.
    micros = double(timer.nsecsElapsed()) / 1000.0;
    if (e.exportees() != count)
        std::fprintf(stderr, "exported %lld of %d\n", e.exportees(), count);
    return micros;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double small = measure(10000);
    const double large = measure(100000);
    // Ten times the weighings, so a ratio near 10 means the export grows linearly.
    std::printf("%-34s 10k %10.0f us   100k %10.0f us   ratio %7.2f\n", "weights export", small, large, large / small);
    return 0;
}
