// The money rules of an invoice: line totals, VAT slots and split, totals,
// payments, fields that refuse a total, and when a document is complete.
#include "invoicing/invoices/montants.h"

#include <gtest/gtest.h>

using namespace invoicing;

namespace {

// Builds a two-place decimal from cents, so 2000 is 20,00.
rt::Decimal eur(qint64 centimes) { return rt::Decimal::fromUnits(centimes, 2); }

// Three VAT codes numbered 1 to 3, with rates in hundredths: 20,00, 5,50 and 19,60. Their labels
// are what the totals copy into refTva.
const common::CodesTva kCodes = common::CodesTva::de({
    {1, eur(2000), QStringLiteral("TVA 20 %"), {}, {}},
    {2, eur(550), QStringLiteral("TVA 5,5 %"), {}, {}},
    {3, eur(1960), QStringLiteral("TVA 19,6 %"), {}, {}},
});

} // namespace

// HT is TTC divided by 1 + rate and rounded once to the cent, and TVA is the rest: 100,00 at 20 %
// gives 83,333… → 83,33 and 16,67, and 10,00 at 5,5 % gives 9,478… → 9,48 and 0,52.
TEST(Montants, SplitsAnAmountIncludingVatWithOneRounding)
{
    struct Cas {
        qint64 ttc, taux, ht, tva;
    };
    const Cas cas[] = {
        {10000, 2000, 8333, 1667},
        {15, 2000, 13, 2},    // 0,125 is a tie: up
        {-15, 2000, -13, -2}, // and away from zero below
        {1000, 550, 948, 52},
        {-1000, 2000, -833, -167},
        {1234, 0, 1234, 0},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(ventiler(eur(c.ttc), eur(c.taux)), (Ventilation{eur(c.ht), eur(c.tva)})) << c.ttc << " " << c.taux;
        // ecritureLigne, given a line's TTC and rate, is expected to split it exactly as ventiler
        // does.
        EXPECT_EQ(ecritureLigne({eur(c.ttc), eur(c.taux)}), (Ventilation{eur(c.ht), eur(c.tva)}));
    }
}

TEST(Montants, LineTotalIsQuantityTimesPriceOrRefused)
{
    // 3 × 12,50 = 37,50, and the result keeps two places.
    const Montant m = totalLigne(3, eur(1250));
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.valeur, eur(3750));
    EXPECT_EQ(m.valeur.places(), 2);

    // 65535 × 9 999 999,99 passes the line-total field. The error text is built from
    // kChampTotalLigne and quotes the field's largest value.
    const Montant trop = totalLigne(65535, eur(999999999));
    EXPECT_FALSE(trop.ok());
    EXPECT_EQ(trop.erreur, rt::decimalErrorText(rt::DecimalError::Overflow, kChampTotalLigne));
    EXPECT_TRUE(trop.erreur.contains(QStringLiteral("9999999,99")));
}

// A rate is matched by value whatever its places. A rate with no code, or an empty table, gives
// slot 0, meaning no slot.
TEST(Montants, SlotIsTheCodeOfExactlyTheRate)
{
    EXPECT_EQ(slotTva(kCodes, eur(2000)), 1);
    EXPECT_EQ(slotTva(kCodes, rt::Decimal::fromUnits(55, 1)), 2); // 5,5 == 5,50
    EXPECT_EQ(slotTva(kCodes, eur(1960)), 3);
    EXPECT_EQ(slotTva(kCodes, eur(700)), 0);
    EXPECT_EQ(slotTva(common::CodesTva{}, eur(2000)), 0);
}

TEST(Montants, TotalsPerSlotWithDiscountAndRateWithoutCode)
{
    // Slot 1 sums 100 + 50 − 10 = 140,00, split as 116,67 and 23,33. Slot 2 holds 10,00, split as
    // 9,48 and 0,52. The 30,00 at 7 % is left out of the slots and every total but is still
    // counted in nbLignes: 150,00 = 140 + 10, 126,15 = 116,67 + 9,48, and 23,85 = 23,33 + 0,52.
    const auto r = calculerTotaux(kCodes,
                                  {{eur(10000), eur(2000)},
                                   {eur(5000), eur(2000)},
                                   {eur(1000), eur(550)},
                                   {eur(-1000), eur(2000)},  // discount
                                   {eur(3000), eur(700)}},   // no code: counts nowhere
                                  {eur(10000), eur(5000)});
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    const TotauxFacture &t = r.totaux;
    const std::array<rt::Decimal, 5> ttc{eur(14000), eur(1000), eur(0), eur(0), eur(0)};
    const std::array<rt::Decimal, 5> ht{eur(11667), eur(948), eur(0), eur(0), eur(0)};
    const std::array<rt::Decimal, 5> tva{eur(2333), eur(52), eur(0), eur(0), eur(0)};
    const std::array<QString, 5> ref{QStringLiteral("TVA 20 %"), QStringLiteral("TVA 5,5 %"), {}, {}, {}};
    EXPECT_EQ(t.ttc, ttc);
    EXPECT_EQ(t.ht, ht);
    EXPECT_EQ(t.tva, tva);
    EXPECT_EQ(t.refTva, ref);
    EXPECT_EQ(t.totalFacture, eur(15000));
    EXPECT_EQ(t.totalHt, eur(12615));
    EXPECT_EQ(t.totalTva, eur(2385));
    EXPECT_EQ(t.nbLignes, 5);
    // Payments 100,00 + 50,00 = 150,00 over two entries, leaving 0 due.
    EXPECT_EQ(t.totalReglements, eur(15000));
    EXPECT_EQ(t.nbReglements, 2);
    EXPECT_EQ(t.resteDu, eur(0));
}

TEST(Montants, MissingCodeIsAnEmptySlot)
{
    // With no codes, the line lands in no slot, so the total is 0 and resteDu is 0 − 40,00. An
    // overpayment shows as a negative amount due.
    const auto r = calculerTotaux(common::CodesTva{}, {{eur(10000), eur(2000)}}, {eur(4000)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.totaux.totalFacture, eur(0));
    EXPECT_TRUE(r.totaux.refTva[0].isEmpty());
    EXPECT_EQ(r.totaux.resteDu, eur(-4000));
}

TEST(Montants, TotalPastItsFieldIsRefused)
{
    // The total field holds up to 9 999 999,99. Three sums pass it and get the same message: lines
    // over two slots (5 000 000 + 5 000 000), one slot (9 999 999,99 + 0,01), and payments (9 999
    // 999,99 + 0,01). The last call, exactly at the maximum, is accepted.
    const QString message = rt::decimalErrorText(rt::DecimalError::Overflow, kChampTotalFacture);
    const auto lignes = calculerTotaux(kCodes, {{eur(500000000), eur(2000)}, {eur(500000000), eur(550)}}, {});
    EXPECT_EQ(lignes.erreur, message);
    const auto slot = calculerTotaux(kCodes, {{eur(999999999), eur(2000)}, {eur(1), eur(2000)}}, {});
    EXPECT_EQ(slot.erreur, message);
    const auto paye = calculerTotaux(kCodes, {{eur(100), eur(2000)}}, {eur(999999999), eur(1)});
    EXPECT_EQ(paye.erreur, message);
    EXPECT_TRUE(calculerTotaux(kCodes, {{eur(999999999), eur(2000)}}, {eur(999999999)}).ok());
}

TEST(Montants, CompletenessAsksPaymentOnlyOfInvoicesAndCreditNotes)
{
    struct Cas {
        QString type;
        qint32 vendu, client;
        qint64 total, paye;
        bool complet;
    };
    // Each case gives type, sold item, client, total and paid amount. An invoice or credit note
    // needs payment exactly equal to the total, while quotes and pro formas need none. Any zero
    // sold item or client makes the document incomplete, and only a quote is complete at a total
    // of 0.
    const Cas cas[] = {
        {kFacture, 12, 3, 50000, 49999, false},
        {kFacture, 12, 3, 50000, 50000, true},
        {kFacture, 12, 3, 50000, 50001, false},
        {kAvoir, 12, 3, 50000, 0, false},
        {kAvoir, 12, 3, 50000, 50000, true},
        {kDevis, 12, 3, 50000, 0, true},
        {kProForma, 12, 3, 50000, 0, true},
        {QStringLiteral("PRO FO"), 12, 3, 50000, 0, true}, // as FAC:TYPE_FACT keeps it
        {QStringLiteral("FACTUR"), 12, 3, 50000, 0, false},
        {kFacture, 999999, 3, 50000, 50000, true}, // goods
        {kFacture, 0, 3, 50000, 50000, false},
        {kFacture, 12, 0, 50000, 50000, false},
        {kDevis, 0, 3, 50000, 0, false},
        // A total of 0 sells nothing.
        {kFacture, 12, 3, 0, 0, false},
        {kAvoir, 12, 3, 0, 0, false},
        {kDevis, 12, 3, 0, 0, true},
        // Money given back is a credit note's, never an invoice's.
        {kFacture, 12, 3, -10000, -10000, false},
        {QStringLiteral("FACTUR"), 12, 3, -10000, -10000, false},
        {kAvoir, 12, 3, -10000, -10000, true},
    };
    for (const auto &c : cas) {
        // One line at 20 % makes the total equal c.total. A zero payment is passed as no payment
        // at all, rather than a payment of 0,00.
        const auto r = calculerTotaux(kCodes, {{eur(c.total), eur(2000)}},
                                      c.paye ? std::vector<rt::Decimal>{eur(c.paye)} : std::vector<rt::Decimal>{});
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(estComplet(c.type, c.vendu, c.client, r.totaux), c.complet)
            << c.type.toStdString() << " " << c.vendu << " " << c.client << " " << c.paye;
    }
    // With no lines at all, neither a quote nor an invoice is complete.
    const auto sansLigne = calculerTotaux(kCodes, {}, {});
    EXPECT_FALSE(estComplet(kDevis, 12, 3, sansLigne.totaux));
    EXPECT_FALSE(estComplet(kFacture, 12, 3, sansLigne.totaux));
}
