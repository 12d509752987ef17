#pragma once
// Driving an update form headless: start it in a context of its own as a
// list or picker calls it (request in GLOBALREQUEST, buffer prepared by the
// caller), wait for its window, read the response it hands back.
#include "runtime/context.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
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

} // namespace formtest
