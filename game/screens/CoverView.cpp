/*
 * Runs the title screen's buttons and popups. The first frame connects the buttons that scene data
 * has set, initializes the settings and puts both popups in their starting state. Play turns the
 * stored scene name into a stage index through ContinueIndex, stores it as the next stage, then
 * loads the announce screen or the stage itself. The panel and stage-select handlers add a sound
 * through PlayFx, which stays silent while there is no audio manager.
 */
#include "game/screens/CoverView.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "engine/sdk/Platform.h"
#include "game/screens/ProgressKeys.h"
#include "game/services/AudioManager.h"
#include "game/settings/GlobalSetting.h"

namespace game {

namespace {

// A stage sits at the list index of its number, under its own name.
bool IsStageIndex(int index) {
    // The range is checked before the list is read, because -1 cast to size_t would index far past
    // the end. Index 0 is refused too, as stages start at 1.
    return index >= 1 && index < engine::Scenes::Count() &&
           engine::Scenes::SceneList()[static_cast<size_t>(index)] == SceneNames::Stage(index);
}

}  // namespace

void CoverView::Describe(engine::TypeBuilder<CoverView>& type) {
    type.Field("PlayBtn", &CoverView::PlayBtn);
    type.Field("SettingBtn", &CoverView::SettingBtn);
    type.Field("SettingPanel", &CoverView::SettingPanel);
    type.Field("gameClearPopup", &CoverView::gameClearPopup);
    type.Field("tutorialPopup", &CoverView::tutorialPopup);
    type.Field("tutorialButton", &CoverView::tutorialButton);
    type.Field("clickClip", &CoverView::clickClip);
    type.Field("swish_openClip", &CoverView::swish_openClip);
    type.Field("swish_closeClip", &CoverView::swish_closeClip);
    type.Method("PlayBtnFunction", &CoverView::PlayBtnFunction);
    type.Method("SettingBtnFunction", &CoverView::SettingBtnFunction);
    type.Method("OnStageSelectButton", &CoverView::OnStageSelectButton);
    type.Method("ShowTutorialPopup", &CoverView::ShowTutorialPopup);
    type.Method("HideTutorialPopup", &CoverView::HideTutorialPopup);
    type.Method("OpenReview", &CoverView::OpenReview);
}

void CoverView::OnFirstFrame() {
    // The listeners hold a Ref and test it on each press, so a press after this view is gone does
    // nothing.
    engine::Ref<CoverView> self(this);
    if (PlayBtn)
        PlayBtn->onClick.AddListener([self] {
            if (self) self->PlayBtnFunction();
        });
    if (SettingBtn)
        SettingBtn->onClick.AddListener([self] {
            if (self) self->SettingBtnFunction();
        });
    GlobalSetting::InitializeSetting();
    if (ProgressKeys::GameClear() == ProgressKeys::kGameClearedPopupDue) {
        if (gameClearPopup) gameClearPopup->SetActive(true);
        // Moving the state from due to shown keeps the popup from opening again on the next title
        // visit.
        ProgressKeys::SetGameClear(ProgressKeys::kGameClearedPopupShown);
    }
    if (tutorialPopup) tutorialPopup->SetActive(false);
    if (tutorialButton)
        tutorialButton->onClick.AddListener([self] {
            if (self) self->ShowTutorialPopup();
        });
}

int CoverView::ContinueIndex(const std::string& lastGameScene) {
    int index = -1;
    if (!lastGameScene.empty()) {
        index = engine::Scenes::IndexOf(lastGameScene);
        if (index < 0)
            if (auto loaded = engine::Scenes::FindLoaded(lastGameScene)) index = loaded->index;
        // A listed scene that is no stage drops back to -1 and so to stage 1 below. The name of
        // stage 7, found at index 7, passes and keeps 7.
        if (!IsStageIndex(index)) index = -1;
    }
    if (index < 0) {
        auto stage1 = engine::Scenes::FindLoaded(SceneNames::Stage(1));
        if (!stage1 || stage1->index < 0) return 1;
        index = stage1->index;
    }
    // The active scene's own index would lead back to the same screen, so index 1 is used instead.
    if (index == engine::Scenes::Active().index) index = 1;
    return index;
}

void CoverView::PlayBtnFunction() {
    PlayFx("click", clickClip);
    const int index = ContinueIndex(ProgressKeys::LastGameScene());
    ProgressKeys::SetNextStageIndex(index);
    // Content without the announce screen goes straight to the stage.
    if (engine::Scenes::IndexOf(SceneNames::StageAnnounceScene) >= 0)
        engine::Scenes::Load(SceneNames::StageAnnounceScene);
    else
        engine::Scenes::Load(index);
}

void CoverView::SettingBtnFunction() {
    if (SettingPanel) SettingPanel->SetActive(true);
    PlayFx("swish_open", swish_openClip);
}

void CoverView::OnStageSelectButton() {
    engine::Scenes::Load(SceneNames::StageSelect);
    PlayFx("swish_open", swish_openClip);
}

void CoverView::ShowTutorialPopup() {
    if (tutorialPopup) tutorialPopup->SetActive(true);
    PlayFx("swish_open", swish_openClip);
}

void CoverView::HideTutorialPopup() {
    if (tutorialPopup) tutorialPopup->SetActive(false);
    PlayFx("swish_close", swish_closeClip);
}

void CoverView::OpenReview() {
    // Without build settings there is no page address to build, and the press does nothing.
    if (const engine::BuildSettings* settings = engine::Platform::Settings())
        engine::Platform::OpenLink(settings->WebPage(kPrivacyPath));
}

void CoverView::PlayFx(const char* name, const engine::Asset<engine::AudioClip>& clip) const {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx(name, clip);
}

}  // namespace game
