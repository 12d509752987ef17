/*
 * Prints one puppy's care register: a portrait layout whose header carries the kennel and puppy
 * identity over a shaded two-row column heading, a 30-high detail band, a 3-high spacer band and a
 * footer. The id overload opens the settings, puppy and care tables through a Preparation, finds
 * the puppy and its origin "C" care records, and hands the layout, identity values and records to
 * the shared register printer. The other overload takes the id from the context's CHIOTS buffer.
 * An unready preparation or a puppy without care ends with GLOBALRESPONSE Cancelled and an empty
 * Result.
 */
#include "kennel/puppies/impression_soins_chiots.h"

#include "kennel/health/registre_soins.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"

namespace kennel {

using rt::db::Record;
using rt::db::Table;
using namespace rt::report;

namespace {

const QString kNom = QStringLiteral("Impression_Soins_Chiots");
QString u(const char *s) { return QString::fromUtf8(s); }

// The column bounds: carer (and the vet's stamp below it), care date,
// description, duration, renewal.
const std::vector<double> kBornes{1, 53, 72, 164, 179, 206};

// The header, 47 high from y 1, carries the kennel identity, the puppy identity and the column
// heading, whose second row is shaded grey.
Layout layoutRegistre()
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    const Font gras10 = Font{}.sized(10).boldened();
    l.pageHeaderAt = {1, 1};
    Band &h = l.pageHeader;
    h.height = 47;
    h.add({text(2, 1, u("Registre des soins")).withFont(gras10),
           text(51, 1, QStringLiteral("Animal")).withFont(gras10),
           field(99, 1, QStringLiteral("ZMX:PRENOM_RESPONSABLE"), 36),
           field(136, 1, QStringLiteral("ZMX:NOM_RESPONSABLE"), 44),
           field(99, 5, QStringLiteral("ZMX:ADRESSE1"), 80),
           field(99, 9, QStringLiteral("ZMX:ADRESSE2"), 80),
           field(99, 13, QStringLiteral("ZMX:CP"), 10),
           field(109, 13, QStringLiteral("ZMX:VILLE"), 70),
           field(97, 19, QStringLiteral("ZMX:TITRE"), 106).withFont(gras10),
           text(181, 7, QStringLiteral("Page ")),
           pageNumber(190, 7),
           field(10, 9, QStringLiteral("NOMCOMPLETINDIVIDU"), 86).withFont(gras10),
           field(10, 14, QStringLiteral("RACE"), 24),
           field(35, 14, QStringLiteral("SEXEANIMAL"), 10),
           text(47, 14, u("Né(e) le : ")),
           field(60, 14, QStringLiteral("DATENAISSANCE"), 25),
           field(11, 21, QStringLiteral("IDENTIFICATION_NUM"), 60),
           box(0, 27, 205, 10),
           box(0, 37, 205, 10).filled(QColor(211, 211, 211)),
           text(1, 29, QStringLiteral("Soigneur")),
           text(99, 29, QStringLiteral("Soins")),
           text(3, 38, QStringLiteral("Eventuellement, signature et tampon ")),
           text(11, 41, u("du  vétérinaire")),
           text(93, 39, QStringLiteral("Description / Traitement")),
           text(166, 38, u("Durée")),
           text(165, 41, QStringLiteral("(jours)")),
           text(180, 39, QStringLiteral("Renouvellement"))});
    // Only the inner bounds are drawn in the heading: indexes 1 to 4 give lines at x 52, 71, 163
    // and 178 across the shaded row from y 37 to 47, and the outer edges come from the box.
    for (std::size_t i = 1; i + 1 < kBornes.size(); ++i)
        h.add(vline(kBornes[i] - 1, 37, 47));
    // The body starts at y 48, just below the header's 1 + 47.
    l.body = QRectF(1, 48, 206, 233);

    Band d;
    d.name = QStringLiteral("detail");
    d.height = 30;
    // Pathology and comments wrap inside fixed boxes of 88 by 3.5 and 90 by 18; the duration is
    // right-aligned in its 10-wide column.
    d.add({field(3, 2, QStringLiteral("SOL:SOIGNANT"), 50),
           field(55, 2, QStringLiteral("SOL:DATESOIN"), 17),
           field(73, 2, QStringLiteral("SOL:PATHOLOGIE"), 88).wrapped().sized(88, 3.5),
           field(73, 5, QStringLiteral("SOL:TYPESOIN"), 51),
           field(124, 5, QStringLiteral("SOL:TYPEVACCINS"), 18),
           field(73, 8, QStringLiteral("SOL:MEDICAMENT"), 88),
           field(73, 11, QStringLiteral("SOL:COMMENTAIRES"), 90).wrapped().sized(90, 18),
           field(168, 2, QStringLiteral("SOL:DUREETRAITEMENT"), 10).right(),
           field(182, 2, QStringLiteral("SOL:DATERENOUVELLEMENT"), 22)});
    // The detail band draws all six bounds, at x 0, 52, 71, 163, 178 and 205, over its full 30
    // height, then closes itself with a line along its bottom.
    for (double x : kBornes)
        d.add(vline(x - 1, 0, 30));
    d.add(hline(0, 205, 30));
    l.details.push_back(std::move(d));
    Band espace;
    espace.name = QStringLiteral("espace");
    espace.height = 3;
    // A 3-high gap band, marked as not counted, unlike the detail band.
    espace.counted = false;
    l.details.push_back(std::move(espace));

    l.pageFooterAt = {1, 283};
    l.pageFooter.height = 5;
    l.pageFooter.add(field(2, 1, QStringLiteral("MOUVEMENTS"), 80));
    for (const Item &i : editedBy(143, 180, 1))
        l.pageFooter.add(i);
    return l;
}

// The puppy's header values: the full name trimmed at both ends, the sex right-trimmed, the breed
// and identification number right-trimmed then cut to 20 characters, and the birth date as a
// formatted day.
Values identiteChiot(const Record &cht)
{
    Values v;
    v.insert(QStringLiteral("NOMCOMPLETINDIVIDU"),
             common::NOMCOMPLET(cht.text(QStringLiteral("NOM")), cht.text(QStringLiteral("AFFIXE")),
                                cht.text(QStringLiteral("AFFIXEPLACE")))
                 .trimmed());
    v.insert(QStringLiteral("SEXEANIMAL"), rt::db::trimRight(cht.text(QStringLiteral("SEXE"))));
    v.insert(QStringLiteral("RACE"), rt::db::trimRight(cht.text(QStringLiteral("RACE"))).left(20));
    v.insert(QStringLiteral("IDENTIFICATION_NUM"), rt::db::trimRight(cht.text(QStringLiteral("IDENTIFICATION_NUM"))).left(20));
    v.insert(QStringLiteral("DATENAISSANCE"), formatDay(std::int32_t(cht.integer(QStringLiteral("DATENAISSANCE")))));
    return v;
}

} // namespace

rt::Task<Result> Impression_Soins_Chiots(rt::Context &ctx, qint32 idChiot, impression::Sortie sortie)
{
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::CHIOTS(), &common::SOINS_ALIAS()});
    // When the preparation isn't ready, nothing is read or printed: the response is Cancelled and
    // an empty Result goes back.
    if (!prep.prete()) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }
    Table &cht = prep.table(common::CHIOTS());
    Table &sol = prep.table(common::SOINS_ALIAS());

    const Record chiot = kennel::soins::chienDuRegistre(cht, idChiot);

    // The puppy's own care, in the order it was added.
    std::vector<Record> soins = kennel::soins::soinsDe(sol, idChiot, common::ORIGINE_CHIOT);
    // With no care record, the procedure cancels the same way without showing any message.
    if (soins.empty()) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }

    // The shared register printer gets this layout, the identity values and the records, and its
    // Result is returned unchanged.
    co_return co_await kennel::soins::imprimerRegistre(ctx, prep, sol, layoutRegistre(), identiteChiot(chiot), std::move(soins), kNom,
                                               sortie);
}

rt::Task<> Impression_Soins_Chiots(rt::Context &ctx)
{
    // The id is read from the context's CHIOTS buffer, and the default output is used.
    const qint32 id = qint32(ctx.local<rt::db::TableSet>()[common::CHIOTS()].integer(QStringLiteral("ID")));
    co_await Impression_Soins_Chiots(ctx, id, impression::Sortie{});
}

ZK_PROCEDURE(Impression_Soins_Chiots);

} // namespace kennel
