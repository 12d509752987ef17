#pragma once
// What an invoice sells, described once from the records the caller read:
// a puppy (its stored sire and dam names, the sire's LOF number or, when
// blank, its tattoo), a breeding animal (sire and dam read by their ids),
// or goods (the article of a line). The invoice form, list, register and
// printed invoice all show this one value.
#include <QString>
#include <cstdint>

namespace rt::db {
class Record;
}

namespace invoicing {

// FAC:FICHIERORIGINE and the id stored for goods.
inline const QString kOriginePuppy = QStringLiteral("C");
inline const QString kOrigineReproducteur = QStringLiteral("R");
inline const QString kOrigineMarchandise = QStringLiteral("M");
inline constexpr std::int32_t kIdMarchandise = 999999;

struct DescriptionVente {
    QString nomChien;       // NOMCHIEN
    QString race, sexe;     // RACE, SEXE
    std::int32_t dateNaissance = 0; // DATENAISSANCE, a day number
    QString identification; // IDENTIFICATION
    QString numLof;         // NUM_LOF
    QString nomPere, lofPere, nomMere, lofMere;
    QString variete, poil, couleur;
    bool operator==(const DescriptionVente &) const = default;
};

// A puppy (CHIOTS); its sire and dam (REPRODUCTEURS) may be null when they
// do not exist.
DescriptionVente decrireChiot(const rt::db::Record &chiot, const rt::db::Record *pere,
                              const rt::db::Record *mere);
// A breeding animal (REPRODUCTEURS) and its sire and dam, each may be null.
DescriptionVente decrireReproducteur(const rt::db::Record &animal, const rt::db::Record *pere,
                                     const rt::db::Record *mere);
// Goods: only the article is described.
DescriptionVente decrireMarchandise(const QString &article);

// The first 80 characters, as FAC:NOMCHIEN keeps them.
QString nomChienFacture(const DescriptionVente &d);

} // namespace invoicing
