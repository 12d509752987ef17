// The descendants of one animal among 10 000 and 100 000 breeding animals
// and puppies (half of each), and the bulk photo check over the same
// tables with one photo in fifty on disk (each update is one synced
// write: the check's time is mostly theirs), without windows. Both read each
// table once: their time must grow with the tables, the ratio near 10.
#include "common/tables/declarations.h"
#include "kennel/animal/photo.h"
#include "kennel/pedigree/lignees.h"
#include "kennel/pedigree/verifie_photos.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using rt::db::Table;

namespace {

struct Mesure {
    double descendance = 0, photos = 0;
};

Mesure measure(int count)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    const int animaux = count / 2;
    {
        rt::db::TableSet set;
        Table &rep = set[common::REPRODUCTEURS()], &cht = set[common::CHIOTS()];
        for (Table *t : {&rep, &cht}) {
            t->create();
            t->open();
        }
        set.begin({&rep, &cht});
        for (int i = 1; i <= animaux; ++i) {
            rep.record().clear();
            rep.setInteger("ID", i);
            rep.setText("NOM", QStringLiteral("Chien %1").arg(i));
            rep.setText("AFFIXE", QStringLiteral("du Val"));
            rep.setText("SEXE", i % 2 ? QStringLiteral("M") : QStringLiteral("F"));
            rep.setInteger("PEREID", i > 100 ? 1 + (i * 7) % 100 : 0); // the first hundred are the parents
            rep.setInteger("MEREID", i > 100 ? 2 + (i * 11) % 98 : 0);
            rep.add();
            cht.record().clear();
            cht.setInteger("ID", i);
            cht.setText("NOM", QStringLiteral("Chiot %1").arg(i));
            cht.setText("SEXE", QStringLiteral("F"));
            cht.setInteger("ID_PERE", 1 + (i * 13) % 100);
            cht.setInteger("ID_MERE", 2 + (i * 17) % 98);
            cht.add();
            if (i % 50 == 0)
                QFile(rt::paths::resolve(QStringLiteral("Photos")) + QStringLiteral("/Chien %1 du Val.jpg").arg(i))
                    .open(QIODevice::WriteOnly);
        }
        set.commit();
    }
    Mesure m;
    rt::db::TableSet set;
    for (const rt::db::TableDecl *d : {&common::CHIOTS(), &common::REPROD_ALIAS2(), &common::REPRODUCTEURS()})
        set[*d].open();
    QElapsedTimer timer;
    timer.start();
    const kennel::lignee::Descendance d = kennel::lignee::descendance(set, 8);
    m.descendance = double(timer.nsecsElapsed()) / 1000.0;
    if (d.vide())
        std::fprintf(stderr, "no descendants\n");

    timer.restart();
    const kennel::photo::DossierPhotos dossier;
    kennel::lignee::VerificationPhotos v(set[common::REPRODUCTEURS()], dossier);
    v.attendus();
    while (v.suivant() == kennel::lignee::VerificationPhotos::Pas::Fait) {
    }
    m.photos = double(timer.nsecsElapsed()) / 1000.0;
    if (v.misesAJour() != animaux / 50)
        std::fprintf(stderr, "updated %d of %d\n", v.misesAJour(), animaux / 50);
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Mesure small = measure(10000);
    const Mesure large = measure(100000);
    std::printf("%-34s 10k %10.0f us   100k %10.0f us   ratio %7.2f\n", "descendants of one animal", small.descendance,
                large.descendance, large.descendance / small.descendance);
    std::printf("%-34s 10k %10.0f us   100k %10.0f us   ratio %7.2f\n", "bulk photo check", small.photos,
                large.photos, large.photos / small.photos);
    return 0;
}
