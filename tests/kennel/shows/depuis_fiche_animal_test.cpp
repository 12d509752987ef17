// From the animal form's lists: a show and a trial inserted through them
// are the animal's, whose dog the second variants show read-only.
#include "tests/kennel/animal/listes_test_support.h"
#include "tests/support/layout_check.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace listestest;
using kennel::animal::ListeExpositions;
using kennel::animal::ListeTravail;

namespace {

// The fixture adds nothing of its own. The test uses the `data`, `tables`, `ouvrir`, `formulaire`
// and `fini` members it inherits from ListesFixture.
class DepuisFicheAnimal : public ListesFixture {};

} // namespace

TEST_F(DepuisFicheAnimal, AShowAndATrialInsertedThroughItsListsAreTheAnimals)
{
    // Rex is given one town and one show class, so the show inserted later can pass both the place
    // check and the class check with "Paris (75)" and "Ouverte".
    data.animal({.id = 7, .nom = "Rex", .presence = "O"})
        .row(common::COMMUNES(), {{"LIEU", "Paris (75)"}})
        .row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}});
    // QPointer becomes null if the widget is deleted. The lists are created inside the `ouvrir`
    // callback but used after it returns.
    QPointer<ListeExpositions> expos;
    QPointer<ListeTravail> trav;
    ouvrir([&](rt::Context &ctx, QWidget &w) {
        // The animal form holds its animal in the context's buffer.
        rt::db::Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
        // The table is opened only when it is closed, so a buffer the context already holds is
        // reused.
        if (!rep.isOpen())
            rep.open();
        // The record is cleared before setting ID 7 and reading by KEY_ID, so the buffer holds
        // only Rex's row. The lists are then built against that animal.
        rep.record().clear();
        rep.setInteger("ID", 7);
        rep.get(QStringLiteral("KEY_ID"));
        expos = new ListeExpositions(ctx, &w);
        trav = new ListeTravail(ctx, &w);
        // Both lists get the same animal, and each is refreshed after being laid out.
        for (kennel::animal::ListeAnimal *l : std::initializer_list<kennel::animal::ListeAnimal *>{expos, trav}) {
            w.layout()->addWidget(l);
            l->setAnimal(7);
            l->refresh();
        }
    });
    // Each case pairs a list with the title its insert form must carry and the table that insert
    // writes to.
    struct Cas {
        rt::list::EmbeddedList *liste;
        const char *titre;
        const rt::db::TableDecl &table;
    } cas[] = {{expos, "Ajouter une exposition.", common::EXPOSITIONS()},
               {trav, "Ajout d'un concours de travail", common::TRAVAILCONCOURS()}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.titre);
        // Clicking the list's insert button is expected to open an update form. If `formulaire`
        // finds none, the ASSERT stops this case.
        c.liste->insertButton()->click();
        auto *form = formulaire<rt::form::UpdateForm>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.titre));
        testsupport::expectNothingClipped(form);
        // The dog is shown, not typed.
        EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("IDCHIEN")), nullptr);
        // The dog is looked for as any label whose trimmed text is exactly "Rex". The field's
        // object name is not known here, so no single label is fetched.
        bool nomVu = false;
        for (QLabel *l : form->findChildren<QLabel *>())
            nomVu = nomVu || l->text().trimmed() == u"Rex";
        EXPECT_TRUE(nomVu);
        auto *lieu = form->findChild<QComboBox *>(QStringLiteral("LIEU"));
        formtest::typeText(lieu->lineEdit(), "Paris (75)");
        // Only the show form has a CLASSE combo. For the trial the lookup returns null and no
        // class is typed.
        if (auto *classe = form->findChild<QComboBox *>(QStringLiteral("CLASSE")))
            formtest::typeText(classe->lineEdit(), "Ouverte");
        form->ok();
        // `fini` must report the list's call as finished; otherwise the row below would not be
        // written yet.
        ASSERT_TRUE(fini(*c.liste));
        rt::db::Table &t = tables[c.table];
        // `open` must return 0 here. A failed open would make the reads below meaningless.
        if (!t.isOpen()) {
            ASSERT_EQ(t.open(), 0);
        }
        // This fixture adds no rows to either result table. So the first row in KEY_ID order is
        // the one just inserted, and it must carry IDCHIEN 7.
        t.set(QStringLiteral("KEY_ID"));
        ASSERT_EQ(t.next(), 0);
        EXPECT_EQ(t.integer("IDCHIEN"), 7);
        EXPECT_EQ(t.text("LIEU"), "Paris (75)");
    }
}
