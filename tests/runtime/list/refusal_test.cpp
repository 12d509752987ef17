// A key, double click or menu item that reaches a disabled button: its
// refusal text in a message box, or nothing when it has none.
#include "runtime/list/list_widget.h"

#include "tests/support/message_answers.h"

#include <QPushButton>

#include <gtest/gtest.h>

using rt::list::ListWidget;

TEST(ListRefusal, ADisabledButtonAnswersItsRefusalOrNothing)
{
    testsupport::MessageAnswers answers;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fiche"));
    auto *withText = new QPushButton(QStringLiteral("Supprimer"), &window);
    auto *silent = new QPushButton(QStringLiteral("Ajout"), &window);
    int clicks = 0;
    for (QPushButton *b : {withText, silent})
        QObject::connect(b, &QPushButton::clicked, [&] { ++clicks; });
    ListWidget::setRefusal(withText, QStringLiteral("Supression interdite"));

    ListWidget::press(withText); // enabled: it acts
    EXPECT_EQ(clicks, 1);
    withText->setEnabled(false);
    silent->setEnabled(false);
    answers.answer(rt::msg::Ok, QStringLiteral("Supression interdite"));
    ListWidget::press(withText);
    ListWidget::press(silent);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown().front().caption, QStringLiteral("Fiche"));
}
