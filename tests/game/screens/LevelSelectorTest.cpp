// The level list: buttons that follow the settings store's level flags, and the way back to
// the cover screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "game/screens/LevelButton.h"
#include "game/settings/GlobalSetting.h"
#include "support/SceneFixture.h"

using game::GlobalSetting;

namespace {

const char* kEmpty = R"({"objects": []})";

// Builds the JSON of one button object. The id equals the name, so the tests can look the button
// up by that name, and the parent must match the canvas id in Open. The strings are pasted in
// without escaping: a quote or a backslash in either of them would break the scene text.
std::string LevelButtonObject(const std::string& name, const std::string& level, bool active) {
    return R"({"id": ")" + name + R"(", "name": ")" + name +
           R"(", "parent": "canvas", "components": [{"type": "LayoutRect", "sizeDelta": [300, 100]},
              {"type": "UIImage"}, {"type": "Button"},
              {"type": "LevelButton", "LevelName": ")" +
           level + R"(", "isActive": )" + (active ? "true" : "false") + "}]}";
}

// The level flags sit in static storage and outlive a test, so they are reset before and after
// each one. An entry left behind would win over the scene data of the next test and decide its
// buttons.
class LevelSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        GlobalSetting::ResetForTests();
    }
    void TearDown() override { GlobalSetting::ResetForTests(); }

    // A canvas with the given buttons and a back button, as the scene "Levels" of a list that
    // also holds the levels "Forest" and "Cave" and the cover screen.
    void Open(const std::string& buttons) {
        // The buttons are spliced in after a comma, so the argument must hold at least one object;
        // an empty string would leave a trailing comma, which JSON does not allow. Callers put the
        // comma between two buttons themselves.
        const std::string scene = R"({"objects": [
            {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
            {"id": "back", "name": "Back", "parent": "canvas", "components": [{"type": "LayoutRect", "anchoredPosition": [0, -300], "sizeDelta": [200, 100]}, {"type": "UIImage"},
                            {"type": "Button"}]},
            {"id": "view", "name": "View", "components": [{"type": "LevelSelectorView",
             "BackToTitleBtn": {"ref": "back", "component": "Button"}}]},
            )" + buttons + "]}";
        // The list does more than give the presses a target: a level missing from it keeps its
        // button off, whatever its flags say. Forest and Cave are therefore listed although their
        // scenes are empty.
        m_scene.SetScenes(
            {{"Cover", kEmpty}, {"Forest", kEmpty}, {"Cave", kEmpty}, {"Levels", scene}});
        auto loaded = engine::Scenes::LoadNow("Levels");
        // A failed ASSERT here leaves only Open, not the test that called it, so the checks after
        // it still run and fail too.
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        m_scene.Step();
    }
    engine::Button& ButtonOf(const std::string& name) { return m_scene.Get<engine::Button>(name); }
    // Keeps "no entry" (nullopt) apart from "entry is false", which a plain bool could not do.
    std::optional<bool> Entry(const std::string& level) {
        const bool* v = GlobalSetting::LevelActiveDic.Find(level);
        return v ? std::optional<bool>(*v) : std::nullopt;
    }

    SceneFixture m_scene;
};

}  // namespace

TEST_F(LevelSelectorTest, AButtonWithoutAnEntryShowsItsSceneDataAndRecordsIt) {
    // Neither level is stored yet. One flag is true and the other false, so a default that happens
    // to fit cannot pass for both buttons.
    Open(LevelButtonObject("ForestButton", "Forest", true) + "," +
         LevelButtonObject("CaveButton", "Cave", false));
    EXPECT_TRUE(ButtonOf("ForestButton").IsInteractable());
    EXPECT_FALSE(ButtonOf("CaveButton").IsInteractable());
    EXPECT_EQ(Entry("Forest"), true);
    EXPECT_EQ(Entry("Cave"), false);
    EXPECT_FALSE(GlobalSetting::IsInitialised());  // read without initialising the store
}

TEST_F(LevelSelectorTest, TheStoredEntryWinsOverSceneData) {
    // Both entries are the opposite of the scene flags below, so each button's state can only come
    // from the store.
    GlobalSetting::LevelActiveDic.Set("Cave", true);  // unlocked by a cleared stage
    GlobalSetting::LevelActiveDic.Set("Forest", false);
    Open(LevelButtonObject("ForestButton", "Forest", true) + "," +
         LevelButtonObject("CaveButton", "Cave", false));
    EXPECT_TRUE(ButtonOf("CaveButton").IsInteractable());
    EXPECT_FALSE(ButtonOf("ForestButton").IsInteractable());
    // The component's own field follows the store too: the scene data said false for this button.
    EXPECT_TRUE(m_scene.Get<game::LevelButton>("CaveButton").isActive);
}

TEST_F(LevelSelectorTest, TheFirstButtonOfALevelRecordsItAndTheSecondFollows) {
    // Two buttons name the same level and disagree. The first finds no entry and records true; the
    // second finds that entry, so its own false is ignored and the store ends with one entry, not
    // two.
    Open(LevelButtonObject("First", "Cave", true) + "," +
         LevelButtonObject("Second", "Cave", false));
    EXPECT_EQ(Entry("Cave"), true);
    EXPECT_TRUE(ButtonOf("Second").IsInteractable());
    EXPECT_EQ(GlobalSetting::LevelActiveDic.Size(), 1u);
}

TEST_F(LevelSelectorTest, AfterTheResetEveryLevelFallsBackToItsSceneData) {
    // If this entry outlived the clearing, the button would come up on in spite of the false in
    // its scene data.
    GlobalSetting::LevelActiveDic.Set("Cave", true);
    GlobalSetting::ClearConfig();
    Open(LevelButtonObject("CaveButton", "Cave", false));
    EXPECT_FALSE(ButtonOf("CaveButton").IsInteractable());
}

TEST_F(LevelSelectorTest, APressOpensTheLevelAndBackOpensTheCover) {
    Open(LevelButtonObject("ForestButton", "Forest", true));
    m_scene.TapObject("ForestButton");
    EXPECT_EQ(engine::Scenes::Active().name, "Forest");

    // The press has left the level list, so it is opened afresh before the way back can be tried.
    Open(LevelButtonObject("ForestButton", "Forest", true));
    m_scene.TapObject("Back");
    EXPECT_EQ(engine::Scenes::Active().name, "Cover");
}

TEST_F(LevelSelectorTest, ALevelThatIsNotInTheSceneListCannotBePressed) {
    // With this entry the store and the scene data both say on, so the scene list alone keeps the
    // button off.
    GlobalSetting::LevelActiveDic.Set("../Secret", true);
    Open(LevelButtonObject("Missing", "Meadow", true) + "," +
         LevelButtonObject("Path", "../Secret", true));
    EXPECT_FALSE(ButtonOf("Missing").IsInteractable());
    EXPECT_FALSE(ButtonOf("Path").IsInteractable());
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Warning,
                               "LevelButton: the level 'Meadow' is not in the scene list; its "
                               "button stays off"));
    // Unlocking it later still leaves nothing to press.
    m_scene.Get<game::LevelButton>("Missing").SetLevelActive(true);
    EXPECT_FALSE(ButtonOf("Missing").IsInteractable());
    EXPECT_EQ(engine::Scenes::Active().name, "Levels");
}

TEST_F(LevelSelectorTest, SetLevelActiveLocksAndUnlocksTheButton) {
    Open(LevelButtonObject("ForestButton", "Forest", true));
    auto& level = m_scene.Get<game::LevelButton>("ForestButton");
    level.SetLevelActive(false);
    EXPECT_FALSE(ButtonOf("ForestButton").IsInteractable());
    // The tap on a locked button must change nothing; the active scene is still the list
    // afterwards.
    m_scene.TapObject("ForestButton");
    EXPECT_EQ(engine::Scenes::Active().name, "Levels");
    level.SetLevelActive(true);
    EXPECT_TRUE(ButtonOf("ForestButton").IsInteractable());
}

TEST(CoverScreenTest, ItsButtonsOpenTheLevelListAndTheTitle) {
    engine::Log::SetEcho(false);
    SceneFixture scene;
    auto loaded = scene.LoadContentScene("Cover");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    scene.Step();
    scene.TapObject("LevelsButton");
    EXPECT_EQ(engine::Scenes::Active().name, "LevelSelector");
    scene.Step();
    scene.TapObject("BackButton");
    EXPECT_EQ(engine::Scenes::Active().name, "Cover");
    scene.Step();
    scene.TapObject("TitleButton");
    EXPECT_EQ(engine::Scenes::Active().name, "Title");
    // There is no fixture class here to do it, and the level list opened on the way can have
    // recorded entries in the static store.
    game::GlobalSetting::ResetForTests();
}
