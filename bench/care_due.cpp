// What falls due, on 1 000 and 100 000 care records spread over twenty
// years, each joined to its breeding animal or its puppy by its origin
// letter: the marking of a month of the care calendar (three one-row
// searches a day), the due list of one day (its count and first page), and
// the reset of past renewals over the whole table. The month and the list
// must cost about the same whatever the number of cares; the reset reads
// every care and grows with the table.
#include "common/tables/declarations.h"
#include "kennel/health/raz_periodicite.h"
#include "kennel/health/soins_dus.h"
#include "runtime/date.h"
#include "runtime/list/browser.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include "bench/bench_common.h"

#include <cstdio>

using namespace rt::list;
using rt::db::Table;

namespace {

constexpr int kAnimals = 500;
constexpr int kDays = 20 * 365;

struct Figures {
    double month = 0, list = 0, reset = 0;
};

Figures measure(int count)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    rt::db::TableSet set;
    Table &soins = set[common::SOINS()];
    Table &rep = set[common::REPRODUCTEURS()];
    Table &cht = set[common::CHIOTS()];
    Table &sai = set[common::SAILLIES()];
    Table &cha = set[common::CHALEURS()];
    for (Table *t : {&soins, &rep, &cht, &sai, &cha}) {
        t->create();
        t->open();
    }
    const qint32 first = rt::date::today() - kDays / 2;
    QRandomGenerator rng(7);
    set.begin({&rep, &cht, &sai, &cha});
    for (int i = 1; i <= kAnimals; ++i) {
        rep.record().clear();
        rep.setInteger("ID", i);
        rep.setText("NOM", bench::randomName(rng));
        rep.setText("PRESENTELEVAGE", i % 4 ? QStringLiteral("O") : QStringLiteral("N"));
        rep.add();
        cht.record().clear();
        cht.setInteger("ID", i);
        cht.setText("NOM", bench::randomName(rng));
        cht.setInteger("ID_CLIENT", i % 2 ? 0 : 1);
        cht.add();
        sai.record().clear();
        sai.setInteger("ID", i);
        sai.setInteger("IDCHIENNE", i);
        sai.setInteger("DATEPREVISIONMISEBAS", first + int(rng.bounded(kDays)));
        sai.add();
        cha.record().clear();
        cha.setInteger("ID", i);
        cha.setInteger("IDCHIEN", i);
        cha.setInteger("DATEPROCHAINESCHALEURS", first + int(rng.bounded(kDays)));
        cha.add();
    }
    set.commit();
    for (int i = 1; i <= count; ++i) {
        if (i % 10000 == 1)
            set.begin({&soins});
        soins.record().clear();
        soins.setInteger("ID", i);
        soins.setInteger("IDCHIEN", 1 + int(rng.bounded(kAnimals)));
        soins.setText("FICHIERORIGINE", i % 3 ? QStringLiteral("R") : QStringLiteral("C"));
        soins.setInteger("DATERENOUVELLEMENT", first + int(rng.bounded(kDays)));
        soins.setInteger("PERIODICITE", 30);
        soins.setText("PATHOLOGIE", bench::randomName(rng));
        if (soins.add())
            std::fprintf(stderr, "add failed: %s\n", qPrintable(soins.error().driverText));
        if (i % 10000 == 0 || i == count)
            set.commit();
    }

    Figures f;
    const qint32 month = rt::date::firstOfMonth(rt::date::today());
    kennel::soinsdus::RechercheJour search(soins, rep, cht, sai, cha);
    f.month = bench::medianMicros(7, [&] {
        kennel::soinsdus::Jour j;
        for (int d = 0; d < 31; ++d)
            search.chercher(month + d, j);
    });

    Browser list(soins);
    kennel::soinsdus::joindreAnimal(list.view(), rep, cht);
    list.setPageSize(10);
    Browser::Setup s;
    s.key = common::SOINS().keyIndex(QStringLiteral("KEY_DATERENOUVELLEMENT"));
    s.condition = Cond::equal(field(common::SOINS(), "DATERENOUVELLEMENT"), std::int64_t{month + 3}) &&
                  kennel::soinsdus::animalPresent(list.view());
    list.setSetup(s);
    f.list = bench::medianMicros(21, [&] { list.reset(Browser::Start::Top); });

    QElapsedTimer t;
    t.start();
    kennel::RazPeriodicite raz(set, soins, rt::date::today());
    while (raz.suivant()) {
    }
    f.reset = double(t.nsecsElapsed()) / 1000.0;
    if (raz.erreur())
        std::fprintf(stderr, "reset failed: %d\n", raz.erreur());
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Figures small = measure(1000);
    const Figures large = measure(100000);
    bench::printRatio("care_due_month", small.month, large.month);
    bench::printRatio("care_due_day_list", small.list, large.list);
    bench::printRatio("care_due_reset_whole_table", small.reset, large.reset);
    return 0;
}
