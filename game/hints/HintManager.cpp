/*
 * Runs a stage's hints: a press of the hint button spends one from the count and singles out a
 * random target, or opens the reward popup once the count is at zero. One manager outlives scene
 * loads, and OnSceneLoaded collects the new scene's button, label, overlay and targets. ShowHint
 * and HideHint are a pair: the button and canvas group that the first switches off stay off until
 * the second runs. The count is kept in Prefs too, and spending or resetting it stores it at once.
 */
#include "game/hints/HintManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Prefs.h"
#include "game/services/AudioManager.h"
#include "game/settings/MultiLanguageTextTracker.h"
#include "game/stage_play/HiddenObj.h"

namespace game {

namespace {

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

// Without an AudioManager the sound is skipped and the caller carries on.
void PlayFx(const char* name, const engine::Asset<engine::AudioClip>& clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx(name, clip);
}

}  // namespace

void HintManager::Describe(engine::TypeBuilder<HintManager>& type) {
    type.Field("maxHintCount", &HintManager::maxHintCount);
    type.Field("hintMaterial", &HintManager::hintMaterial);
    type.Field("hintTargets", &HintManager::hintTargets);
    type.Field("maskMaterial", &HintManager::maskMaterial);
    type.Field("startRadius", &HintManager::startRadius);
    type.Field("endRadius", &HintManager::endRadius);
    type.Field("duration", &HintManager::duration);
    type.Field("fadeWidth", &HintManager::fadeWidth);
    type.Field("clickClip", &HintManager::clickClip);
    type.Field("swish_openClip", &HintManager::swish_openClip);
    type.Field("swish_closeClip", &HintManager::swish_closeClip);
    type.Method("OnHintButtonClicked", &HintManager::OnHintButtonClicked);
    type.Method("HideHint", &HintManager::HideHint);
    type.Method("ResetHintCount", &HintManager::ResetHintCount);
    type.Method("UpdateHintText", &HintManager::UpdateHintText);
    type.Method("HideRewardPopup", &HintManager::HideRewardPopup);
    type.Method("ShowHintMask", &HintManager::ShowHintMask);
    type.Method("SetAllHiddenObjsClickable", &HintManager::SetAllHiddenObjsClickable);
}

void HintManager::OnCreated() {
    if (Instance && Instance.Get() != this) {
        // The flag makes OnFirstFrame and OnDestroyed of the surplus manager do nothing, so it
        // leaves the label, the popup and the shared Instance to the first one.
        m_duplicate = true;
        engine::Destroy(Owner());
        return;
    }
    Instance = engine::Ref<HintManager>(this);
    engine::KeepAcrossSceneLoads(Owner());
    // The listener holds a Ref rather than a bare pointer, so a call that comes after the manager
    // is destroyed does nothing.
    m_afterLoad = engine::Scenes::AfterLoad().AddListener([self = engine::Ref<HintManager>(this)] {
        if (self) self->OnSceneLoaded();
    });
    currentHintCount = engine::Prefs::GetInt(kHintCountKey, maxHintCount);
}

void HintManager::OnFirstFrame() {
    if (m_duplicate) return;
    // Until a count has been stored, maxHintCount is read again here, so a value set after
    // OnCreated still takes effect.
    if (!engine::Prefs::HasKey(kHintCountKey)) currentHintCount = maxHintCount;
    UpdateHintText();
    if (hintOverlay) hintOverlay->SetActive(false);
    if (rewardPopup) rewardPopup->SetActive(false);
    CollectColliders();
    engine::Log::Info("Start()完了。HintTargets数：" + std::to_string(hintTargets.size()));
}

void HintManager::OnDestroyed() {
    if (m_duplicate) return;
    if (m_afterLoad) engine::Scenes::AfterLoad().RemoveListener(m_afterLoad);
    // Cleared only if it still points here, so that another manager's registration is not wiped.
    if (Instance.Is(this)) Instance.Reset();
}

void HintManager::OnSceneLoaded() {
    // A hint left showing by the old scene would keep taps and misses switched off in the new one.
    if (m_isHintActive) HideHint();
    currentTarget.Reset();
    correctClicked = false;  // the tap that set it belonged to the old scene

    engine::Log::Info("新しいシーン読み込み完了：" + engine::Scenes::Active().name);
    auto find = [](const char* name) { return engine::FindActiveByName(name); };
    // The popup and overlay are looked up by name among active objects, so both are found first
    // and hidden afterwards.
    engine::SceneObject* button = find("HintButton");
    hintButton = button ? button->GetComponent<engine::Button>() : nullptr;
    engine::SceneObject* text = find("HintCountText");
    hintText = text ? text->GetComponent<engine::TextLabel>() : nullptr;
    rewardPopup = find("RewardPopup");
    hintOverlay = find("HintOverlay");
    engine::SceneObject* canvas = find("Canvas");
    uiCanvasGroup = canvas ? canvas->GetComponent<engine::CanvasGroup>() : nullptr;
    mainCamera = engine::Camera::Main();

    if (hintButton) {
        // Clearing first keeps the handler from being added twice to a button that already has it.
        hintButton->onClick.RemoveRuntimeListeners();
        hintButton->onClick.AddListener([self = engine::Ref<HintManager>(this)] {
            if (self) self->OnHintButtonClicked();
        });
    }
    if (rewardPopup) rewardPopup->SetActive(false);
    if (hintOverlay) hintOverlay->SetActive(false);
    UpdateHintText();

    hintTargets.clear();
    for (HintTarget* target : engine::FindAll<HintTarget>()) hintTargets.emplace_back(target);
    // Rebuilt after hintTargets, from which both collider lists are drawn.
    CollectColliders();
    engine::Log::Info("HintTargets数：" + std::to_string(hintTargets.size()));
}

void HintManager::CollectColliders() {
    allColliders.clear();
    allColliders3D.clear();
    for (const auto& target : hintTargets) {
        // A target may have a 2D collider, a 3D one, both or neither, so the two lists need not
        // match hintTargets in length or order.
        if (!target) continue;
        if (auto* collider = target->GetComponent<engine::Collider2D>())
            allColliders.emplace_back(collider);
        if (auto* collider = target->GetComponent<engine::Collider>())
            allColliders3D.emplace_back(collider);
    }
}

void HintManager::OnHintButtonClicked() {
    // The lock drops further presses until ReleasePressLock opens it 0.1 seconds later, so a quick
    // double press spends one hint and not two.
    if (isHintInProgress) return;
    isHintInProgress = true;
    if (currentHintCount <= 0) {
        EnterRewardPopup();
    } else {
        // With a count of 1 this press stores 0 and still shows its hint; the next one that gets
        // through opens the popup.
        --currentHintCount;
        StoreHintCount();
        ShowHint();
        UpdateHintText();
        PlayFx("click", clickClip);
    }
    StartSequence(ReleasePressLock());
}

engine::Sequence HintManager::ReleasePressLock() {
    co_await engine::WaitSeconds(0.1f);
    isHintInProgress = false;
}

void HintManager::ShowHint() {
    // Destroyed targets and those whose object is switched off leave the list for good, so the
    // random choice falls on what can still be found.
    std::erase_if(hintTargets, [](const engine::Ref<HintTarget>& t) {
        return !t || !t->Owner().IsActiveSelf();
    });
    if (hintTargets.empty()) {
        engine::Log::Warning("ヒント対象がありません。");
        return;
    }
    if (hintOverlay) hintOverlay->SetActive(true);

    int index = engine::Random::Range(0, static_cast<int>(hintTargets.size()));
    currentTarget = hintTargets[static_cast<size_t>(index)];
    HintTarget& target = *currentTarget;
    if (mainCamera && hintMaterial) {
        PlaceMaskCenter();
        hintMaterial->SetFloat("_MaskRadius", 0.1f);
    }

    // All listed colliders go off before the chosen target's own come on again below. In the other
    // order the target would be switched off with the rest, since its colliders are in these lists
    // too.
    for (const auto& collider : allColliders)
        if (collider) collider->SetEnabled(false);
    for (const auto& collider : allColliders3D)
        if (collider) collider->SetEnabled(false);
    // From here on OnLateFrame keeps the mask centred, until HideHint clears the flag.
    m_isHintActive = true;

    const std::string& name = target.Owner().Name();
    auto* collider = target.GetComponent<engine::Collider2D>();
    auto* collider3D = target.GetComponent<engine::Collider>();
    if (collider) collider->SetEnabled(true);
    if (collider3D) collider3D->SetEnabled(true);
    if (!collider && !collider3D)
        engine::Log::Warning("正解アイテムにCollider2Dが付いていません: " + name);
    target.SetHintManager(this);
    const bool enabled = collider ? collider->IsEnabled() : collider3D && collider3D->IsEnabled();

    engine::Log::Info("ShowHint: 正解は " + name);
    engine::Log::Info("[ShowHint後確認] " + name + " の Collider enabled: " + BoolText(enabled) +
                      ", ActiveSelf: " + BoolText(target.Owner().IsActiveSelf()));

    // The button and the rest of the canvas group stop taking input for as long as the hint shows;
    // HideHint gives both back.
    if (hintButton) hintButton->SetInteractable(false);
    if (uiCanvasGroup) {
        uiCanvasGroup->SetInteractable(false);
        uiCanvasGroup->SetBlocksRaycasts(false);
    }
}

void HintManager::PlaceMaskCenter() {
    if (!mainCamera || !hintMaterial || !currentTarget) return;
    engine::Vector3 point = currentTarget->Transform().Position();
    // A 3D target's origin is often at its foot: light the middle of its shape instead.
    if (!currentTarget->GetComponent<engine::Collider2D>())
        if (auto* shape = currentTarget->GetComponent<engine::Collider>())
            point = shape->Bounds().center;
    // Viewport coordinates are shares of the view and not pixels: a target in the middle gives
    // about (0.5, 0.5) at any resolution.
    engine::Vector3 viewport = mainCamera->WorldToViewportPoint(point);
    hintMaterial->SetVector("_MaskCenter", {viewport.x, viewport.y, 0, 0});
}

// The circle stays on the target while the camera pans or zooms, or the screen turns.
void HintManager::OnLateFrame() {
    if (m_isHintActive) PlaceMaskCenter();
}

// Can be called with no hint showing, as it just sets the normal state again. Every collider still
// alive in the lists is switched on, including those of targets no longer in hintTargets.
void HintManager::HideHint() {
    if (hintOverlay) hintOverlay->SetActive(false);
    for (const auto& collider : allColliders)
        if (collider) collider->SetEnabled(true);
    for (const auto& collider : allColliders3D)
        if (collider) collider->SetEnabled(true);
    m_isHintActive = false;
    if (hintButton) hintButton->SetInteractable(true);
    if (uiCanvasGroup) {
        uiCanvasGroup->SetInteractable(true);
        uiCanvasGroup->SetBlocksRaycasts(true);
    }
}

// Only the choice of future hints changes; the target's colliders stay in the lists until
// CollectColliders next runs.
void HintManager::RemoveTarget(HintTarget* target) {
    std::erase_if(hintTargets, [target](const engine::Ref<HintTarget>& t) { return t.Is(target); });
}

void HintManager::ShowHintMask() {
    if (maskMaterial) maskMaterial->SetFloat("_Fade", fadeWidth);
    if (m_maskAnimation) StopSequence(m_maskAnimation);  // a new hint restarts the circle
    m_maskAnimation = StartSequence(AnimateMaskRadius());
}

engine::Sequence HintManager::AnimateMaskRadius() {
    float t = 0;
    while (t < duration) {
        float radius =
            startRadius + std::clamp(t / duration, 0.0f, 1.0f) * (endRadius - startRadius);
        if (maskMaterial) maskMaterial->SetFloat("_MaskRadius", radius);
        t += engine::Time::Delta();
        co_await engine::NextFrame();
    }
    // The loop's last step falls short of the full duration, so the exact end value is written
    // here.
    if (maskMaterial) maskMaterial->SetFloat("_MaskRadius", endRadius);
    // Forgetting the finished sequence keeps ShowHintMask from stopping one that has already
    // ended.
    m_maskAnimation = {};
}

void HintManager::EnterRewardPopup() {
    if (rewardPopup) rewardPopup->SetActive(true);
    // Hidden objects must not take clicks while the popup is open; ExitRewardPopup makes them
    // clickable again.
    SetAllHiddenObjsClickable(false);
    PlayFx("swish_open", swish_openClip);
}

// Kept apart from the closing sound, so that ResetHintCount can close the popup silently while
// HideRewardPopup plays it.
void HintManager::ExitRewardPopup() {
    if (rewardPopup) rewardPopup->SetActive(false);
    SetAllHiddenObjsClickable(true);
}

void HintManager::HideRewardPopup() {
    ExitRewardPopup();
    PlayFx("swish_close", swish_closeClip);
}

void HintManager::ResetHintCount() {
    currentHintCount = maxHintCount;
    // Stored before the popup closes, so the refilled count is already saved when play goes on.
    StoreHintCount();
    UpdateHintText();
    ExitRewardPopup();
    engine::Log::Info("ヒント回数をリセットしました！");
}

void HintManager::UpdateHintText() {
    // A count of 3 fills the pattern as "x3".
    MultiLanguageTextTracker::ShowFormat(hintText.Get(), "x{0}",
                                         {std::to_string(currentHintCount)});
}

void HintManager::StoreHintCount() {
    engine::Prefs::SetInt(kHintCountKey, currentHintCount);
    engine::Prefs::Save();
}

void HintManager::SetAllHiddenObjsClickable(bool isEnabled) {
    // Looks the objects up afresh on each call, so ones created since the last call are covered as
    // well.
    for (HiddenObj* obj : engine::FindAll<HiddenObj>()) obj->SetClickable(isEnabled);
}

}  // namespace game
