/*
 * Connects the panel's buttons and sliders to GlobalSetting, to the popups and to the stage's
 * input. OnFirstFrame attaches the listeners and then fills in the current values; later language
 * changes come back through LanguageChangeAction. Opening the panel stops the cameras and hidden
 * objects, and Resume starts the cameras again and calls on the hint manager to make the objects
 * clickable. Managers and cameras are looked up at each use and skipped when absent, so the same
 * code runs on the title and in a stage.
 */
#include "game/screens/CoverSettingView.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "engine/sdk/Platform.h"
#include "engine/storage/Prefs.h"
#include "game/camera/CameraView2D.h"
#include "game/camera/CameraView3D.h"
#include "game/hints/HintManager.h"
#include "game/screens/InterCounter.h"
#include "game/screens/ProgressKeys.h"
#include "game/services/AudioManager.h"
#include "game/settings/GlobalSetting.h"
#include "game/settings/MultiLanguageTextTracker.h"
#include "game/stage_play/LevelManager.h"

namespace game {

namespace {

using Method = void (CoverSettingView::*)();

// Returns 0 for an unassigned button, which Unbind takes as nothing to remove. The callback keeps
// a Ref and tests it before the call, because several callers drop the returned id and those
// listeners are not removed in OnDestroyed.
engine::ListenerId Bind(const engine::Ref<engine::Button>& button, CoverSettingView* view,
                        Method method) {
    if (!button) return 0;
    return button->onClick.AddListener([self = engine::Ref<CoverSettingView>(view), method] {
        if (self) (self.Get()->*method)();
    });
}

// The listener fields start at 0, so this also does nothing for a view destroyed before its first
// frame.
void Unbind(const engine::Ref<engine::Button>& button, engine::ListenerId id) {
    if (button && id) button->onClick.RemoveListener(id);
}

}  // namespace

void CoverSettingView::Describe(engine::TypeBuilder<CoverSettingView>& type) {
    type.Field("MainPanel", &CoverSettingView::MainPanel);
    type.Field("CloseBtn", &CoverSettingView::CloseBtn);
    type.Field("MusicSlider", &CoverSettingView::MusicSlider);
    type.Field("SoundFxSlider", &CoverSettingView::SoundFxSlider);
    type.Field("LanguageTextValue", &CoverSettingView::LanguageTextValue);
    type.Field("PrevBtn", &CoverSettingView::PrevBtn);
    type.Field("NextBtn", &CoverSettingView::NextBtn);
    type.Field("BackToTitleBtn", &CoverSettingView::BackToTitleBtn);
    type.Field("ResumeBtn", &CoverSettingView::ResumeBtn);
    type.Field("ClearBtn", &CoverSettingView::ClearBtn);
    type.Field("ConfirmBackPopup", &CoverSettingView::ConfirmBackPopup);
    type.Field("ConfirmYesButton", &CoverSettingView::ConfirmYesButton);
    type.Field("ConfirmNoButton", &CoverSettingView::ConfirmNoButton);
    type.Field("ResetButton", &CoverSettingView::ResetButton);
    type.Field("ResetPopup", &CoverSettingView::ResetPopup);
    type.Field("ResetYesButton", &CoverSettingView::ResetYesButton);
    type.Field("ResetNoButton", &CoverSettingView::ResetNoButton);
    type.Field("TitleSceneName", &CoverSettingView::TitleSceneName);
    type.Field("swish_openClip", &CoverSettingView::swish_openClip);
    type.Field("swish_closeClip", &CoverSettingView::swish_closeClip);
    type.Field("clickClip", &CoverSettingView::clickClip);
    // Only these three methods are registered by name; Resume and the popup steps are reached
    // through the button listeners made in OnFirstFrame.
    type.Method("OpenPauseSetting", &CoverSettingView::OpenPauseSetting);
    type.Method("ClearAllSettings", &CoverSettingView::ClearAllSettings);
    type.Method("OpenPrivacy", &CoverSettingView::OpenPrivacy);
}

void CoverSettingView::OnFirstFrame() {
    m_closeListener = Bind(CloseBtn, this, &CoverSettingView::Resume);
    // The slider callbacks capture nothing and call static functions, so they need no check that
    // the view still exists.
    if (MusicSlider)
        m_musicListener = MusicSlider->onValueChanged.AddListener(
            [](float value) { GlobalSetting::ChangeMusicVolume(value); });
    if (SoundFxSlider)
        m_soundListener = SoundFxSlider->onValueChanged.AddListener(
            [](float value) { GlobalSetting::ChangeSoundVolume(value); });
    m_prevListener = Bind(PrevBtn, this, &CoverSettingView::PrevLanguage);
    m_nextListener = Bind(NextBtn, this, &CoverSettingView::NextLanguage);
    // Clears the configuration only; the preference keys stay, unlike in ClearAllSettings.
    if (ClearBtn) ClearBtn->onClick.AddListener([] { GlobalSetting::ClearConfig(); });

    // Decided once, by comparing scene names. If TitleSceneName does not match the title scene
    // exactly, the panel behaves there as in a stage: the way back is left as it was and the reset
    // button is hidden.
    const bool onTitle = engine::Scenes::Active().name == TitleSceneName;
    if (BackToTitleBtn) {
        Bind(BackToTitleBtn, this, &CoverSettingView::ShowBackConfirmPopup);
        if (onTitle) BackToTitleBtn->Owner().SetActive(false);
    }
    Bind(ResumeBtn, this, &CoverSettingView::Resume);
    Bind(ConfirmYesButton, this, &CoverSettingView::BackToTitle);
    Bind(ConfirmNoButton, this, &CoverSettingView::HideBackConfirmPopup);
    if (ResetButton) {
        Bind(ResetButton, this, &CoverSettingView::ShowResetPopup);
        // Sets the state both ways, so whatever the scene had for this button is overridden.
        ResetButton->Owner().SetActive(onTitle && ProgressKeys::ResetButtonShown() == 1);
    }
    if (ResetYesButton) {
        // Two listeners on one button: a single click both resets and closes the popup.
        Bind(ResetYesButton, this, &CoverSettingView::ClearAllSettings);
        Bind(ResetYesButton, this, &CoverSettingView::HideResetPopup);
    }
    Bind(ResetNoButton, this, &CoverSettingView::HideResetPopup);

    m_languageListener = GlobalSetting::LanguageChangeAction.AddListener(
        [self = engine::Ref<CoverSettingView>(this)](std::string language) {
            if (self) self->LanguageChange(language);
        });
    // The language label needs this first fill, since the listener above reports only later
    // changes.
    InitializeValue();
}

void CoverSettingView::OnDestroyed() {
    GlobalSetting::LanguageChangeAction.RemoveListener(m_languageListener);
    if (MusicSlider && m_musicListener) MusicSlider->onValueChanged.RemoveListener(m_musicListener);
    if (SoundFxSlider && m_soundListener)
        SoundFxSlider->onValueChanged.RemoveListener(m_soundListener);
    Unbind(PrevBtn, m_prevListener);
    Unbind(NextBtn, m_nextListener);
    Unbind(CloseBtn, m_closeListener);
}

void CoverSettingView::InitializeValue() {
    // Showing the stored values is not a change: the file is not rewritten for it.
    if (MusicSlider) MusicSlider->SetValueWithoutNotify(GlobalSetting::MusicVolume);
    if (SoundFxSlider) SoundFxSlider->SetValueWithoutNotify(GlobalSetting::SoundVolume);
    ShowLanguage(GlobalSetting::CurrentLanguage);
}

// Does not check whether the panel is already open; a repeated call sets the same states again and
// replays the sound.
void CoverSettingView::OpenPauseSetting() {
    if (MainPanel) MainPanel->SetActive(true);
    SetStageInputPaused(true);
    if (LevelManager::LevelManagerInstance)
        LevelManager::LevelManagerInstance->SetHiddenObjClickable(false);
    PlayFx("swish_open", swish_openClip);
    if (HintManager* hints = engine::FindFirst<HintManager>())
        hints->SetAllHiddenObjsClickable(false);
}

// Shared by the close and resume buttons, so closing the panel by either one also restarts the
// stage input.
void CoverSettingView::Resume() {
    if (MainPanel) MainPanel->SetActive(false);
    SetStageInputPaused(false);
    PlayFx("swish_close", swish_closeClip);
    if (HintManager* hints = engine::FindFirst<HintManager>())
        hints->SetAllHiddenObjsClickable(true);
}

// Sets the flag on whichever of the two cameras exists. The flags are assigned, not counted: two
// calls with true followed by one with false leave the cameras running.
void CoverSettingView::SetStageInputPaused(bool paused) {
    if (CameraView2D* camera = CameraView2D::instance()) camera->StopCameraFunc = paused;
    if (CameraView3D* camera = CameraView3D::instance.Get()) camera->StopCamera = paused;
}

void CoverSettingView::ShowBackConfirmPopup() {
    if (ConfirmBackPopup) ConfirmBackPopup->SetActive(true);
    PlayFx("swish_open", swish_openClip);
}

void CoverSettingView::HideBackConfirmPopup() {
    if (ConfirmBackPopup) ConfirmBackPopup->SetActive(false);
    PlayFx("swish_close", swish_closeClip);
}

// Reached from the popup's yes button. Without an InterCounter in the scene only the click sound
// is played and the panel stays as it is.
void CoverSettingView::BackToTitle() {
    if (auto* navigation = engine::FindFirst<InterCounter>()) navigation->GoToTitle();
    PlayFx("click", clickClip);
}

void CoverSettingView::ShowResetPopup() {
    if (ResetPopup) ResetPopup->SetActive(true);
    PlayFx("swish_open", swish_openClip);
}

void CoverSettingView::HideResetPopup() {
    if (ResetPopup) ResetPopup->SetActive(false);
    PlayFx("swish_close", swish_closeClip);
}

// Preferences and configuration are separate stores, so both must be cleared for a full reset. The
// confirmation lies in the button wiring, not here: a call by the registered name resets at once.
void CoverSettingView::ClearAllSettings() {
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    GlobalSetting::ClearConfig();
    engine::Log::Info(kResetLogLine);
}

// The label is not touched here; it follows LanguageChangeAction by way of LanguageChange. The
// same holds for PrevLanguage.
void CoverSettingView::NextLanguage() {
    GlobalSetting::NextLanguage();
}

void CoverSettingView::PrevLanguage() {
    GlobalSetting::PrevLanguage();
}

void CoverSettingView::LanguageChange(const std::string& data) {
    ShowLanguage(data);
}

// Without build settings there is no address to build from, so nothing opens.
void CoverSettingView::OpenPrivacy() {
    if (const engine::BuildSettings* settings = engine::Platform::Settings())
        engine::Platform::OpenLink(settings->WebPage(kPrivacyPath));
}

// Takes both an effect name and a clip and leaves the choice between them to the audio manager;
// without a manager the panel works silently.
void CoverSettingView::PlayFx(const char* name,
                              const engine::Asset<engine::AudioClip>& clip) const {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx(name, clip);
}

void CoverSettingView::ShowLanguage(const std::string& key) {
    // The key itself, unless the label's text tracker names the language in its own words.
    MultiLanguageTextTracker::ShowFormat(LanguageTextValue.Get(), key, {key});
}

}  // namespace game
