// The completion of a new animal's register entry, driven from the real
// animal form as the user meets it: the producer as supplier, OK that only
// checks, the close box that hands over a complete entry and refuses an
// incomplete one, the one entry written with the animal, a close-down; and
// a producer that no longer exists, called as the animal form calls it.
#include "kennel/register/complement_livrees.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/module_state.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using kennel::FicheComplementLivreES;
using kennel::FicheReproducteur;

namespace {

const int OK = rt::msg::Ok;

class Completion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::form::clearHistoryRecords();
        kennel::clearAnimalFormState();
        data.codes(common::RACES(), {"Beagle"})
            .thirdParty({.id = 3, .nom = "DUPONT", .more = {{"PRENOM", "Jean"}, {"ADRESSE", "1 rue Haute"}}});
    }
    void TearDown() override { contexts.reset(); }

    // A new present animal of producer 3, OK pressed: the completion opens.
    FicheComplementLivreES *saveNewAnimal()
    {
        call = formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reproducteurs")); },
            rt::request::Insert, [](rt::Context &ctx) {
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
                EXPECT_EQ(t.open(), 0);
                t.record().clear();
                t.record().clearMemos();
            });
        animal = formtest::window<FicheReproducteur>(*contexts, *call);
        EXPECT_NE(animal, nullptr);
        if (!animal)
            return nullptr;
        for (auto [name, text] : {std::pair{"NOM", "Perle"}, {"RACE", "Beagle"}, {"IDENTIFICATION_NUM", "250111"},
                                  {"DATENAISSANCE", "01/02/2020"}, {"PRODUCTEURID", "3"}})
            EXPECT_TRUE(formtest::typeInto(animal, name, QString::fromLatin1(text))) << name;
        animal->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        rt::Context *ctx = contexts->find(call->context);
        FicheComplementLivreES *c = nullptr;
        EXPECT_TRUE(testsupport::waitUntil([&] {
            c = ctx ? dynamic_cast<FicheComplementLivreES *>(ctx->window()) : nullptr;
            return c && c->isVisible();
        }));
        return c;
    }
    static QString shown(QWidget *f, const char *name)
    {
        auto *l = f->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    qint64 entries() { return data.table(common::LIVREES()).records(); }

    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
    std::shared_ptr<formtest::Call> call;
    FicheReproducteur *animal = nullptr;
};

} // namespace

TEST_F(Completion, TheProducerIsTheSupplierAndOnlyACompleteEntryIsWrittenWithTheAnimal)
{
    FicheComplementLivreES *c = saveNewAnimal();
    ASSERT_NE(c, nullptr);
    testsupport::expectNothingClipped(c);
    EXPECT_EQ(c->windowTitle(), "MAJ du registre E/S");
    EXPECT_EQ(c->record().integer("FOURNISSEURID"), 3);
    EXPECT_EQ(shown(c, "FOURNISSEURID_NOM"), "DUPONT");
    EXPECT_EQ(shown(c, "FOURNISSEURID_ADRESSE"), "1 rue Haute");
    auto *qualite = c->findChild<QLineEdit *>(QStringLiteral("QUALITEFOURNISSEUR"));
    ASSERT_NE(qualite, nullptr);
    EXPECT_EQ(qualite->text(), "");
    EXPECT_EQ(c->findChild<QPushButton *>(QStringLiteral("CANCEL")), nullptr);

    // OK names what the entry lacks; the close box refuses an incomplete
    // entry. The form stays, the focus on the field.
    answers.answer(OK, QStringLiteral("Qualité fournisseur obligatoire"));
    c->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    formtest::settle();
    EXPECT_EQ(QApplication::focusWidget(), qualite);
    c->findChild<QLineEdit *>(QStringLiteral("NOM"))->setFocus();
    answers.answer(OK, QStringLiteral("Fermeture interdite"));
    c->close();
    formtest::settle();
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), qualite);
    EXPECT_FALSE(call->done);
    EXPECT_EQ(entries(), 0);

    // A complete entry: OK checks and does nothing more, the close box
    // hands the entry over and the animal form writes it.
    formtest::typeText(qualite, QStringLiteral("Elevage voisin")); // any text
    c->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    formtest::settle();
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(call->done);
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(qualite->text(), "Elevage voisin");
    c->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    rt::db::Table &les = data.table(common::LIVREES());
    ASSERT_EQ(les.records(), 1);
    les.set(-1);
    ASSERT_EQ(les.next(), 0);
    EXPECT_EQ(les.integer("FOURNISSEURID"), 3);
    EXPECT_EQ(les.text("QUALITEFOURNISSEUR"), "Elevage voisin");
    EXPECT_EQ(les.text("FICHIERORIGINE"), "R");
    EXPECT_EQ(les.integer("IDCHIEN"), 1);
    EXPECT_EQ(les.text("NOM"), "Perle");
}

TEST_F(Completion, ACloseDownEndsItAndTheAnimalFormTakesItsCancelPath)
{
    FicheComplementLivreES *c = saveNewAnimal();
    ASSERT_NE(c, nullptr);
    // The animal form's own cancel question, once the completion has ended.
    answers.answer(rt::msg::Yes, QStringLiteral("Voulez-vous vraiment annuler"));
    contexts->closeDown(64, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(data.table(common::REPRODUCTEURS()).records(), 0);
}

TEST_F(Completion, AProducerThatNoLongerExistsShowsEmptyLines)
{
    auto c = formtest::start(
        *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("ComplementLivreES")); },
        rt::request::Select, [](rt::Context &ctx) {
            // As the animal form leaves them: the animal, the entry primed.
            rt::db::TableSet &set = ctx.local<rt::db::TableSet>();
            set[common::REPRODUCTEURS()].setInteger("PRODUCTEURID", 99);
            rt::db::Table &les = set[common::LIVREES()];
            les.record().clear();
            les.setText("NOM", "Perle");
            les.setInteger("IDCHIEN", 5);
        });
    auto *f = formtest::window<FicheComplementLivreES>(*contexts, *c);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->record().integer("FOURNISSEURID"), 99);
    EXPECT_EQ(shown(f, "FOURNISSEURID_NOM"), "");
    EXPECT_EQ(shown(f, "FOURNISSEURID_VILLE"), "");
    contexts->closeDown(64, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return c->done; }));
    EXPECT_EQ(c->response, rt::response::Cancelled);
    EXPECT_EQ(entries(), 0);
}
