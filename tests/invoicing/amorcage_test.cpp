// What a new line and a new payment start with.
#include "invoicing/invoices/amorcage.h"

#include "invoicing/invoices/montants.h"

#include "common/tables/declarations.h"
#include "runtime/storage/tableset.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

using rt::db::Record;

namespace {

// dec builds a two-place decimal from a count of hundredths, so dec(2000) is 20,00 and dec(30000)
// is 300,00, the units every amount below is written in.
rt::Decimal dec(qint64 centiemes) { return rt::Decimal::fromUnits(centiemes, 2); }

Record vide(rt::db::TableSet &tables, const rt::db::TableDecl &decl)
{
    // vide takes the table's record buffer in the given set and clears it, so each record starts
    // empty and keeps no field from an earlier use of that buffer.
    Record r = tables[decl].record();
    r.clear();
    return r;
}

} // namespace

TEST(Amorcage, TheFirstLineTakesTheBreedAsArticleTheNextOnesNothing)
{
    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    // nb is passed as the third argument's companion: with 0 the line gets the breed as its
    // article, with 1 it gets none, and every other field must come out the same in both runs.
    for (const int nb : {0, 1}) {
        Record l = vide(tables, common::LIGNESFACTURES());
        // A rate of 20,00 is set beforehand so the check below shows that amorcerLigne overwrites
        // TAUX_TVA with 0 rather than leaving it.
        l.setInteger(QStringLiteral("TAUX_TVA"), 2000);
        invoicing::amorcerLigne(l, nb, QStringLiteral("Beagle "), 80000);
        EXPECT_EQ(l.decimal(QStringLiteral("TAUX_TVA")), dec(0));
        EXPECT_EQ(l.integer(QStringLiteral("QUANTITE")), 1);
        EXPECT_EQ(l.integer(QStringLiteral("DATECREATION")), 80000);
        EXPECT_EQ(l.text(QStringLiteral("FLAGCOMPTAB")), QStringLiteral("N"));
        // The breed is passed with a trailing space and compared trimmed, so only the stored word
        // matters; the streamed nb names the failing run.
        EXPECT_EQ(l.text(QStringLiteral("ARTICLE")).trimmed(), nb == 0 ? QStringLiteral("Beagle") : QString()) << nb;
    }
}

TEST(Amorcage, ANewPaymentProposesTheAmountStillDue)
{
    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    Record f = vide(tables, common::FACTURES());
    f.setInteger(QStringLiteral("NUM_FACT"), 12);
    f.setInteger(QStringLiteral("DATE_FACT"), 80123);
    // 40000 does not fit in a signed 16-bit integer, so NCLIENT reading back 40000 shows the full
    // client number is copied.
    f.setInteger(QStringLiteral("NUM_CLI_FACT"), 40000); // past 16 bits: kept whole
    f.setText(QStringLiteral("DEVISE"), QStringLiteral("euro(s)"));
    const common::CodesTva codes = common::CodesTva::de({{.id = 1, .taux = dec(2000), .libelle = {}, .compteDebit = {}, .compteCredit = {}}});
    // One line of 500,00 at 20,00% and a deposit of 200,00: resteDu is 50000 - 20000 = 30000, i.e.
    // 300,00, the amount the payment must propose.
    const auto t = invoicing::calculerTotaux(codes, {{dec(50000), dec(2000)}}, {dec(20000)});
    ASSERT_TRUE(t.ok());

    Record p = vide(tables, common::REGLEMENTS());
    // amorcerReglement copies the invoice number, date, client and currency, takes the drawer's
    // name and the amount due, and fills the defaults checked below.
    invoicing::amorcerReglement(p, f, QStringLiteral("Martin "), t.totaux.resteDu);
    EXPECT_EQ(p.decimal(QStringLiteral("MONTANT")), dec(30000));
    EXPECT_EQ(p.integer(QStringLiteral("NFACTURE")), 12);
    EXPECT_EQ(p.integer(QStringLiteral("DATEFACTURE")), 80123);
    EXPECT_EQ(p.integer(QStringLiteral("NCLIENT")), 40000);
    EXPECT_EQ(p.integer(QStringLiteral("NOMBRE")), 1);
    EXPECT_EQ(p.text(QStringLiteral("MODE")).trimmed(), QStringLiteral("CHEQUE"));
    EXPECT_EQ(p.text(QStringLiteral("NOMTIRE")).trimmed(), QStringLiteral("Martin"));
    EXPECT_EQ(p.text(QStringLiteral("DEVISE")).trimmed(), QStringLiteral("euro(s)"));
    EXPECT_EQ(p.text(QStringLiteral("POINTAGE")), QStringLiteral("N"));
    // The default mode "CHEQUE" must also be one of kModesReglement, so the proposed mode is a
    // choice the mode list offers.
    EXPECT_TRUE(invoicing::kModesReglement.contains(QStringLiteral("CHEQUE")));
}
