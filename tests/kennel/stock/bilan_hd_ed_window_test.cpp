// The dysplasia summary window, opened offscreen in a list's context as the
// stock list and the puppy list open it: its figures, the number of
// generations by arrows and typing, the refused numbers, closing, and the
// messages when there is no animal to summarise.
#include "kennel/stock/bilan_hd_ed_window.h"

#include "kennel/stock/affiche_reproducteurs.h"
#include <QTabBar>
#include <QTableView>

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/context.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace kennel;

namespace {

using testsupport::waitUntil;

QWidget *fenetreOuverte()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Bilan_HD_ED") && w->isVisible())
            return w;
    return nullptr;
}

QString texte(QWidget *fenetre, const char *nom)
{
    auto *l = fenetre->findChild<QLabel *>(QLatin1String(nom));
    return l ? l->text() : QStringLiteral("<absent>");
}

// The figures shown, line by line: counts A to E and not given, then the
// three percentages, for one block.
QStringList bloc(QWidget *f, const QString &b)
{
    QStringList out;
    for (const char *c : {"A", "B", "C", "D", "E", "NC"})
        out << texte(f, QStringLiteral("NB_%1_%2").arg(b, QLatin1String(c)).toLatin1().constData());
    for (const char *c : {"A", "B", "C"})
        out << texte(f, QStringLiteral("PC_%1_%2").arg(b, QLatin1String(c)).toLatin1().constData());
    return out;
}

// Fax (6): sire Eros (5, hips E, elbows A), dam Dina (4, no results); Eros's
// sire Cador (3, hips D), Dina's parents Urus (1, A/A) and Bella (2, B/C).
void elevage()
{
    testsupport::KennelData()
        .animal({.id = 1, .nom = "Urus", .hanches = "A1- (a) Normal", .coudes = "0 - Normal"})
        .animal({.id = 2, .nom = "Bella", .hanches = "B1 - (a) Fast Normal", .coudes = "1 - Noch Zugelassen"})
        .animal({.id = 3, .nom = "Cador", .hanches = "D - Mittlere"})
        .animal({.id = 4, .nom = "Dina", .pere = 1, .mere = 2})
        .animal({.id = 5, .nom = "Eros", .pere = 3, .hanches = "E - Schwere", .coudes = "0 - Normal"})
        .animal({.id = 6, .nom = "Fax", .pere = 5, .mere = 4, .affixe = "des Monts", .more = {{"AFFIXEPLACE", "A"}}});
}

// The stock list as far as the summary sees it: the highlighted animal in
// the context's REPRODUCTEURS buffer, then the button calling the summary.
struct Liste {
    static inline qint32 idSurligne = 0;
    static inline bool lu = true;
    static inline qint32 idApresRetour = -1;
    static inline int reponse = -1;

    static rt::Task<> procedure(rt::Context &ctx)
    {
        rt::db::Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
        rt::db::TablesInUse inUse({&rep});
        rep.record().clear();
        rep.setInteger("ID", idSurligne);
        if (lu)
            rep.get("KEY_ID");
        co_await common::callProcedure(ctx, QStringLiteral("Bilan_HD_ED"));
        idApresRetour = qint32(rep.integer("ID"));
        reponse = ctx.GLOBALRESPONSE;
    }
};

// The puppy list: the selected puppy in the context's CHIOTS buffer, not
// read from its table.
rt::Task<> listeChiots(rt::Context &ctx)
{
    rt::db::Table &cht = ctx.local<rt::db::TableSet>()[common::CHIOTS()];
    cht.record().clear();
    cht.setText("NOM", QStringLiteral("Gamin"));
    cht.setText("AFFIXE", QStringLiteral("du Bois"));
    cht.setText("AFFIXEPLACE", QStringLiteral("B"));
    cht.setInteger("ID_PERE", 5);
    cht.setInteger("ID_MERE", 4);
    co_await Bilan_HD_ED(ctx, QStringLiteral("C"));
    Liste::reponse = ctx.GLOBALRESPONSE;
}

class BilanHdEdWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        elevage();
        Liste::idSurligne = 6;
        Liste::lu = true;
        Liste::idApresRetour = -1;
        Liste::reponse = -1;
    }
    testsupport::TempProgramFolder folder;
};

} // namespace

TEST_F(BilanHdEdWindow, OpensFromTheStockListsButtonForTheHighlightedAnimalAndFollowsTheNumberOfGenerations)
{
    EXPECT_TRUE(common::hasProcedure(QStringLiteral("Bilan_HD_ED")));
    rt::Contexts contexts;
    // The stock list on "Tous", Fax highlighted by typing its name.
    const int n = common::startProcedure(contexts, QStringLiteral("Affiche_Reproducteurs"));
    ASSERT_GT(n, 0);
    ListeReproducteurs *liste = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        liste = qobject_cast<ListeReproducteurs *>(contexts.find(n)->window());
        return liste && liste->isVisible();
    }));
    QTest::qWait(30);
    liste->tabs()->setCurrentIndex(ListeReproducteurs::Tous);
    QTest::keyClicks(liste->animalList()->view(), QStringLiteral("Fa"));
    ASSERT_EQ(liste->animals().highlightedRow()->records[0].integer("ID"), 6);
    liste->photoButton(QStringLiteral("Bilan HD / ED"))->click();
    ASSERT_TRUE(waitUntil([] { return fenetreOuverte() != nullptr; }));
    QWidget *f = fenetreOuverte();
    EXPECT_EQ(f->windowTitle(), kTitreBilanHdEd);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(texte(f, "NOMCOMPLET"), QStringLiteral("Fax des Monts"));

    // One generation: Eros and Dina.
    EXPECT_EQ(bloc(f, "HD"), QStringList({"0", "0", "0", "0", "1", "1", "0,00", "0,00", "0,00"}));
    EXPECT_EQ(bloc(f, "ED"), QStringList({"1", "0", "0", "0", "0", "1", "100,00", "0,00", "0,00"}));
    EXPECT_EQ(texte(f, "NBINDIVIDUS"), QStringLiteral("2"));

    // The arrow: two generations, Cador, an unknown dam of Eros, Urus, Bella.
    auto *spin = f->findChild<QSpinBox *>(QStringLiteral("NBGENERATION"));
    ASSERT_NE(spin, nullptr);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    const QStringList hd2 = {"1", "1", "0", "1", "1", "2", "25,00", "25,00", "0,00"};
    const QStringList ed2 = {"2", "0", "1", "0", "0", "3", "66,67", "0,00", "33,33"};
    EXPECT_EQ(bloc(f, "HD"), hd2);
    EXPECT_EQ(bloc(f, "ED"), ed2);
    EXPECT_EQ(texte(f, "NBINDIVIDUS"), QStringLiteral("6"));

    // 0 and 6 are refused as they are typed: the figures stay.
    for (const char *refuse : {"6", "0"}) {
        spin->selectAll();
        QTest::keyClicks(spin, QLatin1String(refuse));
        QTest::keyClick(spin, Qt::Key_Return);
        EXPECT_EQ(spin->value(), 2) << refuse;
        EXPECT_EQ(bloc(f, "HD"), hd2) << refuse;
        EXPECT_EQ(texte(f, "NBINDIVIDUS"), QStringLiteral("6"));
    }

    // A typed 5, accepted by Enter: nothing known above the grandparents.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("5"));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(texte(f, "NBINDIVIDUS"), QStringLiteral("62"));
    EXPECT_EQ(bloc(f, "HD"), QStringList({"1", "1", "0", "1", "1", "58", "25,00", "25,00", "0,00"}));

    // "Fermer": the list resumes with its own animal still in its buffer.
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("Fermer")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fenetreOuverte() == nullptr && contexts.find(n)->window() == liste; }));
    EXPECT_EQ(liste->animals().table().integer("ID"), 6);
    liste->close();
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    QFile ini(folder.file(QStringLiteral("Fichiers/zembkennel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[Bilan_HD_ED]"));
}

TEST_F(BilanHdEdWindow, APuppysParentsAreItsFirstGeneration)
{
    rt::Contexts contexts;
    ASSERT_GT(contexts.start(&listeChiots, QStringLiteral("Affiche_Chiots")), 0);
    ASSERT_TRUE(waitUntil([] { return fenetreOuverte() != nullptr; }));
    QWidget *f = fenetreOuverte();
    EXPECT_EQ(texte(f, "NOMCOMPLET"), QStringLiteral("du Bois Gamin"));
    EXPECT_EQ(bloc(f, "HD"), QStringList({"0", "0", "0", "0", "1", "1", "0,00", "0,00", "0,00"}));
    // The close box ends it cancelled.
    f->close();
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    EXPECT_EQ(Liste::reponse, rt::response::Cancelled);
}

TEST_F(BilanHdEdWindow, NoAnimalOrADeletedOneIsToldAndNoWindowOpens)
{
    struct Cas {
        qint32 id;
        bool lu;
        const char *message;
    };
    const Cas cas[] = {
        {0, true, "Aucun reproducteur n'est sélectionné."},
        // Deleted after the list showed it: a read error, and the list goes on.
        {77, false, "Reproducteurs"},
    };
    for (const Cas &c : cas) {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QString::fromUtf8(c.message));
        Liste::idSurligne = c.id;
        Liste::lu = c.lu;
        Liste::idApresRetour = -1;
        rt::Contexts contexts;
        ASSERT_GT(contexts.start(&Liste::procedure, QStringLiteral("Affiche_Reproducteurs")), 0);
        ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; })) << c.id;
        EXPECT_EQ(Liste::idApresRetour, c.id);
        EXPECT_EQ(fenetreOuverte(), nullptr);
        EXPECT_EQ(answers.shown().size(), 1u);
    }
}

TEST(BilanHdEdWindowUnit, AReadThatFailsWhileOpenIsReportedAndClosesTheWindow)
{
    testsupport::TempProgramFolder folder; // the window saves its placement there
    int signale = 0;
    FenetreBilanHdEd f(QStringLiteral("X"), [](int generations) {
        BilanHdEd b;
        b.generations = generations;
        b.individus = individusPour(generations);
        if (generations > 1)
            b.etat = BilanHdEd::Etat::EchecLecture;
        return b;
    });
    f.onEchec = [&](const BilanHdEd &) { ++signale; };
    f.show();
    auto *spin = f.findChild<QSpinBox *>(QStringLiteral("NBGENERATION"));
    spin->setValue(3);
    EXPECT_EQ(signale, 1);
    EXPECT_FALSE(f.isVisible());
}
