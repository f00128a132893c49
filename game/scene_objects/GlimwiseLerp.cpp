/*
 * Advances currentTime frame by frame in a sequence, waits, runs AfterDone and then deactivates an
 * object. OnFirstFrame starts this when PlayOnStart is set; otherwise StartAnimation must be
 * called. GetLerpValue does not read currentTime, so its caller passes the progress in.
 */
#include "game/scene_objects/GlimwiseLerp.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void GlimwiseLerp::Describe(engine::TypeBuilder<GlimwiseLerp>& type) {
    type.Field("AnimationCurve", &GlimwiseLerp::AnimationCurve);
    type.Field("TimeDuration", &GlimwiseLerp::TimeDuration, engine::NumbersIn{-86400, 86400});
    type.Field("PlayOnStart", &GlimwiseLerp::PlayOnStart);
    type.Field("currentTime", &GlimwiseLerp::currentTime, engine::NumbersIn{0, 1});
    type.Field("HideHiddenObjAfterDone", &GlimwiseLerp::HideHiddenObjAfterDone);
    type.Field("WaitForSecondBeforeHide", &GlimwiseLerp::WaitForSecondBeforeHide,
               engine::NumbersIn{-86400, 86400});
    type.Field("AfterDone", &GlimwiseLerp::AfterDone);
    type.Method("StartAnimation", &GlimwiseLerp::StartAnimation);
}

void GlimwiseLerp::OnFirstFrame() {
    if (PlayOnStart) StartAnimation();
}

float GlimwiseLerp::GetLerpValue(float time) const {
    return AnimationCurve.Evaluate(time);
}

void GlimwiseLerp::StartAnimation() {
    StartSequence(LerpFunction(TimeDuration));
}

engine::Sequence GlimwiseLerp::LerpFunction(float duration) {
    float t = 0;
    // A duration of zero or less skips the loop, so nothing is divided by it and currentTime keeps
    // its old value. With a duration of 1 and frames of 0.25 the values are 0, 0.25, 0.5 and 0.75;
    // 1 is not written.
    while (t < duration) {
        currentTime = std::clamp(t / duration, 0.0f, 1.0f);
        float delta = engine::Time::Delta();
        co_await engine::NextFrame();
        t += delta;
    }
    co_await engine::WaitSeconds(WaitForSecondBeforeHide);
    // The parent is looked up after the listeners have run, so a change of parent made by them
    // counts.
    AfterDone.Invoke();
    engine::Transform* parent = Owner().Transform().Parent();
    // An effect without a parent has no found object to hide: it hides itself instead.
    if (HideHiddenObjAfterDone && parent)
        parent->Owner().SetActive(false);
    else
        Owner().SetActive(false);
}

}  // namespace game
