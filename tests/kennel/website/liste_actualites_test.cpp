// The news list and form, and the news file written when the list closes.
#include "kennel/website/liste_actualites.h"
#include "kennel/website/maj_actualites.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/cp1252.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace kennel::site;

namespace {

// The fixture keeps one Contexts and the opened list. SetUp clears the form history records so
// that the history key starts empty, which the add test relies on.
struct Actualites : testsupport::SiteFolder {
    rt::Contexts contexts;
    ListeActualites *liste = nullptr;

    void SetUp() override
    {
        SiteFolder::SetUp();
        rt::form::clearHistoryRecords();
    }
    void item(const QString &date, const QString &lieu, const QString &texte)
    {
        // Adds a NEWS record with the three fields the list shows.
        testsupport::KennelData().row(common::NEWS(), {{"DATE", date}, {"LIEU", lieu}, {"NEWS", texte}});
    }
    void ouvrirListe()
    {
        liste = demarrer<ListeActualites>(contexts, "Liste_Actualites");
        ASSERT_NE(liste, nullptr);
        // Lets the list fill before the tests read its rows.
        QCoreApplication::processEvents();
    }
    // Closes the list, answering the upload question with No.
    void fermer()
    {
        // Answers No to the upload question, so closing ends with the news file written and
        // nothing uploaded.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::No, QStringLiteral("votre site local et votre site distant?"));
        liste->boutonFermer()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 10000));
    }
    QByteArray fichier() const
    {
        QFile f(folder.file("Fichiers/news.txt"));
        // Returns "<absent>" when the file cannot be opened, so a missing file is not mistaken for
        // an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    QStringList dates() const
    {
        QStringList out;
        // Reads column 0 of each row in the order the view shows them, so sorting changes the
        // result.
        QAbstractItemModel *m = liste->list()->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    // Another station changes the place of the first item.
    static void changerAilleurs(const QString &lieu)
    {
        // Works through its own KennelData, standing in for another station. It moves to the first
        // record with set(-1) then next(), changes LIEU and puts it back, and each step must
        // return 0.
        testsupport::KennelData data;
        rt::db::Table &t = data.table(common::NEWS());
        ASSERT_EQ(t.set(-1), 0);
        ASSERT_EQ(t.next(), 0);
        t.setText("LIEU", lieu);
        ASSERT_EQ(t.put(), 0);
    }
    FicheActualite *fiche()
    {
        FicheActualite *f = nullptr;
        // Waits up to 5 s for a visible top-level form. On timeout it returns null after the
        // EXPECT fails.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (f = topLevel<FicheActualite>()) != nullptr && f->isVisible(); }, 5000));
        return f;
    }
};

} // namespace

// With no items, Modifier and Supprimer are disabled and Modifier is the default button. Closing
// still asks about the upload and writes an empty file.
TEST_F(Actualites, AnEmptyListWritesAnEmptyFileAndStillAsks)
{
    ouvrirListe();
    testsupport::expectNothingClipped(liste);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Liste des actualités pour le site web"));
    EXPECT_FALSE(liste->boutonModifier()->isEnabled());
    EXPECT_FALSE(liste->boutonSupprimer()->isEnabled());
    EXPECT_TRUE(liste->boutonModifier()->isDefault());
    const QAbstractItemModel *m = liste->list()->view()->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Lieu"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Actualité"));
    fermer();
    EXPECT_EQ(fichier(), QByteArray());
}

// Two identical items must both reach the file. Each line is date~place~text followed by "\r\n".
TEST_F(Actualites, TheFileFollowsRecordOrderWithTwinsKeptWhateverTheListShowed)
{
    item("03/2025", "Pau", "B");
    item("01/2025", "Dax~Sud", "A\\1");
    item("03/2025", "Pau", "B");
    item("02/2025", "", "");
    ouvrirListe();
    EXPECT_EQ(dates(), QStringList({"03/2025", "01/2025", "03/2025", "02/2025"}));
    // Row 3 is the fourth record, the last one added.
    EXPECT_EQ(liste->actualites().highlighted(), 3) << "the last item selected";
    // Order by date through the header.
    QHeaderView *header = liste->list()->view()->horizontalHeader();
    // Double-clicks the middle of a header section, then lets the sort apply.
    auto clic = [&](int colonne) {
        const int x = header->sectionViewportPosition(colonne) + header->sectionSize(colonne) / 2;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCoreApplication::processEvents();
    };
    auto titre = [&](int colonne) {
        return liste->list()->view()->model()->headerData(colonne, Qt::Horizontal).toString();
    };
    // The header cycle: ascending, descending, record order.
    struct Pas {
        QString titre;
        QStringList dates;
    };
    // Each click on one header goes ascending (»), then descending («), then back to record order
    // with the plain title.
    const Pas cycle[] = {{QStringLiteral("Date »"), {"01/2025", "02/2025", "03/2025", "03/2025"}},
                         {QStringLiteral("Date «"), {"03/2025", "03/2025", "02/2025", "01/2025"}},
                         {QStringLiteral("Date"), {"03/2025", "01/2025", "03/2025", "02/2025"}}};
    for (const Pas &p : cycle) {
        clic(0);
        EXPECT_EQ(titre(0), p.titre);
        EXPECT_EQ(dates(), p.dates) << p.titre.toStdString();
    }
    // clic(0) starts ascending again, and clic(1) moves to place ascending. Two more clicks bring
    // place back to record order, then clic(0) sorts dates ascending.
    clic(0);
    clic(1); // another column starts ascending, the first goes back to its plain title
    EXPECT_EQ(titre(0), QStringLiteral("Date"));
    EXPECT_EQ(titre(1), QStringLiteral("Lieu »"));
    clic(1);
    clic(1);
    clic(0);
    EXPECT_EQ(dates(), QStringList({"01/2025", "02/2025", "03/2025", "03/2025"}));
    // An action drops the order: the list comes back in record order.
    liste->boutonModifier()->click();
    FicheActualite *f = fiche();
    ASSERT_NE(f, nullptr);
    f->boutonAnnuler()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel<FicheActualite>() == nullptr; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(titre(0), QStringLiteral("Date"));
    EXPECT_EQ(dates(), QStringList({"03/2025", "01/2025", "03/2025", "02/2025"}));
    clic(0); // and the header order still works afterwards
    EXPECT_EQ(titre(0), QStringLiteral("Date »"));
    fermer();
    // Record order and the twins survive the sorting. "~" inside a field becomes "\~" and "\"
    // becomes "\\", for example "Dax~Sud" gives "Dax\~Sud"; an empty item gives "02/2025~~".
    EXPECT_EQ(fichier(), QByteArray("03/2025~Pau~B\r\n01/2025~Dax\\~Sud~A\\\\1\r\n03/2025~Pau~B\r\n02/2025~~\r\n"));
}

TEST_F(Actualites, AnItemAddedThroughTheFormAndTheHistoryKey)
{
    ouvrirListe();
    liste->boutonAjouter()->click();
    FicheActualite *f = fiche();
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Ajouter un évênement"));
    EXPECT_EQ(f->date()->maxLength(), 15);
    EXPECT_EQ(f->lieu()->maxLength(), 255);
    EXPECT_EQ(f->texte()->maxLength(), 255);
    // Before any save the history is empty: the key empties the entry.
    f->date()->setFocus();
    QTest::keyClicks(f->date(), "mai");
    QTest::keyClick(f->date(), Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(f->date()->text(), QString());
    QTest::keyClicks(f->date(), "12/05/2025");
    f->lieu()->setFocus();
    QTest::keyClicks(f->lieu(), "Dax ~ \"Landes\"");
    f->texte()->setFocus();
    QTest::keyClicks(f->texte(), "Expo $x \\ fin");
    f->boutonOk()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel<FicheActualite>() == nullptr; }, 5000));
    QCoreApplication::processEvents();
    // The new item is listed, and Modifier becomes enabled.
    EXPECT_EQ(dates(), QStringList({"12/05/2025"}));
    EXPECT_TRUE(liste->boutonModifier()->isEnabled());

    // A second item: the history key brings back the place just saved.
    liste->boutonAjouter()->click();
    f = fiche();
    ASSERT_NE(f, nullptr);
    f->lieu()->setFocus();
    // The history key restores the place saved by the previous OK.
    QTest::keyClick(f->lieu(), Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(f->lieu()->text(), QStringLiteral("Dax ~ \"Landes\""));
    // No answer is queued here, so cancelling an untouched form must close it without a message.
    f->boutonAnnuler()->click(); // no question
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel<FicheActualite>() == nullptr; }, 5000));
    fermer();
    // The file is in cp1252. The "~" and "\" are escaped, while the quotes and "$" pass through
    // unchanged.
    EXPECT_EQ(fichier(), rt::cp1252::encode(QStringLiteral("12/05/2025~Dax \\~ \"Landes\"~Expo $x \\\\ fin\r\n")));
}

TEST_F(Actualites, AnUnchangedOkWritesNothingAndDeleteAsksFirst)
{
    item("01/2025", "Dax", "A");
    ouvrirListe();
    liste->boutonModifier()->click();
    FicheActualite *f = fiche();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Modifier un évênement"));
    EXPECT_EQ(f->lieu()->text(), QStringLiteral("Dax"));
    // Another station changes the item meanwhile: an OK that wrote would
    // clash with it (message 38); an OK that writes nothing leaves it.
    changerAilleurs(QStringLiteral("Pau"));
    {
        // No answer is queued, so the unchanged OK must close the form without a message and leave
        // the other station's "Pau" in place.
        testsupport::MessageAnswers none;
        f->boutonOk()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel<FicheActualite>() == nullptr; }, 5000));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(liste->list()->view()->model()->index(0, 1).data().toString(), QStringLiteral("Pau"));
    {
        testsupport::MessageAnswers answers;
        // Confirms the delete question. Once the only item is gone, Modifier disables.
        answers.answer(rt::msg::Ok); // message 32: confirm
        liste->boutonSupprimer()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !liste->boutonModifier()->isEnabled(); }, 5000));
    }
    fermer();
    EXPECT_EQ(fichier(), QByteArray());
}

TEST_F(Actualites, AFileThatCannotBeWrittenIsToldAndNoUploadIsOffered)
{
    item("01/2025", "Dax", "A");
    // A folder sits where the news file goes, so the write fails. Exactly one message is expected,
    // with no upload question after it.
    ASSERT_TRUE(QDir().mkpath(folder.file("Fichiers/news.txt/occupe"))); // a folder where the file goes
    ouvrirListe();
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("n'a pas été écrit"));
    liste->boutonFermer()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 10000));
    ASSERT_EQ(answers.shown().size(), 1u) << "no upload question";
}

TEST_F(Actualites, AChangeMadeMeanwhileElsewhereIsShownAndTheHistoryKeyBringsBackTheTyping)
{
    item("01/2025", "Dax", "A");
    ouvrirListe();
    liste->boutonModifier()->click();
    FicheActualite *f = fiche();
    ASSERT_NE(f, nullptr);
    changerAilleurs(QStringLiteral("Pau"));
    f->lieu()->setFocus();
    f->lieu()->selectAll();
    // The typing replaces the place while another station has already changed it to "Pau".
    QTest::keyClicks(f->lieu(), "Orthez");
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok); // message 38
        // This OK clashes with the outside change. It shows one message and keeps the form open.
        f->boutonOk()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }, 5000));
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(topLevel<FicheActualite>(), f) << "the form stays open";
    // The form reloads the other station's "Pau" and puts focus on the date, its first entry.
    EXPECT_EQ(f->lieu()->text(), QStringLiteral("Pau"));
    EXPECT_TRUE(f->date()->hasFocus()) << "on its first entry";
    f->lieu()->setFocus();
    // The history key brings back "Orthez", the text that was typed but never saved. OK now writes
    // it over the reloaded record.
    QTest::keyClick(f->lieu(), Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(f->lieu()->text(), QStringLiteral("Orthez"));
    f->boutonOk()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel<FicheActualite>() == nullptr; }, 5000));
    fermer();
    EXPECT_EQ(fichier(), QByteArray("01/2025~Orthez~A\r\n"));
}
