// Tweens: a value driven from where it is to a goal over a time, shaped by an ease.
//
//   Tween::LocalScale(transform, {1, 1, 1}, 0.5f, Ease::OutBack).OnComplete([] { ... });
//
// Tweens advance with the animation controllers, after sequences resume. A tween started at
// time T reaches its goal exactly (the goal value itself, not an interpolated one) in the
// first frame whose time is >= T + seconds, the same frame in which a WaitSeconds of that
// length started at T resumes. Time is scaled unless SetUnscaled() says otherwise. A tween
// whose target is destroyed dies quietly, without its completion callback. Tweens of UI values
// are the UI's own (engine/ui/UiTween.h).
#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;

namespace detail {
struct TweenState;
}

class TweenHandle {
public:
    TweenHandle() = default;

    // True until the tween completes, is killed or loses its target.
    bool IsAlive() const;
    // Stops the tween where it is; with `complete`, sets the goal and runs OnComplete first.
    void Kill(bool complete = false);
    // Runs once, right after the goal is set. Replaces an earlier callback.
    TweenHandle& OnComplete(std::function<void()> callback);
    // Follows unscaled time (unaffected by Time::SetScale).
    TweenHandle& SetUnscaled(bool unscaled = true);

private:
    friend class Tween;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : m_state(std::move(state)) {}
    std::weak_ptr<detail::TweenState> m_state;
};

class Tween {
public:
    static TweenHandle LocalPosition(engine::Transform& transform, Vector3 to, float seconds,
                                     Ease ease = Ease::OutQuad);
    static TweenHandle LocalScale(engine::Transform& transform, Vector3 to, float seconds,
                                  Ease ease = Ease::OutQuad);
    // Calls `apply` with values from `from` to `to`. With a `target`, the tween dies with it.
    static TweenHandle Float(float from, float to, float seconds, Ease ease,
                             std::function<void(float)> apply, const Object* target = nullptr);
    // The building block: `apply` receives the eased progress (0 to 1, beyond for back eases).
    static TweenHandle Progress(float seconds, Ease ease, std::function<void(float)> apply,
                                const Object* target = nullptr);

    // From `from` to `to` by k; the goal itself at k = 1 (from + (to - from) * 1 need not
    // round to it).
    template <class V>
    static V Interpolate(V from, V to, float k) {
        return k == 1.0f ? to : from + (to - from) * k;
    }

    static void KillTweensOf(const Object& target);
    static void KillAll();
    static size_t Count();

    // Engine: the frame hook of the Advance phase.
    static void Advance();
};

}  // namespace engine
