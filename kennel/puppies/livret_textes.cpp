/*
 * Builds the French sentences of the booklet's first page from plain values, without reading any
 * table. Dates come out as dd/mm/yyyy, and trailing blanks are clipped from stored fields before
 * they go into a sentence. The screening and DNA sentences are picked from two constant tables by
 * the first character of each result. paragrapheChiot chains the identity, birth, weight, collar
 * and sibling sentences, and paragrapheParent puts a parent's DNA sentence after its screening
 * sentence. chargeQueues turns the puppy's care and feeding records into the heading-plus-rows
 * lines that the page lists.
 */
#include "kennel/puppies/livret_textes.h"

#include "runtime/date.h"
#include "runtime/timeofday.h"

namespace kennel::livret {

namespace {

// The literals hold accented characters, so they are read as UTF-8.
QString u(const char *s) { return QString::fromUtf8(s); }
// Removes trailing spaces only: leading blanks and other whitespace stay. Stored fields are
// space-padded, so the fields shown in the sentences go through here first.
QString clip(QString s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}
// Converts a day number through the calendar and zero-pads each part: day 3 of month 2 of 2003
// gives "03/02/2003".
QString dateTexte(qint32 d)
{
    const rt::date::Ymd y = rt::date::toYmd(d);
    return QStringLiteral("%1/%2/%3")
        .arg(y.day, 2, 10, QLatin1Char('0'))
        .arg(y.month, 2, 10, QLatin1Char('0'))
        .arg(y.year, 4, 10, QLatin1Char('0'));
}
// Returns a null character for an empty string. That character matches no row of either table
// below, so empty input falls to the '?' case or to no match.
QChar premier(const QString &s) { return s.isEmpty() ? QChar() : s.front(); }

// The screening sentences: hips A, B, C or other × elbows 0, 1, 2 or other.
struct Depistage {
    // Each row pairs a hip letter with an elbow digit, and phraseDepistage maps any other first
    // character to '?'. There is no row for '?' with '?', so two unknown results find nothing.
    char hanches, coudes; // '?' for any other value
    const char *mere, *pere;
};
// Fifteen rows: A, B and C each with 0, 1, 2 and '?', then '?' with 0, 1 and 2. No pair appears
// twice, so the first match found in the scan is the only one.
const Depistage kDepistages[] = {
    {'A', '0', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-A/ED-A. Elle est donc totalement indemne de dysplasie.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-A/ED-A. Il est donc totalement indemne de dysplasie."},
    {'A', '1', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-A/ED-B.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-A/ED-B."},
    {'A', '2', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-A/ED.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-A/ED."},
    {'A', '?', "Maman a été radiographiée des hanches et a obtenu le sigle HD-A.",
     "Papa a été radiographiée des hanches et a obtenu le sigle HD-A."},
    {'B', '0', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-B/ED-A.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-B/ED-A."},
    {'B', '1', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-B/ED-B.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-B/ED-B."},
    {'B', '2', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-B/ED.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-B/ED."},
    {'B', '?', "Maman a été radiographiée des hanches et a obtenu le sigle HD-B.",
     "Papa a été radiographiée des hanches et a obtenu le sigle HD-B."},
    {'C', '0', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD/ED-A.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD/ED-A."},
    {'C', '1', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD/ED-B.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD/ED-B."},
    {'C', '2', "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD/ED.",
     "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD/ED."},
    {'C', '?', "Maman a été radiographiée des hanches et a obtenu le sigle HD.",
     "Papa a été radiographié des hanches et a obtenu le sigle HD."},
    {'?', '0', "Maman a été radiographiée des coudes et a obtenu le sigle ED-A.",
     "Papa a été radiographié des coudes et a obtenu le sigle ED-A."},
    {'?', '1', "Maman a été radiographiée des coudes et a obtenu le sigle ED-B.",
     "Papa a été radiographié des coudes et a obtenu le sigle ED-B."},
    {'?', '2', "Maman a été radiographiée des coudes et a obtenu le sigle HD/ED.",
     "Papa a été radiographié des coudes et a obtenu le sigle HD/ED."},
};

// A DNA status letter and its sentence. Each sentence begins with a space so that it can follow
// the screening sentence directly.
struct Adn {
    char code;
    const char *phrase;
};
const Adn kAdn[] = {
    {'A', " Son ADN a été déposé."},
    {'C', " Son ADN a été comparé et est compatible avec son père et sa mère."},
    {'P', " Son ADN a été comparé et est compatible avec son père."},
    {'M', " Son ADN a été comparé et est compatible avec sa mère."},
};

} // namespace

// The breed is clipped. The sex is compared exactly, so "m", a blank or any other value gets the
// neutral "un chiot … né(e) le " form.
QString phraseSexeRace(const QString &sexe, const QString &race)
{
    const QString r = clip(race);
    if (sexe == u"M")
        return u("un petit mâle ") + r + u(" né le ");
    if (sexe == u"F")
        return u("une petite femelle ") + r + u(" née le ");
    return u("un chiot ") + r + u(" né(e) le ");
}

// Example: for a litter of 3 males and 2 females, a male puppy gets {2, 2} and a female {3, 1}. An
// unknown sex gives {0, 0}. std::max keeps a count at 0 when the litter records none of the
// puppy's own sex.
std::pair<int, int> freresSoeurs(const QString &sexe, int males, int femelles)
{
    if (sexe == u"M")
        return {std::max(0, males - 1), std::max(0, femelles)};
    if (sexe == u"F")
        return {std::max(0, males), std::max(0, femelles - 1)};
    return {0, 0};
}

// Returns an empty string when both counts are 0, otherwise a sentence that starts with a space.
// For example, (2, 1) gives " J'ai 2 frères et 1 soeur." and (1, 0) gives " J'ai 1 frère.".
QString phraseFreresSoeurs(int b, int s)
{
    const QString soeurs = s == 1 ? u(" soeur.") : u(" soeurs.");
    if (b == 0)
        return s == 0 ? QString() : u(" J'ai ") + QString::number(s) + soeurs;
    const QString freres = b == 1 ? u(" frère") : u(" frères");
    if (s == 0)
        return u(" J'ai ") + QString::number(b) + freres + u(".");
    return u(" J'ai ") + QString::number(b) + freres + u(" et ") + QString::number(s) + soeurs;
}

QString paragrapheChiot(const Chiot &c)
{
    // clip drops the trailing space of phraseSexeRace, and one space is added back before the
    // date. With no birth date, nothing follows "le " before the closing text.
    QString p = u("Je me nomme ") + c.nomComplet + u(". Je suis ") + clip(phraseSexeRace(c.sexe, c.race)) + u(" ") +
                (c.naissance ? dateTexte(c.naissance) : QString());
    // A time of 0 means none. Otherwise the hours and minutes are each written on two digits, for
    // example " à 09:05.".
    if (c.heure != 0) {
        const rt::timeofday::Hms h = rt::timeofday::toHms(c.heure);
        p += u(" à ") + QStringLiteral("%1:%2").arg(h.hours, 2, 10, QLatin1Char('0')).arg(h.minutes, 2, 10, QLatin1Char('0')) + u(".");
    } else {
        p += u(".");
    }
    const QString id = clip(c.identification);
    // Added only when a number is left after clipping. The participle agrees with the sex, and any
    // other sex gets "identifié(e)".
    if (!id.isEmpty())
        p += (c.sexe == u"M" ? u(" Je suis identifié sous le N° ")
                             : c.sexe == u"F" ? u(" Je suis identifiée sous le N° ") : u(" Je suis identifié(e) sous le N° ")) +
             id + u(".");
    const QString collier = clip(c.collier);
    // The weight is used as given, without clipping. There are three cases: both the weight and
    // the collar, the weight alone, or the collar alone. When neither is present, nothing is
    // added.
    if (!c.poidsNaissance.isEmpty() && !collier.isEmpty())
        p += u(" A la naissance, je pesais ") + c.poidsNaissance + u(" grammes et l'on m'a mis le collier ") + collier +
             u(" pour me différencier des autres.");
    else if (!c.poidsNaissance.isEmpty())
        p += u(" A la naissance, je pesais ") + c.poidsNaissance + u(" grammes.");
    else if (!collier.isEmpty())
        p += u(" A la naissance, on m'a mis le collier ") + collier + u(" pour me différencier des autres.");
    return p + phraseFreresSoeurs(c.freres, c.soeurs);
}

std::optional<QString> phraseDepistage(Parent p, const QString &hanches, const QString &coudes)
{
    // The hips are upper-cased so that "b" matches 'B', and the elbows are compared as typed. Only
    // the first character counts, so "A2" reads as 'A'.
    char h = premier(hanches).toUpper().toLatin1(), e = premier(coudes).toLatin1();
    if (h != 'A' && h != 'B' && h != 'C')
        h = '?';
    if (e != '0' && e != '1' && e != '2')
        e = '?';
    for (const Depistage &d : kDepistages)
        if (d.hanches == h && d.coudes == e)
            return u(p == Parent::Mere ? d.mere : d.pere);
    // Reached only for two unknown results, the one pair the table leaves out.
    return std::nullopt;
}

QString phraseAdn(const QString &adn)
{
    // Uses the upper-cased first character. An empty or unlisted status gives an empty string, so
    // no DNA sentence is added.
    const char c = premier(adn).toUpper().toLatin1();
    for (const Adn &a : kAdn)
        if (a.code == c)
            return u(a.phrase);
    return {};
}

QString paragrapheParent(Parent p, const QString &hanches, const QString &coudes, const QString &adn)
{
    // The sire starts from its raw results joined by " | " and the dam starts from nothing. A
    // screening sentence, when one is found, replaces either. Example: a sire with hips "X" and
    // blank elbows keeps "X | " followed by its DNA sentence.
    QString texte = p == Parent::Pere ? clip(hanches) + u(" | ") + clip(coudes) : QString();
    if (const auto phrase = phraseDepistage(p, hanches, coudes))
        texte = *phrase;
    return texte + phraseAdn(adn);
}

// Each part is added only when present. With no birth date but an identity, the line starts with "
// - ID : ".
QString identificationParent(Parent p, qint32 naissance, const QString &identification, const QString &cotation)
{
    QString t;
    if (naissance != 0)
        t = (p == Parent::Mere ? u("Née le ") : u("Né le ")) + dateTexte(naissance);
    if (!clip(identification).isEmpty())
        t += u(" - ID : ") + clip(identification);
    if (!clip(cotation).isEmpty())
        t += u(" - Cotation : ") + clip(cotation);
    return t;
}

QString paragrapheLof(const QString &sexe, const QString &lof)
{
    const QString n = clip(lof);
    // With no number, the "not registered" sentence is chosen by sex, and any other sex gets
    // nothing.
    if (n.isEmpty())
        return sexe == u"F" ? u("Je ne suis pas inscrite au LOF.") : sexe == u"M" ? u("Je ne suis pas inscrit au LOF.") : QString();
    QString t;
    if (sexe == u"F")
        t = u("Je suis inscrite au LOF. Le numéro de mon dossier à la Société Centrale Canine est le ") + n + u(".");
    else if (sexe == u"M")
        t = u("Je suis inscrit au LOF. Le numéro de mon dossier à la Société Centrale Canine est le ") + n + u(".");
    // The certificates sentence follows for any sex once a number exists. For a sex other than M
    // or F, it stands alone.
    return t + u(" Dans quelques semaines, mon éleveur recevra les certificats de naissance de toute la portée et les "
                 "fera parvenir à nos nouvelles familles,");
}

Queues chargeQueues(const std::vector<Soin> &soins, const std::vector<Alimentation> &alimentation)
{
    Queues q;
    // Matches a substring of the clipped, lower-cased type or pathology, so "Vermifuge" and
    // "vermifugation" both count as a worming.
    auto contient = [](const Soin &s, const char *mot) {
        return clip(s.typeSoin).toLower().contains(QLatin1String(mot)) ||
               clip(s.pathologie).toLower().contains(QLatin1String(mot));
    };
    // Numbers the row within its group. The medicine column takes the drug for a worming and the
    // vaccine types for a vaccine.
    auto ligne = [](int id, const Soin &s, const QString &medicament) {
        return LigneSoin{id, clip(s.soignant), s.dateSoin, clip(s.typeSoin), clip(medicament), s.dateRenouvellement};
    };
    std::vector<LigneSoin> vermifuges, vaccins;
    // Both loops keep the input order and stop adding at four and at two, so the earliest matching
    // entries of `soins` are the ones listed.
    for (const Soin &s : soins)
        if (vermifuges.size() < 4 && contient(s, "vermifu"))
            vermifuges.push_back(ligne(int(vermifuges.size()) + 1, s, s.medicament));
    for (const Soin &s : soins)
        if (vaccins.size() < 2 && contient(s, "vaccin"))
            vaccins.push_back(ligne(int(vaccins.size()) + 1, s, s.typeVaccins));
    if (!vermifuges.empty()) {
        // A heading row has id 0 and dates 0. Its caption goes in the carer column and its
        // follow-up sentence in the medicine column. A heading is added only when its group has
        // rows.
        q.soins.push_back({0, u("J'ai déjà reçu le(s) vermifuge(s) suivant(s) :"), 0, {},
                           u("Le prochain est à faire à la date ci-dessous."), 0});
        q.soins.insert(q.soins.end(), vermifuges.begin(), vermifuges.end());
    }
    if (!vaccins.empty()) {
        q.soins.push_back({0, u("J'ai aussi reçu le(s) vaccin(s) suivant(s) :"), 0, {},
                           u("Le rappel est à faire à la date ci-dessous."), 0});
        q.soins.insert(q.soins.end(), vaccins.begin(), vaccins.end());
    }
    // Every plan is kept, in input order. The ration and the number of meals become decimal text.
    for (const Alimentation &a : alimentation)
        q.alimentation.push_back({a.dateMiseEnService, clip(a.type), clip(a.marque), clip(a.gamme),
                                  QString::number(a.ration), QString::number(a.nbRepas)});
    return q;
}

} // namespace kennel::livret
