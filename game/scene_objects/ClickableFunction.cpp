/*
 * Gives event lists a set of independent one-step actions, registered by name. Those that need
 * another component look it up on this object at each call and do nothing when it is absent.
 */
#include "game/scene_objects/ClickableFunction.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/AnimationController.h"
#include "game/stage_play/HiddenObj.h"

namespace game {

void ClickableFunction::Describe(engine::TypeBuilder<ClickableFunction>& type) {
    type.Method("ToggleVisible", &ClickableFunction::ToggleVisible);
    type.Method("DisableAnimator", &ClickableFunction::DisableAnimator);
    type.Method("PlayAnimator", &ClickableFunction::PlayAnimator);
    type.Method("DebugText", &ClickableFunction::DebugText);
    type.Method("SetVisible", &ClickableFunction::SetVisible);
    type.Method("HitHiddenObj", &ClickableFunction::HitHiddenObj);
}

void ClickableFunction::ToggleVisible(engine::Ref<engine::SceneObject> target) {
    if (!target) return;
    // Flips the object's own flag, not its visibility: under an inactive parent it can be switched
    // on and still not show.
    target->SetActive(!target->IsActiveSelf());
}

void ClickableFunction::DisableAnimator() {
    if (auto* animator = GetComponent<engine::AnimationController>()) animator->SetEnabled(false);
}

void ClickableFunction::PlayAnimator(std::string name) {
    auto* animator = GetComponent<engine::AnimationController>();
    if (!animator) return;
    // Enabled before Play, so a clip can be started again after DisableAnimator.
    animator->SetEnabled(true);
    animator->Play(name);
}

void ClickableFunction::DebugText(std::string text) {
    engine::Log::Info(text);
}

void ClickableFunction::SetVisible(bool visibility) {
    // Acts on this component's own object, unlike ToggleVisible, which takes its target as an
    // argument.
    Owner().SetActive(visibility);
}

void ClickableFunction::HitHiddenObj() {
    if (auto* hidden = GetComponent<HiddenObj>()) hidden->HitHiddenObj();
}

}  // namespace game
