/*
 * Drives the title screen by tapping its buttons and checks the stored keys, the active objects,
 * the active scene and the trace lines that follow. Keys that the title reads as it starts, such
 * as GAME_CLEAR, have to be written before Start, which builds the scene and runs its first frame.
 * Where a test counts sounds or saves, it clears the log just before the action or relies on the
 * log running on from the start. Restart begins a new run on the same data folder, which shows
 * what was really saved.
 */
#include <optional>
#include <string>
#include <vector>

#include "TitleFixture.h"
#include "engine/storage/Prefs.h"
#include "game/screens/CoverView.h"
#include "game/screens/ProgressKeys.h"

using engine::Prefs;

namespace {

// Title takes index 0, so StageN sits at list index N, as the title requires of a stage.
// StageList(3) gives Title, Stage1, Stage2, Stage3, StageAnnounceScene, StageSelect.
std::vector<std::string> StageList(int stages, bool withAnnounce = true) {
    std::vector<std::string> list{"Title"};
    for (int n = 1; n <= stages; ++n) list.push_back("Stage" + std::to_string(n));
    if (withAnnounce) list.push_back("StageAnnounceScene");
    list.push_back("StageSelect");
    return list;
}

using TitleScreenTest = TitleFixture;

}  // namespace

TEST_F(TitleScreenTest, ContinueAnnouncesTheStageLastPlayedAndOnlyEverAStage) {
    struct Case {
        const char* what;
        std::optional<std::string> lastGameScene;
        int expected;
    };
    // An expected 1 is the fallback, also for a missing key. The stored name has to match a listed
    // stage exactly: with nine stages "Stage7" gives 7, while "Stage07" gives 1 although its
    // digits also read as 7.
    const std::vector<Case> cases = {
        {"fresh install", std::nullopt, 1},
        {"empty", "", 1},
        {"stage 7, left by Retry or Title", "Stage7", 7},
        {"the last stage", "Stage9", 9},
        {"a stage that is not in the list", "Stage42", 1},
        {"the title itself", "Title", 1},
        {"a listed screen that is not a stage", "StageSelect", 1},
        {"a path", "../../../etc/passwd", 1},
        {"a scene file name", "scenes/Stage7.json", 1},
        {"leading zeros", "Stage07", 1},
        {"ten megabytes", std::string(10 * 1024 * 1024, 'S'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the NEXT_STAGE_INDEX written by the previous case could satisfy the check
        // of this one.
        Prefs::DeleteAll();
        if (c.lastGameScene) Prefs::SetString("LAST_GAME_SCENE", *c.lastGameScene);
        Start(StageList(9));
        // Cleared after the start, so the click and the save counted below come from the tap.
        m_scene.Log().Clear();
        m_scene.TapObject("ContinueButton");
        m_scene.Step();
        EXPECT_EQ(ActiveScene(), "StageAnnounceScene");
        // The default of -1 is no expected value, so a key that was never written fails the check.
        EXPECT_EQ(Prefs::GetInt("NEXT_STAGE_INDEX", -1), c.expected);
        // The space after the name ends it, so an effect whose name merely begins with "click" is
        // not counted.
        EXPECT_EQ(Traces("fx", "click ").size(), 1u);
        EXPECT_EQ(Traces("prefs-save").size(), 1u);
        if (c.lastGameScene) {
            EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), *c.lastGameScene);  // left as it was
        }
    }
}

TEST_F(TitleScreenTest, ContinueWithoutAnAnnounceScreenGoesStraightToTheStage) {
    Prefs::SetString("LAST_GAME_SCENE", "Stage3");
    Start(StageList(4, false));
    m_scene.TapObject("ContinueButton");
    m_scene.Step();
    EXPECT_EQ(ActiveScene(), "Stage3");
    // The index is stored even when no announce screen is there to read it.
    EXPECT_EQ(Prefs::GetInt("NEXT_STAGE_INDEX", -1), 3);
}

TEST_F(TitleScreenTest, TheIndexOfAStageMustBeItsNumber) {
    // "Stage5" at list index 2 would announce one stage and load another.
    Start({"Title", "Stage1", "Stage5", "StageAnnounceScene"});
    // Stage5 is listed, but at index 2, so the result is the fallback 1 and neither 5 nor 2.
    EXPECT_EQ(game::CoverView::ContinueIndex("Stage5"), 1);
    EXPECT_EQ(game::CoverView::ContinueIndex("Stage1"), 1);
}

TEST_F(TitleScreenTest, TheClearPopupShowsOnceAndItsOkRevealsTheResetButtonForGood) {
    // A value of 1 asks for the popup; showing it turns the value into 2, which keeps it closed on
    // later visits.
    Prefs::SetInt("GAME_CLEAR", 1);
    // Saved before the log is cleared, so the one save counted below is the title's own.
    Prefs::Save();
    m_scene.Log().Clear();
    Start(StageList(3));
    EXPECT_TRUE(Active("GameClearPopup"));
    EXPECT_EQ(Prefs::GetInt("GAME_CLEAR", -1), 2);
    EXPECT_EQ(Traces("prefs-save").size(), 1u);

    Restart(StageList(3));  // the key reached the file: no popup on the next visit
    EXPECT_FALSE(Active("GameClearPopup"));
    EXPECT_EQ(Prefs::GetInt("GAME_CLEAR", -1), 2);
    // Showing the popup does not grant the reset button; that key is written when OK is tapped.
    EXPECT_FALSE(Prefs::HasKey("RESET_BUTTON_SHOWN"));

    // Confirming it: the reset button is there at once and on every later visit.
    Prefs::SetInt("GAME_CLEAR", 1);
    // The new run reads the data folder again, so the 1 has to be in the file before Restart.
    Prefs::Save();
    Restart(StageList(3));
    ASSERT_TRUE(Active("GameClearPopup"));
    m_scene.Step();  // the popup's own first frame
    m_scene.Log().Clear();
    m_scene.TapObject("GameClearOkButton");
    EXPECT_FALSE(Active("GameClearPopup"));
    EXPECT_EQ(Prefs::GetInt("RESET_BUTTON_SHOWN", -1), 1);
    EXPECT_EQ(Traces("fx", "click ").size(), 1u);
    // Active requires every parent to be active too, so the settings are opened before the reset
    // button is looked for.
    m_scene.TapObject("SettingsButton");
    m_scene.Step();
    EXPECT_TRUE(Active("ResetButton"));

    Restart(StageList(3));
    m_scene.TapObject("SettingsButton");
    m_scene.Step();
    EXPECT_TRUE(Active("ResetButton"));
    EXPECT_FALSE(Active("GameClearPopup"));
}

TEST_F(TitleScreenTest, WithoutAResetButtonOkOnlyClosesThePopup) {
    Prefs::SetInt("GAME_CLEAR", 1);
    // A hand-written scene with just the popup, its OK button and the CoverView that opens it. The
    // popup starts inactive, so finding it active below shows that GAME_CLEAR opened it.
    Start({"Title"}, "Title", {{"Title", R"({"objects": [
              {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
              {"id": "popup", "name": "Popup", "parent": "canvas", "active": false, "components": [
                  {"type": "LayoutRect"},
                  {"type": "GameClearPopup", "okButton": {"ref": "ok", "component": "Button"},
                   "popupPanel": {"ref": "popup"}}]},
              {"id": "ok", "name": "Ok", "parent": "popup", "components": [
                  {"type": "LayoutRect", "sizeDelta": [200, 100]}, {"type": "UIImage"}, {"type": "Button"}]},
              {"id": "title", "components": [{"type": "CoverView", "gameClearPopup": {"ref": "popup"}}]}]})"}});
    ASSERT_TRUE(Active("Popup"));
    m_scene.Step();
    m_scene.TapObject("Ok");
    EXPECT_FALSE(Active("Popup"));
    EXPECT_FALSE(Prefs::HasKey("RESET_BUTTON_SHOWN"));
}

TEST_F(TitleScreenTest, TheTutorialStartsHiddenAndOpensAndClosesWithItsSounds) {
    Start(StageList(1));
    EXPECT_FALSE(Active("TutorialPopup"));
    m_scene.TapObject("HowToPlayButton");
    EXPECT_TRUE(Active("TutorialPopup"));
    // The log has not been cleared since the start, so a count of one also shows that the hidden
    // popup made no opening sound.
    EXPECT_EQ(Traces("fx", "swish_open ").size(), 1u);
    m_scene.TapObject("TutorialCloseButton");
    EXPECT_FALSE(Active("TutorialPopup"));
    EXPECT_EQ(Traces("fx", "swish_close ").size(), 1u);
}

TEST_F(TitleScreenTest, SettingsAndStageSelectOpenWithASwish) {
    Start(StageList(1));
    EXPECT_FALSE(Active("SettingPanel"));
    m_scene.TapObject("SettingsButton");
    EXPECT_TRUE(Active("SettingPanel"));
    EXPECT_EQ(Traces("fx", "swish_open ").size(), 1u);
    m_scene.TapObject("SettingCloseButton");
    EXPECT_FALSE(Active("SettingPanel"));

    // The sound is asked for after the load request and outlives the title.
    m_scene.TapObject("StageSelectButton");
    EXPECT_EQ(ActiveScene(), "StageSelect");
    // Two, because the log still holds the swish of the settings panel opened above.
    EXPECT_EQ(Traces("fx", "swish_open ").size(), 2u);
    EXPECT_EQ(Traces("scene-loaded", "StageSelect").size(), 1u);
}

TEST_F(TitleScreenTest, ThePrivacyButtonOpensThePageOnTheWebHost) {
    Start(StageList(1));
    m_scene.TapObject("TitlePrivacyButton");
    EXPECT_EQ(Traces("url"), std::vector<std::string>{"https://game.example.com/tambrel_privacy/"});
}

TEST_F(TitleScreenTest, TheTitleStartsTheSettingsStoreOnItsFirstFrame) {
    // SetUp has reset the store, so it is the title scene that initialises it and creates the
    // config file.
    EXPECT_FALSE(game::GlobalSetting::IsInitialised());
    Start(StageList(1));
    EXPECT_TRUE(game::GlobalSetting::IsInitialised());
    EXPECT_TRUE(std::filesystem::exists(game::GlobalSetting::ConfigPath()));
}

TEST_F(TitleScreenTest, APanelPopsInEachTimeItOpens) {
    Start(StageList(1));
    // The second pass matters: a card left at full scale by the first opening would fail the check
    // for a scale below 1.
    for (int opening = 0; opening < 2; ++opening) {
        m_scene.TapObject("SettingsButton");
        const float first = m_scene.Object("SettingCard").Transform().LocalScale().x;
        EXPECT_LT(first, 1.0f);
        // A quarter of a second is enough for the card to finish at exactly full scale.
        m_scene.StepSeconds(0.25);
        EXPECT_FLOAT_EQ(m_scene.Object("SettingCard").Transform().LocalScale().x, 1.0f);
        m_scene.TapObject("SettingCloseButton");
    }
}
