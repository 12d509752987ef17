/*
 * Holds the rules the show and working-trial forms share: the test for clearing a newly ticked
 * "Plus Haute Distinction" box, and the fixed texts of its message and of the refused-place
 * question.
 */
#include "kennel/shows/regles_resultats.h"

namespace kennel::resultats {

bool distinctionARetirer(const EtatDistinction &etat, const std::function<bool()> &autreLaDetient)
{
    // The callback runs last, so view mode or a box not newly ticked never reads the dog's other
    // results.
    if (etat.consultation || !etat.cocheeMaintenant || etat.cocheeALOuverture)
        return false;
    return autreLaDetient();
}

QString messageDistinction()
{
    return QStringLiteral("Il ne peut y avoir qu'une seule \"Plus Haute Distinction\"");
}

QString titreLieuRefuse() { return QStringLiteral("Lieu non trouvé !"); }

QString questionLieuRefuse()
{
    return QStringLiteral("Le lieu doit être une commune de la liste.|"
                          "Voulez-vous ouvrir la liste des communes pour l'y ajouter ?");
}

} // namespace kennel::resultats
