// The lines of a model chart file, read through the comma-separated reader
// as the import reads them.
#include "invoicing/accounts/ligne_modele.h"

#include <gtest/gtest.h>

using invoicing::comptes::LigneModele;
using invoicing::comptes::lireFichierModele;

namespace {

// Each input line, with a CR LF appended, must give exactly one record; the cases cover the
// optional trailing separator, extra fields being dropped, a missing label, the account cut to
// seven characters (601234567 gives 6012345), an over-long label being cut, and 0xE9 bytes coming
// out as é.
TEST(LigneModele, EachLineGivesOneRecord)
{
    struct Cas {
        QByteArray ligne;
        const char *compte, *intitule;
    };
    const QByteArray soixante(60, 'x');
    const Cas cas[] = {
        {"601;Achats;", "601", "Achats"},
        {"601;Achats", "601", "Achats"},
        {"601;Achats;reste;encore", "601", "Achats"},
        {"601", "601", ""},
        {"601; Achats ;", "601", " Achats"},
        {"601;Achats, divers;", "601", "Achats"},
        {"\"601;Achats, divers;\"", "601", "Achats, divers"},
        {"601234567;Achats;", "6012345", "Achats"},
        {"", "", ""},
        {"601;" + soixante + ";", "601", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"601;Achats;   ", "601", "Achats"},
        {" 60 ;Achats", " 60", "Achats"},
        {"6\xe9;Op\xe9rations;", "6é", "Opérations"},
    };
    for (const Cas &c : cas) {
        // The CR LF ending must not add an empty record, so the size check also catches a line end
        // read as a line.
        const auto lignes = lireFichierModele(c.ligne + "\r\n");
        ASSERT_EQ(lignes.size(), 1u) << c.ligne.constData();
        EXPECT_EQ(lignes[0], (LigneModele{QString::fromUtf8(c.compte), QString::fromUtf8(c.intitule)}))
            << c.ligne.constData() << " -> " << lignes[0].compte.toStdString() << "|"
            << lignes[0].intitule.toStdString();
    }
}

TEST(LigneModele, FileOrderAndBlankLinesAreKept)
{
    // A blank line gives an empty record rather than being skipped, a repeated line is kept twice,
    // and a last line without a line end is still read.
    const auto lignes = lireFichierModele("7;Produits;\n\n6;Charges;\n6;Charges");
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0].compte, QStringLiteral("7"));
    EXPECT_EQ(lignes[1], LigneModele{});
    EXPECT_EQ(lignes[2], lignes[3]);
    // Empty input gives no record at all, not one empty one.
    EXPECT_TRUE(lireFichierModele({}).empty());
}

} // namespace
