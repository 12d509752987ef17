// The towns list `Liste_Communes` of the breeding program over the towns of
// France shipped with the programs (35 636) and over their first 1 000: a
// page down must cost the same whatever the table's size (ratio at most
// 1.5), as the other lists' (browse_bench.cpp).
// The list's header holds its form's fields by QPointer: their classes whole.
#include <QComboBox>
#include <QLineEdit>

#include "kennel/reftables/communes.h"

#include "common/procedures.h"
#include "common/tables/communes_livrees.h"
#include "common/tables/settings.h"
#include "runtime/context.h"
#include "runtime/list/browser.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include "bench/bench_common.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using common::ListeCommunes;
using bench::waitUntil;
using rt::list::Browser;

// A page down in the open list, on its first tab (postcode order).
double pageDown(const ListeCommunes &liste)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    common::creerDonneesElevage();
    common::completerCommunes(liste);
    rt::Contexts contexts;
    const int n = common::startProcedure(contexts, QStringLiteral("Liste_Communes"));
    kennel::reftables::ListeCommunes *w = nullptr;
    waitUntil([&] {
        rt::Context *c = contexts.find(n);
        w = c ? qobject_cast<kennel::reftables::ListeCommunes *>(c->window()) : nullptr;
        return w && w->isVisible() && w->towns().pageFull();
    });
    if (!w || !w->towns().pageFull())
        return -1;
    Browser &b = w->towns();
    const double us = bench::medianMicros(201, [&] {
        b.scroll(Browser::Scroll::PageDown);
        if (!b.pageFull() || b.thumb() == 100)
            b.scroll(Browser::Scroll::Top);
    });
    w->close();
    waitUntil([&] { return contexts.count() == 0; });
    return us;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::msg::setHook([](const rt::msg::Box &box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return int(rt::msg::Ok);
    });
    const ListeCommunes &toutes = common::communesLivrees();
    ListeCommunes mille = toutes;
    mille.lignes.resize(1000);
    mille.empreinte = QStringLiteral("mille");
    const double petit = pageDown(mille), grand = pageDown(toutes);
    std::printf("%-34s 1k %10.1f us   %zuk %8.1f us   ratio %7.2f\n", "liste_communes_page_down", petit,
                toutes.lignes.size() / 1000, grand, grand / petit);
    std::printf("liste_communes_page_ratio_35k_vs_1k %.2f (goal <= 1.5)\n", grand / petit);
    return 0;
}
