// The mating certificate and the club's requests rendered to PDF unattended
// and read back: what prints, the warnings, the refusals before any output,
// the cancelled chooser and preview, the document information.
#include "kennel/reproduction/certificat_saillie.h"

#include "common/program_globals.h"
#include "kennel/reproduction/demandes.h"
#include "runtime/date.h"
#include "runtime/report/progress.h"
#include "runtime/storage/tableset.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"

#include <QFile>
#include <QRegularExpression>

using namespace rt::report;
using kennel::reproduction::Demande;

namespace {

// A short name for the Ok answer queued before each expected message.
constexpr int OK = rt::msg::Ok;

// Carries a print result out of its coroutine. fini is polled by the test and is set only after
// result has been assigned.
struct Issue {
    Result result;
    bool fini = false;
};

// Awaits the certificate print for one mating id, then stores its result before raising fini.
rt::Task<> certificat(rt::Context &c, qint32 id, kennel::impression::Sortie sortie, Issue *issue)
{
    issue->result = co_await kennel::reproduction::Impression_Certificat_Saillie(c, id, sortie);
    issue->fini = true;
}

// Awaits a club request for the given animal record and display name. Like certificat, it stores
// the result before raising fini.
rt::Task<> demande(rt::Context &c, Demande d, rt::db::Record animal, QString nom, kennel::impression::Sortie sortie,
                   Issue *issue)
{
    issue->result = co_await kennel::reproduction::imprimerDemande(c, d, animal, nom, sortie);
    issue->fini = true;
}

// Blanks between the characters of boxes do not count.
QString serre(QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); }

class FormulairesClub : public testsupport::BreedingFolder {
protected:
    // The breeder number has eight characters, of which the certificate prints six. Perle is a
    // bitch present in the kennel with two current owners, 10 and 12; only the first is printed.
    // Rex is an external stud whose affix goes before his name. Mating 1 joins them on 4 May 2000.
    void SetUp() override
    {
        BreedingFolder::SetUp();
        setSetting(QStringLiteral("NUM_ELEVEUR"), QStringLiteral("ABCDEFGH"));
        setSetting(QStringLiteral("VILLE"), QStringLiteral("Pontoise"));
        // Unattended printing writes its PDF to this file in the test folder, and the tests read
        // the file back.
        ui.fileName = folder.file(QStringLiteral("formulaire.pdf"));
        data.animal({.id = 1, .nom = "Perle", .sexe = "F", .presence = "O", .mere = 3, .affixe = "des Prés",
                     .race = "Berger",
                     .more = {{"LOF_NUM", "LOF 1234567890"}, {"IDENTIFICATION_NUM", "250269876543210999"},
                              {"POIL", "court"}, {"COULEUR", "fauve charbonné"}}})
            .animal({.id = 2, .nom = "Rex", .sexe = "M", .presence = "E", .race = "Berger",
                     .more = {{"IDENT_PO", "VDH 55"}, {"IDENTIFICATION_NUM", "ABC123456"}, {"AFFIXEPLACE", "B"},
                              {"AFFIXE", "von Berg"}}})
            .animal({.id = 3, .nom = "Mamie", .more = {{"LOF_NUM", "LOF 777"}}})
            .thirdParty({.id = 10, .nom = "Durand", .civilite = "Mme",
                         .more = {{"PRENOM", "hélène"}, {"VILLE", "Cergy"}, {"ADRESSE", "rue des écoles"},
                                  {"CODEPOSTAL", "95000"}, {"TELEPHONE", "0123456789"}}})
            .thirdParty({.id = 11, .nom = "Martin", .civilite = "M", .more = {{"VILLE", "Auvers"}}})
            .thirdParty({.id = 12, .nom = "Second", .civilite = "M"})
            .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 1}, {"TIERSID", 10}, {"ACTUEL", "1"}})
            .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 1}, {"TIERSID", 12}, {"ACTUEL", "1"}})
            .row(common::REPROD_PROP(), {{"ID", 3}, {"IDCHIEN", 2}, {"TIERSID", 11}, {"ACTUEL", "1"}})
            .row(common::SAILLIES(), {{"ID", 1}, {"IDCHIENNE", 1}, {"IDMALEREPRODUCTEUR", 2},
                                      {"MODESAILLIE", "Insémination"},
                                      {"DATESAILLIE", rt::date::fromQDate(QDate(2000, 5, 4))}});
    }
    // SKIP_PREVISUALISATION is a program-wide global, so it is cleared to keep one test's value
    // out of the next.
    void TearDown() override { common::SKIP_PREVISUALISATION.clear(); }

    // Runs the certificate print in its own context with the unattended interface and silent
    // progress. It waits up to 20 s for the result and then up to 2 s for the context to end, so a
    // test never reads a half-written PDF.
    Issue imprimerCertificat(qint32 id)
    {
        Issue issue;
        contexts.start([&, id](rt::Context &c) { return certificat(c, id, kennel::impression::Sortie{&ui, &progress}, &issue); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 2000));
        return issue;
    }

    // Runs a request in its own context, always under the display name "Perle des Prés". The
    // record is captured by value.
    Issue imprimerDemande(Demande d, const rt::db::Record &animal)
    {
        Issue issue;
        contexts.start([&, d, animal](rt::Context &c) {
            return demande(c, d, animal, QStringLiteral("Perle des Prés"), kennel::impression::Sortie{&ui, &progress},
                           &issue);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 2000));
        return issue;
    }

    // Reads an animal's current record from REPRODUCTEURS through KEY_ID, to pass to a request.
    rt::db::Record animal(qint32 id)
    {
        rt::db::TableSet set;
        rt::db::Table &t = set[common::REPRODUCTEURS()];
        EXPECT_EQ(t.open(), 0);
        t.setInteger("ID", id);
        EXPECT_EQ(t.get(QStringLiteral("KEY_ID")), 0);
        return t.record();
    }

    testsupport::KennelData data;
    rt::Contexts contexts;
    Unattended ui;
    SilentProgress progress;
    // Answers are queued before each print. shown() keeps every message the code displayed, in
    // order.
    testsupport::MessageAnswers answers;
};

// The start of the message shown after every successful print.
const char *const kTermine = "Vérifiez, complétez et signez le formulaire";

} // namespace

TEST_F(FormulairesClub, ACertificateWithBothAnimalsAndOwners)
{
    answers.answer(OK, QString::fromUtf8(kTermine));
    // Mating 1 prints on a single page, and the only message shown is the closing one.
    const Issue issue = imprimerCertificat(1);
    EXPECT_TRUE(issue.result.output);
    EXPECT_EQ(issue.result.pages, 1);
    EXPECT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].caption, QString::fromUtf8("Edition Terminée"));
    const QString t = testsupport::pdfText(ui.fileName);
    const QString s = serre(t);
    // Names, breeds, coats and the bitch owner's first name and town in capitals.
    EXPECT_TRUE(t.contains(QString::fromUtf8("PERLE DES PRÉS"))) << qPrintable(t);
    EXPECT_TRUE(t.contains(QString::fromUtf8("VON BERG REX")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("HÉLÈNE")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("RUE DES ÉCOLES")));
    EXPECT_TRUE(t.contains("CERGY"));
    EXPECT_TRUE(t.contains("Durand"));
    EXPECT_TRUE(t.contains("Martin"));
    EXPECT_FALSE(t.contains("Second")); // the first current owner only
    EXPECT_TRUE(t.contains("01.23.45.67.89")); // in pairs
    EXPECT_TRUE(t.contains(QString::fromUtf8("fauve charbonné")));
    EXPECT_TRUE(t.contains("COURT"));
    // Boxes: the breeder number (a bitch of the kennel), the bitch's number
    // without its last two characters, the stud's IDENT_PO, the mother's,
    // the transponder's first 15, the stud's tattoo; the year 2000 as "00".
    EXPECT_TRUE(s.contains("ABCDEF")) << qPrintable(s);
    // The breeder number is cut to six characters, so its seventh character must not appear.
    EXPECT_FALSE(s.contains("ABCDEFG"));
    // "LOF 1234567890" loses its last two characters and then its blank, giving "LOF12345678".
    EXPECT_TRUE(s.contains("LOF12345678")) << qPrintable(s);
    EXPECT_FALSE(s.contains("LOF123456789"));
    EXPECT_TRUE(s.contains("VDH55"));
    EXPECT_TRUE(s.contains("LOF777"));
    // The 18-digit transponder keeps its first 15 digits.
    EXPECT_TRUE(s.contains("250269876543210"));
    EXPECT_FALSE(s.contains("2502698765432109"));
    EXPECT_TRUE(t.contains("ABC123456"));
    // The mating date 2000-05-04 prints as day 04, month 05 and year 00.
    EXPECT_TRUE(t.contains(QRegularExpression("Jour\\s+04")));
    EXPECT_TRUE(t.contains(QRegularExpression("Mois\\s+05")));
    EXPECT_TRUE(t.contains(QRegularExpression(QString::fromUtf8("Année\\s+00"))));
    // The PDF document information names the print routine and the program.
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value("Subject"), "Impression_Certificat_Saillie");
    EXPECT_EQ(info.value("Author"), "Impression_Certificat_Saillie");
    EXPECT_EQ(info.value("Creator"), "zembkennel");
}

TEST_F(FormulairesClub, ABitchWithoutNumberOrOwnerWarnsAndStillPrints)
{
    // Nina is external, has no LOF number and has no owner link. Her certificate gives two
    // warnings before the closing message and still prints.
    data.animal({.id = 4, .nom = "Nina", .sexe = "F", .presence = "E"})
        .row(common::SAILLIES(), {{"ID", 2}, {"IDCHIENNE", 4}, {"IDMALEREPRODUCTEUR", 2}});
    answers.answer(OK, QString::fromUtf8("Le numéro LOF de la mère n'est pas renseigné"))
        .answer(OK, QString::fromUtf8("Propriétaire actuel de la femelle non trouvé"))
        .answer(OK, QString::fromUtf8(kTermine));
    const Issue issue = imprimerCertificat(2);
    EXPECT_TRUE(issue.result.output);
    EXPECT_EQ(answers.shown()[0].caption, QString::fromUtf8("Attention, saisie manuelle obligatoire!"));
    const QString s = serre(testsupport::pdfText(ui.fileName));
    EXPECT_TRUE(s.contains("NINA"));
    // The breeder number prints only for a bitch present in the kennel.
    EXPECT_FALSE(s.contains("ABCDEF")); // not present in the kennel
    EXPECT_FALSE(s.contains("Durand"));
}

TEST_F(FormulairesClub, AnUnknownAnimalEndsWithoutOutput)
{
    // Mating 2 names a missing bitch and mating 3 a missing stud. Each one stops with its own
    // message before any chooser opens or any file is written.
    data.row(common::SAILLIES(), {{"ID", 2}, {"IDCHIENNE", 99}, {"IDMALEREPRODUCTEUR", 2}})
        .row(common::SAILLIES(), {{"ID", 3}, {"IDCHIENNE", 1}, {"IDMALEREPRODUCTEUR", 98}});
    struct Cas {
        qint32 saillie;
        const char *message;
    } cas[] = {{2, "Femelle inconnue!"}, {3, "Etalon inconnu!"}};
    for (const Cas &c : cas) {
        answers.answer(OK, QString::fromLatin1(c.message));
        const Issue issue = imprimerCertificat(c.saillie);
        EXPECT_FALSE(issue.result.output) << c.message;
        EXPECT_EQ(ui.choosers, 0) << c.message;
        EXPECT_FALSE(QFile::exists(ui.fileName));
    }
}

TEST_F(FormulairesClub, CancellingTheChooserOrThePreviewPrintsAndSaysNothing)
{
    // With no target set, the chooser opens and is cancelled. The second run reaches the preview
    // and cancels it. Neither run prints, writes a file or shows a message.
    ui.target.reset();
    Issue issue = imprimerCertificat(1);
    EXPECT_FALSE(issue.result.output);
    EXPECT_EQ(ui.choosers, 1);
    ui.target = Target::Pdf;
    ui.previewPrints = false;
    issue = imprimerCertificat(1);
    EXPECT_FALSE(issue.result.output);
    EXPECT_EQ(ui.previews, 1);
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_FALSE(QFile::exists(ui.fileName));
}

TEST_F(FormulairesClub, TheRequestsPrintTheAnimalAndItsOwner)
{
    rt::db::Record rex = animal(2); // imported: its IDENT_PO
    // A non-current link to Durand is added, yet the request shows Martin, Rex's current owner.
    data.row(common::REPROD_PROP(), {{"ID", 4}, {"IDCHIEN", 2}, {"TIERSID", 10}, {"ACTUEL", "0"}});
    answers.answer(OK, QString::fromUtf8(kTermine));
    Issue issue = imprimerDemande(Demande::CarnetTravail, rex);
    EXPECT_TRUE(issue.result.output);
    QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains("VDH 55")) << qPrintable(t);
    EXPECT_TRUE(t.contains("Martin"));
    EXPECT_TRUE(t.contains("Pontoise"));
    // The work-book request carries today's date, the town from the settings and a cross in the
    // male box.
    EXPECT_TRUE(t.contains(QDate::currentDate().toString("dd/MM/yyyy")));
    EXPECT_TRUE(t.contains(QRegularExpression(QString::fromUtf8("X\\s+Mâle"))));
    EXPECT_EQ(testsupport::pdfInfo(ui.fileName).value("Subject"), "Impression_demande_CT");

    // The confirmation of a bitch, with values not yet saved: coat and
    // colour, the female box, the telephone in pairs, no town or date.
    rt::db::Record perle = animal(1);
    // These changes exist only in the record passed in. The request must print them, and it marks
    // the female box even though SEXE is blank.
    perle.setText("POIL", QStringLiteral("long"));
    perle.setText("SEXE", QString());
    perle.setInteger("DATENAISSANCE", rt::date::fromQDate(QDate(2019, 2, 3)));
    answers.answer(OK, QString::fromUtf8(kTermine));
    issue = imprimerDemande(Demande::Confirmation, perle);
    t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains("long"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("fauve charbonné")));
    EXPECT_TRUE(t.contains("Perle des"));
    EXPECT_TRUE(t.contains("01.23.45.67.89"));
    EXPECT_TRUE(t.contains("2019"));
    EXPECT_TRUE(t.contains(QRegularExpression("X\\s+Femelle")));
    // Unlike the work-book request, the confirmation prints no town from the settings.
    EXPECT_FALSE(t.contains("Pontoise"));
    EXPECT_EQ(testsupport::pdfInfo(ui.fileName).value("Subject"), "Impression_Demande_Confirmation");
}

TEST_F(FormulairesClub, TheRequestsRefuseBeforeAnyOutput)
{
    // Animal 5 has no LOF number. Animal 6 has one, but its only owner link is not current. Both
    // requests must refuse before the chooser opens.
    data.animal({.id = 5, .nom = "Sans", .more = {{"IDENTIFICATION_NUM", "X1"}}})
        .animal({.id = 6, .nom = "Seul", .more = {{"LOF_NUM", "LOF 6"}}})
        .row(common::REPROD_PROP(), {{"ID", 5}, {"IDCHIEN", 6}, {"TIERSID", 10}, {"ACTUEL", "0"}});
    struct Cas {
        qint32 animal;
        const char *message;
    } cas[] = {{5, "Animal non LOF"}, {6, " Propriétaire inconnu ! \n Renseignez un propriétaire."}};
    for (const Cas &c : cas) {
        answers.answer(OK, QString::fromUtf8(c.message));
        const Issue issue = imprimerDemande(Demande::Confirmation, animal(c.animal));
        EXPECT_FALSE(issue.result.output);
        EXPECT_EQ(answers.shown().back().caption, "Demande impossible");
    }
    EXPECT_EQ(ui.choosers, 0);
}

TEST_F(FormulairesClub, TheRequestsLeaveTheCallersBuffersAsTheyWere)
{
    Issue issue;
    answers.answer(OK, QString::fromUtf8(kTermine));
    qint64 lien = -1, tiers = -1;
    contexts.start([&](rt::Context &c) -> rt::Task<> {
        rt::db::TableSet &set = c.local<rt::db::TableSet>();
        EXPECT_EQ(set[common::REPROD_PROP()].open(), 0);
        EXPECT_EQ(set[common::TIERS()].open(), 0);
        set[common::REPROD_PROP()].setInteger("ID", 77);
        set[common::TIERS()].setInteger("ID", 88);
        // The coroutine lambda is called at once, and the contexts run the task it returns. After
        // the request it reads both buffers back.
        return [](rt::Context &c, rt::db::Record a, kennel::impression::Sortie s, Issue *i, qint64 *l,
                  qint64 *t) -> rt::Task<> {
            i->result = co_await kennel::reproduction::imprimerDemande(c, Demande::Confirmation, a, "Perle", s);
            rt::db::TableSet &set = c.local<rt::db::TableSet>();
            *l = set[common::REPROD_PROP()].integer("ID");
            *t = set[common::TIERS()].integer("ID");
            i->fini = true;
        }(c, animal(1), kennel::impression::Sortie{&ui, &progress}, &issue, &lien, &tiers);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 20000));
    EXPECT_TRUE(issue.result.output);
    EXPECT_EQ(lien, 77);
    EXPECT_EQ(tiers, 88);
}
