// The rules of a reservation, as tables of cases: the puppy's state, when
// the reservation may be saved or printed, the client's name as printed and
// the availability date.
#include "invoicing/reservations/regles_reservation.h"

#include "runtime/date.h"
#include "runtime/picture.h"

#include <gtest/gtest.h>

namespace res = invoicing::reservations;
using res::EtatChiot;

// Each case gives a client, a reservation and an exit value. A client means sold even while a
// reservation stays. A reservation means reserved even after the exit. With neither, a nonzero
// exit gives no state at all.
TEST(ReglesReservation, TheStateOfAPuppyFollowsClientReservationAndExit)
{
    const struct {
        const char *name;
        qint64 client, reservation;
        std::int32_t sortie;
        EtatChiot etat;
    } cases[] = {
        {"free", 0, 0, 0, EtatChiot::Libre},
        {"free puppy gone", 0, 0, 70000, EtatChiot::Aucun},
        {"reserved", 0, 40000, 0, EtatChiot::Reserve},
        {"reserved puppy gone", 0, 40000, 70000, EtatChiot::Reserve},
        {"sold", 12, 0, 70000, EtatChiot::Vendu},
        {"sold while a reservation stays", 12, 40000, 0, EtatChiot::Vendu},
    };
    // The case name is streamed on failure, so the failing row can be identified.
    for (const auto &c : cases)
        EXPECT_EQ(res::etatChiot(c.client, c.reservation, c.sortie), c.etat) << c.name;
}

TEST(ReglesReservation, SavingAndPrintingNeedAPriceADepositAndAClient)
{
    // Parses with two decimals and dereferences the result, so every price string in the cases
    // must parse.
    const auto prix = [](const char *t) { return *rt::Decimal::parse(QString::fromLatin1(t), 2); };
    const struct {
        const char *prix;
        int versements;
        qint64 client;
        // Only a price above zero, at least one payment and a nonzero client make it complete;
        // 0.01 with two payments and client 1 passes.
        bool complete;
    } cases[] = {
        {"850", 1, 40000, true}, {"0", 1, 40000, false}, {"-1", 1, 40000, false},
        {"850", 0, 40000, false}, {"850", 1, 0, false}, {"0.01", 2, 1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(res::reservationComplete(prix(c.prix), c.versements, c.client), c.complete)
            << c.prix << " " << c.versements << " " << c.client;
}

// The civility is compared case-sensitively, with trailing spaces ignored: "Mme  " still gives
// Madame, while "mme", an unknown word or an empty one gives no word.
TEST(ReglesReservation, TheCivilityWordIsComparedExactlyAndTheNameIsPrintedAfterIt)
{
    const struct {
        const char *civilite, *mot;
    } cases[] = {
        {"M", "Monsieur "},     {"Mr", "Monsieur "},        {"Mme", "Madame "}, {"Mrs", "Madame "},
        {"Mlle", "Mademoiselle "}, {"Ms", "Mademoiselle "}, {"M&Mme", "Monsieur et Madame "},
        {"Mme  ", "Madame "},   {"mme", ""},                {"Dct", ""},        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(res::motCivilite(QString::fromLatin1(c.civilite)), QString::fromLatin1(c.mot)) << c.civilite;
    // The names are trimmed and joined by single spaces; an unknown civility prints the names
    // alone.
    EXPECT_EQ(res::nomCompletTiers("Mlle", "Julie   ", "MARTIN  "), "Mademoiselle Julie MARTIN");
    EXPECT_EQ(res::nomCompletTiers("Dct", "Paul", "DURAND"), "Paul DURAND");
    // Two names of 150 characters plus the word would exceed 200, and the full name is cut to 200.
    EXPECT_EQ(res::nomCompletTiers("M", QString(150, u'a'), QString(150, u'b')).size(), 200);
}

// Eight weeks is 56 days: 1 March 2010 plus 56 gives 26 April 2010, and 20 December 2011 gives 14
// February 2012, across the year end.
TEST(ReglesReservation, APuppyMayLeaveEightWeeksAfterItsBirth)
{
    EXPECT_EQ(rt::picture::formatDate(res::dateDisponibilite(rt::date::fromYmd(2010, 3, 1)), u"@d06"), "26/04/2010");
    EXPECT_EQ(rt::picture::formatDate(res::dateDisponibilite(rt::date::fromYmd(2011, 12, 20)), u"@d06"),
              "14/02/2012");
    // A zero birth date gives zero, not a date 56 days later.
    EXPECT_EQ(res::dateDisponibilite(0), 0);
}
