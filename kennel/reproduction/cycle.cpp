/*
 * Computes the reproduction-cycle figures on plain Chaleur values and the EtatReproduction fields,
 * and reads a female's history from tables. statistiques and totaux go over a heat list in start
 * order, and the two appliquer overloads copy their results into the shared state. The heat-form
 * functions work from those totals: retirerDesTotaux first takes out a heat opened for a change,
 * then calculer, etapeOvulation, verifier and accepter derive its figures. parcourir is the key
 * scan under the three history reads, and jours16 clamps every day count that is stored.
 */
#include "kennel/reproduction/cycle.h"

#include "runtime/storage/table.h"

#include <algorithm>
#include <functional>

namespace kennel::reproduction {

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }

// Truncated average of whole days; 0 for no value.
int moyenne(qint64 total, qint64 n) { return n > 0 ? jours16(total / n) : 0; }
} // namespace

// E.g. −3 gives 0 and 70000 gives 65535.
int jours16(qint64 days) { return int(std::clamp<qint64>(days, 0, 65535)); }

int dureeProoestrus(qint32 debut, qint32 ovulation)
{
    // E.g. start 100 and ovulation 112 give 12; an ovulation of 0, or on or before the start,
    // gives 15.
    return ovulation > debut ? jours16(qint64(ovulation) - debut) : kProoestrusDefaut;
}

// --- The heat list -----------------------------------------------------------------

Statistiques statistiques(std::vector<Chaleur> &chaleurs)
{
    Statistiques s;
    qint64 n = 0, sommeEcarts = 0, sommeDurees = 0;
    for (Chaleur &c : chaleurs) {
        // Example with starts 1000, 1180 and 1370. The first heat gets 182 and 1182. The second
        // counts one interval of 180, so 180 and 1360. The third averages (180 + 190) / 2 = 185
        // and expects 1555.
        if (s.precedent == 0) {
            c.ecart = kEcartDefaut;
            c.moyenneEcart = kEcartDefaut;
            c.prochaines = c.debut + kEcartDefaut;
        } else {
            ++n;
            c.ecart = jours16(qint64(c.debut) - s.precedent);
            c.duree = dureeProoestrus(c.debut, c.ovulation);
            sommeEcarts += c.ecart;
            sommeDurees += c.duree;
            c.moyenneEcart = moyenne(sommeEcarts, n);
            c.moyenneDuree = moyenne(sommeDurees, n);
            c.prochaines = c.debut + c.moyenneEcart;
        }
        // s takes every heat's figures in turn, so the latest heat's are returned.
        s.precedent = c.debut;
        s.moyenneEcart = c.moyenneEcart;
        s.prochaines = c.prochaines;
        s.moyenneDuree = c.moyenneDuree;
    }
    return s;
}

Totaux totaux(const std::vector<Chaleur> &chaleurs)
{
    Totaux t;
    for (const Chaleur &c : chaleurs) {
        // Every heat counts, the first one's 182 included. precedent and derniere end as the last
        // element's start and id, so the list must be in start order.
        ++t.nombre;
        t.totalEcart += c.ecart;
        t.totalDuree += c.duree;
        t.precedent = c.debut;
        t.derniere = c.id;
    }
    return t;
}

void appliquer(EtatReproduction &etat, const Statistiques &s)
{
    etat.MOYENNEECARTCHALEURS = s.moyenneEcart;
    etat.DATEPROCHAINESCHALEURS = s.prochaines;
    etat.MOYENNEDUREEOESTRUS = s.moyenneDuree;
}

void appliquer(EtatReproduction &etat, const Totaux &t)
{
    etat.NBENREGCHALEURS = t.nombre;
    etat.TOTALECARTCHALEURS = t.totalEcart;
    etat.TOTALDUREEOESTRUS = t.totalDuree;
    etat.DATEPRECEDENTPROOESTRUS = t.precedent;
    etat.ID_DERNIERESCHALEURS = t.derniere;
    // No heat and no gestation average yet: 62 by default.
    if (t.nombre == 0 && etat.MOYENNEDUREEGESTATION == 0)
        etat.MOYENNEDUREEGESTATION = kGestationDefaut;
}

// --- The heat form --------------------------------------------------------------------

void primerChaleur(Chaleur &c, const EtatReproduction &etat)
{
    c.moyenneDuree = jours16(etat.MOYENNEDUREEOESTRUS);
    c.debut = etat.DATEPROCHAINESCHALEURS;
}

void retirerDesTotaux(EtatReproduction &etat, const Chaleur &c)
{
    // The previous start is rebuilt from the stored interval; e.g. start 1370 with interval 190
    // gives 1180. A length is subtracted only when an ovulation is recorded.
    etat.TOTALECARTCHALEURS -= c.ecart;
    etat.DATEPRECEDENTPROOESTRUS = c.debut - c.ecart;
    etat.TOTALDUREEOESTRUS -= (c.ovulation > 0 ? dureeProoestrus(c.debut, c.ovulation) : 0);
}

void calculer(Chaleur &c, EtatReproduction &etat, bool insertion)
{
    // Without a start nothing is computed.
    if (c.debut == 0)
        return;
    const qint64 n = etat.NBENREGCHALEURS;
    if (insertion) {
        if (n == 0) {
            c.ecart = kEcartDefaut;
            c.moyenneEcart = kEcartDefaut;
            c.prochaines = c.debut + kEcartDefaut;
            etat.MOYENNEDUREEOESTRUS = kProoestrusDefaut;
            return;
        }
        c.ecart = jours16(qint64(c.debut) - etat.DATEPRECEDENTPROOESTRUS);
        // The total holds the first heat's 182, which is taken out, so n stored heats give n real
        // intervals with the new one. E.g. total 362 (182 + 180), n 2, new interval 190: (362 +
        // 190 − 182) / 2 = 185.
        c.moyenneEcart = moyenne(qint64(etat.TOTALECARTCHALEURS) + c.ecart - kEcartDefaut, n);
        c.prochaines = c.debut + c.moyenneEcart;
        return;
    }
    c.ecart = jours16(qint64(c.debut) - etat.DATEPRECEDENTPROOESTRUS);
    c.moyenneEcart = moyenne(qint64(etat.TOTALECARTCHALEURS) + c.ecart, n);
    c.prochaines = c.debut + c.moyenneEcart;
    // An ovulation earlier than start + average length is moved up to it. Otherwise the average
    // length is recomputed with this heat's length.
    if (c.ovulation < c.debut + c.moyenneDuree)
        c.ovulation = c.debut + c.moyenneDuree;
    else
        c.moyenneDuree = moyenne(qint64(etat.TOTALDUREEOESTRUS) + dureeProoestrus(c.debut, c.ovulation), n);
}

// E.g. start 1000 with average 15 proposes 1015.
qint32 ovulationProposee(qint32 debut, int moyenneDuree) { return debut > 0 ? debut + moyenneDuree : 0; }

void etapeOvulation(Chaleur &c, const EtatReproduction &etat)
{
    if (c.ovulation == 0) {
        c.ovulation = ovulationProposee(c.debut, etat.MOYENNEDUREEOESTRUS);
        return;
    }
    if (c.debut == 0)
        return; // no length from no start
    c.duree = dureeProoestrus(c.debut, c.ovulation);
    // The running average counts this heat as one beyond the stored count.
    c.moyenneDuree = moyenne(qint64(etat.TOTALDUREEOESTRUS) + c.duree, qint64(etat.NBENREGCHALEURS) + 1);
}

std::optional<RefusChaleur> verifier(const Chaleur &c, qint32 precedent)
{
    // Each limit is 30 days: the start at least 30 after the previous start, the ovulation at most
    // 30 after the start, the end at most 30 after the ovulation. The first check that fails is
    // returned; the sums are 64-bit.
    if (qint64(c.debut) < qint64(precedent) + 30)
        return RefusChaleur{QStringLiteral("DATEPROOESTRUS"),
                            u("Date du début des chaleurs incompatible || avec celle des précédentes chaleurs!")};
    if (qint64(c.ovulation) > qint64(c.debut) + 30)
        return RefusChaleur{QStringLiteral("DATEOESTRUS"),
                            u("Date d'ovulation incompatible || avec celle du début des chaleurs!")};
    if (qint64(c.fin) > qint64(c.ovulation) + 30)
        return RefusChaleur{QStringLiteral("DATEMETROESTRUS"),
                            u("Date de fin de chaleurs incompatible || avec celle de l'ovulation!")};
    return std::nullopt;
}

void accepter(Chaleur &c, EtatReproduction &etat, bool insertion)
{
    etat.MOYENNEECARTCHALEURS = c.moyenneEcart;
    etat.DATEPROCHAINESCHALEURS = c.prochaines;
    c.duree = dureeProoestrus(c.debut, c.ovulation);
    if (insertion)
        c.moyenneDuree = moyenne(qint64(etat.TOTALDUREEOESTRUS) + c.duree, qint64(etat.NBENREGCHALEURS) + 1);
}

// --- Gestation and matings -----------------------------------------------------------

namespace {
// The truncated average of the non-zero values; none without one.
template <class T>
std::optional<qint64> moyenneNonNulle(const std::vector<T> &values)
{
    qint64 total = 0, n = 0;
    for (T v : values)
        if (v > 0) {
            total += v;
            ++n;
        }
    return n > 0 ? std::optional<qint64>(total / n) : std::nullopt;
}
} // namespace

int moyenneGestation(const std::vector<int> &durees)
{
    const auto m = moyenneNonNulle(durees);
    return m ? jours16(*m) : kGestationDefaut;
}

qint32 dateMoyenne(const std::vector<qint32> &dates) { return qint32(moyenneNonNulle(dates).value_or(0)); }

int parcourir(rt::db::Table &t, const char *cle, const char *champ, qint32 value,
              const std::function<void(const rt::db::Table &)> &each)
{
    const rt::db::Record kept = t.record();
    const rt::db::Position at = t.position();
    t.record().clear();
    t.setInteger(QString::fromLatin1(champ), value);
    // The key is placed at value, and each next() then reads one row. The scan stops at the first
    // error or the first row holding another value.
    int rc = t.setFromBuffer(QString::fromLatin1(cle));
    while (rc == 0) {
        rc = t.next();
        if (rc != 0)
            break;
        if (t.integer(QString::fromLatin1(champ)) != value)
            break;
        each(t);
    }
    // The record the caller stands on stays the current one: a write of its
    // buffer goes where it was read from.
    if (at.valid())
        t.reget(at);
    // The buffer is assigned after the reget, so it ends as the caller left it, whatever reget
    // read.
    t.record() = kept;
    // kNotAvailable, the end of the key, counts as success like 0.
    return rc == rt::db::kNotAvailable || rc == 0 ? 0 : rc;
}

int moyenneGestationFemelle(rt::db::Table &misesBas, qint32 idChienne)
{
    std::vector<int> durees;
    // Whelpings with a zero gestation length are left out of the average.
    parcourir(misesBas, "KEY_IDCHIENNE", "IDCHIENNE", idChienne,
              [&](const rt::db::Table &t) { durees.push_back(int(t.integer(QStringLiteral("DUREEGESTATION")))); });
    return moyenneGestation(durees);
}

qint32 dateMoyenneSaillies(rt::db::Table &saillies, qint32 idChaleur)
{
    std::vector<qint32> dates;
    parcourir(saillies, "KEY_IDCHALEURS", "IDCHALEURS", idChaleur,
              [&](const rt::db::Table &t) { dates.push_back(qint32(t.integer(QStringLiteral("DATESAILLIE")))); });
    return dateMoyenne(dates);
}

std::vector<Chaleur> chaleursFemelle(rt::db::Table &chaleurs, qint32 idChienne, int *error)
{
    std::vector<Chaleur> out;
    const int rc = parcourir(chaleurs, "KEY_IDCHIEN", "IDCHIEN", idChienne,
                             [&](const rt::db::Table &t) { out.push_back(lireChaleur(t)); });
    // The code is reported even though the heats read before an error are still returned.
    if (error)
        *error = rc;
    return out;
}

Chaleur lireChaleur(const rt::db::Table &t)
{
    Chaleur c;
    c.id = qint32(t.integer(QStringLiteral("ID")));
    c.debut = qint32(t.integer(QStringLiteral("DATEPROOESTRUS")));
    c.ovulation = qint32(t.integer(QStringLiteral("DATEOESTRUS")));
    c.fin = qint32(t.integer(QStringLiteral("DATEMETROESTRUS")));
    c.duree = int(t.integer(QStringLiteral("DUREEOESTRUS")));
    c.moyenneDuree = int(t.integer(QStringLiteral("MOYENNEDUREEOESTRUS")));
    c.ecart = int(t.integer(QStringLiteral("ECARTCHALEURS")));
    c.moyenneEcart = int(t.integer(QStringLiteral("MOYENNEECARTCHALEURS")));
    c.prochaines = qint32(t.integer(QStringLiteral("DATEPROCHAINESCHALEURS")));
    return c;
}

// The id is not written; the four day counts are clamped to the 16-bit range, and the dates are
// written as they are.
void ecrireChaleur(rt::db::Table &t, const Chaleur &c)
{
    t.setInteger(QStringLiteral("DATEPROOESTRUS"), c.debut);
    t.setInteger(QStringLiteral("DATEOESTRUS"), c.ovulation);
    t.setInteger(QStringLiteral("DATEMETROESTRUS"), c.fin);
    t.setInteger(QStringLiteral("DUREEOESTRUS"), jours16(c.duree));
    t.setInteger(QStringLiteral("MOYENNEDUREEOESTRUS"), jours16(c.moyenneDuree));
    t.setInteger(QStringLiteral("ECARTCHALEURS"), jours16(c.ecart));
    t.setInteger(QStringLiteral("MOYENNEECARTCHALEURS"), jours16(c.moyenneEcart));
    t.setInteger(QStringLiteral("DATEPROCHAINESCHALEURS"), c.prochaines);
}

} // namespace kennel::reproduction
