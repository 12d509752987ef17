// The care list on 10 000 and 100 000 care records, each row joined to its
// breeding animal or its puppy by its origin letter: the last page of the
// care-date tab (what the list shows at opening), a page down from the
// first row, and a reset with its count. A page read must cost about the
// same whatever the number of records; the count reads the whole tab and
// grows with it.
#include "common/tables/declarations.h"
#include "runtime/list/browser.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include "bench/bench_common.h"

#include <cstdio>

using namespace rt::list;
using rt::db::Table;

namespace {

constexpr int kPage = 20;
constexpr int kAnimals = 500;

struct Figures {
    double lastPage = 0, pageDown = 0, reset = 0;
};

Figures measure(int count)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    rt::db::TableSet set;
    Table &soins = set[common::SOINS()];
    Table &rep = set[common::REPROD_ALIAS3()];
    Table &cht = set[common::CHIOTS_ALIAS()];
    for (Table *t : {&soins, &rep, &cht}) {
        t->create();
        t->open();
    }
    QRandomGenerator rng(11);
    set.begin({&rep, &cht});
    for (int i = 1; i <= kAnimals; ++i) {
        for (Table *t : {&rep, &cht}) {
            t->record().clear();
            t->setInteger("ID", i);
            t->setText("NOM", bench::randomName(rng));
            t->add();
        }
    }
    set.commit();
    for (int i = 1; i <= count; ++i) {
        if (i % 10000 == 1)
            set.begin({&soins});
        soins.record().clear();
        soins.setInteger("ID", i);
        soins.setInteger("IDCHIEN", 1 + int(rng.bounded(kAnimals)));
        soins.setText("FICHIERORIGINE", i % 3 ? QStringLiteral("R") : QStringLiteral("C"));
        soins.setInteger("DATESOIN", 70000 + int(rng.bounded(5000)));
        soins.setText("PATHOLOGIE", bench::randomName(rng));
        if (soins.add())
            std::fprintf(stderr, "add failed: %s\n", qPrintable(soins.error().driverText));
        if (i % 10000 == 0 || i == count)
            set.commit();
    }
    Browser b(soins);
    b.view().join(rep, QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                  View::When{QStringLiteral("FICHIERORIGINE"), QStringLiteral("R")});
    b.view().join(cht, QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                  View::When{QStringLiteral("FICHIERORIGINE"), QStringLiteral("C")});
    b.setPageSize(kPage);
    Browser::Setup dates;
    dates.key = common::SOINS().keyIndex("KEY_DATESOIN");
    b.setSetup(dates);
    Figures f;
    f.reset = bench::medianMicros(5, [&] { b.reset(Browser::Start::Top); });
    f.lastPage = bench::medianMicros(51, [&] { b.readPage(Browser::Start::Bottom); });
    b.readPage(Browser::Start::Top);
    f.pageDown = bench::medianMicros(101, [&] {
        b.scroll(Browser::Scroll::PageDown);
        if (!b.pageFull() || b.thumb() == 100)
            b.readPage(Browser::Start::Top);
    });
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Figures small = measure(10000);
    const Figures large = measure(100000);
    bench::printRatio("care_dates_last_page", small.lastPage, large.lastPage);
    bench::printRatio("care_dates_page_down", small.pageDown, large.pageDown);
    bench::printRatio("care_dates_reset_with_count", small.reset, large.reset);
    std::printf("care_list_page_ratio_100k_vs_10k %.2f\n", large.lastPage / small.lastPage);
    return 0;
}
