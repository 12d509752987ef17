// The printed invoice rendered to PDF without any window and read back: the
// amount of a line under the heading of its VAT code, goods without the
// animal and vaccination boxes, the total in words, the footer on every page,
// only the document's own lines; the headings' and the words' texts as a table;
// a new kennel's clients typed with the towns that come with the data, each
// invoice carrying its client's town.
#include "invoicing/invoices/impression_facture.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/communes_livrees.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/paths.h"
#include "runtime/report/await.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/rapport_run.h"
#include "tests/support/wait.h"
#include "tests/support/kennel_data.h"
#include "tests/support/keys.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_print.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::report;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }
rt::Decimal dec(qint64 centiemes) { return rt::Decimal::fromUnits(centiemes, 2); }

// Checks the pure text helpers without printing. `enteteTaux` gives a rate with two integer digits
// and two decimals, zero-padded: 550 hundredths gives "05.50" and 0 gives "00.00".
TEST(TextesFacture, EnteteEtMontantImprime)
{
    const struct {
        qint64 taux;
        const char *entete;
    } taux[] = {{1960, "19.60"}, {550, "05.50"}, {2000, "20.00"}, {0, "00.00"}, {210, "02.10"}};
    for (const auto &c : taux)
        EXPECT_EQ(invoicing::enteteTaux(dec(c.taux)), QString::fromLatin1(c.entete)) << c.taux;
    // The same 5.50 given as 55 tenths yields the same heading, so the heading follows the value
    // and not the scale it is stored at.
    EXPECT_EQ(invoicing::enteteTaux(rt::Decimal::fromUnits(55, 1)), QStringLiteral("05.50"));

    // Each case pairs a document label and a total in hundredths with the sentence expected back.
    const struct {
        const char *libelle;
        qint64 total;
        const char *texte;
    } montants[] = {
        {"FACTURE", 123456,
         "FACTURE arrêtée à la somme de mille deux cent trente-quatre euros et cinquante-six centimes"},
        {"AVOIR  ", -5000, "AVOIR arrêtée à la somme de moins cinquante euros"},
        {"DEVIS", 0, "DEVIS arrêtée à la somme de "},
    };
    for (const auto &c : montants)
        EXPECT_EQ(invoicing::montantImprime(QString::fromLatin1(c.libelle), dec(c.total)),
                  QString::fromUtf8(c.texte));
}

using Issue = testsupport::IssueRapport;

class ImpressionFacture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        // With the PDF preview target, the report writes this file instead of showing a window;
        // the tests parse it afterwards.
        ui.fileName = folder.file(QStringLiteral("facture.pdf"));
        ui.previewTarget = Target::Pdf;
        // TAUXTVA is in hundredths, so 550 is the 5.50 code whose heading is "05.50".
        data.row(common::CODESTVA(), {{"ID", 1}, {"TAUXTVA", 550}, {"LIBELLETVA", "Taux réduit"}});
        data.row(common::CODESTVA(), {{"ID", 2}, {"TAUXTVA", 1960}, {"LIBELLETVA", "Taux normal"}});
        {
            // The settings record is read before the three fields are set, so the write-back
            // carries the stored record with only those fields changed; the table is closed again
            // before the report opens it.
            rt::db::Table &zmx = tables[common::PROPRIETAIRES()];
            ASSERT_EQ(zmx.open(), 0);
            common::EnregistrementParametres parametres(zmx);
            ASSERT_EQ(parametres.lire(), 0);
            zmx.setText(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
            zmx.setText(QStringLiteral("NUM_ELEVEUR"), QStringLiteral("E-4242"));
            zmx.setText(QStringLiteral("TELEPHONE_FIXE"), QStringLiteral("0134567890"));
            ASSERT_EQ(parametres.ecrire(), 0);
            zmx.close();
        }
        data.row(common::FISCALITE(), {{"ID", 1}, {"NUM_SIRET", "123 456 789 00012"}});
        // Client 3 is the default client of `facture()`; its twelve-digit phone is the one checked
        // later in its grouped form.
        data.thirdParty({.id = 3, .nom = "Martin", .civilite = "M.",
                         .more = {{"PRENOM", "Paul"}, {"VILLE", "Cergy"}, {"CODEPOSTAL", "95000"}, {"TELEPHONE", "033612345678"}}});
    }
    // `SKIP_PREVISUALISATION` is program-wide state, so it is cleared after each test to keep one
    // test's setting from reaching the next.
    void TearDown() override { common::SKIP_PREVISUALISATION.clear(); }

    // Writes an invoice header dated 1 March 2025. Origin "C" with a puppy id gives an animal
    // invoice, while "M" with `kIdMarchandise` gives goods. The CHPPIL vaccine kind is set on
    // every header so that goods invoices can be checked for hiding it.
    void facture(qint32 num, const char *origine, qint32 chien, const char *nomChien, qint32 client = 3)
    {
        data.row(common::FACTURES(), {{"NUM_FACT", num},
                                      {"LIB_FACT", "FACTURE"},
                                      {"TYPE_FACT", "FACTUR"},
                                      {"DATE_FACT", rt::date::fromQDate(QDate(2025, 3, 1))},
                                      {"DEVISE", "EURO"},
                                      {"NUM_CLI_FACT", client},
                                      {"FICHIERORIGINE", origine},
                                      {"ID_CHIEN", chien},
                                      {"NOMCHIEN", nomChien},
                                      {"GENRE_VACCIN", "CHPPIL"},
                                      {"COMMENTAIRES", "Garantie de deux ans."}});
    }
    // Line ids come from the shared `lignes` counter, so lines of different invoices never
    // collide. The stored total is quantity times unit price in hundredths: 2 × 6150 = 12300,
    // printed as 123,00.
    void ligne(qint32 num, qint32 quantite, const char *article, qint64 pu, qint64 taux)
    {
        data.row(common::LIGNESFACTURES(), {{"ID", ++lignes},
                                            {"NUM_FACT", num},
                                            {"QUANTITE", quantite},
                                            {"ARTICLE", article},
                                            {"PU_TTC", pu},
                                            {"TAUX_TVA", taux},
                                            {"TOTAL_LIGNE_TTC", quantite * pu}});
    }

    // Loads the invoice as the report sees it. On failure the error text is attached to a
    // non-fatal expectation and an empty Issue is returned. Otherwise `Impression_Facture` is run
    // through `executerRapport` with the fixture's unattended ui and silent progress.
    Issue imprimer(qint32 num)
    {
        QString erreur;
        const auto doc = invoicing::lireFactureImprimee(tables, num, &erreur);
        EXPECT_TRUE(doc.has_value()) << erreur.toStdString();
        if (!doc)
            return {};
        return testsupport::executerRapport([this, &doc](rt::Context &c) {
            return invoicing::Impression_Facture(c, *doc, invoicing::SortieRapport{&ui, &progress});
        });
    }

    // Members are built in declaration order, so `tables` exists before `data` binds to it.
    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    Unattended ui;
    SilentProgress progress;
    qint32 lignes = 0;
};

// Where a text starts on the first line of a page's text that holds it;
// -1 when none does.
qsizetype colonne(const QString &page, const QString &texte)
{
    // The value returned is the middle of the match, not its start: "19.60" found at column 40
    // gives 42. Midpoints let a heading and an amount of different widths be compared for
    // nearness.
    for (const QString &l : page.split(QLatin1Char('\n')))
        if (const qsizetype at = l.indexOf(texte); at >= 0)
            return at + texte.size() / 2;
    return -1;
}

} // namespace

// Invoice 7 sells puppy 5, whose sire Rex carries LOF 10. One line is coded at 19.60 and one at 7
// %, which has no VAT code. A line of invoice 8 must stay off this document.
TEST_F(ImpressionFacture, LineUnderTheHeadingOfItsCode)
{
    data.animal({.id = 10, .nom = "Rex", .sexe = "M", .race = "Beagle", .more = {{"LOF_NUM", "LOF 10"}}});
    data.animal({.id = 11, .nom = "Belle", .sexe = "F", .race = "Beagle", .more = {{"LOF_NUM", "LOF 11"}}});
    data.puppy({.id = 5, .nom = "Ulysse", .sexe = "M", .mere = 11, .pere = 10,
                .more = {{"RACE", "Beagle"}, {"NOMCOMPLETPERE", "Rex"}, {"NOMCOMPLETMERE", "Belle"}}});
    facture(7, "C", 5, "Ulysse");
    ligne(7, 2, "Chiot Beagle", 6150, 1960); // 123,00 under 19.60
    ligne(7, 2, "Frais de dossier", 700, 700); // no code at 7 %: no column, no total
    ligne(8, 1, "Ligne d'une autre facture", 999, 1960);

    // A response of 1 is what a run that printed returns here, against 2 for the run with no line.
    const Issue i = imprimer(7);
    EXPECT_EQ(i.reponse, 1);
    ASSERT_EQ(i.result.pages, 1);
    const QString p = testsupport::pdfText(ui.fileName, 1);

    // The 123,00 amount must sit closer, by midpoint column, to the 19.60 heading than to the
    // 05.50 one.
    const qsizetype sous1960 = colonne(p, QStringLiteral("19.60"));
    const qsizetype sous0550 = colonne(p, QStringLiteral("05.50"));
    const qsizetype montant = colonne(p, QStringLiteral("123,00"));
    ASSERT_GE(sous1960, 0) << p.toStdString();
    ASSERT_GE(sous0550, 0);
    ASSERT_GE(montant, 0);
    EXPECT_LT(std::abs(montant - sous1960), std::abs(montant - sous0550)) << p.toStdString();

    EXPECT_TRUE(p.contains(QStringLiteral("7,00")));     // its unit price prints
    // 14,00 is 2 × 7,00, the amount of the line whose rate has no code.
    EXPECT_FALSE(p.contains(QStringLiteral("14,00"))); // its amount in no column
    EXPECT_FALSE(p.contains(QStringLiteral("autre facture")));
    EXPECT_TRUE(p.contains(QStringLiteral("Ulysse")));
    EXPECT_TRUE(p.contains(QStringLiteral("LOF 10")));
    EXPECT_TRUE(p.contains(QStringLiteral("Vaccin")));
    EXPECT_TRUE(p.contains(QStringLiteral("M. Paul Martin")));
    // The invoice number prints zero-padded to six digits.
    EXPECT_TRUE(p.contains(QStringLiteral("000007")));
    EXPECT_TRUE(p.contains(QStringLiteral("E-4242")));
    // 0134567890 prints in pairs; the twelve-digit 033612345678 prints as 033.6.12.34.56.78.
    EXPECT_TRUE(p.contains(QStringLiteral("01.34.56.78.90"))); // phones in their groups
    EXPECT_TRUE(p.contains(QStringLiteral("033.6.12.34.56.78")));
    EXPECT_TRUE(p.contains(QStringLiteral("Elevage du Val d'Oise")));
    EXPECT_TRUE(p.contains(QStringLiteral("123 456 789 00012")));
    EXPECT_TRUE(p.contains(QStringLiteral("Garantie de deux ans.")));
    // The total in words is that of the 123,00 line alone.
    EXPECT_TRUE(p.contains(u("cent vingt-trois euros")));

    // The PDF metadata carry the report name as Subject and the program as Creator.
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value(QStringLiteral("Subject")), QStringLiteral("Impression_Facture"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("zembinvoice"));
}

// 44 sacks at 10,00 make 440,00; the niche's 794,56 brings the total to 1 234,56. Only the 45
// lines of invoice 9 are records, spread over three pages.
TEST_F(ImpressionFacture, GoodsOverThreePagesEachWithTheFooter)
{
    facture(9, "M", invoicing::kIdMarchandise, "Croquettes");
    for (int n = 1; n <= 44; ++n)
        ligne(9, 1, qPrintable(QStringLiteral("Croquettes sac %1").arg(n)), 1000, 550);
    ligne(9, 1, "Niche", 79456, 550); // 1 234,56 in all
    ligne(10, 1, "Ligne d'une autre facture", 999, 550);

    const Issue i = imprimer(9);
    EXPECT_EQ(i.reponse, 1);
    EXPECT_EQ(i.result.records, 45);
    ASSERT_EQ(i.result.pages, 3);
    for (int page = 1; page <= 3; ++page) {
        // `simplified()` collapses line breaks and runs of spaces, so phrases laid out over
        // several text lines match as one string.
        const QString p = testsupport::pdfText(ui.fileName, page).simplified();
        // The footer, with the net to pay, the total in words and the VAT total, is checked on
        // every page, not only the last.
        EXPECT_TRUE(p.contains(u("Net à payer 1 234,56"))) << page << p.toStdString();
        EXPECT_TRUE(p.contains(u("FACTURE arrêtée à la somme de mille deux cent trente-quatre euros et "
                                 "cinquante-six centimes")))
            << page;
        EXPECT_TRUE(p.contains(QStringLiteral("Total T.V.A."))) << page;
        EXPECT_TRUE(p.contains(QStringLiteral("05.50"))) << page;
        EXPECT_FALSE(p.contains(QStringLiteral("Animal"))) << page;
        EXPECT_FALSE(p.contains(QStringLiteral("Vaccin"))) << page;
        EXPECT_FALSE(p.contains(QStringLiteral("CHPPIL"))) << page;
        EXPECT_FALSE(p.contains(QStringLiteral("autre facture"))) << page;
    }
    // Read without a page number, the whole document's text is returned, so the last sack and the
    // niche's price are found wherever they fall.
    const QString tout = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(tout.contains(QStringLiteral("Croquettes sac 44")));
    EXPECT_TRUE(tout.contains(QStringLiteral("794,56")));
}

// An invoice without lines answers 2, opens no preview and writes no file.
TEST_F(ImpressionFacture, NoLinePrintsNothing)
{
    facture(11, "M", invoicing::kIdMarchandise, "Rien");
    const Issue i = imprimer(11);
    EXPECT_EQ(i.reponse, 2);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));

    // A number with no invoice yields no value; the error pointer is left out here.
    EXPECT_FALSE(invoicing::lireFactureImprimee(tables, 12).has_value()); // no such invoice
}

// The towns that come with the data, as the programs' start puts them in;
// the invoicing program's third-party form adds two clients: one at a
// postcode of the list, offered its town, one abroad, whose town is typed.
// Each client's invoice prints the client's town.
TEST_F(ImpressionFacture, ANewKennelsClientsKeepTheirTownsOnTheirInvoices)
{
    // `MessageAnswers` is given no answers, and the final check that none were shown proves that
    // no message box appeared during the whole flow.
    common::livrerCommunes();
    testsupport::MessageAnswers boxes; // none expected
    rt::Contexts contexts;
    // Opens the third-party form in insert mode over a cleared TIERS record and types a name and a
    // postcode. It then checks the town combo and clicks OK. When the call is done, it returns the
    // ID of the last TIERS record met in KEY_ID order, or 0 when the window or combo is missing.
    const auto ajouterClient = [&](const char *nom, const char *codePostal, const char *villeTapee) -> qint32 {
        auto call = formtest::start(
            contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Tiers")); },
            rt::request::Insert, [](rt::Context &ctx) {
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::TIERS()];
                t.open();
                t.record().clear();
            });
        auto *f = formtest::window<rt::form::UpdateForm>(contexts, *call);
        EXPECT_NE(f, nullptr);
        if (!f)
            return 0;
        // Each field is left with Tab, and the form is settled before the next one is typed.
        const auto taper = [](QWidget *w, const QString &texte) {
            w->setFocus();
            formtest::typeText(w, texte);
            QTest::keyClick(w, Qt::Key_Tab);
            formtest::settle();
        };
        taper(f->findChild<QLineEdit *>(QStringLiteral("nom")), QString::fromLatin1(nom));
        // The postcode is typed under Caps Lock, where the 6 key gives 6: a
        // Belgian code's minus comes from the keypad.
        auto *cp = f->findChild<QLineEdit *>(QStringLiteral("codePostal"));
        cp->setFocus();
        // Every other character is sent as a key carrying only its text, with no key code and no
        // modifier.
        for (const QChar c : QString::fromLatin1(codePostal))
            testsupport::typeKey(cp, c == u'-' ? testsupport::keypadMinus()
                                               : testsupport::Key{Qt::Key_unknown, Qt::NoModifier, 0, QString(c)});
        QTest::keyClick(cp, Qt::Key_Tab);
        formtest::settle();
        auto *ville = f->findChild<QComboBox *>(QStringLiteral("ville"));
        EXPECT_NE(ville, nullptr);
        if (!ville)
            return 0;
        // For a postcode abroad the combo must offer no town, and the town is typed into its
        // editor. For 75001 the only town offered must be PARIS.
        if (villeTapee) {
            EXPECT_EQ(ville->count(), 0) << codePostal;
            ville->lineEdit()->clear();
            taper(ville->lineEdit(), QString::fromUtf8(villeTapee));
        } else {
            QStringList offertes;
            for (int i = 0; i < ville->count(); ++i)
                offertes << ville->itemText(i);
            EXPECT_EQ(offertes, QStringList{QStringLiteral("PARIS")}) << codePostal;
        }
        f->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        rt::db::Table &tiers = data.table(common::TIERS());
        qint32 id = 0;
        tiers.set(QStringLiteral("KEY_ID"));
        while (tiers.next() == 0)
            id = qint32(tiers.integer("ID"));
        return id;
    };
    const qint32 paris = ajouterClient("DURAND", "75001", nullptr);
    const qint32 bruxelles = ajouterClient("PEETERS", "B-1000", "Bruxelles");
    // The new clients must come after the fixture's client 3 and in the order they were added.
    ASSERT_GT(paris, 3);
    ASSERT_GT(bruxelles, paris);

    // Each client gets its own invoice with one 45,00 line. The typed "Bruxelles" is expected on
    // the invoice as "BRUXELLES", after its postcode.
    struct Cas {
        qint32 num, client;
        const char *ligneVille;
    } cas[] = {{21, paris, "75001 PARIS"}, {22, bruxelles, "B-1000 BRUXELLES"}};
    for (const Cas &c : cas) {
        facture(c.num, "M", invoicing::kIdMarchandise, "Croquettes", c.client);
        ligne(c.num, 1, "Croquettes", 4500, 550);
        const Issue i = imprimer(c.num);
        ASSERT_EQ(i.reponse, 1);
        const QString p = testsupport::pdfText(ui.fileName, 1).simplified();
        EXPECT_TRUE(p.contains(QString::fromLatin1(c.ligneVille))) << p.toStdString();
    }
    EXPECT_TRUE(boxes.shown().empty());
}
