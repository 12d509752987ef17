#pragma once
// The weighings of a puppy (CHIOTS_POIDS) and the one rule of their
// differences, used by the weighing form, the growth curve, the weights
// export and the booklet:
// - a puppy's weighings are taken in date order (its unique key: puppy,
//   then date), whatever order they were added in;
// - the previous weight of a weighing is the weight of the puppy's weighing
//   just before its date, 0 when there is none;
// - its difference is weight − previous weight, 0 when the previous is 0.
// Every writer keeps the stored DIFFERENCE true to this rule: a new, deleted,
// re-weighed or re-dated weighing also changes the difference of the one
// after it, rewritten in the same transaction (reecrireDifferences).
#include <QtGlobal>
#include <vector>

namespace rt::db {
class Table;
}

namespace kennel::pesees {

struct Pesee {
    qint32 date = 0;       // DATEPESEE
    qint64 poids = 0;      // POIDS, grams
    qint64 difference = 0; // DIFFERENCE, grams
    qint64 rang = 0;       // the order added (row position): tiebreak only
};

// Date order (then the order added).
void trier(std::vector<Pesee> &pesees);
// The weight of the weighing just before `date` among `pesees` (any
// order); 0 when none. `sauf` (a row position) leaves the weighing being
// changed out.
qint64 poidsPrecedent(const std::vector<Pesee> &pesees, qint32 date, qint64 sauf = 0);
// weight − previous, 0 when the previous is 0.
qint64 difference(qint64 poids, qint64 precedent);
// Sorts by date and sets every difference by the rule.
void recalculer(std::vector<Pesee> &pesees);

// Reads the weighings of a puppy through `table` (CHIOTS_POIDS or its
// alias, open), in date order, with their row positions in `rang`. The
// table's error code (0 when read to the end) in *rc when given.
std::vector<Pesee> lire(rt::db::Table &table, qint32 idChiot, int *rc = nullptr);
// Rewrites the difference of each weighing of the puppy that the rule
// changes (and only those), through `table` (an instance other than the
// form's, within the caller's transaction): 0, or the error of the failed
// read or write. The table's buffer is left changed.
int reecrireDifferences(rt::db::Table &table, qint32 idChiot);

// The weight gain the puppy form shows: the sum of the stored differences,
// the count, and the mean over the intervals (count − 1), rounded to the
// nearest gram (halves away from zero); 0 under two weighings.
struct Gain {
    qint64 total = 0;
    qint64 nombre = 0;
    qint64 moyenne = 0;
};
Gain gain(const std::vector<Pesee> &pesees);
// The puppy's age in days at a weighing ("J +"), negative for a weighing
// dated before the birth.
qint64 age(qint32 naissance, qint32 datePesee);

} // namespace kennel::pesees
