#pragma once
// Window contexts: what a "thread" is to the programs.
//
// Every procedure started on its own (the frame, the side bar, every list
// window, settings list and report started from them) runs in a context of
// its own with a thread number: 1 for the frame, then the lowest free number,
// so the side bar is normally 2 and the others take 3 to 64. A context owns
// the request globals of its windows, the per-context objects that other
// layers attach to it (each context's record buffers and use counters of the
// tables), and the chain of its open windows: the procedure's window first,
// then every form or picker called from it, innermost last.
//
// Procedures are coroutines (rt::Task). All of it runs on the GUI thread:
// "calling a procedure on the caller's thread" is co_awaiting it in the
// caller's context; the caller's windows ignore input until the called window
// ends, while the windows of every other context stay usable, and the caller
// resumes as soon as its called window ends, in whatever order the user closes
// windows. See docs/contexts.md.
#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers
#include "runtime/task.h"
#endif

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace rt {

// Values of the request globals.
namespace request {
enum : int { None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 6 };
}
namespace response {
enum : int { None = 0, Completed = 1, Cancelled = 2 };
}
namespace vcr {
enum : int {
    None = 0,
    Insert = 2000,
    Last = 2004,
    First = 2005,
    PageForward = 2006,
    PageBack = 2007,
    Next = 2008,
    Previous = 2009,
};
}

// The programs' own numbered events.
namespace event {
enum : int {
    Refresh = 1023, // a window asks itself to redraw after a resize
    Add = 1024,
    Change = 1025,
    Delete = 1026,
    Close = 1028,
    View = 1029,
    ListClosedFirst = 1217, // 1217..1223: a side-bar list was closed by the user
    ListClosedLast = 1223,
};
}

// A numbered event as the innermost window of a context receives it.
class PostedEvent : public QEvent {
public:
    explicit PostedEvent(int number) : QEvent(eventType()), number_(number) {}
    int number() const { return number_; }
    static QEvent::Type eventType();

private:
    int number_;
};

// Lets a plain window handle the numbered events it receives: handler returns
// true when it handled the event. The handler lives as long as the window.
void onPosted(QWidget *window, std::function<bool(int number)> handler);

class Context;
class Contexts;

namespace detail {
class WindowWatch;
}

// Awaitable returned by Context::run().
class [[nodiscard]] WindowRun {
public:
    WindowRun(Context &context, QWidget &window);
    ~WindowRun();
    WindowRun(const WindowRun &) = delete;
    WindowRun &operator=(const WindowRun &) = delete;

    // A window destroyed before the procedure waits for it has already ended.
    bool await_ready() const noexcept { return !window_; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

private:
    friend class detail::WindowWatch;
    // A close event arrived (handled: the window has already ended it, as a
    // dialog's accept or reject does).
    void closeSeen(bool handled);
    void destroyedSeen();
    void end();
    void detach();

    Context &context_;
    QPointer<QWidget> window_;
    QWidget *key_; // the window as registered, valid as a key even once destroyed
    std::coroutine_handle<> waiting_;
    std::unique_ptr<detail::WindowWatch> watch_;
    bool open_ = false;
};

class Context : public QObject {
    Q_OBJECT
public:
    ~Context() override;

    // The thread number: 1..64.
    int number() const { return number_; }
    // The procedure's name, for the logs.
    const QString &name() const { return name_; }
    Contexts &contexts() const { return contexts_; }

    // The request globals of this context's windows: a list sets the request
    // before it calls a form, the form answers in GLOBALRESPONSE and may ask
    // its list for another record in VCRREQUEST (values above).
    int GLOBALREQUEST = request::None;
    int GLOBALRESPONSE = response::None;
    int VCRREQUEST = vcr::None;

    // Per-context objects attached by other layers, one per type, made on
    // first use (with this context as argument when T takes one) and
    // destroyed with the context, after its procedures, last made first.
    template <class T>
    T &local();
    template <class T>
    T *findLocal() const;

    // `co_await ctx.run(window)`: shows the window as the innermost of this
    // context, blocks input to the windows below it in the chain, and resumes
    // the procedure when the window ends (closed and accepted, or destroyed).
    // The procedure keeps ownership of the window.
    WindowRun run(QWidget &window) { return WindowRun(*this, window); }
    // The innermost open window, or null.
    QWidget *window() const;
    // The open windows, outermost first.
    std::vector<QWidget *> windows() const;

    // Starts an action in this context, as a window's button does: it runs at
    // once until it first waits (typically for a called form) and is owned by
    // the context. An exception escaping it is logged and ends the context.
    void spawn(Task<> action);

    // Posts a numbered event to this context: delivered later, as an
    // rt::PostedEvent, to the window that is innermost at that time.
    void post(int event);

    // Closes the context's windows as if the user had closed them, innermost
    // first: each window's own close handling runs (a form being edited takes
    // its cancel path). A window that refuses to close stops the close-down.
    void closeDown();
    // True from closeDown() until the context ends or a window refuses:
    // windows tell a close-down from the user's own close with it.
    bool closingDown() const { return closingDown_; }

signals:
    // The context has ended: its procedure returned or failed.
    void ended(int number);

private:
    friend class Contexts;
    friend class WindowRun;

    Context(Contexts &contexts, int number, QString name);

    struct LocalBase {
        virtual ~LocalBase() = default;
    };
    template <class T>
    struct LocalHolder : LocalBase {
        template <class... A>
        explicit LocalHolder(A &&...args) : value(std::forward<A>(args)...)
        {
        }
        T value;
    };

    void launch(const std::function<Task<>(Context &)> &procedure);
    Task<> drive(Task<> body, quint64 id);
    void finished(quint64 id, const QString &failure); // failure: null when none
    void teardown();
    void deliver(int event);
    void scheduleCloseDownStep();
    void closeDownStep();
    void attachWindow(QWidget *window);
    void detachWindow(QWidget *window);
    void updateBlocking();
    void resumeAfterWindow(std::coroutine_handle<> waiting);

    Contexts &contexts_;
    int number_;
    QString name_;
    bool closingDown_ = false;
    bool tearingDown_ = false;
    bool ending_ = false;
    bool stepQueued_ = false;
    QWidget *closeRequested_ = nullptr;
    std::vector<QWidget *> chain_;
    Task<> root_;
    std::map<quint64, Task<>> actions_;
    quint64 nextActionId_ = 1;
    std::vector<std::pair<std::type_index, std::unique_ptr<LocalBase>>> locals_;
};

// The running contexts of a program, by thread number.
class Contexts : public QObject {
    Q_OBJECT
public:
    static constexpr int Limit = 64;
    using Procedure = std::function<Task<>(Context &)>;

    Contexts();
    // Ends every context still running (last numbers first), without their
    // close handling: the program is ending.
    ~Contexts() override;

    // Starts a procedure in a new context and returns its thread number at
    // once; the procedure starts from the event loop (the starter goes on).
    // When all 64 numbers are taken it says so in a box and returns 0.
    // The procedure is called with the new context; pass a plain function or
    // a lambda that calls one (a coroutine lambda's captures would not
    // outlive the call).
    int start(Procedure procedure, const QString &name = {});

    Context *find(int number) const;
    // The running contexts (started and not yet ended); frames lock their
    // menus while more than two run.
    int count() const { return int(contexts_.size()); }
    std::vector<int> numbers() const;

    // Posts a numbered event to a thread number; false when no context has it.
    bool post(int number, int event);
    // Close-down of the contexts numbered from `highest` down to `lowest`
    // (64..3: every window but the frame and the side bar; 64..1: all), in
    // that order, each as if the user had closed its windows.
    void closeDown(int highest = Limit, int lowest = 3);

signals:
    void countChanged(int count);
    // A procedure let an exception escape; its context ends.
    void procedureFailed(int number, const QString &what);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Context;
    void end(Context *context);
    void setBlocked(QWidget *window, Context *context, bool blocked);

    std::map<int, std::unique_ptr<Context>> contexts_;
    QHash<const QWidget *, Context *> blocked_;
};

template <class T>
T &Context::local()
{
    if (T *found = findLocal<T>())
        return *found;
    std::unique_ptr<LocalHolder<T>> holder;
    if constexpr (std::is_constructible_v<T, Context &>)
        holder = std::make_unique<LocalHolder<T>>(*this);
    else
        holder = std::make_unique<LocalHolder<T>>();
    T &value = holder->value;
    locals_.emplace_back(std::type_index(typeid(T)), std::move(holder));
    return value;
}

template <class T>
T *Context::findLocal() const
{
    for (const auto &[type, holder] : locals_)
        if (type == std::type_index(typeid(T)))
            return &static_cast<LocalHolder<T> *>(holder.get())->value;
    return nullptr;
}

} // namespace rt
