/*
 * Computes the dysplasia summary by filling a heap-ordered slot array as it walks it.
 * calculerBilanHdEd seeds slots 2 and 3, and parcourir then reads each walked slot through the
 * SourcePedigree. For each slot it counts the two grade classes and writes the parents into slots
 * 2i and 2i+1, which the walk reaches later. The percentages are worked out only once every slot
 * is counted. The table source reads one record by its id key into the alias buffer; the memory
 * source looks up a map and counts each read.
 */
#include "kennel/stock/bilan_hd_ed.h"

#include "common/tables/conventions.h"
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"

namespace kennel {

namespace {

// The grade texts of classes A to E, as the stud-book import writes them.
const std::array<QString, 5> &textesHanches()
{
    // Built once on first call; the index of each text is its ClasseDysplasie value, so the order
    // must stay A to E.
    static const std::array<QString, 5> t = {
        QStringLiteral("A1- (a) Normal"),       QStringLiteral("B1 - (a) Fast Normal"),
        QStringLiteral("C - (a) Noch Zugelassen"), QStringLiteral("D - Mittlere"),
        QStringLiteral("E - Schwere"),
    };
    return t;
}

const std::array<QString, 5> &textesCoudes()
{
    // Same order rule: the two texts starting "1 -" are distinct entries, classes B and C.
    static const std::array<QString, 5> t = {
        QStringLiteral("0 - Normal"),  QStringLiteral("1 - Fast Normal"), QStringLiteral("1 - Noch Zugelassen"),
        QStringLiteral("2 - Mittlere"), QStringLiteral("3 - Schwere"),
    };
    return t;
}

ClasseDysplasie classer(const QString &texte, const std::array<QString, 5> &textes)
{
    // Only trailing blanks are cut, so leading blanks or another letter case give NonRenseigne.
    const QString t = rt::db::trimRight(texte);
    // The index converts straight to the class because A to E are 0 to 4.
    for (size_t c = 0; c < textes.size(); ++c)
        if (t == textes[c])
            return ClasseDysplasie(int(c));
    return ClasseDysplasie::NonRenseigne;
}

// NonRenseigne has value 5, so it lands in the last entry of nombre.
void compter(ComptesDysplasie &comptes, ClasseDysplasie c) { ++comptes.nombre[size_t(c)]; }

void calculerPourcentages(ComptesDysplasie &comptes, int individus)
{
    // For example 6 ancestors with 2 not given leave 4 graded; one in class A then gives 25,00.
    const int renseignes = individus - comptes[ClasseDysplasie::NonRenseigne];
    // Only the first three classes, A to C, get a percentage.
    for (size_t c = 0; c < comptes.pourcentage.size(); ++c)
        comptes.pourcentage[c] = pourcentageDysplasie(comptes.nombre[c], renseignes);
}

BilanHdEd bilanVide(int generations)
{
    BilanHdEd b;
    // For example 0 generations become 5, and individus becomes 62.
    b.generations = generationsRetenues(generations);
    b.individus = individusPour(b.generations);
    return b;
}

// Walks the slots from 2 to the last of the generations, the first
// generation being in slots 2 and 3 already.
void parcourir(SourcePedigree &source, BilanHdEd &b)
{
    // With 1 generation individus is 2, so slots 2 to 3 are walked; with 5 it is 62, so slots 2 to
    // 63.
    const int dernier = b.individus + 1;
    for (int i = 2; i <= dernier; ++i) {
        // A slot's id is set before the walk reaches it, since its parents go to 2i and 2i+1, both
        // above i.
        const qint32 id = b.ascendants[size_t(i)];
        AscendantDysplasie a;
        SourcePedigree::Lecture lu = SourcePedigree::Lecture::Inconnu;
        // An id of 0 is never read: the slot counts as unknown, and its parents' slots stay 0.
        if (id > 0) {
            lu = source.lire(id, a);
            // Only the first failure sets etat and idEnEchec; the walk goes on and counts failed
            // slots as unknown.
            if (lu == SourcePedigree::Lecture::Echec && b.etat == BilanHdEd::Etat::Complet) {
                b.etat = BilanHdEd::Etat::EchecLecture;
                b.idEnEchec = id;
            }
        }
        if (lu != SourcePedigree::Lecture::Lu) {
            // No ancestor known in this slot, or none by that id: its whole
            // line stays unknown.
            compter(b.hanches, ClasseDysplasie::NonRenseigne);
            compter(b.coudes, ClasseDysplasie::NonRenseigne);
            continue;
        }
        compter(b.hanches, classeHanches(a.hanchesResult));
        compter(b.coudes, classeCoudes(a.coudesResult));
        // Keeps writes inside the 128-entry array; with 5 generations slot 63 writes 126 and 127,
        // which are stored but never walked.
        if (2 * i + 1 <= kDernierEmplacement) {
            if (a.pereId > 0)
                b.ascendants[size_t(2 * i)] = a.pereId;
            if (a.mereId > 0)
                b.ascendants[size_t(2 * i + 1)] = a.mereId;
        }
    }
    // Runs after the walk so the not-given count is final.
    calculerPourcentages(b.hanches, b.individus);
    calculerPourcentages(b.coudes, b.individus);
}

} // namespace

ClasseDysplasie classeHanches(const QString &hanchesResult) { return classer(hanchesResult, textesHanches()); }
ClasseDysplasie classeCoudes(const QString &coudesResult) { return classer(coudesResult, textesCoudes()); }

SourcePedigree::Lecture SourcePedigreeTable::lire(qint32 id, AscendantDysplasie &ascendant)
{
    // Cleared so that ID is the only field set when get looks up KEY_ID.
    table_.record().clear();
    table_.setInteger("ID", id);
    const int rc = table_.get("KEY_ID");
    // A missing record is an unknown ancestor, not a failure.
    if (rc == rt::db::kRecordNotFound)
        return Lecture::Inconnu;
    // Any other code is a failure; the table keeps the error for erreur().
    if (rc != rt::db::kOk)
        return Lecture::Echec;
    const rt::db::Record &r = table_.record();
    ascendant.pereId = qint32(r.integer("PEREID"));
    ascendant.mereId = qint32(r.integer("MEREID"));
    ascendant.hanchesResult = r.text("HANCHESRESULT");
    ascendant.coudesResult = r.text("COUDESRESULT");
    ascendant.nomComplet = common::NOMCOMPLET(r.text("NOM"), r.text("AFFIXE"), r.text("AFFIXEPLACE"), 80);
    return Lecture::Lu;
}

const rt::db::Error &SourcePedigreeTable::erreur() const { return table_.error(); }

SourcePedigree::Lecture SourcePedigreeMemoire::lire(qint32 id, AscendantDysplasie &ascendant)
{
    // Counted before the lookup, so misses count too.
    ++lectures_;
    const auto it = animaux_.find(id);
    if (it == animaux_.end())
        return Lecture::Inconnu;
    ascendant = it->second;
    return Lecture::Lu;
}

// 0, negatives and anything from 6 up give 5.
int generationsRetenues(int generations) { return generations >= 1 && generations <= 4 ? generations : 5; }

// For 3 generations: (2 << 3) - 2 = 14.
int individusPour(int generations)
{
    // 2 + 4 + … + 2^n ancestors in n generations.
    return (2 << generationsRetenues(generations)) - 2;
}

rt::Decimal pourcentageDysplasie(int nombre, int renseignes)
{
    // Also keeps the division below from dividing by zero.
    if (renseignes <= 0)
        return rt::Decimal::fromUnits(0, 2);
    // qint64 keeps nombre × 100 from overflowing int; 1 of 32 gives 100 / 32 = 3,125, rounded to
    // 3,13.
    const rt::DecimalResult p =
        rt::Decimal::fromUnits(qint64(nombre) * 100, 0).dividedBy(renseignes, 2, rt::Rounding::HalfAwayFromZero);
    // A failed division shows as 0,00, the same as when nothing is graded.
    return p.ok() ? p.value : rt::Decimal::fromUnits(0, 2);
}

BilanHdEd calculerBilanHdEd(SourcePedigree &source, qint32 pereId, qint32 mereId, int generations)
{
    BilanHdEd b = bilanVide(generations);
    // Negative ids become 0, so their slots are unknown and never read.
    b.ascendants[2] = pereId > 0 ? pereId : 0;
    b.ascendants[3] = mereId > 0 ? mereId : 0;
    parcourir(source, b);
    return b;
}

BilanHdEd calculerBilanHdEdReproducteur(SourcePedigree &source, qint32 animalId, int generations)
{
    AscendantDysplasie depart;
    const SourcePedigree::Lecture lu =
        animalId > 0 ? source.lire(animalId, depart) : SourcePedigree::Lecture::Inconnu;
    if (lu == SourcePedigree::Lecture::Lu)
        return calculerBilanHdEd(source, depart.pereId, depart.mereId, generations);
    // With both parents 0 nothing is read: every slot is unknown, renseignes is 0 and every
    // percentage 0,00.
    BilanHdEd b = calculerBilanHdEd(source, 0, 0, generations);
    b.etat = lu == SourcePedigree::Lecture::Echec ? BilanHdEd::Etat::EchecLecture : BilanHdEd::Etat::DepartInconnu;
    // DepartInconnu leaves idEnEchec at 0.
    b.idEnEchec = lu == SourcePedigree::Lecture::Echec ? animalId : 0;
    return b;
}

} // namespace kennel
