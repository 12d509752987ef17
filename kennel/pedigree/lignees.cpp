/*
 * Builds two in-memory lineage results for one animal. The first is its direct offspring,
 * collected by scans over a puppies table and a breeding-animals table into a map keyed by name
 * and affix. The second is the sire-following lines of its sire and of its dam, read one record at
 * a time through a caller-given reader. The two lines are intersected and then trimmed at their
 * first common ancestor. ScanDescendance keeps its position in the table between calls, so suivant
 * must be called repeatedly until it reports the end or an error.
 */
#include "kennel/pedigree/lignees.h"

#include "common/tables/declarations.h"
#include "runtime/cp1252.h"
#include "runtime/storage/error.h"

#include <algorithm>
#include <unordered_set>

namespace kennel::lignee {

using rt::db::trimRight;

// --- Descendants -------------------------------------------------------------

bool Descendance::Avant::operator()(const Cle &a, const Cle &b) const
{
    // Compares names first, ignoring case; the affix only breaks ties between equal names.
    const int n = rt::cp1252::compareNoCase(a.nom, b.nom);
    return n != 0 ? n < 0 : rt::cp1252::compareNoCase(a.affixe, b.affixe) < 0;
}

bool Descendance::ajouter(const Descendant &d)
{
    // try_emplace leaves an existing entry untouched, so the first descendant added under a
    // trimmed name and affix is the one kept, and the call returns false for a duplicate.
    return lignes_.try_emplace(Cle{trimRight(d.nom), trimRight(d.affixe)}, d).second;
}

std::vector<Descendant> Descendance::lignes() const
{
    std::vector<Descendant> out;
    out.reserve(lignes_.size());
    for (const auto &[cle, d] : lignes_)
        out.push_back(d);
    return out;
}

ScanDescendance::ScanDescendance(rt::db::Table &table, Source source, qint32 animal, Descendance &resultat)
    : table_(table), source_(source), animal_(animal), resultat_(resultat)
{
}

qint64 ScanDescendance::attendus() { return table_.records(); }

ScanDescendance::Pas ScanDescendance::suivant()
{
    // Selects the KEY_ID order only on the first call; later calls continue from the current
    // record.
    if (!commence_) {
        commence_ = true;
        if (const int rc = table_.set(QStringLiteral("KEY_ID")); rc != 0)
            return Pas::Erreur;
    }
    const int rc = table_.next();
    // The end of the table is not an error: it returns Fin so callers stop looping without a
    // warning.
    if (rc == rt::db::kNotAvailable)
        return Pas::Fin;
    if (rc != 0)
        return Pas::Erreur;
    // Puppies and breeding animals name their parent-id fields differently, so the source chooses
    // which pair to read.
    const bool chiot = source_ == Source::Chiots;
    const qint64 pere = table_.integer(chiot ? QStringLiteral("ID_PERE") : QStringLiteral("PEREID"));
    const qint64 mere = table_.integer(chiot ? QStringLiteral("ID_MERE") : QStringLiteral("MEREID"));
    // An animal id of 0 or below matches nothing, so the scan still walks the whole table but adds
    // no descendants.
    if (animal_ > 0 && (pere == animal_ || mere == animal_))
        resultat_.ajouter(Descendant{table_.text(QStringLiteral("NOM")), table_.text(QStringLiteral("AFFIXE")),
                                     table_.text(QStringLiteral("AFFIXEPLACE")), table_.text(QStringLiteral("RACE")),
                                     table_.text(QStringLiteral("VARIETE")), table_.text(QStringLiteral("SEXE"))});
    return Pas::Fait;
}

Descendance descendance(rt::db::TableSet &tables, qint32 animal)
{
    Descendance d;
    ScanDescendance chiots(tables[common::CHIOTS()], ScanDescendance::Source::Chiots, animal, d);
    // Each loop body is empty because suivant does the work; the loop ends on Fin or Erreur. The
    // puppies scan runs first, so a puppy's values win over a breeding animal with the same name
    // and affix.
    while (chiots.suivant() == ScanDescendance::Pas::Fait) {
    }
    ScanDescendance reproducteurs(tables[common::REPROD_ALIAS2()], ScanDescendance::Source::Reproducteurs, animal,
                                  d);
    while (reproducteurs.suivant() == ScanDescendance::Pas::Fait) {
    }
    return d;
}

// --- Male lines --------------------------------------------------------------

namespace {

// From `depart`, following the sires.
std::vector<Maillon> ligne(qint32 depart, const LectureAscendant &lire)
{
    std::vector<Maillon> out;
    std::unordered_set<qint32> vus;
    // The loop stops at an id of 0 or below, or when insert reports an id already seen, which
    // breaks a loop in the data.
    for (qint32 id = depart; id > 0 && vus.insert(id).second;) {
        const std::optional<FicheAscendant> f = lire(id);
        if (!f)
            break;
        out.push_back({id, f->nom.left(kLongueurMaillon), f->affixe.left(kLongueurMaillon)});
        // The walk always moves to the sire, never the dam, which makes the result a male line.
        id = f->pere;
    }
    return out;
}

void couperA(std::vector<Maillon> &ligne, qint32 id)
{
    // it.base() points just past the found element, so std::prev(it.base()) is the common ancestor
    // itself; the erase removes it and everything above it, leaving only the animals below the
    // meeting point.
    const auto it = std::find_if(ligne.rbegin(), ligne.rend(), [id](const Maillon &m) { return m.id == id; });
    if (it != ligne.rend())
        ligne.erase(std::prev(it.base()), ligne.end());
}

} // namespace

LignesMales lignesMales(qint32 animal, const LectureAscendant &lire)
{
    LignesMales l;
    // An id of 0 or below, or one the reader cannot find, returns three empty lists.
    const std::optional<FicheAscendant> lui = animal > 0 ? lire(animal) : std::nullopt;
    if (!lui)
        return l;
    l.pere = ligne(lui->pere, lire);
    l.mere = ligne(lui->mere, lire);
    // Each line holds distinct ids, so every shared ancestor appears once in communs, in the sire
    // line's order. Example: sire line A,B,C,D and dam line M,X,C,D give communs C,D, and both
    // lines are cut at C, leaving A,B and M,X.
    for (const Maillon &p : l.pere)
        for (const Maillon &m : l.mere)
            if (p.id == m.id)
                l.communs.push_back(m);
    if (!l.communs.empty()) {
        const qint32 rencontre = l.communs.front().id;
        couperA(l.pere, rencontre);
        couperA(l.mere, rencontre);
    }
    return l;
}

LectureAscendant lectureAscendants(rt::db::Table &table)
{
    // The reader holds a reference to table, so the table must stay open for as long as the reader
    // is used.
    return [&table](qint32 id) -> std::optional<FicheAscendant> {
        // The buffer is cleared before the key is set, so no field from an earlier read is left in
        // it; any nonzero result from get means no animal.
        table.record().clear();
        table.setInteger(QStringLiteral("ID"), id);
        if (table.get(QStringLiteral("KEY_ID")) != 0)
            return std::nullopt;
        return FicheAscendant{table.text(QStringLiteral("NOM")), table.text(QStringLiteral("AFFIXE")),
                              qint32(table.integer(QStringLiteral("PEREID"))),
                              qint32(table.integer(QStringLiteral("MEREID")))};
    };
}

} // namespace kennel::lignee
