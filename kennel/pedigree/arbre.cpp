#include "kennel/pedigree/arbre.h"

#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "runtime/report/document.h"

#include <map>
#include <set>
#include <vector>

namespace kennel::pedigree {

using rt::db::Table;
using rt::db::trimRight;

namespace {

// Joins the parts that are there.
struct Ligne {
    QString texte;
    Ligne &operator<<(const QString &s)
    {
        texte += s;
        return *this;
    }
    // label + value (+ after) when the value is not blank.
    Ligne &si(const QString &label, const QString &valeur, const QString &apres = {})
    {
        if (!valeur.isEmpty())
            texte += label + valeur + apres;
        return *this;
    }
};

QString clip(const QString &s) { return trimRight(s); }
QString debut(const QString &s, int n) { return trimRight(s.left(n)); }
QString date(std::int32_t jour) { return rt::report::formatDay(jour); }

// A height without trailing zeros: 58,50 gives "58,5", 60,00 "60".
QString taille(const rt::Decimal &d)
{
    QString t = d.toString();
    if (t.contains(QLatin1Char(','))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    return t;
}

// The rate is the inbreeding coefficient of the pedigree the tree shows:
// every animal of slots 2-63, each one met in slots 2-31 with the parents
// the tree gives it (an animal met only in the fifth generation has none),
// and the subject with its sire and dam. The tabular method gives it
// exactly: with the animals ordered parents first, an animal's relationship
// with itself is 1 plus half its parents' relationship, with an animal
// placed before it half the sum of that animal's relationships with its two
// parents; the subject's coefficient is half its sire's relationship with
// its dam. Fixed point in units of 2^-80: each animal placed adds at most
// one halving, and a tree holds at most 62 animals, so every value is exact.
using Fixe = __int128;
constexpr int kEchelle = 80;
constexpr Fixe kUn = Fixe(1) << kEchelle;

class Parente {
public:
    explicit Parente(const std::array<qint32, kConnus + 1> &ids)
    {
        for (int s = 2; s <= kConnus; ++s)
            if (ids[size_t(s)] > 0)
                parentsDe_.try_emplace(ids[size_t(s)], std::array<qint32, 2>{0, 0});
        for (int s = 2; s <= kCases; ++s)
            if (ids[size_t(s)] > 0)
                parentsDe_[ids[size_t(s)]] = {ids[size_t(slotPere(s))], ids[size_t(slotMere(s))]};
    }

    // The coefficient of an animal whose parents are `pere` and `mere`.
    Fixe consanguinite(qint32 pere, qint32 mere)
    {
        const int p = placer(pere), m = placer(mere);
        if (p < 0 || m < 0)
            return 0;
        relations();
        return a_[size_t(p)][size_t(m)] >> 1;
    }

private:
    // The animal's rank, its parents placed first; -1 for none. An animal
    // met again among its own ancestors (wrong data) is not its own parent:
    // the loop is cut there.
    int placer(qint32 id)
    {
        if (id <= 0)
            return -1;
        if (const auto it = rang_.find(id); it != rang_.end())
            return it->second;
        if (!enCours_.insert(id).second)
            return -1;
        const std::array<qint32, 2> p = parentsDe_[id];
        const std::array<int, 2> rangs{placer(p[0]), placer(p[1])};
        enCours_.erase(id);
        const int r = int(parents_.size());
        parents_.push_back(rangs);
        rang_[id] = r;
        return r;
    }

    void relations()
    {
        const size_t n = parents_.size();
        a_.assign(n, std::vector<Fixe>(n, 0));
        auto de = [this](size_t j, int parent) { return parent < 0 ? Fixe(0) : a_[j][size_t(parent)]; };
        for (size_t i = 0; i < n; ++i) {
            const auto [pere, mere] = parents_[i];
            for (size_t j = 0; j < i; ++j)
                a_[i][j] = a_[j][i] = (de(j, pere) + de(j, mere)) >> 1;
            a_[i][i] = kUn + (pere < 0 || mere < 0 ? 0 : a_[size_t(pere)][size_t(mere)] >> 1);
        }
    }

    std::map<qint32, std::array<qint32, 2>> parentsDe_;
    std::map<qint32, int> rang_;
    std::set<qint32> enCours_;
    std::vector<std::array<int, 2>> parents_; // by rank: the parents' ranks
    std::vector<std::vector<Fixe>> a_;        // the relationships, by rank
};

} // namespace

Lignes lignesSujet(const Fiche &f, const Titres &t, const QString &libelle1)
{
    Lignes l;
    l[0] = (Ligne{}.si({}, clip(t.exposition), QStringLiteral("-")).si({}, clip(t.travail))).texte;
    Ligne l2;
    l2.si({}, date(f.naissance), QStringLiteral("-")).si(QStringLiteral("L.O.F:"), clip(f.lof), QStringLiteral("-"));
    if (!clip(f.identification).isEmpty())
        l2 << QStringLiteral("ID:") + clip(f.identification);
    else
        l2 << QStringLiteral("ID PO:") + clip(f.identPo);
    l[1] = l2.texte;
    l[2] = (Ligne{}
                .si(QStringLiteral("H.D.:"), clip(f.hanches))
                .si(QStringLiteral("-E.D.:"), clip(f.coudes))
                .si(QStringLiteral("-ADN:"), clip(f.adn)))
               .texte;
    if (!clip(f.champLibre1).isEmpty())
        l[3] = clip(libelle1) + QStringLiteral(" : ") + clip(f.champLibre1);
    return l;
}

namespace {

// Lines 1, 2 and 4 of an ancestor in the two variants that differ only by
// two separators.
Lignes lignesAncetreAvec(const Fiche &f, const Titres &t, const QString &libelle1, const QString &apresTravail,
                         const QString &apresDate)
{
    Lignes l;
    l[0] = (Ligne{}
                .si({}, clip(t.exposition), QStringLiteral("-"))
                .si({}, clip(t.travail), apresTravail)
                .si(QStringLiteral("H.D.:"), debut(f.hanches, 15))
                .si(QStringLiteral("-E.D.:"), debut(f.coudes, 15))
                .si(QStringLiteral("-ADN:"), debut(f.adn, 10)))
               .texte;
    Ligne l2;
    l2.si({}, date(f.naissance), apresDate).si(QStringLiteral("L.O.F.:"), clip(f.lof));
    if (!clip(f.identification).isEmpty())
        l2 << QStringLiteral("-Imm.:") + clip(f.identification);
    else
        l2.si(QStringLiteral("-Imm. P.O.:"), clip(f.identPo));
    l[1] = l2.texte;
    Ligne l4;
    if (!f.taille.isZero())
        l4 << taille(f.taille) + QStringLiteral(" cm");
    if (!clip(f.champLibre1).isEmpty())
        l4 << QStringLiteral(" - ") + clip(libelle1) + QStringLiteral(" : ") + clip(f.champLibre1);
    l[3] = l4.texte;
    return l;
}

} // namespace

Lignes lignesAncetre(const Fiche &f, const Titres &t, const QString &libelle1)
{
    return lignesAncetreAvec(f, t, libelle1, QStringLiteral(" - "), QStringLiteral("-"));
}

Lignes lignesAncetreChiot(const Fiche &f, const Titres &t, const QString &libelle1)
{
    return lignesAncetreAvec(f, t, libelle1, QStringLiteral("-"), QStringLiteral(" - "));
}

Lignes lignesAncetreSimulation(const Fiche &f, const Titres &t)
{
    Lignes l;
    l[0] = (Ligne{}.si({}, clip(t.exposition), QStringLiteral(" - ")).si({}, clip(t.travail), QStringLiteral(" - ")))
               .texte +
           QStringLiteral("H.D. : ") + debut(f.hanches, 18) + QStringLiteral(" - ") + QStringLiteral("E.D. : ") +
           debut(f.coudes, 18);
    Ligne l2;
    l2.si({}, date(f.naissance), QStringLiteral(" - "));
    if (!clip(f.lof).isEmpty())
        l2 << QStringLiteral("L.O.F. : ") + clip(f.lof);
    else
        l2.si(QStringLiteral("Imm. P.O. : "), clip(f.identPo));
    l[1] = l2.texte;
    return l;
}

Lignes lignesChiot(const FicheChiot &c)
{
    Lignes l;
    l[1] = (Ligne{}.si({}, date(c.naissance), QStringLiteral("-")).si(QStringLiteral("L.O.F:"), clip(c.lofDossier)))
               .texte;
    return l;
}

Lignes lignesChiotLivret(const FicheChiot &c)
{
    Lignes l;
    l[1] = (Ligne{}
                .si({}, date(c.naissance), QStringLiteral(" - "))
                .si(QStringLiteral("ID: "), clip(c.identification), QStringLiteral(" - "))
                .si(QStringLiteral("L.O.F: "), clip(c.lofDossier)))
               .texte;
    return l;
}

Lignes lignesAncetreLivret(const Fiche &f, const Titres &t, const QString &libelle1)
{
    Lignes l = lignesAncetreAvec(f, t, libelle1, QStringLiteral("-"), QStringLiteral("-"));
    Ligne l2;
    l2.si({}, date(f.naissance), QStringLiteral("-")).si(QStringLiteral("L.O.F.:"), clip(f.lof));
    if (!clip(f.identification).isEmpty())
        l2 << QStringLiteral("Imm.:") + clip(f.identification);
    else
        l2.si(QStringLiteral("Imm. P.O.:"), clip(f.identPo));
    l[1] = l2.texte;
    l[2].clear();
    return l;
}

QString Pedigree::tauxTexte() const
{
    return QStringLiteral("%1").arg(taux().toString(), 10);
}

qint64 tauxConsanguinite(const std::array<qint32, kConnus + 1> &ids)
{
    const Fixe f = Parente(ids).consanguinite(ids[2], ids[3]);
    // Percent, in millionths, rounded once, half up.
    return qint64((f * 100'000'000 + (Fixe(1) << (kEchelle - 1))) >> kEchelle);
}

Pedigree calculer(const Depart &depart, const Source &source)
{
    Pedigree p;
    p.genre = depart.genre;
    const auto positif = [](qint32 v) { return v > 0 ? v : 0; };
    std::map<qint32, QString> nomsLus;
    const auto nomDe = [&](qint32 id) -> QString {
        if (const auto it = nomsLus.find(id); it != nomsLus.end())
            return it->second;
        const std::optional<Fiche> f = source.animal(id);
        return nomsLus[id] = f ? f->nomComplet : texteIntrouvable(id);
    };

    // Slot 1.
    switch (depart.genre) {
    case Genre::Reproducteur: {
        p.ids[1] = positif(depart.id);
        const std::optional<Fiche> f = p.ids[1] ? source.animal(p.ids[1]) : std::nullopt;
        if (f) {
            p.trouves[1] = true;
            p.noms[1] = f->nomComplet;
            p.lignes[1] = lignesSujet(*f, source.titres(f->id), source.libelle1);
            p.photos[1] = clip(f->photo);
            p.ids[2] = positif(f->pere);
            p.ids[3] = positif(f->mere);
            nomsLus[f->id] = f->nomComplet;
        } else {
            p.noms[1] = texteIntrouvable(depart.id);
        }
        break;
    }
    case Genre::Chiot: {
        p.ids[1] = positif(depart.id);
        const std::optional<FicheChiot> c = p.ids[1] ? source.chiot(p.ids[1]) : std::nullopt;
        if (c) {
            p.trouves[1] = true;
            p.noms[1] = c->nomComplet;
            p.lignes[1] = lignesChiot(*c);
            p.photos[1] = clip(c->photo);
            p.ids[2] = positif(c->pere);
            p.ids[3] = positif(c->mere);
        } else {
            p.noms[1] = texteIntrouvable(depart.id);
        }
        break;
    }
    case Genre::Simulation:
        p.noms[1] = QStringLiteral("Simulation pédigrée");
        p.ids[2] = positif(depart.pere);
        p.ids[3] = positif(depart.mere);
        break;
    }

    // Slots 2-31: each known slot gives its box and its parents' ids.
    for (int s = 2; s <= kCases; ++s) {
        const qint32 id = p.ids[size_t(s)];
        if (id == 0)
            continue;
        const std::optional<Fiche> f = source.animal(id);
        if (!f) {
            p.noms[size_t(s)] = texteIntrouvable(id);
            nomsLus[id] = p.noms[size_t(s)];
            continue;
        }
        p.trouves[size_t(s)] = true;
        nomsLus[id] = f->nomComplet;
        p.noms[size_t(s)] = f->nomComplet;
        const Titres t = source.titres(id);
        switch (depart.genre) {
        case Genre::Reproducteur:
            p.lignes[size_t(s)] = lignesAncetre(*f, t, source.libelle1);
            break;
        case Genre::Chiot:
            p.lignes[size_t(s)] = lignesAncetreChiot(*f, t, source.libelle1);
            break;
        case Genre::Simulation:
            p.lignes[size_t(s)] = lignesAncetreSimulation(*f, t);
            break;
        }
        if (s <= 3)
            p.photos[size_t(s)] = clip(f->photo);
        p.ids[size_t(slotPere(s))] = positif(f->pere);
        p.ids[size_t(slotMere(s))] = positif(f->mere);
    }

    // Repeated ancestors: each pair of slots holding the same animal once,
    // the later occurrence's generation first. A puppy's own id belongs to
    // another table and takes no part.
    const int premierSlot = depart.genre == Genre::Reproducteur ? 1 : 2;
    for (int i = premierSlot; i <= kConnus; ++i) {
        const qint32 id = p.ids[size_t(i)];
        if (id == 0)
            continue;
        for (int j = i + 1; j <= kConnus; ++j)
            if (p.ids[size_t(j)] == id)
                p.implexes << nomDe(id) + QStringLiteral(" : %1 - %2").arg(generation(j)).arg(generation(i));
    }

    // Common ancestors: every sire-side occurrence with every dam-side one,
    // generation by generation.
    for (int g1 = 1; g1 <= 5; ++g1)
        for (int j1 = 0; j1 < (1 << (g1 - 1)); ++j1) {
            const qint32 id = p.ids[size_t((1 << g1) + j1)];
            if (id == 0)
                continue;
            for (int g2 = 1; g2 <= 5; ++g2)
                for (int j2 = 0; j2 < (1 << (g2 - 1)); ++j2)
                    if (p.ids[size_t((1 << g2) + (1 << (g2 - 1)) + j2)] == id)
                        p.communs.push_back(
                            Commun{nomDe(id) + QStringLiteral(" : %1 - %2").arg(g1).arg(g2), g1 - 1, g2 - 1});
        }

    // The rate: the subject's own slot is never part of a path.
    std::array<qint32, kConnus + 1> chemins = p.ids;
    chemins[1] = 0;
    p.tauxMillioniemes = tauxConsanguinite(chemins);
    return p;
}

// --- Reading the tables -------------------------------------------------------

std::optional<Fiche> lireFiche(rt::db::TableSet &tables, qint32 id)
{
    Table &rap = tables[common::REPROD_ALIAS_PEDIGREE()];
    rap.record().clear();
    rap.setInteger(QStringLiteral("ID"), id);
    if (id <= 0 || rap.get(QStringLiteral("KEY_ID")) != 0)
        return std::nullopt;
    const rt::db::Record &r = rap.record();
    Fiche f;
    f.id = id;
    f.pere = qint32(r.integer(QStringLiteral("PEREID")));
    f.mere = qint32(r.integer(QStringLiteral("MEREID")));
    f.nomComplet = trimRight(common::NOMCOMPLET(r.text(QStringLiteral("NOM")), r.text(QStringLiteral("AFFIXE")),
                                                r.text(QStringLiteral("AFFIXEPLACE"))));
    f.naissance = std::int32_t(r.integer(QStringLiteral("DATENAISSANCE")));
    f.lof = r.text(QStringLiteral("LOF_NUM"));
    f.identification = r.text(QStringLiteral("IDENTIFICATION_NUM"));
    f.identPo = r.text(QStringLiteral("IDENT_PO"));
    f.hanches = r.text(QStringLiteral("HANCHESRESULT"));
    f.coudes = r.text(QStringLiteral("COUDESRESULT"));
    f.adn = r.text(QStringLiteral("ADNRESULTPERE"));
    f.champLibre1 = r.text(QStringLiteral("CHAMPLIBRE1"));
    f.taille = r.decimal(QStringLiteral("TAILLE"));
    f.photo = r.text(QStringLiteral("PHOTO"));
    return f;
}

namespace {

// The title of the first result of the animal flagged best, in the order of
// its key on the animal; a read that fails gives no title.
QString meilleurTitre(Table &t, qint32 id)
{
    t.record().clear();
    t.setInteger(QStringLiteral("IDCHIEN"), id);
    if (t.setFromBuffer(QStringLiteral("KEY_IDCHIEN")) != 0)
        return {};
    while (t.next() == 0 && t.integer(QStringLiteral("IDCHIEN")) == id)
        if (trimRight(t.text(QStringLiteral("BESTTITRE"))) == u"1")
            return t.text(QStringLiteral("TITRE"));
    return {};
}

} // namespace

Source sourceTables(rt::db::TableSet &tables, const QString &libelle1)
{
    Source s;
    s.libelle1 = libelle1;
    s.animal = [&tables](qint32 id) { return lireFiche(tables, id); };
    s.titres = [&tables](qint32 id) {
        return Titres{meilleurTitre(tables[common::EXPOSITIONS_ALIAS()], id),
                      meilleurTitre(tables[common::TRAVAILCONCOURS()], id)};
    };
    s.chiot = [&tables](qint32 id) -> std::optional<FicheChiot> {
        Table &cht = tables[common::CHIOTS()];
        cht.record().clear();
        cht.setInteger(QStringLiteral("ID"), id);
        if (id <= 0 || cht.get(QStringLiteral("KEY_ID")) != 0)
            return std::nullopt;
        FicheChiot c;
        c.id = id;
        c.pere = qint32(cht.integer(QStringLiteral("ID_PERE")));
        c.mere = qint32(cht.integer(QStringLiteral("ID_MERE")));
        c.nomComplet = trimRight(common::NOMCOMPLET(cht.text(QStringLiteral("NOM")),
                                                    cht.text(QStringLiteral("AFFIXE")),
                                                    cht.text(QStringLiteral("AFFIXEPLACE"))));
        c.naissance = std::int32_t(cht.integer(QStringLiteral("DATENAISSANCE")));
        c.lofDossier = cht.text(QStringLiteral("LOF_DOSSIER_NUM"));
        c.photo = cht.text(QStringLiteral("PHOTO"));
        c.identification = cht.text(QStringLiteral("IDENTIFICATION_NUM"));
        return c;
    };
    return s;
}

} // namespace kennel::pedigree
