// The register of invoices written to PDF for 1 000 and for 10 000 invoices,
// each with its client and a puppy or goods looked up: the total time must
// grow with the number of invoices, a ratio near 10.
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "invoicing/invoices/registre_factures.h"
#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/report/await.h"
#include "runtime/storage/tableset.h"

#include "bench/bench_tables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace rt::report;
using rt::db::Table;

namespace {

using bench::fail;
// Forwards to bench::opened so that each table of the fill is reached through the same shared set.
Table &ouverte(rt::db::TableSet &tables, const rt::db::TableDecl &decl) { return bench::opened(tables, decl); }

// Replaces the contents of TIERS, CHIOTS and FACTURES: 100 clients, 100 puppies and `factures`
// invoices are written in one transaction and committed, then the three tables are closed. The
// second call therefore leaves 10 000 invoices, not 11 000.
void fill(rt::db::TableSet &tables, int factures)
{
    Table &tie = ouverte(tables, common::TIERS());
    Table &cht = ouverte(tables, common::CHIOTS());
    Table &fac = ouverte(tables, common::FACTURES());
    // The tables are emptied before the transaction begins, so each size starts from zero rows.
    tie.empty();
    cht.empty();
    fac.empty();
    if (tables.begin({&tie, &cht, &fac}) != 0)
        fail("transaction");
    // There are always 100 clients and 100 puppies, whatever the invoice count, so the tables that
    // are looked up keep the same size at both sizes.
    for (int id = 1; id <= 100; ++id) {
        tie.record().clear();
        tie.setInteger(QStringLiteral("ID"), id);
        tie.setText(QStringLiteral("NOM"), QStringLiteral("Client %1").arg(id));
        tie.setText(QStringLiteral("VILLE"), QStringLiteral("Cergy"));
        cht.record().clear();
        cht.setInteger(QStringLiteral("ID"), id);
        cht.setText(QStringLiteral("NOM"), QStringLiteral("Chiot %1").arg(id));
        cht.setText(QStringLiteral("RACE"), QStringLiteral("Beagle"));
        if (tie.add() != 0 || cht.add() != 0)
            fail("add");
    }
    const std::int32_t debut = rt::date::fromQDate(QDate(2020, 1, 1));
    for (int n = 1; n <= factures; ++n) {
        fac.record().clear();
        fac.setInteger(QStringLiteral("NUM_FACT"), n);
        // The offset (n * 7919) % 2000 spreads dates over 0..1999 after the start and breaks their
        // order. For example, n = 1 gives 1919 and n = 2 gives 1838.
        fac.setInteger(QStringLiteral("DATE_FACT"), debut + (n * 7919) % 2000);
        // 1 + n % 100 stays within 1..100, so every invoice names an existing client. For example,
        // n = 100 gives client 1.
        fac.setInteger(QStringLiteral("NUM_CLI_FACT"), 1 + n % 100);
        fac.setText(QStringLiteral("FICHIERORIGINE"), n % 2 ? QStringLiteral("C") : QStringLiteral("M"));
        // Odd invoices are "C" and point at an existing puppy (1..100). Even invoices are "M" with
        // 999999, an ID that no puppy row is given.
        fac.setInteger(QStringLiteral("ID_CHIEN"), n % 2 ? 1 + n % 100 : 999999);
        fac.setText(QStringLiteral("NOMCHIEN"), QStringLiteral("Croquettes"));
        fac.setInteger(QStringLiteral("TOTAL_FACT"), 10000 + n);
        if (fac.add() != 0)
            fail("add invoice");
    }
    if (tables.commit() != 0)
        fail("commit");
    // Closing after the commit leaves no table of the fill open while the timed print runs.
    for (Table *t : {&tie, &cht, &fac})
        t->close();
}

// This is filled by the coroutine and polled by seconds. done is set only after result is
// assigned.
struct Issue {
    bool done = false;
    Result result;
};

// The print is awaited and its result is stored before done is raised, so the poller never reads a
// result that has not been assigned yet.
rt::Task<> print(rt::Context &ctx, Ui *ui, ProgressView *progress, Issue *out)
{
    out->result = co_await invoicing::Impression_ListeFactures(ctx, invoicing::SortieRapport{ui, progress});
    out->done = true;
}

// The timer starts before the context does, so the measure covers the start, the whole print and
// the polling of the event loop.
double seconds(const QString &file)
{
    Unattended ui;
    ui.fileName = file;
    SilentProgress progress;
    Issue out;
    rt::Contexts contexts;
    QElapsedTimer t;
    t.start();
    contexts.start([&](rt::Context &c) { return print(c, &ui, &progress, &out); });
    // The event loop is run until the coroutine raises done. With WaitForMoreEvents, each call
    // blocks for at most 50 ms when idle.
    while (!out.done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (!out.result.output)
        fail("no output");
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // This defaults to the offscreen platform unless the caller has chosen one, so the bench needs
    // no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // The program and data folders live in the temporary directory, which is removed when folder
    // is destroyed at the end of main.
    rt::paths::setProgramFolder(folder.path());
    if (!rt::paths::ensureDataFolders() || common::creerDonneesElevage() != 0 || common::creerDonneesGestion() != 0)
        fail("data folder");
    const QString file = folder.filePath(QStringLiteral("registre.pdf"));
    rt::db::TableSet tables;
    fill(tables, 1000);
    const double small = seconds(file);
    // Refilling replaces the 1 000 invoices. Both prints write to the same PDF path, each
    // overwriting the last.
    fill(tables, 10000);
    const double large = seconds(file);
    std::printf("invoice_register_s_1000 %.3f\n", small);
    std::printf("invoice_register_s_10000 %.3f\n", large);
    // Per the header, a value near 10 means the time grows linearly with the invoices.
    std::printf("invoice_register_ratio_10000_vs_1000 %.3f\n", large / small);
    return 0;
}
