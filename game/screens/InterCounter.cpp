/*
 * Takes an end-of-stage press through counting, an optional advert and the navigation itself. The
 * three button handlers wrap their navigation in a callable and give it to HandlePress, which
 * locks, dims, saves the count and either runs the callable at once or parks it in _pendingAction.
 * A parked action waits for RunPendingAction from the advert controller, or runs on the next frame
 * when no advert is ready. The GoTo and Reload methods do the navigation and store the progress
 * that the title screen later reads.
 */
#include "game/screens/InterCounter.h"

#include <climits>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/PointerRouter.h"
#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "game/screens/InterstitialHandOff.h"
#include "game/screens/ProgressKeys.h"
#include "game/services/AudioManager.h"
#include "game/services/InputBlockerManager.h"

namespace game {

// These tie the shared constants to the key texts this class also spells out. Changing one in
// ProgressKeys alone stops the build instead of splitting the stored data over two keys.
static_assert(std::string_view(ProgressKeys::AD_COUNTER) == "AD_COUNTER");
static_assert(std::string_view(ProgressKeys::LAST_GAME_SCENE) == "LAST_GAME_SCENE");

void InterCounter::Describe(engine::TypeBuilder<InterCounter>& type) {
    type.Field("threshold", &InterCounter::threshold, engine::NumbersIn{0, INT_MAX});
    type.Field("disabledAlpha", &InterCounter::disabledAlpha, engine::NumbersIn{0, 1});
    type.Field("fadeDuration", &InterCounter::fadeDuration, engine::NumbersIn{0, 3600});
    type.Field("keepBlockingRaycastsWhenDisabled", &InterCounter::keepBlockingRaycastsWhenDisabled);
    type.Field("alsoDimThese", &InterCounter::alsoDimThese);
    type.Field("enableGlobalInputBlockOnPress", &InterCounter::enableGlobalInputBlockOnPress);
    type.Field("clickClip", &InterCounter::clickClip);
    type.Method("OnNextButtonPressed", &InterCounter::OnNextButtonPressed);
    type.Method("OnRetryButtonPressed", &InterCounter::OnRetryButtonPressed);
    type.Method("OnTitleButtonPressed", &InterCounter::OnTitleButtonPressed);
    type.Method("RunPendingAction", &InterCounter::RunPendingAction);
    type.Method("GoToNextStage", &InterCounter::GoToNextStage);
    type.Method("ReloadStage", &InterCounter::ReloadStage);
    type.Method("GoToTitle", &InterCounter::GoToTitle);
}

void InterCounter::OnCreated() {
    // Registers early so that the controller knows whom to call back; HandlePress registers again
    // just before an advert is shown.
    if (InterstitialController* ads = InterstitialHandOff::Instance()) ads->SetInterCounter(*this);
    counter = engine::Prefs::GetInt(PREF_KEY, ProgressKeys::kAdCounterDefault);
}

void InterCounter::OnNextButtonPressed() {
    HandlePress([this] { GoToNextStage(); });
}

void InterCounter::OnRetryButtonPressed() {
    HandlePress([this] { ReloadStage(); });
}

void InterCounter::OnTitleButtonPressed() {
    HandlePress([this] { GoToTitle(); });
}

void InterCounter::HandlePress(std::function<void()> action) {
    // Nothing in this class clears the lock, so one instance accepts a single press.
    if (_actionLocked) return;
    _actionLocked = true;
    DimPressedButtonAndOptionalUI();
    if (enableGlobalInputBlockOnPress && InputBlockerManager::Instance)
        InputBlockerManager::Instance->SetBlockerActive(true);

    // A tampered count at the top of the range starts again rather than overflowing.
    counter = counter == INT_MAX ? 1 : counter + 1;
    // Saved before any navigation, because the count has to carry over to the instance in the next
    // scene, which reads it in OnCreated.
    engine::Prefs::SetInt(PREF_KEY, counter);
    engine::Prefs::Save();

    // With a threshold of 5, count 4 navigates at once and count 5 tries an advert, as 5 % 5 is 0.
    // A threshold of 0 turns adverts off, and testing it first avoids a division by zero.
    if (threshold <= 0 || counter % threshold != 0) {
        action();
        return;
    }
    // The action must be parked before the advert is shown, since RunPendingAction finds it only
    // here.
    _pendingAction = std::move(action);
    InterstitialController* ads = InterstitialHandOff::Instance();
    if (ads && ads->IsInterstitialReady()) {
        // The controller may have come after this behaviour in the same scene, and so
        // missed its registration; the pressed navigation is the one to call back.
        ads->SetInterCounter(*this);
        ads->ShowInterstitialAd();
        return;
    }
    engine::Log::Info("Interstitial not ready → skip");
    StartSequence(RunPendingActionNextFrame());
}

void InterCounter::RunPendingAction() {
    // Only starts the sequence, so the controller's callback returns before the navigation loads a
    // scene.
    StartSequence(RunPendingActionNextFrame());
}

engine::Sequence InterCounter::RunPendingActionNextFrame() {
    co_await engine::NextFrame();
    // Taken out first, so that the action runs at most once.
    std::function<void()> action = std::move(_pendingAction);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. A second
    // callback then finds nothing to run.
    _pendingAction = nullptr;
    if (action) action();
}

void InterCounter::DimPressedButtonAndOptionalUI() {
    if (engine::SceneObject* pressed = engine::PointerRouter::SelectedObject()) {
        MakeNonInteractableAndDim(*pressed, disabledAlpha, fadeDuration,
                                  keepBlockingRaycastsWhenDisabled);
        // The button is switched off itself as well, in addition to its canvas group.
        if (auto* button = pressed->GetComponent<engine::Button>()) button->SetInteractable(false);
    }
    for (const engine::Ref<engine::SceneObject>& extra : alsoDimThese)
        if (extra)
            MakeNonInteractableAndDim(*extra.Get(), disabledAlpha, fadeDuration,
                                      keepBlockingRaycastsWhenDisabled);
}

void InterCounter::MakeNonInteractableAndDim(engine::SceneObject& target, float alpha, float fade,
                                             bool keep) {
    auto* group = target.GetComponent<engine::CanvasGroup>();
    // An existing group is reused; one is added only where the object has none.
    if (!group) group = &target.AddComponent<engine::CanvasGroup>();
    group->SetInteractable(false);
    group->SetBlocksRaycasts(keep);
    // The fade starts from the present alpha. Going from 1 to 0.5 over 2 s, it stands at 0.75
    // after 1 s. A fade of 0 sets the target alpha directly.
    if (fade > 0)
        StartSequence(Fade(engine::Ref<engine::CanvasGroup>(group), group->Alpha(), alpha, fade));
    else
        group->SetAlpha(alpha);
}

// Unscaled, so that the dimming finishes while the game is paused too.
engine::Sequence InterCounter::Fade(engine::Ref<engine::CanvasGroup> group, float from, float to,
                                    float seconds) {
    float t = 0;
    while (t < seconds) {
        t += engine::Time::UnscaledDelta();
        // The group can disappear between two frames, so it is tested again before each use.
        if (!group) co_return;
        group->SetAlpha(from + engine::Clamp01(t / seconds) * (to - from));
        co_await engine::NextFrame();
    }
    if (group) group->SetAlpha(to);
}

void InterCounter::PlayClick() {
    if (clickClip && AudioManager::Instance()) AudioManager::Instance()->PlayFx("click", clickClip);
}

void InterCounter::GoToNextStage() {
    const int i = StageList::ActiveStage();
    if (i < 0) {
        // Only a numbered stage has a next one; from a bonus scene the title is the way on.
        engine::Log::Info("InterCounter: " + engine::Scenes::Active().name +
                          " is no numbered stage; back to the title");
        PlayClick();
        engine::Scenes::Load(SceneNames::Title);
        return;
    }
    // Progress only moves forward: finishing stage 4 with 4 unlocked stores 5, while replaying
    // stage 2 with 7 unlocked changes nothing.
    if (i >= ProgressKeys::LastUnlockedStage()) ProgressKeys::SetLastUnlockedStage(i + 1);
    if (i == ProgressKeys::kLastStageIndex) {
        // CoverView looks for this state on its first frame and then opens the congratulation
        // popup.
        ProgressKeys::SetGameClear(ProgressKeys::kGameClearedPopupDue);
        engine::Scenes::Load(SceneNames::Title);
        PlayClick();
        return;
    }
    if (StageList::IsStage(i + 1)) {
        // The index is stored before the announce scene is loaded, as the load itself carries only
        // a scene name.
        ProgressKeys::SetNextStageIndex(i + 1);
        PlayClick();
        engine::Scenes::Load(SceneNames::StageAnnounceScene);
        return;
    }
    // Fewer stages than the full game has: the button must still lead somewhere.
    engine::Log::Info("InterCounter: Stage " + std::to_string(i) +
                      " is the last stage there is for now; back to the title");
    PlayClick();
    engine::Scenes::Load(SceneNames::Title);
}

void InterCounter::ReloadStage() {
    const engine::SceneInfo active = engine::Scenes::Active();
    // Only a stage is worth continuing from; the key keeps its value otherwise.
    if (StageList::ActiveStage() >= 0) {
        engine::Prefs::SetString(LAST_GAME_SCENE_KEY, active.name);
        engine::Prefs::Save();
    }
    PlayClick();
    // A scene outside the scene list cannot be reloaded by name, so the title takes its place.
    if (engine::Scenes::IndexOf(active.name) >= 0)
        engine::Scenes::Load(active.name);
    else
        engine::Scenes::Load(SceneNames::Title);
}

void InterCounter::GoToTitle() {
    // As in ReloadStage, leaving from a scene that is no stage keeps the older name for Continue.
    if (StageList::ActiveStage() >= 0) {
        engine::Prefs::SetString(LAST_GAME_SCENE_KEY, engine::Scenes::Active().name);
        engine::Prefs::Save();
    }
    PlayClick();
    engine::Scenes::Load(SceneNames::Title);
}

}  // namespace game
