#pragma once
// A drop list of a form typed into as the keyboard sends the keys (to the
// entries offered below the line while they show), left by Tab, then OK
// pressed: the boxes it tells, the text it keeps, the form left open. The
// cases of both programs' lists run through it.
#include "runtime/form/form.h"
#include "runtime/storage/table.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/keys.h"
#include "tests/support/message_answers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace formtest {

struct TypedList {
    const char *list;          // the control's name
    const char *typed;         // typed into the emptied list
    const char *shown;         // its text once left by Tab, and after OK
    const char *toldOnLeaving; // what the box leaving it by Tab tells; "": none
    const char *toldAtOk;      // what the box OK tells
    int answer;                // the answer to both
};

// The rows a table holds: a form refused writes none.
inline qint64 rowCount(rt::db::Table &t)
{
    qint64 n = 0;
    t.set();
    while (t.next() == 0)
        ++n;
    return n;
}

inline void expectTypedListKept(rt::form::UpdateForm *form, const Call &call, const TypedList &c)
{
    testsupport::MessageAnswers boxes;
    auto *list = control<QComboBox>(form, c.list);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEditable());
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClick(list->lineEdit(), Qt::Key_Backspace);
    testsupport::typeAtKeyboard(list->lineEdit(), QString::fromUtf8(c.typed));
    if (*c.toldOnLeaving)
        boxes.answer(c.answer, QString::fromUtf8(c.toldOnLeaving));
    QTest::keyClick(testsupport::keyboardHolder(list->lineEdit()), Qt::Key_Tab);
    settle();
    EXPECT_EQ(boxes.shown().size(), *c.toldOnLeaving ? 1u : 0u);
    EXPECT_EQ(list->currentText().toStdString(), c.shown);
    boxes.answer(c.answer, QString::fromUtf8(c.toldAtOk));
    form->ok();
    settle();
    if (call.done) {
        boxes.clear();
        FAIL() << "saved";
    }
    EXPECT_EQ(list->currentText().toStdString(), c.shown);
}

} // namespace formtest
