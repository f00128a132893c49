/*
 * Drives the settings panel in its two homes, on the title and as a stage's pause panel, by
 * tapping objects by name and then reading the settings store, the preferences, the log and the
 * state of objects. Preferences have to be set before the panel opens, since they decide which
 * buttons it shows. The log is usually cleared just before the action under test, so that counts
 * and line positions belong to that action alone. The pause tests go further, to the colliders,
 * targets and cameras that the panel stops and must give back.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TitleFixture.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/camera/CameraView2D.h"
#include "game/camera/CameraView3D.h"
#include "game/hints/HintManager.h"
#include "game/screens/CoverSettingView.h"
#include "game/settings/MultiLanguageTextTracker.h"
#include "game/stage_play/HiddenObj.h"
#include "game/stage_play/LevelManager.h"

using engine::Prefs;
using game::GlobalSetting;

namespace {

// Enough for most tests: the title, one stage to pause in, and the scene that the continue button
// leads to.
const std::vector<std::string> kStageList{"Title", "Stage1", "StageAnnounceScene"};

class SettingsPanelTest : public TitleFixture {
protected:
    // This and Pause run one frame after the tap, so that the panel has had its first frame before
    // a test reads or taps it.
    void OpenTitleSettings() {
        m_scene.TapObject("SettingsButton");
        m_scene.Step();  // the panel's first frame
    }
    void Pause() {
        m_scene.TapObject("PauseButton");
        m_scene.Step();
    }
    std::string LanguageShown() { return m_scene.Get<engine::TextLabel>("LanguageValue").Text(); }
    // False means either no collider or a disabled one. A test that wants to prove a collider was
    // switched off has to see it on first.
    bool ColliderOn(const std::string& name) {
        auto* collider = m_scene.Object(name).GetComponent<engine::Collider2D>();
        return collider && collider->IsEnabled();
    }
    bool Found(const std::string& name) { return m_scene.Get<game::HiddenObj>(name).IsFound; }
};

}  // namespace

TEST_F(SettingsPanelTest, TheResetDeletesEveryKeyAndTheConfigurationFileThenClosesItsPopup) {
    for (const std::string& key : kKeys) Prefs::SetInt(key, 5);
    Prefs::SetString("LAST_GAME_SCENE", "Stage1");
    // This key makes the title's panel offer the reset. The reset deletes it along with the
    // others, which is why the button is gone in the next run.
    Prefs::SetInt("RESET_BUTTON_SHOWN", 1);
    Prefs::Save();
    Start(kStageList);
    OpenTitleSettings();
    // Moving the slider writes the configuration file, so the reset has a file to delete, and
    // leaves a volume that differs from the default of 0.5.
    m_scene.Get<engine::Slider>("MusicSlider").SetValue(0.2f);
    ASSERT_TRUE(std::filesystem::exists(GlobalSetting::ConfigPath()));
    ASSERT_TRUE(Active("ResetButton"));

    m_scene.TapObject("ResetButton");
    EXPECT_TRUE(Active("ResetPopup"));
    m_scene.Log().Clear();
    m_scene.TapObject("ResetYesButton");

    for (const std::string& key : kKeys) EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_FALSE(std::filesystem::exists(GlobalSetting::ConfigPath()));
    EXPECT_EQ(
        m_scene.Log().Count(engine::LogLevel::Info, "Keystash と GlobalSetting を初期化しました"),
        1);
    EXPECT_FALSE(Active("ResetPopup"));
    // Saved before the log line; the popup's swish after it.
    const int saved = LineIndex("prefs-save"), logged = LineIndex("Keystash"),
              swish = LineIndex("fx swish_close");
    // A negative position would satisfy the comparison below, so it is ruled out first.
    EXPECT_GE(saved, 0);
    EXPECT_LT(saved, logged);
    EXPECT_LT(logged, swish);
    // In memory the store holds the defaults; the open panel still shows the old values.
    EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(m_scene.Get<engine::Slider>("MusicSlider").Value(), 0.2f);

    // On disk too: the next run reads the defaults, and offers no reset.
    Restart(kStageList);
    for (const std::string& key : kKeys) EXPECT_FALSE(Prefs::HasKey(key)) << key;
    OpenTitleSettings();
    EXPECT_FALSE(Active("ResetButton"));
    // A newly built panel takes its slider from the store, which has read the defaults; the old
    // panel kept showing 0.2.
    EXPECT_FLOAT_EQ(m_scene.Get<engine::Slider>("MusicSlider").Value(), 0.5f);
}

TEST_F(SettingsPanelTest, NoOnTheResetKeepsEverything) {
    Prefs::SetInt("RESET_BUTTON_SHOWN", 1);
    Prefs::SetInt("LAST_UNLOCKED_STAGE", 9);
    Prefs::Save();
    Start(kStageList);
    OpenTitleSettings();
    m_scene.TapObject("ResetButton");
    m_scene.TapObject("ResetNoButton");
    EXPECT_FALSE(Active("ResetPopup"));
    EXPECT_EQ(Prefs::GetInt("LAST_UNLOCKED_STAGE", -1), 9);
    // The reset logs this word when it runs, so its absence shows that No did not start one.
    EXPECT_FALSE(m_scene.Log().ContainsSubstring("Keystash"));
}

TEST_F(SettingsPanelTest, TheLanguageArrowsWrapAroundAndTheLabelNamesTheLanguage) {
    Start(kStageList);
    OpenTitleSettings();
    // Drops the sound of opening the panel, so the last check hears only the arrows.
    m_scene.Log().Clear();
    // English is the first key, so a single step back already has to wrap.
    EXPECT_EQ(LanguageShown(), "English");
    m_scene.TapObject("LanguagePrevButton");  // from the first key to the last
    EXPECT_EQ(LanguageShown(), "日本語");     // the label's tracker names it in its own words
    EXPECT_EQ(GlobalSetting::CurrentLanguage, "Japanese");
    m_scene.TapObject("LanguageNextButton");  // from the last back to the first
    EXPECT_EQ(LanguageShown(), "English");
    EXPECT_TRUE(Traces("fx").empty());  // the arrows make no sound
}

TEST_F(SettingsPanelTest, EachSliderChangeStoresTheVolumeAndRewritesTheFileOnce) {
    Start(kStageList);
    OpenTitleSettings();
    EXPECT_FLOAT_EQ(m_scene.Get<engine::Slider>("MusicSlider").Value(), 0.5f);
    EXPECT_TRUE(Traces("config-write").size() == 1u);  // the title's first start, not the panel
    std::vector<float> heard;
    // Listens to music only, so the sound slider's 0.1 must not turn up in the list.
    GlobalSetting::MusicChangeAction.AddListener([&](float v) { heard.push_back(v); });
    m_scene.Get<engine::Slider>("MusicSlider").SetValue(0.25f);
    m_scene.Get<engine::Slider>("MusicSlider").SetValue(0.75f);
    m_scene.Get<engine::Slider>("SoundSlider").SetValue(0.1f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 0.75f);
    EXPECT_FLOAT_EQ(GlobalSetting::SoundVolume, 0.1f);
    // One write from the title's first start and one for each of the three slider changes; they
    // are not gathered into a single write.
    EXPECT_EQ(Traces("config-write").size(), 4u);
    // The store is static and the listener holds a reference to a local vector. Left in place, it
    // would write to a dead vector at the next volume change.
    GlobalSetting::MusicChangeAction.RemoveRuntimeListeners();
}

// Puts each panel in the other's kind of scene, which shows that the buttons go by the active
// scene and not by which panel they are on.
TEST_F(SettingsPanelTest, OnTheTitleThereIsNoWayBackToTheTitleAndInAStageNoReset) {
    // The stage's panel in a scene named as the title: its back button hides.
    const std::string pausePanelScene = R"({"objects": [
        {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
        {"id": "panel", "template": "templates/PausePanel.json", "parent": "canvas", "active": true}]})";
    Start({"Title", "Stage1"}, "Title", {{"Title", pausePanelScene}});
    // The scene data has this panel active already, so no tap opens it; the step gives it its
    // first frame.
    m_scene.Step();
    EXPECT_FALSE(Active("BackToTitleButton"));
    EXPECT_TRUE(Active("ResumeButton"));

    // The title's panel in a stage: no reset, whatever the key says.
    Prefs::SetInt("RESET_BUTTON_SHOWN", 1);
    std::string title = ContentText("scenes/Title.json");
    Start({"Title", "Stage1"}, "Stage1", {{"Stage1", title}});
    OpenTitleSettings();
    // Checked first, so that the hidden reset button cannot be put down to a panel that never
    // opened.
    EXPECT_TRUE(Active("SettingPanel"));
    EXPECT_FALSE(Active("ResetButton"));
}

TEST_F(SettingsPanelTest, PauseStopsTheHiddenObjectsAndResumeGivesThemBack) {
    Start(kStageList, "Stage1");
    // A precondition: pausing switches the hit areas off through the hint manager, and without one
    // they stay on, as the next test shows.
    ASSERT_TRUE(game::HintManager::Instance);
    ASSERT_TRUE(ColliderOn("Key"));

    game::CameraView2D* camera = game::CameraView2D::instance();
    ASSERT_NE(camera, nullptr);
    Pause();
    EXPECT_TRUE(Active("SettingPanel"));
    EXPECT_TRUE(camera->StopCameraFunc);
    // The space after the name ends it, because the path of the sound file follows in the trace
    // line.
    EXPECT_EQ(Traces("fx", "swish_open ").size(), 1u);
    EXPECT_FALSE(ColliderOn("Key"));
    EXPECT_FALSE(ColliderOn("Apple"));
    // Targets are also marked as not clickable, apart from the colliders being off.
    for (auto& [key, target] : game::LevelManager::LevelManagerInstance->TargetObjDic)
        EXPECT_FALSE(target->isAbleToClick);
    m_scene.TapObject("Key");  // the panel is in the way
    m_scene.Step();
    EXPECT_FALSE(Found("Key"));

    m_scene.TapObject("ResumeButton");
    EXPECT_FALSE(Active("SettingPanel"));
    EXPECT_FALSE(camera->StopCameraFunc);
    EXPECT_EQ(Traces("fx", "swish_close ").size(), 1u);
    EXPECT_TRUE(ColliderOn("Key"));
    // The same tap that failed during the pause now finds the object, so it was the pause that
    // stopped it.
    m_scene.TapObject("Key");
    m_scene.Step();
    EXPECT_TRUE(Found("Key"));

    // The corner button closes it the same way.
    Pause();
    m_scene.TapObject("SettingCloseButton");
    EXPECT_FALSE(Active("SettingPanel"));
    // Apple and not Key: Key has been found by now, while Apple is still hidden and needs its hit
    // area back.
    EXPECT_TRUE(ColliderOn("Apple"));
}

TEST_F(SettingsPanelTest, WithoutAHintManagerThePanelStillKeepsTapsOffThePicture) {
    Start(kStageList, "Stage1");
    // Must come before the pause, which looks for the hint manager when it switches the hit areas
    // off.
    m_scene.Object("HintManager").SetActive(false);
    Pause();
    EXPECT_TRUE(ColliderOn("Key"));  // nothing switched the hit areas off
    // The collider is on this time, so only the panel lying over the picture can stop the tap.
    m_scene.TapObject("Key");
    m_scene.Step();
    EXPECT_FALSE(Found("Key"));
    m_scene.TapObject("ResumeButton");
    m_scene.TapObject("Key");
    m_scene.Step();
    EXPECT_TRUE(Found("Key"));
}

TEST_F(SettingsPanelTest, BackToTitleAsksFirstAndThenLeavesTheStage) {
    Start(kStageList, "Stage1");
    Pause();
    m_scene.TapObject("BackToTitleButton");
    EXPECT_TRUE(Active("BackConfirmPopup"));
    m_scene.TapObject("BackConfirmNoButton");
    EXPECT_FALSE(Active("BackConfirmPopup"));
    EXPECT_EQ(ActiveScene(), "Stage1");

    // No closed just the popup. The pause panel is still open, so its button can be tapped again
    // without another pause.
    m_scene.TapObject("BackToTitleButton");
    // Leaves only the clicks of the Yes button to be counted below.
    m_scene.Log().Clear();
    m_scene.TapObject("BackConfirmYesButton");
    EXPECT_EQ(ActiveScene(), "Title");
    // Through the end-of-stage navigation: it keeps the stage to continue from, and its
    // click comes with the panel's own.
    EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), "Stage1");
    EXPECT_EQ(Traces("fx", "click ").size(), 2u);
    EXPECT_EQ(Prefs::GetInt("AD_COUNTER", 0), 0);  // no press counted
}

TEST_F(SettingsPanelTest, ThePanelLetsGoOfTheSettingsStoreWithItsScene) {
    Start(kStageList);
    // Besides the panel, every label shown with a text tracker listens for the language.
    auto trackers = [] { return engine::FindAll<game::MultiLanguageTextTracker>().size(); };
    // Both counts are taken before the panel opens, because the title's own labels may already be
    // listening.
    const size_t before = GlobalSetting::LanguageChangeAction.RuntimeCount();
    const size_t trackersBefore = trackers();
    OpenTitleSettings();
    // The slider belongs to the title's scene, so this reference must not be used after the scene
    // change below.
    auto& music = m_scene.Get<engine::Slider>("MusicSlider");
    // One listener for the panel and one for each tracker that came with it: from 3 listeners, a
    // panel bringing 2 trackers must give 3 + 1 + 2 = 6.
    EXPECT_EQ(GlobalSetting::LanguageChangeAction.RuntimeCount(),
              before + 1 + (trackers() - trackersBefore));
    EXPECT_EQ(music.onValueChanged.RuntimeCount(), 1u);
    m_scene.TapObject("ContinueButton");  // hidden behind the panel: nothing happens
    m_scene.TapObject("SettingCloseButton");
    m_scene.TapObject("ContinueButton");
    m_scene.Step();
    EXPECT_EQ(ActiveScene(), "StageAnnounceScene");
    // Only the new scene's trackers may remain. A listener left by the panel would make the count
    // larger by one.
    EXPECT_EQ(GlobalSetting::LanguageChangeAction.RuntimeCount(), trackers());
    // Sends a real change through the store: a listener still bound to the destroyed panel would
    // be called here.
    GlobalSetting::NextLanguage();  // nobody of the title left to tell
}

TEST_F(SettingsPanelTest, ThePrivacyButtonOpensItsPage) {
    Start(kStageList, "Stage1");
    Pause();
    m_scene.TapObject("PrivacyButton");
    // Comparing the whole list shows that one page was opened, and only once.
    EXPECT_EQ(Traces("url"),
              std::vector<std::string>{"https://game.example.com/quillmoor_privacy/"});
}

// A 3D stage has another camera class with a stop flag of its own, so the pause test of the flat
// stage does not cover it.
TEST_F(SettingsPanelTest, PauseFreezesTheOrbitCameraOfA3DStage) {
    Start({"Title", "Stage1", "Toybox3D"}, "Toybox3D",
          {{"Toybox3D", ContentText("scenes/Toybox3D.json")}});
    game::CameraView3D* camera = game::CameraView3D::instance.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->StopCamera);
    Pause();
    EXPECT_TRUE(camera->StopCamera);
    m_scene.TapObject("ResumeButton");
    EXPECT_FALSE(camera->StopCamera);
}
