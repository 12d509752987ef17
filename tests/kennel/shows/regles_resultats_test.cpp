/*
 * Checks when distinctionARetirer asks to clear the highest-distinction box, and the warning it
 * shows. Each case's lambda stands for the lookup of the dog's other results and records that it
 * ran, so the test checks both the answer and whether the lookup happened.
 */
#include "kennel/shows/regles_resultats.h"

#include <gtest/gtest.h>

using namespace kennel::resultats;

TEST(ReglesResultats, TheHighestDistinctionIsCheckedOnlyWhenTickedNow)
{
    struct Case {
        const char *nom;
        EtatDistinction etat;
        bool autre;   // another result of the dog holds it
        bool retire;  // message and box cleared
        bool lu;      // the other results were read
    } cases[] = {
        {"ticked on a dog holding it elsewhere", {true, false, false}, true, true, true},
        {"ticked, no other holder", {true, false, false}, false, false, true},
        {"re-saving the holder", {true, true, false}, true, false, false},
        {"unticked", {false, false, false}, true, false, false},
        {"unticked now, ticked at opening", {false, true, false}, true, false, false},
        {"view mode", {true, false, true}, true, false, false},
    };
    for (const Case &c : cases) {
        bool lu = false;
        // In the table, only the state {true, false, false} reaches the lookup; every other state
        // answers false without reading.
        EXPECT_EQ(distinctionARetirer(c.etat, [&] { lu = true; return c.autre; }), c.retire) << c.nom;
        EXPECT_EQ(lu, c.lu) << c.nom;
    }
    EXPECT_EQ(messageDistinction(), QString::fromUtf8("Il ne peut y avoir qu'une seule \"Plus Haute Distinction\""));
}
