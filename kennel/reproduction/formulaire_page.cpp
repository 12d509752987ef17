/*
 * Turns a table of places into an A4 portrait layout with one band the height of the page. Each
 * place's kind becomes drawn labels, rules, boxes and value fields at its millimetre coordinates.
 * mettreCases stores a row of box values under the numbered names that the Cases fields read.
 */
#include "kennel/reproduction/formulaire_page.h"

namespace kennel::reproduction::formulaire {

using namespace rt::report;

namespace {
// Heights in millimetres of a text line, of one character box and of a tick box.
constexpr double kLigneMm = 5;
constexpr double kCaseMm = 5;
constexpr double kMarqueMm = 4;
} // namespace

Layout page(const std::vector<Place> &places)
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    l.defaultFont.points = 9;
    l.body = QRectF(0, 0, 210, 297);
    // One band of 297 mm, the whole page, holds every item.
    Band b{kBandePage, 297, {}};
    const Font gras = l.defaultFont.boldened();
    for (const Place &p : places) {
        switch (p.genre) {
        case Genre::Titre:
            // A title ignores x and is centred over 10 to 200 mm.
            b.add(text(10, p.y, p.libelle, 190, 8).withFont(gras.sized(13)).centred());
            break;
        case Genre::Section:
            b.add(text(p.x, p.y, p.libelle, 0, kLigneMm).withFont(gras.sized(10)));
            // The section rule runs from x to 200 mm, half a millimetre under the heading's line.
            b.add(hline(p.x, 200, p.y + kLigneMm + 0.5));
            break;
        case Genre::Ligne:
            b.add(text(p.x, p.y, p.libelle, 0, kLigneMm));
            // first(nombre) cuts the value to nombre characters; 0 prints it whole.
            b.add(field(p.xValeur, p.y, p.nom, p.largeur, kLigneMm).first(p.nombre));
            b.add(hline(p.xValeur, p.xValeur + p.largeur, p.y + kLigneMm).pen(0.1));
            break;
        case Genre::Cases:
            b.add(text(p.x, p.y + 0.5, p.libelle, 0, kLigneMm));
            for (int i = 0; i < p.nombre; ++i) {
                // Box i starts at xValeur + 5i mm. With six boxes from 45, they span 45 to 75 mm
                // and read the fields nom_1 to nom_6.
                const double x = p.xValeur + i * kCaseMm;
                b.add(box(x, p.y, kCaseMm, kCaseMm + 1));
                b.add(field(x, p.y + 0.5, QStringLiteral("%1_%2").arg(p.nom).arg(i + 1), kCaseMm, kLigneMm).centred());
            }
            break;
        case Genre::Marque:
            b.add(box(p.xValeur, p.y + 0.5, kMarqueMm, kMarqueMm));
            b.add(field(p.xValeur, p.y, p.nom, kMarqueMm, kLigneMm).centred().withFont(gras));
            b.add(text(p.xValeur + kMarqueMm + 1.5, p.y, p.libelle, 0, kLigneMm));
            break;
        case Genre::Texte:
            // Fixed text gets three lines' height and wraps inside largeur.
            b.add(text(p.x, p.y, p.libelle, p.largeur, 3 * kLigneMm).wrapped());
            break;
        }
    }
    l.details.push_back(std::move(b));
    return l;
}

void mettreCases(Values &valeurs, const QString &nom, const QStringList &cases)
{
    // Names count from 1, matching the Cases fields in page.
    for (int i = 0; i < cases.size(); ++i)
        valeurs.insert(QStringLiteral("%1_%2").arg(nom).arg(i + 1), cases.at(i));
}

} // namespace kennel::reproduction::formulaire
