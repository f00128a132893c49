// Timed sequences: C++20 coroutines owned by a behaviour.
//
//   engine::Sequence Door::Open() {
//       co_await engine::WaitSeconds(0.5f);
//       Owner().SetActive(false);
//   }
//   ... StartSequence(Open());
//
// A sequence runs at once up to its first co_await. It never outlives its owner: when the
// owner's object is deactivated or destroyed the sequence is dropped, never resumed.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
struct SequenceState;

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;
        bool threw = false;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;
    };

    Sequence() = default;
    explicit Sequence(Handle h) : m_handle(h) {}
    Sequence(Sequence&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool Valid() const { return static_cast<bool>(m_handle); }
    bool Done() const { return !m_handle || m_handle.done(); }

    // co_await another sequence: runs it to completion, then continues.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class Scheduler;
    Handle m_handle;
};

// Identifies a started sequence, for StopSequence.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

enum class WaitKind { None, Seconds, UnscaledSeconds, NextFrame, Until };

// Scheduler entry of one started sequence (the root and whatever it awaits).
struct SequenceState {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    TokenRef ownerToken;
    Sequence root;
    std::coroutine_handle<> leaf;  // the innermost suspended coroutine
    WaitKind wait = WaitKind::None;
    double due = 0;
    int64_t frame = 0;
    int64_t resumedFrame = -1;  // at most one resume per pass
    std::function<bool()> until;
    bool done = false;
    bool cancelled = false;
};

// Awaitables.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSecondsUnscaled {
    explicit WaitSecondsUnscaled(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace engine
