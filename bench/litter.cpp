// A litter of 8 confirmed then deleted through the whelping form (the
// whelping, the heat's flag, 8 puppies with their register entries and
// owner links in one transaction, then their removal in the delete's),
// while CHIOTS, LIVREES and REPROD_PROP hold 1 000 and then 100 000 rows of
// other dogs. Every read goes through a key: the ratio should stay near 1.
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/reproduction/maj_misebas.h"
#include "runtime/context.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include "bench/bench_common.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// These are fixed IDs for the one female, her sire, her heat and the mating. kJour is the base day
// from which the heat and mating dates are offset.
constexpr qint32 kFemelle = 1, kEtalon = 2, kChaleur = 1, kSaillie = 1;
constexpr qint32 kJour = 80000;

using bench::waitUntil;

// Opens six tables and writes the female, the sire, one heat and one mating outside any
// transaction. It then writes `autres` unrelated rows to each of CHIOTS, LIVREES and REPROD_PROP
// in a single transaction, and closes all six tables.
void remplir(rt::db::TableSet &set, int autres)
{
    using namespace common;
    rt::db::Table &rep = set[REPRODUCTEURS()], &cha = set[CHALEURS()], &sai = set[SAILLIES()];
    rt::db::Table &cht = set[CHIOTS()], &les = set[LIVREES()], &rpt = set[REPROD_PROP()];
    for (rt::db::Table *t : {&rep, &cha, &sai, &cht, &les, &rpt})
        t->open();
    for (const auto &[id, sexe] : {std::pair{kFemelle, "F"}, std::pair{kEtalon, "M"}}) {
        rep.record().clear();
        rep.setInteger("ID", id);
        rep.setText("NOM", id == kFemelle ? "Perle" : "Rex");
        rep.setText("SEXE", sexe);
        rep.setText("RACE", "Beagle");
        rep.add();
    }
    cha.record().clear();
    cha.setInteger("ID", kChaleur);
    cha.setInteger("IDCHIEN", kFemelle);
    cha.setInteger("DATEPROOESTRUS", kJour);
    cha.add();
    sai.record().clear();
    sai.setInteger("ID", kSaillie);
    sai.setInteger("IDCHIENNE", kFemelle);
    sai.setInteger("IDCHALEURS", kChaleur);
    sai.setInteger("IDMALEREPRODUCTEUR", kEtalon);
    // The mating is 12 days after the heat start, and the whelping is expected 74 days after it.
    sai.setInteger("DATESAILLIE", kJour + 12);
    sai.setInteger("DATEPREVISIONMISEBAS", kJour + 74);
    sai.add();
    // Only the three bulk tables are in the transaction; the four single rows above were added
    // before it began.
    set.begin({&cht, &les, &rpt});
    for (int i = 1; i <= autres; ++i) {
        cht.record().clear();
        cht.setInteger("ID", i);
        // 1000 + i / 8 groups eight puppies per heat ID starting at 1000, never kChaleur. For
        // example, i = 1..7 gives 1000 and i = 8 gives 1001.
        cht.setInteger("IDCHALEURS", 1000 + i / 8);
        cht.setText("NOM", QStringLiteral("Chiot %1").arg(i));
        cht.setText("SEXE", i % 2 ? "M" : "F");
        cht.add();
        les.record().clear();
        les.setInteger("ID", i);
        // 500000 + i keeps these dogs' IDs far from the female (1) and the sire (2).
        les.setInteger("IDCHIEN", 500000 + i);
        les.setText("FICHIERORIGINE", "C");
        les.setText("NOM", QStringLiteral("Chiot %1").arg(i));
        les.add();
        rpt.record().clear();
        rpt.setInteger("ID", i);
        rpt.setInteger("IDCHIEN", 500000 + i);
        rpt.setInteger("TIERSID", 1);
        rpt.add();
    }
    set.commit();
    for (rt::db::Table *t : {&rep, &cha, &sai, &cht, &les, &rpt})
        t->close();
}

// The whelping form in a context of its own, as the whelping list calls it.
rt::Task<> appeler(rt::Context &ctx, int requete, bool *fini)
{
    using namespace common;
    // Each record the form needs is loaded by a keyed read in the context's own table set: the
    // female, her heat and the mating.
    rt::db::TableSet &set = ctx.local<rt::db::TableSet>();
    for (const auto &[decl, id] : {std::pair{&REPRODUCTEURS(), kFemelle}, std::pair{&CHALEURS(), kChaleur},
                                   std::pair{&SAILLIES(), kSaillie}}) {
        rt::db::Table &t = set[*decl];
        t.open();
        t.record().clear();
        t.setInteger("ID", id);
        t.get("KEY_ID");
    }
    rt::db::Table &mib = set[MISESBAS()];
    mib.open();
    mib.record().clear();
    // On delete, the whelping row with ID 1 is loaded for removal. On insert, the record stays
    // cleared for the form to fill.
    if (requete == rt::request::Delete) {
        mib.setInteger("ID", 1);
        mib.get("KEY_ID");
    }
    // The request is set after every table is positioned and before the form procedure is awaited.
    ctx.GLOBALREQUEST = requete;
    co_await kennel::reproduction::MAJ_MiseBas(ctx);
    *fini = true;
}

// One confirmation: the form opened, the counts given, OK.
bool confirmer(int requete)
{
    // Starts appeler in a new context and waits until its window is a visible FicheMiseBas. On
    // insert it enters 4 males and 4 females, then presses OK and waits for the procedure to
    // finish. Returns false if the wait ends without a form.
    rt::Contexts contexts;
    bool fini = false;
    const int n = contexts.start([&fini, requete](rt::Context &c) { return appeler(c, requete, &fini); },
                                 QStringLiteral("bench"));
    kennel::reproduction::FicheMiseBas *form = nullptr;
    waitUntil([&] {
        rt::Context *c = contexts.find(n);
        form = c ? dynamic_cast<kennel::reproduction::FicheMiseBas *>(c->window()) : nullptr;
        return form && form->isVisible();
    });
    if (!form)
        return false;
    if (requete == rt::request::Insert)
        for (const char *name : {"NBMALES", "NBFEMELLES"})
            form->findChild<QSpinBox *>(QString::fromLatin1(name))->setValue(4);
    form->ok();
    return waitUntil([&] { return fini; });
}

// Counts the rows of CHIOTS through a fresh set, independent of the contexts used by the form.
qint64 compter()
{
    rt::db::TableSet set;
    rt::db::Table &t = set[common::CHIOTS()];
    t.open();
    return t.records();
}

// Each size gets a new temporary folder, so the 100 000-row run never sees the 1 000-row data. The
// result is the median time, in milliseconds, of seven insert-then-delete rounds, or -1 on any
// failure.
double mesurer(int autres)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    // The kennel data is created before remplir opens its tables.
    common::creerDonneesElevage();
    {
        // The scope destroys this set before the timed rounds begin.
        rt::db::TableSet set;
        remplir(set, autres);
    }
    std::vector<double> temps;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        if (!confirmer(rt::request::Insert))
            return -1;
        // The count between the two confirmations falls inside the timed span.
        const qint64 avec = compter();
        if (!confirmer(rt::request::Delete))
            return -1;
        temps.push_back(double(t.nsecsElapsed()) / 1e6);
        // The litter was made and removed again.
        if (avec != autres + 8 || compter() != autres) {
            std::fprintf(stderr, "litter not made or not removed: %lld\n", (long long)avec);
            return -1;
        }
    }
    std::sort(temps.begin(), temps.end());
    // With seven sorted times, index 3 is the median.
    return temps[temps.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZK_STORAGE_SYNC", "OFF");
    QApplication app(argc, argv);
    // Every message box is answered Ok, so prompts from the form never block the run.
    rt::msg::setHook([](const rt::msg::Box &) { return int(rt::msg::Ok); });
    const double petit = mesurer(1000);
    const double grand = mesurer(100000);
    std::printf("litter_ms_1k %.2f\n", petit);
    std::printf("litter_ms_100k %.2f\n", grand);
    // The guard prints 0.00 when the small run failed (-1) or measured zero.
    std::printf("litter_ratio_100k_vs_1k %.2f\n", petit > 0 ? grand / petit : 0.0);
    return 0;
}
