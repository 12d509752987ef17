/*
 * Implements the value conventions of the header: yes/no and flag tests that ignore trailing
 * blanks, the single dog id that keeps a breeding animal's id and adds DECALAGE_ID_CHIOT to a
 * puppy's, the limit messages, the six presence codes, an animal's full name and a phone number's
 * shown form. idChien and chienDepuisId undo each other over valid ids, so a ref stored as a dog
 * id reads back unchanged.
 */
#include "common/tables/conventions.h"

#include "runtime/picture.h"

namespace common {

namespace {
// Drops only trailing space characters, not tabs or leading blanks, so "O  " reads as "O" and an
// all-blank string becomes empty.
QString clipped(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}
} // namespace

bool estOui(const QString &field) { return clipped(field) == OUI; }

bool drapeauActif(const QString &field) { return clipped(field) == DRAPEAU_ACTIF; }

std::optional<qint32> idChienReproducteur(qint32 repId)
{
    if (repId <= 0 || repId > ID_REPRODUCTEUR_MAX)
        return std::nullopt;
    return repId;
}

std::optional<qint32> idChienChiot(qint32 chtId)
{
    if (chtId <= 0 || chtId > ID_CHIOT_MAX)
        return std::nullopt;
    // Puppy 7 becomes dog id 500007; the ID_CHIOT_MAX bound keeps the sum within qint32.
    return chtId + DECALAGE_ID_CHIOT;
}

std::optional<qint32> idChien(const ChienRef &ref)
{
    // Origins compare exactly, so a lowercase or blank origin gives no id.
    if (ref.origine == ORIGINE_REPRODUCTEUR)
        return idChienReproducteur(ref.id);
    if (ref.origine == ORIGINE_CHIOT)
        return idChienChiot(ref.id);
    return std::nullopt;
}

std::optional<ChienRef> chienDepuisId(qint32 id)
{
    if (id <= 0)
        return std::nullopt;
    if (id >= DECALAGE_ID_CHIOT)
        return ChienRef{ORIGINE_CHIOT, id - DECALAGE_ID_CHIOT};
    return ChienRef{ORIGINE_REPRODUCTEUR, id};
}

QString messageLimiteIdReproducteur()
{
    return QStringLiteral("Le nombre maximal de reproducteurs (%1) est atteint : "
                          "aucun nouveau reproducteur ne peut être numéroté.")
        .arg(ID_REPRODUCTEUR_MAX);
}

QString messageLimiteId(const QString &tableName, qint64 idMax)
{
    return QStringLiteral("Le fichier %1 a atteint son numéro maximal (%2) : "
                          "aucun nouvel enregistrement ne peut être numéroté.")
        .arg(tableName)
        .arg(idMax);
}

const std::array<CodePresence, 6> &codesPresence()
{
    static const std::array<CodePresence, 6> codes{{
        {PRESENCE_PRESENT, QStringLiteral("Est présent à l'élevage.")},
        {PRESENCE_PLUS_PRESENT, QStringLiteral("N'est plus présent à l'élevage.")},
        {PRESENCE_EXTERIEUR, QStringLiteral("Extérieur à l'élevage.")},
        {PRESENCE_ETALON, QStringLiteral("Utilisé comme étalon.")},
        {PRESENCE_ISSU, QStringLiteral("Issu de l'élevage.")},
        {PRESENCE_RETRAITE, QStringLiteral("Retraité de l'élevage.")},
    }};
    return codes;
}

bool estCodePresence(const QString &code)
{
    // Exact comparison, unlike estOui: trailing blanks or lower case make a code unknown.
    for (const CodePresence &c : codesPresence())
        if (c.code == code)
            return true;
    return false;
}

QString NOMCOMPLET(const QString &nom, const QString &affixe, const QString &affixePlace,
                   int maxLength)
{
    const QString n = clipped(nom);
    const QString a = clipped(affixe);
    // Any place other than "B", blank included, puts the name first: "REX " with "du Val" and "A"
    // gives "REX du Val".
    QString full = affixePlace == AFFIXE_AVANT ? a + QLatin1Char(' ') + n
                                               : n + QLatin1Char(' ') + a;
    if (maxLength > 0 && full.size() > maxLength)
        full.truncate(maxLength);
    return full;
}

const QStringList &TELEPHONE_MOTIFS()
{
    static const QStringList motifs{QStringLiteral("##.##.##.##.##"), QStringLiteral("###.#.##.##.##.##")};
    return motifs;
}

QString telephoneTexte(const QString &stored) { return rt::picture::formatPatterns(stored, TELEPHONE_MOTIFS()); }

} // namespace common
