// The preferences form: what OK writes (and only that), what Annuler keeps,
// the free lists started by name, and a caption the data cannot hold.
#include "common/program_globals.h"
#include "kennel/frame/preferences.h"

#include "kennel/frame/pending_links.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/file_answers.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace kennel;

namespace {

// open starts the MAJ_ZMXinit procedure in the given contexts and waits up to 5 s for its
// top-level form. It returns null on timeout, which is why callers assert non-null.
struct Preferences : testsupport::BreedingFolder {
    FormulairePreferences *open(rt::Contexts &contexts)
    {
        EXPECT_GT(common::startProcedure(contexts, "MAJ_ZMXinit"), 0);
        FormulairePreferences *f = nullptr;
        // The assignment inside the lambda keeps the widget found, so it can be returned after the
        // wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (f = topLevel<FormulairePreferences>()) != nullptr; }, 5000));
        return f;
    }
};

} // namespace

TEST_F(Preferences, OkWritesTheFormsFieldsAndRefreshesThePreviewSwitch)
{
    // The starting values are caption 1 "Puce", preview on, and the global at "0". After OK, the
    // "1" in both shows the checked box was saved and the global refreshed.
    setSetting("ZMX:LIBEL1", QStringLiteral("Puce"));
    setSetting("ZMX:PREVISUALISATION", QStringLiteral("0"));
    common::SKIP_PREVISUALISATION = QStringLiteral("0");
    rt::Contexts contexts;
    FormulairePreferences *f = open(contexts);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->libelle(1)->text(), QStringLiteral("Puce"));
    testsupport::expectNothingClipped(f);
    // The first caption field takes the focus at opening and accepts at most 20 characters.
    EXPECT_TRUE(f->libelle(1)->hasFocus() || QApplication::focusWidget() == f->libelle(1));
    EXPECT_EQ(f->libelle(1)->maxLength(), 20);

    // Another program writes another field while the form is open.
    setSetting("ZMX:FLAG_ACCEPTATION", QStringLiteral("1"));

    // Only caption 7 and the no-preview box are edited. Caption 1 must come back unchanged from
    // the form's own copy.
    f->libelle(7)->setText(QStringLiteral("Tatouage"));
    f->sansPrevisualisation()->setChecked(true);
    {
        // The chooser opens on the current path (none yet); a cancel keeps it.
        testsupport::FileAnswers files;
        // The queued answer is consumed by the first click. The second click is cancelled and
        // leaves the path typed by the first.
        files.next(QStringLiteral("/usr/bin/mousepad"), QStringLiteral("Votre éditeur de texte"));
        QTest::mouseClick(f->boutonEditeur(), Qt::LeftButton);
        EXPECT_EQ(f->editeurTexte()->text(), QStringLiteral("/usr/bin/mousepad"));
        files.cancel();
        QTest::mouseClick(f->boutonEditeur(), Qt::LeftButton);
        EXPECT_EQ(f->editeurTexte()->text(), QStringLiteral("/usr/bin/mousepad"));
        // The requests are recorded in order: the first opened with no path, the second on the
        // path just chosen.
        ASSERT_EQ(files.asked().size(), 2u);
        EXPECT_EQ(files.asked()[0].kind, rt::files::Kind::Open);
        EXPECT_TRUE(files.asked()[0].path.isEmpty());
        EXPECT_EQ(files.asked()[1].path, QStringLiteral("/usr/bin/mousepad"));
    }
    QTest::mouseClick(f->boutonOk(), Qt::LeftButton);
    // OK ends the form's procedure, so no context remains.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));

    EXPECT_EQ(settingText("ZMX:LIBEL1"), QStringLiteral("Puce"));
    EXPECT_EQ(settingText("ZMX:LIBEL7"), QStringLiteral("Tatouage"));
    EXPECT_EQ(settingText("ZMX:PREVISUALISATION"), QStringLiteral("1"));
    EXPECT_EQ(settingText("ZMX:PROGRAMMETEXT"), QStringLiteral("/usr/bin/mousepad"));
    // The value written by the other program survives. OK writes the form's own fields only, not a
    // copy of the record read at opening.
    EXPECT_EQ(settingText("ZMX:FLAG_ACCEPTATION"), QStringLiteral("1"));
    EXPECT_EQ(common::SKIP_PREVISUALISATION, QStringLiteral("1"));

    // The next opening shows what was saved.
    f = open(contexts);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->sansPrevisualisation()->isChecked());
    EXPECT_EQ(f->libelle(7)->text(), QStringLiteral("Tatouage"));
    QTest::mouseClick(f->boutonAnnuler(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}

// Both exits run on the same contexts object, and each opens a fresh form, edits caption 2 and the
// preview box, then leaves.
TEST_F(Preferences, AnnulerAndTheCloseButtonWriteNothing)
{
    setSetting("ZMX:LIBEL2", QStringLiteral("Robe"));
    rt::Contexts contexts;
    for (bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton ? "Annuler" : "close button");
        FormulairePreferences *f = open(contexts);
        ASSERT_NE(f, nullptr);
        f->libelle(2)->setText(QStringLiteral("Couleur"));
        f->sansPrevisualisation()->setChecked(true);
        if (viaButton)
            QTest::mouseClick(f->boutonAnnuler(), Qt::LeftButton);
        else
            f->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
        EXPECT_EQ(settingText("ZMX:LIBEL2"), QStringLiteral("Robe"));
        // NE rather than EQ "0", because this test never sets the setting. The check is only that
        // it did not become "1".
        EXPECT_NE(settingText("ZMX:PREVISUALISATION"), QStringLiteral("1"));
    }
}

// For each button 6 to 10, a procedure that does not exist yet answers with a message, queued here
// only in that case. Either way the form stays open.
TEST_F(Preferences, FichierStartsTheFreeListAndTheFormStaysOpen)
{
    rt::Contexts contexts;
    FormulairePreferences *f = open(contexts);
    ASSERT_NE(f, nullptr);
    for (int n = 6; n <= 10; ++n) {
        const QString name = QStringLiteral("Liste_Fichier_Libre_%1").arg(n);
        testsupport::MessageAnswers answers;
        if (!common::hasProcedure(name))
            answers.answer(rt::msg::Ok, QStringLiteral("La procédure %1 n'est pas encore définie.").arg(name));
        QTest::mouseClick(f->boutonFichier(n), Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
    }
    // Each free list shows as a window of its own beside the form.
    for (int n = 6; n <= 10; ++n) {
        // Each list is found by its title among the visible top-level windows and closed, so none
        // outlives the test.
        const QString title = QStringLiteral("Liste du fichier libre %1").arg(n);
        QWidget *list = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == title)
                    list = w;
            return list != nullptr;
        }, 3000)) << title.toStdString();
        if (list)
            list->close();
    }
    EXPECT_TRUE(f->isVisible());
    QTest::mouseClick(f->boutonAnnuler(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}

// A character outside Windows-1252 makes OK fail with a message. The form stays open with the
// typed text, and the setting keeps its old value. A text the encoding can hold then saves and
// closes the form.
TEST_F(Preferences, ACaptionTheDataCannotHoldIsSaidAndNothingIsLost)
{
    setSetting("ZMX:LIBEL3", QStringLiteral("Taille"));
    rt::Contexts contexts;
    FormulairePreferences *f = open(contexts);
    ASSERT_NE(f, nullptr);
    const QString typed = QStringLiteral("Hauteur ≈ garrot"); // '≈' is outside Windows-1252
    f->libelle(3)->setText(typed);
    {
        testsupport::MessageAnswers answers;
        // The answer is scoped to this click. The message must appear during it.
        answers.answer(rt::msg::Ok, QStringLiteral("Les modifications n'ont pu être enregistrées."));
        QTest::mouseClick(f->boutonOk(), Qt::LeftButton);
    }
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->libelle(3)->text(), typed);
    EXPECT_EQ(settingText("ZMX:LIBEL3"), QStringLiteral("Taille"));

    f->libelle(3)->setText(QStringLiteral("Hauteur au garrot"));
    QTest::mouseClick(f->boutonOk(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
    EXPECT_EQ(settingText("ZMX:LIBEL3"), QStringLiteral("Hauteur au garrot"));
}
