// The list of third parties on 1 000 and 100 000 of them: a page read in
// the name order, the page of a letter tab, the page of the tab
// "Propriétaires" under a letter, and a two-letter type-ahead. A page read
// must cost about the same whatever the size of the table; the reset with
// its count and stops (measured apart) reads the whole selection and grows
// with it.
#include "common/tables/declarations.h"
#include "runtime/list/browser.h"
#include "runtime/list/letter_tabs.h"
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

constexpr int kPage = 20;

using bench::medianMicros;
using bench::randomName;

struct Figures {
    double page = 0, letter = 0, ownersLetter = 0, search = 0, count = 0;
};

Figures measure(int count)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    Figures f;
    rt::db::TableSet set;
    Table &t = set[common::TIERS()];
    t.create();
    t.open();
    QRandomGenerator rng(7);
    for (int i = 1; i <= count; ++i) {
        if (i % 10000 == 1)
            set.begin({&t});
        t.record().clear();
        t.setInteger("ID", i);
        t.setText("NOM", randomName(rng));
        t.setText("PRENOM", randomName(rng));
        t.setText("CODEPOSTAL", QString::number(10000 + int(rng.bounded(80000))));
        t.setText("PROPRIETAIRE", i % 3 ? QStringLiteral("1") : QStringLiteral("0"));
        if (t.add())
            std::fprintf(stderr, "add failed: %s\n", qPrintable(t.error().driverText));
        if (i % 10000 == 0 || i == count)
            set.commit();
    }
    const auto &d = common::TIERS();
    Browser b(t);
    b.setPageSize(kPage);
    Browser::Setup nom;
    nom.key = d.keyIndex("KEY_NOM");
    nom.stops = {StopsKind::Text, field(d, "NOM"), 20};
    nom.search = {SearchKind::Text, field(d, "NOM")};
    Browser::Setup letter = nom;
    letter.condition = letterCondition(11, field(d, "NOM")); // "K"
    Browser::Setup owners;
    owners.key = d.keyIndex("KEY_PROPRIETAIRE");
    owners.condition = Cond::equal(field(d, "PROPRIETAIRE"), "1", Case::Exact) && letterCondition(11, field(d, "NOM"));
    owners.search = {SearchKind::Text, field(d, "PROPRIETAIRE")};

    b.setSetup(nom);
    b.readPage(Browser::Start::Top);
    f.count = medianMicros(5, [&] { b.reset(Browser::Start::Top); });
    f.page = medianMicros(101, [&] {
        b.scroll(Browser::Scroll::PageDown);
        if (!b.pageFull() || b.thumb() == 100)
            b.readPage(Browser::Start::Top);
    });
    b.setSetup(letter);
    f.letter = medianMicros(21, [&] { b.readPage(Browser::Start::Top); });
    b.setSetup(owners);
    f.ownersLetter = medianMicros(21, [&] { b.readPage(Browser::Start::Top); });
    b.setSetup(nom);
    b.readPage(Browser::Start::Top);
    f.search = medianMicros(101, [&] {
        b.clearSearch();
        b.type(u'K');
        b.type(u'L');
    });
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Figures small = measure(1000);
    const Figures large = measure(100000);
    const auto line = bench::printRatio;
    line("page_down_name_order", small.page, large.page);
    line("letter_tab_first_page", small.letter, large.letter);
    line("owners_tab_letter_first_page", small.ownersLetter, large.ownersLetter);
    line("type_ahead_two_letters", small.search, large.search);
    line("reset_with_count_and_stops", small.count, large.count);
    std::printf("third_parties_page_ratio_100k_vs_1k %.2f\n", large.page / small.page);
    return 0;
}
