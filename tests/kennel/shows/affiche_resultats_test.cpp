// The show and trial result lists on a small kennel: which results each tab
// lists (presence of the joined dog, blank places and judges left out, the
// kennel's affix as the keys compare it), the "Chien" tab's dog, the side
// bar's tasks on an empty tab, a cancelled dog picker, the panel of the
// selected result and the result kept on coming back to a tab.
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/shows/affiche_resultats.h"
#include "runtime/list/picker.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/paths.h"
#include "runtime/form/form.h"
#include "tests/common/form/form_driver.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using kennel::resultats::ListeResultats;
using testsupport::waitUntil;

namespace {

std::vector<int> sidePanelEvents;

rt::Task<> SidePanelStandIn(rt::Context &ctx)
{
    QWidget w;
    rt::onPosted(&w, [](int n) {
        sidePanelEvents.push_back(n);
        return true;
    });
    co_await ctx.run(w);
}

class ResultLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        data.animal({.id = 1, .nom = "Alpha", .presence = "O", .affixe = "du Val"})
            .animal({.id = 2, .nom = "Beta", .presence = "N"})
            .animal({.id = 3, .nom = "Gamma", .presence = "E"})
            .animal({.id = 4, .nom = "Delta", .presence = "R", .affixe = "DU VAL  "})
            .animal({.id = 5, .nom = "Eps", .presence = "O", .affixe = " du Val"});
        for (const rt::db::TableDecl *t : {&common::EXPOSITIONS(), &common::TRAVAILCONCOURS()}) {
            auto r = [&](qint64 id, qint64 chien, qint64 date, const char *lieu, const char *juge) {
                data.row(*t, {{"ID", id}, {"IDCHIEN", chien}, {"DATE", date}, {"LIEU", lieu}, {"JUGE", juge}});
            };
            r(1, 1, 80000, "Paris", "J1");
            r(2, 2, 80001, "Lyon", "J2");
            r(3, 3, 80002, "Nice", "J3");
            r(4, 99, 80003, "Caen", "J4"); // a dog that is not there
            r(5, 4, 80004, "", "");
            r(6, 5, 80005, "Metz", "J6");
            r(7, 0, 80006, "Pau", "J7"); // no dog
            r(8, 1, 80007, "Albi", "J8");
        }
    }
    void TearDown() override
    {
        common::TITULAIRE_AFFIXE.clear();
        common::THREAD_SIDEPANEL = 0;
        if (window && window->isVisible())
            window->close();
        QCoreApplication::processEvents();
    }
    void open(const char *procedure)
    {
        const int n = common::startProcedure(contexts, QString::fromLatin1(procedure));
        ASSERT_GT(n, 0);
        ASSERT_TRUE(waitUntil([&] {
            window = contexts.find(n) ? dynamic_cast<ListeResultats *>(contexts.find(n)->window()) : nullptr;
            return window && window->browser().hasRows();
        }));
        QCoreApplication::processEvents();
        number = n;
    }
    // Closes the list open, when one is.
    void closeList()
    {
        if (!window)
            return;
        window->close();
        EXPECT_TRUE(waitUntil([&] { return !contexts.find(number); }));
        window = nullptr;
        opened.clear();
    }
    // Opens the list unless it is the one open; true when it opened.
    bool openOnce(const char *procedure)
    {
        if (window && opened == procedure)
            return false;
        closeList();
        open(procedure);
        opened = procedure;
        return true;
    }
    QList<qint64> ids()
    {
        window->browser().scroll(rt::list::Browser::Scroll::Top);
        QList<qint64> out;
        for (const rt::list::Row &r : window->browser().page())
            out << r.records[0].integer("ID");
        return out;
    }
    void tab(int index)
    {
        window->tabs()->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    // Selects the result `id` of the tab, page after page from the top, and
    // shows it as a click on its row does.
    bool select(qint64 id)
    {
        rt::list::Browser &b = window->browser();
        b.scroll(rt::list::Browser::Scroll::Top);
        for (int pages = 0; pages < 100; ++pages) {
            for (size_t i = 0; i < b.page().size(); ++i)
                if (b.page()[i].records[0].integer("ID") == id) {
                    b.select(int(i));
                    window->list()->sync();
                    window->refresh(false);
                    return true;
                }
            const qint64 last = b.page().empty() ? -1 : b.page().back().records[0].integer("ID");
            b.scroll(rt::list::Browser::Scroll::PageDown);
            if (b.page().empty() || b.page().back().records[0].integer("ID") == last)
                return false;
        }
        return false;
    }
    qint64 selected() const
    {
        const rt::list::Row *r = window->browser().highlightedRow();
        return r ? r->records[0].integer("ID") : -1;
    }
    QString panel(const char *name) const
    {
        auto *l = window->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // The caption of a panel's line: the label whose buddy it is.
    QString caption(const char *name) const
    {
        QWidget *w = window->findChild<QWidget *>(QString::fromLatin1(name));
        for (QLabel *l : window->findChildren<QLabel *>())
            if (w && l->buddy() == w)
                return l->text();
        return QStringLiteral("<none>");
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    ListeResultats *window = nullptr;
    int number = 0;
    QByteArray opened;
};

} // namespace

TEST_F(ResultLists, EachTabListsItsResults)
{
    common::TITULAIRE_AFFIXE = QStringLiteral("du val");
    for (const char *procedure : {"Affiche_Expos", "Affiche_Travail"}) {
        SCOPED_TRACE(procedure);
        open(procedure);
        testsupport::expectNothingClipped(window);
        const bool travail = QByteArray(procedure) == "Affiche_Travail";
        // Dogs present, retired, outside studs, ceded: not 'N' nor 'E' nor a missing dog.
        EXPECT_EQ(ids(), (QList<qint64>{1, 5, 6, 8}));
        EXPECT_EQ(window->count()->text(), "4 enregistrement(s)");
        tab(2);
        EXPECT_EQ(ids(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
        tab(3); // "Lieu": a blank place left out
        EXPECT_EQ(ids(), (QList<qint64>{8, 4, 2, 6, 3, 1, 7}));
        tab(4); // "Juge": a blank judge left out
        EXPECT_EQ(ids(), (QList<qint64>{1, 2, 3, 4, 6, 7, 8}));
        if (!travail) {
            // The kennel's affix: case and trailing blanks ignored, leading blanks not.
            EXPECT_EQ(window->tabs()->tabText(5), "du val");
            tab(5);
            EXPECT_EQ(ids(), (QList<qint64>{1, 5, 8}));
        }
        closeList();
    }
}

TEST_F(ResultLists, ABlankKennelAffixListsTheDogsWithoutAffix)
{
    open("Affiche_Expos");
    tab(5);
    EXPECT_EQ(window->tabs()->tabText(5), "");
    EXPECT_EQ(ids(), (QList<qint64>{2, 3}));
}

TEST_F(ResultLists, TheDogTabAndItsPicker)
{
    open("Affiche_Travail");
    // The dog of the selected result: Alpha's results, newest first.
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    window->browser().select(0);
    tab(1);
    EXPECT_EQ(window->dog(), 1);
    EXPECT_EQ(ids(), (QList<qint64>{8, 1}));
    // A cancelled picker leaves the tab on its dog.
    window->chooseDogButton()->click();
    rt::list::Picker *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = dynamic_cast<rt::list::Picker *>(w); p && p->isVisible())
                picker = p;
        return picker != nullptr;
    }));
    picker->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !picker->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->dog(), 1);
    EXPECT_EQ(ids(), (QList<qint64>{8, 1}));
}

TEST_F(ResultLists, TheSideBarsTasksOnAnEmptyTabSayThereIsNothing)
{
    open("Affiche_Expos");
    // Dog 0 on the "Chien" tab: the dog key leaves it out.
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    rt::db::TableSet &own = contexts.find(number)->local<rt::db::TableSet>();
    own[common::REPRODUCTEURS()].record().clear();
    tab(1);
    ASSERT_TRUE(ids().isEmpty());
    testsupport::MessageAnswers boxes;
    boxes.answer(rt::msg::Ok, QString::fromUtf8("Pas d'enregistrements à modifier"))
        .answer(rt::msg::Ok, QString::fromUtf8("Pas d'enregistrements à supprimer"));
    contexts.post(number, rt::event::Change);
    contexts.post(number, rt::event::Delete);
    ASSERT_TRUE(waitUntil([&] { return boxes.shown().size() == 2; }));
}

TEST_F(ResultLists, AnInsertFromTheSideBarIsHighlightedAndClosingTellsTheSideBar)
{
    data.row(common::COMMUNES(), {{"LIEU", "Paris (75)"}})
        .row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}});
    sidePanelEvents.clear();
    common::registerProcedure("SidePanelStandIn_Resultats", SidePanelStandIn);
    common::THREAD_SIDEPANEL = common::startProcedure(contexts, "SidePanelStandIn_Resultats");
    open("Affiche_Expos");
    tab(2); // every result, by date: the new one, of today, comes last
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    window->browser().select(0);
    contexts.post(number, rt::event::Add);
    rt::form::UpdateForm *form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        form = dynamic_cast<rt::form::UpdateForm *>(contexts.find(number)->window());
        return form && form->isVisible();
    }));
    formtest::typeText(form->findChild<QComboBox *>(QStringLiteral("LIEU"))->lineEdit(), "Paris (75)");
    formtest::typeText(form->findChild<QComboBox *>(QStringLiteral("CLASSE"))->lineEdit(), "Ouverte");
    form->ok();
    ASSERT_TRUE(waitUntil([&] { return contexts.find(number)->window() == window; }));
    QCoreApplication::processEvents();
    const rt::list::Row *r = window->browser().highlightedRow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->records[0].integer("ID"), 9);
    EXPECT_EQ(window->count()->text(), "9 enregistrement(s)");
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !sidePanelEvents.empty(); }));
    EXPECT_EQ(sidePanelEvents, std::vector<int>{1218});
    window = nullptr;
}

TEST_F(ResultLists, ThePanelShowsTheResultsPictureFromPhotosAndOnlyAPhotosName)
{
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    QDir().mkpath(folder.file("Photos"));
    QImage(300, 200, QImage::Format_RGB32).save(folder.file("Photos/alpha.jpg"), "JPG");
    data.row(common::EXPOSITIONS(), {{"ID", 9}, {"IDCHIEN", 1}, {"DATE", 80008}, {"LIEU", "Dax"}, {"PHOTO", "alpha.jpg"}})
        .row(common::EXPOSITIONS(), {{"ID", 10}, {"IDCHIEN", 1}, {"DATE", 80009}, {"LIEU", "Dax"}, {"PHOTO", "..\\alpha.jpg"}});
    open("Affiche_Expos");
    struct Case {
        qint64 id;
        const char *file;
    };
    for (const Case &c : {Case{9, ".\\Photos\\alpha.jpg"}, Case{10, ""}, Case{1, ""}}) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(select(c.id));
        EXPECT_EQ(window->panelPhotoFile(), QString::fromLatin1(c.file));
        EXPECT_EQ(window->panelPhoto()->pixmap().isNull(), QString::fromLatin1(c.file).isEmpty());
    }
}

TEST_F(ResultLists, TheTypedLocatorShowsInThePanelWhereTheTabSearchesByIt)
{
    common::TITULAIRE_AFFIXE = QStringLiteral("du val");
    data.row(common::TRAVAILCONCOURS(), {{"ID", 9}, {"IDCHIEN", 1}, {"DATE", 80008}, {"LIEU", "Dax"}, {"TYPE", "Pistage"}})
        .row(common::TRAVAILCONCOURS(), {{"ID", 10}, {"IDCHIEN", 4}, {"DATE", 80009}, {"LIEU", "Dax"}, {"TYPE", "Ring"}});
    auto moisAn = [](std::int32_t d) {
        return QStringLiteral("%1/%2").arg(rt::date::month(d), 2, 10, QLatin1Char('0')).arg(rt::date::year(d));
    };
    struct Case {
        const char *procedure;
        int tab;
        const char *typed;
        qint64 id;          // the result the list goes to
        std::int32_t jour;  // the panel's day: the typed one, or the result's when the tab does not show it
        const char *type;   // the panel's type
        bool locatorShown;  // blank panel values before a key
    };
    const Case cases[] = {
        // A show's first tab steps on the date, to the next result whose
        // date starts with the key: the panel keeps the result's.
        {"Affiche_Expos", 0, "8", 5, 80004, "", false},
        {"Affiche_Expos", 5, "80004", 5, 80004, "", true},
        {"Affiche_Travail", 0, "80004", 5, 80004, "", true},
        // The dog's trials, newest first: the first of that day or before.
        {"Affiche_Travail", 1, "80003", 1, 80003, "", true},
        {"Affiche_Travail", 5, "Ri", 10, 80009, "Ri", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QByteArray(c.procedure) + " tab " + QByteArray::number(c.tab)).toStdString());
        openOnce(c.procedure);
        tab(0);
        window->browser().scroll(rt::list::Browser::Scroll::Top);
        window->browser().select(0); // Alpha, for the "Chien" tab
        tab(c.tab);
        window->list()->sync();
        window->refresh(false);
        if (c.locatorShown) {
            EXPECT_EQ(*c.type ? window->panelType()->text() : window->panelDate()->text(), QString());
        }
        QTest::keyClicks(window->list()->view(), QString::fromLatin1(c.typed));
        QCoreApplication::processEvents();
        ASSERT_NE(window->browser().highlightedRow(), nullptr);
        EXPECT_EQ(window->browser().highlightedRow()->records[0].integer("ID"), c.id);
        EXPECT_EQ(window->panelDate()->text(), moisAn(c.jour));
        if (*c.type) {
            EXPECT_EQ(window->panelType()->text(), QString::fromLatin1(c.type));
        }
        // Scrolling empties the locator: the panel goes blank again.
        if (c.locatorShown) {
            window->browser().scroll(rt::list::Browser::Scroll::LineUp);
            window->refresh(false);
            EXPECT_EQ(*c.type ? window->panelType()->text() : window->panelDate()->text(), QString());
        }
    }
}

// The panel beside the list: the selected result's dog (name in its affix's
// place, breed, colour, coat, variety, sex), its show or trial and its
// result with the photograph's file name, for each row selected in turn.
TEST_F(ResultLists, ThePanelShowsTheSelectedResultsDogShowAndResult)
{
    data.animal({.id = 6, .nom = "Zeta", .sexe = "M", .presence = "O", .affixe = "de Zem", .race = "Beagle",
                 .more = {{"AFFIXEPLACE", "B"}, {"COULEUR", "Fauve"}, {"POIL", "Ras"}, {"VARIETE", "Standard"}}})
        .animal({.id = 7, .nom = "Iota", .sexe = "F", .presence = "O", .affixe = "du Bois", .race = "Teckel",
                 .more = {{"COULEUR", "Noir et feu"}, {"POIL", "Long"}, {"VARIETE", "Nain"}}})
        .row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}});
    const std::int32_t mai = rt::date::fromYmd(2024, 5, 12), juin = rt::date::fromYmd(2024, 6, 2);
    data.row(common::EXPOSITIONS(), {{"ID", 11}, {"IDCHIEN", 6}, {"DATE", mai}, {"LIEU", "Dax"}, {"TYPE", "Nationale"},
                                     {"CLASSE", "Ouverte"}, {"JUGE", "M. Martin"}, {"CLASSEMENT", "1"},
                                     {"QUALIFICATIF", "Excellent"}, {"PHOTO", "zeta.jpg"}})
        .row(common::EXPOSITIONS(), {{"ID", 12}, {"IDCHIEN", 7}, {"DATE", juin}, {"LIEU", "Pau"}, {"TYPE", "CACS"},
                                     {"CLASSE", "Jeune"}, {"JUGE", "Mme Durand"}, {"CLASSEMENT", "2"},
                                     {"QUALIFICATIF", "Très bon"}})
        .row(common::TRAVAILCONCOURS(), {{"ID", 11}, {"IDCHIEN", 6}, {"DATE", mai}, {"LIEU", "Dax"}, {"TYPE", "Ring"},
                                         {"CATEGORIE", "Cat. 1"}, {"JUGE", "M. Martin"}, {"RESULTATS", "285"},
                                         {"CLASSEMENT", "1"}, {"QUALIFICATIF", "Excellent"}, {"PHOTO", "zeta.jpg"}})
        .row(common::TRAVAILCONCOURS(), {{"ID", 12}, {"IDCHIEN", 7}, {"DATE", juin}, {"LIEU", "Pau"}, {"TYPE", "Pistage"},
                                         {"CATEGORIE", "Cat. 2"}, {"JUGE", "Mme Durand"}, {"RESULTATS", "190"},
                                         {"CLASSEMENT", "2"}, {"QUALIFICATIF", "Très bon"}});
    struct Line {
        const char *name, *caption, *shown;
    };
    struct Case {
        const char *procedure;
        qint64 id;
        const char *sexe; // the radio button checked
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"Affiche_Expos", 11, "SEXE_M",
         {{"NOMCOMPLET", "", "de Zem Zeta"}, {"RACE", "Race :", "Beagle"}, {"COULEUR", "Couleur :", "Fauve"},
          {"POIL", "Texture Poil :", "Ras"}, {"VARIETE", "Variété :", "Standard"}, {"DATE", "Date :", "05/2024"},
          {"LIEU", "Lieu :", "Dax"}, {"TYPE", "Type:", "Nationale"}, {"CLASSE", "Classe:", "Ouverte"},
          {"JUGE", "Juge:", "M. Martin"}, {"CLASSEMENT", "Classement :", "1"},
          {"QUALIFICATIF", "Qualificatif :", "Excellent"}, {"PHOTO", "", "zeta.jpg"}}},
        {"Affiche_Expos", 12, "SEXE_F",
         {{"NOMCOMPLET", "", "Iota du Bois"}, {"RACE", "Race :", "Teckel"}, {"COULEUR", "Couleur :", "Noir et feu"},
          {"POIL", "Texture Poil :", "Long"}, {"VARIETE", "Variété :", "Nain"}, {"DATE", "Date :", "06/2024"},
          {"CLASSE", "Classe:", "Jeune"}, {"JUGE", "Juge:", "Mme Durand"}, {"CLASSEMENT", "Classement :", "2"},
          {"QUALIFICATIF", "Qualificatif :", "Très bon"}, {"PHOTO", "", ""}}},
        {"Affiche_Travail", 11, "SEXE_M",
         {{"NOMCOMPLET", "", "de Zem Zeta"}, {"COULEUR", "Couleur :", "Fauve"}, {"POIL", "Texture Poil :", "Ras"},
          {"VARIETE", "Variété :", "Standard"}, {"DATE", "Date :", "05/2024"}, {"LIEU", "Lieu :", "Dax"},
          {"TYPE", "Type :", "Ring"}, {"CATEGORIE", "Catégorie :", "Cat. 1"}, {"JUGE", "Juge :", "M. Martin"},
          {"CLASSEMENT", "Classement :", "1"}, {"QUALIFICATIF", "Qualificatif :", "Excellent"},
          {"RESULTATS", "Résultats :", "285"}, {"PHOTO", "", "zeta.jpg"}}},
        {"Affiche_Travail", 12, "SEXE_F",
         {{"NOMCOMPLET", "", "Iota du Bois"}, {"COULEUR", "Couleur :", "Noir et feu"}, {"VARIETE", "Variété :", "Nain"},
          {"TYPE", "Type :", "Pistage"}, {"CATEGORIE", "Catégorie :", "Cat. 2"}, {"JUGE", "Juge :", "Mme Durand"},
          {"RESULTATS", "Résultats :", "190"}, {"PHOTO", "", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QByteArray(c.procedure) + " result " + QByteArray::number(c.id)).toStdString());
        if (openOnce(c.procedure))
            testsupport::expectNothingClipped(window);
        tab(2); // every result, by date
        ASSERT_TRUE(select(c.id));
        for (const Line &l : c.lines) {
            SCOPED_TRACE(l.name);
            EXPECT_EQ(panel(l.name), QString::fromUtf8(l.shown));
            if (*l.caption) {
                EXPECT_EQ(caption(l.name), QString::fromUtf8(l.caption));
            }
        }
        for (const char *radio : {"SEXE_M", "SEXE_F"}) {
            auto *b = window->findChild<QRadioButton *>(QString::fromLatin1(radio));
            ASSERT_NE(b, nullptr) << radio;
            EXPECT_EQ(b->isChecked(), QByteArray(radio) == c.sexe) << radio;
            EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << radio; // shown, not chosen
        }
        EXPECT_EQ(caption("SEXE"), "Sexe ");
    }
    // The show list bears the side bar group's icon.
    openOnce("Affiche_Expos");
    EXPECT_EQ(window->windowIcon().pixmap(16).toImage(),
              rt::icons::icon(QStringLiteral("award_star_bronze_3.ico")).pixmap(16).toImage());
}

// Coming back to a tab: the show list keeps the selected result on its first
// tab as on the others, over more results than a page holds; the kennel's
// own tab, and the trial list's first tab, start from their beginning.
TEST_F(ResultLists, ChangingTabAndBackKeepsTheSelectedResult)
{
    common::TITULAIRE_AFFIXE = QStringLiteral("du Val");
    for (const rt::db::TableDecl *t : {&common::EXPOSITIONS(), &common::TRAVAILCONCOURS()})
        for (qint64 id = 20; id < 80; ++id)
            data.row(*t, {{"ID", id}, {"IDCHIEN", 1}, {"DATE", 81000 + id},
                          {"LIEU", QStringLiteral("Lieu %1").arg(id)}, {"JUGE", QStringLiteral("Juge %1").arg(id)}});
    struct Case {
        const char *procedure;
        int from, to;  // the tab the result is selected on, the one gone to and back from
        qint64 kept;   // the result selected on coming back (-1: the tab's first)
    };
    const Case cases[] = {
        {"Affiche_Expos", 0, 2, 50},
        {"Affiche_Expos", 2, 0, 50},
        {"Affiche_Expos", 3, 4, 50},
        {"Affiche_Expos", 2, 5, -1},
        {"Affiche_Travail", 2, 3, 50},
        {"Affiche_Travail", 2, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QByteArray(c.procedure) + " " + QByteArray::number(c.from) + " → " +
                      QByteArray::number(c.to)).toStdString());
        openOnce(c.procedure);
        tab(c.from);
        ASSERT_TRUE(select(50));
        tab(c.to);
        if (c.kept < 0) {
            EXPECT_EQ(window->browser().highlighted(), 0);
            EXPECT_NE(selected(), 50);
        } else {
            EXPECT_EQ(selected(), c.kept);
        }
        if (c.kept >= 0) {
            tab(c.from);
            EXPECT_EQ(selected(), c.kept);
            EXPECT_EQ(panel("LIEU"), "Lieu 50");
        }
    }
}
