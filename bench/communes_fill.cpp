// The towns of France shipped with the programs: what their fill costs a
// start. The shipped file's fingerprint (what every start compares with the
// folder's), the list read from the program, the fill of a new data folder (a
// bulk load into the empty table), the fill of a folder whose table holds a
// town of the user's (each town added where no unique key clashes), and the
// start after, which finds the list recorded.
//
// Its figures are a user's in an optimised build; `scripts/build.sh release`
// builds the programs alone, so it is built in a folder of its own
// (docs/communes.md):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZK_BUILD_TESTS=OFF
//   cmake --build build-bench --target bench_communes_fill && build-bench/bench/bench_communes_fill
#include "common/tables/communes_livrees.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using common::ListeCommunes;

double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A new data folder as a first start leaves it, before the towns.
struct Dossier {
    Dossier()
    {
        rt::paths::setProgramFolder(dir.path());
        rt::paths::ensureDataFolders();
        common::creerDonneesElevage();
    }
    QTemporaryDir dir;
};

double remplir(const ListeCommunes &liste, bool uneVilleAVous)
{
    Dossier d;
    if (uneVilleAVous) {
        rt::db::TableSet set;
        rt::db::Table &t = set[common::COMMUNES()];
        t.open();
        t.record().clear();
        t.setText("CP", "69003");
        t.setText("VILLE", "LYON");
        t.setText("LIEU", "Lyon (69)");
        t.add();
    }
    QElapsedTimer t;
    t.start();
    const common::RemplissageCommunes r = common::completerCommunes(liste);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (r.etat != common::RemplissageCommunes::Etat::Faite)
        std::fprintf(stderr, "fill failed: %s\n", qPrintable(r.erreur));
    return ms;
}

// A start on a folder that records the list: livrerCommunes as the
// programs call it.
double dejaFaite(const ListeCommunes &liste)
{
    Dossier d;
    common::completerCommunes(liste);
    std::vector<double> v;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        common::livrerCommunes();
        v.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return medianMs(v);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer t;
    t.start();
    common::empreinteCommunesLivrees();
    const double empreinte = double(t.nsecsElapsed()) / 1e6;
    t.start();
    const ListeCommunes &toutes = common::communesLivrees();
    const double lecture = double(t.nsecsElapsed()) / 1e6;
    std::vector<double> neuf, existant;
    for (int i = 0; i < 5; ++i) {
        neuf.push_back(remplir(toutes, false));
        existant.push_back(remplir(toutes, true));
    }
    std::printf("communes_rows %zu\n", toutes.lignes.size());
    std::printf("communes_fingerprint_first_call_ms %.1f\n", empreinte);
    std::printf("communes_read_from_program_ms %.1f\n", lecture);
    std::printf("communes_fill_new_folder_ms %.1f\n", medianMs(neuf));
    std::printf("communes_fill_with_a_users_town_ms %.1f\n", medianMs(existant));
    std::printf("communes_start_when_recorded_ms %.2f\n", dejaFaite(toutes));
    return 0;
}
