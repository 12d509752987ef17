// The entry list of the bookkeeping window on 5 000 and 100 000 entry lines
// (three journals over four years, each line joined to its account): the
// last page of a journal's year, a page down from the top, and the rebuild
// of the count and the debit and credit totals under the same filter. A
// page must cost about the same on any size (ratio near 1); the totals read
// the whole selection and may grow at most with it (20 times the lines).
#include "common/tables/declarations.h"
#include "invoicing/bookkeeping_window/regles_liste.h"
#include "runtime/date.h"
#include "runtime/list/browser.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include "bench/bench_common.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace rt::list;
using rt::db::Table;

namespace {

// Rows per page read, the same at both table sizes, so the two timings fetch the same amount of
// rows.
constexpr int kPage = 20;

// Medians in microseconds for one table size: the bottom page of the filtered year, one page down,
// and the rebuild of the count and the two amount totals.
struct Figures {
    double last = 0, page = 0, totals = 0;
};

// Each call points the program folder at its own temporary folder and builds the tables there, so
// the 5 000 and 100 000 runs share no data.
Figures measure(int count)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    rt::db::TableSet set;
    Table &lcp = set[common::LIGNESCOMPTABILITE()];
    Table &pc1 = set[common::PLANCOMPTABLE1_ALIAS()];
    lcp.create();
    lcp.open();
    // The chart of accounts is created through its own declaration, then filled and joined through
    // the alias pc1.
    set[common::PLANCOMPTABLE()].create();
    pc1.open();
    const char *journaux[] = {"VVT", "AAC", "TBQ"};
    // Each line takes comptes[i % 5], so every entry line finds a row in the chart when joined.
    const char *comptes[] = {"4110000", "7010000", "6010000", "4010000", "5120000"};
    set.begin({&pc1});
    for (const char *c : comptes) {
        pc1.record().clear();
        pc1.setText("COMPTE", QString::fromLatin1(c));
        pc1.setText("INTITULE", QStringLiteral("Compte %1").arg(QString::fromLatin1(c)));
        pc1.add();
    }
    set.commit();
    const qint32 debut = rt::date::fromYmd(2023, 1, 1);
    for (int i = 1; i <= count; ++i) {
        // Inserts go in transactions of 10 000 lines, opened at i = 1, 10 001, … and committed at
        // each multiple of 10 000 or at the last line; 5 000 lines make one transaction.
        if (i % 10000 == 1)
            set.begin({&lcp});
        lcp.record().clear();
        lcp.setInteger("ID", i);
        // Spreads the lines evenly over 1461 days (four years from 2023-01-01) in ID order; for
        // count = 100 000, i = 50 000 gives day 730, and i * 1461 stays under 2^31 at that size.
        const qint32 date = debut + (i * 1461 / count) % 1461;
        lcp.setInteger("DATEMOUVEMENT", date);
        lcp.setInteger("EXERCICECOMPTABLE", rt::date::year(date));
        // i % 3 picks the journal, so a third of the lines (i a multiple of 3) are "VVT", the
        // journal filtered below.
        lcp.setText("JOURNAL", QString::fromLatin1(journaux[i % 3]));
        lcp.setText("AFFECTATIONCOMPTE", QString::fromLatin1(comptes[i % 5]));
        lcp.setText("LIBELLE", QStringLiteral("Ligne %1").arg(i));
        (void)lcp.record().setDecimal("MONTANTSORTIE", rt::Decimal::fromUnits(i % 2 ? 1250 : 0, 2));
        (void)lcp.record().setDecimal("MONTANTENTREE", rt::Decimal::fromUnits(i % 2 ? 0 : 1250, 2));
        // A failed add is reported and the fill goes on.
        if (lcp.add())
            std::fprintf(stderr, "add failed: %s\n", qPrintable(lcp.error().driverText));
        if (i % 10000 == 0 || i == count)
            set.commit();
    }
    Browser b(lcp);
    b.view().join(pc1, QStringLiteral("AFFECTATIONCOMPTE"), QStringLiteral("COMPTE"));
    b.setPageSize(kPage);
    // The context feeds the window's own filter: journal VVT over the year 2025, one of the four
    // filled years.
    invoicing::liste::Contexte c;
    c.journal = QStringLiteral("VVT");
    c.debut = rt::date::fromYmd(2025, 1, 1);
    c.fin = rt::date::fromYmd(2025, 12, 31);
    Browser::Setup s;
    // Key and condition come from the window's rules for its movement-date tab, so the timed reads
    // are the ones the window makes.
    s.key = common::LIGNESCOMPTABILITE().keyIndex(invoicing::liste::cleOnglet(invoicing::liste::DateMouvement));
    s.condition = *invoicing::liste::filtre(invoicing::liste::DateMouvement, c);
    b.setSetup(s);
    Figures f;
    // A first read before timing, so the bottom-page runs do not include the first open of the
    // selection.
    b.readPage(Browser::Start::Top);
    f.last = bench::medianMicros(51, [&] { b.readPage(Browser::Start::Bottom); });
    b.readPage(Browser::Start::Top);
    f.page = bench::medianMicros(101, [&] {
        b.scroll(Browser::Scroll::PageDown);
        // At the end of the selection the page comes back short, and reading from the top again
        // keeps each run a full page down.
        if (!b.pageFull())
            b.readPage(Browser::Start::Top);
    });
    const auto &d = common::LIGNESCOMPTABILITE();
    f.totals = bench::medianMicros(11, [&] {
        // A false return is printed and the timing still counts.
        if (!b.view().totals({field(d, "MONTANTSORTIE"), field(d, "MONTANTENTREE")}))
            std::fprintf(stderr, "totals failed\n");
    });
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Figures small = measure(5000);
    const Figures large = measure(100000);
    // Printed by hand rather than with printRatio, whose label says 1k, because the small size
    // here is 5k.
    std::printf("%-34s 5k %10.1f us   100k %10.1f us   ratio %7.2f\n", "last_page_of_the_year", small.last,
                large.last, large.last / small.last);
    std::printf("%-34s 5k %10.1f us   100k %10.1f us   ratio %7.2f\n", "page_down_date_order", small.page,
                large.page, large.page / small.page);
    std::printf("%-34s 5k %10.1f us   100k %10.1f us   ratio %7.2f\n", "count_and_totals_rebuild", small.totals,
                large.totals, large.totals / small.totals);
    // The worse of the two page ratios is the one held against the 1.3 goal.
    std::printf("bookkeeping_page_ratio_100k_vs_5k %.2f (goal <= 1.3)\n",
                std::max(large.last / small.last, large.page / small.page));
    // The totals read the whole selection, so 20 (100 000 / 5 000 lines) is the linear bound.
    std::printf("bookkeeping_totals_ratio_100k_vs_5k %.2f (linear: 20)\n", large.totals / small.totals);
    return 0;
}
