// The certificate launcher and the frame's confirmation request, driven as
// a user would: the pickers, the "Imprime" button, the PDF read back.
#include "kennel/reproduction/lance_certificat.h"

#include "common/procedures.h"
#include "kennel/reproduction/certificat_saillie.h"
#include "kennel/reproduction/demandes.h"
#include "runtime/date.h"
#include "runtime/list/picker.h"
#include "runtime/report/progress.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

using namespace rt::report;

namespace {

constexpr int OK = rt::msg::Ok;

// Writes each certificate to certificat.pdf in the test folder, prints unattended with silent
// progress, and answers the program's messages from a prepared list.
class LanceurCertificat : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        ui.fileName = folder.file(QStringLiteral("certificat.pdf"));
        // Female 1 and male 2, both currently held by third party 10, with two matings between
        // them: natural in 2008 and FIV in 2009.
        data.animal({.id = 1, .nom = "Perle", .sexe = "F", .presence = "O", .more = {{"LOF_NUM", "LOF 1"}}})
            .animal({.id = 2, .nom = "Rex", .sexe = "M", .presence = "O", .more = {{"LOF_NUM", "LOF 2"}}})
            .thirdParty({.id = 10, .nom = "Durand", .civilite = "M", .more = {{"TELEPHONE", "0612345678"}}})
            .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 1}, {"TIERSID", 10}, {"ACTUEL", "1"}})
            .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 2}, {"TIERSID", 10}, {"ACTUEL", "1"}})
            .row(common::SAILLIES(), {{"ID", 1}, {"IDCHIENNE", 1}, {"IDMALEREPRODUCTEUR", 2}, {"MODESAILLIE", "Naturelle"},
                                      {"DATESAILLIE", rt::date::fromQDate(QDate(2008, 1, 2))}})
            .row(common::SAILLIES(), {{"ID", 2}, {"IDCHIENNE", 1}, {"IDMALEREPRODUCTEUR", 2}, {"MODESAILLIE", "FIV"},
                                      {"DATESAILLIE", rt::date::fromQDate(QDate(2009, 11, 23))}});
    }

    // Waits until context n shows a Picker whose list has loaded; after a failed wait it returns
    // whatever was last found, possibly null.
    rt::list::Picker *picker(int n)
    {
        rt::list::Picker *p = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            p = qobject_cast<rt::list::Picker *>(contexts.find(n)->window());
            return p && p->browser().hasRows();
        }));
        return p;
    }

    testsupport::KennelData data;
    rt::Contexts contexts;
    Unattended ui;
    SilentProgress progress;
    testsupport::MessageAnswers answers;
};

} // namespace

TEST_F(LanceurCertificat, ImprimeWaitsForBothAnimalsThenPrintsThePairsLatestMating)
{
    // The launcher runs in its own context; n identifies it for finding its window.
    const int n = contexts.start([this](rt::Context &c) {
        return kennel::reproduction::Lance_Imprime_Certificat_Saillie(c, kennel::impression::Sortie{&ui, &progress});
    });
    QWidget *w = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = contexts.find(n)->window()) && w->isVisible(); }));
    testsupport::expectNothingClipped(w);
    auto *imprime = w->findChild<QPushButton *>("BUTTONIMPRESSION");
    EXPECT_EQ(imprime->text(), "Imprime");
    EXPECT_FALSE(imprime->isEnabled());
    w->findChild<QPushButton *>("BUTTONMALE")->click();
    rt::list::Picker *p = picker(n);
    ASSERT_TRUE(p);
    // Rex is the only male offered, so selecting the first row picks him.
    p->selectButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->findChild<QLabel *>("NOMCOMPLETPERE")->text() == "Rex"; }));
    EXPECT_FALSE(imprime->isEnabled());
    w->findChild<QPushButton *>("BUTTONFEMELLE")->click();
    p = picker(n);
    ASSERT_TRUE(p);
    p->selectButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imprime->isEnabled(); }));
    EXPECT_EQ(w->findChild<QLabel *>("NOMCOMPLETMERE")->text(), "Perle");

    // The answer is registered before the click so that the message shown once printing ends is
    // accepted.
    answers.answer(OK, QString::fromUtf8("Vérifiez, complétez et signez le formulaire"));
    imprime->click();
    // One shown message marks the end of printing; up to 20 s are allowed for writing the PDF.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1u; }, 20000));
    const QString t = testsupport::pdfText(ui.fileName);
    // Year "09" and the artificial mark come from the FIV mating of 2009, the pair's later one,
    // not from the 2008 natural mating.
    EXPECT_TRUE(t.contains(QRegularExpression(QString::fromUtf8("Année\\s+09")))) << qPrintable(t);
    EXPECT_TRUE(t.contains(QRegularExpression("X\\s+Artificielle")));
    w->findChild<QPushButton *>("FERMERBUTTON")->click();
    // Closing the frame ends its context.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }));
}

TEST_F(LanceurCertificat, APairWithoutMatingPrintsTheAnimalsWithDateAndModeBlank)
{
    // Nala has an owner but no mating with Rex.
    data.animal({.id = 3, .nom = "Nala", .sexe = "F", .presence = "O", .more = {{"LOF_NUM", "LOF 3"}}})
        .row(common::REPROD_PROP(), {{"ID", 3}, {"IDCHIEN", 3}, {"TIERSID", 10}, {"ACTUEL", "1"}});
    answers.answer(OK, QString::fromUtf8("Vérifiez, complétez et signez le formulaire"));
    bool fini = false;
    // The coroutine awaits the print for male 2 and female 3, then raises fini, because this call
    // has no window to wait on.
    contexts.start([&](rt::Context &c) -> rt::Task<> {
        return [](rt::Context &c, kennel::impression::Sortie s, bool *f) -> rt::Task<> {
            co_await kennel::reproduction::imprimerCertificatCouple(c, 2, 3, s);
            *f = true;
        }(c, kennel::impression::Sortie{&ui, &progress}, &fini);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fini; }, 20000));
    const QString t = testsupport::pdfText(ui.fileName);
    // Names are printed in capitals.
    EXPECT_TRUE(t.contains("NALA"));
    EXPECT_TRUE(t.contains("REX"));
    // With no mating, no year digits follow "Année" and neither mode is marked.
    EXPECT_FALSE(t.contains(QRegularExpression(QString::fromUtf8("Année\\s+\\d"))));
    EXPECT_FALSE(t.contains(QRegularExpression("X\\s+(Naturelle|Artificielle)")));
}

TEST_F(LanceurCertificat, TheMenusConfirmationRequestAsksForTheAnimalFirst)
{
    const int n = contexts.start([this](rt::Context &c) {
        return kennel::reproduction::Impression_Demande_Confirmation_Choix(c, kennel::impression::Sortie{&ui, &progress});
    });
    rt::list::Picker *p = picker(n);
    ASSERT_TRUE(p);
    EXPECT_FALSE(QFile::exists(ui.fileName));
    p->browser().select(1); // Rex, after Perle
    answers.answer(OK, QString::fromUtf8("Vérifiez, complétez et signez le formulaire"));
    p->selectButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 20000));
    const QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains("LOF 2")) << qPrintable(t);
    // The stored phone number is printed in dotted pairs.
    EXPECT_TRUE(t.contains("06.12.34.56.78"));
}
