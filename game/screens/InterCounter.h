// The Next, Retry and Title buttons at the end of a stage. Counts every accepted press in the
// preference store and hands every threshold-th press to the interstitial advert first; the
// first press dims the button (and optionally more UI) so that no second navigation starts.
#pragma once
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class InterCounter final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<InterCounter>& type);

    void OnNextButtonPressed();
    void OnRetryButtonPressed();
    void OnTitleButtonPressed();
    // The interstitial controller calls this when its advert has closed or failed to open.
    void RunPendingAction();

    // Also called directly by other UI (the settings panel): nothing is counted or dimmed.
    void GoToNextStage();
    void ReloadStage();
    void GoToTitle();

protected:
    void OnCreated() override;

private:
    void HandlePress(std::function<void()> action);
    void DimPressedButtonAndOptionalUI();
    void MakeNonInteractableAndDim(engine::SceneObject& target, float alpha, float fade, bool keep);
    engine::Sequence Fade(engine::Ref<engine::CanvasGroup> group, float from, float to,
                          float seconds);
    engine::Sequence RunPendingActionNextFrame();
    void PlayClick();

    int threshold = 5;
    static constexpr const char* PREF_KEY = "AD_COUNTER";
    static constexpr const char* LAST_GAME_SCENE_KEY = "LAST_GAME_SCENE";
    int counter = 0;
    std::function<void()> _pendingAction;
    bool _actionLocked = false;
    float disabledAlpha = 0.5f;
    float fadeDuration = 0;
    bool keepBlockingRaycastsWhenDisabled = true;
    std::vector<engine::Ref<engine::SceneObject>> alsoDimThese;
    bool enableGlobalInputBlockOnPress = false;
    engine::Asset<engine::AudioClip> clickClip;
};

}  // namespace game
