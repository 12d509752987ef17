// The declarations of the breeding tables: layouts as the programs share
// them, keys' labels as the messages spell them, aliases, the invoicing
// program's view.
#include "common/tables/declarations.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace common;
using rt::db::TableDecl;

namespace {
// Gives a field's byte offset in the stored record, or -1 when the declaration has no field of
// that name, so a misspelt or removed field fails the comparison instead of indexing past the
// field list.
int offsetOf(const TableDecl &d, const char *field)
{
    const int i = d.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? -1 : d.fields()[size_t(i)].offset;
}
} // namespace

// The record lengths and a few offsets of the stored layouts: a field of a
// wrong size or in a wrong place shows here.
TEST(Declarations, RecordLayoutsAreTheSharedOnes)
{
    struct Case {
        const TableDecl &decl;
        int length;
    };
    const Case cases[] = {
        {PROPRIETAIRES(), 5400}, {REPRODUCTEURS(), 1353}, {CHALEURS(), 41},
        {SAILLIES(), 849}, {MISESBAS(), 581}, {PROGESTERONE(), 33}, {TEMPERATURE(), 31},
        {DESCENDANCE(), 132}, {CHIOTS(), 807}, {CHIOTS_POIDS(), 24}, {SOINS(), 638},
        {MEDICAMENTS(), 305}, {MEDOCPRECRIPTION(), 294}, {TYPESOINS(), 30},
        {TYPEVACCINS(), 80}, {SOIGNANTS(), 30}, {ALIMENTATION(), 116}, {ALIM_MARQUE(), 20},
        {TIERS(), 892}, // 890 with the narrow latitude and longitude
        {REPROD_PROP(), 18}, {LIVREES(), 604}, {EXPOSITIONS(), 476}, {EXPOS_CLASSES(), 59},
        {EXPOS_QUALIFICATIFS(), 30}, {EXPOS_TITRES(), 30}, {TRAVAILCONCOURS(), 476},
        {TRAVAILTYPE(), 20}, {TRAVAILCATEGORIE(), 20}, {TRAVAILQUALIFICATIFS(), 20},
        {TRAVAILTITRES(), 30}, {RACES(), 30}, {COULEURS(), 50}, {POILS(), 20},
        {AFFIXES(), 40}, {COMMUNES(), 105}, {FICHIER_LIBRE_6(), 30}, {FICHIER_LIBRE_7(), 30},
        {FICHIER_LIBRE_8(), 30}, {FICHIER_LIBRE_9(), 30}, {FICHIER_LIBRE_10(), 30},
        {NEWS(), 1270}, {AGENDA(), 611}, {BASEWINSISCAT(), 1314}, {TABLEAU_ID_SZ(), 98},
    };
    // Ties the cases to tablesElevage(): a table added to the breeding set without a length here
    // makes this count differ, so no table goes unchecked.
    EXPECT_EQ(std::size(cases), tablesElevage().size());
    for (const Case &c : cases)
        EXPECT_EQ(c.decl.recordLength(), c.length) << c.decl.label().toStdString();

    // Offsets count bytes from the record's start; PREVISUALISATION at 5399 in a 5400-byte record
    // leaves it at most one byte, so any field growing before it moves it and fails here.
    EXPECT_EQ(offsetOf(PROPRIETAIRES(), "FLAG_OUVERTURE"), 1324);
    EXPECT_EQ(offsetOf(PROPRIETAIRES(), "NB_UTILISATIONS"), 1354);
    EXPECT_EQ(offsetOf(PROPRIETAIRES(), "LIBEL10"), 1539);
    EXPECT_EQ(offsetOf(PROPRIETAIRES(), "PREVISUALISATION"), 5399);
    EXPECT_EQ(offsetOf(REPRODUCTEURS(), "TOURPOITRINE"), 983);
    EXPECT_EQ(offsetOf(REPRODUCTEURS(), "CHAMPLIBRE10"), 1323);
    EXPECT_EQ(offsetOf(SAILLIES(), "DATEPREVISIONMISEBAS"), 331);
    EXPECT_EQ(offsetOf(CHIOTS(), "PRIXSUPPLEMENT"), 798);
    EXPECT_EQ(offsetOf(CHIOTS(), "IS_GARANTIELEGALE"), 804);
    EXPECT_EQ(offsetOf(LIVREES(), "CLIENTID"), 570);
    EXPECT_EQ(offsetOf(BASEWINSISCAT(), "ADNRESULTMERE"), 964);
    EXPECT_EQ(offsetOf(AGENDA(), "CELLULES"), 301);
    EXPECT_EQ(AGENDA().fields()[size_t(AGENDA().fieldIndex("CELLULES"))].dim, 31);
    // Memo counts are checked apart from the lengths, as the record length alone would not show a
    // memo added or removed.
    EXPECT_EQ(PROPRIETAIRES().memos().size(), 1u);
    EXPECT_EQ(CHIOTS().memos().size(), 2u);
    EXPECT_EQ(LIVREES().memos().size(), 2u);
}

TEST(Declarations, LabelsPrefixesAndPasswords)
{
    QSet<QString> labels, prefixes;
    // Every declaration, aliases included, must have a label and a prefix of its own; each is
    // checked before it is inserted, so the second holder of a duplicate is the one reported.
    for (const TableDecl *d : declarationsElevage()) {
        EXPECT_FALSE(labels.contains(d->label())) << d->label().toStdString();
        EXPECT_FALSE(prefixes.contains(d->prefix())) << d->prefix().toStdString();
        labels.insert(d->label());
        prefixes.insert(d->prefix());
        // Only the towns and the stud-book correspondence have no password.
        const bool open = d->baseLabel() == u"COMMUNES" || d->baseLabel() == u"TABLEAU_ID_SZ";
        EXPECT_EQ(d->isProtected(), !open) << d->label().toStdString();
        // Lookup by label ignores case: the lowercased label finds the very same declaration
        // object.
        EXPECT_EQ(declarationElevage(d->label().toLower()), d);
    }
    // 44 tables, matching the 44 cases of the layout test, plus 24 aliases.
    EXPECT_EQ(labels.size(), 68); // 44 tables and 24 aliases
    // This alias is absent from the breeding declarations but present in the invoicing view (see
    // the last test), so the two lookups cover different sets.
    EXPECT_EQ(declarationElevage(QStringLiteral("REPRODUCTEURS_ALIAS")), nullptr);

    // An alias is its table under another prefix and buffer.
    const TableDecl &arm = REPROD_ALIAS_MERE();
    // An alias keeps its base table's file, layout and key signatures; only its prefix differs,
    // which shows in names such as ARM:NOM.
    EXPECT_EQ(arm.baseLabel(), QStringLiteral("REPRODUCTEURS"));
    EXPECT_EQ(arm.diskName(), REPRODUCTEURS().diskName());
    EXPECT_EQ(arm.layoutSignature(), REPRODUCTEURS().layoutSignature());
    EXPECT_EQ(arm.keysSignature(), REPRODUCTEURS().keysSignature());
    EXPECT_EQ(arm.fieldDisplayName(arm.fieldIndex("NOM")), QStringLiteral("ARM:NOM"));
    // Message names use their own mixed case, which cannot be derived from the upper-case label.
    EXPECT_EQ(ES_ALIAS().messageName(), QStringLiteral("ES_Alias"));
    EXPECT_EQ(LIVREES().messageName(), QStringLiteral("LivreES"));
    EXPECT_EQ(REPROD_PROP().messageName(), QStringLiteral("Reprod_Prop"));
    // The full disk name carries the data folder path with backslash separators.
    EXPECT_EQ(PROPRIETAIRES().fullDiskName(), QStringLiteral("Fichiers\\Reprod\\!Proprios.tps"));
}

TEST(Declarations, KeyLabelsAreSpelledAsTheMessagesShowThem)
{
    struct Case {
        const TableDecl &decl;
        const char *key;
        const char *label;
    };
    const Case cases[] = {
        {REPRODUCTEURS(), "KEY_ID", "REP:Key_Id"},
        {REPRODUCTEURS(), "REP:KEY_LOF", "REP:Key_LOF"},
        {REPROD_ALIAS_MERE(), "KEY_NOM_AFFIXE", "ARM:Key_Nom_Affixe"},
        {REPROD_ALIAS_PERE(), "KEY_IDENTIFICATIONNUM", "ARP:Key_IdentificationNum"},
        {REPROD_ALIAS_PERE(), "KEY_IDENTADN", "ARP:Key_IdentADN"},
        {REPROD_ALIAS_PERE(), "KEY_IDENTPO", "ARP:Key_IdentPO"},
        {REPROD_ALIAS_PERE(), "KEY_CARNETTRAVAIL", "ARP:Key_CarnetTravail"},
        {REPROD_ALIAS_PERE(), "KEY_LICENCETRAVAIL", "ARP:Key_LicenceTravail"},
        {CHALEURS(), "KEY_ID", "CHA:Key_ID"},
        {MISESBAS(), "KEY_CONTROLE", "MIB:Key_Controle"},
        {CHIOTS_POIDS(), "KEY_UNIQUE", "CHP:Key_Unique"},
        {LIVREES(), "KEY_CONTROL", "LES:Key_Control"},
        {EXPOS_CLASSES(), "KEY_ABV", "CLS:Key_ABV"},
        {EXPOS_CLASSES(), "KEY_LIBELLE", "CLS:Key_Libelle"},
        {RACES(), "KEYLIBELLE", "RAC:KeyLibelle"},
        {FICHIER_LIBRE_9(), "KEYLOBELLE", "FL9:KeyLobelle"},
        {TYPEVACCINS(), "KEY_CODE", "TYV:Key_Code"},
        {TIERS_ALIAS_PRODUCTEUR(), "KEY_ID", "TIP:Key_ID"},
        {REPROD_PROP_ALIAS(), "KEY_ID", "RTA:Key_ID"},
        {COMMUNES(), "K_INSEE", "VIL:K_Insee"},
        {COMMUNES(), "K_UNIQUE", "VIL:K_Unique"},
        {ALIMENTATION(), "KEY_ID", "ALI:Key_ID"},
        {COULEURS_FACTURATION(), "KEYLIBELLE", "COU:KeyLibelle"},
    };
    // A key is found by its bare name or with its table's prefix (REP:KEY_LOF), and the label
    // keeps the key's own case, including odd spellings such as KeyLobelle.
    for (const Case &c : cases)
        EXPECT_EQ(libelleCle(c.decl, QString::fromLatin1(c.key)), QString::fromLatin1(c.label));
    // An unknown key yields an empty label rather than failing.
    EXPECT_EQ(libelleCle(REPRODUCTEURS(), QStringLiteral("NO_SUCH_KEY")), QString());
}

TEST(Declarations, KeysKeepTheirOrderAndKinds)
{
    // The key order of a table is the order a form tests its unique keys in.
    QStringList unique;
    const TableDecl &rep = REPRODUCTEURS();
    // Walks the keys by index through the int overload of libelleCle, so both overloads must agree
    // on labels.
    for (int i = 0; i < int(rep.keys().size()); ++i)
        if (rep.keys()[size_t(i)].unique())
            unique << libelleCle(rep, i);
    // A form tests unique keys in this order, so reordering keys in the declaration changes which
    // duplicate a form reports first.
    EXPECT_EQ(unique.join(u' '),
              QStringLiteral("REP:Key_Id REP:Key_Nom_Affixe REP:Key_IdentificationNum "
                             "REP:Key_LOF REP:Key_IdentADN REP:Key_IdentPO "
                             "REP:Key_CarnetTravail REP:Key_LicenceTravail"));
    // 24 keys in all, of which 8 are unique; the other 16 must stay non-unique.
    EXPECT_EQ(rep.keys().size(), 24u);
    // KEY_ORDRE has two components, the first descending, the second ascending.
    const auto &ordre = REPROD_PROP().keys()[size_t(REPROD_PROP().keyIndex("KEY_ORDRE"))];
    ASSERT_EQ(ordre.components.size(), 2u);
    EXPECT_TRUE(ordre.components[0].descending);
    EXPECT_FALSE(ordre.components[1].descending);
    const auto &insee = COMMUNES().keys()[0];
    // K_INSEE is primary and unique yet optional, so rows with a blank INSEE code, like the towns
    // shipped without one, still fit.
    EXPECT_TRUE(insee.unique() && insee.optional() && (insee.flags & rt::db::key::Primary));
}

TEST(Declarations, InvoicingViewOfTheSharedTables)
{
    // The invoicing view is looked up ignoring case, and shares the breeding table's disk file.
    const TableDecl *cou = declarationFacturation(QStringLiteral("couleurs"));
    ASSERT_NE(cou, nullptr);
    EXPECT_EQ(cou->label(), QStringLiteral("COULEURS"));
    EXPECT_EQ(cou->prefix(), QStringLiteral("COU"));
    EXPECT_EQ(cou->diskName(), COULEURS().diskName());
    // TIERS is the same declaration object in both views, not a copy.
    EXPECT_EQ(declarationFacturation(QStringLiteral("TIERS")), &TIERS());
    EXPECT_EQ(declarationFacturation(QStringLiteral("REPRODUCTEURS_ALIAS"))->prefix(),
              QStringLiteral("REA"));
    // Tables outside the invoicing program's view give null.
    EXPECT_EQ(declarationFacturation(QStringLiteral("SAILLIES")), nullptr);
}
