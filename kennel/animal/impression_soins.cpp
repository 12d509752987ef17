// The care register of one breeding animal.
#include "kennel/animal/impression_soins.h"

#include "kennel/health/registre_soins.h"

#include "common/messages/standardwarning.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"

#include <algorithm>

namespace kennel {

using rt::db::Record;
using rt::db::Table;
using namespace rt::report;

namespace {

// The register's name, handed to imprimerRegistre together with the layout.
const QString kNom = QStringLiteral("Impression_Soins_Reproducteurs");

// Bounds of the columns: care date, carer, description, duration, renewal,
// the space left for the vet's signature.
const std::vector<double> kBornes{2, 26, 66, 166, 184, 212, 287};

// The page header carries the kennel's identity and the page number at the top. The animal's
// identity follows on rows 22 and 27, then the column header box from 35 to 47, split at kBornes.
Layout layoutRegistre()
{
    Layout l;
    l.orientation = QPageLayout::Landscape;
    const Font gras10 = Font{}.sized(10).boldened();
    l.pageHeaderAt = {0, 1};
    Band &h = l.pageHeader;
    h.height = 48;
    h.add({text(10, 4, QStringLiteral("Registre des soins")).withFont(Font{}.sized(14).boldened()),
           field(10, 12, QStringLiteral("ZMX:TITRE"), 140).withFont(Font{}.sized(12).boldened()),
           field(177, 5, QStringLiteral("ZMX:PRENOM_RESPONSABLE")).withFont(gras10),
           field(214, 5, QStringLiteral("ZMX:NOM_RESPONSABLE")).withFont(gras10),
           field(177, 9, QStringLiteral("ZMX:ADRESSE1")),
           field(177, 12, QStringLiteral("ZMX:ADRESSE2")),
           field(177, 15, QStringLiteral("ZMX:CP")),
           field(189, 15, QStringLiteral("ZMX:VILLE")),
           text(264, 6, QStringLiteral("Page ")),
           pageNumber(273, 6),
           text(10, 22, QStringLiteral("Animal")).withFont(gras10),
           field(30, 22, QStringLiteral("NOMCOMPLETINDIVIDU"), 150).withFont(gras10),
           field(30, 27, QStringLiteral("REP:IDENTIFICATION_NUM"), 40).first(20),
           field(75, 27, QStringLiteral("REP:SEXE"), 6),
           field(85, 27, QStringLiteral("REP:RACE"), 45).first(20),
           text(135, 27, QStringLiteral("Né(e) le : ")),
           field(152, 27, QStringLiteral("REP:DATENAISSANCE"), 25),
           box(2, 35, kBornes.back() - 2, 12)});
    // Only the inner bounds get a line, because the first and last are the box's own edges. With
    // seven bounds, i runs from 1 to 5, giving five lines.
    for (std::size_t i = 1; i + 1 < kBornes.size(); ++i)
        h.add(vline(kBornes[i], 35, 47));
    h.add({text(3, 37, QStringLiteral("Soins")),
           text(27, 37, QStringLiteral("Soigneur")),
           text(67, 37, QStringLiteral("Description / Traitement")),
           text(167, 37, QStringLiteral("Durée")),
           text(167, 41, QStringLiteral("(jours)")),
           text(185, 37, QStringLiteral("Renouvellement")),
           text(213, 37, QStringLiteral("Eventuellement, signature et tampon ")),
           text(213, 41, QStringLiteral("du  vétérinaire"))});
    // The body starts at 49, just under the 48-high header, and is 146 high, so it ends at 195,
    // before the footer placed at 198.
    l.body = QRectF(0, 49, 289, 146);

    Band d;
    d.name = QStringLiteral("detail");
    d.height = 24;
    d.add({field(3, 1, QStringLiteral("SOL:DATESOIN"), 22),
           field(27, 1, QStringLiteral("SOL:SOIGNANT"), 38).wrapped().sized(38, 8),
           field(67, 1, QStringLiteral("SOL:PATHOLOGIE"), 98).wrapped().sized(98, 4),
           field(67, 5, QStringLiteral("SOL:TYPESOIN"), 50),
           field(67, 9, QStringLiteral("SOL:MEDICAMENT"), 50),
           field(120, 9, QStringLiteral("SOL:TYPEVACCINS"), 45),
           field(67, 13, QStringLiteral("SOL:COMMENTAIRES"), 98).wrapped().sized(98, 10),
           field(167, 1, QStringLiteral("SOL:DUREETRAITEMENT"), 15).right(),
           field(185, 1, QStringLiteral("SOL:DATERENOUVELLEMENT"), 26)});
    // Detail rows have no box, so all seven bounds are drawn, outer edges included, and the line
    // at 24 closes each row.
    for (double x : kBornes)
        d.add(vline(x, 0, 24));
    d.add(hline(2, kBornes.back(), 24));
    l.details.push_back(std::move(d));
    // A 3-high gap after each detail block. It is not counted, so it does not add to the record
    // count.
    Band espace;
    espace.name = QStringLiteral("espace");
    espace.height = 3;
    espace.counted = false;
    l.details.push_back(std::move(espace));

    l.pageFooterAt = {1, 198};
    l.pageFooter.height = 8;
    l.pageFooter.add(field(10, 1, QStringLiteral("MOUVEMENTS"), 80));
    for (const Item &i : editedBy(224, 261, 1))
        l.pageFooter.add(i);
    return l;
}

// The care records of the animal with origin "R" in the order of their
// dates (records of the same date keep the order they were added).
std::vector<Record> soinsDeLAnimal(Table &sol, qint32 idChien)
{
    std::vector<Record> soins = kennel::soins::soinsDe(sol, idChien, QStringLiteral("R"));
    // stable_sort keeps records with the same DATESOIN in the order soinsDe returned them.
    // Example: dates 12, 5, 5′ give 5, 5′, 12.
    std::stable_sort(soins.begin(), soins.end(), [](const Record &a, const Record &b) {
        return a.integer(QStringLiteral("DATESOIN")) < b.integer(QStringLiteral("DATESOIN"));
    });
    return soins;
}

// The animal's identity of the page header.
Values identiteAnimal(const Record &rep)
{
    Values v;
    // NOMCOMPLET joins name, affix and affix place; the result is trimmed at both ends.
    v.insert(QStringLiteral("NOMCOMPLETINDIVIDU"),
             common::NOMCOMPLET(rep.text(QStringLiteral("NOM")), rep.text(QStringLiteral("AFFIXE")),
                                rep.text(QStringLiteral("AFFIXEPLACE")))
                 .trimmed());
    v.insert(QStringLiteral("REP:IDENTIFICATION_NUM"), rt::db::trimRight(rep.text(QStringLiteral("IDENTIFICATION_NUM"))));
    v.insert(QStringLiteral("REP:SEXE"), rep.text(QStringLiteral("SEXE")));
    v.insert(QStringLiteral("REP:RACE"), rt::db::trimRight(rep.text(QStringLiteral("RACE"))));
    // DATENAISSANCE is a day number, shown through formatDay.
    v.insert(QStringLiteral("REP:DATENAISSANCE"),
             formatDay(std::int32_t(rep.integer(QStringLiteral("DATENAISSANCE")))));
    return v;
}

} // namespace

rt::Task<Result> IMPRESSION_SOINS_REPRODUCTEURS(rt::Context &ctx, qint32 idChien, impression::Sortie sortie)
{
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::REPRODUCTEURS(), &common::SOINS_ALIAS()});
    // When the tables can't be prepared, the answer is cancelled and an empty Result is returned,
    // with nothing printed.
    if (!prep.prete()) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }
    Table &rep = prep.table(common::REPRODUCTEURS());
    Table &sol = prep.table(common::SOINS_ALIAS());

    // Per the header, this reads the buffer when it holds this animal, otherwise the stored
    // record.
    const Record animal = kennel::soins::chienDuRegistre(rep, idChien);

    std::vector<Record> soins = soinsDeLAnimal(sol, idChien);
    // No care record of origin "R" for this animal: cancelled with no message.
    if (soins.empty()) {
        // Nothing to print, nothing to say.
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }

    co_return co_await kennel::soins::imprimerRegistre(ctx, prep, sol, layoutRegistre(), identiteAnimal(animal), std::move(soins), kNom,
                                               sortie);
}

rt::Task<> IMPRESSION_SOINS_REPRODUCTEURS(rt::Context &ctx)
{
    // The id comes from the context's REPRODUCTEURS buffer, so the animal is the one on the
    // calling form.
    const qint32 id = qint32(ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()].integer(QStringLiteral("ID")));
    co_await IMPRESSION_SOINS_REPRODUCTEURS(ctx, id, impression::Sortie{});
}

ZK_PROCEDURE(IMPRESSION_SOINS_REPRODUCTEURS);

} // namespace kennel
