#include "runtime/context.h"

#include "runtime/msgbox.h"
#include "runtime/window.h"
#include "runtime/window_opener.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>

#include <exception>
#include <iterator>

Q_LOGGING_CATEGORY(lcContext, "zk.context")

namespace rt {

// --- numbered events ---------------------------------------------------------

QEvent::Type PostedEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

namespace {

class PostedHandler : public QObject {
public:
    PostedHandler(std::function<bool(int)> handler, QObject *parent)
        : QObject(parent), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == PostedEvent::eventType())
            return handler_(static_cast<PostedEvent *>(event)->number());
        return false;
    }

private:
    std::function<bool(int)> handler_;
};

using win::bringForward;

// Runs `then` from the event loop once the event being handled now has been
// handled to its end, however many event loops its handlers run meanwhile
// (a question asked in a close handler runs the message box's own loop): a
// deferred deletion is delivered only when control is back in the loop that
// asked for it, never inside a nested one.
class AfterThisEvent : public QObject {
public:
    static void run(QObject *context, std::function<void()> then)
    {
        (new AfterThisEvent(context, std::move(then)))->deleteLater();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return QObject::event(event);
        const QPointer<QObject> context = context_;
        const std::function<void()> then = std::move(then_);
        delete this;
        if (context)
            then();
        return true;
    }

private:
    AfterThisEvent(QObject *context, std::function<void()> then) : context_(context), then_(std::move(then)) {}
    QPointer<QObject> context_;
    std::function<void()> then_;
};

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("exception of unknown type");
}

} // namespace

void onPosted(QWidget *window, std::function<bool(int number)> handler)
{
    window->installEventFilter(new PostedHandler(std::move(handler), window));
}

// --- waiting for a window to end --------------------------------------------

namespace detail {

// Watches one window for the awaiting procedure. Every resumption is posted
// to the context, guarded by this object: a window may end inside its own
// close handling or destructor, where the procedure must not run yet.
class WindowWatch : public QObject {
public:
    explicit WindowWatch(WindowRun &run) : run_(run) {}
    bool closing = false; // a close event is being handled

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            closing = true;
            run_.closeSeen(false);
        } else if (event->type() == QEvent::Hide && closing && !event->spontaneous()) {
            // The close was accepted: from now on the window is out of its
            // context's chain (no event reaches it, its caller takes input).
            closing = false;
            run_.detach();
        }
        return false;
    }

private:
    WindowRun &run_;
};

} // namespace detail

WindowRun::WindowRun(Context &context, QWidget &window)
    : context_(context), window_(&window), key_(&window)
{
}

WindowRun::~WindowRun()
{
    detach();
    if (window_ && watch_)
        window_->removeEventFilter(watch_.get());
}

void WindowRun::await_suspend(std::coroutine_handle<> waiting)
{
    waiting_ = waiting;
    QWidget *window = window_.data();
    watch_ = std::make_unique<detail::WindowWatch>(*this);
    window->installEventFilter(watch_.get());
    QObject::connect(window, &QObject::destroyed, watch_.get(), [this] { destroyedSeen(); });
    // A dialog ending with accept(), reject() or Escape hides itself without
    // letting others see its close event.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        QObject::connect(dialog, &QDialog::finished, watch_.get(), [this] {
            detach();
            closeSeen(true);
        });
    open_ = true;
    // Over the window it was called from, else, for the first window of a
    // context started from a window, over that window.
    QWidget *caller = nullptr;
    if (!win::keptInFrame(window))
        caller = context_.window() ? context_.window() : win::openerOf(context_);
    context_.attachWindow(window);
    win::placeAboveFrame(window, caller);
    window->show();
    bringForward(window);
    if (context_.closingDown_)
        context_.scheduleCloseDownStep();
}

void WindowRun::closeSeen(bool handled)
{
    // The close event has not been handled yet: look again once it has been,
    // to its end. Its handler may ask a question first, whose box runs an
    // event loop of its own: looking from inside that loop would find the
    // window still open, take the close for refused and miss its end. A
    // window whose close handling refused stays open.
    auto look = [this, guard = QPointer<detail::WindowWatch>(watch_.get())] {
        if (!guard)
            return;
        guard->closing = false;
        if (window_ && window_->isVisible())
            return;
        end();
    };
    if (handled)
        QMetaObject::invokeMethod(&context_, std::move(look), Qt::QueuedConnection);
    else
        AfterThisEvent::run(&context_, std::move(look));
}

void WindowRun::destroyedSeen()
{
    detach(); // the pointer is about to dangle: leave the chain now
    QMetaObject::invokeMethod(
        &context_,
        [this, guard = QPointer<QObject>(watch_.get())] {
            if (guard)
                end();
        },
        Qt::QueuedConnection);
}

void WindowRun::end()
{
    detach();
    if (auto waiting = std::exchange(waiting_, {}))
        context_.resumeAfterWindow(waiting); // this awaiter ends in there
}

void WindowRun::detach()
{
    if (!open_)
        return;
    open_ = false;
    context_.detachWindow(key_);
}

// --- Context -----------------------------------------------------------------

Context::Context(Contexts &contexts, int number, QString name)
    : contexts_(contexts), number_(number), name_(std::move(name))
{
}

Context::~Context()
{
    teardown();
}

QWidget *Context::window() const
{
    return chain_.empty() ? nullptr : chain_.back();
}

std::vector<QWidget *> Context::windows() const
{
    return chain_;
}

void Context::launch(const std::function<Task<>(Context &)> &procedure)
{
    if (ending_)
        return;
    Task<> body;
    try {
        body = procedure(*this);
    } catch (...) {
        finished(0, describe(std::current_exception()));
        return;
    }
    root_ = drive(std::move(body), 0);
    root_.start();
}

Task<> Context::drive(Task<> body, quint64 id)
{
    QString failure;
    try {
        co_await body;
    } catch (...) {
        failure = describe(std::current_exception());
    }
    finished(id, failure);
}

void Context::finished(quint64 id, const QString &failure)
{
    if (!failure.isNull()) {
        qCCritical(lcContext).noquote()
            << "thread" << number_ << name_ << "ended on an exception:" << failure;
        emit contexts_.procedureFailed(number_, failure);
    }
    if (id == 0 || !failure.isNull()) {
        contexts_.end(this);
        return;
    }
    // The action's frame is still suspended at its end: free it later.
    QMetaObject::invokeMethod(this, [this, id] { actions_.erase(id); }, Qt::QueuedConnection);
}

void Context::spawn(Task<> action)
{
    if (ending_ || tearingDown_)
        return;
    const quint64 id = nextActionId_++;
    auto [it, inserted] = actions_.emplace(id, drive(std::move(action), id));
    Q_UNUSED(inserted);
    it->second.start();
}

void Context::teardown()
{
    if (tearingDown_)
        return;
    tearingDown_ = true;
    ending_ = true;
    closingDown_ = false;
    // Windows the procedures do not own would stay on screen otherwise.
    for (QWidget *window : chain_)
        window->hide();
    // Actions first (they wait for the called windows), newest first; each
    // frame takes the frames it awaits with it.
    while (!actions_.empty()) {
        auto last = std::prev(actions_.end());
        Task<> action = std::move(last->second);
        actions_.erase(last);
    }
    {
        Task<> root = std::move(root_);
    }
    for (QWidget *window : chain_)
        contexts_.setBlocked(window, this, false);
    chain_.clear();
    while (!locals_.empty())
        locals_.pop_back();
}

void Context::post(int event)
{
    QMetaObject::invokeMethod(this, [this, event] { deliver(event); }, Qt::QueuedConnection);
}

void Context::deliver(int event)
{
    if (ending_)
        return;
    if (QWidget *target = window()) {
        PostedEvent posted(event);
        QCoreApplication::sendEvent(target, &posted);
    }
}

void Context::closeDown()
{
    if (ending_)
        return;
    closingDown_ = true;
    scheduleCloseDownStep();
}

void Context::scheduleCloseDownStep()
{
    if (stepQueued_)
        return;
    stepQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { closeDownStep(); }, Qt::QueuedConnection);
}

void Context::closeDownStep()
{
    stepQueued_ = false;
    if (!closingDown_ || ending_)
        return;
    QWidget *top = window();
    // Nothing open, or the innermost window is already closing: the end of a
    // window schedules the next step.
    if (!top || top == closeRequested_)
        return;
    closeRequested_ = top;
    if (!top->close()) {
        closeRequested_ = nullptr;
        closingDown_ = false;
        qCInfo(lcContext) << "thread" << number_ << "close-down refused by its window";
    }
}

void Context::resumeAfterWindow(std::coroutine_handle<> waiting)
{
    waiting.resume();
    if (closingDown_)
        scheduleCloseDownStep();
}

void Context::attachWindow(QWidget *window)
{
    chain_.push_back(window);
    updateBlocking();
}

void Context::detachWindow(QWidget *window)
{
    if (closeRequested_ == window)
        closeRequested_ = nullptr;
    contexts_.setBlocked(window, this, false);
    std::erase(chain_, window);
    updateBlocking();
    if (!tearingDown_)
        if (QWidget *top = Context::window())
            bringForward(top);
}

void Context::updateBlocking()
{
    for (std::size_t i = 0; i < chain_.size(); ++i)
        contexts_.setBlocked(chain_[i], this, i + 1 < chain_.size());
}

// --- Contexts ----------------------------------------------------------------

Contexts::Contexts()
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

Contexts::~Contexts()
{
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    while (!contexts_.empty()) {
        auto last = std::prev(contexts_.end());
        std::unique_ptr<Context> context = std::move(last->second);
        contexts_.erase(last);
        context->teardown();
    }
}

int Contexts::start(Procedure procedure, const QString &name)
{
    int number = 0;
    for (int n = 1; n <= Limit && number == 0; ++n)
        if (!contexts_.count(n))
            number = n;
    if (number == 0) {
        qCWarning(lcContext) << "no free thread number for" << name;
        msg::show(QStringLiteral("ATTENTION"),
                  QStringLiteral("Trop de fenêtres sont ouvertes (%1 au plus).|"
                                 "Fermez une fenêtre et recommencez.")
                      .arg(Limit),
                  msg::Icon::Exclamation, msg::Ok);
        return 0;
    }
    auto owned = std::unique_ptr<Context>(new Context(*this, number, name));
    Context *context = owned.get();
    contexts_.emplace(number, std::move(owned));
    QMetaObject::invokeMethod(
        context, [context, procedure = std::move(procedure)] { context->launch(procedure); },
        Qt::QueuedConnection);
    emit countChanged(count());
    return number;
}

Context *Contexts::find(int number) const
{
    auto it = contexts_.find(number);
    return it == contexts_.end() ? nullptr : it->second.get();
}

std::vector<int> Contexts::numbers() const
{
    std::vector<int> result;
    for (const auto &entry : contexts_)
        result.push_back(entry.first);
    return result;
}

bool Contexts::post(int number, int event)
{
    Context *context = find(number);
    if (!context)
        return false;
    context->post(event);
    return true;
}

void Contexts::closeDown(int highest, int lowest)
{
    // The contexts running now: one started after this call is not concerned.
    for (int n = highest; n >= lowest; --n)
        if (Context *context = find(n))
            context->closeDown();
}

void Contexts::end(Context *context)
{
    if (context->ending_)
        return;
    context->ending_ = true;
    context->closingDown_ = false;
    const int number = context->number();
    QMetaObject::invokeMethod(
        this,
        [this, number, context] {
            auto it = contexts_.find(number);
            if (it == contexts_.end() || it->second.get() != context)
                return;
            std::unique_ptr<Context> owned = std::move(it->second);
            contexts_.erase(it);
            owned->teardown();
            emit owned->ended(number);
            owned.reset();
            emit countChanged(count());
        },
        Qt::QueuedConnection);
}

void Contexts::setBlocked(QWidget *window, Context *context, bool blocked)
{
    if (blocked)
        blocked_.insert(window, context);
    else
        blocked_.remove(window);
}

bool Contexts::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        break;
    default:
        return false;
    }
    if (blocked_.isEmpty() || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *top = widget->window();
    auto it = blocked_.constFind(top);
    if (it == blocked_.constEnd())
        return false;
    // A window waiting for the window it called takes no input and cannot be
    // closed, like the owner of a modal dialog; the other contexts go on.
    switch (event->type()) {
    case QEvent::Close:
        if (widget != top)
            return false;
        event->ignore();
        return true;
    case QEvent::ShortcutOverride:
        event->accept(); // keep the window's shortcuts from firing
        return true;
    case QEvent::MouseButtonPress:
        if (QWidget *innermost = it.value()->window())
            bringForward(innermost);
        QApplication::beep();
        return true;
    default:
        return true;
    }
}

} // namespace rt
