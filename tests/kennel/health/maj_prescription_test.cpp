// The prescription line form as the care forms call it, offscreen: the line
// takes its care from the SOINS buffer, its medicine from the chooser.
#include "kennel/health/maj_prescription.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/health/health_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using rt::list::Picker;
using rt::msg::Button;

namespace {

// Holds one prescription line as lines() reads it back, trimmed, so that whole vectors can be
// compared with the defaulted ==.
struct Ligne {
    QString nom;
    qint64 soin, chien;
    QString origine, posologie;
    bool operator==(const Ligne &) const = default;
};

class Prescription : public testsupport::HealthWindows {
protected:
    void SetUp() override
    {
        HealthWindows::SetUp();
        // Two medicines for the chooser, and puppy 3, whose name the form shows for the care.
        data.row(common::MEDICAMENTS(), {{"NOM", "Aspirine"}}).row(common::MEDICAMENTS(), {{"NOM", "Baytril"}});
        data.puppy({.id = 3, .nom = "Alto", .sexe = "M"});
    }
    // An insert as a care form asks it: the care of puppy 3 in the SOINS
    // buffer, a line buffer holding another care's number.
    rt::form::UpdateForm *insert()
    {
        // The SOINS buffer holds care 7 of puppy 3 with origin "C". The line buffer holds IDSOIN
        // 99, so a line that ends up with 7 shows the form took the care from SOINS and not from
        // its own buffer.
        return start<rt::form::UpdateForm>(QStringLiteral("MAJ_Prescription"), rt::request::Insert, [](rt::Context &ctx) {
                rt::db::TableSet &t = ctx.local<rt::db::TableSet>();
                t[common::SOINS()].record().clear();
                t[common::SOINS()].setInteger("ID", 7);
                t[common::SOINS()].setInteger("IDCHIEN", 3);
                t[common::SOINS()].setText("FICHIERORIGINE", QStringLiteral("C"));
                t[common::MEDOCPRECRIPTION()].record().clear();
                t[common::MEDOCPRECRIPTION()].setInteger("IDSOIN", 99);
            });
    }
    // "Choisir ...", then the chooser chooses `name` or (empty) is closed.
    void choose(rt::form::UpdateForm *f, const QString &name)
    {
        // Waits until the picker is the call context's window, is visible, and has rows loaded,
        // because selecting before then would find no rows.
        formtest::control<QPushButton>(f, "choisir")->click();
        Picker *p = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            p = formtest::window<Picker>(contexts, *call_);
            return p && p->isVisible() && p->browser().hasRows();
        }));
        if (name.isEmpty()) {
            p->cancelButton()->click();
        } else {
            const auto &page = p->browser().page();
            // Selects the row whose trimmed NOM equals `name`. If no row matches, the picker keeps
            // its current selection.
            for (size_t i = 0; i < page.size(); ++i)
                if (page[i].records[0].text("NOM").trimmed() == name)
                    p->browser().select(int(i));
            p->selectButton()->click();
        }
        // The choice is complete once the update form is back as the context's window; settle()
        // then lets the form take in the chosen medicine.
        ASSERT_TRUE(testsupport::waitUntil([&] { return formtest::window<rt::form::UpdateForm>(contexts, *call_) == f; }));
        formtest::settle();
    }
    std::vector<Ligne> lines()
    {
        rt::db::Table &t = data.table(common::MEDOCPRECRIPTION());
        std::vector<Ligne> out;
        t.set(-1);
        while (t.next() == 0)
            out.push_back({t.text("NOM").trimmed(), t.integer("IDSOIN"), t.integer("IDCHIEN"),
                           t.text("FICHIERORIGINE").trimmed(), t.text("POSOLOGIE").trimmed()});
        return out;
    }
};

} // namespace

TEST_F(Prescription, ANewLineTakesTheCaresNumberAndOnlyAChosenMedicine)
{
    rt::form::UpdateForm *f = insert();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Ajout d'un enregistrement.");
    testsupport::expectNothingClipped(f);
    // The label shows 7, the care in SOINS, and not the 99 left in the line buffer.
    EXPECT_EQ(formtest::control<QLabel>(f, "IDSOIN")->text().trimmed(), "7");
    EXPECT_EQ(formtest::control<QLabel>(f, "NOMCOMPLETINDIVIDU")->text(), "Alto");
    // NOM cannot be typed into, so the chooser is the only way to set the medicine.
    EXPECT_TRUE(formtest::control<QLineEdit>(f, "NOM")->isReadOnly());

    choose(f, "Baytril");
    choose(f, QString()); // a second chooser closed: the first choice stays
    EXPECT_EQ(formtest::control<QLineEdit>(f, "NOM")->text(), "Baytril");
    ASSERT_TRUE(formtest::typeInto(f, "POSOLOGIE", "1 par jour"));
    f->okButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    // The line takes its animal 3 and origin "C" from the SOINS buffer as well as the care number.
    EXPECT_EQ(lines(), std::vector<Ligne>({{"Baytril", 7, 3, "C", "1 par jour"}}));
}

TEST_F(Prescription, OnlyAChangedLineAsksBeforeItIsAbandoned)
{
    // Nothing done: no question. A medicine chosen: 23 by the close box.
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        rt::form::UpdateForm *f = insert();
        ASSERT_TRUE(f);
        testsupport::MessageAnswers boxes;
        // Only the run with a chosen medicine queues an answer for the abandon question. The run
        // without a change leaves the queue empty and expects none.
        if (chosen) {
            choose(f, "Aspirine");
            boxes.answer(Button::Yes, "Voulez-vous vraiment annuler ?");
            f->close();
        } else {
            f->cancelButton()->click();
        }
        ASSERT_TRUE(finished());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(Prescription, CtrlHBeforeAnySaveBlanksTheDosageAndAfterOneRecallsIt)
{
    rt::form::UpdateForm *f = insert();
    ASSERT_TRUE(f);
    auto *dosage = formtest::control<QLineEdit>(f, "POSOLOGIE");
    ASSERT_TRUE(formtest::typeInto(f, "POSOLOGIE", "2 par jour"));
    // Before any save there is nothing to recall, so Ctrl+H blanks the field.
    QTest::keyClick(dosage, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(dosage->text(), "");
    ASSERT_TRUE(formtest::typeInto(f, "POSOLOGIE", "3 par jour"));
    f->okButton()->click();
    ASSERT_TRUE(finished());

    f = insert();
    ASSERT_TRUE(f);
    dosage = formtest::control<QLineEdit>(f, "POSOLOGIE");
    dosage->setFocus();
    // After "3 par jour" was saved, Ctrl+H in a new line brings that dosage back.
    QTest::keyClick(dosage, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(dosage->text(), "3 par jour");
    testsupport::MessageAnswers boxes;
    // The recalled dosage counts as a change, so Annuler asks before abandoning.
    boxes.answer(Button::Yes, "Voulez-vous vraiment annuler ?");
    f->cancelButton()->click();
    ASSERT_TRUE(finished());
}
