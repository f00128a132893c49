/*
 * Runs the tweens from one shared list. Progress, which the other factories build on, records the
 * start on both clocks and appends a TweenState; Advance then eases and applies each live tween
 * and erases the dead ones at the end. The list owns the states and handles only hold weak
 * pointers, so a handle may outlive its tween. A kill sets the dead flag, which is what lets
 * callbacks kill tweens while Advance is looping.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
struct TweenState {
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    TokenRef target;  // null: lives until done or killed
    // Only compared by address in KillTweensOf, not dereferenced.
    const Object* targetObject = nullptr;
    double startScaled = 0;
    double startUnscaled = 0;
    float seconds = 0;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    bool dead = false;

    bool TargetLost() const { return target && !target->alive; }
    void Finish() {
        // Set before the calls below, so that a Kill from inside apply or the callback returns
        // early instead of finishing twice.
        dead = true;
        apply(1.0f);
        if (onComplete) {
            // Moved to a local so that the callable stays alive while it runs, even if it sets a
            // new OnComplete on the same handle.
            auto callback = std::move(onComplete);
            callback();
        }
    }
};
}  // namespace detail

using detail::TweenState;

namespace {
struct LiveTweens {
    std::vector<std::shared_ptr<TweenState>> list;
};

std::vector<std::shared_ptr<TweenState>>& Tweens() {
    return Runtime::Get<LiveTweens>().list;
}

constexpr double kTolerance = 1e-6;
}  // namespace

bool TweenHandle::IsAlive() const {
    auto s = m_state.lock();
    return s && !s->dead && !s->TargetLost();
}

void TweenHandle::Kill(bool complete) {
    auto s = m_state.lock();
    if (!s || s->dead) return;
    // With the target lost, apply must not run: it may hold a raw pointer to the destroyed object.
    if (complete && !s->TargetLost()) s->Finish();
    s->dead = true;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto s = m_state.lock()) s->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    // Both start times were recorded, so a switch midway measures from the same start on the other
    // clock.
    if (auto s = m_state.lock()) s->unscaled = unscaled;
    return *this;
}

TweenHandle Tween::Progress(float seconds, Ease ease, std::function<void(float)> apply,
                            const Object* target) {
    auto s = std::make_shared<TweenState>();
    s->apply = std::move(apply);
    if (target) {
        s->target = target->Token();
        s->targetObject = target;
    }
    s->startScaled = Time::Now();
    s->startUnscaled = Time::UnscaledNow();
    // Zero, negative and NaN durations all become 0, and the first Advance finishes the tween
    // without reaching the division.
    s->seconds = seconds > 0 ? seconds : 0;
    s->ease = ease;
    Tweens().push_back(s);
    return TweenHandle(s);
}

TweenHandle Tween::Float(float from, float to, float seconds, Ease ease,
                         std::function<void(float)> apply, const Object* target) {
    return Progress(
        seconds, ease,
        [from, to, apply = std::move(apply)](float k) { apply(Interpolate(from, to, k)); }, target);
}

TweenHandle Tween::LocalPosition(engine::Transform& transform, Vector3 to, float seconds,
                                 Ease ease) {
    Vector3 from = transform.LocalPosition();
    // The raw pointer relies on the transform also being the target: Advance and Kill check that
    // it lives before they call apply.
    engine::Transform* t = &transform;
    return Progress(
        seconds, ease, [t, from, to](float k) { t->SetLocalPosition(Interpolate(from, to, k)); },
        &transform);
}

TweenHandle Tween::LocalScale(engine::Transform& transform, Vector3 to, float seconds, Ease ease) {
    Vector3 from = transform.LocalScale();
    engine::Transform* t = &transform;
    return Progress(
        seconds, ease, [t, from, to](float k) { t->SetLocalScale(Interpolate(from, to, k)); },
        &transform);
}

void Tween::KillTweensOf(const Object& target) {
    // The token is compared as well because a new object may sit at a destroyed one's address.
    for (auto& s : Tweens())
        if (s->targetObject == &target && s->target == target.Token()) s->dead = true;
}

void Tween::KillAll() {
    // The flags are set before the list is emptied, so that a state still held by a running
    // Advance counts as dead.
    for (auto& s : Tweens()) s->dead = true;
    Tweens().clear();
}

size_t Tween::Count() {
    size_t n = 0;
    for (auto& s : Tweens())
        if (!s->dead && !s->TargetLost()) ++n;
    return n;
}

void Tween::Advance() {
    auto& tweens = Tweens();
    // Callbacks may start tweens (appended, first advanced next frame) or kill any tween.
    size_t count = tweens.size();
    // The second test matters when a callback calls KillAll and the list shrinks under the loop.
    for (size_t i = 0; i < count && i < tweens.size(); ++i) {
        // A copy, not a reference: a callback that starts a tween may reallocate the vector.
        std::shared_ptr<TweenState> s = tweens[i];
        if (s->dead) continue;
        if (s->TargetLost()) {
            s->dead = true;
            continue;
        }
        double now = s->unscaled ? Time::UnscaledNow() : Time::Now();
        double start = s->unscaled ? s->startUnscaled : s->startScaled;
        // The tolerance absorbs float durations (0.15f is a bit over 0.15), so that a tween
        // never ends a frame after a wait of the same length.
        if (now - start + kTolerance >= s->seconds) {
            s->Finish();
        } else {
            // Started at 2.0 with 0.5 seconds, a tween at 2.125 has t = 0.25, which OutQuad turns
            // into 0.4375.
            float t = static_cast<float>((now - start) / s->seconds);
            s->apply(Evaluate(s->ease, t));
        }
    }
    std::erase_if(tweens, [](const std::shared_ptr<TweenState>& s) { return s->dead; });
}

}  // namespace engine
