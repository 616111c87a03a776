#pragma once
// Routines that run across frames, as C++20 coroutines:
//
//     Engine::Routine BotsTurn() {
//         co_await Engine::WaitSeconds(1.5f);      // game time: stands still at time scale 0
//         co_await Engine::WaitRealSeconds(0.2);   // real time
//         co_await Engine::NextFrame();
//         co_await Engine::WaitUntil([this] { return doorOpen; });  // checked once a frame
//     }
//     StartRoutine(BotsTurn());
//
// A routine belongs to the component that started it and ends with it (destroyed, or
// StopAllRoutines). It runs up to its first wait inside StartRoutine.
#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace Engine::coro
#else
// The browser build's libc++ (LLVM 14) still keeps coroutines under std::experimental, which is
// also where its clang looks for them.
#include <experimental/coroutine>
namespace Engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace Engine::coro
#endif
#include <cstdint>
#include <exception>
#include <utility>

namespace Engine {

enum class EWait : uint8_t { None, GameSeconds, RealSeconds, NextFrame, Condition };

class Routine {
public:
    struct promise_type {
        EWait wait = EWait::None;
        int64_t until = 0;  // the game or real time (Ticks) at which the wait ends, or the frame
        // Condition waits: the awaiter, kept in the routine's frame while it waits, answers
        // whether the wait is over; no allocation however long it lasts.
        bool (*conditionMet)(void* awaiter) = nullptr;
        void* awaiter = nullptr;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// Awaitables; each records its wait on the promise and suspends.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits while, or until, `condition()` holds. The routines phase of every frame checks it once
// (the current frame's too, if that phase is still to come); a condition that throws ends its
// routine with the error logged, as an error in the body would.
template <class Condition, bool Until>
struct ConditionWait {
    Condition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = EWait::Condition;
        h.promise().awaiter = this;
        h.promise().conditionMet = [](void* self) {
            return bool(static_cast<ConditionWait*>(self)->condition()) == Until;
        };
    }
    void await_resume() const noexcept {}
};
template <class Condition>
ConditionWait<Condition, false> WaitWhile(Condition condition) {
    return {std::move(condition)};
}
template <class Condition>
ConditionWait<Condition, true> WaitUntil(Condition condition) {
    return {std::move(condition)};
}

// Identifies one started routine, for StopRoutine.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace Engine
