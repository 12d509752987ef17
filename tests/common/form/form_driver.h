#pragma once
// Driving an update form headless: start it in a context of its own as a
// list or picker calls it (request in GLOBALREQUEST, buffer prepared by the
// caller), wait for its window, read the response it hands back.
#include "runtime/context.h"
#include "runtime/list/list_widget.h"
#include "runtime/storage/tableset.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace formtest {

inline void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

struct Call {
    int context = 0;
    bool done = false;
    int response = -1;
    int vcr = -1;
};

using FormProcedure = std::function<rt::Task<>(rt::Context &)>;
using Prepare = std::function<void(rt::Context &)>;

inline rt::Task<> caller(rt::Context &ctx, FormProcedure form, int request, Prepare prepare,
                         std::shared_ptr<Call> call)
{
    if (prepare)
        prepare(ctx);
    ctx.GLOBALREQUEST = request;
    co_await form(ctx);
    call->response = ctx.GLOBALRESPONSE;
    call->vcr = ctx.VCRREQUEST;
    call->done = true;
}

// Starts the form; returns once its window shows or it has returned.
inline std::shared_ptr<Call> start(rt::Contexts &contexts, FormProcedure form, int request,
                                   Prepare prepare = {})
{
    auto call = std::make_shared<Call>();
    call->context = contexts.start(
        [form, request, prepare, call](rt::Context &c) { return caller(c, form, request, prepare, call); },
        QStringLiteral("formtest"));
    testsupport::waitUntil([&] {
        rt::Context *ctx = contexts.find(call->context);
        return call->done || (ctx && ctx->window() && ctx->window()->isVisible());
    });
    return call;
}

// The caller's buffer of `decl` as its list leaves it for the form: cleared
// (memos too) for an insert, record `id` read on KEY_ID for the others.
inline Prepare callerBuffer(const rt::db::TableDecl &(*decl)(), qint32 id = 0)
{
    return [decl, id](rt::Context &ctx) {
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[decl()];
        ASSERT_EQ(t.open(), 0);
        t.record().clear();
        t.record().clearMemos();
        if (id) {
            t.setInteger("ID", id);
            ASSERT_EQ(t.get("KEY_ID"), 0);
        }
    };
}

template <class W>
W *window(rt::Contexts &contexts, const Call &call)
{
    rt::Context *ctx = contexts.find(call.context);
    return ctx ? dynamic_cast<W *>(ctx->window()) : nullptr;
}

// Types text key by key, any character (QTest's key clicks take ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

template <class C>
C *control(QWidget *form, const char *name)
{
    return form ? form->findChild<C *>(QString::fromLatin1(name)) : nullptr;
}

// Focuses the control `name` of the form (an editable combo's line) and
// types text into it; false when there is no such control.
inline bool typeInto(QWidget *form, const char *name, const QString &text)
{
    QWidget *w = control<QWidget>(form, name);
    if (!w)
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        w = combo->lineEdit();
    w->setFocus();
    typeText(w, text);
    return true;
}

// A field of a record as text: a number's digits, a text without its
// trailing blanks.
inline QString rowValue(const rt::db::Record &r, const QString &field)
{
    const int f = r.decl().fieldIndex(field);
    if (f < 0)
        return {};
    const rt::db::FieldType &type = r.decl().fields()[size_t(f)].type;
    if (type.isText())
        return r.text(f).trimmed();
    return QString::number(r.integer(f));
}

// Chooses, in the list window (a picker) that `form` opened in context
// `ctx`, the row whose first record has `value` in `field` (rowValue), looking through
// its tabs from the one it opened on, with its "Sélectionner" button (else a
// double click on the row), and waits until the form is back in front.
// False when no window opened or no tab lists the row.
inline bool chooseRow(rt::Context &ctx, QWidget *form, const QString &field, const QString &value)
{
    QWidget *w = nullptr;
    rt::list::ListWidget *list = nullptr;
    if (!testsupport::waitUntil([&] {
            w = ctx.window();
            list = w && w != form && w->isVisible() ? w->findChild<rt::list::ListWidget *>() : nullptr;
            return list != nullptr;
        }))
        return false;
    settle();
    auto find = [&] {
        const auto &page = list->browser().page();
        for (size_t i = 0; i < page.size(); ++i)
            if (rowValue(page[i].records[0], field) == value)
                return int(i);
        return -1;
    };
    int row = find();
    const auto bars = w->findChildren<QTabBar *>();
    for (QTabBar *tabs : bars)
        for (int t = 0; row < 0 && t < tabs->count(); ++t) {
            if (!tabs->isVisible() || !tabs->isTabEnabled(t))
                continue;
            tabs->setCurrentIndex(t);
            settle();
            row = find();
        }
    if (row < 0)
        return false;
    list->browser().select(row);
    list->sync();
    settle();
    QPushButton *select = nullptr;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && QString(b->text()).remove(u'&') == QString::fromUtf8("Sélectionner"))
            select = b;
    if (select) {
        select->click();
    } else {
        QTableView *view = list->view();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    return testsupport::waitUntil([&] { return ctx.window() == form; });
}

} // namespace formtest
