// Time per page of the printed list of breeding animals written to PDF, for
// 200 and for 5 000 animals, run as the program runs it (in a context, its
// tables, the parents looked up for each line): the cost of a page must not
// grow with the length of the list.
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/register/impressions.h"
#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/report/await.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace rt::report;
using rt::db::Table;

namespace {

// Reports what failed on stderr and ends the bench with status 1.
void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The kennel: its settings record, then `animals` breeding animals present
// or retired, each with a sire and a dam among the first ones.
void fill(rt::db::TableSet &tables, int animals)
{
    // fill is called for every size on the same set, so the table is opened only if it is not open
    // yet.
    Table &zmx = tables[common::PROPRIETAIRES()];
    if (!zmx.isOpen() && zmx.open() != 0)
        fail("settings table");
    // The settings record is read first, then modified, then written back with ecrire; the setText
    // calls act on the record that lire loaded.
    common::EnregistrementParametres settings(zmx);
    if (settings.lire() != 0)
        fail("settings record");
    zmx.setText(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
    zmx.setText(QStringLiteral("PRENOM_RESPONSABLE"), QStringLiteral("Marie"));
    zmx.setText(QStringLiteral("NOM_RESPONSABLE"), QStringLiteral("Durand"));
    zmx.setText(QStringLiteral("PREVISUALISATION"), QStringLiteral("1"));
    if (settings.ecrire() != 0)
        fail("settings write");

    Table &rep = tables[common::REPRODUCTEURS()];
    if (!rep.isOpen() && rep.open() != 0)
        fail("breeding animals table");
    // Emptied on every call, so each size holds exactly `animals` breeding animals.
    rep.empty();
    if (tables.begin({&rep}) != 0)
        fail("transaction");
    for (int id = 1; id <= animals; ++id) {
        rep.record().clear();
        rep.setInteger(QStringLiteral("ID"), id);
        rep.setText(QStringLiteral("NOM"), QStringLiteral("Reproducteur %1").arg(id));
        rep.setText(QStringLiteral("AFFIXE"), QStringLiteral("du Val d'Oise"));
        rep.setText(QStringLiteral("AFFIXEPLACE"), id % 3 ? QStringLiteral("A") : QStringLiteral("B"));
        rep.setText(QStringLiteral("RACE"), QStringLiteral("Berger des Pyrénées"));
        rep.setText(QStringLiteral("VARIETE"), QStringLiteral("à poil long"));
        rep.setText(QStringLiteral("SEXE"), id % 2 ? QStringLiteral("M") : QStringLiteral("F"));
        rep.setText(QStringLiteral("COULEUR"), QStringLiteral("Fauve charbonné"));
        // Birth dates rise by one per ID from 1 January 2015.
        rep.setInteger(QStringLiteral("DATENAISSANCE"), rt::date::fromQDate(QDate(2015, 1, 1)) + id);
        rep.setText(QStringLiteral("IDENTIFICATION_NUM"), QStringLiteral("250269%1").arg(id, 9, 10, QLatin1Char('0')));
        rep.setText(QStringLiteral("LOF_NUM"), QStringLiteral("LOF 2BPY%1").arg(id));
        // Every fifth animal is "R" and the rest are "O".
        rep.setText(QStringLiteral("PRESENTELEVAGE"), id % 5 ? QStringLiteral("O") : QStringLiteral("R"));
        // Animals past the twentieth get a sire among 1..10 and a dam among 11..20, so the parents
        // exist at every size of at least 20. For example, ID 37 gets sire 8 and dam 18. The first
        // twenty have 0.
        rep.setInteger(QStringLiteral("PEREID"), id > 20 ? 1 + id % 10 : 0);
        rep.setInteger(QStringLiteral("MEREID"), id > 20 ? 11 + id % 10 : 0);
        if (rep.add() != 0)
            fail("add");
    }
    if (tables.commit() != 0)
        fail("commit");
}

struct Outcome {
    bool done = false;
    Result result;
};

// The result is stored before done is raised, so the poller reads it only once it is assigned.
rt::Task<> print(rt::Context &ctx, Ui *ui, ProgressView *progress, Outcome *out)
{
    out->result = co_await kennel::Impression_Reproducteurs(ctx, kennel::impression::Sortie{ui, progress});
    out->done = true;
}

// Times one print from the start of the context until done. It fails on no output or zero pages,
// which also keeps the division defined.
double secondsPerPage(const QString &file)
{
    Unattended ui;
    ui.fileName = file;
    SilentProgress progress;
    Outcome out;
    rt::Contexts contexts;
    QElapsedTimer t;
    t.start();
    contexts.start([&](rt::Context &c) { return print(c, &ui, &progress, &out); });
    // The event loop runs until the coroutine finishes, blocking at most 50 ms per idle call.
    while (!out.done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const double s = t.nsecsElapsed() / 1e9;
    if (!out.result.output || out.result.pages == 0)
        fail("no output");
    return s / out.result.pages;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    rt::paths::setProgramFolder(folder.path());
    if (!rt::paths::ensureDataFolders() || common::creerDonneesElevage() != 0)
        fail("data folder");
    const QString file = qEnvironmentVariableIsSet("ZK_BENCH_KEEP") ? qEnvironmentVariable("ZK_BENCH_KEEP")
                                                                   : folder.filePath(QStringLiteral("liste.pdf"));
    rt::db::TableSet tables;

    // fill runs before the loop, so filling is never timed. The fastest of `runs` prints is kept.
    auto best = [&](int animals, int runs) {
        fill(tables, animals);
        double b = 1e9;
        for (int i = 0; i < runs; ++i)
            b = std::min(b, secondsPerPage(file));
        return b;
    };
    // The warm-up's time is discarded.
    best(50, 1); // warm up fonts and caches
    const double small = best(200, 5);
    const double large = best(5000, 3);
    std::printf("report_per_page_ms_200 %.3f\n", small * 1000);
    std::printf("report_per_page_ms_5000 %.3f\n", large * 1000);
    std::printf("report_per_page_ratio_5000_vs_200 %.3f\n", large / small);
    return 0;
}
