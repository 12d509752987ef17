// The invoice list on 1 000 and 100 000 invoices, each with its client
// joined: a page read in the number order, the number typed on "N°.", the
// first page of the "Client" tab, and the reset with its count and stops.
// A page read must cost about the same whatever the number of invoices;
// the count reads the tab's whole selection and grows with it.
#include "bench/bench_common.h"
#include "common/tables/declarations.h"
#include "invoicing/invoices/affiche_factures.h"
#include "runtime/list/browser.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace rt::list;
using invoicing::OngletFactures;
using invoicing::ordreFactures;
using rt::db::Table;

namespace {

constexpr int kPage = 20;
// Invoices draw their client from 1 to 500 with bounded(kClients), so every join finds a client.
constexpr int kClients = 500;

// Medians in microseconds for one invoice count.
struct Figures {
    double page = 0, locate = 0, client = 0, count = 0;
};

// Builds clients and invoices in a fresh temporary folder, then times the list on them.
Figures measure(int count)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    Figures f;
    rt::db::TableSet set;
    Table &tie = set[common::TIERS()];
    Table &fac = set[common::FACTURES()];
    for (Table *t : {&tie, &fac}) {
        t->create();
        t->open();
    }
    // A fixed seed, restarted on each call, so both sizes draw the same sequence.
    QRandomGenerator rng(7);
    set.begin({&tie});
    for (int i = 1; i <= kClients; ++i) {
        tie.record().clear();
        tie.setInteger("ID", i);
        tie.setText("NOM", bench::randomName(rng));
        tie.add();
    }
    set.commit();
    // Invoices go in transactions of 10 000, committed at each multiple of 10 000 or at the last
    // one.
    for (int i = 1; i <= count; ++i) {
        if (i % 10000 == 1)
            set.begin({&fac});
        fac.record().clear();
        // Invoice numbers run 1 to count with no gap, in the same order as the dates.
        fac.setInteger("NUM_FACT", i);
        fac.setText("LIB_FACT", QStringLiteral("FACTURE"));
        // Ten invoices share each date: i = 1 to 9 give 40000, i = 10 to 19 give 40001.
        fac.setInteger("DATE_FACT", 40000 + i / 10);
        fac.setInteger("NUM_CLI_FACT", 1 + int(rng.bounded(kClients)));
        fac.setText("FICHIERORIGINE", QStringLiteral("M"));
        fac.setInteger("ID_CHIEN", 999999);
        fac.setText("NOMCHIEN", bench::randomName(rng));
        if (fac.add())
            std::fprintf(stderr, "add failed: %s\n", qPrintable(fac.error().driverText));
        if (i % 10000 == 0 || i == count)
            set.commit();
    }
    Browser b(fac);
    b.view().join(tie, QStringLiteral("NUM_CLI_FACT"), QStringLiteral("ID"));
    b.setPageSize(kPage);
    b.setSetup(ordreFactures(OngletFactures::Numero, 0));
    // A first read before timing, so the first reset is not also the first open.
    b.readPage(Browser::Start::Top);
    // A reset to the bottom rebuilds the count and stops, so it reads the whole selection.
    f.count = bench::medianMicros(5, [&] { b.reset(Browser::Start::Bottom); });
    // Back to the top so page-down runs start from the first page.
    b.readPage(Browser::Start::Top);
    f.page = bench::medianMicros(101, [&] {
        b.scroll(Browser::Scroll::PageDown);
        // At a short page or thumb 100 the list is read again from the top, keeping each run a
        // full page down.
        if (!b.pageFull() || b.thumb() == 100)
            b.readPage(Browser::Start::Top);
    });
    f.locate = bench::medianMicros(101, [&] {
        // Each run types "500" from an empty search, a number present at both sizes.
        b.clearSearch();
        b.type(u'5');
        b.type(u'0');
        b.type(u'0');
    });
    // The setup switches to the Client tab's order before its first page is timed.
    b.setSetup(ordreFactures(OngletFactures::Client, kClients / 2));
    f.client = bench::medianMicros(21, [&] { b.readPage(Browser::Start::Top); });
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Figures small = measure(1000);
    const Figures large = measure(100000);
    const auto line = bench::printRatio;
    line("page_down_number_order", small.page, large.page);
    line("number_typed_on_tab", small.locate, large.locate);
    line("client_tab_first_page", small.client, large.client);
    line("reset_with_count_and_stops", small.count, large.count);
    // The page-down ratio alone, which should stay near 1 for any invoice count.
    std::printf("invoice_list_page_ratio_100k_vs_1k %.2f\n", large.page / small.page);
    return 0;
}
