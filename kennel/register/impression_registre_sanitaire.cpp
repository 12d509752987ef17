// The printed care register: every care in care-date order (the cares of
// one day in the order they were recorded), one framed line each with the
// animal treated, the carer, what was done, the duration and the renewal,
// and room for the vet's signature and stamp.
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "kennel/register/impressions.h"

namespace kennel {

using rt::db::Table;
using namespace rt::report;

namespace {

// The name handed to impression::executer with this run.
const QString kProcedure = QStringLiteral("Impression_Registre_Sanitaire");

// Builds the landscape page. The header holds the title, the responsible person and address, the
// page number, then a group-title row and a gray-filled column-title row, both 9 high. One band
// named "detail", 31 high, takes each care. The footer holds the running count and the editor
// lines. Horizontal positions run from 0 to 288 in every band.
Layout layoutSoins()
{
    Layout l;
    l.orientation = QPageLayout::Landscape;
    const Font gras10 = Font{}.sized(10).boldened();
    const Font gras8 = Font{}.boldened();

    l.pageHeaderAt = {1, 1};
    Band &h = l.pageHeader;
    h.height = 35;
    h.add({text(2, 1, QStringLiteral("Registre des soins")).withFont(gras10),
           field(18, 7, QStringLiteral("ZMX:TITRE")).first(45).withFont(gras10),
           field(177, 1, QStringLiteral("ZMX:PRENOM_RESPONSABLE")).first(20).withFont(gras10),
           field(214, 1, QStringLiteral("ZMX:NOM_RESPONSABLE")).first(20).withFont(gras10),
           field(177, 5, QStringLiteral("ZMX:ADRESSE1")).first(30),
           field(177, 8, QStringLiteral("ZMX:ADRESSE2")).first(30),
           field(177, 12, QStringLiteral("ZMX:CP")),
           field(187, 12, QStringLiteral("ZMX:VILLE")),
           text(259, 7, QStringLiteral("Page ")),
           pageNumber(268, 7),
           box(0, 17, 288, 9),
           box(0, 26, 288, 9).filled(QColor(0xC0, 0xC0, 0xC0))});
    const Font titreGroupe = Font{}.sized(16);
    h.add({text(0, 17.5, QStringLiteral("Animal"), 98, 8).centred().withFont(titreGroupe),
           text(99, 17.5, QStringLiteral("Soigneur"), 52, 8).centred().withFont(titreGroupe),
           text(152, 17.5, QStringLiteral("Soins"), 136, 8).centred().withFont(titreGroupe)});
    // Group borders come in pairs one unit apart (98/99, 151/152), framing Animal 0–98, Soigneur
    // 99–151 and Soins 152–288. The column-title row adds the inner splits, the same ones the
    // detail band draws.
    h.rules({98, 99, 151, 152}, 17, 26);
    h.rules({10, 25, 33, 81, 98, 99, 151, 152, 245, 257}, 26, 35);
    auto titre = [&h, &gras8](double x1, double x2, double y, const char *t, bool gras = true) {
        Item i = text(x1, y, QString::fromUtf8(t), x2 - x1).centred();
        if (gras)
            i.withFont(gras8);
        h.add(i);
    };
    titre(10, 25, 28.5, "Date");
    titre(25, 33, 28.5, "Sexe");
    titre(33, 81, 28.5, "Identification / Description");
    titre(81, 98, 28.5, "Né(e) le");
    titre(99, 151, 26.5, "Eventuellement, signature et tampon ", false);
    titre(99, 151, 30.5, "du  vétérinaire", false);
    titre(152, 245, 28.5, "Description / Traitement");
    titre(245, 257, 26.5, "Durée");
    titre(245, 257, 30.5, "(jours)", false);
    titre(257, 288, 28.5, "Renouvellement");

    // The body starts at 36, just under the 35-high header placed at 1. Its 157 of height ends at
    // 193, before the footer placed at 195.
    l.body = QRectF(1, 36, 289, 157);
    Band d;
    d.name = QStringLiteral("detail");
    d.height = 31;
    // Shorthand for a field named in Latin-1; w and hgt pass through to field, 0 when not given.
    auto f = [](double x, double y, const char *name, double w = 0, double hgt = 0) {
        return field(x, y, QString::fromLatin1(name), w, hgt);
    };
    d.add({f(0, 1, "SOI:ID", 10).centred().withFont(Font{QStringLiteral("Impact"), 12}),
           f(10, 2, "SOI:DATESOIN", 15).centred(),
           f(26, 2, "SEXEANIMAL", 7),
           f(34, 0, "NOMCOMPLETINDIVIDU", 47).first(60),
           f(34, 4, "RACE", 47),
           f(34, 8, "IDENTIFICATION_NUM", 47),
           f(81, 2, "DATENAISSANCE", 17).centred(),
           f(100, 2, "SOI:SOIGNANT", 51),
           f(154, 2, "SOI:PATHOLOGIE", 88).first(255),
           f(154, 5, "SOI:TYPESOIN", 52),
           f(206, 5, "SOI:TYPEVACCINS", 38),
           f(154, 8, "SOI:MEDICAMENT", 90),
           f(154, 12, "SOI:COMMENTAIRES", 90, 18).wrapped(),
           f(245, 2, "SOI:DUREETRAITEMENT", 12).centred(),
           f(257, 2, "SOI:DATERENOUVELLEMENT", 31).centred()});
    // Same verticals as the column-title row plus the outer edges 0 and 288, over the line's full
    // 31. The hline at 31 closes each line.
    d.rules({0, 10, 25, 33, 81, 98, 99, 151, 152, 245, 257, 288}, 0, 31);
    d.add(hline(0, 288, 31));
    l.details.push_back(d);

    l.pageFooterAt = {1, 195};
    l.pageFooter.height = 5;
    l.pageFooter.add(runningCount(49, 1, QStringLiteral("sur %1 mouvements")));
    for (const Item &i : editedBy(224, 261, 1))
        l.pageFooter.add(i);
    return l;
}

// A stored day of 0 means no date and prints as an empty cell; any other value is formatted as a
// day. For example, DATERENOUVELLEMENT 0 leaves the renewal column blank.
QString jourOuVide(qint64 jour) { return jour ? formatDay(std::int32_t(jour)) : QString(); }

} // namespace

// Opens owners, cares and the breeding-animal and puppy alias tables, then reads every care
// through KEY_DATESOIN. Each care composes one "detail" line. The expected count is the cares'
// record count when the preparation is ready, else 0, and goes to executer with the output choice.
rt::Task<Result> Impression_Registre_Sanitaire(rt::Context &ctx, impression::Sortie sortie)
{
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::SOINS(), &common::REPROD_ALIAS3(),
                                       &common::CHIOTS_ALIAS3()});
    Table &soi = prep.table(common::SOINS());
    Table &rep = prep.table(common::REPROD_ALIAS3());
    Table &cht = prep.table(common::CHIOTS_ALIAS3());

    Procedure p;
    p.layout = layoutSoins();
    p.read = impression::LectureOrdonnee{soi, QStringLiteral("KEY_DATESOIN")};
    p.step = [&](Composer &c) {
        auto t = [&soi](const char *f) { return soi.text(QLatin1String(f)); };
        // The animal by its origin letter and its exact id: one that no
        // longer exists leaves its cells empty.
        Table &animal = t("FICHIERORIGINE") == common::ORIGINE_REPRODUCTEUR ? rep : cht;
        // trouve guards only the built full name, so a missing animal gets no name assembled from
        // empty parts. The other animal cells read the buffer as lireParId leaves it.
        const bool trouve = impression::lireParId(animal, soi.integer(QStringLiteral("IDCHIEN")));
        auto a = [&animal](const char *f) { return animal.text(QLatin1String(f)); };
        Values v;
        v.insert(QStringLiteral("SOI:ID"), qlonglong(soi.integer(QStringLiteral("ID"))));
        v.insert(QStringLiteral("SOI:DATESOIN"), jourOuVide(soi.integer(QStringLiteral("DATESOIN"))));
        v.insert(QStringLiteral("SEXEANIMAL"), a("SEXE"));
        v.insert(QStringLiteral("NOMCOMPLETINDIVIDU"),
                 trouve ? common::NOMCOMPLET(a("NOM"), a("AFFIXE"), a("AFFIXEPLACE"), 80) : QString());
        v.insert(QStringLiteral("RACE"), a("RACE"));
        v.insert(QStringLiteral("IDENTIFICATION_NUM"), a("IDENTIFICATION_NUM"));
        v.insert(QStringLiteral("DATENAISSANCE"), jourOuVide(animal.integer(QStringLiteral("DATENAISSANCE"))));
        for (const char *f : {"SOIGNANT", "PATHOLOGIE", "TYPESOIN", "TYPEVACCINS", "MEDICAMENT"})
            v.insert(QStringLiteral("SOI:") + QLatin1String(f), t(f));
        v.insert(QStringLiteral("SOI:COMMENTAIRES"), soi.memo(QStringLiteral("COMMENTAIRES")));
        const qint64 duree = soi.integer(QStringLiteral("DUREETRAITEMENT"));
        // A duration of 0 prints blank, like the dates.
        v.insert(QStringLiteral("SOI:DUREETRAITEMENT"), duree ? QString::number(duree) : QString());
        v.insert(QStringLiteral("SOI:DATERENOUVELLEMENT"), jourOuVide(soi.integer(QStringLiteral("DATERENOUVELLEMENT"))));
        c.print(QStringLiteral("detail"), v);
    };
    // When the preparation is not ready, 0 records are expected.
    const long long attendus = prep.prete() ? soi.records() : 0;
    co_return co_await impression::executer(ctx, prep, std::move(p), kProcedure, attendus, sortie);
}

// The by-name form: it runs with a default Sortie and drops the Result.
rt::Task<> Impression_Registre_Sanitaire(rt::Context &ctx)
{
    co_await Impression_Registre_Sanitaire(ctx, impression::Sortie{});
}

ZK_PROCEDURE(Impression_Registre_Sanitaire);

} // namespace kennel
