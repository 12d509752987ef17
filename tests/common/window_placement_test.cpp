/*
 * Checks INISAVEWINDOW and INIRESTOREWINDOW against a real ini section of six keys (Maximize,
 * Minimize, XPos, YPos, Width, Height). readSection and writeSection touch that section directly,
 * so each case seeds the file, calls save or restore on a plain QWidget, and compares. Every case
 * gets its own TempProgramFolder, so no file carries over between cases. The laptop-screen tests
 * run in a second process started by runOnScreen, and the test run there first asserts that it
 * really is on the 1024 by 768 screen.
 */
#include "common/window_placement.h"
#include "runtime/ini.h"
#include "runtime/list/list_rows.h"
#include "runtime/window.h"
#include "tests/support/layout_check.h"
#include "tests/support/program_folder.h"
#include "tests/support/small_screen.h"
#include "tests/support/second_process.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

namespace {

using Entries = std::map<QString, QString>; // absent key: no entry
const QString kSection = QStringLiteral("MAJ_Reproducteurs");
// Only these keys are reported by readSection; any other key in the section is ignored.
const QStringList kKeys = {"Maximize", "Minimize", "XPos", "YPos", "Width", "Height"};

// Opens the ini afresh on each call, so it sees what a save has just written. Keys with no entry
// are left out of the map, which lets a comparison tell "not saved" apart from "saved empty".
Entries readSection()
{
    rt::IniFile ini(common::kKennelIni);
    Entries e;
    for (const QString &k : kKeys)
        if (ini.contains(kSection, k))
            e[k] = ini.value(kSection, k);
    return e;
}

// The whole section is removed first. An empty map therefore leaves no section at all, which is
// the "never saved" case, and no stale key survives from the seeding.
void writeSection(const Entries &e)
{
    rt::IniFile ini(common::kKennelIni);
    ini.removeSection(kSection);
    for (const auto &[k, v] : e)
        ini.setValue(kSection, k, v);
}

// A window as its design opens it: at (10, 20), 300 × 200, or fixed 200 × 100.
void design(QWidget &w, bool resizable)
{
    w.move(10, 20);
    if (resizable)
        w.resize(300, 200);
    else
        w.setFixedSize(200, 100);
}

} // namespace

// A normal resizable window saves all six keys. A fixed-size one saves no size. A maximised or
// minimised one saves only the two flags, with no position.
TEST(WindowPlacement, WhatIsSavedForEachState)
{
    struct Case {
        const char *name;
        bool resizable;
        Qt::WindowState state;
        Entries expected;
    } cases[] = {
        {"normal, resizable", true, Qt::WindowNoState,
         {{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "10"}, {"YPos", "20"},
          {"Width", "300"}, {"Height", "200"}}},
        {"normal, fixed size", false, Qt::WindowNoState,
         {{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "10"}, {"YPos", "20"}}},
        {"maximised", true, Qt::WindowMaximized, {{"Maximize", "Yes"}, {"Minimize", "No"}}},
        {"minimised", true, Qt::WindowMinimized, {{"Maximize", "No"}, {"Minimize", "Yes"}}},
    };
    // The stale "x" and "1" values written below must all be gone or replaced after the save.
    for (const Case &c : cases) {
        testsupport::TempProgramFolder folder;
        // Entries of an earlier save that no longer apply are deleted.
        writeSection({{"Maximize", "x"}, {"Minimize", "x"}, {"XPos", "1"}, {"YPos", "1"},
                      {"Width", "1"}, {"Height", "1"}});
        QWidget w;
        design(w, c.resizable);
        w.setWindowState(c.state);
        common::INISAVEWINDOW(kSection, common::kKennelIni, &w);
        EXPECT_EQ(readSection(), c.expected) << c.name;
    }
}

// The design placement of (10, 20) at 300 × 200 stays wherever restore rejects an entry. A missing
// or malformed Maximize makes the whole section ignored. The position needs both XPos and YPos
// valid: "abc" with a good YPos leaves (10, 20). Width and Height are taken one by one, so Height
// 250 alone applies under the kNoPlace marker. A width past the screen is clamped to the available
// width, and no section ever minimises the window.
TEST(WindowPlacement, WhatIsRestoredFromEachSection)
{
    // Written in place of XPos, YPos and Width, so the window keeps its design values for those
    // three.
    const QString marker = QString::number(common::kNoPlace);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Case {
        const char *name;
        bool resizable;
        Entries entries;
        QPoint pos;
        QSize size;
        bool maximized;
    } cases[] = {
        {"never saved", true, {}, {10, 20}, {300, 200}, false},
        {"normal", true,
         {{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "40"}, {"YPos", "50"},
          {"Width", "350"}, {"Height", "250"}},
         {40, 50}, {350, 250}, false},
        {"fixed size keeps its size", false,
         {{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "40"}, {"YPos", "50"},
          {"Width", "350"}, {"Height", "250"}},
         {40, 50}, {200, 100}, false},
        {"maximised", true, {{"Maximize", "Yes"}, {"Minimize", "No"}}, {10, 20}, {300, 200}, true},
        {"closed minimised opens normal", true,
         {{"Maximize", "No"}, {"Minimize", "Yes"}}, {10, 20}, {300, 200}, false},
        {"\"Minimize\" = \"Yes\" never minimises", true,
         {{"Maximize", "No"}, {"Minimize", "Yes"}, {"XPos", "40"}, {"YPos", "50"}},
         {40, 50}, {300, 200}, false},
        {"missing \"Maximize\"", true,
         {{"Minimize", "No"}, {"XPos", "40"}, {"YPos", "50"}, {"Width", "350"}, {"Height", "250"}},
         {10, 20}, {300, 200}, false},
        {"malformed \"Maximize\"", true,
         {{"Maximize", "Oui"}, {"XPos", "40"}, {"YPos", "50"}, {"Width", "350"}},
         {10, 20}, {300, 200}, false},
        {"the no-position marker", true,
         {{"Maximize", "No"}, {"XPos", marker}, {"YPos", marker}, {"Width", marker},
          {"Height", "250"}},
         {10, 20}, {300, 250}, false},
        {"off every screen", true,
         {{"Maximize", "No"}, {"XPos", "50000"}, {"YPos", "-50000"}, {"Width", "320"}},
         {10, 20}, {320, 200}, false},
        {"not a number", true,
         {{"Maximize", "No"}, {"XPos", "abc"}, {"YPos", "50"}, {"Width", "-5"}},
         {10, 20}, {300, 200}, false},
        {"larger than the screen", true,
         {{"Maximize", "No"}, {"XPos", "0"}, {"YPos", "0"},
          {"Width", QString::number(screen.width() + 500)}, {"Height", "250"}},
         {0, 0}, {screen.width(), 250}, false},
    };
    for (const Case &c : cases) {
        testsupport::TempProgramFolder folder;
        writeSection(c.entries);
        QWidget w;
        design(w, c.resizable);
        common::INIRESTOREWINDOW(kSection, common::kKennelIni, &w);
        EXPECT_EQ(w.isMaximized(), c.maximized) << c.name;
        EXPECT_FALSE(w.isMinimized()) << c.name;
        // A maximised window's pos and size depend on the screen, so they are checked only for the
        // normal cases.
        if (!c.maximized) {
            EXPECT_EQ(w.pos(), c.pos) << c.name;
            EXPECT_EQ(w.size(), c.size) << c.name;
        }
    }
}

// Two sections of the invoicing ini are saved from one widget, first normal and then maximised.
// Each restores on its own, so a maximised save in one section leaves the other untouched.
TEST(WindowPlacement, RoundTripThroughTheFileOfTheInvoicingProgram)
{
    testsupport::TempProgramFolder folder;
    {
        QWidget w;
        w.move(60, 70);
        w.resize(410, 310);
        common::INISAVEWINDOW("Affiche_Tiers", common::kInvoiceIni, &w);
        w.setWindowState(Qt::WindowMaximized);
        common::INISAVEWINDOW("Impression_ListeFactures", common::kInvoiceIni, &w);
    }
    // Both start at (10, 20), so any other position can only come from the restore.
    QWidget a, b;
    a.move(10, 20);
    b.move(10, 20);
    common::INIRESTOREWINDOW("Affiche_Tiers", common::kInvoiceIni, &a);
    common::INIRESTOREWINDOW("Impression_ListeFactures", common::kInvoiceIni, &b);
    EXPECT_EQ(a.geometry(), QRect(60, 70, 410, 310));
    EXPECT_FALSE(a.isMaximized());
    EXPECT_TRUE(b.isMaximized());
    // A window maximised now and saved normal is un-maximised.
    b.setWindowState(Qt::WindowMaximized);
    // Restoring a normal section onto a maximised window takes the maximised state away and moves
    // the window.
    common::INIRESTOREWINDOW("Affiche_Tiers", common::kInvoiceIni, &b);
    EXPECT_FALSE(b.isMaximized());
    EXPECT_EQ(b.pos(), QPoint(60, 70));
}

// A placement saved smaller than the window needs now (an older, smaller
// design, or a size typed into the file) opens it wide and high enough for
// its controls and its caption, at the saved place.
TEST(WindowPlacement, ASavedPlacementSmallerThanTheWindowNeedsIsWidenedToFit)
{
    // A saved 60 × 30 is below the window's minimum. The restore must grow it to at least
    // minimumSizeHint while keeping the saved (240, 150).
    testsupport::TempProgramFolder folder;
    writeSection({{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "240"}, {"YPos", "150"},
                  {"Width", "60"}, {"Height", "30"}});
    QWidget w;
    w.setWindowTitle(QStringLiteral("Liste des communes non référencées du département"));
    auto *row = new QHBoxLayout(&w);
    row->addWidget(new QTableView(&w));
    auto *buttons = new QVBoxLayout;
    for (const char *text : {"Ajouter", "Modifier", "Supprimer", "Fermer"})
        buttons->addWidget(new QPushButton(QString::fromUtf8(text), &w));
    row->addLayout(buttons);
    // The window is given its design size before the restore, as a window built from its layout
    // would be.
    w.resize(w.sizeHint());
    common::INIRESTOREWINDOW(kSection, common::kKennelIni, &w);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_GE(w.width(), w.minimumSizeHint().width());
    EXPECT_GE(w.height(), w.minimumSizeHint().height());
    // Every child, including the four buttons beside the table, must be fully visible at the
    // restored size.
    testsupport::expectNothingClipped(&w);
    EXPECT_EQ(w.pos(), QPoint(240, 150));
}

// A window closed maximised keeps no size: restored, it comes back at the
// size it opens at where nothing is saved (for a window sized by its
// contents, theirs), not at the size a window has before it is laid out.
TEST(WindowPlacement, AWindowSavedMaximisedRestoresToTheSizeItOpensAt)
{
    // twin has the same design with nothing restored, so its size after placeAboveFrame is the
    // size this window opens at. w is restored maximised, shown, then un-maximised, and must fall
    // back to twin's size.
    testsupport::TempProgramFolder folder;
    writeSection({{"Maximize", "Yes"}, {"Minimize", "No"}});
    class Contents : public QWidget {
    public:
        // This hint of 700 × 500 sets the layout's size, which is larger than the 300 × 200
        // minimum.
        QSize sizeHint() const override { return {700, 500}; }
    };
    const auto design = [](QWidget &w) {
        w.setWindowTitle(QStringLiteral("Simulation"));
        w.setMinimumSize(300, 200);
        (new QVBoxLayout(&w))->addWidget(new Contents);
    };
    QWidget twin;
    design(twin);
    rt::win::placeAboveFrame(&twin);

    QWidget w;
    design(w);
    common::INIRESTOREWINDOW(kSection, common::kKennelIni, &w);
    ASSERT_TRUE(w.isMaximized());
    rt::win::placeAboveFrame(&w);
    w.show();
    w.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), twin.size());
}

// On a laptop's 1024 by 768 a window left larger on a larger screen, or
// whose contents ask more than this screen has, is given a smaller size.
// Closed at that size, it keeps the size the user left it at (its
// contents' own where nothing was saved), which it opens at again on the
// larger screen; a size the user gives it here is theirs.
TEST(WindowPlacement, OnALaptopScreenTheSizeTheScreenForcesIsNotSavedAsTheUsers)
{
    // The string must name the TEST_IN_SECOND_PROCESS test below exactly, since that is the test
    // the second process runs.
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("WindowPlacementOnALaptopScreen.TheSizeSavedIsTheUsers"));
}

TEST_IN_SECOND_PROCESS(WindowPlacementOnALaptopScreen, TheSizeSavedIsTheUsers)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by WindowPlacement.OnALaptopScreenTheSizeTheScreenForcesIsNotSavedAsTheUsers";
    class Contents : public QWidget {
    public:
        // The hint is wider than a 1024 screen, and the small minimum lets the window shrink to
        // fit it.
        QSize sizeHint() const override { return {1150, 700}; }
        QSize minimumSizeHint() const override { return {300, 200}; }
    };
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The window is always shown narrower than the screen. What is saved is the user's size: a
    // saved 1200 × 900 is saved back unchanged, a window never saved keeps its contents' 1150 ×
    // 700, and a window resized by hand to 700 × 500 keeps that.
    const struct {
        const char *name;
        Entries saved;
        QSize resizedTo; // by the user once shown (none: left as given)
        QSize kept;
    } cases[] = {
        {"left 1200 x 900 on a larger screen",
         {{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "210"}, {"YPos", "77"}, {"Width", "1200"},
          {"Height", "900"}},
         {},
         {1200, 900}},
        {"never saved, its contents asking 1150 x 700", {}, {}, {1150, 700}},
        {"resized by the user on this screen",
         {{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "210"}, {"YPos", "77"}, {"Width", "1200"},
          {"Height", "900"}},
         {700, 500},
         {700, 500}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramFolder folder;
        writeSection(c.saved);
        QWidget w;
        w.setWindowTitle(QStringLiteral("Liste des reproducteurs"));
        auto *column = new QVBoxLayout(&w);
        // With zero margins the window's own hint equals the contents' 1150 × 700, so the "kept"
        // sizes can be compared as they are.
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new Contents);
        common::INIRESTOREWINDOW(kSection, common::kKennelIni, &w);
        rt::win::placeAboveFrame(&w);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_LT(w.width(), screen.width());
        testsupport::expectWhollyOnScreen(&w);
        if (c.resizedTo.isValid()) {
            w.resize(c.resizedTo);
            QCoreApplication::processEvents();
        }
        common::INISAVEWINDOW(kSection, common::kKennelIni, &w);
        const Entries saved = readSection();
        // at() throws if Width or Height was not saved, so a missing entry fails the case.
        EXPECT_EQ(saved.at("Width"), QString::number(c.kept.width()));
        EXPECT_EQ(saved.at("Height"), QString::number(c.kept.height()));
    }
}

// On a laptop's 1024 by 768 a size the user gives a window by hand is the
// one it opens at again there, whether its contents fit the screen or
// scroll (a minimum wider than the screen), and whether it was restored
// from a size of its own or opened at its contents'.
TEST(WindowPlacement, OnALaptopScreenASizeGivenByHandIsRestored)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("WindowPlacementOnALaptopScreen.TheUsersSizeReopens"));
}

TEST_IN_SECOND_PROCESS(WindowPlacementOnALaptopScreen, TheUsersSizeReopens)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by WindowPlacement.OnALaptopScreenASizeGivenByHandIsRestored";
    class Contents : public QWidget {
    public:
        Contents(QSize hint, QSize minimum) : hint_(hint), minimum_(minimum) {}
        QSize sizeHint() const override { return hint_; }
        QSize minimumSizeHint() const override { return minimum_; }

    private:
        QSize hint_, minimum_;
    };
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const Entries leftLarger = {{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "210"},
                                {"YPos", "77"},     {"Width", "1200"},  {"Height", "900"}};
    // Fits needs no scrolling. Scrolls has a minimum width of 1150, wider than the screen.
    // GivesUpRows has a main list whose ten rows do not fit beside the contents.
    enum Kind { Fits, Scrolls, GivesUpRows };
    const struct {
        const char *name;
        Kind kind;
        Entries saved;
        // How much the hand-given size is below the size the window opened at. Scrolls narrows by
        // 0, since its width is already pinned at its minimum.
        int lower, narrower; // than the size it was given, by the user's hand
    } cases[] = {
        {"contents that fit", Fits, {}, 120, 200},
        {"contents that fit, left larger on a larger screen", Fits, leftLarger, 120, 200},
        {"contents wider than the screen, which scroll", Scrolls, {}, 150, 0},
        {"contents wider than the screen, left larger on a larger screen", Scrolls, leftLarger, 150, 0},
        {"a main list higher than the screen, which shows fewer rows", GivesUpRows, {}, 10, 100},
        {"a main list higher than the screen, left larger on a larger screen", GivesUpRows, leftLarger, 10, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramFolder folder;
        writeSection(c.saved);
        // Builds, restores, places and shows a fresh window. It is called twice: once for the
        // window the user resizes, and once for the window reopened from what that one saved.
        const auto open = [&c, screen](QWidget &w) {
            w.setWindowTitle(QStringLiteral("Ajout d'un enregistrement"));
            auto *column = new QVBoxLayout(&w);
            column->setContentsMargins(0, 0, 0, 0);
            switch (c.kind) {
            case Fits:
                column->addWidget(new Contents({900, 700}, {300, 200}));
                break;
            case Scrolls:
                column->addWidget(new Contents({1150, 800}, {1150, 400}));
                break;
            case GivesUpRows: {
                auto *list = new QTableView(&w);
                // The list is marked as the window's main list, so the height it gives up on a
                // small screen is taken from its rows.
                rt::list::markMainList(list);
                // A little higher than the room the screen has for it.
                const int room = rt::win::roomOn(&w, QGuiApplication::primaryScreen()->availableGeometry()).height();
                // The contents' minimum is the room left on the screen minus ten rows, plus 6. For
                // example, with 700 pixels of room and 250 for ten rows, the contents ask 456, and
                // with the ten rows that comes to 706, 6 above the room.
                column->addWidget(new Contents({600, 400}, {300, room - rt::list::heightForRows(list, 10) + 6}));
                column->addWidget(list);
                break;
            }
            }
            common::INIRESTOREWINDOW(kSection, common::kKennelIni, &w);
            rt::win::placeAboveFrame(&w);
            w.show();
            QCoreApplication::processEvents();
        };
        QSize given;
        {
            QWidget w;
            open(w);
            // For example, a window opened at 900 × 650 in the Fits case is given 700 × 530 by
            // hand.
            const QSize hand = w.size() - QSize(c.narrower, c.lower);
            // The hand size must not be below the window's minimum. Otherwise resize would clamp
            // it, and the test would measure that clamp instead of the user's size.
            ASSERT_TRUE(hand.expandedTo(w.minimumSize()) == hand)
                << "its minimum " << w.minimumWidth() << "x" << w.minimumHeight() << ", its size " << w.width()
                << "x" << w.height();
            w.resize(hand);
            QCoreApplication::processEvents();
            given = w.size();
            ASSERT_EQ(given, hand);
            common::INISAVEWINDOW(kSection, common::kKennelIni, &w);
        }
        QWidget w;
        open(w);
        // The reopened window must come back at exactly the size given by hand, whether it was
        // restored from a saved size or opened at its contents' size.
        EXPECT_EQ(w.size(), given) << "reopened at " << w.width() << "x" << w.height() << ", given "
                                   << given.width() << "x" << given.height() << " on " << screen.width() << "x"
                                   << screen.height();
        testsupport::expectWhollyOnScreen(&w);
    }
}
