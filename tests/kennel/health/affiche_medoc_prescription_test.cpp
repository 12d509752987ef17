// The prescription lines of one medicine, offscreen: which lines, which
// animal each shows, the count, the choice.
#include "kennel/health/affiche_medoc_prescription.h"

#include "common/frame/frame_services.h"
#include "common/tables/declarations.h"
#include "runtime/list/picker.h"
#include "tests/kennel/health/health_fixture.h"
#include "runtime/picture.h"
#include "tests/support/help_pages.h"
#include "tests/support/layout_check.h"
#include "tests/support/opened_urls.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>

using rt::list::Picker;

namespace {

class MedicinePrescriptions : public testsupport::HealthWindows {
protected:
    // Starts the prescription list for one medicine name through formtest::start and returns its
    // Picker window, which may be null, so callers assert on it first; the default request None
    // leaves the select button hidden, while Select shows it.
    Picker *open(const QString &medicament, int request = rt::request::None)
    {
        call_ = formtest::start(
            contexts, [medicament](rt::Context &ctx) { return kennel::Affiche_MedocPrescription(ctx, medicament); },
            request);
        // Without this wait the model may still be empty and the row and count checks would see
        // nothing.
        QTest::qWait(30); // the first read, queued at showing
        return formtest::window<Picker>(contexts, *call_);
    }
    // The shown text of every row, columns joined by "|".
    static QStringList rows(Picker *p)
    {
        // The rows are read from the view's model, so they reflect any sorting the view applied
        // rather than insertion order.
        QAbstractItemModel *m = p->list()->view()->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }
};

} // namespace

// Name matching ignores case: "Aspirine", "ASPIRINE" and "aspirine" all appear for "Aspirine"
// while "Baytril" does not, giving a count of 4. FICHIERORIGINE picks the table the animal columns
// come from: R reads the animals seeded with data.animal and C the puppies seeded with data.puppy.
TEST_F(MedicinePrescriptions, TheLinesOfTheNameInAnyCaseWithTheirCareAndTheAnimalTheirLetterNames)
{
    data.animal({.id = 12, .nom = "Rex", .sexe = "M", .affixe = "du Val", .race = "Beagle"});
    data.puppy({.id = 12, .nom = "Alto", .sexe = "F", .more = {{"RACE", "Caniche"}}});
    data.care({.id = 1, .chien = 12, .date = 80000, .pathologie = "Otite"});
    data.care({.id = 2, .chien = 12, .origine = "C", .date = 80001, .pathologie = "Toux"});
    data.care({.id = 3, .chien = 99, .date = 80002, .pathologie = "Plaie"});
    // The five rows cover origin R with a known animal, origin C, an animal id with no record, an
    // unknown origin letter and a different medicine.
    data.row(common::MEDOCPRECRIPTION(), {{"NOM", "Aspirine"}, {"IDSOIN", 1}, {"IDCHIEN", 12}, {"FICHIERORIGINE", "R"}, {"POSOLOGIE", "1/j"}})
        .row(common::MEDOCPRECRIPTION(), {{"NOM", "ASPIRINE"}, {"IDSOIN", 2}, {"IDCHIEN", 12}, {"FICHIERORIGINE", "C"}, {"POSOLOGIE", "2/j"}})
        .row(common::MEDOCPRECRIPTION(), {{"NOM", "aspirine"}, {"IDSOIN", 3}, {"IDCHIEN", 99}, {"FICHIERORIGINE", "R"}, {"POSOLOGIE", "3/j"}})
        .row(common::MEDOCPRECRIPTION(), {{"NOM", "Aspirine"}, {"IDSOIN", 3}, {"IDCHIEN", 12}, {"FICHIERORIGINE", "X"}, {"POSOLOGIE", "4/j"}})
        .row(common::MEDOCPRECRIPTION(), {{"NOM", "Baytril"}, {"IDSOIN", 1}, {"IDCHIEN", 12}, {"FICHIERORIGINE", "R"}});
    Picker *p = open(QStringLiteral("Aspirine"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "Liste des prescriptions");
    testsupport::expectNothingClipped(p);
    EXPECT_FALSE(p->selectButton()->isVisible());
    EXPECT_EQ(p->countLabel()->text(), "4");
    // The dates are formatted through the same picture the list uses, so the expected rows do not
    // hard-code a date format.
    const QString d1 = rt::picture::formatDate(80000, QStringLiteral("@d06b"));
    const QString d2 = rt::picture::formatDate(80001, QStringLiteral("@d06b"));
    const QString d3 = rt::picture::formatDate(80002, QStringLiteral("@d06b"));
    EXPECT_EQ(rows(p), QStringList({
                           "Aspirine|1|" + d1 + "|Otite|R|12|Rex|du Val|Beagle|M|1/j",
                           "ASPIRINE|2|" + d2 + "|Toux|C|12|Alto||Caniche|F|2/j",
                           "aspirine|3|" + d3 + "|Plaie|R|99|||||3/j", // no animal 99: empty, no stop
                           "Aspirine|3|" + d3 + "|Plaie|X|12|||||4/j", // an unknown letter: empty
                       }));
    // Closing without a choice still ends the call with Completed.
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed); // "Fermer" outside a choice

    // Chosen by a caller that selects; a medicine never prescribed counts 0.
    p = open(QStringLiteral("baytril"), rt::request::Select);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->selectButton()->text(), "&Select");
    EXPECT_EQ(p->countLabel()->text(), "1");
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    // A name with no prescription rows opens an empty list rather than failing.
    p = open(QStringLiteral("Doliprane"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->countLabel()->text(), "0");
}

// Eleven columns in row order: name, care id, date, pathology, origin, animal id, animal name,
// affix, breed, sex, dosage; the six from origin to sex carry the group "Chien".
TEST_F(MedicinePrescriptions, TheAnimalsSixColumnsStandUnderTheHeadingChien)
{
    Picker *p = open(QStringLiteral("Aspirine"));
    ASSERT_TRUE(p);
    QStringList groups;
    for (const rt::list::ListColumn &c : p->list()->columns())
        groups << c.group;
    // Nothing is seeded here, so only the column definitions are checked, not rows.
    EXPECT_EQ(groups, (QStringList{"", "", "", "", "Chien", "Chien", "Chien", "Chien", "Chien", "Chien", ""}));
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
}

TEST_F(MedicinePrescriptions, TheAnimalsColumnsOrderByTheValuesShownAndHelpOpensItsSectionOfTheHelp)
{
    data.animal({.id = 1, .nom = "Bravo", .sexe = "M", .race = "Beagle"});
    data.animal({.id = 2, .nom = "Delta", .sexe = "F", .race = "Akita"});
    data.puppy({.id = 1, .nom = "Alpha", .sexe = "F", .more = {{"RACE", "Caniche"}}});
    data.puppy({.id = 2, .nom = "Charlie", .sexe = "M", .more = {{"RACE", "Dogue"}}});
    data.care({.id = 1, .chien = 1, .date = 80000, .pathologie = "Otite"});
    // Each prescription gets its own care id, 1 to 4; the origin and animal id pairs map to Bravo
    // (1,R), Alpha (1,C), Delta (2,R) and Charlie (2,C), so every shown name, breed and sex comes
    // from a different record.
    int soin = 0;
    for (auto [chien, origine] : {std::pair{1, "R"}, std::pair{1, "C"}, std::pair{2, "R"}, std::pair{2, "C"}})
        data.row(common::MEDOCPRECRIPTION(), {{"NOM", "Aspirine"}, {"IDSOIN", ++soin}, {"IDCHIEN", chien},
                                               {"FICHIERORIGINE", origine}});
    testsupport::layHelpPages();
    testsupport::OpenedUrls opened;
    Picker *p = open(QStringLiteral("Aspirine"));
    ASSERT_TRUE(p);
    QHeaderView *header = p->list()->view()->horizontalHeader();
    QAbstractItemModel *m = p->list()->view()->model();
    const auto column = [m](int c) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    };
    // The double-click lands 4 pixels inside the left edge of the section and 4 above the header's
    // bottom, then events are processed so the new order is in the model before the column is
    // read.
    const auto doubleClick = [header](int c) {
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(header->sectionViewportPosition(c) + 4, header->height() - 4));
        QCoreApplication::processEvents();
    };
    // Columns 6, 8 and 9 are the animal's name, breed and sex; with two F and two M rows, sex
    // sorts as F, F, M, M.
    const struct {
        int column;
        QStringList ascending;
    } cases[] = {
        {6, {"Alpha", "Bravo", "Charlie", "Delta"}},
        {8, {"Akita", "Beagle", "Caniche", "Dogue"}},
        {9, {"F", "F", "M", "M"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        doubleClick(c.column);
        EXPECT_EQ(column(c.column), c.ascending);
        // A second double-click on the same column must reverse the order exactly.
        doubleClick(c.column);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(c.column), descending);
        // After this third double-click, the next case's first double-click must still give
        // ascending order.
        doubleClick(c.column);
    }
    // The help button is found by its object name, not its label.
    auto *aide = p->findChild<QPushButton *>(QStringLiteral("HELP"));
    ASSERT_NE(aide, nullptr);
    EXPECT_EQ(aide->text(), "&Help");
    EXPECT_EQ(aide->toolTip(), "See Help Window");
    aide->click();
    // Help must open the prescriptions section of the breeding help page.
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, {"elevage.html#prescriptions"}));
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
}
