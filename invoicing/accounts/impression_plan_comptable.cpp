/*
 * Prints the chart of accounts as a portrait report. layoutPlanComptable builds a page header with
 * the title and ruled column captions, one "detail" band per account, and a footer with the
 * edited-by line and the page number. Impression_PlanComptable opens the owners and chart tables
 * through a Preparation and reads the chart in KEY_COMPTE order. For each record, the step fills
 * the detail band's five values, formatting debit, credit and balance through montant. The
 * one-argument form runs with a default Sortie and is registered as a procedure by name.
 */
#include "invoicing/accounts/impression_plan_comptable.h"

#include "invoicing/accounts/regles_comptes.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/picture.h"

namespace invoicing::comptes {

using namespace rt::report;
using rt::db::Table;

namespace {

const QString kNom = QStringLiteral("Impression_PlanComptable");

// Wide enough for every value of the 13-digit totals, sign included.
QString montant(const rt::Decimal &d)
{
    // Parsed once on the first call and reused for every row; the result is trimmed, so placement
    // is left to the right-aligned fields of the detail band.
    static const rt::picture::Picture picture = rt::picture::Picture::parse(u"@n-15,2");
    return rt::picture::formatNumber(d, picture).trimmed();
}

} // namespace

Layout layoutPlanComptable()
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    l.pageHeaderAt = {0, 5};
    // X positions of the vertical rules. The header draws only the inner ones (22, 112, 141, 170),
    // because box(5, 12, 194, 9) already spans 5 to 199. Each detail line draws all six, which
    // closes the table on both sides.
    const std::vector<double> bornes{5, 22, 112, 141, 170, 199};
    Band &h = l.pageHeader;
    h.height = 24;
    h.add({text(5, 1, QStringLiteral("Plan comptable")).withFont(Font{}.sized(12).boldened()), box(5, 12, 194, 9)});
    for (std::size_t i = 1; i + 1 < bornes.size(); ++i)
        h.add(vline(bornes[i], 12, 21));
    const Font gras = Font{}.boldened();
    h.add({text(7, 14, QStringLiteral("Compte")).withFont(gras), text(24, 14, QStringLiteral("Intitulé")).withFont(gras),
           text(114, 14, QStringLiteral("Débit")).withFont(gras), text(143, 14, QStringLiteral("Crédit")).withFont(gras),
           text(172, 14, QStringLiteral("Solde")).withFont(gras)});
    // The detail bands flow in this area, which starts below the 24-high header placed at y 5 and
    // ends above the footer at y 284.
    l.body = QRectF(0, 30, 210, 250);

    Band d;
    d.name = QStringLiteral("detail");
    d.height = 6;
    d.add({field(7, 1, QStringLiteral("PC2:COMPTE"), 14), field(24, 1, QStringLiteral("PC2:INTITULE"), 87),
           field(113, 1, QStringLiteral("PC2:DEBIT"), 27).right(), field(142, 1, QStringLiteral("PC2:CREDIT"), 27).right(),
           field(171, 1, QStringLiteral("INTERM_SOLDE"), 27).right(), hline(5, 199, 6)});
    for (double x : bornes)
        d.add(vline(x, 0, 6));
    l.details.push_back(std::move(d));

    l.pageFooterAt = {5, 284};
    l.pageFooter.height = 8;
    for (const Item &i : editedBy(0, 45, 1))
        l.pageFooter.add(i);
    l.pageFooter.add({text(170, 1, QStringLiteral("Page")), pageNumber(180, 1)});
    return l;
}

rt::Task<Result> Impression_PlanComptable(rt::Context &ctx, common::impression::Sortie sortie)
{
    using namespace common::impression;
    Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::PLANCOMPTABLE2_ALIAS()}, Programme::facturation());
    Table &pc2 = prep.table(common::PLANCOMPTABLE2_ALIAS());

    Procedure p;
    p.layout = layoutPlanComptable();
    p.read = LectureOrdonnee{pc2, QStringLiteral("KEY_COMPTE")};
    // Captures the table by reference, so each call reads whatever record the ordered read has
    // just positioned; the keys match the field names of the detail band.
    p.step = [&pc2](Composer &c) {
        Values v;
        v.insert(QStringLiteral("PC2:COMPTE"), pc2.text(QStringLiteral("COMPTE")));
        v.insert(QStringLiteral("PC2:INTITULE"), pc2.text(QStringLiteral("INTITULE")));
        v.insert(QStringLiteral("PC2:DEBIT"), montant(pc2.record().decimal(QStringLiteral("DEBIT"))));
        v.insert(QStringLiteral("PC2:CREDIT"), montant(pc2.record().decimal(QStringLiteral("CREDIT"))));
        v.insert(QStringLiteral("INTERM_SOLDE"), montant(solde(pc2.record())));
        c.print(QStringLiteral("detail"), v);
    };
    // When the preparation is not ready, zero is passed as the expected count instead of reading
    // the table's size.
    const long long attendus = prep.prete() ? pc2.records() : 0;
    PdfInfo info{.title = kNom, .subject = kNom, .producer = kNom, .creator = QStringLiteral("zembinvoice"),
                 .author = {}, .keywords = {}};
    co_return co_await executer(ctx, prep, std::move(p), kNom, attendus, sortie, info);
}

rt::Task<> Impression_PlanComptable(rt::Context &ctx)
{
    co_await Impression_PlanComptable(ctx, common::impression::Sortie{});
}

} // namespace invoicing::comptes

namespace {
// Forwards to the one-argument form under a single, non-overloaded name that ZK_PROCEDURE can
// register.
rt::Task<> Impression_PlanComptable(rt::Context &ctx) { return invoicing::comptes::Impression_PlanComptable(ctx); }
ZK_PROCEDURE(Impression_PlanComptable);
} // namespace
