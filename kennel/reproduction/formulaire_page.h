#pragma once
// One page of an official form drawn by the program: titles, sections,
// labelled lines, rows of one-character boxes and tick marks, each value at
// a fixed place given by one table per form. The same table names where
// each value prints, so a scanned form and its coordinates could take the
// drawing's place without touching the reports.
#include "runtime/report/document.h"
#include "runtime/report/layout.h"

#include <QStringList>
#include <vector>

namespace kennel::reproduction::formulaire {

enum class Genre {
    Titre,   // a centred bold title at y (libelle only)
    Section, // a bold heading with a rule under it (libelle only)
    Ligne,   // libelle at x, the value from xValeur on a ruled line `largeur` wide
    Cases,   // libelle at x, `nombre` one-character boxes from xValeur
    Marque,  // a small box at xValeur holding the value ("X"), libelle after it
    Texte,   // a fixed text (libelle) at x, wrapped to `largeur`
};

struct Place {
    Genre genre;
    QString nom;     // the value's name (boxes: nom_1 .. nom_n)
    QString libelle;
    double x = 0, y = 0;     // millimetres from the page's top left
    double xValeur = 0;
    double largeur = 0;      // Ligne, Texte: millimetres
    int nombre = 0;          // Cases: boxes; Ligne: characters printed (0: all)
};

// The page: A4 portrait, one band the size of the page named "page".
rt::report::Layout page(const std::vector<Place> &places);
inline const QString kBandePage = QStringLiteral("page");

// A row of boxes' values under the names nom_1 .. nom_n.
void mettreCases(rt::report::Values &valeurs, const QString &nom, const QStringList &cases);

} // namespace kennel::reproduction::formulaire
