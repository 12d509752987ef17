/*
 * Holds the fixed list of code fields of the breeding-animal form and turns one entry into the
 * runtime's CodeTable description. A null `titre` switches off the offer to add a typed value that
 * is missing.
 */
#include "kennel/animal/code_fields.h"

#include "common/tables/declarations.h"

namespace kennel {

const std::vector<ChampCode> &champsCode()
{
    using namespace common;
    // Built once, on the first call. Only affix, breed and colour have `unique` set.
    static const std::vector<ChampCode> c = {
        {"AFFIXE", AFFIXES, "Affixe non trouvé !", "Voulez-vous l'ajouter ?", true},
        {"RACE", RACES, "Race non trouvée !", "Voulez-vous l'ajouter ?", true},
        // Added on the spot like a breed: a new kennel has no colour yet.
        {"COULEUR", COULEURS, "Couleur non trouvée !", "Voulez-vous l'ajouter ?", true},
        {"POIL", POILS, "Texture de poils no trouvée !", "Voulez-vous l'ajouter ?", false},
        {"CHAMPLIBRE6", FICHIER_LIBRE_6, "Enregistrement non trouvé !", "Voulez-vous l'ajouter ?", false},
        {"CHAMPLIBRE7", FICHIER_LIBRE_7, "Enregistrement non trouvé !", "Voulez-vous l'ajouter ?", false},
        {"CHAMPLIBRE8", FICHIER_LIBRE_8, "Enregistrement non trouvé !", "Voulez-vous l'ajouter ?", false},
        {"CHAMPLIBRE9", FICHIER_LIBRE_9, "Enregistrement non trouvé !", "Voulez_vous l'ajouter ?", false},
        {"CHAMPLIBRE10", FICHIER_LIBRE_10, "Enregistrement non trouvé ! ", "Voulez-vous l'ajouter ?", false},
    };
    return c;
}

rt::form::CodeTable codeTable(const ChampCode &c)
{
    rt::form::CodeTable code;
    code.table = &c.table();
    // With a null `titre` no question is offered, and the caption and question are left empty.
    code.offerAdd = c.titre != nullptr;
    if (c.titre) {
        code.caption = QString::fromUtf8(c.titre);
        code.question = QString::fromUtf8(c.question);
    }
    // `unique` becomes `listedOnce`: a label found twice in the table is listed once.
    code.listedOnce = c.unique;
    return code;
}

} // namespace kennel
