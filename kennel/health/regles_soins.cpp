/*
 * Functions over plain values with no table access: renewal date arithmetic, the vaccine test, the
 * ordered required-field checks, a scan name normalised for storage, and a linear search for the
 * older care a new one renews. The index candidatRenouvellement returns picks the SoinAnterieur
 * that questionRenouvellement turns into the text asked of the user.
 */
#include "kennel/health/regles_soins.h"

#include "runtime/fixedtext.h"
#include "runtime/picture.h"

#include <algorithm>

namespace kennel::soins {

qint32 dateRenouvellement(qint32 dateSoin, int periodicite)
{
    // For example, a care on day 45000 with periodicity 30 renews on 45030. A periodicity of 0, or
    // a care date of 0 or below, gives 0, so an undated care never gets a renewal date.
    return periodicite != 0 && dateSoin > 0 ? dateSoin + periodicite : 0;
}

bool estVaccin(const QString &typeSoin)
{
    // The text is clipped and lower-cased before the search, so "VACCIN rage" and "Vaccination"
    // both count.
    return rt::text::clip(typeSoin).toLower().contains(u"vaccin");
}

std::optional<Refus> verifier(const Saisie &s, Variante v)
{
    const bool soins2 = v == Variante::Soins2;
    auto vide = [](const QString &t) { return rt::text::clipped(t).isEmpty(); };
    // Checks run in a fixed order and the first failure is returned, so the focus goes to the
    // earliest missing field. For example, a care with neither date nor pathology is refused on
    // DATESOIN.
    if (s.idChien == 0)
        return Refus{soins2 ? QStringLiteral("N° d'identification du chien obligatoire")
                            : QStringLiteral("N° d'identification obligatoire"),
                     QStringLiteral("IDCHIEN")};
    if (s.dateSoin == 0)
        return Refus{QStringLiteral("Date obligatoire"), QStringLiteral("DATESOIN")};
    if (vide(s.pathologie))
        return Refus{QStringLiteral("Pathologie obligatoire"), QStringLiteral("PATHOLOGIE")};
    // The form for a given animal takes the origin from its caller.
    if (!soins2 && vide(s.origine))
        return Refus{QStringLiteral("FichierOrigine non défini"), QStringLiteral("FICHIERORIGINE")};
    if (vide(s.typeSoin))
        return Refus{QStringLiteral("Type Soin obligatoire"), QStringLiteral("TYPESOIN")};
    if (vide(s.soignant))
        return Refus{QStringLiteral("Soigneur obligatoire"), QStringLiteral("SOIGNANT")};
    return std::nullopt;
}

QString nomOrdonnance(const QString &chemin)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare name keeps all its characters.
    // For example, "C:\scans/ordonnance été.pdf" becomes "ordonnance_ete.pdf".
    const qsizetype sep = std::max(chemin.lastIndexOf(u'\\'), chemin.lastIndexOf(u'/'));
    QString nom = chemin.mid(sep + 1);
    for (QChar &c : nom) {
        switch (c.unicode()) {
        case u' ': c = u'_'; break;
        case u'é': case u'è': case u'ê': case u'ë': c = u'e'; break;
        case u'à': case u'â': c = u'a'; break;
        case u'ç': c = u'c'; break;
        case u'û': case u'ü': case u'ù': c = u'u'; break;
        default: break;
        }
    }
    return nom;
}

bool estPdf(const QString &nom)
{
    // The name is clipped first, so a trailing blank does not hide ".pdf". A name shorter than
    // four characters never matches.
    return rt::text::clip(nom).right(4).toUpper() == u".PDF";
}

std::optional<size_t> candidatRenouvellement(const std::vector<SoinAnterieur> &soins, const SoinAnterieur &nouveau)
{
    const QString type = rt::text::clip(nouveau.typeSoin);
    const QString origine = rt::text::clip(nouveau.origine);
    for (size_t i = 0; i < soins.size(); ++i) {
        const SoinAnterieur &s = soins[i];
        // The new care is skipped by its own id, so a care already stored never renews itself.
        // Dog, origin and type must all match after clipping.
        if (s.id == nouveau.id || s.idChien != nouveau.idChien || rt::text::clip(s.origine) != origine)
            continue;
        if (rt::text::clip(s.typeSoin) != type)
            continue;
        // A care with both periodicity and renewal date at 0 is passed over; either one still set
        // is enough to qualify.
        if (s.periodicite == 0 && s.dateRenouvellement == 0)
            continue;
        return i;
    }
    return std::nullopt;
}

QString questionRenouvellement(const SoinAnterieur &ancien, const QString &nom)
{
    return QStringLiteral("Ce soin est-il le renouvellement de celui du |") +
           rt::picture::formatDate(ancien.dateSoin, u"@d6") + QStringLiteral(" - ") + rt::text::clip(nom) +
           QStringLiteral(" - ") + rt::text::clip(ancien.typeSoin) + u'?';
}

} // namespace kennel::soins
