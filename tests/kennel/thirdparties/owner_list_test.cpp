// An owner added from a breeding animal's owners list, offscreen as the
// animal form holds the list: the link form, the third-party picker moved
// into from the owner id, the link written and the client made an owner.
#include "kennel/thirdparties/maj_reprod_tiers.h"
#include "runtime/list/picker.h"
#include "tests/kennel/animal/listes_test_support.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"

#include <QTest>

using namespace listestest;
using kennel::FicheLiaison;
using kennel::animal::ListeProprietaires;

namespace {

class OwnersOfAnAnimal : public ListesFixture {
protected:
    void SetUp() override
    {
        ListesFixture::SetUp();
        data.thirdParty({.id = 1, .nom = "AUBERT"})
            .thirdParty({.id = 2, .nom = "BLANC", .more = {{"CLIENT", "1"}}})
            .animal({.id = 7, .nom = "Rex", .sexe = "M"});
        ouvrir([this](rt::Context &ctx, QWidget &w) {
            // The animal form's buffer holds the animal whose owners are listed.
            rt::db::Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
            rep.open();
            rep.record().clear();
            rep.setInteger("ID", 7);
            rep.get("KEY_ID");
            props = new ListeProprietaires(ctx, &w);
            w.layout()->addWidget(props);
            props->setAnimal(7);
            props->refresh();
        });
    }
    // The picker the link form opened, once it shows.
    rt::list::Picker *picker()
    {
        rt::list::Picker *p = nullptr;
        testsupport::waitUntil([&] {
            p = h.ctx ? qobject_cast<rt::list::Picker *>(h.ctx->window()) : nullptr;
            return p && p->isVisible();
        });
        QTest::qWait(50);
        return p;
    }
    // Moving into the owner id, as Tab from its button does.
    void intoTheOwner(FicheLiaison *f)
    {
        testsupport::waitUntil([&] { return f->isActiveWindow(); });
        formtest::settle();
        auto *button = formtest::control<QPushButton>(f, "choisirProprietaire");
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Tab);
    }
    int links()
    {
        Table &t = data.table(common::REPROD_PROP());
        int n = 0;
        for (int rc = t.set(QStringLiteral("KEY_ID")); rc == 0 && t.next() == 0;)
            ++n;
        return n;
    }
    QString ownerFlag(int id)
    {
        Table &t = data.table(common::TIERS());
        t.record().clear();
        t.setInteger("ID", id);
        return t.get("KEY_ID") == 0 ? rt::db::trimRight(t.text("PROPRIETAIRE")) : QStringLiteral("?");
    }

    QPointer<ListeProprietaires> props;
};

} // namespace

TEST_F(OwnersOfAnAnimal, AClientChosenThroughTheThirdPartyPickerBecomesTheAnimalsOwnerACancelChangesNothing)
{
    ASSERT_TRUE(props);
    ASSERT_EQ(colonne(*props, 2), QStringList());

    // Cancelled in the picker, then in the form: no link, no flag.
    QTest::mouseClick(props->insertButton(), Qt::LeftButton);
    FicheLiaison *f = formulaire<FicheLiaison>();
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    intoTheOwner(f);
    rt::list::Picker *p = picker();
    ASSERT_TRUE(p);
    p->browser().select(1); // BLANC
    p->cancelButton()->click();
    f = formulaire<FicheLiaison>();
    ASSERT_TRUE(f);
    formtest::settle();
    EXPECT_EQ(formtest::control<QLineEdit>(f, "idTiers")->text().toInt(), 0);
    QTest::mouseClick(formtest::control<QPushButton>(f, "annuler"), Qt::LeftButton);
    ASSERT_TRUE(fini(*props));
    EXPECT_EQ(links(), 0);
    EXPECT_EQ(ownerFlag(2), "");
    EXPECT_EQ(colonne(*props, 2), QStringList());

    // Chosen: the link of animal 7 to the client, who is an owner now.
    QTest::mouseClick(props->insertButton(), Qt::LeftButton);
    f = formulaire<FicheLiaison>();
    ASSERT_TRUE(f);
    EXPECT_EQ(formtest::control<QLineEdit>(f, "idChien")->text().toInt(), 7);
    intoTheOwner(f);
    p = picker();
    ASSERT_TRUE(p);
    ASSERT_EQ(testsupport::pageTexts(p->browser(), QStringLiteral("NOM")), (QStringList{"AUBERT", "BLANC"}));
    p->browser().select(1);
    p->selectButton()->click();
    f = formulaire<FicheLiaison>();
    ASSERT_TRUE(f);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f->isActiveWindow(); }));
    formtest::settle();
    EXPECT_EQ(formtest::control<QLineEdit>(f, "idTiers")->text().toInt(), 2);
    EXPECT_EQ(f->ownerName(), "BLANC");
    QTest::mouseClick(formtest::control<QPushButton>(f, "ok"), Qt::LeftButton);
    ASSERT_TRUE(fini(*props));
    ASSERT_EQ(links(), 1);
    Table &t = data.table(common::REPROD_PROP());
    t.record().clear();
    t.setInteger("ID", 1);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    EXPECT_EQ(t.integer("IDCHIEN"), 7);
    EXPECT_EQ(t.integer("TIERSID"), 2);
    EXPECT_EQ(ownerFlag(2), "1");
    EXPECT_EQ(ownerFlag(1), "");
    EXPECT_EQ(colonne(*props, 2), QStringList({"BLANC"}));
}
