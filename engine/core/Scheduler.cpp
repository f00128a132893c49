/*
 * Keeps started coroutines and delayed method calls, and moves both on each time Resume runs.
 * Start puts a coroutine into a heap-allocated state and runs it to its first wait; the awaitable
 * writes what it waits for into that state, and Resume reads it to decide when the innermost
 * coroutine may go on. Stopping only sets a flag. The frames are freed later in Sweep, which does
 * nothing while m_resumeDepth is above zero, because a coroutine must not be destroyed while it is
 * running.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/MethodDirectory.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-6;
}  // namespace

bool Scheduler::Reached(double now, double due) {
    // With now at 0.1 and due at 0.1f, about 0.1000000015, a plain comparison fails; with the
    // tolerance, 0.100001 passes.
    return now + kTimeTolerance >= due;
}

// ---- sequences -------------------------------------------------------------------------

SequenceHandle Scheduler::Start(Behaviour& owner, Sequence sequence) {
    if (!sequence.Valid()) return {};
    SceneObject& o = owner.Owner();
    // On refusal the parameter is destroyed on return, which frees a coroutine that has not run a
    // single line.
    if (!o.IsBuilt() || !o.IsActiveInHierarchy() || o.IsDestroying()) {
        Log::Warning("a sequence cannot start on '" + o.Name() + "': the object is inactive");
        return {};
    }
    auto state = std::make_unique<SequenceState>();
    SequenceState* s = state.get();
    // Counting up before use makes the first id 1, so 0 stays free to mean no sequence.
    s->id = ++m_nextSequenceId;
    s->owner = &owner;
    s->ownerToken = owner.Token();
    s->root = std::move(sequence);
    // Awaitables find the state through the promise and record nothing without it, so this must be
    // set before the first resume.
    s->root.m_handle.promise().state = s;
    s->leaf = s->root.m_handle;
    m_sequences.push_back(std::move(state));
    ++owner.m_sequenceCount;
    SequenceHandle handle{s->id};
    // The body may stop itself or start other sequences; the raised depth keeps the nested Sweep
    // from freeing the frame that is running.
    ++m_resumeDepth;
    s->leaf.resume();
    --m_resumeDepth;
    // The body may already have run to its end, in which case the sweep frees s; only the handle
    // is used from here on.
    m_sweepDue = true;
    Sweep();
    return handle;
}

void Scheduler::Stop(SequenceHandle handle) {
    for (auto& s : m_sequences)
        if (s->id == handle.id) s->cancelled = m_sweepDue = true;
    Sweep();
}

void Scheduler::StopAll(const Behaviour& owner) {
    Cancel(owner);
    Sweep();
}

void Scheduler::Cancel(const Behaviour& owner) {
    // The count drops in Sweep and not here, so stopped sequences still count until they are
    // freed.
    if (owner.m_sequenceCount == 0) return;
    for (auto& s : m_sequences)
        if (s->owner == &owner) s->cancelled = m_sweepDue = true;
}

void Scheduler::SweepOrphans() {
    // The death of an owner does not set the flag, so it is forced here to make Sweep look at the
    // tokens.
    m_sweepDue = true;
    Sweep();
}

void Scheduler::Sweep() {
    if (m_resumeDepth > 0 || !m_sweepDue) return;
    m_sweepDue = false;
    std::vector<std::unique_ptr<SequenceState>> dead;
    for (auto& s : m_sequences)
        if (s->done || s->cancelled || !s->ownerToken->alive) {
            // The owner pointer may be followed only while its token is alive.
            if (s->ownerToken->alive) --s->owner->m_sequenceCount;
            dead.push_back(std::move(s));
        }
    if (dead.empty()) return;
    // The emptied entries leave the list before any frame is destroyed, so a destructor that calls
    // Stop or Count meets no null entry.
    std::erase_if(m_sequences, [](const std::unique_ptr<SequenceState>& s) { return !s; });
    ++m_resumeDepth;  // frames may run destructors that touch the scheduler
    dead.clear();
    --m_resumeDepth;
}

size_t Scheduler::Count() const {
    size_t n = 0;
    for (auto& s : m_sequences)
        if (!s->done && !s->cancelled) ++n;
    return n;
}

void Scheduler::Resume() {
    RunDueCalls();
    ++m_resumeDepth;
    // Sequences started during the loop are appended past n and wait for the next call. Entries
    // are not swept meanwhile, so the indices hold.
    size_t n = m_sequences.size();
    int64_t frame = Time::FrameCount();
    for (bool timed : {true, false}) {
        for (size_t i = 0; i < n; ++i) {
            SequenceState* s = m_sequences[i].get();
            // The frame test stops a second resume in the same call: a sequence whose WaitSeconds
            // ended in the timed pass may now wait on a condition, which the other pass would
            // poll.
            if (s->done || s->cancelled || !s->leaf || s->resumedFrame == frame) continue;
            bool isTimed = s->wait == WaitKind::Seconds || s->wait == WaitKind::UnscaledSeconds;
            if (isTimed != timed) continue;
            bool ready = false;
            switch (s->wait) {
                case WaitKind::Seconds:
                    ready = Reached(Time::Now(), s->due);
                    break;
                case WaitKind::UnscaledSeconds:
                    ready = Reached(Time::UnscaledNow(), s->due);
                    break;
                case WaitKind::NextFrame:
                    ready = frame > s->frame;
                    break;
                case WaitKind::Until:
                    // An empty predicate counts as met, or the sequence would wait for ever.
                    ready = !s->until || s->until();
                    break;
                case WaitKind::None:
                    ready = false;
                    break;
            }
            // The predicate is user code and may have stopped its own sequence.
            if (!ready || s->cancelled) continue;
            // Reset before the resume, because the coroutine writes its next wait while it runs
            // and a later reset would wipe it.
            s->wait = WaitKind::None;
            s->until = nullptr;
            s->resumedFrame = frame;
            s->leaf.resume();
        }
    }
    --m_resumeDepth;
    m_sweepDue = true;
    Sweep();
}

void Scheduler::Clear() {
    m_laterCalls.clear();
    // Keeps destructors inside the frames from sweeping the list while it is being cleared.
    ++m_resumeDepth;
    m_sequences.clear();
    --m_resumeDepth;
}

// ---- delayed calls ---------------------------------------------------------------------

void Scheduler::CallLater(Behaviour& owner, std::string method, float delay) {
    const MethodDirectory* methods = MethodDirectory::Installed();
    if (!methods || !methods->HasMethod(owner, method)) {
        std::string type = methods ? methods->TypeNameOf(owner) : std::string();
        Log::Error("CallLater: no method '" + method + "' on " +
                   (type.empty() ? std::string("an unregistered type") : type));
        return;
    }
    m_laterCalls.push_back({Ref<Behaviour>(owner), std::move(method), Time::Now() + delay});
}

void Scheduler::CancelCallLater(const Behaviour& owner, std::string_view method) {
    std::erase_if(m_laterCalls, [&](const LaterCall& c) {
        // An empty name drops all delayed calls of the owner.
        return c.owner.Is(&owner) && (method.empty() || c.method == method);
    });
}

void Scheduler::RunDueCalls() {
    if (m_laterCalls.empty()) return;
    std::vector<LaterCall> due;
    double now = Time::Now();
    std::erase_if(m_laterCalls, [&](LaterCall& c) {
        if (!c.owner) return true;
        if (!Reached(now, c.due)) return false;
        // Due calls move to a local list first, so an invoked method can call CallLater freely;
        // what it adds waits for the next Resume, even with no delay.
        due.push_back(std::move(c));
        return true;
    });
    // Calls due at 2.0 and 1.5 that come up together run as 1.5, then 2.0; equal times keep the
    // order of request.
    std::stable_sort(due.begin(), due.end(),
                     [](const LaterCall& a, const LaterCall& b) { return a.due < b.due; });
    const MethodDirectory* methods = MethodDirectory::Installed();
    // The owner is tested again because an earlier call in this batch may have freed it.
    for (auto& c : due)
        if (c.owner && methods) methods->Invoke(*c.owner, c.method);
}

}  // namespace engine
