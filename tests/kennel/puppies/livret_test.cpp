// The puppy booklet: its weight graph as a description, the care and
// feeding lines read from the tables, and both pages through Unattended
// (the booklet's texts read back, one picture fewer without weighings, the
// pedigree page after it, the question of the breed documents), a preview
// closed (no pedigree page, no question) and "Cancel".
#include "kennel/puppies/livret.h"

#include "common/program_globals.h"
#include "runtime/report/progress.h"
#include "tests/kennel/puppies/puppies_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/painted_text.h"
#include "tests/support/pdf_tools.h"

#include <QDir>
#include <QPainter>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QProcess>

using namespace puppytest;
using namespace rt::report;
using kennel::pesees::Pesee;

namespace {

using IssueRun = puppytest::Issue<Result>;

// Same driver as the other report tests: reads the puppy, awaits the booklet, records the result
// and response, and sets fini last.
rt::Task<> lancer(rt::Context &c, qint32 id, kennel::impression::Sortie sortie, IssueRun *issue)
{
    lireChiot(c, id);
    issue->result = co_await kennel::Impression_Livret_Chiots(c, id, sortie);
    issue->reponse = c.GLOBALRESPONSE;
    issue->fini = true;
}

// Each file dialog answers the next name.
struct Fichiers : Unattended {
    QStringList noms;
    void askFileName(Target, std::function<void(QString)> done) override
    {
        ++fileDialogs;
        done(noms.isEmpty() ? QString() : noms.takeFirst());
    }
};

// Opening the progress window immediately calls onCancel when one is set, as if the user pressed
// Cancel at once.
struct Annulee : SilentProgress {
    void openWindow(const QString &, const QString &, const QString &, const QString &) override
    {
        if (onCancel)
            onCancel();
    }
};

// Counts the images in a PDF from pdfimages -list: the non-empty output lines minus its two header
// lines. For example, four lines give 2 images.
int images(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished();
    return int(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) - 2;
}

class Livret : public PuppyFixture {
protected:
    void SetUp() override
    {
        PuppyFixture::SetUp();
        setSetting(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
        setSetting(QStringLiteral("EMAIL"), QStringLiteral("val@example.fr"));
        setSetting(QStringLiteral("TELEPHONE_FIXE"), QStringLiteral("0134567890"));
        // Bella is the dam with hips "a" and elbows "1" (read as HD-A/ED-B) and DNA code "A"
        // (deposited); her sire 30 is Grand des Bois and her dam 99 has no record.
        data.animal({.id = 10, .nom = "Bella", .sexe = "F", .pere = 30, .mere = 99, .naissance = jour(2004, 5, 6),
                     .hanches = "a", .coudes = "1", .more = {{"IDENTIFICATION_NUM", "2502698"}, {"ADNRESULTPERE", "A"}}});
        data.animal({.id = 11, .nom = "Max", .sexe = "M"});
        data.animal({.id = 30, .nom = "Grand", .sexe = "M", .affixe = "des Bois"});
        // Litter 3 has 3 males and 2 females, so the female Rose gets 3 brothers and 1 sister,
        // because she is not counted among her sisters.
        data.row(common::MISESBAS(), {{"ID", 3}, {"NBMALES", 3}, {"NBFEMELLES", 2}});
        data.puppy({.id = 5, .nom = "Rose", .sexe = "F", .mere = 10, .pere = 11,
                    .more = {{"AFFIXE", "du Val"}, {"RACE", "Beagle"}, {"DATENAISSANCE", jour(2008, 3, 12)},
                             {"ID_MISEBAS", 3}, {"LOF_DOSSIER_NUM", "123456/0"}, {"COULEURCOLLIER", "rouge"},
                             {"NOMCOMPLETMERE", "Bella"}, {"NOMCOMPLETPERE", "Max"}}});
        // Puppy 6 has no weighings, no parents and no care, which the tests use as the bare
        // booklet.
        data.puppy({.id = 6, .nom = "Roc", .sexe = "M", .more = {{"RACE", "Beagle"}}});
        // The weighings are added out of date order; the 350 g weighing on the birth date is the
        // one the booklet reports as birth weight.
        pesee(5, jour(2008, 3, 20), 900);
        pesee(5, jour(2008, 3, 12), 350);
        data.care({.id = 1, .chien = 5, .origine = "C", .date = jour(2008, 4, 1), .pathologie = "Vermifuge",
                   .more = {{"TYPESOIN", "Vermifuge"}, {"SOIGNANT", "Dr Vet"}}});
        // Care 2 has origin R under number 5 (the dam's care), so neither its text nor its carer
        // "Autre" may reach the booklet.
        data.care({.id = 2, .chien = 5, .origine = "R", .date = jour(2008, 4, 2), .pathologie = "Vermifuge de Bella",
                   .more = {{"TYPESOIN", "Vermifuge"}, {"SOIGNANT", "Autre"}}});
        data.row(common::ALIMENTATION(), {{"ID", 1}, {"IDCHIEN", 5}, {"FICHIERORIGINE", "C"}, {"TYPEALIMENTATION", "Croquettes"},
                                          {"RATIONDISTRIBUEE", 120}, {"NB_REPAS", 3}});
    }
    void TearDown() override
    {
        common::SKIP_PREVISUALISATION.clear();
        PuppyFixture::TearDown();
    }
    IssueRun imprimer(qint32 id, bool imprime, ProgressView *vue = nullptr)
    {
        // The preview goes to a PDF; imprime decides whether the preview prints or is closed
        // without printing.
        ui.previewTarget = Target::Pdf;
        ui.previewPrints = imprime;
        IssueRun issue;
        // A caller-supplied progress view, such as Annulee, replaces the silent one.
        ProgressView *p = vue ? vue : &progress;
        contexts->start([&, p, id](rt::Context &c) { return lancer(c, id, kennel::impression::Sortie{&ui, p}, &issue); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return issue.fini; }, 20000));
        return issue;
    }
    Fichiers ui;
    SilentProgress progress;
};

} // namespace

TEST(LivretGraphe, DateOrderLabelsAndTheAxisAbove2500)
{
    // Dates are day numbers: 80010 is later than 79998, so after sorting by date the first marker
    // is the 350 g weighing. With every weight under 2500 the y axis ends between 2500 and 2700.
    rt::chart::Description d = kennel::livret::grapheLivret({{80010, 900, 0, 1}, {79998, 350, 0, 2}});
    EXPECT_EQ(d.title, u("Relevés du poids au cours du premier mois"));
    ASSERT_EQ(d.xTicks.size(), 2u);
    EXPECT_EQ(d.markers[0].at.y(), 350);
    const rt::date::Ymd j = rt::date::toYmd(79998);
    // The tick label is day then month, separated by " / ", without zero padding.
    EXPECT_EQ(d.xTicks[0].label, QStringLiteral("%1 / %2").arg(j.day).arg(j.month));
    EXPECT_GE(d.y.max, 2500);
    EXPECT_LT(d.y.max, 2700);
    EXPECT_EQ(d.texts[0].text, "Date");
    EXPECT_EQ(d.texts[1].text, "Poids");
    // With weights of 3000 and 4100 the axis grows past 4100 and the last y tick sits at 4000 or
    // above.
    d = kennel::livret::grapheLivret({{1, 3000, 0, 1}, {2, 4100, 0, 2}});
    EXPECT_GT(d.y.max, 4100) << "a weight above 2500 g stays inside the graph";
    EXPECT_GE(d.yTicks.back().at, 4000);
}

// At the booklet's size the graph's texts stand apart: "Date" under the
// dates, never over them, from one weighing to a month of them.
TEST(LivretGraphe, ItsTextsStandApart)
{
    // The booklet's graph size in pixels, painted below at 96 dpi.
    const QSize taille(1176, 312);
    // Cases from 1 to 31 weighings on consecutive days from 1 October 2024, with weights of 300 g
    // plus 40 g per day.
    for (int n : {1, 2, 8, 31}) {
        SCOPED_TRACE(n);
        std::vector<kennel::pesees::Pesee> liste;
        for (int i = 0; i < n; ++i)
            liste.push_back({rt::date::fromYmd(2024, 10, 1 + i), 300 + 40 * i, 0, i});
        const rt::chart::Description d = kennel::livret::grapheLivret(liste);
        // paintedTexts records the rectangle of every text drawn when the description is painted
        // at this size.
        const auto textes = testsupport::paintedTexts(taille, 96, [&](QPainter &p) { rt::chart::paint(p, d, taille); });
        ASSERT_FALSE(textes.empty());
        testsupport::expectTextsApart(textes, QRectF(QPointF(0, 0), QSizeF(taille)));
        // A label pushed to the chart's edge still stands on its white
        // ground, not on a frame that hides its first figure.
        const QImage image = rt::chart::render(d, taille);
        // The top-left pixel of each text's rectangle must be white in the rendered image.
        for (const testsupport::PaintedText &t : textes) {
            const QPoint coin = t.rect.topLeft().toPoint();
            EXPECT_EQ(image.pixelColor(coin), QColor(Qt::white)) << t.text.toStdString() << " at " << coin.x();
        }
        // The weights end left of their tick marks: from the y axis (the
        // most inked column of the left third) leftwards along a label's
        // middle row, the ink is the tick's alone.
        auto encre = [&](int x, int y) { return image.pixelColor(x, y).lightness() < 128; };
        // The y axis is taken as the column with the most dark pixels (lightness below 128) in the
        // left third of the image.
        int axe = 0, plusEncre = 0;
        for (int x = 0; x < image.width() / 3; ++x) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                n += encre(x, y);
            if (n > plusEncre)
                plusEncre = n, axe = x;
        }
        for (const testsupport::PaintedText &t : textes) {
            bool nombre = false;
            t.text.toInt(&nombre);
            // Only numeric labels standing left of the axis are weight labels; dates and titles
            // are skipped.
            if (!nombre || t.rect.left() > axe)
                continue;
            // From the axis, each of the three middle rows of the label is walked leftwards while
            // ink continues. The leftmost x reached is where the tick starts, and the label's
            // right edge must lie left of it.
            int debutTrait = axe;
            for (int y = int(t.rect.center().y()) - 1; y <= int(t.rect.center().y()) + 1; ++y) {
                int x = axe;
                while (x > 0 && encre(x - 1, y))
                    --x;
                debutTrait = std::min(debutTrait, x);
            }
            EXPECT_LT(t.rect.right(), debutTrait) << t.text.toStdString() << " runs into its tick";
        }
    }
}

TEST_F(Livret, TheCareAndFeedingLinesOfThePuppyOnly)
{
    // The care and feeding tables are opened directly so lireQueues can read puppy 5's lines
    // without a report.
    rt::db::TableSet t;
    t[common::SOINS_ALIAS_2()].open();
    t[common::ALIMENTATION()].open();
    const kennel::livret::Queues q = kennel::livret::lireQueues(t, 5);
    // Two lines: the worming heading and the Dr Vet worming. The R care under number 5 is left
    // out.
    ASSERT_EQ(q.soins.size(), 2u);
    EXPECT_EQ(q.soins[1].soigneur, "Dr Vet") << "an animal's care under the puppy's number is not listed";
    ASSERT_EQ(q.alimentation.size(), 1u);
    // The ration is returned as text.
    EXPECT_EQ(q.alimentation[0].ration, "120");
}

TEST_F(Livret, BothPagesThenTheQuestion)
{
    // The first dialog gets the booklet's file and the second the pedigree's.
    ui.noms = {folder.file("livret.pdf"), folder.file("pedigree.pdf")};
    // Answering No to the breed documents question means no document is printed after the
    // pedigree.
    answers.answer(rt::msg::No, u("Voulez-vous imprimer les documents|| de description et de conseils?"));
    const IssueRun issue = imprimer(5, true);
    EXPECT_EQ(issue.reponse, 1);
    // Two previews: the booklet and then the pedigree page.
    EXPECT_EQ(ui.previews, 2);
    const QString t = testsupport::pdfText(folder.file("livret.pdf")).simplified();
    // Among the expected texts, the phone 0134567890 is printed in dotted pairs, and the dam's
    // line shows her sire with an empty place for her missing dam.
    for (const char *attendu :
         {"Livret de", "Rose du Val", "val@example.fr", "01.34.56.78.90",
          "Je me nomme Rose du Val. Je suis une petite femelle Beagle née le 12/03/2008.",
          "A la naissance, je pesais 350 grammes et l'on m'a mis le collier rouge", "J'ai 3 frères et 1 soeur.",
          "Maman a été radiographiée", "HD-A/ED-B.", "Son ADN a été déposé.",
          "(Grand des Bois / )", "Née le 06/05/2004 - ID : 2502698", "J'ai déjà reçu le(s) vermifuge(s) suivant(s) :",
          "Dr Vet", "Croquettes", "Je suis inscrite au LOF."})
        EXPECT_TRUE(t.contains(u(attendu))) << attendu;
    EXPECT_FALSE(t.contains("Autre"));
    EXPECT_EQ(testsupport::pdfInfo(folder.file("livret.pdf")).value("Subject"), "Impression_Livret_Chiots");
    EXPECT_TRUE(testsupport::pdfText(folder.file("pedigree.pdf")).contains(u("Pédigrée de")));
    // The image count with a weight graph is the baseline for the puppy without weighings.
    const int avecPesees = images(folder.file("livret.pdf"));

    // A puppy without weighings: no graph. Yes to the question: the
    // documents of its breed, missing here, are each told.
    ui.noms = {folder.file("sans.pdf"), folder.file("pedigree2.pdf")};
    // Yes to the question, then one Ok for each missing document, Descriptif.doc before
    // Conseils.doc.
    answers.answer(rt::msg::Yes)
        .answer(rt::msg::Ok, u("Ressources\\Beagle\\Descriptif.doc * | n'est pas présent!"))
        .answer(rt::msg::Ok, u("Ressources\\Beagle\\Conseils.doc * | n'est pas présent!"));
    imprimer(6, true);
    // Exactly one image fewer: the missing graph.
    EXPECT_EQ(images(folder.file("sans.pdf")), avecPesees - 1);
}

TEST_F(Livret, APreviewClosedPrintsNoPedigreeAndAsksNothingCancelAnswersCancelled)
{
    // With SKIP_PREVISUALISATION set and the preview closed without printing, only the booklet is
    // previewed: no pedigree page and no question.
    common::SKIP_PREVISUALISATION = QStringLiteral("1");
    IssueRun issue = imprimer(5, false);
    EXPECT_EQ(issue.reponse, 1);
    EXPECT_EQ(ui.previews, 1) << "always previewed, the pedigree page not";
    EXPECT_TRUE(answers.shown().empty());

    // Cancelling at the progress window answers Cancelled. The preview count is not reset between
    // runs, so staying at 1 means this run reached no preview.
    Annulee annulee;
    issue = imprimer(5, true, &annulee);
    EXPECT_EQ(issue.reponse, rt::response::Cancelled);
    EXPECT_EQ(ui.previews, 1);
}

TEST_F(Livret, TheExplanationsWindowSaysItsTextsWordForWordAndItsFermerHasItsPicture)
{
    // Opens the CriteresLivret form in its own context and checks the window it shows.
    auto call = formtest::start(*contexts, kennel::CriteresLivret, 0);
    rt::Context *ctx = contexts->find(call->context);
    ASSERT_TRUE(ctx && ctx->window());
    QWidget *w = ctx->window();
    EXPECT_EQ(w->windowTitle(), u("Explications sur le livret des chiots"));
    // No widget in the window may have its text clipped.
    testsupport::expectNothingClipped(w);
    QStringList textes;
    for (QLabel *l : w->findChildren<QLabel *>())
        textes << l->text();
    EXPECT_TRUE(textes.join('\n').contains(
        u("utilisé dans le programme. A partir de la version 6.21, la gestion des races par le menu \"Paramètres\" "
          "crée automatiquement le sous-répertoire.")));
    EXPECT_TRUE(textes.join('\n').contains("https://www.centrale-canine.fr"));
    // The Fermer button is found by object name; clicking it ends the call, which the wait then
    // confirms.
    auto *fermer = w->findChild<QPushButton *>("Fermer");
    EXPECT_FALSE(fermer->icon().isNull()); // its picture, close-icon_32.jpg
    fermer->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
}

TEST_F(Livret, PicturesFromTheProgramFolderWhenPresentAndPlainNamesOnly)
{
    // Baseline with puppy 6 and no Images folder in the program folder.
    ui.noms = {folder.file("nu.pdf"), folder.file("p1.pdf")};
    answers.answer(rt::msg::No);
    imprimer(6, true);
    const int sans = images(folder.file("nu.pdf"));

    // The same small green image is saved as the avatar, as the background and as secret.jpg one
    // level above Images.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(QDir().mkpath(folder.file("Images")));
    ASSERT_TRUE(img.save(folder.file("Images/avatar.jpg")));
    ASSERT_TRUE(img.save(folder.file("Images/fond_fact.jpg")));
    ASSERT_TRUE(img.save(folder.file("secret.jpg")));
    ui.noms = {folder.file("avec.pdf"), folder.file("p2.pdf")};
    answers.answer(rt::msg::No);
    imprimer(6, true);
    // The avatar and the background add exactly two images.
    EXPECT_EQ(images(folder.file("avec.pdf")), sans + 2) << "the avatar and the background";

    // A photo name that is not a plain file name is not read.
    rt::db::Table &t = data.table(common::CHIOTS());
    t.record().clear();
    t.setInteger("ID", 6);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    t.setText("PHOTO", "../secret.jpg");
    ASSERT_EQ(t.put(), 0);
    ui.noms = {folder.file("chemin.pdf"), folder.file("p3.pdf")};
    answers.answer(rt::msg::No);
    imprimer(6, true);
    // With that PHOTO set, only the background is added: the photo is not read and the avatar is
    // not drawn either.
    EXPECT_EQ(images(folder.file("chemin.pdf")), sans + 1) << "the background only";
}
