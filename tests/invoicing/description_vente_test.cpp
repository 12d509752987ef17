// What an invoice sells, described from the records passed in: a puppy, a
// breeding animal, goods; missing parents leave their values empty.
#include "invoicing/invoices/description_vente.h"

#include "common/tables/declarations.h"
#include "runtime/storage/record.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

using namespace invoicing;

namespace {

// Builds a record of the given table with each named field set from UTF-8 text; fields not listed
// keep the record's defaults.
rt::db::Record fiche(const rt::db::TableDecl &table, std::initializer_list<std::pair<const char *, const char *>> champs)
{
    rt::db::Record r(table);
    for (const auto &[nom, valeur] : champs)
        r.setText(QString::fromLatin1(nom), QString::fromUtf8(valeur));
    return r;
}

} // namespace

TEST(DescriptionVente, PuppyTakesStoredParentNamesAndSireTattooWhenNoLof)
{
    auto chiot = fiche(common::CHIOTS(), {{"NOM", "Ulysse"}, {"AFFIXE", "du Bois Joli"}, {"AFFIXEPLACE", "A"},
                                          {"SEXE", "M"}, {"RACE", "Beagle"}, {"IDENTIFICATION_NUM", "250269"},
                                          {"LOF_DOSSIER_NUM", "D-12"}, {"NOMCOMPLETPERE", "Rex des Prés"},
                                          {"NOMCOMPLETMERE", "Belle"}, {"COULEUR", "Tricolore"}});
    // The birth date is a raw date number, checked to pass through unchanged.
    chiot.setInteger(QStringLiteral("DATENAISSANCE"), 80000);
    // Three parent records: a sire with only a tattoo, a sire with both tattoo and LOF number, and
    // a dam with only a LOF number.
    const auto pereSansLof = fiche(common::REPRODUCTEURS(), {{"IDENT_PO", "ABC123"}});
    const auto pereLof = fiche(common::REPRODUCTEURS(), {{"LOF_NUM", "LOF 1"}, {"IDENT_PO", "ABC123"}});
    const auto mere = fiche(common::REPRODUCTEURS(), {{"LOF_NUM", "LOF 2"}});

    // AFFIXEPLACE "A" puts the affix after the name, giving "Ulysse du Bois Joli".
    const DescriptionVente d = decrireChiot(chiot, &pereSansLof, &mere);
    EXPECT_EQ(d.nomChien, QStringLiteral("Ulysse du Bois Joli"));
    EXPECT_EQ(d.sexe, QStringLiteral("M"));
    EXPECT_EQ(d.race, QStringLiteral("Beagle"));
    EXPECT_EQ(d.dateNaissance, 80000);
    EXPECT_EQ(d.identification, QStringLiteral("250269"));
    EXPECT_EQ(d.numLof, QStringLiteral("D-12"));
    EXPECT_EQ(d.nomPere, QString::fromUtf8("Rex des Prés"));
    // With no LOF number, the sire's tattoo fills his LOF field.
    EXPECT_EQ(d.lofPere, QStringLiteral("ABC123"));
    EXPECT_EQ(d.nomMere, QStringLiteral("Belle"));
    EXPECT_EQ(d.lofMere, QStringLiteral("LOF 2"));
    EXPECT_EQ(d.couleur, QStringLiteral("Tricolore"));

    // When present, the LOF number wins over the tattoo.
    EXPECT_EQ(decrireChiot(chiot, &pereLof, nullptr).lofPere, QStringLiteral("LOF 1"));
    // Missing parents empty only the values read from their records.
    const DescriptionVente orphelin = decrireChiot(chiot, nullptr, nullptr);
    EXPECT_TRUE(orphelin.lofPere.isEmpty());
    EXPECT_TRUE(orphelin.lofMere.isEmpty());
    EXPECT_EQ(orphelin.nomPere, QString::fromUtf8("Rex des Prés")); // stored with the puppy
}

TEST(DescriptionVente, BreedingAnimalReadsItsParentsAndGoodsOnlyTheArticle)
{
    const auto animal = fiche(common::REPRODUCTEURS(), {{"NOM", "Tosca"}, {"AFFIXE", "de la Combe"},
                                                         {"AFFIXEPLACE", "B"}, {"LOF_NUM", "LOF 9"},
                                                         {"IDENTIFICATION_NUM", "2502"}});
    const auto pere = fiche(common::REPRODUCTEURS(), {{"NOM", "Rex"}, {"AFFIXE", "des Prés"}, {"AFFIXEPLACE", "A"},
                                                       {"IDENT_PO", "XYZ"}});
    // Unlike a puppy, a breeding animal builds its sire's name from the sire's record, and
    // AFFIXEPLACE "B" puts the affix first.
    const DescriptionVente d = decrireReproducteur(animal, &pere, nullptr);
    EXPECT_EQ(d.nomChien, QStringLiteral("de la Combe Tosca"));
    EXPECT_EQ(d.numLof, QStringLiteral("LOF 9"));
    EXPECT_EQ(d.identification, QStringLiteral("2502"));
    EXPECT_EQ(d.nomPere, QString::fromUtf8("Rex des Prés"));
    EXPECT_EQ(d.lofPere, QStringLiteral("XYZ"));
    // No dam given, so her name stays empty.
    EXPECT_TRUE(d.nomMere.isEmpty());

    // Goods are trimmed and fill only the name; comparing the whole struct checks every other
    // field keeps its default.
    EXPECT_EQ(decrireMarchandise(QStringLiteral("Croquettes 15 kg  ")),
              DescriptionVente{.nomChien = QStringLiteral("Croquettes 15 kg")});
    // The invoice name is cut to 80 characters, so 100 give 80.
    EXPECT_EQ(nomChienFacture(decrireMarchandise(QString(100, QLatin1Char('x')))).size(), 80);
}
