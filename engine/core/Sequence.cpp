/*
 * Links coroutines that await one another and records what the innermost one waits for. Awaiting a
 * child gives it the parent's state and a way back, then switches straight into it; when the child
 * ends, control returns the same way, or the state is marked done if there is nowhere to return
 * to. The other awaitables only write into that shared state and leave resuming to the scheduler.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A sequence that awaits one that threw never resumes: the whole chain ends here.
    if (p.continuation && !p.threw) return p.continuation;
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() noexcept {
    threw = true;
    Log::Error("a timed sequence threw an exception; it is stopped");
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    auto& child = m_handle.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    // The scheduler resumes the leaf and not the root, so it has to point at the child while the
    // child runs.
    if (child.state) child.state->leaf = m_handle;
    return m_handle;
}

namespace {
SequenceState* StateOf(Sequence::Handle h) {
    return h.promise().state;
}
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    if (auto* s = StateOf(h)) {
        // After a child has ended the leaf still names it, so each wait sets it anew.
        s->leaf = h;
        s->wait = WaitKind::Seconds;
        s->due = Time::Now() + seconds;
    }
}

void WaitSecondsUnscaled::await_suspend(Sequence::Handle h) const noexcept {
    if (auto* s = StateOf(h)) {
        s->leaf = h;
        s->wait = WaitKind::UnscaledSeconds;
        s->due = Time::UnscaledNow() + seconds;
    }
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    if (auto* s = StateOf(h)) {
        s->leaf = h;
        s->wait = WaitKind::NextFrame;
        s->frame = Time::FrameCount();
    }
}

void WaitUntil::await_suspend(Sequence::Handle h) {
    if (auto* s = StateOf(h)) {
        s->leaf = h;
        s->wait = WaitKind::Until;
        s->until = std::move(predicate);
    }
}

}  // namespace engine
