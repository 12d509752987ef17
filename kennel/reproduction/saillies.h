#pragma once
// The rules of the matings as plain values (the mating forms and lists apply
// them; tests read them as tables), and the read of one heat's matings.
//
// A mating covers a female during one of her heats (`SAI:IDCHALEURS`), or,
// for an outside female covered by a stud of the kennel, during none (0).
// Dates are day numbers; the expected whelping date is stored as a day
// number in a LONG field.
#include "kennel/reproduction/cycle.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace rt::db {
class Table;
}

namespace kennel::reproduction {

// A mating lies from the heat's start to this many days after it.
inline constexpr int kFenetreSaillie = 50;

// The five modes of a mating, as stored.
const std::vector<QString> &modesSaillie();

// One mating as the totals see it.
struct Saillie {
    qint32 date = 0;   // DATESAILLIE
    qint32 etalon = 0; // IDMALEREPRODUCTEUR
    QString nomEtalon; // NOMCOMPLETREPRODUCTEUR
};

// The figures of a set of matings read in order: their count, the
// truncated mean of their dates (0 without one) and the stud of the last
// one (0 and blank without one).
struct FiguresSaillies {
    int nombre = 0;
    qint32 dateMoyenne = 0;
    qint32 etalon = 0;
    QString nomEtalon;
    bool operator==(const FiguresSaillies &) const = default;
};
FiguresSaillies figuresSaillies(const std::vector<Saillie> &saillies);

// The expected whelping date of a mating of the kennel's female: from the
// mean date of the heat's matings already recorded (their own date for the
// first), plus her average gestation (62 days when she has none); none
// (0) while there is no date to count from.
qint32 miseBasPrevue(qint32 dateMoyenne, qint32 dateSaillie, int gestation);
// The expected whelping date of an outside mating: its date + 62 (nothing
// known without a date).
qint32 miseBasPrevueExterieure(qint32 dateSaillie);

// The days from the heat's start to the mating ("J+"), in 16 bits; 0 for
// a mating whose heat is not found.
int ecartSaillie(qint32 dateSaillie, std::optional<qint32> debutChaleur);

// OK's checks of a mating on a heat, in order: no date, a date outside the
// heat's window (start to start + 50, both included; not checked for a
// mating without a heat), no stud. The field whose control takes the focus
// and the message; nothing when the mating may be saved.
struct RefusSaillie {
    QString champ; // "DATESAILLIE", "IDMALEREPRODUCTEUR"
    QString message;
};
std::optional<RefusSaillie> verifierSaillie(qint32 dateSaillie, std::optional<qint32> debutChaleur, qint32 etalon);

// The figures of the matings whose first field of key `cle` (`champ`)
// holds `value`, read through the instance given in the key's order (its
// buffer and current record are kept); *error: 0 or the read error.
FiguresSaillies figuresSailliesDe(rt::db::Table &saillies, const char *cle, const char *champ, qint32 value,
                                  int *error = nullptr);
// Those of one heat.
FiguresSaillies figuresSailliesChaleur(rt::db::Table &saillies, qint32 idChaleur);

} // namespace kennel::reproduction
