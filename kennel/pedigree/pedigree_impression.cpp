// The pedigree print: the tree a window hands it, on one landscape page.
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/pedigree/geometrie.h"
#include "kennel/pedigree/pedigree_fenetres.h"

namespace kennel {

using namespace rt::report;
using pedigree::kCases;

namespace {

// The procedure's name, used as the report name and as the PDF subject and author.
const QString kNom = QStringLiteral("Pedigree_Impression");
// Height of one text line in a box, in the layout's units; the name and each text line take one,
// and the identification line may take two.
constexpr double kLigneMm = 3.2;
// The tree's area inside the body band.
const QRectF kZoneArbre(4, 10, 285, 160);

QString nomCase(int s) { return QStringLiteral("NOM_%1").arg(s); }
QString ligneCase(int s, int i) { return QStringLiteral("LIGNE_%1_%2").arg(s).arg(i); }


} // namespace

// Builds the landscape page. The page header shows the settings record's fields, the title with
// the subject's name (NOM_1) and the print date. One body band, "corps", holds the rate line, the
// tree's joining rules and the 31 boxes, all placed by geometrieArbre over kZoneArbre.
Layout layoutPedigree()
{
    Layout l;
    l.orientation = QPageLayout::Landscape;
    l.defaultFont = Font{}.sized(7);
    l.pageHeaderAt = {0, 4};
    Band &h = l.pageHeader;
    h.height = 24;
    const Font f9 = Font{}.sized(9);
    h.add({field(8, 1, QStringLiteral("ZMX:TITRE"), 90).withFont(Font{}.sized(10).boldened()),
           field(8, 6, QStringLiteral("ZMX:ADRESSE1"), 90).withFont(f9),
           field(8, 10, QStringLiteral("ZMX:ADRESSE2"), 90).withFont(f9),
           field(8, 14, QStringLiteral("ZMX:CP"), 14).withFont(f9),
           field(23, 14, QStringLiteral("ZMX:VILLE"), 75).withFont(f9),
           text(100, 7, QStringLiteral("Pédigrée de "), 22).withFont(Font{}.sized(12)),
           field(124, 7, QStringLiteral("NOM_1"), 108).withFont(Font{}.sized(12).boldened()),
           text(234, 1, QStringLiteral("Edité par ZEMB-Elevage le "), 36),
           field(270, 1, kPrintDate, 22),
           hline(4, 293, 22)});
    l.body = QRectF(0, 30, 297, 176);
    Band corps;
    corps.name = QStringLiteral("corps");
    corps.height = 174;
    corps.add({text(4, 1, QStringLiteral("Taux de consanguinité :"), 40).withFont(Font{}.sized(9).boldened()),
               field(44, 1, QStringLiteral("TAUXCONS"), 22).right().withFont(Font{}.sized(9).boldened()),
               text(67, 1, QStringLiteral("%"), 5).withFont(Font{}.sized(9).boldened())});
    const pedigree::GeometrieArbre g = pedigree::geometrieArbre(kZoneArbre);
    // Each rule may come in either direction: one with equal y ends becomes an hline from the
    // smaller x to the larger, and any other becomes a vline at x1 from the smaller y to the
    // larger.
    for (const QLineF &t : g.traits) {
        if (t.y1() == t.y2())
            corps.add(hline(std::min(t.x1(), t.x2()), std::max(t.x1(), t.x2()), t.y1()));
        else
            corps.add(vline(t.x1(), std::min(t.y1(), t.y2()), std::max(t.y1(), t.y2())));
    }
    const Font gras = Font{}.sized(7).boldened();
    // g.cases is indexed by slot number, so only indices 1 to kCases are read here.
    for (int s = 1; s <= kCases; ++s) {
        const QRectF &c = g.cases[size_t(s)];
        corps.add(box(c.x(), c.y(), c.width(), c.height()));
        const double largeur = c.width() - 2;
        corps.add(field(c.x() + 1, c.y() + 0.5, nomCase(s), largeur, kLigneMm).withFont(gras));
        // The identification line (the second) has two lines of room: its
        // numbers go on a second line rather than below a readable size.
        double y = c.y() + 0.5 + kLigneMm;
        for (int i = 1; i <= pedigree::lignesImprimees(s); ++i) {
            const double hauteur = i == 2 && y + 2 * kLigneMm <= c.bottom() ? 2 * kLigneMm : kLigneMm;
            // The first line that would pass the box's bottom ends the loop, so no later line is
            // placed below the box.
            if (y + hauteur > c.bottom())
                break;
            corps.add(field(c.x() + 1, y, ligneCase(s, i), largeur, hauteur));
            y += hauteur;
        }
    }
    l.details.push_back(std::move(corps));
    return l;
}

// Inserts all three lines of every slot, including lines for which the layout placed no field.
// Names lose their trailing blanks, while the lines go in as the tree holds them.
Values valeursPedigree(const pedigree::Pedigree &arbre)
{
    Values v;
    v.insert(QStringLiteral("TAUXCONS"), arbre.tauxTexte());
    for (int s = 1; s <= kCases; ++s) {
        v.insert(nomCase(s), rt::db::trimRight(arbre.noms[size_t(s)]));
        for (int i = 1; i <= 3; ++i)
            v.insert(ligneCase(s, i), arbre.lignes[size_t(s)][size_t(i - 1)]);
    }
    return v;
}

rt::Task<Result> Pedigree_Impression(rt::Context &ctx, const pedigree::Pedigree &arbre, impression::Sortie sortie)
{
    // When the preparation is not ready, the print returns an empty Result and cancels
    // GLOBALRESPONSE before reading anything.
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES()});
    if (!prep.prete()) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }
    rt::db::Table &zmx = prep.table(common::PROPRIETAIRES());
    Procedure p;
    p.layout = layoutPedigree();
    // The tree's values are common to every record read, so each page shows the same tree under
    // that record's heading.
    p.common = valeursPedigree(arbre);
    // One page per settings record: the table holds one.
    auto lecture = std::make_shared<impression::LectureOrdonnee>(zmx, QStringLiteral("K_NFICHE"));
    // The reader sits behind a shared_ptr so that every copy of this lambda moves the same reading
    // position.
    p.read = [lecture]() { return (*lecture)(); };
    p.step = [](Composer &c) { c.print(QStringLiteral("corps")); };
    PdfInfo pdf;
    pdf.title = QStringLiteral("ZEMB-Elevage");
    pdf.subject = kNom;
    pdf.author = kNom;
    pdf.creator = QStringLiteral("zembkennel");
    co_return co_await impression::executer(ctx, prep, std::move(p), kNom, zmx.records(), sortie, pdf);
}

} // namespace kennel
