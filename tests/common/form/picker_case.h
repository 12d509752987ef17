#pragma once
// One row of a picker-button table: a form opened as its list calls it, the
// button pressed, a row other than the current one chosen in the real
// picker, the value shown beside the button checked, OK pressed and the
// stored value read back.
#include "common/procedures.h"
#include "runtime/form/form.h"
#include "tests/common/form/form_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <functional>

namespace formtest {

struct PickerCase {
    const char *name;
    const char *procedure; // the form, called by name
    int request;
    std::function<void(rt::Context &)> prepare;      // the caller's buffers
    std::function<void(rt::form::UpdateForm *)> before; // what the form needs before OK
    const char *button;                              // object name, else caption
    const char *pickedField;                         // the picker's row, found by this field
    const char *picked;                              // and its value (formtest::rowValue)
    const char *shown;                               // the control showing the choice
    const char *shownText;
    // The value stored once OK has ended, given the form's record id.
    std::function<QString(qint64 id)> stored;
    const char *storedText;
};

inline QAbstractButton *buttonOf(QWidget *form, const char *name)
{
    if (auto *b = control<QAbstractButton>(form, name))
        return b;
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (QString(b->text()).remove(u'&') == QString::fromUtf8(name) && b->isVisible())
            return b;
    return nullptr;
}

inline QString shownText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text().trimmed();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text().trimmed();
    return {};
}

// The desktop brings the form back to the front as the picker it called
// disappears, before the picker's end reaches the form: the form refreshes
// then, while the choice waits in the picker's buffer. The offscreen
// platform does not, so the table does it for the time of a case.
class BackToTheFront : public QObject {
public:
    BackToTheFront() { qApp->installEventFilter(this); }
    ~BackToTheFront() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = qobject_cast<QWidget *>(o);
        if (e->type() != QEvent::Hide || !w || !w->isWindow() || qobject_cast<rt::form::UpdateForm *>(w))
            return false;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<rt::form::UpdateForm *>(t); f && f->isVisible())
                QApplication::setActiveWindow(f);
        return false;
    }
};

inline void checkPickerCase(rt::Contexts &contexts, const PickerCase &c)
{
    SCOPED_TRACE(c.name);
    const BackToTheFront desktop;
    auto call = start(
        contexts, [p = QString::fromLatin1(c.procedure)](rt::Context &ctx) { return common::callProcedure(ctx, p); },
        c.request, c.prepare);
    rt::Context *ctx = contexts.find(call->context);
    auto *f = window<rt::form::UpdateForm>(contexts, *call);
    ASSERT_NE(f, nullptr);
    const qint64 id = f->record().decl().fieldIndex(QStringLiteral("ID")) >= 0 ? f->record().integer("ID") : 0;
    if (c.before)
        c.before(f);
    QAbstractButton *b = buttonOf(f, c.button);
    ASSERT_NE(b, nullptr) << c.button;
    b->click();
    ASSERT_TRUE(chooseRow(*ctx, f, QString::fromLatin1(c.pickedField), QString::fromUtf8(c.picked)));
    settle();
    auto *shown = control<QWidget>(f, c.shown);
    ASSERT_NE(shown, nullptr) << c.shown;
    EXPECT_EQ(shownText(shown), QString::fromUtf8(c.shownText));
    f->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(c.stored(id), QString::fromUtf8(c.storedText));
}

} // namespace formtest
