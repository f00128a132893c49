// The run's single hint manager: counts the hints left (kept in the preference store), shows
// the spotlight on one remaining hint target, and opens the reward popup when none are left.
// It survives scene loads and binds itself to each new scene's hint button, counter, overlay,
// reward popup and canvas by name.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/hints/HintTarget.h"

namespace game {

class HintManager final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<HintManager>& type);

    static constexpr const char* kHintCountKey = "HintCount";

    // The single live manager; none until one is created.
    static inline engine::Ref<HintManager> Instance;

    int maxHintCount = 3;
    int currentHintCount = 0;
    // Set when a tap has just found a hidden object, so the miss detector skips that tap.
    bool correctClicked = false;
    // Found by name after every scene load.
    engine::Ref<engine::Button> hintButton;
    engine::Ref<engine::SceneObject> rewardPopup;
    engine::Ref<engine::TextLabel> hintText;
    engine::Asset<engine::Material> hintMaterial;
    engine::Ref<engine::SceneObject> hintOverlay;
    engine::Ref<engine::Camera> mainCamera;
    std::vector<engine::Ref<HintTarget>> hintTargets;
    engine::Ref<HintTarget> currentTarget;

    bool isHintActive() const { return m_isHintActive; }

    // The hint button's click handler, bound after each scene load.
    void OnHintButtonClicked();
    // Ends the hint; safe to call at any time.
    void HideHint();
    void RemoveTarget(HintTarget* target);
    // Refills the hints to the maximum and closes the reward popup (after a rewarded advert).
    void ResetHintCount();
    void UpdateHintText();
    // The reward popup's close button.
    void HideRewardPopup();
    // Sets the spotlight's soft edge and animates its radius; invoked from scene data when the
    // overlay shows.
    void ShowHintMask();
    // SetClickable on every hidden object of the shown scene objects.
    void SetAllHiddenObjsClickable(bool isEnabled);

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

private:
    void ShowHint();
    void EnterRewardPopup();
    void ExitRewardPopup();
    void OnSceneLoaded();
    void CollectColliders();
    void StoreHintCount();
    void PlaceMaskCenter();
    engine::Sequence ReleasePressLock();
    engine::Sequence AnimateMaskRadius();

    bool m_isHintActive = false;
    bool isHintInProgress = false;
    std::vector<engine::Ref<engine::Collider2D>> allColliders;
    // Targets of a stage built in 3D carry 3D colliders, switched off and on the same way.
    std::vector<engine::Ref<engine::Collider>> allColliders3D;
    engine::Asset<engine::Material> maskMaterial;
    float startRadius = 0.3f;
    float endRadius = 0.1f;
    float duration = 0.3f;
    float fadeWidth = 0.05f;
    engine::Ref<engine::CanvasGroup> uiCanvasGroup;
    engine::Asset<engine::AudioClip> clickClip;
    engine::Asset<engine::AudioClip> swish_openClip;
    engine::Asset<engine::AudioClip> swish_closeClip;

    bool m_duplicate = false;  // a later scene's copy, on its way out
    engine::ListenerId m_afterLoad = 0;
    engine::SequenceHandle m_maskAnimation;
};

}  // namespace game
