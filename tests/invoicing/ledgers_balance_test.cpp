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

class BalanceTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        fixture = std::make_unique<testsupport::DeuxExercices>(data);
    }
    // "compte débit crédit solde débitN-1 créditN-1 soldeN-1" per record.
    QStringList balance()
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
