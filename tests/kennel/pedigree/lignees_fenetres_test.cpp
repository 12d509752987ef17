// The descendants list and the male-line window opened offscreen from the
// stock list's buttons, the descendants' empty result and their cancelled
// first scan, and the bulk photo check on a folder of files.
#include "kennel/pedigree/lignees_fenetres.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/stock/affiche_reproducteurs.h"
#include "runtime/list/memory_list.h"
#include "runtime/progress.h"
#include "runtime/storage/triggers.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kennel;
using rt::list::MemoryList;
using testsupport::waitUntil;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Returns the first visible top-level widget whose objectName matches, or nullptr. Hidden windows
// are skipped, so a window that was only closed counts as gone. The waits below rely on this when
// they poll for a window to appear or go away.
QWidget *fenetre(const char *nom)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nom) && w->isVisible())
            return w;
    return nullptr;
}

// Turns each row into a one-element list holding column c, so a comparison checks only the names
// and ignores the other columns. QStringList::value gives an empty string when a row is shorter
// than c.
std::vector<QStringList> colonne(const MemoryList *l, int c)
{
    std::vector<QStringList> out;
    for (const QStringList &r : l->rows())
        out.push_back({r.value(c)});
    return out;
}

// Takes column 0 of the current row, or an empty string when current() is negative (no row
// highlighted). This lets the locator steps compare names rather than row indexes.
QString nomCourant(const MemoryList *l) { return l->current() < 0 ? QString() : l->rows()[size_t(l->current())].value(0); }

class LigneesFenetres : public ::testing::Test {
protected:
    // Each test starts from freshly created breeding data, and a non-zero return stops the test at
    // once.
    void SetUp() override { ASSERT_EQ(common::creerDonneesElevage(), 0); }

    // Rex (1) and Bella (2), parents of three breeding animals and two
    // puppies; Rex's sire Cador (3), Bella's sire Urus (4) whose sire is
    // Cador too.
    void elevage()
    {
        // Rex has five offspring: Fax, Bravo and Filou in the stock, and Alto and Fanny as
        // puppies. Fax is the only one with both Rex and Bella as parents, so his two male lines
        // meet at Cador, once directly through Rex and once through Bella's sire Urus.
        testsupport::KennelData()
            .animal({.id = 3, .nom = "Cador", .sexe = "M"})
            .animal({.id = 4, .nom = "Urus", .sexe = "M", .pere = 3})
            .animal({.id = 1, .nom = "Rex", .sexe = "M", .pere = 3, .affixe = "du Val"})
            .animal({.id = 2, .nom = "Bella", .sexe = "F", .pere = 4})
            .animal({.id = 10, .nom = "Fax", .sexe = "M", .pere = 1, .mere = 2})
            .animal({.id = 11, .nom = "Bravo", .sexe = "M", .pere = 1})
            .animal({.id = 12, .nom = "Filou", .sexe = "M", .pere = 1})
            .puppy({.id = 5, .nom = "Alto", .sexe = "M", .pere = 1})
            .puppy({.id = 6, .nom = "Fanny", .sexe = "F", .pere = 1});
    }

    // The temporary program folder that the first test reads zembkennel.ini back from.
    testsupport::TempProgramFolder folder;
};

// A procedure that calls the descendants of `id` typed, as another window would.
struct Appel {
    // Static, because the coroutine receives only the context. The test sets id before starting
    // it, and reponse keeps GLOBALRESPONSE after the context has ended. The value -1 means the
    // procedure never got past the await.
    static inline qint32 id = 0;
    static inline int reponse = -1;
    static rt::Task<> procedure(rt::Context &ctx)
    {
        co_await Descendants(ctx, id);
        reponse = ctx.GLOBALRESPONSE;
    }
};

} // namespace

TEST_F(LigneesFenetres, TheStockListsButtonsOpenTheDescendantsAndTheMaleLines)
{
    EXPECT_TRUE(common::hasProcedure(QStringLiteral("Descendants")));
    EXPECT_TRUE(common::hasProcedure(QStringLiteral("AscendantsM")));
    EXPECT_TRUE(common::hasProcedure(QStringLiteral("VerifiePhotos")));
    elevage();
    rt::Contexts contexts;
    // The returned context number is positive on success. It is used to find the window that the
    // context currently shows.
    const int n = common::startProcedure(contexts, QStringLiteral("Affiche_Reproducteurs"));
    ASSERT_GT(n, 0);
    ListeReproducteurs *liste = nullptr;
    // The list opens asynchronously, so the test polls until the context's window is a
    // ListeReproducteurs that is visible.
    ASSERT_TRUE(waitUntil([&] {
        liste = qobject_cast<ListeReproducteurs *>(contexts.find(n)->window());
        return liste && liste->isVisible();
    }));
    QTest::qWait(30);
    liste->tabs()->setCurrentIndex(ListeReproducteurs::Tous);
    // Typing a name into the view locates it. The assertion then checks that the highlighted
    // record is Rex, ID 1, before the button acts on it.
    QTest::keyClicks(liste->animalList()->view(), QStringLiteral("Rex"));
    ASSERT_EQ(liste->animals().highlightedRow()->records[0].integer("ID"), 1);

    // "Descendance": five rows by name, their count, the step locator.
    liste->photoButton(QStringLiteral("Descendance"))->click();
    ASSERT_TRUE(waitUntil([] { return fenetre("Descendants") != nullptr; }));
    QWidget *f = fenetre("Descendants");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Descendance de Rex du Val"));
    testsupport::expectNothingClipped(f);
    auto *l = f->findChild<MemoryList *>(QStringLiteral("LISTE"));
    ASSERT_NE(l, nullptr);
    // The five offspring from both tables appear in name order, each once.
    EXPECT_EQ(colonne(l, 0), (std::vector<QStringList>{{"Alto"}, {"Bravo"}, {"Fanny"}, {"Fax"}, {"Filou"}}));
    EXPECT_EQ(l->countLabel()->text(), QStringLiteral("5 enregistrement(s)"));
    EXPECT_TRUE(l->countLabel()->isVisible());
    // Each step types one key and names the row expected to be highlighted afterwards. Repeating f
    // or F moves through Fanny, Fax and Filou and then wraps back to Fanny. Typing c or a space
    // leaves the highlight where it was, z lands on Filou, and a goes back to Alto.
    const struct {
        const char *tape;
        const char *surligne;
    } pas[] = {{"f", "Fanny"}, {"F", "Fax"}, {"f", "Filou"}, {"f", "Fanny"}, {"c", "Fanny"}, {"b", "Bravo"},
               {" ", "Bravo"}, {"z", "Filou"}, {"a", "Alto"}};
    for (const auto &p : pas) {
        QTest::keyClicks(l->view(), QLatin1String(p.tape));
        EXPECT_EQ(nomCourant(l), QLatin1String(p.surligne)) << p.tape;
    }
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("Fermer")), Qt::LeftButton);
    // Closing must give the context its stock list window back, not just hide the descendants
    // window.
    ASSERT_TRUE(waitUntil([&] { return fenetre("Descendants") == nullptr && contexts.find(n)->window() == liste; }));
    // After the descendants window closes, the list's table is still positioned on Rex.
    EXPECT_EQ(liste->animals().table().integer("ID"), 1);

    // "Lignée / mâles" of Fax: sire Rex, dam Bella, meeting at Cador.
    liste->animals().clearSearch();
    QTest::keyClicks(liste->animalList()->view(), QStringLiteral("Fax"));
    ASSERT_EQ(liste->animals().highlightedRow()->records[0].integer("ID"), 10);
    liste->photoButton(QStringLiteral("Lignée / mâles"))->click();
    ASSERT_TRUE(waitUntil([] { return fenetre("AscendantsM") != nullptr; }));
    f = fenetre("AscendantsM");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Ascendance mâle de Fax"));
    testsupport::expectNothingClipped(f);
    // A list that is missing yields the single row "<absente>". The comparison then fails with a
    // readable value instead of dereferencing null.
    const auto lignes = [f](const char *nom) {
        auto *m = f->findChild<MemoryList *>(QLatin1String(nom));
        return m ? m->rows() : std::vector<QStringList>{{"<absente>"}};
    };
    // Rex's sire Cador belongs to both lines, so the sire line holds only Rex. The dam line runs
    // Bella, then Urus, and Cador alone is listed as common. The columns are id, name and affix.
    EXPECT_EQ(lignes("LISTASCPERE"), (std::vector<QStringList>{{"1", "Rex", "du Val"}}));
    EXPECT_EQ(lignes("LISTASCMERE"), (std::vector<QStringList>{{"2", "Bella", ""}, {"4", "Urus", ""}}));
    EXPECT_EQ(lignes("LISTASCCOMMUNS"), (std::vector<QStringList>{{"3", "Cador", ""}}));
    f->close();
    ASSERT_TRUE(waitUntil([&] { return fenetre("AscendantsM") == nullptr && contexts.find(n)->window() == liste; }));
    liste->close();
    // Closing the stock list ends the last context. Only then is the ini file read.
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    QFile ini(folder.file(QStringLiteral("Fichiers/zembkennel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray sections = ini.readAll();
    // After the run, the ini file must contain a section for each of these names.
    for (const char *s : {"[Descendants]", "[AscendantsM]", "[Ajoute_Chiots_Descendance]",
                          "[Ajoute_Reproducteurs_Descendance]"})
        EXPECT_TRUE(sections.contains(s)) << s;
}

TEST_F(LigneesFenetres, NoOffspringTellsSoAndOpensNoWindow)
{
    elevage();
    testsupport::MessageAnswers answers;
    // Answers the expected message with Ok. MessageAnswers also records every message shown, for
    // the checks below.
    answers.answer(rt::msg::Ok, QStringLiteral("Aucune descendance enregistrée pour ce reproducteur !"));
    rt::Contexts contexts;
    // Fax has no offspring in elevage(), which gives the empty result.
    Appel::id = 10;
    ASSERT_GT(contexts.start(&Appel::procedure, QStringLiteral("Appel")), 0);
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].caption, QStringLiteral("Pas de resultats !"));
    EXPECT_EQ(answers.shown()[0].icon, rt::msg::Icon::Exclamation);
    // The calling procedure receives Cancelled, and no descendants window is opened.
    EXPECT_EQ(Appel::reponse, rt::response::Cancelled);
}

TEST_F(LigneesFenetres, CancelInTheFirstScanStillScansTheAnimals)
{
    elevage();
    int fenetres = 0;
    // The hook runs as each progress window starts. Only the first window has its Cancel clicked,
    // and the count afterwards shows that a second scan still ran.
    rt::ProgressWindow::setStartHook([&](rt::ProgressWindow &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Processing Records"));
        if (fenetres++ == 0)
            w.cancelButton()->click();
    });
    rt::Contexts contexts;
    Appel::id = 1;
    ASSERT_GT(contexts.start(&Appel::procedure, QStringLiteral("Appel")), 0);
    ASSERT_TRUE(waitUntil([] { return fenetre("Descendants") != nullptr; }));
    // Removes the hook so that progress windows in later tests are not cancelled.
    rt::ProgressWindow::setStartHook({});
    EXPECT_EQ(fenetres, 2);
    auto *l = fenetre("Descendants")->findChild<MemoryList *>(QStringLiteral("LISTE"));
    ASSERT_NE(l, nullptr);
    // With the first scan cancelled, the puppies Alto and Fanny are missing. Only Rex's three
    // stock offspring from the second scan are listed.
    EXPECT_EQ(colonne(l, 0), (std::vector<QStringList>{{"Bravo"}, {"Fax"}, {"Filou"}}));
    fenetre("Descendants")->close();
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    // Even though the window did open, the caller still receives Cancelled.
    EXPECT_EQ(Appel::reponse, rt::response::Cancelled);
}

// --- Bulk photo check --------------------------------------------------------------

namespace {

class VerifiePhotosTest : public LigneesFenetres {
protected:
    void fichiers(const QStringList &noms)
    {
        // Opening each file write-only creates it empty, and QFile closes it when it goes out of
        // scope. Only the names matter to the check.
        QDir().mkpath(folder.file(QStringLiteral("Photos")));
        for (const QString &n : noms) {
            QFile f(folder.file(QStringLiteral("Photos/") + n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
        }
    }
    // Runs the check as the menu does, in a new context; the closing
    // message must contain `bilan`.
    void lancer(const QString &bilan)
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, bilan);
        rt::Contexts contexts;
        ASSERT_GT(common::startProcedure(contexts, QStringLiteral("VerifiePhotos")), 0);
        ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
        // Exactly one message must be shown, with no caption and no icon.
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_TRUE(answers.shown()[0].caption.isEmpty());
        EXPECT_EQ(answers.shown()[0].icon, rt::msg::Icon::None);
    }
    QString photo(qint32 id)
    {
        // Clears the record first so that no leftover field affects the lookup. get on KEY_ID must
        // return 0 (found) before PHOTO is read.
        rt::db::Table &rep = data.table(common::REPRODUCTEURS());
        rep.record().clear();
        rep.setInteger("ID", id);
        EXPECT_EQ(rep.get("KEY_ID"), 0) << id;
        return rep.text("PHOTO");
    }
    testsupport::KennelData data;
};

} // namespace

TEST_F(VerifiePhotosTest, EachAnimalWithoutPhotoGetsItsPictureAsSpeltOnDisk)
{
    // The name is 26 letters, so "Abcdefghijklmnopqrstuvwxyz du Val" is 26 + 7 = 33 characters.
    // That is past the 32-character limit, so the file is written but never matched.
    const QString long31 = u("Abcdefghijklmnopqrstuvwxyz");
    fichiers({u("Rex du Val.jpg"), u("Rex du Val.gif"), u("Ubu du Val.gif"), u("MAX DU BOIS.JPG"),
              long31 + u(" du Val.jpg"), u("Ida du Val.jpg"), u("Zut du Val.jpg")});
    struct Cas {
        qint32 id;
        const char *nom, *affixe, *photo, *attendu;
    };
    const Cas cas[] = {
        {1, "Rex", "du Val", "", "Rex du Val.jpg"},  // .jpg wins over .gif
        {2, "Ubu", "du Val", "", "Ubu du Val.gif"},  // .gif only
        {3, "Max", "du Bois", "", "MAX DU BOIS.JPG"}, // found whatever the case, stored as on disk
        {4, "Abcdefghijklmnopqrstuvwxyz", "du Val", "", ""}, // past 32 characters: never matched
        {5, "Ida", "du Val", "ancienne.jpg", "ancienne.jpg"}, // has a photo: skipped
        {6, "Sans", "Fichier", "", ""},
    };
    for (const Cas &c : cas)
        data.animal({.id = c.id, .nom = u(c.nom), .affixe = u(c.affixe), .more = {{"PHOTO", u(c.photo)}}});
    // Three records change: Rex, Ubu and Max. Ida keeps her existing photo, Sans Fichier has no
    // file, and the Zut file matches no animal.
    lancer(u("Traitement terminé|3 fiche(s) mise(s) à jour"));
    for (const Cas &c : cas)
        EXPECT_EQ(photo(c.id), u(c.attendu)) << c.nom;
    // A second run finds nothing more to do.
    lancer(u("Traitement terminé|0 fiche(s) mise(s) à jour"));
}

TEST_F(VerifiePhotosTest, AnEmptyTableReportsNoUpdate)
{
    lancer(u("Traitement terminé|0 fiche(s) mise(s) à jour"));
}

TEST_F(VerifiePhotosTest, CancelHalfWayKeepsAndCountsTheUpdatesMade)
{
    QStringList noms;
    // Animals Chien00 to Chien59 get ids 1 to 60, each with a matching file.
    for (int i = 0; i < 60; ++i) {
        const QString nom = QStringLiteral("Chien%1").arg(i, 2, 10, QLatin1Char('0'));
        noms << nom + u(" du Val.jpg");
        data.animal({.id = i + 1, .nom = nom, .affixe = u("du Val")});
    }
    fichiers(noms);
    // The hook checks that the progress comment names the stock scan. It then watches the progress
    // and clicks Cancel once 25 records are done.
    rt::ProgressWindow::setStartHook([](rt::ProgressWindow &w) {
        EXPECT_EQ(w.comment(), QStringLiteral("Scan des reproducteurs"));
        // "Cancel" once the first slice's 25 records are done.
        QObject::connect(&w, &rt::ProgressWindow::percentChanged, &w, [&w](int) {
            if (w.done() == 25)
                w.cancelButton()->click();
        });
    });
    lancer(u("Traitement terminé|25 fiche(s) mise(s) à jour"));
    rt::ProgressWindow::setStartHook({});
    // Ids start at 1, so the 25th record, id 25, is Chien24 and is updated. Id 26 is left without
    // a photo, and the total reported is 25.
    EXPECT_EQ(photo(25), u("Chien24 du Val.jpg"));
    EXPECT_EQ(photo(26), QString());
}

TEST_F(VerifiePhotosTest, ARefusedWriteIsCountedApartWithItsError)
{
    fichiers({u("Rex du Val.jpg"), u("Refus du Val.jpg")});
    data.animal({.id = 1, .nom = u("Rex"), .affixe = u("du Val")})
        .animal({.id = 2, .nom = u("Refus"), .affixe = u("du Val")});
    // Refuses only updates of the record named Refus, passing its own refusal text. Every other
    // operation goes through.
    struct Refus : rt::db::Trigger {
        bool before(rt::db::Table &t, rt::db::Operation op, QString &refusal) override
        {
            if (op != rt::db::Operation::Update || t.text("NOM") != u"Refus")
                return true;
            refusal = QStringLiteral("écriture refusée");
            return false;
        }
    };
    const int trigger = rt::db::addTrigger(QStringLiteral("REPRODUCTEURS"), std::make_shared<Refus>());
    // Rex is counted as updated. Refus is counted separately, and the message quotes the trigger's
    // refusal text.
    lancer(u("Traitement terminé|1 fiche(s) mise(s) à jour||1 fiche(s) non mise(s) à jour : écriture refusée"));
    // Removes the trigger so it does not refuse writes in later tests.
    rt::db::removeTrigger(trigger);
    EXPECT_EQ(photo(1), u("Rex du Val.jpg"));
    EXPECT_EQ(photo(2), QString());
}
