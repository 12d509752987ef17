/*
 * Composes and prints a puppy's booklet, then, when output was produced, the pedigree booklet and,
 * if the user agrees, the breed documents. composer reads the puppy, its litter, parents,
 * grandparents, weighings, care and feeding through a TableSet of its own, separate from the
 * context's tables. It turns the weighings into a rendered chart and the records into report
 * values and lists. The print procedure then opens the settings tables, adds the kennel's contact
 * fields and feeds a single record, so that one step prints the list bands in a fixed order.
 */
#include "kennel/puppies/livret.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "kennel/pedigree/pedigree_livret.h"
#include "kennel/puppies/documents_race.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>

namespace kennel {

using rt::db::Record;
using rt::db::Table;
using namespace rt::report;

namespace livret {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QString clip(const QString &s) { return rt::db::trimRight(s); }

// The records of dog `id` with origin "C" of a table read on its
// KEY_IDCHIEN, the most recently added first.
std::vector<Record> recordsDuChiot(Table &t, qint32 id)
{
    std::vector<Record> out;
    // Clearing first keeps values from an earlier read from joining the dog id and origin "C" when
    // the read is positioned on KEY_IDCHIEN.
    t.record().clear();
    t.setInteger(QStringLiteral("IDCHIEN"), id);
    t.setText(QStringLiteral("FICHIERORIGINE"), common::ORIGINE_CHIOT);
    // If positioning returns non-zero, the empty list is returned.
    if (t.setFromBuffer(QStringLiteral("KEY_IDCHIEN")) != 0)
        return out;
    // Reading stops at the first record of another dog or another origin, or as soon as next()
    // returns anything but 0, so it depends on the matching records following one another in key
    // order.
    while (t.next() == 0 && t.integer(QStringLiteral("IDCHIEN")) == id &&
           clip(t.text(QStringLiteral("FICHIERORIGINE"))) == common::ORIGINE_CHIOT)
        out.push_back(t.record());
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

// Builds the chart of the weighings: one point per weighing at x = 0, 1, 2… in the order left by
// trier, so the points are evenly spaced however many days lie between weighings.
rt::chart::Description grapheLivret(std::vector<pesees::Pesee> liste)
{
    pesees::trier(liste);
    rt::chart::Description d;
    d.title = u("Relevés du poids au cours du premier mois");
    const int n = int(liste.size());
    // The vertical scale never drops below 2500: while no weighing exceeds 2500, haut stays at
    // 2500; otherwise it is the heaviest weight plus 5 %, so 3000 gives 3150.
    qint64 plusLourd = 2500;
    for (const pesees::Pesee &p : liste)
        plusLourd = std::max(plusLourd, p.poids);
    const double haut = plusLourd == 2500 ? 2500 : double(plusLourd) * 1.05;
    // Kept at 1 or more so that a single weighing still gets a usable range: n = 1 gives x from
    // -0.38 to 1.3, and n = 5 gives largeur 4 and x from -0.62 to 4.3.
    const double largeur = std::max(1, n - 1);
    d.x = {-0.08 * largeur - 0.3, largeur + 0.3};
    const double taille = (d.x.max - d.x.min) * 0.008; // markers a few pixels across
    // Leaves room below zero for the date labels and the "Date" caption, and 5 % above the top.
    d.y = {-0.12 * haut, haut * 1.05};
    for (int i = 0; i < n; ++i) {
        const rt::date::Ymd j = rt::date::toYmd(liste[size_t(i)].date);
        // Each point is labelled with the "day / month" of its weighing below the axis.
        d.xTicks.push_back({double(i), 0, 0.04 * haut, QStringLiteral("%1 / %2").arg(j.day).arg(j.month), true});
        d.markers.push_back({QPointF(i, double(liste[size_t(i)].poids)), taille, QColor(0, 0, 255), Qt::black, true});
        // Consecutive points are joined in order, and each segment reuses the positions of the two
        // markers.
        if (i > 0)
            d.segments.push_back({d.markers[size_t(i - 1)].at, d.markers[size_t(i)].at, QColor(0, 0, 255), true});
    }
    // One labelled tick every 500 up to haut: 2500 gives six ticks from 0 to 2500, and 3150 gives
    // seven, from 0 to 3000.
    for (int k = 0; k * 500 <= haut; ++k)
        d.yTicks.push_back({double(k * 500), d.x.min + 0.04 * largeur, 0.02 * largeur, QString::number(k * 500), true});
    // The two axes meet at (x.min + 0.04·largeur, 0), where the y ticks also sit.
    d.segments.push_back({QPointF(d.x.min + 0.04 * largeur, 0), QPointF(largeur + 0.2, 0), Qt::black, true});
    d.segments.push_back({QPointF(d.x.min + 0.04 * largeur, 0), QPointF(d.x.min + 0.04 * largeur, haut), Qt::black, true});
    d.texts.push_back({QPointF(largeur / 2, -0.1 * haut), QStringLiteral("Date"), true, Qt::black});
    d.texts.push_back({QPointF(d.x.min + 0.08 * largeur, haut * 1.02), QStringLiteral("Poids"), true, Qt::black});
    return d;
}

// Turns the puppy's origin "C" care and feeding records, most recent first, into plain Soin and
// Alimentation values and leaves building the lists to chargeQueues.
Queues lireQueues(rt::db::TableSet &tables, qint32 idChiot)
{
    std::vector<Soin> soins;
    for (const Record &r : recordsDuChiot(tables[common::SOINS_ALIAS_2()], idChiot)) {
        Soin s;
        s.soignant = r.text("SOIGNANT");
        s.typeSoin = r.text("TYPESOIN");
        s.pathologie = r.text("PATHOLOGIE");
        s.medicament = r.text("MEDICAMENT");
        s.typeVaccins = r.text("TYPEVACCINS");
        s.dateSoin = qint32(r.integer("DATESOIN"));
        s.dateRenouvellement = qint32(r.integer("DATERENOUVELLEMENT"));
        soins.push_back(s);
    }
    std::vector<Alimentation> alimentation;
    for (const Record &r : recordsDuChiot(tables[common::ALIMENTATION()], idChiot)) {
        Alimentation a;
        a.dateMiseEnService = qint32(r.integer("DATEMISEENSERVICE"));
        a.type = r.text("TYPEALIMENTATION");
        a.marque = r.text("MARQUEALIMENT");
        a.gamme = r.text("GAMMEALIMENT");
        a.ration = r.integer("RATIONDISTRIBUEE");
        a.nbRepas = r.integer("NB_REPAS");
        alimentation.push_back(a);
    }
    return chargeQueues(soins, alimentation);
}

} // namespace livret

namespace {

using namespace livret;

const QString kNom = QStringLiteral("Impression_Livret_Chiots");

// Bold italic at the given size, used for the booklet's title line.
Font italiqueGras(double points)
{
    Font f = Font{}.sized(points).boldened();
    f.italic = true;
    return f;
}

// The 174-high header holds the whole fixed part of the page, from the full-page background
// picture down to the weight chart and the rule under it; the lists then print in the 87-high body
// starting at y 179, just below the header's 4 + 174.
Layout layoutLivret()
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    l.pageHeaderAt = {3, 4};
    Band &h = l.pageHeader;
    h.height = 174;
    h.add({picture(-2, -2, 202, 280, QStringLiteral("IMAGEFOND")),
           picture(20, 2, 55, 30, QStringLiteral("IMAGECHIOT")),
           field(90, 2, QStringLiteral("ZMX:PRENOM_RESPONSABLE"), 38),
           field(129, 2, QStringLiteral("ZMX:NOM_RESPONSABLE"), 60),
           field(90, 7, QStringLiteral("ZMX:ADRESSE1"), 100),
           field(90, 10, QStringLiteral("ZMX:ADRESSE2"), 100),
           field(90, 14, QStringLiteral("ZMX:CP"), 13),
           field(104, 14, QStringLiteral("ZMX:VILLE"), 86),
           field(90, 19, QStringLiteral("ZMX:TELEPHONE_FIXE"), 24),
           field(115, 19, QStringLiteral("ZMX:TELEPHONE_MOBILE"), 24),
           field(140, 19, QStringLiteral("ZMX:EMAIL"), 56),
           field(88, 25, QStringLiteral("ZMX:TITRE"), 104).withFont(Font{}.sized(10).boldened()),
           text(42, 35, QStringLiteral("Livret de ")).withFont(italiqueGras(12)),
           field(66, 35, QStringLiteral("NOMCOMPLETINDIVIDU"), 100).withFont(italiqueGras(12)),
           field(4, 43, QStringLiteral("LIGNE_1"), 192).wrapped().sized(192, 13),
           text(39, 58, QStringLiteral("Maman ")).withFont(Font{}.sized(10).boldened()),
           text(143, 58, QStringLiteral("Papa")).withFont(Font{}.sized(10).boldened()),
           picture(24, 65, 55, 30, QStringLiteral("IMAGEMAMAN")),
           picture(124, 65, 55, 30, QStringLiteral("IMAGEPAPA")),
           field(6, 97, QStringLiteral("ALC:NOMCOMPLETMERE"), 90),
           field(6, 101, QStringLiteral("PARENTSMERE"), 90),
           field(6, 104, QStringLiteral("IDENTIFICATIONMERE"), 90),
           field(107, 97, QStringLiteral("ALC:NOMCOMPLETPERE"), 90),
           field(107, 101, QStringLiteral("PARENTSPERE"), 90),
           field(107, 104, QStringLiteral("IDENTIFICATIONPERE"), 90),
           field(6, 107, QStringLiteral("LIGNE_2"), 90).wrapped().sized(90, 11),
           field(107, 107, QStringLiteral("LIGNE_3"), 90).wrapped().sized(90, 11),
           picture(2, 119, 196, 52, QStringLiteral("INSIGHT")),
           hline(50, 150, 173)});
    l.body = QRectF(3, 179, 200, 87);

    // The step function prints detail bands by name; TESTVIDE is an empty 5-high gap before the
    // lists.
    Band vide;
    vide.name = QStringLiteral("TESTVIDE");
    vide.height = 5;
    vide.counted = false;
    l.details.push_back(vide);
    Band soins;
    soins.name = QStringLiteral("QUEUESSOINS");
    soins.height = 4;
    soins.add({field(1, 0, QStringLiteral("VCQ:ID"), 5), field(7, 0, QStringLiteral("VCQ:SOIGNEUR"), 55),
               field(63, 0, QStringLiteral("VCQ:DATESOIN"), 16), field(79, 0, QStringLiteral("VCQ:TYPESOIN"), 45),
               field(126, 0, QStringLiteral("VCQ:MEDICAMENT"), 55),
               field(182, 0, QStringLiteral("VCQ:DATERENOUVELLEMENT"), 16)});
    l.details.push_back(soins);
    Band suite2;
    suite2.name = QStringLiteral("DETAILSUITE2");
    suite2.height = 10;
    suite2.counted = false;
    // Fixed advice text, closed by a rule at y 9; the step prints it once, after the care lines,
    // and only when there are care lines.
    suite2.add({text(1, 1, u("Il faut continuer à me vermifuger (suivre les indications de mon éleveur) et à faire un rappel de "
                             "vaccin chaque année."),
                     196, 7)
                    .wrapped(),
                hline(1, 197, 9)});
    l.details.push_back(suite2);
    Band alim;
    alim.name = QStringLiteral("DETAILALIMENTATION");
    alim.height = 5;
    alim.add({field(11, 1, QStringLiteral("AIQ:DATEMISEENSERVICE"), 15), field(30, 1, QStringLiteral("AIQ:TYPE"), 49),
              field(79, 1, QStringLiteral("AIQ:MARQUE"), 36), field(119, 1, QStringLiteral("AIQ:GAMME"), 40),
              field(162, 1, QStringLiteral("AIQ:RATION"), 15), field(181, 1, QStringLiteral("AIQ:NBREPAS"), 17)});
    l.details.push_back(alim);
    Band suite3;
    suite3.name = QStringLiteral("DETAILSUITE3");
    suite3.height = 10;
    suite3.counted = false;
    suite3.add({text(1, 1, u("Si vous devez changer mon alimentation, faites le progressivement en modifiant les proportions de "
                             "10 % par jour."),
                     196, 7)
                    .wrapped(),
                hline(1, 197, 9)});
    l.details.push_back(suite3);
    Band lof;
    lof.name = QStringLiteral("DETAILLOF");
    lof.height = 12;
    lof.counted = false;
    // The LOF paragraph wraps inside a 196 by 10 box.
    lof.add(field(1, 0, QStringLiteral("LIGNE_4"), 196).wrapped().sized(196, 10));
    l.details.push_back(lof);

    l.pageFooterAt = {3, 267};
    l.pageFooter.height = 11;
    l.pageFooter.add({hline(2, 199, 3), runningCount(2, 4, QStringLiteral("%1 mouvement(s)")),
                      pageNumber(90, 4, QStringLiteral("Page %1"))});
    for (const Item &i : editedBy(143, 180, 4))
        l.pageFooter.add(i);
    return l;
}

// A parent's block: its photo, identity line, grandparents and paragraph.
void parent(rt::db::TableSet &t, Parent p, qint64 id, Values &v)
{
    const bool mere = p == Parent::Mere;
    Table &rep = t[common::REPRODUCTEURS()];
    rep.record().clear();
    rep.setInteger("ID", id);
    // When there is no parent id, or no REPRODUCTEURS record with that id, this parent's keys are
    // left out of v.
    if (id <= 0 || rep.get(QStringLiteral("KEY_ID")) != 0)
        return; // the block stays empty
    const Record r = rep.record();
    v.insert(mere ? QStringLiteral("IMAGEMAMAN") : QStringLiteral("IMAGEPAPA"), storedPicture(QStringLiteral("Photos"), r.text("PHOTO")));
    v.insert(mere ? QStringLiteral("IDENTIFICATIONMERE") : QStringLiteral("IDENTIFICATIONPERE"),
             identificationParent(p, qint32(r.integer("DATENAISSANCE")), r.text("IDENTIFICATION_NUM"), r.text("COTATION")));
    v.insert(mere ? QStringLiteral("LIGNE_2") : QStringLiteral("LIGNE_3"),
             paragrapheParent(p, r.text("HANCHESRESULT"), r.text("COUDESRESULT"), r.text("ADNRESULTPERE")));
    // Looks up a grandparent in its own alias table, so the parent's record in REPRODUCTEURS is
    // not moved; a missing or non-positive id yields an empty name.
    auto nom = [&](const rt::db::TableDecl &decl, qint64 ancetre) {
        Table &a = t[decl];
        a.record().clear();
        a.setInteger("ID", ancetre);
        if (ancetre <= 0 || a.get(QStringLiteral("KEY_ID")) != 0)
            return QString();
        return common::NOMCOMPLET(a.text("NOM"), a.text("AFFIXE"), a.text("AFFIXEPLACE"), 32);
    };
    // Grandfather, then grandmother, in brackets; when neither is found, the text is "( / )".
    v.insert(mere ? QStringLiteral("PARENTSMERE") : QStringLiteral("PARENTSPERE"),
             QStringLiteral("(") + nom(common::REPROD_ALIAS_PERE(), r.integer("PEREID")) + QStringLiteral(" / ") +
                 nom(common::REPROD_ALIAS_MERE(), r.integer("MEREID")) + QStringLiteral(")"));
}

// What composer hands back: the report values, the care and feeding lists, the right-trimmed breed
// for the breed documents, and whether the puppy was found.
struct Page {
    Values valeurs;
    Queues queues;
    QString race;
    bool trouve = false;
};

// Everything the page shows, read through instances of its own.
Page composer(qint32 idChiot, const QString &collierAppelant, bool collierConnu)
{
    Page page;
    rt::db::TableSet t;
    // Each table the page reads is opened in this TableSet with CheckOpen before anything is read.
    for (const rt::db::TableDecl *d :
         {&common::CHIOTS_ALIAS(), &common::CHIOTS_POIDS(), &common::MISESBAS(), &common::REPRODUCTEURS(),
          &common::REPROD_ALIAS_PERE(), &common::REPROD_ALIAS_MERE(), &common::SOINS_ALIAS_2(), &common::ALIMENTATION()})
        common::CheckOpen(t[*d], 1);
    page.queues = lireQueues(t, idChiot);
    Table &alc = t[common::CHIOTS_ALIAS()];
    alc.record().clear();
    alc.setInteger("ID", idChiot);
    // A non-positive id counts as not found; the record is then cleared, so every value below is
    // built from empty fields.
    page.trouve = idChiot > 0 && alc.get(QStringLiteral("KEY_ID")) == 0;
    if (!page.trouve)
        alc.record().clear();
    const Record c = alc.record();
    Values &v = page.valeurs;
    page.race = clip(c.text("RACE"));
    const QString nomComplet = common::NOMCOMPLET(c.text("NOM"), c.text("AFFIXE"), c.text("AFFIXEPLACE")).trimmed();
    v.insert(QStringLiteral("NOMCOMPLETINDIVIDU"), nomComplet);
    v.insert(QStringLiteral("ALC:NOMCOMPLETMERE"), clip(c.text("NOMCOMPLETMERE")));
    v.insert(QStringLiteral("ALC:NOMCOMPLETPERE"), clip(c.text("NOMCOMPLETPERE")));
    // A puppy without a photo shows the avatar image from Images.
    v.insert(QStringLiteral("IMAGECHIOT"), clip(c.text("PHOTO")).isEmpty() ? storedPicture(QStringLiteral("Images"), QStringLiteral("avatar.jpg"))
                                                                             : storedPicture(QStringLiteral("Photos"), c.text("PHOTO")));
    v.insert(QStringLiteral("IMAGEFOND"), storedPicture(QStringLiteral("Images"), QStringLiteral("fond_fact.jpg")));

    const std::vector<pesees::Pesee> liste = pesees::lire(t[common::CHIOTS_POIDS()], idChiot);
    Chiot chiot;
    chiot.nomComplet = nomComplet;
    chiot.sexe = clip(c.text("SEXE"));
    chiot.race = c.text("RACE");
    chiot.naissance = qint32(c.integer("DATENAISSANCE"));
    chiot.heure = qint32(c.integer("HEURENAISSANCE"));
    chiot.identification = c.text("IDENTIFICATION_NUM");
    // When the caller's buffer holds this puppy, the collar colour on screen is used instead of
    // the stored one.
    chiot.collier = collierConnu ? collierAppelant : c.text("COULEURCOLLIER");
    if (!liste.empty()) {
        // The birth weight is the earliest weighing.
        chiot.poidsNaissance = QString::number(liste.front().poids);
        // 1176 by 312 pixels is six times the 196 by 52 INSIGHT frame in each direction, so the
        // chart keeps the frame's proportions; without weighings, no INSIGHT value is set.
        QImage graphe = rt::chart::render(grapheLivret(liste), QSize(1176, 312));
        v.insert(QStringLiteral("INSIGHT"), graphe);
    }
    Table &mib = t[common::MISESBAS()];
    mib.record().clear();
    mib.setInteger("ID", c.integer("ID_MISEBAS"));
    // Brothers and sisters are counted only when the litter record is found; otherwise the Chiot
    // keeps its default counts.
    if (c.integer("ID_MISEBAS") > 0 && mib.get(QStringLiteral("KEY_ID")) == 0)
        std::tie(chiot.freres, chiot.soeurs) =
            freresSoeurs(chiot.sexe, int(mib.integer("NBMALES")), int(mib.integer("NBFEMELLES")));
    v.insert(QStringLiteral("LIGNE_1"), paragrapheChiot(chiot));
    parent(t, Parent::Mere, c.integer("ID_MERE"), v);
    parent(t, Parent::Pere, c.integer("ID_PERE"), v);
    // LIGNE_3 is given an empty value when the father's block did not fill it.
    if (!v.contains(QStringLiteral("LIGNE_3")))
        v.insert(QStringLiteral("LIGNE_3"), QString());
    v.insert(QStringLiteral("LIGNE_4"), paragrapheLof(chiot.sexe, c.text("LOF_DOSSIER_NUM")));
    return page;
}

} // namespace

rt::Task<Result> Impression_Livret_Chiots(rt::Context &ctx, qint32 idChiot, impression::Sortie sortie)
{
    // The collar is the caller's puppy's, as on screen.
    const Table &cht = ctx.local<rt::db::TableSet>()[common::CHIOTS()];
    // Compared with the context's CHIOTS buffer: only when that buffer holds this puppy is its
    // collar colour passed on.
    const bool collierConnu = cht.integer("ID") == idChiot;
    const Page page = composer(idChiot, collierConnu ? cht.text("COULEURCOLLIER") : QString(), collierConnu);

    Result r;
    {
        // The settings tables are opened only after composer has read the page, and the
        // preparation lives until the end of this block.
        impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::EXPOSITIONS()});
        if (!prep.prete()) {
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return Result{};
        }
        Procedure p;
        p.layout = layoutLivret();
        p.common = page.valeurs;
        const Record &zmx = prep.table(common::PROPRIETAIRES()).record();
        for (const char *f : {"TELEPHONE_FIXE", "TELEPHONE_MOBILE"})
            p.common.insert(QStringLiteral("ZMX:") + QLatin1String(f), common::telephoneTexte(zmx.text(QLatin1String(f))));
        p.common.insert(QStringLiteral("ZMX:EMAIL"), clip(zmx.text(QStringLiteral("EMAIL"))));
        // The read callback yields one record and then End, so the step runs for a single page;
        // the flag sits behind a shared pointer, so every copy of the callback sees the same
        // state.
        auto lue = std::make_shared<bool>(false);
        p.read = [lue]() {
            if (*lue)
                return Read::End;
            *lue = true;
            return Read::Record;
        };
        const Queues queues = page.queues;
        // Prints the gap, each care line, the care advice only if there were care lines, each
        // feeding line, the feeding advice only if there was feeding, and the LOF paragraph last.
        p.step = [queues](Composer &c) {
            c.print(QStringLiteral("TESTVIDE"));
            for (const LigneSoin &s : queues.soins) {
                Values v;
                v.insert(QStringLiteral("VCQ:ID"), formatNumber(s.id));
                v.insert(QStringLiteral("VCQ:SOIGNEUR"), s.soigneur);
                v.insert(QStringLiteral("VCQ:DATESOIN"), formatDay(s.dateSoin));
                v.insert(QStringLiteral("VCQ:TYPESOIN"), s.typeSoin);
                v.insert(QStringLiteral("VCQ:MEDICAMENT"), s.medicament);
                v.insert(QStringLiteral("VCQ:DATERENOUVELLEMENT"), formatDay(s.dateRenouvellement));
                c.print(QStringLiteral("QUEUESSOINS"), v);
            }
            if (!queues.soins.empty())
                c.print(QStringLiteral("DETAILSUITE2"));
            for (const LigneAlimentation &a : queues.alimentation) {
                Values v;
                v.insert(QStringLiteral("AIQ:DATEMISEENSERVICE"), formatDay(a.dateMiseEnService));
                v.insert(QStringLiteral("AIQ:TYPE"), a.type);
                v.insert(QStringLiteral("AIQ:MARQUE"), a.marque);
                v.insert(QStringLiteral("AIQ:GAMME"), a.gamme);
                v.insert(QStringLiteral("AIQ:RATION"), a.ration);
                v.insert(QStringLiteral("AIQ:NBREPAS"), a.nbRepas);
                c.print(QStringLiteral("DETAILALIMENTATION"), v);
            }
            if (!queues.alimentation.empty())
                c.print(QStringLiteral("DETAILSUITE3"));
            c.print(QStringLiteral("DETAILLOF"));
        };
        PdfInfo pdf;
        pdf.title = QStringLiteral("ZEMB-Elevage");
        pdf.subject = kNom;
        pdf.creator = QStringLiteral("zembkennel");
        Options o = impression::options(prep, kNom, 1, pdf);
        // The preview is forced on, whatever impression::options chose.
        o.choice = TargetChoice::InPreview;
        o.skipPreview = false;
        o.alwaysPreview = true;
        r = co_await impression::executer(ctx, prep, std::move(p), std::move(o), sortie);
    }
    // Computed from the booklet's own result before the follow-on steps run.
    const int composition = r.outcome == Outcome::Completed ? rt::response::Completed : rt::response::Cancelled;
    // The pedigree booklet and the question about the breed documents come only when the booklet
    // produced output.
    if (r.output) {
        co_await Impression_Pedigree_Livret(ctx, idChiot, sortie);
        if (rt::msg::show(QStringLiteral("Impression"), u("Voulez-vous imprimer les documents|| de description et de conseils?"),
                          rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::Yes) == rt::msg::Yes)
            livret::imprimerDocumentsRace(page.race);
    }
    // Set last, so the caller sees the booklet's outcome rather than anything set during the
    // pedigree print.
    ctx.GLOBALRESPONSE = composition;
    co_return r;
}

// By name: the puppy in the context's CHIOTS buffer.
rt::Task<> Impression_Livret_Chiots(rt::Context &ctx)
{
    // The id comes from the context's CHIOTS buffer, so the other overload also takes the collar
    // colour from that same buffer.
    const qint32 id = qint32(ctx.local<rt::db::TableSet>()[common::CHIOTS()].integer("ID"));
    co_await Impression_Livret_Chiots(ctx, id);
}
ZK_PROCEDURE(Impression_Livret_Chiots);

} // namespace kennel
