// The trial balance rebuilt from the ledger selection, its overflow refusal
// and its export; the export of the entry lines.
#include "invoicing/ledgers/balance.h"
#include "invoicing/ledgers/export_gl.h"

#include "runtime/cp1252.h"
#include "tests/invoicing/deux_exercices.h"
#include "tests/invoicing/dossier_compta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace invoicing::ledgers;
using testsupport::jourDe;

namespace {

// "compte débit crédit solde débitN-1 créditN-1 soldeN-1" per record.
QStringList lignesBalance(rt::db::TableSet &tables)
{
    rt::db::Table &b = tables[common::BALANCE()];
    if (!b.isOpen()) {
        EXPECT_EQ(b.open(), 0);
    }
    QStringList out;
    b.set(QStringLiteral("KEY_COMPTE"));
    while (b.next() == 0) {
        QStringList r{b.text("COMPTE")};
        for (const char *f : {"TOTALDEBIT", "TOTALCREDIT", "TOTALSOLDE", "TOTALDEBIT0", "TOTALCREDIT0", "TOTALSOLDE0"})
            r << b.record().decimal(QString::fromLatin1(f)).toString();
        out << r.join(u' ');
    }
    return out;
}

class BalanceTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        fixture = std::make_unique<testsupport::DeuxExercices>(data);
    }
    QStringList balance() { return lignesBalance(tables); }
    static QByteArray lire(const QString &chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    Periode annee2025{jourDe(2025, 1, 1), jourDe(2025, 12, 31)};
    std::unique_ptr<testsupport::DeuxExercices> fixture;
};

TEST_F(BalanceTest, RebuiltFromTheSelectionWithTheYearBefore)
{
    data.row(common::BALANCE(), {{"COMPTE", "9999999"}, {"LIBELLE", "ancien"}});
    const Resultat r = calculerBalance(tables, annee2025);
    ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    EXPECT_EQ(balance(), QStringList({
                             "1200000 0,00 700,00 -700,00 0,00 0,00 0,00",
                             "4110000 1500,00 1200,00 300,00 1000,00 1000,00 0,00",
                             "5120000 1200,00 350,00 850,00 1000,00 300,00 700,00",
                             "6010000 50,00 0,00 50,00 300,00 0,00 300,00",
                             "7010000 0,00 500,00 -500,00 0,00 1000,00 -1000,00",
                         }));
    rt::db::Table &b = tables[common::BALANCE()];
    b.record().clear();
    b.setText("COMPTE", "5120000");
    ASSERT_EQ(b.get("KEY_COMPTE"), 0);
    EXPECT_EQ(b.text("LIBELLE"), "Banque");
    EXPECT_EQ(b.text("REGROUPEMENT"), "51200");
}

class BalanceScolaire : public testsupport::DossierCompta {};

// School years, the period from 01/01/2027 to the end of the year 2026
// (01/09/2026 to 31/08/2027). The sale of 15/10/2026 is the year's own
// income: it stays on 7010000, carried from the year's first day, and never
// on the line of the earlier years' result, which holds 2025's 908,34 while
// 2025 is open and is gone once its closing carries it on 1200000. The
// year before (from 01/01/2026, inside 2025) carries nothing: no line of
// 2025 is dated before it. Debits equal credits in both columns.
TEST_F(BalanceScolaire, APeriodInsideTheYearKeepsTheYearsOwnIncomeOnItsAccount)
{
    const QStringList communes{"4010000 0,00 120,00 -120,00 0,00 120,00 -120,00",
                               "4110000 1810,01 600,00 1210,01 1210,01 0,00 1210,01",
                               "4456600 20,00 0,00 20,00 20,00 0,00 20,00",
                               "4457100 0,00 301,67 -301,67 0,00 201,67 -201,67",
                               "5120000 600,00 0,00 600,00 0,00 0,00 0,00",
                               "6010000 0,00 0,00 0,00 100,00 0,00 100,00",
                               "7010000 0,00 500,00 -500,00 0,00 1008,34 -1008,34"};
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "2025 closed" : "2025 open");
        testsupport::TempProgramFolder autre;
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        rt::db::TableSet set;
        testsupport::KennelData donnees{set};
        testsupport::ExercicesScolaires livres(donnees, close);
        const Resultat r = calculerBalance(set, {jourDe(2027, 1, 1), jourDe(2027, 8, 31)});
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
        QStringList attendu = communes;
        attendu.prepend(close ? "1200000 0,00 908,34 -908,34 0,00 0,00 0,00" : "12 0,00 908,34 -908,34 0,00 0,00 0,00");
        EXPECT_EQ(lignesBalance(set).join(u'\n').toStdString(), attendu.join(u'\n').toStdString());
        for (rt::db::Table *t : set.openTables())
            t->close();
    }
}

TEST_F(BalanceTest, ASumBeyondFiveBytesIsToldAndNothingWritten)
{
    ASSERT_TRUE(calculerBalance(tables, annee2025).ok());
    const QStringList avant = balance();
    // Two lines at the top of their field: the account's debit no longer fits.
    fixture->ligne(2025, "ACH", "2025-0004", "6010000", 999999999, 0, jourDe(2025, 6, 1), "Gros achat");
    fixture->ligne(2025, "ACH", "2025-0004", "6010000", 999999999, 0, jourDe(2025, 6, 2), "Gros achat");
    const Resultat r = calculerBalance(tables, annee2025);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.texte.contains("6010000")) << r.texte.toStdString();
    EXPECT_TRUE(r.texte.contains("20000049,98")) << r.texte.toStdString();
    EXPECT_EQ(balance(), avant);
}

TEST_F(BalanceTest, ExportedBytesAndAFailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(calculerBalance(tables, annee2025).ok());
    const QString chemin = rt::paths::resolve(QStringLiteral("Fichiers\\Balance.csv"));
    ASSERT_TRUE(exporterBalance(tables, chemin).ok());
    const QByteArray octets = lire(chemin);
    const QList<QByteArray> lignes = octets.split('\n');
    ASSERT_GE(lignes.size(), 3);
    EXPECT_EQ(lignes[0], rt::cp1252::encode(QStringLiteral(
                             "\"Compte\",\"Regroupement\",\"Intitulé\",\"Débit\",\"Crédit\",\"Solde N\","
                             "\"Débit N-1\",\"Crédit N-1\",\"Solde N-1\"\r")));
    EXPECT_EQ(lignes[1], rt::cp1252::encode(QStringLiteral(
                             "\"1200000\",\"12000\",\"Résultat de l'exercice (bénéfice)\",\"0.00\",\"700.00\","
                             "\"-700.00\",\"0.00\",\"0.00\",\"0.00\"\r")));
    EXPECT_TRUE(octets.contains("\xe9")); // é in Windows-1252
    EXPECT_EQ(octets.count("\r\n"), 6);

    // A write that cannot be made (no room for the temporary file's name
    // beside a 250-character one) keeps the previous file as it was.
    const QString long250 = QFileInfo(chemin).absolutePath() + QLatin1Char('/') + QString(246, u'b') + ".csv";
    {
        QFile ancien(long250);
        ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
        ancien.write("ancien\r\n");
    }
    EXPECT_FALSE(exporterBalance(tables, long250).ok());
    EXPECT_EQ(lire(long250), QByteArray("ancien\r\n"));
    EXPECT_FALSE(exporterLignes(tables, annee2025, long250, {}).ok());
    EXPECT_EQ(lire(long250), QByteArray("ancien\r\n"));
    EXPECT_FALSE(exporterBalance(tables, rt::paths::resolve(QStringLiteral("Fichiers\\Nulle\\Balance.csv"))).ok());
    EXPECT_EQ(lire(chemin), octets);
}

TEST_F(BalanceTest, EntryLinesExportWithQuotesAccentsAndTheCopy)
{
    const QString chemin = rt::paths::resolve(QStringLiteral("Fichiers\\Export_GL.csv"));
    const Resultat r = exporterLignes(tables, annee2025, chemin, QStringLiteral("Export\\Compta"));
    ASSERT_TRUE(r.ok()) << r.texte.toStdString();
    EXPECT_EQ(r.texte, "6 lignes exportées");
    const QByteArray octets = lire(chemin);
    const QList<QByteArray> lignes = octets.split('\n');
    EXPECT_EQ(lignes[0], rt::cp1252::encode(QStringLiteral(
                             "\"N°\",\"Date\",\"Journal\",\"Pièce\",\"Compte\",\"Libellé\",\"Débit\",\"Crédit\","
                             "\"Echéance\",\"Règlement\",\"Analytique\",\"Lettrage\",\"Exercice\"\r")));
    EXPECT_EQ(lignes[1], QByteArray("\"10\",\"02/02/2025\",\"VTE\",\"2025-0001\",\"4110000\",\"Vente \"\"Bella\"\"\","
                                    "\"500.00\",\"0.00\",\"02/02/2025\",\"\",\"\",\"\",\"2025\"\r"));
    EXPECT_EQ(octets.count("\r\n"), 7);
    // The copy in the export folder, below the program folder.
    EXPECT_EQ(lire(rt::paths::resolve(QStringLiteral("Export\\Compta\\Export_GL.csv"))), octets);

    // Over 2024 the closing entry is exported too.
    const Resultat r2024 = exporterLignes(tables, {jourDe(2024, 1, 1), jourDe(2024, 12, 31)}, chemin, {});
    ASSERT_TRUE(r2024.ok());
    EXPECT_EQ(r2024.texte, "9 lignes exportées");
    EXPECT_TRUE(lire(chemin).contains("\"OCL\""));
    EXPECT_EQ(lire(rt::paths::resolve(QStringLiteral("Export\\Compta\\Export_GL.csv"))), octets);
}

} // namespace
