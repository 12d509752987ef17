// The effects of a sale on the breeding data, written in the invoice's own
// save: the puppy or the animal, the register's exit, the owner links; a
// change of client, a delete, the documents that sell nothing.
#include "invoicing/invoices/effets_vente.h"
#include "invoicing/invoices/sauvegarde_facture.h"

#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/storage/connection.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

using invoicing::DocumentFacture;
using rt::db::Record;
using rt::db::Table;

namespace {

// Converts a Latin-1 C string to a QString; every field name, key name and expected reading in
// this file goes through it.
QString s(const char *latin1) { return QString::fromLatin1(latin1); }

// The save day given to sauvegarderFacture. liens() marks a link whose DATECREATION equals it with
// "+", so "7:1+" means a link to client 7 that is current and was created by this save.
const std::int32_t kAujourdhui = rt::date::fromYmd(2026, 3, 12);
// The invoice's DATE_LIV. chiot() and registre() print "D" when an exit date equals it, so every
// "D" in the expectations shows that the exit is dated on the delivery day and not on DATE_FACT.
const std::int32_t kLivraison = rt::date::fromYmd(2026, 3, 20);

// Puppy 12 reserved by 7 and animal 12 present, each with its register
// entry (dogs 500012 and 12) and a current link to the kennel (third party
// 1); clients 7 and 9.
struct Elevage {
    // Members are built in declaration order, so the temporary folder exists before the tables and
    // is destroyed after them.
    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    // Seeds rows through `tables`, which is declared above it, so the reference is already built
    // when `data` is initialised.
    testsupport::KennelData data{tables};
    // The checks read through this TableSet on its own Connection, apart from `tables`, which the
    // save writes through.
    rt::db::TableSet lecture{std::make_shared<rt::db::Connection>()};

    // With registreDuChiot false, the puppy's register entry (dog 500012) is replaced by dog
    // 500013's. A puppy is dog 500012 with origin "C" in the register; animal 12 is dog 12 with
    // origin "R".
    explicit Elevage(bool registreDuChiot = true)
    {
        // Each setup call returns 0 on success; EXPECT rather than ASSERT is used because a
        // constructor cannot return early through ASSERT.
        EXPECT_TRUE(rt::paths::ensureDataFolders());
        EXPECT_EQ(common::creerDonneesElevage(), 0);
        EXPECT_EQ(common::creerDonneesGestion(), 0);
        data.thirdParty({.id = 1, .nom = "Elevage"})
            .thirdParty({.id = 7, .nom = "Dupont"})
            .thirdParty({.id = 9, .nom = "Durand"})
            .puppy({.id = 12, .nom = "Fifi", .more = {{"ID_RESERVATION", 7}}})
            .animal({.id = 12, .nom = "Rex", .presence = "O"});
        // Both variants use entry ID 1, so the animal's entry keeps ID 2 in every case.
        if (registreDuChiot)
            data.row(common::LIVREES(), {{"ID", 1}, {"IDCHIEN", 500012}, {"FICHIERORIGINE", "C"}, {"NOM", "Fifi"}});
        else // another dog's entry follows in the key's order
            data.row(common::LIVREES(), {{"ID", 1}, {"IDCHIEN", 500013}, {"FICHIERORIGINE", "C"}, {"NOM", "Titi"}});
        data.row(common::LIVREES(), {{"ID", 2}, {"IDCHIEN", 12}, {"FICHIERORIGINE", "R"}, {"NOM", "Rex"}})
            .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 500012}, {"TIERSID", 1}, {"ACTUEL", "1"}})
            .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 12}, {"TIERSID", 1}, {"ACTUEL", "1"}});
        // Each seeded table of `tables` is closed before a test saves through that same set.
        for (const auto *d : {&common::TIERS(), &common::CHIOTS(), &common::REPRODUCTEURS(), &common::LIVREES(),
                              &common::REPROD_PROP()})
            tables[*d].close();
    }

    // Builds a document holding only the invoice header. `total` is in hundredths: the default
    // 85000 is 850,00. `but` is BUT_FACT; the first test shows that "LA COMPAGNIE" gives the
    // quality Particulier and "LA REPRODUCTION" gives Eleveur.
    DocumentFacture vente(const char *origine, qint32 client, const char *type = "FACTURE",
                          const char *but = "LA COMPAGNIE", qint64 total = 85000)
    {
        DocumentFacture d;
        Record f = tables[common::FACTURES()].record();
        f.clear();
        f.setText(s("LIB_FACT"), s(type));
        f.setText(s("FICHIERORIGINE"), s(origine));
        // Origins "C" and "R" both point at id 12, so the origin alone decides whether the puppy
        // or the animal is sold. Goods ("M") get 999999, which matches no seeded dog.
        f.setInteger(s("ID_CHIEN"), *origine == 'M' ? 999999 : 12);
        f.setInteger(s("NUM_CLI_FACT"), client);
        f.setInteger(s("DATE_FACT"), kAujourdhui);
        f.setInteger(s("DATE_LIV"), kLivraison);
        f.setText(s("BUT_FACT"), s(but));
        (void)f.setDecimal(s("TOTAL_FACT"), rt::Decimal::fromUnits(total, 2));
        d.facture = f;
        return d;
    }
    invoicing::SauvegardeFacture enregistrer(const DocumentFacture &lu, const DocumentFacture &doc)
    {
        // `lu` is the stored version the document replaces; an empty document means a new invoice.
        // The day is always kAujourdhui, so "+" links can be recognised.
        return invoicing::sauvegarderFacture(tables, lu, doc, std::nullopt, {}, kAujourdhui);
    }

    // Looks up one row of `lecture` by key, opening the table on first use. When the get fails,
    // the record is cleared, so every field reads 0 or blank. That is why an untouched or cleared
    // row reads "0  0 " in registre().
    Table &lire(const rt::db::TableDecl &decl, qint64 id, const char *champ = "ID", const char *cle = "KEY_ID")
    {
        Table &t = lecture[decl];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        t.record().clear();
        t.setInteger(s(champ), id);
        if (t.get(s(cle)) != 0)
            t.record().clear();
        return t;
    }
    // "exit client cause price reservation" of puppy 12.
    QString chiot()
    {
        // For example, "D 7 V 850,00 0" means: exit on the delivery day, client 7, cause V, price
        // 850,00, reservation cleared. A puppy left untouched reads "0 0  0,00 7": no exit, a
        // blank cause (hence the double space), and still reserved by client 7.
        Table &t = lire(common::CHIOTS(), 12);
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(t.integer(s("DATESORTIE")) == kLivraison ? s("D") : QString::number(t.integer(s("DATESORTIE"))))
            .arg(t.integer(s("ID_CLIENT")))
            .arg(t.text(s("CAUSESORTIE")).trimmed(), t.record().decimal(s("PRIXVENTE")).toString())
            .arg(t.integer(s("ID_RESERVATION")));
    }
    // The seeded animal reads "O". A sale of the animal sets it to "N", and deleting that sale
    // sets it back to "O".
    QString presence() { return lire(common::REPRODUCTEURS(), 12).text(s("PRESENTELEVAGE")).trimmed(); }
    // "exit type client quality" of a dog's register entry.
    QString registre(qint32 chien)
    {
        // The lookup goes through KEY_IDCHIEN.
        Table &t = lire(common::LIVREES(), chien, "IDCHIEN", "KEY_IDCHIEN");
        // Returns "aucune" when the row found is not this dog's. A failed get leaves IDCHIEN at 0
        // because lire() clears the record.
        if (t.integer(s("IDCHIEN")) != chien)
            return s("aucune");
        return QStringLiteral("%1 %2 %3 %4")
            .arg(t.integer(s("DATESORTIE")) == kLivraison ? s("D") : QString::number(t.integer(s("DATESORTIE"))))
            .arg(t.text(s("TYPESORTIE")).trimmed())
            .arg(t.integer(s("CLIENTID")))
            .arg(t.text(s("QUALITECLIENT")).trimmed());
    }
    // The dog's links "third party:flag" in key order; a link made today
    // reads "+".
    QString liens(qint32 chien)
    {
        // Scans the links table from the dog's key position and stops at the first row of another
        // dog or at the end. After a puppy's sale, "1: 7:1+" means the kennel's link (third party
        // 1) is kept with ACTUEL blanked, and a new current link to client 7 was made today.
        Table &t = lecture[common::REPROD_PROP()];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        QStringList out;
        t.record().clear();
        t.setInteger(s("IDCHIEN"), chien);
        t.setFromBuffer(s("KEY_REPRODUCTEURID"));
        while (t.next() == 0 && t.integer(s("IDCHIEN")) == chien)
            out << QStringLiteral("%1:%2%3")
                       .arg(t.integer(s("TIERSID")))
                       .arg(t.text(s("ACTUEL")).trimmed())
                       .arg(t.integer(s("DATECREATION")) == kAujourdhui ? s("+") : QString());
        return out.join(u' ');
    }
};

} // namespace

TEST(EffetsVente, ASaleWritesThePuppyOrTheAnimalItsExitAndItsOwner)
{
    const struct {
        const char *origine;
        const char *but;
        const char *chiot, *presence, *registreChiot, *registreAnimal, *liensChiot, *liensAnimal;
    } cas[] = {
        {"C", "LA COMPAGNIE", "D 7 V 850,00 0", "O", "D C 7 Particulier", "0  0 ", "1: 7:1+", "1:1"},
        {"C", "LA REPRODUCTION", "D 7 V 850,00 0", "O", "D C 7 Eleveur", "0  0 ", "1: 7:1+", "1:1"},
        // Animal 12 is not puppy 12: dog 12, never dog 500012.
        {"R", "LA COMPAGNIE", "0 0  0,00 7", "N", "0  0 ", "D C 7 Particulier", "1:1", "1: 7:1+"},
    };
    for (const auto &c : cas) {
        // A fresh kennel and folder for each case, so no case sees another case's writes.
        Elevage e;
        const auto r = e.enregistrer({}, e.vente(c.origine, 7, "FACTURE", c.but));
        ASSERT_TRUE(r.ok()) << c.origine << " " << r.tableEchec.toStdString();
        // The dog's register entry exists in every case here, so the save must not report it as
        // missing.
        EXPECT_FALSE(r.effets.animalNonTrouve);
        EXPECT_EQ(e.chiot(), s(c.chiot)) << c.origine << " " << c.but;
        EXPECT_EQ(e.presence(), s(c.presence)) << c.origine;
        EXPECT_EQ(e.registre(500012), s(c.registreChiot)) << c.origine << " " << c.but;
        EXPECT_EQ(e.registre(12), s(c.registreAnimal)) << c.origine;
        EXPECT_EQ(e.liens(500012), s(c.liensChiot)) << c.origine;
        EXPECT_EQ(e.liens(12), s(c.liensAnimal)) << c.origine;
    }
}

TEST(EffetsVente, WithoutARegisterEntryTheRestIsDoneAndTheMessageComesAfter)
{
    // Fifi has no register entry; only dog 500013's entry follows in key order.
    Elevage e(false);
    const auto r = e.enregistrer({}, e.vente("C", 7));
    ASSERT_TRUE(r.ok());
    // The save still succeeds: the missing entry is only reported through effets, while the puppy
    // and link effects below are written anyway.
    EXPECT_TRUE(r.effets.animalNonTrouve);
    EXPECT_EQ(e.chiot(), s("D 7 V 850,00 0"));
    EXPECT_EQ(e.registre(500013), s("0  0 ")); // the other dog's entry untouched
    EXPECT_EQ(e.liens(500012), s("1: 7:1+"));
    // Invoice 1 is stored, so the missing entry does not undo the save.
    EXPECT_TRUE(invoicing::lireDocumentFacture(e.tables, 1));
}

TEST(EffetsVente, AChangedClientReplacesItsLinkAndADeleteRemovesTheBuyers)
{
    Elevage e;
    ASSERT_TRUE(e.enregistrer({}, e.vente("C", 7)).ok());
    const auto lu = invoicing::lireDocumentFacture(e.tables, 1);
    ASSERT_TRUE(lu);
    // The change starts from the stored copy and passes that copy as `lu`, so the save sees the
    // client go from 7 to 9.
    DocumentFacture change = *lu;
    change.facture->setInteger(s("NUM_CLI_FACT"), 9);
    ASSERT_TRUE(e.enregistrer(*lu, change).ok());
    EXPECT_EQ(e.chiot(), s("D 9 V 850,00 0"));
    EXPECT_EQ(e.registre(500012), s("D C 9 Particulier"));
    // Client 7's link is gone and client 9's is present, so a client change replaces the buyer's
    // link rather than adding one.
    EXPECT_EQ(e.liens(500012), s("1: 9:1+"));

    // The delete, in the delete's transaction: the kennel's link comes first
    // and stays; the buyer's goes; the reservation stays consumed.
    const auto stocke = invoicing::lireDocumentFacture(e.tables, 1);
    // Each table the sale can touch is opened, and all of them are handed to begin() as the
    // transaction's tables, before appliquerVente runs inside it.
    auto tables = invoicing::tablesVente();
    std::vector<Table *> verrous;
    for (const auto *d : tables) {
        ASSERT_EQ(e.tables[*d].open(), 0);
        verrous.push_back(&e.tables[*d]);
    }
    ASSERT_EQ(e.tables.begin(verrous), 0);
    invoicing::EffetsVente effets;
    QString echec;
    // The stored header is the old state and nullptr is the new one, which applies the deletion. 0
    // means success; effets and echec receive the effects and any failing table's text.
    ASSERT_EQ(invoicing::appliquerVente(e.tables, &*stocke->facture, nullptr, kAujourdhui, &effets, &echec), 0);
    ASSERT_EQ(e.tables.commit(), 0);
    // Exit, client, cause and price are cleared, but the reservation stays 0 instead of going back
    // to 7. The register entry is cleared, and only the kennel's link remains, with its flag still
    // blank.
    EXPECT_EQ(e.chiot(), s("0 0  0,00 0"));
    EXPECT_EQ(e.registre(500012), s("0  0 "));
    EXPECT_EQ(e.liens(500012), s("1:"));
}

TEST(EffetsVente, DeletingAnAnimalsSaleMakesItPresentAgain)
{
    Elevage e;
    ASSERT_TRUE(e.enregistrer({}, e.vente("R", 7)).ok());
    EXPECT_EQ(e.presence(), s("N"));
    const auto stocke = invoicing::lireDocumentFacture(e.tables, 1);
    std::vector<Table *> verrous;
    for (const auto *d : invoicing::tablesVente()) {
        ASSERT_EQ(e.tables[*d].open(), 0);
        verrous.push_back(&e.tables[*d]);
    }
    ASSERT_EQ(e.tables.begin(verrous), 0);
    // The effects and failure outputs are given as nullptr here, and the call must still succeed.
    ASSERT_EQ(invoicing::appliquerVente(e.tables, &*stocke->facture, nullptr, kAujourdhui, nullptr, nullptr), 0);
    ASSERT_EQ(e.tables.commit(), 0);
    // Deleting the animal's sale sets PRESENTELEVAGE back to "O", clears entry 12 and removes
    // buyer 7's link.
    EXPECT_EQ(e.presence(), s("O"));
    EXPECT_EQ(e.registre(12), s("0  0 "));
    EXPECT_EQ(e.liens(12), s("1:"));
}

TEST(EffetsVente, QuotesCreditNotesAndGoodsChangeNothingAndAnOversizedPriceIsRefused)
{
    const struct {
        const char *origine;
        const char *type;
    } cas[] = {{"C", "DEVIS"}, {"C", "PRO FORMA"}, {"C", "AVOIR"}, {"R", "DEVIS"}, {"M", "FACTURE"}};
    for (const auto &c : cas) {
        Elevage e;
        const auto r = e.enregistrer({}, e.vente(c.origine, 7, c.type));
        ASSERT_TRUE(r.ok()) << c.type;
        // The puppy keeps reservation 7, the animal stays present, and both kennel links stay
        // current, whatever the document type.
        EXPECT_EQ(e.chiot(), s("0 0  0,00 7")) << c.origine << " " << c.type;
        EXPECT_EQ(e.presence(), s("O")) << c.origine << " " << c.type;
        EXPECT_EQ(e.registre(500012), s("0  0 "));
        EXPECT_EQ(e.liens(500012), s("1:1"));
        EXPECT_EQ(e.liens(12), s("1:1"));
    }

    Elevage e;
    // 10000000 hundredths is 100000,00, one cent above the 99999,99 that fits in the price field.
    const auto trop = e.enregistrer({}, e.vente("C", 7, "FACTURE", "LA COMPAGNIE", 10000000));
    // The refusal stops the whole save: no invoice 1 is stored and the puppy is untouched.
    EXPECT_FALSE(trop.ok());
    ASSERT_TRUE(trop.refus);
    EXPECT_EQ(trop.refus->titre, invoicing::kTitrePrixVente);
    EXPECT_TRUE(trop.refus->texte.contains(s("100000,00"))) << trop.refus->texte.toStdString();
    EXPECT_FALSE(invoicing::lireDocumentFacture(e.tables, 1));
    EXPECT_EQ(e.chiot(), s("0 0  0,00 7"));
    // 99 999,99 still fits.
    EXPECT_TRUE(e.enregistrer({}, e.vente("C", 7, "FACTURE", "LA COMPAGNIE", 9999999)).ok());
    // 9999999 hundredths is written as 99999,99, the largest price accepted.
    EXPECT_EQ(e.chiot(), s("D 7 V 99999,99 0"));
}
