/*
 * Runs a stage from its target list to the clear popup. The targets are stored in TargetObjDic
 * under fresh keys, and the current panel binds those keys into their callbacks. A find comes back
 * with its key, is checked against the target's type, and then removes the key, rebuilds the list
 * and tests for the end. An empty map ends the stage, either through GameEndEvent or through the
 * default path of play time, unlock and a popup animated by chained sequences.
 */
#include "game/stage_play/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneTemplate.h"
#include "game/services/AudioManager.h"
#include "game/services/InputBlockerManager.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void LevelManager::Describe(engine::TypeBuilder<LevelManager>& type) {
    type.Field("TargetObjs", &LevelManager::TargetObjs);
    type.Field("IsRandomItem", &LevelManager::IsRandomItem);
    type.Field("MaxRandomItem", &LevelManager::MaxRandomItem);
    type.Field("Canvas", &LevelManager::Canvas);
    type.Field("UIScrollType", &LevelManager::UIScrollType);
    type.Field("ToggleBtn", &LevelManager::ToggleBtn);
    type.Field("TargetImagePrefab", &LevelManager::TargetImagePrefab);
    type.Field("HorizontalScrollView", &LevelManager::HorizontalScrollView);
    type.Field("VerticalScrollView", &LevelManager::VerticalScrollView);
    type.Field("CurrentScrollView", &LevelManager::CurrentScrollView);
    type.Field("UIClickEvent", &LevelManager::UIClickEvent);
    type.Field("GameEndUI", &LevelManager::GameEndUI);
    type.Field("nextButton", &LevelManager::nextButton);
    type.Field("popupSprites", &LevelManager::popupSprites);
    type.Field("delayBeforeStart", &LevelManager::delayBeforeStart);
    type.Field("delayBetweenSprites", &LevelManager::delayBetweenSprites);
    type.Field("scaleDuration", &LevelManager::scaleDuration);
    type.Field("GameTimeText", &LevelManager::GameTimeText);
    type.Field("NextLevelName", &LevelManager::NextLevelName);
    type.Field("IsOverwriteGameEnd", &LevelManager::IsOverwriteGameEnd);
    type.Field("GameEndEvent", &LevelManager::GameEndEvent);
    type.Field("confettiPrefab", &LevelManager::confettiPrefab);
    type.Field("confettiLifespan", &LevelManager::confettiLifespan);
    type.Field("UnlockLevelName", &LevelManager::UnlockLevelName);
    type.Field("interCounter", &LevelManager::interCounter);
    type.Field("rightClip", &LevelManager::rightClip);
    type.Field("winClip", &LevelManager::winClip);
    type.Field("cheerClip", &LevelManager::cheerClip);
    type.Method("AddHiddenObject", &LevelManager::AddHiddenObject);
    type.Method("SetHiddenObjClickable", &LevelManager::SetHiddenObjClickable);
    type.Method("DefaultGameEndFunc", &LevelManager::DefaultGameEndFunc);
}

// ---- start-up and the list ---------------------------------------------------------------

void LevelManager::OnFirstFrame() {
    if (!LevelManagerInstance) LevelManagerInstance = engine::Ref<LevelManager>(this);
    // The map must be filled before the list is built from it; the clock starts after both, so
    // this set-up is not counted as play time.
    BuildDictionary();
    ScrollViewTrigger();
    if (ToggleBtn)
        ToggleBtn->onClick.AddListener([self = engine::Ref<LevelManager>(this)] {
            if (self) self->ToggleScrollView();
        });
    else
        engine::Log::Warning("LevelManager: no ToggleBtn set; the list panels cannot be switched");
    StartTime = engine::Clock::Now();
    if (Canvas) Canvas->SetActive(true);
}

// The instance ends with its object, at the latest when the runtime does.
void LevelManager::OnDestroyed() {
    // A manager that was not registered must not clear the reference to the one that is.
    if (LevelManagerInstance.Is(this)) LevelManagerInstance.Reset();
}

// Gives each target that is set a fresh key; the callbacks carry this key, not the object. With
// IsRandomItem the map is then cut down to a random subset, and targets left out get no callback
// here, so tapping them does not count towards the stage.
void LevelManager::BuildDictionary() {
    TargetObjDic = TargetObjMap();
    for (const engine::Ref<HiddenObj>& target : TargetObjs)
        if (target) TargetObjDic.Set(engine::Guid::NewGuid(), target);
    if (!IsRandomItem) return;

    const int n = static_cast<int>(TargetObjDic.Size());
    int count = MaxRandomItem < 0 ? 0 : MaxRandomItem;
    if (count > n) {
        // More distinct draws than targets would never finish.
        engine::Log::Warning("LevelManager: MaxRandomItem " + std::to_string(MaxRandomItem) +
                             " is more than the " + std::to_string(n) +
                             " keyed targets; keying all of them");
        count = n;
    }
    std::vector<int> drawn;
    // Draws again on a repeat: with n = 5 and count = 3, draws of 4, 1, 4, 2 leave 4, 1, 2. With
    // no targets count is 0 as well, so Range is not called on an empty range.
    while (static_cast<int>(drawn.size()) < count) {
        int index = engine::Random::Range(0, n);
        if (std::find(drawn.begin(), drawn.end(), index) == drawn.end()) drawn.push_back(index);
    }
    TargetObjMap subset;
    for (int index : drawn) {
        const auto& [key, target] = TargetObjDic.At(static_cast<size_t>(index));
        subset.Set(key, target);
    }
    TargetObjDic = std::move(subset);
}

void LevelManager::ScrollViewTrigger() {
    CurrentScrollView =
        UIScrollType == game::UIScrollType::Horizontal ? HorizontalScrollView : VerticalScrollView;
    if (HorizontalScrollView && HorizontalScrollView->mainPanel)
        HorizontalScrollView->mainPanel->SetActive(false);
    if (VerticalScrollView && VerticalScrollView->mainPanel)
        VerticalScrollView->mainPanel->SetActive(false);
    if (CurrentScrollView && CurrentScrollView->mainPanel)
        CurrentScrollView->mainPanel->SetActive(true);
    if (CurrentScrollView) CurrentScrollView->Initialize();
    RebuildCurrentList();
}

// These callbacks end up in targets and panels that may outlive the manager, so each tests its
// reference before calling in.
void LevelManager::RebuildCurrentList() {
    engine::Ref<LevelManager> self(this);
    auto targetClick = [self](engine::Guid guid) {
        if (self) self->TargetClick(guid);
    };
    auto regionToggle = [self](engine::Guid guid) {
        if (self) self->RegionToggle(guid);
    };
    auto uiClick = [self] {
        if (self) self->UIClick();
    };
    if (CurrentScrollView) {
        CurrentScrollView->UpdateScrollView(TargetObjDic, TargetImagePrefab, targetClick,
                                            regionToggle, uiClick);
        return;
    }
    // Without a list panel the targets must still be findable.
    engine::Log::Warning("LevelManager: no list panel for the current scroll type");
    HiddenScrollView::BindTargets(TargetObjDic, targetClick, regionToggle);
}

void LevelManager::ToggleScrollView() {
    UIScrollType = UIScrollType == game::UIScrollType::Horizontal ? game::UIScrollType::Vertical
                                                                  : game::UIScrollType::Horizontal;
    // Finds update just the current panel, so the other one has to be rebuilt as it is switched
    // in.
    ScrollViewTrigger();
}

void LevelManager::UIClick() {
    UIClickEvent.Invoke();
}

// Adds to the stage in progress: the new target joins whatever MaxRandomItem selected and must be
// found as well before the stage ends.
void LevelManager::AddHiddenObject(engine::Ref<HiddenObj> hiddenObj) {
    engine::Log::Info("time");
    if (!hiddenObj) return;
    TargetObjDic.Set(engine::Guid::NewGuid(), hiddenObj);
    ScrollViewTrigger();
}

void LevelManager::SetHiddenObjClickable(bool isClickable) {
    for (auto& [key, target] : TargetObjDic)
        if (target) target->isAbleToClick = isClickable;
}

// ---- finds -------------------------------------------------------------------------

void LevelManager::PlayItemFx(const engine::Asset<engine::AudioClip>& clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("right", clip);
}

// Click targets count here. A tap on a drag target also reports through this callback and is
// ignored, since RegionToggle counts it.
void LevelManager::TargetClick(engine::Guid guid) {
    const engine::Ref<HiddenObj>* target = TargetObjDic.Find(guid);
    if (target && *target && (*target)->hiddenObjFoundType == HiddenObjFoundType::Click)
        FoundObjAction(guid);
}

void LevelManager::RegionToggle(engine::Guid guid) {
    const engine::Ref<HiddenObj>* target = TargetObjDic.Find(guid);
    if (target && *target && (*target)->hiddenObjFoundType == HiddenObjFoundType::Drag)
        FoundObjAction(guid);
}

void LevelManager::FoundObjAction(engine::Guid guid) {
    const engine::Ref<HiddenObj>* entry = TargetObjDic.Find(guid);
    // A found target keeps its callback with the old key. A second report ends here because that
    // key is gone.
    if (!entry) return;
    engine::Ref<HiddenObj> target = *entry;
    if (target && confettiPrefab) {
        // The burst starts 1.8 units below the target at depth 0: a target at (2, 3, 5) gets it at
        // (2, 1.2, 0).
        engine::Vector3 at = target->Transform().Position();
        if (engine::SceneObject* confetti =
                engine::Spawn(confettiPrefab, engine::Vector3(at.x, at.y - 1.8f, 0),
                              engine::Quaternion::Identity(), nullptr))
            engine::Destroy(*confetti, confettiLifespan);
    }
    if (target && target->PlaySoundWhenFound)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("right", rightClip);
    // The key goes first, since the rebuild lists what is left in the map and the end check waits
    // for it to be empty.
    TargetObjDic.Remove(guid);
    RebuildCurrentList();
    DetectGameEnd();
}

void LevelManager::DetectGameEnd() {
    if (!TargetObjDic.Empty()) return;
    // Input is blocked before either ending, so listeners of GameEndEvent start with the blocker
    // on.
    if (InputBlockerManager* blocker = InputBlockerManager::Instance.Get())
        blocker->SetBlockerActive(true);
    if (!IsOverwriteGameEnd)
        DefaultGameEndFunc();
    else
        GameEndEvent.Invoke();
}

// ---- stage clear ---------------------------------------------------------------------

void LevelManager::DefaultGameEndFunc() {
    EndTime = engine::Clock::Now();
    std::string playTime = FormatPlayTime(EndTime - StartTime);
    if (GameTimeText) GameTimeText->SetText(playTime);
    engine::Log::Trace("play-time", playTime);
    if (winClip)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("win", winClip);
    StartSequence(DelayShowGameEndPopup(1));
    if (!UnlockLevelName.empty()) {
        GlobalSetting::LevelActiveDic.Set(UnlockLevelName, true);
        GlobalSetting::SaveConfig();
    }
}

engine::Sequence LevelManager::DelayShowGameEndPopup(float delay) {
    co_await engine::WaitSeconds(delay);
    if (GameEndUI) GameEndUI->SetActive(true);
    if (cheerClip)
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlayFxWithBGMPause("cheer", cheerClip);
    StartSequence(ShowPopupSpritesSequentially());
}

engine::Sequence LevelManager::ShowPopupSpritesSequentially() {
    // Scaled to nothing before the first wait, or the pictures would stand at their scene size
    // until their turn.
    for (auto& sprite : popupSprites)
        if (sprite) sprite->Transform().SetLocalScale({0, 0, 0});
    if (nextButton) {
        nextButton->Transform().SetLocalScale({0, 0, 0});
        nextButton->SetActive(true);
    }
    co_await engine::WaitSeconds(delayBeforeStart);
    for (auto& sprite : popupSprites) {
        if (sprite) co_await AnimateSpriteScale(sprite);
        // An empty slot skips its animation but still takes this pause. With 3 sprites, a start
        // delay of 0.5, pauses of 0.2 and a scale time of 0.3, the button starts to grow after
        // about 0.5 + 3 * 0.5 = 2 seconds.
        co_await engine::WaitSeconds(delayBetweenSprites);
    }
    if (nextButton) co_await AnimateSpriteScale(nextButton);
}

engine::Sequence LevelManager::AnimateSpriteScale(engine::Ref<engine::SceneObject> target) {
    if (!target) co_return;
    target->Transform().SetLocalScale({0, 0, 0});
    float elapsed = 0;
    // A scaleDuration of 0 or less skips the loop, so the division is never by zero and the object
    // goes straight to full size.
    while (elapsed < scaleDuration) {
        float s = EaseOutBack(elapsed / scaleDuration);
        if (!target) co_return;
        target->Transform().SetLocalScale({s, s, 1});
        elapsed += engine::Time::Delta();
        co_await engine::NextFrame();
    }
    // The last step in the loop falls short of t = 1, so the exact final size is set here.
    if (target) target->Transform().SetLocalScale({1, 1, 1});
}

std::string LevelManager::FormatPlayTime(engine::TimeSpan playTime) {
    // Whole seconds with the sign dropped: 3725999 ms gives 3725 s, shown as 01:02:05.
    const long long totalSeconds = std::llabs(playTime.milliseconds) / 1000;
    // Full days are cut off, so 25 hours show as 01. Each part then has two digits and the text
    // fits its buffer.
    const long long hours = totalSeconds / 3600 % 24;
    const long long minutes = totalSeconds / 60 % 60;
    const long long seconds = totalSeconds % 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    return text;
}

float LevelManager::EaseOutBack(float t) {
    const float c1 = 1.70158f;
    const float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

}  // namespace game
