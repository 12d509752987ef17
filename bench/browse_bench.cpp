// The list engine over the breeding animals, 1 000 and 100 000 of them: the
// tab "Tous" opened with its count and its stops, a page down, a two-letter
// type-ahead search and a header order. A page read must cost the same
// whatever the size of the table; the count and the stops read the whole
// view and grow with it.
#include "common/tables/declarations.h"
#include "runtime/list/browser.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include "bench/bench_common.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace rt::list;
using rt::db::Table;

namespace {

// Rows per page, equal for both sizes, so a page read does the same work on each.
constexpr int kPage = 20;

using bench::medianMicros;
using bench::randomName;

// Medians in microseconds for one table size.
struct Figures {
    double open = 0, pageDown = 0, search = 0, sort = 0;
};

// Fills a fresh table in its own temporary folder, then times four list actions on it.
Figures measure(int count)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    Figures f;
    {
        rt::db::TableSet set;
        Table &rep = set[common::REPRODUCTEURS()];
        rep.create();
        rep.open();
        // A fixed seed, restarted on each call: the first 1 000 animals get the same names in both
        // runs.
        QRandomGenerator rng(42);
        for (int i = 1; i <= count; ++i) {
            // Batches of 10 000 inserts per transaction, committed at each multiple of 10 000 or
            // at the last row.
            if (i % 10000 == 1)
                set.begin({&rep});
            rep.record().clear();
            rep.setInteger("ID", i);
            rep.setText("NOM", randomName(rng));
            rep.setText("AFFIXE", randomName(rng));
            rep.setText("RACE", randomName(rng));
            // Two animals in three are marked present (i not a multiple of 3); odd IDs are "F".
            rep.setText("PRESENTELEVAGE", i % 3 ? "O" : "N");
            rep.setText("SEXE", i % 2 ? "F" : "M");
            rep.setInteger("DATENAISSANCE", 70000 + i);
            if (rep.add())
                std::fprintf(stderr, "add failed: %s\n", qPrintable(rep.error().driverText));
            if (i % 10000 == 0 || i == count)
                set.commit();
        }
        const auto &d = common::REPRODUCTEURS();
        Browser b(rep);
        b.setColumns({{"REP:Nom", field(d, "NOM")}, {"REP:Race", field(d, "RACE")}});
        b.setPageSize(kPage);
        Browser::Setup tous;
        // The "Tous" tab: name key order, stops and type-ahead both on NOM.
        tous.key = d.keyIndex("KEY_NOM");
        tous.stops = {StopsKind::Text, field(d, "NOM"), 40};
        tous.search = {SearchKind::Text, field(d, "NOM")};
        b.setSetup(tous);
        // A reset from the top rebuilds the page together with the count and the stops, which is
        // why this figure grows with the table.
        f.open = medianMicros(11, [&] { b.reset(Browser::Start::Top); });
        f.pageDown = medianMicros(201, [&] {
            b.scroll(Browser::Scroll::PageDown);
            // Going back to the top at the end (short page or thumb at 100) keeps each timed run a
            // real page down.
            if (!b.pageFull() || b.thumb() == 100)
                b.scroll(Browser::Scroll::Top);
        });
        f.search = medianMicros(201, [&] {
            // Clearing first makes each run the same two keystrokes from an empty search.
            b.clearSearch();
            b.type(u'K');
            b.type(u'L');
        });
        f.sort = medianMicros(11, [&] {
            b.cycleSort(1);
            // The page is read in the header's order, then clearSort restores key order so the
            // next run starts from the same state.
            b.readPage(Browser::Start::Top);
            b.clearSort();
        });
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Figures small = measure(1000);
    const Figures large = measure(100000);
    const auto line = bench::printRatio;
    line("open_tous_with_count_and_stops", small.open, large.open);
    line("page_down", small.pageDown, large.pageDown);
    line("type_ahead_two_letters", small.search, large.search);
    line("header_order_unindexed_column", small.sort, large.sort);
    // Only the page-down ratio is printed on its own, the figure that should stay near 1.
    std::printf("browse_page_ratio_100k_vs_1k %.2f\n", large.pageDown / small.pageDown);
    return 0;
}
