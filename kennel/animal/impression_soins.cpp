// The care register of one breeding animal.
#include "kennel/animal/impression_soins.h"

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

const QString kNom = QStringLiteral("Impression_Soins_Reproducteurs");

// Bounds of the columns: care date, carer, description, duration, renewal,
// the space left for the vet's signature.
const std::vector<double> kBornes{2, 26, 66, 166, 184, 212, 287};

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
    for (double x : kBornes)
        d.add(vline(x, 0, 24));
    d.add(hline(2, kBornes.back(), 24));
    l.details.push_back(std::move(d));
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

// The care records of the animal with origin "R", read through the alias
// in its key's order, then put in the order of their dates (records of the
// same date keep the key's order). A read error is told (message 35) and
// ends the reading: what was read is printed.
std::vector<Record> soinsDeLAnimal(Table &sol, qint32 idChien)
{
    std::vector<Record> soins;
    sol.record().clear();
    sol.setInteger(QStringLiteral("IDCHIEN"), idChien);
    sol.setText(QStringLiteral("FICHIERORIGINE"), QStringLiteral("R"));
    if (sol.setFromBuffer(QStringLiteral("KEY_IDCHIEN")) != rt::db::kOk) {
        common::STANDARDWARNING(36);
        return soins;
    }
    for (;;) {
        const int rc = sol.next();
        if (rc == rt::db::kNotAvailable)
            break;
        if (rc != rt::db::kOk) {
            common::STANDARDWARNING(35, QStringLiteral("Soins_Alias"));
            break;
        }
        if (sol.integer(QStringLiteral("IDCHIEN")) != idChien)
            break;
        if (rt::db::trimRight(sol.text(QStringLiteral("FICHIERORIGINE"))) == u"R")
            soins.push_back(sol.record());
    }
    std::stable_sort(soins.begin(), soins.end(), [](const Record &a, const Record &b) {
        return a.integer(QStringLiteral("DATESOIN")) < b.integer(QStringLiteral("DATESOIN"));
    });
    return soins;
}

// The animal's identity of the page header.
Values identiteAnimal(const Record &rep)
{
    Values v;
    v.insert(QStringLiteral("NOMCOMPLETINDIVIDU"),
             common::NOMCOMPLET(rep.text(QStringLiteral("NOM")), rep.text(QStringLiteral("AFFIXE")),
                                rep.text(QStringLiteral("AFFIXEPLACE")))
                 .trimmed());
    v.insert(QStringLiteral("REP:IDENTIFICATION_NUM"), rt::db::trimRight(rep.text(QStringLiteral("IDENTIFICATION_NUM"))));
    v.insert(QStringLiteral("REP:SEXE"), rep.text(QStringLiteral("SEXE")));
    v.insert(QStringLiteral("REP:RACE"), rt::db::trimRight(rep.text(QStringLiteral("RACE"))));
    v.insert(QStringLiteral("REP:DATENAISSANCE"),
             formatDay(std::int32_t(rep.integer(QStringLiteral("DATENAISSANCE")))));
    return v;
}

} // namespace

rt::Task<Result> IMPRESSION_SOINS_REPRODUCTEURS(rt::Context &ctx, qint32 idChien, impression::Sortie sortie)
{
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::REPRODUCTEURS(), &common::SOINS_ALIAS()});
    if (!prep.prete()) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }
    Table &rep = prep.table(common::REPRODUCTEURS());
    Table &sol = prep.table(common::SOINS_ALIAS());

    // The form's buffer holds the animal as on screen; another animal is
    // read, and the buffer given back as it was.
    Record animal = rep.record();
    if (rep.integer(QStringLiteral("ID")) != idChien) {
        const Record garde = rep.record();
        impression::lireParId(rep, idChien);
        animal = rep.record();
        rep.record() = garde;
    }

    std::vector<Record> soins = soinsDeLAnimal(sol, idChien);
    if (soins.empty()) {
        // Nothing to print, nothing to say.
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }

    Procedure p;
    p.layout = layoutRegistre();
    p.common = identiteAnimal(animal);
    // The footer gives the number of records of the whole register.
    p.common.insert(QStringLiteral("MOUVEMENTS"), QStringLiteral("sur %1 mouvements").arg(soins.size()));
    auto suivant = std::make_shared<std::size_t>(0);
    p.read = [&sol, soins, suivant]() {
        if (*suivant >= soins.size())
            return Read::End;
        sol.record() = soins[(*suivant)++];
        return Read::Record;
    };
    p.step = [&sol](Composer &c) {
        const Record &r = sol.record();
        Values v;
        v.insert(QStringLiteral("SOL:DATESOIN"), formatDay(std::int32_t(r.integer(QStringLiteral("DATESOIN")))));
        for (const char *f : {"SOIGNANT", "PATHOLOGIE", "TYPESOIN", "MEDICAMENT", "TYPEVACCINS"})
            v.insert(QStringLiteral("SOL:") + QLatin1String(f), rt::db::trimRight(r.text(QLatin1String(f))));
        v.insert(QStringLiteral("SOL:DUREETRAITEMENT"), formatNumber(r.integer(QStringLiteral("DUREETRAITEMENT"))));
        v.insert(QStringLiteral("SOL:DATERENOUVELLEMENT"),
                 formatDay(std::int32_t(r.integer(QStringLiteral("DATERENOUVELLEMENT")))));
        v.insert(QStringLiteral("SOL:COMMENTAIRES"), r.memo(QStringLiteral("COMMENTAIRES")));
        c.print(QStringLiteral("detail"), v);
        c.print(QStringLiteral("espace"));
    };
    PdfInfo pdf;
    pdf.title = kNom;
    pdf.subject = kNom;
    pdf.creator = QStringLiteral("zembkennel");
    // The progress counts against a fixed 500 records.
    co_return co_await impression::executer(ctx, prep, std::move(p), kNom, 500, sortie, pdf);
}

rt::Task<> IMPRESSION_SOINS_REPRODUCTEURS(rt::Context &ctx)
{
    const qint32 id = qint32(ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()].integer(QStringLiteral("ID")));
    co_await IMPRESSION_SOINS_REPRODUCTEURS(ctx, id, impression::Sortie{});
}

ZK_PROCEDURE(IMPRESSION_SOINS_REPRODUCTEURS);

} // namespace kennel
