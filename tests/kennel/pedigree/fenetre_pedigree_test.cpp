// The pedigree windows offscreen: opened from the stock list's button,
// re-centred on a box and brought back by the return picture, the boxes that
// cannot be clicked, an ancestor without record, two windows in two
// contexts, the planned mating from the parent chooser and typed.
#include "kennel/pedigree/fenetre_pedigree.h"
#include "kennel/pedigree/pedigree_fenetres.h"

#include "common/procedures.h"
#include "kennel/stock/affiche_reproducteurs.h"
#include "tests/kennel/breeding_folder.h"
#include "runtime/date.h"
#include "runtime/text_fit.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/painted_text.h"
#include "tests/support/pdf_tools.h"
#include "common/program_globals.h"
#include "runtime/report/progress.h"
#include "runtime/report/ui.h"

#include <QDate>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <QImage>
#include <QMouseEvent>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

using kennel::pedigree::FenetrePedigree;

namespace {

// Two windows in two contexts, each on its own animal.
rt::Task<> PedigreeEssaiZed(rt::Context &ctx) { co_await kennel::Pedigree_Reproducteurs(ctx, 10); }
// Registers the procedure under its function name, which demarrer passes to
// common::startProcedure; each of these opens the pedigree on one animal id.
ZK_PROCEDURE(PedigreeEssaiZed);
rt::Task<> PedigreeEssaiEros(rt::Context &ctx) { co_await kennel::Pedigree_Reproducteurs(ctx, 5); }
ZK_PROCEDURE(PedigreeEssaiEros);
rt::Task<> PedigreeEssaiIxia(rt::Context &ctx) { co_await kennel::Pedigree_Reproducteurs(ctx, 11); }
ZK_PROCEDURE(PedigreeEssaiIxia);
// Simulation with sire 6 (Fax) and 0 for the dam.
rt::Task<> PedigreeEssaiSimulation(rt::Context &ctx) { co_await kennel::Pedigree_Simulation(ctx, 6, 0); }
ZK_PROCEDURE(PedigreeEssaiSimulation);
rt::Task<> PedigreeEssaiNomsLongs(rt::Context &ctx) { co_await kennel::Pedigree_Reproducteurs(ctx, 23); }
ZK_PROCEDURE(PedigreeEssaiNomsLongs);

// First-column texts of the top-level items, in display order, so that whole lists can be
// compared.
QStringList textes(QTreeWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        out << l->topLevelItem(i)->text(0);
    return out;
}

class FenetresPedigree : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        // Zed (10): sire Fax (6), dam Dina (4). Fax: sire Eros (5), dam Gaia
        // (7); Eros: Cador (3) x Dina (4); Gaia by Cador; Cador: Atlas (1)
        // x Bella (2); Dina by Atlas.
        testsupport::KennelData()
            .animal({.id = 1, .nom = "Atlas", .sexe = "M"})
            .animal({.id = 2, .nom = "Bella"})
            .animal({.id = 3, .nom = "Cador", .sexe = "M", .pere = 1, .mere = 2})
            .animal({.id = 4, .nom = "Dina", .pere = 1})
            .animal({.id = 5, .nom = "Eros", .sexe = "M", .pere = 3, .mere = 4})
            .animal({.id = 6, .nom = "Fax", .sexe = "M", .pere = 5, .mere = 7})
            .animal({.id = 7, .nom = "Gaia", .pere = 3})
            .animal({.id = 10, .nom = "Zed", .sexe = "M", .presence = "O", .pere = 6, .mere = 4})
            // An ancestor id naming no animal.
            .animal({.id = 11, .nom = "Ixia", .pere = 131073, .mere = 4});
    }
    // Closing a pedigree window can bring back another top-level window, as the stock list returns
    // in the first test, so closing runs three passes before waiting up to 3 s for every context
    // to end.
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    w->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));
    }

    // Polls until context n exists and its window is a visible FenetrePedigree. On timeout the
    // expectation fails and the result may be null, which callers check with ASSERT_TRUE.
    FenetrePedigree *fenetreDe(int n)
    {
        FenetrePedigree *f = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            rt::Context *c = contexts.find(n);
            f = c ? qobject_cast<FenetrePedigree *>(c->window()) : nullptr;
            return f && f->isVisible();
        }));
        return f;
    }
    FenetrePedigree *demarrer(const char *procedure)
    {
        const int n = common::startProcedure(contexts, QString::fromLatin1(procedure));
        EXPECT_GT(n, 0);
        return fenetreDe(n);
    }
    // Sends a move with no button at the centre of the box, so the tree updates its hover cursor
    // without clicking.
    static void survoler(FenetrePedigree *f, int slot)
    {
        const QPointF pos = f->arbre()->rectCase(slot).center();
        QMouseEvent move(QEvent::MouseMove, pos, f->arbre()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(f->arbre(), &move);
    }
    static void cliquer(FenetrePedigree *f, int slot)
    {
        QTest::mouseClick(f->arbre(), Qt::LeftButton, {}, f->arbre()->rectCase(slot).center());
    }

    rt::Contexts contexts;
    // Records any message box shown, so a test can require that none appeared.
    testsupport::MessageAnswers answers;
};

} // namespace

// At the window's default size a long name is written whole, smaller if
// need be, and every text stays inside its box.
TEST_F(FenetresPedigree, LongNamesAreReadWholeAtTheDefaultSize)
{
    // Long names with affixes, on a subject whose sire and dam are also parents of each other's
    // line.
    testsupport::KennelData()
        .animal({.id = 20, .nom = "Gaspard de la Haute Futaie", .sexe = "M", .affixe = "du Moulin"})
        .animal({.id = 21, .nom = "Hermine des Grands Chênes", .affixe = "de la Vallée"})
        .animal({.id = 22, .nom = "Ivanhoé du Moulin de la Tour", .sexe = "M", .pere = 20, .mere = 21})
        .animal({.id = 23, .nom = "Jasmine des Prés Fleuris", .pere = 22, .mere = 21});
    FenetrePedigree *f = demarrer("PedigreeEssaiNomsLongs");
    ASSERT_TRUE(f);
    QWidget *arbre = f->arbre();
    const auto textes = testsupport::paintedTexts(arbre->size(), arbre->logicalDpiX(),
                                                  [&](QPainter &p) { arbre->render(&p); });
    ASSERT_FALSE(textes.empty());
    for (const char *nom : {"Gaspard de la Haute Futaie", "Hermine des Grands Chênes", "Ivanhoé du Moulin de la Tour",
                            "Jasmine des Prés Fleuris"}) {
        const QString n = QString::fromUtf8(nom);
        // startsWith rather than equality, since the painted text may carry more after the name.
        EXPECT_TRUE(std::any_of(textes.begin(), textes.end(),
                                [&](const testsupport::PaintedText &t) { return t.text.startsWith(n); }))
            << nom;
    }
    testsupport::expectTextsApart(textes, QRectF(arbre->rect()));
}

// At the window's default size the identification lines (birth date,
// LOF number, fifteen-digit chip) are read whole: on a second line where
// one does not hold them, never below eight pixels.
TEST_F(FenetresPedigree, IdentificationLinesAreReadWholeAtTheDefaultSize)
{
    // Distinct LOF and chip numbers per animal: n from 1 to 4 gives 11121 to 11124, and
    // "2502698000" plus those five digits makes fifteen.
    const auto numeros = [](int n) {
        return testsupport::Fields{{"LOF_NUM", QStringLiteral("LOF 2 BA %1/2019").arg(11120 + n)},
                                   {"IDENTIFICATION_NUM", QStringLiteral("2502698000%1").arg(11120 + n)},
                                   {"DATENAISSANCE", rt::date::fromQDate(QDate(2019, 6, 10))}};
    };
    testsupport::KennelData()
        .animal({.id = 20, .nom = "Gaspard", .sexe = "M", .more = numeros(1)})
        .animal({.id = 21, .nom = "Hermine", .more = numeros(2)})
        .animal({.id = 22, .nom = "Ivanhoé", .sexe = "M", .pere = 20, .mere = 21, .more = numeros(3)})
        .animal({.id = 23, .nom = "Jasmine", .pere = 22, .mere = 21, .more = numeros(4)});
    FenetrePedigree *f = demarrer("PedigreeEssaiNomsLongs");
    ASSERT_TRUE(f);
    QWidget *arbre = f->arbre();
    const auto textes = testsupport::paintedTexts(arbre->size(), arbre->logicalDpiX(),
                                                  [&](QPainter &p) { arbre->render(&p); });
    QStringList voulus;
    for (int n = 1; n <= 4; ++n)
        voulus << QStringLiteral("2502698000%1").arg(11120 + n) << QStringLiteral("LOF 2 BA %1/2019").arg(11120 + n);
    // Returns the wanted texts not found whole at the readable size given for this widget.
    const QStringList illisibles = testsupport::unreadable(
        textes, voulus, rt::readableScreenPoints(arbre));
    EXPECT_TRUE(illisibles.isEmpty()) << illisibles.join(u'\n').toStdString();
    testsupport::expectTextsApart(textes, QRectF(arbre->rect()));
}

TEST_F(FenetresPedigree, FromTheStockListReCentredOnBox5ThenBackToTheFirstAnimal)
{
    const int n = common::startProcedure(contexts, "Affiche_Reproducteurs");
    ASSERT_GT(n, 0);
    kennel::ListeReproducteurs *liste = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        liste = qobject_cast<kennel::ListeReproducteurs *>(contexts.find(n)->window());
        return liste && liste->isVisible() && liste->animals().hasRows();
    }));
    // Home, then typing "Zed", moves the highlight to Zed; the assertion checks this before the
    // button is pressed.
    QTest::keyClick(liste->animalList()->view(), Qt::Key_Home);
    QTest::keyClicks(liste->animalList()->view(), "Zed");
    ASSERT_EQ(liste->animals().highlightedRow()->records[0].text("NOM"), "Zed");
    QPushButton *bouton = nullptr;
    // The button is found by its label, the last match winning.
    for (QPushButton *b : liste->findChildren<QPushButton *>())
        if (b->text() == QString::fromUtf8("Pédigree"))
            bouton = b;
    ASSERT_TRUE(bouton);
    bouton->click();
    FenetrePedigree *f = fenetreDe(n);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), "Zed");
    EXPECT_GE(f->minimumWidth(), 600);
    EXPECT_GE(f->minimumHeight(), 450);

    const kennel::pedigree::Pedigree &p = f->pedigree();
    EXPECT_EQ(p.ids[1], 10);
    EXPECT_EQ(p.noms[2], "Fax");
    EXPECT_EQ(p.noms[5], "Gaia");
    EXPECT_EQ(p.noms[20], "Atlas");
    const QStringList communs = textes(f->communs()), implexes = textes(f->implexes());
    // Dina is Zed's dam (1) and Eros's dam under Fax (3); Atlas is Dina's sire (2) and Cador's
    // sire under Fax's sire (4).
    EXPECT_TRUE(communs.contains("Dina : 3 - 1"));
    EXPECT_TRUE(communs.contains("Atlas : 4 - 2"));
    EXPECT_FALSE(implexes.isEmpty());
    EXPECT_EQ(f->communs()->headerItem()->text(0), QString::fromUtf8("Consanguinité sur 5 générations"));
    EXPECT_EQ(f->implexes()->headerItem()->text(0), QString::fromUtf8("Consanguinité sur 5 générations-1ère méthode"));
    const QString taux = f->taux()->text();
    EXPECT_NE(taux, "0,000000");

    // Boxes 16-31 cannot be clicked, even with an animal in them.
    EXPECT_FALSE(f->arbre()->cliquable(20));
    cliquer(f, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->pedigree().ids[1], 10);
    EXPECT_TRUE(f->arbre()->cliquable(5));
    // The hand over a box that can be clicked, the arrow elsewhere.
    survoler(f, 5);
    EXPECT_EQ(f->arbre()->cursor().shape(), Qt::PointingHandCursor);
    survoler(f, 20);
    EXPECT_EQ(f->arbre()->cursor().shape(), Qt::ArrowCursor);

    // Box 5: Gaia, then the return picture.
    cliquer(f, 5);
    EXPECT_EQ(f->pedigree().ids[1], 7);
    EXPECT_EQ(f->windowTitle(), "Gaia");
    EXPECT_EQ(f->pedigree().noms[2], "Cador");
    EXPECT_TRUE(textes(f->communs()).isEmpty());
    EXPECT_FALSE(f->arbre()->cliquable(3)); // Gaia has no dam
    // A refresh keeps the tree where it is.
    f->activateWindow();
    // A posted refresh must not redraw the tree around the first animal again.
    contexts.find(n)->post(rt::event::Refresh);
    QTest::qWait(20);
    EXPECT_EQ(f->pedigree().ids[1], 7);

    // The return button brings back Zed with the same lists and rate text as before.
    f->retour()->click();
    EXPECT_EQ(f->pedigree().ids[1], 10);
    EXPECT_EQ(textes(f->communs()), communs);
    EXPECT_EQ(textes(f->implexes()), implexes);
    EXPECT_EQ(f->taux()->text(), taux);

    f->fermer()->click();
    // Closing the pedigree leaves the stock list as the context's window again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.find(n)->window() == liste; }));
}

TEST_F(FenetresPedigree, AnAncestorIdWithoutRecordShowsItsBoxAndTheWindowStays)
{
    // Ixia's sire id has no record: box 2 shows the not-found text without a photo. The window
    // stays open, and no message appears within 30 ms.
    FenetrePedigree *f = demarrer("PedigreeEssaiIxia");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->pedigree().noms[2], kennel::pedigree::texteIntrouvable(131073));
    EXPECT_EQ(f->pedigree().noms[3], "Dina");
    EXPECT_FALSE(f->arbre()->photoVisible(2));
    QTest::qWait(30);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(FenetresPedigree, TwoWindowsInTwoContextsKeepTheirOwnTrees)
{
    FenetrePedigree *zed = demarrer("PedigreeEssaiZed");
    FenetrePedigree *eros = demarrer("PedigreeEssaiEros");
    ASSERT_TRUE(zed && eros);
    ASSERT_NE(zed, eros);
    const QStringList communsEros = textes(eros->communs());
    // Slot 2 is Zed's sire, Fax. Only Zed's window changes, while Eros's window keeps its centre,
    // its slot 2 and its common list.
    cliquer(zed, 2); // Zed's window re-centred on Fax
    EXPECT_EQ(zed->pedigree().ids[1], 6);
    eros->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(eros->pedigree().ids[1], 5);
    EXPECT_EQ(eros->pedigree().noms[2], "Cador");
    EXPECT_EQ(textes(eros->communs()), communsEros);
    EXPECT_EQ(zed->pedigree().ids[1], 6);
}

TEST_F(FenetresPedigree, APlannedMatingWithASireOnly)
{
    FenetrePedigree *f = demarrer("PedigreeEssaiSimulation");
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Simulation pédigrée"));
    EXPECT_EQ(f->pedigree().ids[1], 0);
    EXPECT_EQ(f->pedigree().noms[2], "Fax");
    EXPECT_EQ(f->pedigree().ids[3], 0);
    EXPECT_TRUE(textes(f->communs()).isEmpty());
    EXPECT_EQ(f->taux()->text(), "0,000000");
    // A simulation has no return button, and its sire's box cannot be clicked.
    EXPECT_FALSE(f->retour());
    EXPECT_FALSE(f->arbre()->cliquable(2));
    EXPECT_TRUE(f->pedigree().lignes[2][0].startsWith("H.D. : "));
}

namespace {

// The puppy list: the current puppy in the context's CHIOTS buffer.
rt::Task<> PedigreeEssaiListeChiots(rt::Context &ctx)
{
    // Puts puppy 10 in the context's CHIOTS buffer by clearing the record, setting ID and reading
    // by KEY_ID, then calls Pedigree_Chiots with that current record.
    rt::db::Table &cht = ctx.local<rt::db::TableSet>()[common::CHIOTS()];
    rt::db::TablesInUse inUse({&cht}, [](rt::db::Table &t) { t.open(); });
    cht.record().clear();
    cht.setInteger("ID", 10); // also a breeding animal's id: never mixed up
    cht.get("KEY_ID");
    co_await common::callProcedure(ctx, QStringLiteral("Pedigree_Chiots"));
}
ZK_PROCEDURE(PedigreeEssaiListeChiots);

} // namespace

TEST_F(FenetresPedigree, APuppysPedigreeFromThePuppyList)
{
    // Puppy 10 has the same id as Zed; its sire is Eros (5) and its dam Gaia (7).
    testsupport::KennelData().puppy(
        {.id = 10, .nom = "Nougat", .sexe = "M", .mere = 7, .pere = 5, .more = {{"LOF_DOSSIER_NUM", "D-77"}}});
    FenetrePedigree *f = demarrer("PedigreeEssaiListeChiots");
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    const kennel::pedigree::Pedigree &p = f->pedigree();
    EXPECT_EQ(f->windowTitle(), "Nougat");
    EXPECT_EQ(p.lignes[1][1], "L.O.F:D-77");
    EXPECT_EQ(p.noms[2], "Eros");
    EXPECT_EQ(p.noms[3], "Gaia");
    // Cador on both sides (Eros's sire and Gaia's sire): 12.5; Atlas
    // through Dina and through Cador: 3.125; Atlas through Cador on both
    // sides is no path.
    EXPECT_EQ(textes(f->communs()).first(), "Cador : 2 - 2");
    // 12.5 through Cador plus 3.125 through Atlas gives 15.625, written with a comma.
    EXPECT_EQ(f->taux()->text(), "15,625000");
    EXPECT_FALSE(f->retour());
    EXPECT_FALSE(f->arbre()->cliquable(2));
}

TEST_F(FenetresPedigree, PrintingHandsTheTreeShownAndTheWindowComputesAgain)
{
    FenetrePedigree *f = demarrer("PedigreeEssaiZed");
    ASSERT_TRUE(f);
    // Slot 4 is Fax's sire, Eros, so the tree shown at print time is Eros's.
    cliquer(f, 4); // Eros
    const QStringList communs = textes(f->communs()), implexes = textes(f->implexes());
    rt::report::Unattended ui;
    rt::report::SilentProgress progress;
    ui.fileName = folder.file(QStringLiteral("pedigree.pdf"));
    // Skips the preview so the PDF is written unattended; it is cleared once the file appears.
    common::SKIP_PREVISUALISATION = QStringLiteral("1");
    f->sortieImpression = {&ui, &progress};
    f->imprimer()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ui.fileName); }, 10000));
    common::SKIP_PREVISUALISATION.clear();
    const QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains("Eros"));
    // The PDF holds the tree shown (Eros), not the first animal (Zed). After printing, the window
    // still shows Eros with the same lists.
    EXPECT_FALSE(t.contains("Zed"));
    QTest::qWait(30);
    EXPECT_EQ(f->pedigree().ids[1], 5);
    EXPECT_EQ(textes(f->communs()), communs);
    EXPECT_EQ(textes(f->implexes()), implexes);
}

namespace {
rt::Task<> PedigreeEssaiPhoto(rt::Context &ctx) { co_await kennel::Pedigree_Reproducteurs(ctx, 12); }
ZK_PROCEDURE(PedigreeEssaiPhoto);
} // namespace

TEST_F(FenetresPedigree, PhotosOfTheSubjectAndTheParentsShownWhenTheyHaveOne)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // Writes a 40×30 image under Photos so that animal 12's PHOTO field points to an existing
    // file.
    ASSERT_TRUE(image.save(rt::paths::resolve(QStringLiteral("Photos\\rex.png"))));
    testsupport::KennelData().animal({.id = 12, .nom = "Rex", .pere = 6, .mere = 4, .more = {{"PHOTO", "rex.png"}}});
    FenetrePedigree *f = demarrer("PedigreeEssaiPhoto");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->arbre()->photoVisible(1));
    EXPECT_FALSE(f->arbre()->rectPhoto(1).isEmpty());
    // Fax (6) and Dina (4) have no PHOTO field, so boxes 2 and 3 show none.
    EXPECT_FALSE(f->arbre()->photoVisible(2)); // Fax has none
    EXPECT_FALSE(f->arbre()->photoVisible(3));
    EXPECT_EQ(f->pedigree().photos[1], "rex.png");
}
