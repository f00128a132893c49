/*
 * Turns a tap on a stage object into a find step. Presses, UI clicks and event lists enter by
 * different methods but meet in HitHiddenObject, which plays the click sound, shows the background
 * animation, hides the object, runs the bound callback and closes the hint, in that order. The
 * flag isClickActionTrigger gates that step, and IsFound records its outcome. Hiding may be
 * finished a frame later by DeactivateNextFrame, so the callback can run while the object is still
 * active.
 */
#include "game/stage_play/HiddenObj.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/hints/HintManager.h"
#include "game/stage_play/LevelManager.h"

namespace game {

void HiddenObj::Describe(engine::TypeBuilder<HiddenObj>& type) {
    type.Field("hiddenObjFoundType", &HiddenObj::hiddenObjFoundType);
    type.Field("UISprite", &HiddenObj::UISprite);
    type.Field("HideOnStart", &HiddenObj::HideOnStart);
    type.Field("EnableTooltip", &HiddenObj::EnableTooltip);
    type.Field("TooltipsType", &HiddenObj::TooltipsType);
    type.Field("Tooltips", &HiddenObj::Tooltips);
    type.Field("EnableBGAnimation", &HiddenObj::EnableBGAnimation);
    type.Field("BGAnimationPrefab", &HiddenObj::BGAnimationPrefab);
    type.Field("BgAnimationTransform", &HiddenObj::BgAnimationTransform);
    type.Field("HideWhenFound", &HiddenObj::HideWhenFound);
    type.Field("PlaySoundWhenFound", &HiddenObj::PlaySoundWhenFound);
    type.Field("AudioWhenClick", &HiddenObj::AudioWhenClick);
    type.Field("IsFound", &HiddenObj::IsFound);
    type.Field("baseInfoBool", &HiddenObj::baseInfoBool);
    type.Field("tooltipsBool", &HiddenObj::tooltipsBool);
    type.Field("bgAnimBool", &HiddenObj::bgAnimBool);
    type.Field("actionFoldoutBool", &HiddenObj::actionFoldoutBool);
    type.Field("isClickActionTrigger", &HiddenObj::isClickActionTrigger);
    type.Field("isAbleToClick", &HiddenObj::isAbleToClick);
    type.Method("HitHiddenObj", &HiddenObj::HitHiddenObj);
    type.Method("ToggleItem", &HiddenObj::ToggleItem);
    type.Method("SetClickable", &HiddenObj::SetClickable);
}

void HiddenObj::OnCreated() {
    _collider = engine::Ref<engine::Collider2D>(GetComponent<engine::Collider2D>());
    _collider3D = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    // A sprite set in the scene data wins; otherwise the object's own picture becomes its
    // thumbnail in the target list.
    if (!UISprite)
        if (auto* renderer = GetComponent<engine::SpriteRenderer>())
            UISprite = renderer->GetSprite();
    if (HideOnStart) Owner().SetActive(false);
}

void HiddenObj::HitHiddenObj() {
    // Opens the gate for good: nothing in this class closes it again, so ordinary taps pass from
    // here on too.
    isClickActionTrigger = true;
    HitHiddenObject();
}

void HiddenObj::ToggleItem() {
    // A found object stays as the find step left it, so an event list cannot bring it back.
    if (IsFound) return;
    Owner().SetActive(!Owner().IsActiveSelf());
}

void HiddenObj::SetClickable(bool isEnabled) {
    if (_collider) _collider->SetEnabled(isEnabled);
    if (_collider3D) _collider3D->SetEnabled(isEnabled);
}

void HiddenObj::OnPress() {
    HitHiddenObject();
}

void HiddenObj::OnPointerClick(engine::PointerEvent& event) {
    // While a spotlight is shown only the hinted target reacts to UI clicks.
    if (HintManager* hints = HintManager::Instance.Get();
        hints && hints->isHintActive() && hints->currentTarget &&
        &hints->currentTarget->Owner() != &Owner())
        return;
    if (engine::Camera* camera = engine::Camera::Main()) {
        engine::Vector3 world =
            camera->ScreenToWorldPoint(engine::Vector3(event.position.x, event.position.y, 0));
        // A ray without direction tests just the point under the pointer. An object tagged
        // HintOverlay there swallows the click before the find step.
        engine::RaycastHit2D hit = engine::Physics2D::Raycast(world.XY(), engine::Vector2(0, 0));
        if (hit.collider && hit.collider->Owner().CompareTag("HintOverlay")) return;
    }
    HitHiddenObject();
    // Also reached when isClickActionTrigger is false; only the early returns above leave the
    // event unused.
    event.Use();
}

void HiddenObj::HitHiddenObject() {
    if (!isClickActionTrigger) return;
    if (AudioWhenClick) LevelManager::PlayItemFx(AudioWhenClick);
    if (EnableBGAnimation) {
        if (BgAnimationTransform) BgAnimationTransform->Owner().SetActive(true);
        // Set here even without a BgAnimationTransform, and a frame earlier than
        // DeactivateNextFrame would set it.
        IsFound = true;
    }
    if (HideWhenFound) {
        if (Owner().IsActiveInHierarchy()) {
            StartSequence(DeactivateNextFrame());
        } else {
            // Reached through an event list while hidden: no frame to wait for.
            Owner().SetActive(false);
            IsFound = true;
        }
    } else {
        IsFound = true;
    }
    // Runs the level manager's whole find action before the hint is dealt with.
    if (TargetClickAction) {
        auto action = TargetClickAction;  // a rebuild replaces the callback while it runs
        action();
    }
    // Runs even when no callback is bound, so a hit on an unlisted object also closes the hint.
    if (HintManager* hints = HintManager::Instance.Get()) {
        hints->HideHint();
        hints->correctClicked = true;
    }
}

engine::Sequence HiddenObj::DeactivateNextFrame() {
    co_await engine::NextFrame();
    Owner().SetActive(false);  // the object keeps its collider for the rest of the tap's frame
    IsFound = true;
}

}  // namespace game
