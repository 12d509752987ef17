// A line of text fitted to a box: smaller down to a size still read, then
// on more lines broken between its parts, never inside a number.
#include "runtime/text_fit.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

TEST(TextFit, FitLinesShrinksToTheReadableSizeThenBreaksBetweenTheParts)
{
    QImage d(10, 10, QImage::Format_RGB32);
    d.setDotsPerMeterX(3780); // 96 dpi
    d.setDotsPerMeterY(3780);
    const QString chiot = QStringLiteral("14/10/2026 - ID: 250269800011111 - L.O.F: D-2026-0042");
    const QString ancetre = QStringLiteral("06/05/2004-L.O.F.:LOF 1234-Imm.:250269812345678");
    const struct {
        const char *cas;
        double points;
        QString ligne;
        double part, lignes; // the box: that part of the line's width, that many of its lines
        QStringList attendu; // empty: one line cut with "…"
        double taille;       // 0: between 7 points and the font's size
    } cas[] = {
        {"it fits", 9, chiot, 1.01, 2, {chiot}, 9},
        {"a little smaller", 9, chiot, 0.9, 2, {chiot}, 0},
        {"two lines at its size", 9, chiot, 0.7, 2,
         {QStringLiteral("14/10/2026 - ID: 250269800011111 -"), QStringLiteral("L.O.F: D-2026-0042")}, 9},
        {"one line of room: cut at the readable size", 9, chiot, 0.6, 1, {}, 7},
        {"a font below the readable size keeps its size", 6, ancetre, 0.7, 3,
         {QStringLiteral("06/05/2004-L.O.F.:LOF 1234-"), QStringLiteral("Imm.:250269812345678")}, 6},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        QFont f;
        f.setPointSizeF(c.points);
        const QFontMetricsF avant(f, &d);
        const double largeur = avant.horizontalAdvance(c.ligne) * c.part;
        const QStringList lignes = rt::fitLines(f, c.ligne, QSizeF(largeur, c.lignes * avant.height()), 7, &d);
        if (c.attendu.isEmpty()) {
            ASSERT_EQ(lignes.size(), 1);
            EXPECT_TRUE(lignes[0].endsWith(QChar(0x2026)));
        } else {
            EXPECT_EQ(lignes, c.attendu);
        }
        if (c.taille > 0)
            EXPECT_DOUBLE_EQ(f.pointSizeF(), c.taille);
        else
            EXPECT_TRUE(f.pointSizeF() >= 7 && f.pointSizeF() < c.points) << f.pointSizeF();
        const QFontMetricsF fm(f, &d);
        for (const QString &l : lignes)
            EXPECT_LE(fm.horizontalAdvance(l), largeur) << l.toStdString();
    }
}
