// A findable object of a stage picture. It reports its target key through two callbacks
// that the target list binds at every rebuild, so it never holds the level manager.
#pragma once
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/input/PointerEvents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/storage/Assets.h"
#include "game/settings/MultiLanguageModel.h"
#include "game/stage_play/StagePlayTypes.h"

namespace game {

class HiddenObj final : public engine::Behaviour, public engine::PointerClickHandler {
public:
    static void Describe(engine::TypeBuilder<HiddenObj>& type);

    HiddenObjFoundType hiddenObjFoundType = HiddenObjFoundType::Click;
    engine::Asset<engine::Sprite> UISprite;
    bool HideOnStart = false;
    bool EnableTooltip = false;
    game::TooltipsType TooltipsType = game::TooltipsType::Single;
    std::vector<MultiLanguageTextListModel> Tooltips;
    bool EnableBGAnimation = false;
    engine::Asset<engine::SceneTemplate> BGAnimationPrefab;  // for the editing tool only
    engine::Ref<engine::Transform> BgAnimationTransform;
    bool HideWhenFound = true;
    bool PlaySoundWhenFound = true;
    engine::Asset<engine::AudioClip> AudioWhenClick;
    std::function<void()> TargetClickAction;  // run-time only, bound by the target list
    std::function<void()> DragRegionAction;   // run-time only, bound by the target list
    bool IsFound = false;
    // Panel sections of the editing tool; nothing at run time reads them.
    bool baseInfoBool = true;
    bool tooltipsBool = true;
    bool bgAnimBool = true;
    bool actionFoldoutBool = true;
    bool isClickActionTrigger = true;
    bool isAbleToClick = true;  // written by the level manager; no tap path reads it

    // For event lists: runs the find step even when taps are switched off for this object.
    void HitHiddenObj();
    // For event lists: shows or hides an object that has not been found yet.
    void ToggleItem();
    void SetClickable(bool isEnabled);

    void OnPointerClick(engine::PointerEvent& event) override;

protected:
    void OnCreated() override;
    void OnPress() override;

private:
    void HitHiddenObject();
    engine::Sequence DeactivateNextFrame();

    engine::Ref<engine::Collider2D> _collider;
    engine::Ref<engine::Collider> _collider3D;  // on stages built as 3D scenes
};

}  // namespace game
