#pragma once
// A procedure of the programs is a coroutine returning rt::Task<T>. A task
// does nothing until it is awaited: `co_await MAJ_Form(ctx, ...)` runs the
// callee at once in the caller's context and resumes the caller, with the
// callee's result, when the callee returns. An exception thrown by the callee
// comes out of the caller's co_await.
//
// A task owns its coroutine frame: destroying a task that has not finished
// destroys its frame, and with it the frames of the tasks it is awaiting.
// Tasks that nobody awaits (a procedure started in a new context, an action
// started by a window's button) are owned and driven by their rt::Context.
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace rt {

class Context;

template <class T = void>
class Task;

namespace detail {

class PromiseBase {
public:
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept
        {
            // Hand control straight back to whoever awaited us; a task with no
            // awaiter stays suspended here until its owner destroys it.
            if (auto next = done.promise().continuation_)
                return next;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { error_ = std::current_exception(); }

protected:
    void rethrowIfFailed() const
    {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    template <class>
    friend class rt::Task;
    std::coroutine_handle<> continuation_;
    std::exception_ptr error_;
};

template <class T>
class Promise : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U &&value)
    {
        value_.emplace(std::forward<U>(value));
    }
    T take()
    {
        rethrowIfFailed();
        return std::move(*value_);
    }

private:
    std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() const { rethrowIfFailed(); }
};

} // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) noexcept : handle_(handle) {}
    Task(Task &&other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    ~Task() { reset(); }

    bool valid() const noexcept { return bool(handle_); }
    bool done() const noexcept { return handle_ && handle_.done(); }

    // Awaiting: the callee runs at once (symmetric transfer), the caller
    // resumes when it returns.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept
    {
        handle_.promise().continuation_ = caller;
        return handle_;
    }
    T await_resume() { return handle_.promise().take(); }

private:
    friend class Context;
    // Runs a task nobody awaits until its first suspension.
    void start()
    {
        if (handle_ && !handle_.done())
            handle_.resume();
    }
    void reset() noexcept
    {
        if (handle_)
            std::exchange(handle_, {}).destroy();
    }

    Handle handle_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

} // namespace rt
