// The label lists of the working trials, the titles, the affixes and the
// free lists: their descriptions against one table, and a few of them run.
#include "tests/kennel/reftables/reftables_fixture.h"

#include "common/frame/frame_services.h"
#include "runtime/desktop.h"
#include "tests/support/help_pages.h"
#include "tests/support/list_models.h"
#include "tests/support/opened_urls.h"

#include <QHeaderView>

using testsupport::InPlaceLists;
using rt::list::InPlaceButton;
using rt::list::InPlaceList;
using rt::msg::Button;
namespace rft = kennel::reftables;

namespace {

// Searches the description's button list by a linear scan, so a button counts as present no matter
// where it sits in that list.
bool has(const rt::list::InPlaceDesc &d, InPlaceButton b)
{
    return std::find(d.buttons.begin(), d.buttons.end(), b) != d.buttons.end();
}

} // namespace

// Checks each label list's description against one row of the table below. It then checks that
// rft::labelLists() names the same procedures in the same order.
TEST(LabelLists, EachMemberIsOneDescriptionOfTheFamily)
{
    // width is both the edited length and the shown sample length. The five flags are the ways the
    // members of the family may differ from each other.
    struct Case {
        const char *procedure, *title, *table, *keyLabel, *fileName;
        int width;
        bool help, focus, free, singleClick, selectOnly;
    };
    // For example, Liste_Affixes has width 40, no Aide, and selectOnly set, so its menuSelectOnly
    // and closeCancels are both expected true. The strings are compared exactly as the
    // descriptions declare them.
    const Case cases[] = {
        {"Liste_Categories_Travail", "Liste des Catégries en Travail", "TRAVAILCATEGORIE", "TVC:Key_Libelle",
         "TravailCategorie", 20, true, false, false, false, false},
        {"Liste_Qualificatifs_Travail", "Liste des Qualificatifs en Travail", "TRAVAILQUALIFICATIFS",
         "TRQ:Key_Libelle", "TravailQualificatifs", 20, true, false, false, false, false},
        {"Liste_Type_Travail", "Liste des types de concours de travail", "TRAVAILTYPE", "TCT:Key_Libelle",
         "TravailType", 20, true, true, false, false, false},
        {"Liste_Titres_Travail", "Liste des Titres de Travail", "TRAVAILTITRES", "TVT:KeyLibelle", "TravailTitres",
         30, true, true, false, false, false},
        {"Liste_Titres_Expositions", "Liste des Titres en Expositions", "EXPOS_TITRES", "EXT:KeyLibelle",
         "Expos_Titres", 30, true, true, false, false, false},
        {"Liste_Affixes", "Liste du fichier des affixes", "AFFIXES", "AFF:Key_Libelle", "Affixes", 40, false, false,
         false, false, true},
        {"Liste_Fichier_Libre_6", "Liste du fichier libre 6", "FICHIER_LIBRE_6", "FL6:KeyLibelle", "Fichier_Libre_6",
         30, false, false, true, false, false},
        {"Liste_Fichier_Libre_7", "Liste du fichier libre 7", "FICHIER_LIBRE_7", "FL7:KeyLibelle", "Fichier_Libre_7",
         30, false, true, true, true, false},
        {"Liste_Fichier_Libre_8", "Liste du fichier libre 8", "FICHIER_LIBRE_8", "FL8:KeyLibelle", "Fichier_Libre_8",
         30, false, true, true, false, false},
        {"Liste_Fichier_Libre_9", "Liste du fichier libre 9", "FICHIER_LIBRE_9", "FL9:KeyLobelle", "Fichier_Libre_9",
         30, false, true, true, false, false},
        {"Liste_Fichier_Libre_10", "Liste du fichier libre 10", "FICHIER_LIBRE_10", "FL0:KeyLibelle",
         "Fichier_Libre_10", 30, false, false, true, false, false},
    };
    // Filled in case order, so a list added to rft::labelLists() needs a case at the same place,
    // or the final comparison fails.
    QStringList names;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        names << c.procedure;
        // A reference to the description rft::labelList keeps for the procedure. The tests below
        // open that same description.
        const rt::list::InPlaceDesc &d = rft::labelList(c.procedure);
        EXPECT_TRUE(common::hasProcedure(c.procedure));
        EXPECT_EQ(d.title, QString::fromUtf8(c.title));
        EXPECT_EQ(d.table->label(), c.table);
        // The label of key 0 is the text the duplicate message names, so the message-box answers
        // in the tests below match on it.
        EXPECT_EQ(common::libelleCle(*d.table, 0), c.keyLabel);
        EXPECT_EQ(d.readErrorName, c.fileName);
        EXPECT_EQ(d.key, 0);
        ASSERT_EQ(d.columns.size(), 1u);
        const rt::list::InPlaceColumn &col = d.columns[0];
        EXPECT_EQ(col.column.caption, "Libellé");
        EXPECT_EQ(col.length, c.width); // the whole field is edited...
        EXPECT_EQ(col.column.sample.size(), c.width); // ...and shown
        // Worked example: "TVC:Key_Libelle" keeps "TVC" and gives "TVC:Libelle". So the sort label
        // follows the table's prefix, not the key's own spelling.
        EXPECT_EQ(col.column.sortLabel, QString(c.keyLabel).left(3) + ":Libelle");
        // The focus flag is expected exactly when the column carries a prepare hook.
        EXPECT_EQ(bool(col.prepare), c.focus);
        rt::list::Row row;
        row.records = {rt::db::Record(*d.table)};
        // A free list's column gives a foreground colour even for a blank record of its table, and
        // centres its header. The other lists give neither.
        EXPECT_EQ(col.column.data(row, Qt::ForegroundRole).isValid(), c.free);
        EXPECT_EQ(col.column.headerAlign == Qt::AlignCenter, c.free);
        EXPECT_EQ(has(d, InPlaceButton::Help), c.help);
        EXPECT_EQ(bool(d.help), c.help);
        EXPECT_EQ(d.headerSingleClick, c.singleClick);
        EXPECT_EQ(d.menuSelectOnly, c.selectOnly);
        // Since closeCancels is tied to selectOnly here, only the affixes expect it.
        EXPECT_EQ(d.closeCancels, c.selectOnly); // the affixes' Fermer leaves cancelled
        EXPECT_EQ(d.search.kind, rt::list::SearchKind::Step);
        EXPECT_EQ(d.stops.kind, rt::list::StopsKind::Text);
        EXPECT_EQ(d.stops.length, c.width);
    }
    EXPECT_EQ(rft::labelLists(), names);
}

// "pistage" collides with "Pistage". The key is therefore expected to treat the two as equal
// despite the case.
TEST_F(InPlaceLists, AFreeListRefusesARepeatedLabelNamingItsKeyAndEscDropsTheRow)
{
    // Fills free list 9 with two labels, replacing what the fixture's folder held.
    data.codes(common::FICHIER_LIBRE_9(), {"Agility", "Pistage"});
    InPlaceList *w = open(rft::labelList("Liste_Fichier_Libre_9"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste du fichier libre 9");
    testsupport::expectNothingClipped(w);
    EXPECT_EQ(w->list()->view()->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignCenter));
    w->button(InPlaceButton::Insert)->click();
    type(w, "pistage");
    {
        testsupport::MessageAnswers boxes;
        // The box is answered only when its text carries this key label. A count of one thus shows
        // that the refusal names the key, as the case table declares it.
        boxes.answer(Button::Ok, "FL9:KeyLobelle");
        key(w, Qt::Key_Return);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    EXPECT_TRUE(w->editing());
    // After the refusal, the entry keeps the text as typed rather than the stored spelling.
    EXPECT_EQ(w->editor(0)->text(), "pistage"); // as typed
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(shown(w), QStringList({"Agility", "Pistage"}));
    EXPECT_EQ(labels(common::FICHIER_LIBRE_9()), QStringList({"Agility", "Pistage"}));

    // A blank label may be written (the key leaves it out, so the list no
    // longer shows it), and a delete asks nothing.
    highlight(w, "Agility");
    w->button(InPlaceButton::Change)->click();
    // type with an empty string only selects the whole entry. The Backspace below then clears it.
    type(w, "");
    key(w, Qt::Key_Backspace);
    key(w, Qt::Key_Return);
    // Read with -1 in place of the first key, because that key leaves the blank label out, as the
    // comment above says.
    EXPECT_EQ(labels(common::FICHIER_LIBRE_9(), "LIBELLE", -1), QStringList({"", "Pistage"}));
    highlight(w, "Pistage");
    w->button(InPlaceButton::Delete)->click();
    // After the delete, only the blank record written just before remains.
    EXPECT_EQ(labels(common::FICHIER_LIBRE_9(), "LIBELLE", -1), QStringList({""}));
}

TEST_F(InPlaceLists, AnAffixIsRenamedWholeAndItsPopupOffersTheChoiceAlone)
{
    data.codes(common::AFFIXES(), {"Du Bois", "Des Landes"});
    InPlaceList *w = open(rft::labelList("Liste_Affixes"));
    ASSERT_TRUE(w);
    testsupport::expectNothingClipped(w);
    testsupport::expectColumnsReadable(*w->list());
    EXPECT_EQ(w->menuText(), "~Sélectionner");
    EXPECT_FALSE(w->button(InPlaceButton::Help));
    // The name has 39 characters. Its first 38 make the affix, within the field's 40, so the whole
    // text is written and sorts after "Des Landes".
    const QString longName = "Du Grand Domaine des Landes de Gascogne"; // 39
    const QString affix = longName.left(38);
    highlight(w, "Du Bois");
    w->button(InPlaceButton::Change)->click();
    type(w, affix);
    key(w, Qt::Key_Return);
    EXPECT_EQ(labels(common::AFFIXES()), QStringList({"Des Landes", affix}));
    EXPECT_EQ(highlighted(w), affix);
    // The rest of the 40 characters is taken too.
    w->button(InPlaceButton::Change)->click();
    // The entry's limit matches the affix column's width of 40 from the description.
    EXPECT_EQ(w->editor(0)->maxLength(), 40);
    key(w, Qt::Key_Escape);
    w->button(InPlaceButton::Close)->click();
    ASSERT_TRUE(finished());
    // Closing with Fermer gives response 2, following the affixes' closeCancels.
    EXPECT_EQ(run_->response, 2); // Fermer leaves the response cancelled
}

TEST_F(InPlaceLists, TheFreeListSevenSortsOnASingleHeaderClickAndIgnoresADoubleOne)
{
    data.codes(common::FICHIER_LIBRE_7(), {"Alpha", "Bravo", "Charlie"});
    InPlaceList *w = open(rft::labelList("Liste_Fichier_Libre_7"));
    ASSERT_TRUE(w);
    QHeaderView *h = w->list()->view()->horizontalHeader();
    // Five pixels into the first section, halfway down the header. The same point is reused on
    // free list 8's header below.
    const QPoint p(h->sectionViewportPosition(0) + 5, h->height() / 2);
    highlight(w, "Bravo");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(w->browser().orderText(), "+FL7:Libelle");
    EXPECT_EQ(w->browser().headerText(0, "Libellé"), "Libellé »");
    // With headerSingleClick set, a double click leaves the order as the single click set it.
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(w->browser().orderText(), "+FL7:Libelle");
    // A second single click reverses the order, from "+" to "-".
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(w->browser().orderText(), "-FL7:Libelle");
    EXPECT_EQ(shown(w), QStringList({"Charlie", "Bravo", "Alpha"}));
    EXPECT_EQ(highlighted(w), "Bravo"); // the label selected before stays selected
    // A typed letter goes back to the key order, then locates.
    QTest::keyClick(w->list()->view(), Qt::Key_A);
    EXPECT_EQ(w->browser().orderText(), "");
    EXPECT_EQ(w->browser().headerText(0, "Libellé"), "Libellé");
    EXPECT_EQ(shown(w), QStringList({"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(highlighted(w), "Alpha");

    // Elsewhere a single click does nothing.
    w->close();
    ASSERT_TRUE(finished());
    // Free list 8 has headerSingleClick unset, so only the double click below sorts it.
    data.codes(common::FICHIER_LIBRE_8(), {"Un", "Deux"});
    w = open(rft::labelList("Liste_Fichier_Libre_8"));
    ASSERT_TRUE(w);
    h = w->list()->view()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(w->browser().orderText(), "");
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(w->browser().orderText(), "+FL8:Libelle");
}

// Opens each label list that has a help hook, presses Aide, and expects every one to open the same
// section.
TEST_F(InPlaceLists, EveryAideOpensTheSectionOfTheTrialAndShowLists)
{
    testsupport::layHelpPages();
    testsupport::OpenedUrls opened;
    QStringList sections;
    for (const QString &procedure : rft::labelLists()) {
        // Lists without a help hook have no Aide button, so they are skipped.
        if (!rft::labelList(procedure).help)
            continue;
        SCOPED_TRACE(procedure.toStdString());
        InPlaceList *w = open(rft::labelList(procedure));
        ASSERT_TRUE(w);
        testsupport::expectNothingClipped(w);
        w->button(InPlaceButton::Help)->click();
        sections << QStringLiteral("elevage.html#listes-concours");
        w->close();
        // Waits for the run to end, so that no context is left when the next list opens.
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));
    }
    // Five members of the case table above have help set: the three working-trial lists and the
    // two title lists.
    EXPECT_EQ(sections.size(), 5);
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, sections));
}
