// The stage select screen: a numbered button per stage thumbnail in a scrolling grid, a
// preview of the chosen stage, and a way back to the title. A first press selects a stage,
// a second one starts it; the highest unlocked stage starts at the first press.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "game/settings/MultiLanguageModel.h"

namespace game {

class StageSelectController final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<StageSelectController>& type);

    static const engine::Color SelectedColor;
    static const engine::Color NormalColor;
    // The image colour of a button whose stage is still locked.
    static const engine::Color LockedColor;
    static constexpr float kScrollSeconds = 0.4f;

    engine::Ref<engine::Transform> buttonParent;
    engine::Asset<engine::SceneTemplate> stageButtonPrefab;
    engine::Ref<engine::UIImage> stageImage;
    std::vector<engine::Asset<engine::Sprite>> stageThumbnails;
    engine::Asset<engine::Sprite> questionSprite;
    engine::Ref<engine::ScrollView> scrollView;
    engine::Asset<engine::AudioClip> clickClip;
    engine::Asset<engine::AudioClip> swish_closeClip;
    // Under the preview: the chosen stage by name, or that it is not playable yet. Texts are
    // scene data; "{0}" becomes the stage number.
    engine::Ref<engine::TextLabel> stageCaption;
    std::string stageCaptionFormat = "Stage {0}";
    std::string comingSoonFormat = "Stage {0} is coming soon";
    // The same per language, for the caption's text tracker (the strings above when empty).
    std::vector<MultiLanguageTextModel> stageCaptionFormats;
    std::vector<MultiLanguageTextModel> comingSoonFormats;

    void GoToTitle();

    // Run-time state, readable by tests.
    int LastUnlockedStage() const { return lastUnlockedStage; }
    std::optional<int> SelectedStage() const { return selectedStage; }
    const std::vector<engine::Ref<engine::Button>>& StageButtons() const { return stageButtons; }
    engine::Button* CurrentSelectedButton() const { return currentSelectedButton.Get(); }
    // A stage can be played once its scene sits at its own index of the scene list.
    static bool StageExists(int stageNumber);
    // The scroll goal that brings a button into view: 1 is the top of the list, 0 the bottom.
    static float ScrollGoal(float targetLocalY, float targetHeight, float viewportHeight,
                            float contentHeight);

protected:
    void OnFirstFrame() override;

private:
    void OnStageButtonClick(int stageNum);
    void ApplyButtonSelected(engine::Button* button, bool isSelected);
    void ScrollToStage(int stageNumber);
    void SelectStage(int stageNum);
    void StartStage(int stageNum);
    void ShowCaption(int stageNum);
    void PlayFx(const std::string& name, const engine::Asset<engine::AudioClip>& clip);

    int lastUnlockedStage = 1;
    std::optional<int> selectedStage;
    std::vector<engine::Ref<engine::Button>> stageButtons;
    engine::Ref<engine::Button> currentSelectedButton;
    // The frame of a start: the scene changes at its end, so later presses of that frame are
    // ignored; a start whose load was refused leaves the screen usable.
    int64_t _startFrame = -1;
};

}  // namespace game
