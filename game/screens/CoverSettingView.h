// The settings panel of the title screen, and the pause panel of every stage: music and
// sound volume, the language, the privacy page; in a stage also Resume and a confirmed way
// back to the title (pausing stops the camera and the hidden objects' hit areas); on the
// title, once the game has been finished, a confirmed reset of all progress and settings.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace game {

class CoverSettingView final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<CoverSettingView>& type);

    static constexpr const char* kPrivacyPath = "/quillmoor_privacy/";
    static constexpr const char* kResetLogLine = "Keystash と GlobalSetting を初期化しました";

    engine::Ref<engine::SceneObject> MainPanel;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::Slider> MusicSlider;
    engine::Ref<engine::Slider> SoundFxSlider;
    engine::Ref<engine::TextLabel> LanguageTextValue;
    engine::Ref<engine::Button> PrevBtn;
    engine::Ref<engine::Button> NextBtn;
    engine::Ref<engine::Button> BackToTitleBtn;
    engine::Ref<engine::Button> ResumeBtn;
    engine::Ref<engine::Button> ClearBtn;
    engine::Ref<engine::SceneObject> ConfirmBackPopup;
    engine::Ref<engine::Button> ConfirmYesButton;
    engine::Ref<engine::Button> ConfirmNoButton;
    engine::Ref<engine::Button> ResetButton;
    engine::Ref<engine::SceneObject> ResetPopup;
    engine::Ref<engine::Button> ResetYesButton;
    engine::Ref<engine::Button> ResetNoButton;
    std::string TitleSceneName = "Title";
    engine::Asset<engine::AudioClip> swish_openClip;
    engine::Asset<engine::AudioClip> swish_closeClip;
    engine::Asset<engine::AudioClip> clickClip;

    // For the stage's pause button.
    void OpenPauseSetting();
    // Deletes every preference key and the configuration file.
    void ClearAllSettings();
    void OpenPrivacy();

protected:
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void Resume();
    void ShowBackConfirmPopup();
    void HideBackConfirmPopup();
    void BackToTitle();
    void ShowResetPopup();
    void HideResetPopup();
    void NextLanguage();
    void PrevLanguage();
    void LanguageChange(const std::string& data);
    void ShowLanguage(const std::string& key);
    void InitializeValue();
    void SetStageInputPaused(bool paused);
    void PlayFx(const char* name, const engine::Asset<engine::AudioClip>& clip) const;

    engine::ListenerId m_musicListener = 0;
    engine::ListenerId m_soundListener = 0;
    engine::ListenerId m_prevListener = 0;
    engine::ListenerId m_nextListener = 0;
    engine::ListenerId m_closeListener = 0;
    engine::ListenerId m_languageListener = 0;
};

}  // namespace game
