// The printed lists of breeding animals and puppies, and the breeding
// program's contacts list (common/thirdparties/impression_tiers.h): one line
// per record under the kennel's identity.
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/thirdparties/impression_tiers.h"
#include "kennel/register/impressions.h"
#include "runtime/picture.h"

namespace kennel {

using rt::db::Table;
using namespace rt::report;

namespace {

// The columns of the two animal lists.
const std::vector<double> kBornesAnimaux{2, 16, 50, 82, 97, 114, 145, 187, 219, 273, 287};

Layout layoutAnimaux(const QString &titre, bool presence)
{
    std::vector<impression::TitreColonne> titres{
        {3, QStringLiteral("ID"), {}},
        {17, QStringLiteral("Nom"), QStringLiteral("Affixe")},
        {51, QStringLiteral("Race"), QStringLiteral("Variété")},
        {83, QStringLiteral("Sexe"), {}},
        {98, QStringLiteral("Né(e) le"), {}},
        {115, QStringLiteral("Couleur"), {}},
        {146, QStringLiteral("Identification"), {}},
        {188, QStringLiteral("LOF"), {}},
        {220, QStringLiteral("Parents"), {}},
    };
    if (presence)
        titres.push_back({274, QStringLiteral("Présent"), {}});
    Band d;
    d.add({field(3, 1, QStringLiteral("ID"), 12).first(7),
           field(17, 1, QStringLiteral("NOM"), 32),
           field(17, 5, QStringLiteral("AFFIXE"), 32),
           field(51, 1, QStringLiteral("RACE"), 30),
           field(51, 5, QStringLiteral("VARIETE"), 30),
           field(82, 1, QStringLiteral("SEXE"), 15).centred(),
           field(98, 1, QStringLiteral("DATENAISSANCE"), 15),
           field(115, 1, QStringLiteral("COULEUR"), 29).first(20),
           field(146, 1, QStringLiteral("IDENTIFICATION_NUM"), 40),
           field(188, 1, QStringLiteral("LOF"), 30),
           field(220, 1, QStringLiteral("NOMPERE"), 52),
           field(220, 6, QStringLiteral("NOMMERE"), 52)});
    if (presence)
        d.add(field(273, 1, QStringLiteral("PRESENTELEVAGE"), 14).centred());
    Layout l = impression::layoutListe(titre, kBornesAnimaux, titres, 163, std::move(d), 287);
    for (const Item &i : editedBy(224, 261, 1))
        l.pageFooter.add(i);
    return l;
}

// The full name of a parent, empty when there is none (id 0) or when its
// record no longer exists: the name of whatever animal follows is never
// printed in its place.
QString nomParent(Table &alias, qint32 id)
{
    if (!impression::lireParId(alias, id))
        return {};
    return common::NOMCOMPLET(alias.text(QStringLiteral("NOM")), alias.text(QStringLiteral("AFFIXE")),
                              alias.text(QStringLiteral("AFFIXEPLACE")), 50);
}

// The line of an animal or a puppy: `champs` maps the line's values to the
// fields of the record (the two lists differ only in a few field names).
struct ChampsAnimal {
    const char *pere;
    const char *mere;
    const char *lof;
    bool presence;
};

void imprimerAnimal(Composer &c, const Table &t, Table &peres, Table &meres, const ChampsAnimal &champs)
{
    auto txt = [&t](const char *f) { return t.text(QLatin1String(f)); };
    Values v;
    v.insert(QStringLiteral("ID"), formatNumber(t.integer(QStringLiteral("ID"))));
    for (const char *f : {"NOM", "AFFIXE", "RACE", "VARIETE", "SEXE", "COULEUR", "IDENTIFICATION_NUM"})
        v.insert(QLatin1String(f), txt(f));
    v.insert(QStringLiteral("DATENAISSANCE"), formatDay(std::int32_t(t.integer(QStringLiteral("DATENAISSANCE")))));
    v.insert(QStringLiteral("LOF"), txt(champs.lof));
    v.insert(QStringLiteral("NOMPERE"), nomParent(peres, std::int32_t(t.integer(QLatin1String(champs.pere)))));
    v.insert(QStringLiteral("NOMMERE"), nomParent(meres, std::int32_t(t.integer(QLatin1String(champs.mere)))));
    if (champs.presence)
        v.insert(QStringLiteral("PRESENTELEVAGE"), txt("PRESENTELEVAGE"));
    c.print(QStringLiteral("detail"), v);
}

} // namespace

rt::Task<Result> Impression_Reproducteurs(rt::Context &ctx, impression::Sortie sortie)
{
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::REPROD_ALIAS_MERE(),
                                       &common::REPROD_ALIAS_PERE(), &common::REPRODUCTEURS()});
    Table &rep = prep.table(common::REPRODUCTEURS());
    Table &arp = prep.table(common::REPROD_ALIAS_PERE());
    Table &arm = prep.table(common::REPROD_ALIAS_MERE());

    Procedure p;
    p.layout = layoutAnimaux(QStringLiteral("Liste des reproducteurs de l'élevage"), true);
    // The animals present ("O"), then the retired ones ("R"), each in id
    // order: the key's order from the first present animal to the last
    // retired one, other codes skipped.
    impression::LectureOrdonnee lecture{rep, QStringLiteral("KEY_PRESELEV")};
    lecture.depart = [](Table &t) { t.setText(QStringLiteral("PRESENTELEVAGE"), common::PRESENCE_PRESENT); };
    lecture.filtre = [](const Table &t) {
        const QString code = t.text(QStringLiteral("PRESENTELEVAGE"));
        if (code == common::PRESENCE_PRESENT || code == common::PRESENCE_RETRAITE)
            return 1;
        return code > common::PRESENCE_RETRAITE ? -1 : 0;
    };
    p.read = lecture;
    p.step = [&](Composer &c) { imprimerAnimal(c, rep, arp, arm, {"PEREID", "MEREID", "LOF_NUM", true}); };
    // The progress counts against a fixed 500 animals.
    co_return co_await impression::executer(ctx, prep, std::move(p), QStringLiteral("Impression_Reproducteurs"),
                                            500, sortie);
}

rt::Task<Result> Impression_Chiots(rt::Context &ctx, impression::Sortie sortie)
{
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::CHIOTS(), &common::REPROD_ALIAS_MERE(),
                                       &common::REPROD_ALIAS_PERE()});
    Table &cht = prep.table(common::CHIOTS());
    Table &arp = prep.table(common::REPROD_ALIAS_PERE());
    Table &arm = prep.table(common::REPROD_ALIAS_MERE());

    Procedure p;
    p.layout = layoutAnimaux(QStringLiteral("Liste des chiots nés à l'élevage"), false);
    p.read = impression::LectureOrdonnee{cht, QStringLiteral("KEY_ID")};
    p.step = [&](Composer &c) {
        imprimerAnimal(c, cht, arp, arm, {"ID_PERE", "ID_MERE", "LOF_DOSSIER_NUM", false});
    };
    const long long attendus = prep.prete() ? cht.records() : 0;
    co_return co_await impression::executer(ctx, prep, std::move(p), QStringLiteral("Impression_Chiots"), attendus,
                                            sortie);
}

rt::Task<Result> Impression_Tiers(rt::Context &ctx, impression::Sortie sortie)
{
    return common::imprimerTiers(ctx, impression::Programme::elevage(), sortie);
}

rt::Task<> Impression_Reproducteurs(rt::Context &ctx)
{
    co_await Impression_Reproducteurs(ctx, impression::Sortie{});
}
rt::Task<> Impression_Chiots(rt::Context &ctx)
{
    co_await Impression_Chiots(ctx, impression::Sortie{});
}
rt::Task<> Impression_Tiers(rt::Context &ctx)
{
    co_await Impression_Tiers(ctx, impression::Sortie{});
}

ZK_PROCEDURE(Impression_Reproducteurs);
ZK_PROCEDURE(Impression_Chiots);
ZK_PROCEDURE(Impression_Tiers);

} // namespace kennel
