// The five VAT codes read as one value: empty slots for missing codes, and
// a whole set for each reader while another connection changes the codes.
#include "common/tables/codes_tva.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace common;
using rt::db::Table;

namespace {

rt::Decimal taux(const char *text) { return *rt::Decimal::parse(QString::fromLatin1(text), 2); }

} // namespace

TEST(CodesTva, FiveSlotsAMissingCodeIsEmpty)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    ASSERT_EQ(creerDonneesGestion(), 0);
    rt::db::TableSet set;
    testsupport::KennelData(set)
        .row(CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"LIBELLETVA", "Normal"}, {"COMPTE_TVA_DEBIT", "4456600"},
                          {"COMPTE_TVA_CREDIT", "4457100"}})
        .row(CODESTVA(), {{"ID", 2}, {"TAUXTVA", 550}, {"LIBELLETVA", "Réduit"}})
        .row(CODESTVA(), {{"ID", 4}, {"TAUXTVA", 0}, {"LIBELLETVA", "Exonéré"}})
        .row(CODESTVA(), {{"ID", 6}, {"TAUXTVA", 100}}); // not one of the five

    CodesTva tva;
    ASSERT_EQ(CodesTva::lire(set, tva), 0);
    ASSERT_TRUE(tva.code(1).has_value());
    EXPECT_EQ(*tva.code(1), (CodeTva{1, taux("20"), "Normal", "4456600", "4457100"}));
    EXPECT_EQ(tva.code(2)->taux, taux("5,5"));
    EXPECT_EQ(tva.code(4)->libelle, QStringLiteral("Exonéré"));
    for (int empty : {-1, 0, 3, 5, 6})
        EXPECT_FALSE(tva.code(empty).has_value()) << empty;
    EXPECT_EQ(tva.parTaux(taux("0"))->id, 4);
    EXPECT_FALSE(tva.parTaux(taux("1")).has_value());
    // The alias was closed and is closed again; an open one stays open.
    EXPECT_FALSE(set[CODESTVA_ALIAS()].isOpen());
    ASSERT_EQ(set[CODESTVA_ALIAS()].open(), 0);
    CodesTva again;
    ASSERT_EQ(CodesTva::lire(set, again), 0);
    EXPECT_EQ(again, tva);
    EXPECT_TRUE(set[CODESTVA_ALIAS()].isOpen());
}

// Two readers on threads of their own while a third swaps the rates of
// codes 1 and 2 (through a third rate, in one transaction): every set read
// holds the two rates once each.
TEST(CodesTva, EachReaderSeesAWholeSetWhileAnotherChangesACode)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    ASSERT_EQ(creerDonneesGestion(), 0);
    {
        rt::db::TableSet set;
        testsupport::KennelData(set)
            .row(CODESTVA(), {{"ID", 1}, {"TAUXTVA", 550}})
            .row(CODESTVA(), {{"ID", 2}, {"TAUXTVA", 2000}});
    }
    std::atomic<bool> fini{false};
    std::atomic<int> lectures{0}, dechirees{0}, echecs{0};
    auto lecteur = [&](int pause) {
        rt::db::TableSet set;
        // Open for the reader's life, as a list keeps it.
        if (set[CODESTVA_ALIAS()].open() != 0)
            ++echecs;
        for (; !fini; std::this_thread::sleep_for(std::chrono::milliseconds(pause))) {
            CodesTva tva;
            if (CodesTva::lire(set, tva) != 0) {
                ++echecs;
                continue;
            }
            ++lectures;
            const bool entier = tva.code(1) && tva.code(2)
                && ((tva.code(1)->taux == taux("5,5") && tva.code(2)->taux == taux("20"))
                    || (tva.code(1)->taux == taux("20") && tva.code(2)->taux == taux("5,5")));
            if (!entier)
                ++dechirees;
        }
    };
    auto changeur = [&] {
        rt::db::TableSet set;
        Table &t = set[CODESTVA()];
        if (t.open() != 0) {
            ++echecs;
            return;
        }
        auto poser = [&](int id, qint64 unites) {
            t.record().clear();
            t.setInteger("ID", id);
            if (t.get("KEY_ID") != 0)
                return false;
            t.setInteger("TAUXTVA", unites);
            return t.put() == 0;
        };
        // Until the readers have read sets while the codes were changing.
        for (int i = 0; lectures < 300 && i < 20000; ++i) {
            const bool pair = i % 2 == 0;
            if (set.begin({&t}) != 0) {
                ++echecs;
                continue;
            }
            const bool ok = poser(1, 99900) && poser(2, pair ? 550 : 2000) && poser(1, pair ? 2000 : 550);
            if (!ok || set.commit() != 0) {
                set.rollback();
                ++echecs;
            }
        }
        t.close();
    };
    std::thread r1(lecteur, 0), r2(lecteur, 1), w(changeur);
    w.join();
    fini = true;
    r1.join();
    r2.join();
    EXPECT_EQ(echecs, 0);
    EXPECT_EQ(dechirees, 0);
    EXPECT_GE(lectures, 300);
}
