/*
 * Turns mating records into plain figures and checks. figuresSailliesDe reads the matings of one
 * key value through parcourir into Saillie values, and figuresSaillies folds them into a count, a
 * mean date and the last stud. The date helpers derive the expected whelping date and the day gap
 * from the heat's start. verifierSaillie applies the save checks in a fixed order, so the first
 * one that fails names the field to focus.
 */
#include "kennel/reproduction/saillies.h"

#include "runtime/storage/table.h"

namespace kennel::reproduction {

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

const std::vector<QString> &modesSaillie()
{
    // A function-local static, built on the first call; the returned reference stays valid for the
    // rest of the program.
    static const std::vector<QString> modes{u("Naturelle"), u("Naturelle assistée"), u("Insémination"), u("FIV"),
                                            u("Clonage")};
    return modes;
}

FiguresSaillies figuresSaillies(const std::vector<Saillie> &saillies)
{
    FiguresSaillies f;
    std::vector<qint32> dates;
    for (const Saillie &s : saillies) {
        ++f.nombre;
        dates.push_back(s.date);
        // Overwritten on each pass, so the stud kept is the one of the last mating in read order;
        // an empty vector leaves 0 and a blank name.
        f.etalon = s.etalon;
        f.nomEtalon = s.nomEtalon;
    }
    f.dateMoyenne = dateMoyenne(dates);
    return f;
}

qint32 miseBasPrevue(qint32 dateMoyenne, qint32 dateSaillie, int gestation)
{
    // A nonzero mean wins over the mating's own date: mean 0, date 45000 and gestation 0 give
    // 45000 + 62 = 45062.
    const qint32 base = dateMoyenne != 0 ? dateMoyenne : dateSaillie;
    // A mating not dated yet (its heat has no ovulation date) expects nothing.
    if (base <= 0)
        return 0;
    return base + (gestation != 0 ? gestation : kGestationDefaut);
}

qint32 miseBasPrevueExterieure(qint32 dateSaillie)
{
    return dateSaillie > 0 ? dateSaillie + kGestationDefaut : 0;
}

int ecartSaillie(qint32 dateSaillie, std::optional<qint32> debutChaleur)
{
    // The difference is taken in 64 bits before jours16 brings it to 16 bits, so the subtraction
    // itself cannot overflow.
    return debutChaleur ? jours16(qint64(dateSaillie) - *debutChaleur) : 0;
}

std::optional<RefusSaillie> verifierSaillie(qint32 dateSaillie, std::optional<qint32> debutChaleur, qint32 etalon)
{
    if (dateSaillie == 0)
        return RefusSaillie{QStringLiteral("DATESAILLIE"), u("Date de la saillie obligatoire!")};
    // Both ends are included: with a start of 1000, dates 1000 to 1050 pass, while 999 and 1051
    // are refused. The qint64 keeps start + 50 from overflowing.
    if (debutChaleur && (dateSaillie < *debutChaleur || qint64(dateSaillie) > qint64(*debutChaleur) + kFenetreSaillie))
        return RefusSaillie{QStringLiteral("DATESAILLIE"),
                            u("Date de la saillie incohérente par rapport à la date d'oestrus!")};
    if (etalon == 0)
        return RefusSaillie{QStringLiteral("IDMALEREPRODUCTEUR"), u("N° de l'étalon manquant!")};
    return std::nullopt;
}

FiguresSaillies figuresSailliesDe(rt::db::Table &saillies, const char *cle, const char *champ, qint32 value, int *error)
{
    std::vector<Saillie> lues;
    const int rc = parcourir(saillies, cle, champ, value, [&](const rt::db::Table &t) {
        lues.push_back({qint32(t.integer(QStringLiteral("DATESAILLIE"))),
                        qint32(t.integer(QStringLiteral("IDMALEREPRODUCTEUR"))),
                        t.text(QStringLiteral("NOMCOMPLETREPRODUCTEUR"))});
    });
    // The error is optional to report; the figures are built from the rows collected either way.
    if (error)
        *error = rc;
    return figuresSaillies(lues);
}

FiguresSaillies figuresSailliesChaleur(rt::db::Table &saillies, qint32 idChaleur)
{
    return figuresSailliesDe(saillies, "KEY_IDCHALEURS", "IDCHALEURS", idChaleur);
}

} // namespace kennel::reproduction
