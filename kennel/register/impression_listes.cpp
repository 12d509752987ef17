// The printed lists of breeding animals, puppies and contacts: one line per
// record under the kennel's identity.
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "kennel/register/impressions.h"
#include "runtime/picture.h"

namespace kennel {

using rt::db::Table;
using namespace rt::report;

namespace impression {

QString telephone(const QString &stocke)
{
    // The digits of the stored text, in order, laid from the right into the
    // twelve digit places (as a number would be); the places left of the
    // first digit and their points are dropped. A text without digits, or
    // made of zeros only, prints empty; one with more digits than places
    // prints as it is stored.
    static const rt::picture::Picture motif = rt::picture::Picture::parse(u"P###.#.##.##.##.##P");
    QString chiffres;
    for (QChar c : stocke)
        if (c.isDigit())
            chiffres += c;
    if (chiffres.isEmpty() || chiffres.count(QLatin1Char('0')) == chiffres.size())
        return {};
    constexpr int kPlaces = 12;
    if (chiffres.size() > kPlaces)
        return stocke.trimmed();
    const QString plein = rt::picture::formatText(chiffres.rightJustified(kPlaces, QLatin1Char(' ')), motif);
    qsizetype debut = 0;
    while (debut < plein.size() && !plein[debut].isDigit())
        ++debut;
    return plein.mid(debut);
}

} // namespace impression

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

Layout layoutTiers()
{
    const std::vector<double> bornes{2, 16, 73, 122, 139, 182, 205, 233, 270, 287};
    const std::vector<impression::TitreColonne> titres{{3, QStringLiteral("ID"), {}},
                                            {18, QStringLiteral("Prénom"), {}},
                                            {40, QStringLiteral("Nom"), {}},
                                            {74, QStringLiteral("Adresse"), QStringLiteral("Complément")},
                                            {123, QStringLiteral("C.P."), {}},
                                            {140, QStringLiteral("Ville"), QStringLiteral("Pays")},
                                            {183, QStringLiteral("Tel. Fixe"), QStringLiteral("Tél. Mbile")},
                                            {206, QStringLiteral("adresse mail"), {}},
                                            {234, QStringLiteral("Site web"), {}},
                                            {271, QStringLiteral("Statut"), {}}};
    Band d;
    const Font f7 = Font{}.sized(7);
    auto f = [&f7](double x, double y, const char *name, double w) {
        return field(x, y, QString::fromLatin1(name), w).withFont(f7);
    };
    d.add({f(3, 3, "TIE:ID", 12).first(7),
           f(18, 3, "TIE:PRENOM", 21),
           f(40, 3, "TIE:NOM", 33),
           f(74, 1, "TIE:ADRESSE", 47),
           f(74, 6, "TIE:COMPLEMENT", 47),
           f(123, 3, "TIE:CODEPOSTAL", 15),
           f(140, 1, "TIE:VILLE", 41),
           f(140, 5, "TIE:PAYS", 41),
           f(183, 1, "TIE:TELEPHONE", 21),
           f(183, 5, "TIE:MOBILE", 21),
           f(206, 3, "TIE:EMAIL", 26),
           f(234, 3, "TIE:SITEWEB", 35),
           f(271, 3, "TIE:STATUT", 15)});
    Layout l = impression::layoutListe(QStringLiteral("Liste des contacts"), bornes, titres, 162, std::move(d), 290);
    l.pageFooter.add({text(264, 1, QStringLiteral("Page ")), pageNumber(273, 1)});
    return l;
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
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::TIERS()});
    Table &tie = prep.table(common::TIERS());

    Procedure p;
    p.layout = layoutTiers();
    p.read = impression::LectureOrdonnee{tie, QStringLiteral("KEY_NOM")};
    p.step = [&tie](Composer &c) {
        Values v;
        v.insert(QStringLiteral("TIE:ID"), formatNumber(tie.integer(QStringLiteral("ID"))));
        for (const char *f : {"PRENOM", "NOM", "ADRESSE", "COMPLEMENT", "CODEPOSTAL", "VILLE", "PAYS", "EMAIL",
                              "SITEWEB", "STATUT"})
            v.insert(QStringLiteral("TIE:") + QLatin1String(f), tie.text(QLatin1String(f)));
        v.insert(QStringLiteral("TIE:TELEPHONE"), impression::telephone(tie.text(QStringLiteral("TELEPHONE"))));
        v.insert(QStringLiteral("TIE:MOBILE"), impression::telephone(tie.text(QStringLiteral("MOBILE"))));
        c.print(QStringLiteral("detail"), v);
    };
    const long long attendus = prep.prete() ? tie.records() : 0;
    co_return co_await impression::executer(ctx, prep, std::move(p), QStringLiteral("Impression_Tiers"), attendus,
                                            sortie);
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
