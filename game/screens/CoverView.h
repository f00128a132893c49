// The title screen: starts the settings store, continues the stage last played, opens the
// stage select screen, the settings panel, the tutorial and the privacy page, and shows the
// congratulation popup once after the last stage has been cleared.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Button.h"

namespace game {

class CoverView final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<CoverView>& type);

    static constexpr const char* LAST_GAME_SCENE_KEY = "LAST_GAME_SCENE";
    static constexpr const char* kPrivacyPath = "/tambrel_privacy/";

    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::Button> SettingBtn;
    engine::Ref<engine::SceneObject> SettingPanel;
    engine::Ref<engine::SceneObject> gameClearPopup;
    engine::Ref<engine::SceneObject> tutorialPopup;
    engine::Ref<engine::Button> tutorialButton;
    engine::Asset<engine::AudioClip> clickClip;
    engine::Asset<engine::AudioClip> swish_openClip;
    engine::Asset<engine::AudioClip> swish_closeClip;

    // Continue: announces and then loads the stage last played (stage 1 when there is none).
    void PlayBtnFunction();
    void SettingBtnFunction();
    void OnStageSelectButton();
    void ShowTutorialPopup();
    void HideTutorialPopup();
    void OpenReview();

    // The scene-list index Continue goes to for a stored "LAST_GAME_SCENE" value: the stage
    // of that name, else stage 1. Only stage scenes count, so a stored name can never lead
    // to a screen without a way on.
    static int ContinueIndex(const std::string& lastGameScene);

protected:
    void OnFirstFrame() override;

private:
    void PlayFx(const char* name, const engine::Asset<engine::AudioClip>& clip) const;
};

}  // namespace game
