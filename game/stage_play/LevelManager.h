// The controller of one stage: keys its targets, keeps the list panel in step with what is
// left to find, and runs the stage-clear sequence when nothing is.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/EventList.h"
#include "engine/core/Guid.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/settings/OrderedMap.h"
#include "game/stage_play/HiddenObj.h"
#include "game/stage_play/HiddenScrollView.h"
#include "game/stage_play/StagePlayTypes.h"

namespace game {

// Target key -> hidden object, in the order the keys were made.
using TargetObjMap = OrderedMap<engine::Guid, engine::Ref<HiddenObj>>;

class LevelManager final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<LevelManager>& type);

    std::vector<engine::Ref<HiddenObj>> TargetObjs;
    bool IsRandomItem = false;
    int MaxRandomItem = 0;
    engine::Ref<engine::SceneObject> Canvas;
    game::UIScrollType UIScrollType = game::UIScrollType::Horizontal;
    engine::Ref<engine::Button> ToggleBtn;
    engine::Asset<engine::SceneTemplate> TargetImagePrefab;
    engine::Ref<HiddenScrollView> HorizontalScrollView;
    engine::Ref<HiddenScrollView> VerticalScrollView;
    engine::Ref<HiddenScrollView> CurrentScrollView;
    engine::EventList<> UIClickEvent;
    // The stage-clear panel and its pop-ups.
    engine::Ref<engine::SceneObject> GameEndUI;
    engine::Ref<engine::SceneObject> nextButton;
    std::vector<engine::Ref<engine::SceneObject>> popupSprites;
    float delayBeforeStart = 0.2f;
    float delayBetweenSprites = 0.1f;
    float scaleDuration = 0.15f;
    engine::Ref<engine::TextLabel> GameTimeText;
    std::string NextLevelName;  // carried for the designers; nothing here reads it
    bool IsOverwriteGameEnd = false;
    engine::EventList<> GameEndEvent;
    engine::Asset<engine::SceneTemplate> confettiPrefab;
    float confettiLifespan = 2.0f;
    std::string UnlockLevelName;
    TargetObjMap TargetObjDic;
    // The level manager of the running stage; destroyed with its scene, so test it.
    static inline engine::Ref<LevelManager> LevelManagerInstance;
    engine::DateTime StartTime;
    engine::DateTime EndTime;
    engine::Ref<engine::Behaviour> interCounter;  // set in scene data; not used here
    engine::Asset<engine::AudioClip> rightClip;
    engine::Asset<engine::AudioClip> winClip;
    engine::Asset<engine::AudioClip> cheerClip;

    // Plays a target's own sound on the find effect.
    static void PlayItemFx(const engine::Asset<engine::AudioClip>& clip);
    // For event lists: keys and lists one more target.
    void AddHiddenObject(engine::Ref<HiddenObj> hiddenObj);
    void SetHiddenObjClickable(bool isClickable);
    void DefaultGameEndFunc();

    // The play time as "hh:mm:ss": whole days dropped, fractions cut off, no sign.
    static std::string FormatPlayTime(engine::TimeSpan playTime);
    // 0 at 0, 1 at 1, overshooting to about 1.1 in between.
    static float EaseOutBack(float t);

protected:
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void BuildDictionary();
    void ScrollViewTrigger();
    void ToggleScrollView();
    void UIClick();
    void TargetClick(engine::Guid guid);
    void RegionToggle(engine::Guid guid);
    void FoundObjAction(engine::Guid guid);
    void DetectGameEnd();
    void RebuildCurrentList();

    engine::Sequence DelayShowGameEndPopup(float delay);
    engine::Sequence ShowPopupSpritesSequentially();
    engine::Sequence AnimateSpriteScale(engine::Ref<engine::SceneObject> target);
};

}  // namespace game
