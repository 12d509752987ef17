#pragma once
// What falls due on a day, read through the list engine: the cares to renew
// of the animals still in the kennel, the expected heats and the expected
// whelpings. The welcome reminder, the care calendar and the due list all
// ask through these views, so they agree on what counts.
//
// A care counts when its origin letter names an animal still at home: "R"
// a breeding animal whose presence is "O" (present) or "R" (retired), "C" a
// puppy without a buyer (`ID_CLIENT` 0). Any other letter, or an animal that
// no longer exists, never counts. These are conditions of the view over the
// animal joined by the origin letter, so counting and paging stay keyed
// reads whatever the size of the tables.
#include "runtime/list/view.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace rt {
class Context;
}
namespace rt::db {
class TablesInUse;
}

namespace kennel::soinsdus {

// The five tables a window of what falls due reads, the context's own
// instances, opened while the object lives (counted as every procedure
// counts them).
struct Tables {
    explicit Tables(rt::Context &ctx);
    ~Tables();
    rt::db::Table &soins, &reproducteurs, &chiots, &saillies, &chaleurs;

private:
    std::unique_ptr<rt::db::TablesInUse> enUsage_;
};

// The tables of a care view: the care, then its animal by origin letter.
enum { LeSoin = 0, LeReproducteur = 1, LeChiot = 2 };
// The tables of a heat or mating view: the record, then the female.
enum { LaFemelle = 1 };

// Joins to a care view (table 0: SOINS or an alias) the breeding animal
// ("R") and the puppy ("C") its origin letter names.
void joindreAnimal(rt::list::View &soins, rt::db::Table &reproducteurs, rt::db::Table &chiots);
// Joins the female (`femelleField` of table 0) of a heat or mating view.
void joindreFemelle(rt::list::View &v, rt::db::Table &reproducteurs, const QString &femelleField);

// The presence rule over a care view joined by joindreAnimal.
rt::list::Cond animalPresent(const rt::list::View &soins);
// A breeding animal (the view's table `table`) present or retired.
rt::list::Cond femellePresente(const rt::list::View &v, int table = LaFemelle);

// "O" when the care's animal counts, else "N": SQL over the care view and
// the same from a row's records.
rt::list::View::Computed presence(const rt::list::View &soins);
// The full name of the female (affix first when its place is "B"), blank
// when she is gone.
rt::list::View::Computed nomCompletFemelle(const rt::list::View &v);
// The female's breed cut to `longueur` characters.
rt::list::View::Computed raceFemelle(const rt::list::View &v, int longueur);

// The same values from records, for the cells.
bool compte(const rt::db::Record &soin, const rt::db::Record &reproducteur, const rt::db::Record &chiot);
QString nomCompletDe(const rt::db::Record &femelle);
QString raceDe(const rt::db::Record &femelle, int longueur);

// What marks a day of the calendar: the first counting care's origin
// letter ("R" or "C", empty when none), an expected whelping and an
// expected heat of a female still at home.
struct Jour {
    QString soin;
    bool miseBas = false;
    bool chaleurs = false;
    friend bool operator==(const Jour &, const Jour &) = default;
};

// Three one-row searches on date keys per day, each positioned on the
// day's date: a day costs the same on any size of table. The tables are
// open and belong to the caller.
class RechercheJour {
public:
    RechercheJour(rt::db::Table &soins, rt::db::Table &reproducteurs, rt::db::Table &chiots,
                  rt::db::Table &saillies, rt::db::Table &chaleurs);
    // 0, or the error of the search that failed (error()).
    int chercher(qint32 jour, Jour &resultat);
    const rt::db::Error &error() const { return error_; }

private:
    int premier(rt::list::View &v, bool &trouve);

    rt::list::View soins_, saillies_, chaleurs_;
    qint32 jour_ = 0;
    rt::db::Error error_;
};

// The first counting care due from `du` to `au` (both included), in the
// order of the renewal dates: its date, 0 when none, -1 on error (kept in
// `erreur`).
qint32 premierSoinDu(rt::db::Table &soins, rt::db::Table &reproducteurs, rt::db::Table &chiots, qint32 du,
                     qint32 au, rt::db::Error &erreur);

} // namespace kennel::soinsdus
