#pragma once
// The rules of a care record (SOINS) that the two care forms share, free of
// windows: the renewal date, the vaccine rule, the required fields of each
// form, the normalised name of a prescription scan, and the older care a
// new care renews.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace kennel::soins {

// Care date + periodicity in days; 0 when the care is not periodic.
qint32 dateRenouvellement(qint32 dateSoin, int periodicite);

// A care type whose clipped, lower-cased text contains "vaccin" takes a
// vaccine code; any other type has none.
bool estVaccin(const QString &typeSoin);

// The two care forms: MAJ_Soins (the animal chosen in the form) and
// MAJ_Soins2 (the animal given by its caller).
enum class Variante { Soins, Soins2 };

// What the required checks look at.
struct Saisie {
    qint32 idChien = 0;
    qint32 dateSoin = 0;
    QString pathologie, origine, typeSoin, soignant;
};

// A failed check: the message shown and the field the focus goes to
// (IDCHIEN, DATESOIN, PATHOLOGIE, FICHIERORIGINE, TYPESOIN, SOIGNANT).
struct Refus {
    QString message;
    QString champ;
};

// The first check the care fails, in the form's order, or none.
std::optional<Refus> verifier(const Saisie &s, Variante v);

// The name a chosen scan is stored under: the part of the path after its
// last separator, each blank as "_" and the accented small letters é è ê ë,
// à â, ç, û ü ù as their plain letter (capitals and all else unchanged).
QString nomOrdonnance(const QString &chemin);

// A PDF by the last four characters of its name.
bool estPdf(const QString &nom);

// One care of the animal as the renewal search reads it.
struct SoinAnterieur {
    qint32 id = 0;
    qint32 idChien = 0;
    QString origine;
    QString typeSoin;
    int periodicite = 0;
    qint32 dateRenouvellement = 0;
    qint32 dateSoin = 0;
};

// The older care the new one renews: among `soins`, in the order given (the
// order they were added), the first of the same animal and origin, of the
// same care type (exactly, case and all) that still has a periodicity or a
// renewal date, other than the new care itself. The index, or none.
std::optional<size_t> candidatRenouvellement(const std::vector<SoinAnterieur> &soins, const SoinAnterieur &nouveau);

// The renewal question about the care `ancien` of the animal `nom`.
QString questionRenouvellement(const SoinAnterieur &ancien, const QString &nom);

} // namespace kennel::soins
