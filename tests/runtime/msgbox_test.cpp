#include "runtime/msgbox.h"
#include "runtime/window.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(MessageBox, TextsBreakOnBarsAndLoseTrailingBlanks)
{
    EXPECT_EQ(rt::msg::displayText("Une instance de cette application||est déjà ouverte!   "),
              QString::fromUtf8("Une instance de cette application\n\nest déjà ouverte!"));
}

TEST(MessageBox, TestHookAnswersInOrder)
{
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, "ajouter").answer(rt::msg::Cancel);
    EXPECT_EQ(rt::msg::show("Question", "Voulez-vous l'ajouter?", rt::msg::Icon::Question,
                            rt::msg::Yes | rt::msg::No),
              rt::msg::Yes);
    EXPECT_EQ(rt::msg::show("Erreur", "Réessayer?", rt::msg::Icon::Hand,
                            rt::msg::Retry | rt::msg::Cancel),
              rt::msg::Cancel);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[1].caption, "Erreur");
}

TEST(MessageBox, StopIsObservableInTests)
{
    testsupport::MessageAnswers answers;
    EXPECT_THROW(rt::msg::stop(" Open / Initialize Main"), testsupport::ProgramStopped);
}

TEST(MessageBox, ABoxWithoutAnAnswerOrAnAnswerLeftOverFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::MessageAnswers answers;
            EXPECT_EQ(rt::msg::show("Erreur", "Réessayer?", rt::msg::Icon::Hand, rt::msg::Retry | rt::msg::Cancel,
                                    rt::msg::Cancel),
                      rt::msg::Cancel); // the default button
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok);
        },
        "left unused");
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok, "ajouter");
            rt::msg::show("Erreur", "Réessayer?");
        },
        "lacks");
    EXPECT_FALSE(rt::msg::hasHook());
}

// Window managers cut a caption too long for the title bar: every box is at
// least as wide as its caption needs.
TEST(MessageBox, ABoxIsAtLeastAsWideAsItsCaption)
{
    const rt::msg::Box boxes[] = {
        {QString::fromUtf8("Race non trouvée !"), QStringLiteral("Voulez-vous l'ajouter ?"), rt::msg::Icon::Question,
         rt::msg::Yes | rt::msg::No},
        {QString::fromUtf8("Couleur non trouvée !"), QStringLiteral("Voulez-vous l'ajouter ?"), rt::msg::Icon::Question,
         rt::msg::Yes | rt::msg::No},
        {QStringLiteral("Erreur"), QStringLiteral("OK"), rt::msg::Icon::Hand, rt::msg::Ok},
        {QString::fromUtf8("Suppression d'un enregistrement de la table des reproducteurs"), QStringLiteral("?"),
         rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No},
    };
    for (const rt::msg::Box &b : boxes) {
        const auto mb = rt::msg::makeWindow(b);
        mb->show();
        QCoreApplication::processEvents();
        EXPECT_GE(mb->width(), rt::win::captionWidth(b.caption)) << b.caption.toStdString();
        EXPECT_LE(mb->width(), rt::win::captionWidth(b.caption) + 400) << b.caption.toStdString();
        EXPECT_EQ(mb->windowTitle(), b.caption);
        testsupport::expectNothingClipped(mb.get());
    }
}

// A box without a caption would show the program's name in a title bar cut to
// "ze… nel": it shows that name, whole.
TEST(MessageBox, ABoxWithoutACaptionShowsTheProgramsNameWhole)
{
    const auto mb = rt::msg::makeWindow(
        {QString(), QString::fromUtf8("Transfert enregistré"), rt::msg::Icon::None, rt::msg::Ok});
    mb->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(mb->windowTitle(), QGuiApplication::applicationDisplayName());
    testsupport::expectNothingClipped(mb.get());
}

TEST(MessageBox, TheCaptionRoomGrowsWithTheCaption)
{
    EXPECT_GT(rt::win::captionWidth(QString::fromUtf8("Couleur non trouvée !")),
              rt::win::captionWidth(QString::fromUtf8("Race non trouvée !")));
    EXPECT_GT(rt::win::captionWidth(QStringLiteral("X")), 60); // icon and buttons
}
