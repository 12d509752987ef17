// Matching: balanced ticks only, codes in sequence across "Z", a whole
// group cleared, one code per transaction whatever the connection, the
// log rows of the marks once committed.
#include "invoicing/ledgers/lettrage.h"

#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/journal_utilisations.h"
#include "invoicing/frame/invoicing_globals.h"

#include "tests/invoicing/deux_exercices.h"
#include "tests/invoicing/dossier_compta.h"

#include <QFile>
#include <thread>

using namespace invoicing::ledgers;
using testsupport::jourDe;

namespace {

// A code is five capital letters that count up like an odometer, Z carrying into the letter on its
// left; an empty or blank last code starts at AAAAA, and ZZZZZ, a wrong length, a digit or lower
// case give no code.
TEST(CodeLettrage, NextCodeRunsAcrossZ)
{
    const std::pair<const char *, const char *> cas[] = {
        {"", "AAAAA"},         {"AAAAA", "AAAAB"}, {"AAAAZ", "AAABA"}, {"AAAZZ", "AABAA"},
        {"AZZZZ", "BAAAA"},    {"ZZZZY", "ZZZZZ"}, {"ZZZZZ", nullptr}, {"AAA", nullptr},
        {"AAAA1", nullptr},    {"aaaaa", nullptr}, {"  ", "AAAAA"},
    };
    for (const auto &[dernier, attendu] : cas) {
        SCOPED_TRACE(dernier);
        const auto code = codeSuivant(QString::fromLatin1(dernier));
        if (attendu)
            EXPECT_EQ(code, std::optional<QString>(QString::fromLatin1(attendu)));
        else
            EXPECT_FALSE(code);
    }
}

// Fixture with the 2025 sale fully paid, so its three lines on 4110000 can be matched.
class LettrageTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        fixture = std::make_unique<testsupport::DeuxExercices>(data);
        // The rest of the 2025 sale paid: lines 10, 13 and 16 balance.
        fixture->ligne(2025, "T01", "2025-0004", "4110000", 0, 30000, jourDe(2025, 4, 4), "Solde Bella");
        fixture->ligne(2025, "T01", "2025-0004", "5120000", 30000, 0, jourDe(2025, 4, 4), "Solde Bella");
        // The fiscal record read by dernier(), which holds the last matching code used.
        data.row(common::FISCALITE(), {{"ID", 1}});
        data.table(common::FISCALITE()).close();
        // Closed so that lettrer and the helpers open them again and see the added lines.
        data.table(common::LIGNESCOMPTABILITE()).close();
    }
    // "id flag code" of the 4110000 lines, in id order.
    QStringList marques()
    {
        rt::db::Table &l = tables[common::LIGNESCOMPTABILITE()];
        if (!l.isOpen()) {
            EXPECT_EQ(l.open(), 0);
        }
        QStringList out;
        l.set(QStringLiteral("KEY_ID"));
        while (l.next() == 0)
            if (l.text("AFFECTATIONCOMPTE") == "4110000")
                out << QStringLiteral("%1 %2 %3").arg(l.integer("ID")).arg(l.text("FLAGLETTRAGE"), l.text("LETTRAGE")).trimmed();
        return out;
    }
    // Reads the first fiscal record in key order and returns its last used code, which stays empty
    // until a match succeeds.
    QString dernier()
    {
        rt::db::Table &f = tables[common::FISCALITE()];
        if (!f.isOpen()) {
            EXPECT_EQ(f.open(), 0);
        }
        f.set(QStringLiteral("KEY_ID"));
        EXPECT_EQ(f.next(), 0);
        return f.text("DERNIERLETTRAGEUTILISE");
    }
    std::unique_ptr<testsupport::DeuxExercices> fixture;
};

TEST_F(LettrageTest, OnlyBalancedTicksOfOpenYearsOnOneThirdPartyAccount)
{
    const QStringList avant = marques();
    struct Cas {
        std::vector<qint64> ids;
        const char *dit;
    };
    // Each refused selection and the text its refusal must contain.
    const Cas refus[] = {
        {{10, 13}, "ne sont pas équilibrées"}, // 500,00 against 200,00
        {{1, 4}, "exercice clôturé"},          // balanced, but 2024 is closed
        {{10}, "au moins deux"},
        {{10, 99}, "n'existe plus"},
        {{12, 15}, "pas un compte de tiers"}, // bank lines
    };
    for (const Cas &c : refus) {
        SCOPED_TRACE(c.dit);
        const Resultat r = lettrer(tables, c.ids);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.texte.contains(QString::fromUtf8(c.dit))) << r.texte.toStdString();
    }
    // No refusal marks a line or uses up a code.
    EXPECT_EQ(marques(), avant);
    EXPECT_EQ(dernier(), "");

    const Resultat r = lettrer(tables, {10, 13, 16});
    ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    EXPECT_EQ(r.piece, "AAAAA");
    EXPECT_EQ(marques(), QStringList({"1 N", "4 N", "10 O AAAAA", "13 O AAAAA", "16 O AAAAA"}));
    EXPECT_EQ(dernier(), "AAAAA");
    EXPECT_EQ(invoicing::DERNIERLETTRAGEUTILISE, "AAAAA");
    // A matched line cannot be matched again.
    EXPECT_FALSE(lettrer(tables, {10, 13, 16}).ok());
}

TEST_F(LettrageTest, CodesRunAcrossZAndUnmatchingClearsTheWholeGroup)
{
    rt::db::Table &f = tables[common::FISCALITE()];
    ASSERT_EQ(f.open(), 0);
    f.set(QStringLiteral("KEY_ID"));
    ASSERT_EQ(f.next(), 0);
    // With AAAAZ stored as the last code, the next code carries across Z to AAABA.
    f.setText("DERNIERLETTRAGEUTILISE", "AAAAZ");
    ASSERT_EQ(f.put(), 0);

    ASSERT_EQ(lettrer(tables, {10, 13, 16}).piece, "AAABA");
    // Unmatching by code returns the IDs it cleared, here all three lines.
    const Resultat d = delettrer(tables, QStringLiteral("AAABA"));
    ASSERT_TRUE(d.ok()) << d.texte.toStdString();
    EXPECT_EQ(d.ids.size(), 3u);
    EXPECT_EQ(marques(), QStringList({"1 N", "4 N", "10 N", "13 N", "16 N"}));
    // The code is not given again.
    EXPECT_EQ(lettrer(tables, {10, 13, 16}).piece, "AAABB");
    EXPECT_EQ(dernier(), "AAABB");
}

TEST_F(LettrageTest, TwoConnectionsGetTwoCodes)
{
    // A second group: the two 2025 lines on 4010000.
    fixture->ligne(2025, "ACH", "2025-0005", "4010000", 0, 7000, jourDe(2025, 5, 5), "Facture véto");
    fixture->ligne(2025, "T01", "2025-0006", "4010000", 7000, 0, jourDe(2025, 5, 6), "Règlement véto");
    data.table(common::LIGNESCOMPTABILITE()).close();
    Resultat a, b;
    // Each thread matches through its own connection and table set; the two must get different
    // codes, together AAAAA and AAAAB.
    std::thread t1([&] {
        rt::db::TableSet un(std::make_shared<rt::db::Connection>());
        a = lettrer(un, {10, 13, 16});
        for (rt::db::Table *t : un.openTables())
            t->close();
    });
    std::thread t2([&] {
        rt::db::TableSet deux(std::make_shared<rt::db::Connection>());
        b = lettrer(deux, {18, 19});
        for (rt::db::Table *t : deux.openTables())
            t->close();
    });
    t1.join();
    t2.join();
    ASSERT_TRUE(a.ok()) << a.texte.toStdString();
    ASSERT_TRUE(b.ok()) << b.texte.toStdString();
    EXPECT_NE(a.piece, b.piece);
    EXPECT_EQ(QSet<QString>({a.piece, b.piece}), QSet<QString>({"AAAAA", "AAAAB"}));
    EXPECT_EQ(dernier(), "AAAAB");
}

TEST_F(LettrageTest, TheMarksAreLoggedOnceCommittedAndARefusalLogsNothing)
{
    const QString log = rt::paths::resolve(QStringLiteral("Fichiers\\LogsUtilisations.log"));
    QFile::remove(log);
    // A fixed clock makes the date and time written in the log row known in advance.
    auto journal = std::make_shared<invoicing::JournalUtilisations>(
        [] { return QDateTime(QDate(2026, 12, 13), QTime(9, 5, 37)); });
    // While this object lives, the marks written to the entry lines are logged to the usage log.
    invoicing::DeclencheursGestion declencheurs(journal);
    const auto lignesLog = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("\r\n") : 0;
    };
    EXPECT_FALSE(lettrer(tables, {1, 4}).ok());
    EXPECT_FALSE(lettrer(tables, {10, 13}).ok());
    // Refused matches write no row.
    EXPECT_EQ(lignesLog(), 0);
    ASSERT_TRUE(lettrer(tables, {10, 13, 16}).ok());
    // One logged Update row for each of the three matched lines.
    EXPECT_EQ(lignesLog(), 3);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\"13/12/2026\",\"09:05:37\",\"\",\"LignesComptabilite\",\"Update\"\r\n"));
    ASSERT_TRUE(delettrer(tables, QStringLiteral("AAAAA")).ok());
    // Unmatching the same three lines logs three more rows.
    EXPECT_EQ(lignesLog(), 6);
}

} // namespace
