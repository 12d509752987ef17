#include "kennel/shows/regles_resultats.h"

namespace kennel::resultats {

bool distinctionARetirer(const EtatDistinction &etat, const std::function<bool()> &autreLaDetient)
{
    if (etat.consultation || !etat.cocheeMaintenant || etat.cocheeALOuverture)
        return false;
    return autreLaDetient();
}

QString messageDistinction()
{
    return QStringLiteral("Il ne peut y avoir qu'une seule \"Plus Haute Distinction\"");
}

std::optional<QString> entreeDeListe(const QStringList &liste, const QString &valeur, int longueur)
{
    // Stored texts have no trailing blanks; the comparison ignores them too.
    auto coupe = [longueur](const QString &s) {
        QString t = s.left(longueur);
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    };
    const QString cherche = coupe(valeur);
    for (const QString &e : liste)
        if (coupe(e) == cherche)
            return e;
    return std::nullopt;
}

} // namespace kennel::resultats
