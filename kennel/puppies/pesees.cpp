/*
 * Applies the weighing rule for one puppy. Weighings are ordered by date, then by stored row. Each
 * weighing's difference is its weight minus the one before it in that order, and the first
 * weighing's difference is 0. lire collects a puppy's weighings through the IDCHIOT key,
 * recalculer applies the rule in memory, and reecrireDifferences writes back only the differences
 * that changed. poidsPrecedent and gain answer from the same list.
 */
#include "kennel/puppies/pesees.h"

#include "runtime/storage/table.h"

#include <algorithm>

namespace kennel::pesees {

void trier(std::vector<Pesee> &pesees)
{
    std::stable_sort(pesees.begin(), pesees.end(), [](const Pesee &a, const Pesee &b) {
        // Row order breaks date ties, so two weighings on one date always come out in the same
        // order.
        return a.date != b.date ? a.date < b.date : a.rang < b.rang;
    });
}

qint64 poidsPrecedent(const std::vector<Pesee> &pesees, qint32 date, qint64 sauf)
{
    const Pesee *avant = nullptr;
    for (const Pesee &p : pesees) {
        if (p.date >= date || (sauf != 0 && p.rang == sauf))
            continue;
        // Keeps the latest date before `date`, and the highest row on a tie. With
        // (d10,500,r1),(d12,600,r2),(d12,650,r3), date 13 gives 650 and date 12 gives 500.
        if (!avant || p.date > avant->date || (p.date == avant->date && p.rang > avant->rang))
            avant = &p;
    }
    return avant ? avant->poids : 0;
}

// A missing previous weight (0) yields 0, not the full weight.
qint64 difference(qint64 poids, qint64 precedent) { return precedent == 0 ? 0 : poids - precedent; }

void recalculer(std::vector<Pesee> &pesees)
{
    trier(pesees);
    qint64 precedent = 0;
    for (Pesee &p : pesees) {
        p.difference = difference(p.poids, precedent);
        precedent = p.poids;
    }
}

std::vector<Pesee> lire(rt::db::Table &t, qint32 idChiot, int *rc)
{
    std::vector<Pesee> out;
    t.record().clear();
    t.setInteger(QStringLiteral("IDCHIOT"), idChiot);
    int code = t.setFromBuffer(QStringLiteral("KEY_IDCHIOT"));
    while (code == 0) {
        code = t.next();
        if (code != 0)
            break;
        if (t.integer(QStringLiteral("IDCHIOT")) != idChiot)
            break;
        out.push_back({qint32(t.integer(QStringLiteral("DATEPESEE"))), t.integer(QStringLiteral("POIDS")),
                       t.integer(QStringLiteral("DIFFERENCE")), t.position().row});
    }
    // Running off the end (kNotAvailable) counts as a normal end of the scan and gives 0. Stopping
    // on another puppy's id also leaves the code at 0.
    if (rc)
        *rc = code == rt::db::kNotAvailable ? 0 : code;
    trier(out);
    return out;
}

int reecrireDifferences(rt::db::Table &t, qint32 idChiot)
{
    int rc = 0;
    std::vector<Pesee> pesees = lire(t, idChiot, &rc);
    if (rc != 0)
        return rc;
    const std::vector<Pesee> stockees = pesees;
    recalculer(pesees);
    for (const Pesee &p : pesees) {
        const auto avant = std::find_if(stockees.begin(), stockees.end(), [&](const Pesee &s) { return s.rang == p.rang; });
        // Only weighings whose difference changed are reread by position and written again.
        if (avant != stockees.end() && avant->difference == p.difference)
            continue;
        if (const int r = t.reget(rt::db::Position{p.rang}); r != 0)
            return r;
        t.setInteger(QStringLiteral("DIFFERENCE"), p.difference);
        if (const int w = t.put(); w != 0)
            return w;
    }
    return 0;
}

Gain gain(const std::vector<Pesee> &pesees)
{
    Gain g;
    g.nombre = qint64(pesees.size());
    for (const Pesee &p : pesees)
        g.total += p.difference;
    if (g.nombre >= 2) {
        const qint64 n = g.nombre - 1;
        const qint64 a = g.total < 0 ? -g.total : g.total;
        // The average is taken per interval (n-1 gaps) and rounded half away from zero. A total of
        // -7 over 3 weighings gives 3.5, rounded to -4; a total of 250 over 4 weighings gives 83.
        const qint64 m = (2 * a + n) / (2 * n);
        g.moyenne = g.total < 0 ? -m : m;
    }
    return g;
}

// Difference of the two date values in their own units; it is negative when the weighing date
// comes before the birth date.
qint64 age(qint32 naissance, qint32 datePesee) { return qint64(datePesee) - naissance; }

} // namespace kennel::pesees
