#pragma once
// The figures of a female's reproduction cycle, as pure rules over plain
// values (the heat list, the heat form and the tests read them as tables),
// and the few reads of her history that other pieces reuse.
//
// Vocabulary: the start of a heat is its pro-oestrus date, its ovulation the
// optimum mating date, its end the metoestrus date; the pro-oestrus length
// is the number of days from start to ovulation; the interval of a heat the
// days from the previous heat's start to its own. Days are day numbers;
// lengths and averages whole days, averages truncated.
//
// Who sets which figure of kennel::EtatReproduction (one per animal form's
// context, shared with its child forms):
// - the totals (NBENREGCHALEURS, TOTALECARTCHALEURS, TOTALDUREEOESTRUS,
//   DATEPRECEDENTPROOESTRUS, ID_DERNIERESCHALEURS): `totaux` after every
//   read of the heat list; the heat form takes the edited heat out of them;
// - the averages shown and saved (MOYENNEECARTCHALEURS,
//   MOYENNEDUREEOESTRUS, DATEPROCHAINESCHALEURS): `statistiques`, over real
//   intervals only (the first heat's 182 is not one), when the form opens,
//   when the reproduction tab is chosen and after each completed heat form.
//   One formula for what is shown and what is saved;
// - MOYENNEDUREEGESTATION: `moyenneGestation` of her whelpings when the
//   form opens.
#include "kennel/animal/module_state.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace rt::db {
class Table;
}

namespace kennel::reproduction {

inline constexpr int kEcartDefaut = 182;     // days between heats
inline constexpr int kProoestrusDefaut = 15; // days from start to ovulation
inline constexpr int kGestationDefaut = 62;  // days of gestation

// One heat as the rules see it (`CHALEURS`).
struct Chaleur {
    qint32 id = 0;
    qint32 debut = 0, ovulation = 0, fin = 0;
    int duree = 0, moyenneDuree = 0; // DUREEOESTRUS, MOYENNEDUREEOESTRUS
    int ecart = 0, moyenneEcart = 0; // ECARTCHALEURS, MOYENNEECARTCHALEURS
    qint32 prochaines = 0;           // DATEPROCHAINESCHALEURS
    bool operator==(const Chaleur &) const = default;
};

// A value for an unsigned 16-bit field: a negative day count is 0.
int jours16(qint64 days);

// The pro-oestrus length that is stored: ovulation − start, or 15 when the
// ovulation is not after the start (an unsigned field holds no negative).
int dureeProoestrus(qint32 debut, qint32 ovulation);

// --- The heat list -------------------------------------------------------------

struct Statistiques {
    int moyenneEcart = 0;   // MOYENNEECARTCHALEURS
    qint32 prochaines = 0;  // DATEPROCHAINESCHALEURS
    int moyenneDuree = 0;   // MOYENNEDUREEOESTRUS
    qint32 precedent = 0;   // DATEPRECEDENTPROOESTRUS: start of the latest heat
};
// The statistics pass over a female's heats in start order: rewrites each
// heat's interval, length and averages and returns the figures of the
// latest. The first heat gets 182 / 182 / start + 182 and keeps its length
// and average; later ones count real intervals only. No heat: all 0.
// Running it twice gives the same values.
Statistiques statistiques(std::vector<Chaleur> &chaleurs);

struct Totaux {
    int nombre = 0;         // NBENREGCHALEURS
    int totalEcart = 0;     // TOTALECARTCHALEURS (the first heat's 182 included)
    int totalDuree = 0;     // TOTALDUREEOESTRUS
    qint32 precedent = 0;   // DATEPRECEDENTPROOESTRUS
    qint32 derniere = 0;    // ID_DERNIERESCHALEURS
};
// The totals the heat form needs, over the heats as stored.
Totaux totaux(const std::vector<Chaleur> &chaleurs);

void appliquer(EtatReproduction &etat, const Statistiques &s);
void appliquer(EtatReproduction &etat, const Totaux &t);

// --- The heat form -------------------------------------------------------------

// A new heat as proposed: start = the expected next heat, average length
// = the female's.
void primerChaleur(Chaleur &c, const EtatReproduction &etat);
// A heat opened for a change is taken out of the totals (the previous
// start derived from its stored interval).
void retirerDesTotaux(EtatReproduction &etat, const Chaleur &c);
// The figures the form shows for the start typed (insert or change; the
// first heat of an insert also sets the average length to 15).
void calculer(Chaleur &c, EtatReproduction &etat, bool insertion);
// The ovulation proposed for a start: start + the average length; none
// while there is no start.
qint32 ovulationProposee(qint32 debut, int moyenneDuree);
// The ovulation step: no ovulation: the one proposed; otherwise the heat's
// length and running average (nothing while there is no start).
void etapeOvulation(Chaleur &c, const EtatReproduction &etat);
// OK's checks, in order: the field whose control takes the focus and the
// message; nothing when the heat may be saved.
struct RefusChaleur {
    QString champ;   // "DATEPROOESTRUS", "DATEOESTRUS", "DATEMETROESTRUS"
    QString message;
};
std::optional<RefusChaleur> verifier(const Chaleur &c, qint32 precedent);
// After the checks: the heat's length (and, for an insert, its running
// average), and the module's average and expected date take the heat's.
void accepter(Chaleur &c, EtatReproduction &etat, bool insertion);

// --- Gestation and matings -------------------------------------------------------

// The average of the non-zero gestation lengths, truncated; 62 without one.
int moyenneGestation(const std::vector<int> &durees);
// The average of the non-zero dates, truncated; 0 without one.
qint32 dateMoyenne(const std::vector<qint32> &dates);

// Every row of key `cle` whose first field `champ` holds `value`, in the
// key's order: `each` reads the buffer. The buffer and the current record
// are put back afterwards. 0 (an end reached), or the read error.
int parcourir(rt::db::Table &t, const char *cle, const char *champ, qint32 value,
              const std::function<void(const rt::db::Table &)> &each);

// Reads of the history, through an instance the caller opened (its buffer
// is used, its other state kept): the female's average gestation from her
// whelpings (`MISESBAS`), the average date of one heat's matings
// (`SAILLIES`), her heats in start order (`CHALEURS` or an alias).
// A read error gives what was read until then.
int moyenneGestationFemelle(rt::db::Table &misesBas, qint32 idChienne);
qint32 dateMoyenneSaillies(rt::db::Table &saillies, qint32 idChaleur);
std::vector<Chaleur> chaleursFemelle(rt::db::Table &chaleurs, qint32 idChienne, int *error = nullptr);
// The heat's fields into the buffer and back.
Chaleur lireChaleur(const rt::db::Table &chaleurs);
void ecrireChaleur(rt::db::Table &chaleurs, const Chaleur &c);

} // namespace kennel::reproduction
