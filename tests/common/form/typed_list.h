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

#include <vector>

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

// How a drop list is left once the arrows showed an entry in its line.
// None: not left, OK is pressed from the list (by its key).
enum class Leaving { Tab, ShiftTab, ClickElsewhere, OkButton, None };

inline const char *leavingName(Leaving how)
{
    switch (how) {
    case Leaving::Tab: return "Tab";
    case Leaving::ShiftTab: return "Shift+Tab";
    case Leaving::ClickElsewhere: return "a click elsewhere";
    case Leaving::OkButton: return "a click on OK";
    case Leaving::None: return "OK from the list";
    }
    return "";
}

// Types `typed` into the emptied list as the keyboard sends it, presses
// `keys` in turn (the arrows, Escape), and leaves the list by `how` (a click
// lands on `elsewhere`, or on the form's OK button). What the line showed
// before it was left comes back.
inline QString leaveAfterKeys(rt::form::UpdateForm *form, QComboBox *list, const QString &typed,
                              const std::vector<Qt::Key> &keys, Leaving how, QWidget *elsewhere = nullptr)
{
    list->setFocus(Qt::TabFocusReason);
    settle();
    list->lineEdit()->selectAll();
    QTest::keyClick(list->lineEdit(), Qt::Key_Backspace);
    testsupport::typeAtKeyboard(list->lineEdit(), typed);
    for (const Qt::Key key : keys)
        QTest::keyClick(testsupport::keyboardHolder(list->lineEdit()), key);
    const QString shown = list->currentText();
    QWidget *keyboard = testsupport::keyboardHolder(list->lineEdit());
    switch (how) {
    case Leaving::Tab: QTest::keyClick(keyboard, Qt::Key_Tab); break;
    case Leaving::ShiftTab: QTest::keyClick(keyboard, Qt::Key_Backtab, Qt::ShiftModifier); break;
    case Leaving::ClickElsewhere: QTest::mouseClick(elsewhere, Qt::LeftButton); break;
    case Leaving::OkButton: QTest::mouseClick(form->okButton(), Qt::LeftButton); break;
    case Leaving::None: form->ok(); break;
    }
    settle();
    return shown;
}

// The same, `downs` entries moved down with the arrow.
inline QString leaveAfterTheArrows(rt::form::UpdateForm *form, QComboBox *list, const QString &typed, int downs,
                                   Leaving how, QWidget *elsewhere = nullptr)
{
    return leaveAfterKeys(form, list, typed, std::vector<Qt::Key>(size_t(downs), Qt::Key_Down), how, elsewhere);
}

// The third party's status and civility, lists bound as text, in either
// program's form (`tiers`: the form started for a new third party): an
// entry typed whole in other letters, or moved to with the arrows, is
// stored in the list's spelling however the list is left; a beginning or a
// value the list lacks is stored as typed.
inline void expectTiersTextListsSpelledAsListed(rt::Contexts &contexts, const FormProcedure &tiers,
                                                const Prepare &buffer, rt::db::Table &table)
{
    const struct Case {
        const char *list, *field, *typed;
        int downs;
        Leaving how;
        const char *stored;
    } cases[] = {
        {"civilite", "CIVILITE", "mme", 0, Leaving::Tab, "Mme"},
        {"civilite", "CIVILITE", "MR", 0, Leaving::None, "Mr"},
        {"statut", "STATUT", "particulier", 0, Leaving::ShiftTab, "Particulier"},
        {"statut", "STATUT", "MAGASIN", 0, Leaving::OkButton, "Magasin"},
        {"statut", "STATUT", "p", 1, Leaving::Tab, "Particulier"},
        {"statut", "STATUT", "Parti", 0, Leaving::Tab, "Parti"},
        {"statut", "STATUT", "Pâtissier", 0, Leaving::None, "Pâtissier"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.list + ", left by " + leavingName(c.how));
        testsupport::MessageAnswers boxes; // none expected
        auto call = start(contexts, tiers, rt::request::Insert, buffer);
        auto *form = window<rt::form::UpdateForm>(contexts, *call);
        ASSERT_NE(form, nullptr);
        typeInto(form, "nom", QStringLiteral("MARTIN"));
        auto *list = control<QComboBox>(form, c.list);
        ASSERT_NE(list, nullptr);
        leaveAfterTheArrows(form, list, QString::fromUtf8(c.typed), c.downs, c.how, control<QWidget>(form, "prenom"));
        if (!call->done)
            form->ok();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(call->response, rt::response::Completed);
        table.set();
        ASSERT_EQ(table.previous(), 0); // the third party just saved
        EXPECT_EQ(table.text(QString::fromLatin1(c.field)).trimmed().toStdString(), c.stored);
    }
}

} // namespace formtest
