// The stage select screen as the game ships it (its scene file from the built content), over a
// scene list of small stand-in stages.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Scenes.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "game/screens/ProgressKeys.h"
#include "game/screens/StageSelectController.h"
#include "support/SceneFixture.h"

using game::StageSelectController;

namespace {

// Also used as a stage count, where a test wants a scene behind every button.
constexpr int kButtons = 100;  // thumbnails in the shipped scene
const char* kEmpty = R"({"objects": []})";

// A file that cannot be opened gives an empty string here and no error. The folder is fixed when
// the tests are built, so the content has to be built as well.
std::string BuiltScene(const std::string& name) {
    std::ifstream in(std::string(GLIMWISE_BUILT_CONTENT) + "/scenes/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Stored progress has to be set before Open, which runs the frame that makes the buttons from it.
// Open also clears the log, so the counts in a test start at zero.
class StageSelectTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }

    // Title, then `stages` stand-in stages at their own indices, then the screens.
    void Open(int stages, bool withAnnounce = true) {
        // The order gives each stage its number as index. With 5 stages, Title is at 0, Stage1 to
        // Stage5 at 1 to 5, the announce scene at 6 and the select screen at 7.
        std::vector<std::pair<std::string, std::string>> list{{"Title", kEmpty}};
        for (int n = 1; n <= stages; ++n) list.emplace_back(game::SceneNames::Stage(n), kEmpty);
        if (withAnnounce) list.emplace_back("StageAnnounceScene", kEmpty);
        list.emplace_back("StageSelect", BuiltScene("StageSelect"));
        m_scene.SetScenes(list);
        auto loaded = engine::Scenes::LoadNow("StageSelect");
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        m_scene.Step();  // first frame: the buttons are made
        m_scene.Log().Clear();
    }

    StageSelectController& Controller() {
        return m_scene.Get<StageSelectController>("StageSelectController");
    }
    engine::Button& ButtonOf(int n) {
        return m_scene.Get<engine::Button>("StageButton" + std::to_string(n));
    }
    engine::Color ImageColour(int n) { return ButtonOf(n).TargetGraphic()->GetColor(); }
    std::string PreviewPath() {
        return m_scene.Get<engine::UIImage>("StagePreview").GetSprite().Path();
    }
    // Stages count from 1 and the list from 0, so stage 3 is at index 2. A stage number of 0 would
    // turn into a huge index.
    std::string ThumbnailPath(int n) {
        return Controller().stageThumbnails[static_cast<size_t>(n - 1)].Path();
    }
    std::string Caption() { return m_scene.Get<engine::TextLabel>("StageCaption").Text(); }
    void Tap(int n) { m_scene.TapObject("StageButton" + std::to_string(n)); }
    // Counts trace lines that hold the event after a space. The end is left open, so "fx click"
    // also matches when the path of the sound file follows, and a longer event pins the path down
    // as well.
    int Traces(const std::string& event) {
        int count = 0;
        for (auto& line : m_scene.Log().Lines())
            if (line.level == engine::LogLevel::Trace &&
                line.text.find(" " + event) != std::string::npos)
                ++count;
        return count;
    }
    std::string ActiveScene() { return engine::Scenes::Active().name; }

    SceneFixture m_scene;
};

// The stored value is text so that one field can also express a missing key and a value of the
// wrong type.
struct UnlockCase {
    const char* stored;  // what LAST_UNLOCKED_STAGE holds, or nullptr for no key
    int pressableUpTo;
};

class StageSelectUnlockTest : public StageSelectTest,
                              public ::testing::WithParamInterface<UnlockCase> {};

}  // namespace

TEST_P(StageSelectUnlockTest, ButtonsUpToTheStoredStageArePressable) {
    const UnlockCase c = GetParam();
    if (c.stored) {
        const std::string s = c.stored;
        if (s == "text")
            engine::Prefs::SetString("LAST_UNLOCKED_STAGE", "5");  // the wrong type reads absent
        else
            engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", std::stoi(s));
    }
    // One stage is enough, even where 100 buttons must be pressable: the lock goes by the stored
    // number and not by which stages exist.
    Open(1);
    ASSERT_EQ(Controller().StageButtons().size(), static_cast<size_t>(kButtons));
    // Values below 1 are raised to 1, but nothing is cut off at the top: INT_MAX stays as it is,
    // although there are only 100 buttons.
    EXPECT_EQ(Controller().LastUnlockedStage(), c.pressableUpTo);
    for (int n = 1; n <= kButtons; ++n) {
        // With 5 stored, button 5 is open and button 6 is the first locked one.
        const bool unlocked = n <= c.pressableUpTo;
        SCOPED_TRACE("button " + std::to_string(n));
        engine::Button& button = ButtonOf(n);
        EXPECT_EQ(button.IsInteractable(), unlocked);
        EXPECT_EQ(ImageColour(n),
                  unlocked ? engine::Color::White() : StageSelectController::LockedColor);
        // Finds the badge as the last child of the button, so a child added after it would be
        // taken for the badge.
        EXPECT_EQ(m_scene.Object("StageButton" + std::to_string(n))
                      .Transform()
                      .Children()
                      .back()
                      ->Owner()
                      .IsActiveSelf(),
                  !unlocked);  // the lock badge
        EXPECT_EQ(button.Owner().GetComponentInChildren<engine::TextLabel>()->Text(),
                  std::to_string(n));
        EXPECT_EQ(button.Colors().disabledColor.a, 0.5f);
        EXPECT_EQ(button.Colors().normalColor, engine::Color::White());
    }
    EXPECT_EQ(PreviewPath(), "art/ui/stage_question.png");
    EXPECT_FALSE(Controller().SelectedStage());
}

// Covers no key, a normal value, values below the range, the last button, both ends of int and the
// wrong type. The numbers go through std::stoi, which throws for anything beyond those ends.
INSTANTIATE_TEST_SUITE_P(StoredValues, StageSelectUnlockTest,
                         ::testing::Values(UnlockCase{nullptr, 1}, UnlockCase{"5", 5},
                                           UnlockCase{"0", 1}, UnlockCase{"-7", 1},
                                           UnlockCase{"-2147483648", 1}, UnlockCase{"100", 100},
                                           UnlockCase{"2147483647", INT_MAX},
                                           UnlockCase{"text", 1}));

TEST_F(StageSelectTest, WithNothingStoredStageOneStartsAtTheFirstPress) {
    Open(1);
    Tap(2);  // locked: nothing happens
    EXPECT_FALSE(Controller().SelectedStage());
    EXPECT_EQ(Traces("fx click"), 0);
    // Without a stored value stage 1 is the highest unlocked one, and that stage starts at the
    // first press instead of being selected.
    Tap(1);
    m_scene.Step();
    EXPECT_EQ(ActiveScene(), "StageAnnounceScene");
    EXPECT_EQ(engine::Prefs::GetInt("CURRENT_STAGE", -1), 1);
    EXPECT_EQ(engine::Prefs::GetInt("NEXT_STAGE_INDEX", -1), 1);
    EXPECT_EQ(engine::Prefs::GetString("LAST_GAME_SCENE"), "Stage1");
    EXPECT_EQ(Traces("fx click"), 0);  // the highest unlocked stage starts without a sound
}

TEST_F(StageSelectTest, ThePreviewAndTheHighlightFollowTheSelection) {
    // Stages 1, 3 and 4 lie below the highest unlocked one, so a first press on each only selects
    // it.
    engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", 5);
    Open(5);
    Tap(3);
    EXPECT_EQ(Controller().SelectedStage(), 3);
    EXPECT_EQ(ImageColour(3), StageSelectController::SelectedColor);
    EXPECT_EQ(PreviewPath(), ThumbnailPath(3));
    EXPECT_EQ(Caption(), "Stage 3 · tap again to play");
    EXPECT_EQ(Traces("fx click audio/fx/click.wav"), 1);

    Tap(1);  // stage 1 has its own picture
    // The button selected before goes back to normal, so that one highlight at most is showing.
    EXPECT_EQ(ImageColour(3), StageSelectController::NormalColor);
    EXPECT_EQ(ImageColour(1), StageSelectController::SelectedColor);
    EXPECT_EQ(PreviewPath(), "art/stage1/thumbnail.png");
    Tap(4);
    EXPECT_EQ(ImageColour(1), StageSelectController::NormalColor);
    EXPECT_EQ(ImageColour(4), StageSelectController::SelectedColor);
    EXPECT_EQ(PreviewPath(), ThumbnailPath(4));
    EXPECT_EQ(Controller().CurrentSelectedButton(), &ButtonOf(4));
    // One click for each of the three selections. The checks below show that selecting neither
    // leaves the screen nor writes progress.
    EXPECT_EQ(Traces("fx click"), 3);
    EXPECT_EQ(ActiveScene(), "StageSelect");
    EXPECT_FALSE(engine::Prefs::HasKey("CURRENT_STAGE"));
}

TEST_F(StageSelectTest, TheSecondPressStartsTheStageWithThreeKeysAndOneSave) {
    engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", 5);
    Open(5);
    Tap(3);
    EXPECT_EQ(Traces("prefs-save"), 0);
    // The same button again: this press is the start, and the one before it was the selection.
    Tap(3);
    EXPECT_EQ(Traces("prefs-save"), 1);
    EXPECT_EQ(Traces("fx click"), 2);  // the select, then the start
    EXPECT_EQ(ActiveScene(), "StageAnnounceScene");
    EXPECT_EQ(engine::Prefs::GetInt("LAST_UNLOCKED_STAGE", -1), 5);  // never changed here

    // The new run forgets what was only in memory. Finding all three keys afterwards shows that
    // the single save came after the last of them was written.
    m_scene.Restart();  // what the save put on disk
    EXPECT_EQ(engine::Prefs::GetInt("CURRENT_STAGE", -1), 3);
    EXPECT_EQ(engine::Prefs::GetInt("NEXT_STAGE_INDEX", -1), 3);
    EXPECT_EQ(engine::Prefs::GetString("LAST_GAME_SCENE"), "Stage3");
}

TEST_F(StageSelectTest, TheHighestUnlockedStageStartsAtOnceWithoutASound) {
    engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", 5);
    Open(5);
    // Stage 5 equals the stored number, so one press goes straight to the start and skips the
    // selection with its click.
    Tap(5);
    EXPECT_EQ(Traces("prefs-save"), 1);
    EXPECT_EQ(Traces("fx click"), 0);
    EXPECT_EQ(engine::Prefs::GetInt("CURRENT_STAGE", -1), 5);
    EXPECT_EQ(ActiveScene(), "StageAnnounceScene");
}

TEST_F(StageSelectTest, AboveTheLastButtonEveryStageNeedsTwoPresses) {
    // No button carries this number, so none is the highest unlocked stage and the start at one
    // press never applies.
    engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", INT_MAX);
    Open(kButtons);
    m_scene.StepSeconds(0.5);  // scrolled to the end: button 1 is out of view, so press it
    ButtonOf(1).Press();
    EXPECT_EQ(Controller().SelectedStage(), 1);
    // Without this frame, a start wrongly requested by the first press might not have taken effect
    // yet and would go unnoticed.
    m_scene.Step();
    EXPECT_EQ(ActiveScene(), "StageSelect");
    ButtonOf(1).Press();
    m_scene.Step();
    EXPECT_EQ(ActiveScene(), "StageAnnounceScene");
}

TEST_F(StageSelectTest, AStageNotBuiltYetShowsSoAndStaysOnTheScreen) {
    engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", 5);
    Open(1);  // only Stage1 exists
    Tap(5);   // the highest unlocked, but there is nothing to load
    EXPECT_EQ(Caption(), "Stage 5 is coming soon");
    EXPECT_EQ(PreviewPath(), "art/ui/stage_coming_soon.png");
    Tap(3);
    Tap(3);
    EXPECT_EQ(Caption(), "Stage 3 is coming soon");
    // One tap on stage 5 and two on stage 3. Stage 5 clicks as well, although the highest unlocked
    // stage is silent when it really starts.
    EXPECT_EQ(Traces("fx click"), 3);  // every tap answers
    // Nothing is stored for a stage that cannot be loaded; otherwise the progress would point to a
    // scene that does not exist.
    EXPECT_EQ(Traces("prefs-save"), 0);
    EXPECT_FALSE(engine::Prefs::HasKey("CURRENT_STAGE"));
    EXPECT_FALSE(engine::Prefs::HasKey("LAST_GAME_SCENE"));
    EXPECT_EQ(ActiveScene(), "StageSelect");
    Tap(1);
    Tap(1);  // a built stage still starts
    EXPECT_EQ(ActiveScene(), "StageAnnounceScene");
}

TEST_F(StageSelectTest, WithoutTheAnnounceSceneTheStartIsStoredAndTheRequestLogged) {
    Open(1, /*withAnnounce=*/false);
    Tap(1);
    // The progress is written before the scene is requested, so it stays stored although the
    // request fails.
    EXPECT_EQ(engine::Prefs::GetInt("NEXT_STAGE_INDEX", -1), 1);
    EXPECT_EQ(Traces("prefs-save"), 1);
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Error,
                               "scene 'StageAnnounceScene' is not in the scene list; nothing "
                               "was loaded"));
    EXPECT_EQ(ActiveScene(), "StageSelect");
    // A failed start must not leave the screen blocked. The second save shows that this press went
    // through the whole start again.
    Tap(1);  // the screen still answers
    EXPECT_EQ(Traces("prefs-save"), 2);
}

TEST_F(StageSelectTest, OnlyTheFirstStartOfAFrameCounts) {
    engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", 5);
    Open(5);
    // Press() twice with no step between keeps both presses in one frame. If the second one
    // counted, there would be two saves.
    ButtonOf(5).Press();
    ButtonOf(5).Press();  // a second finger in the same frame
    m_scene.Step();
    EXPECT_EQ(Traces("prefs-save"), 1);
    EXPECT_EQ(ActiveScene(), "StageAnnounceScene");
}

TEST_F(StageSelectTest, BackGoesToTheTitleWithASwish) {
    Open(1);
    // The sound is counted after the scene has changed; that works because the log belongs to the
    // fixture and not to the scene.
    m_scene.TapObject("BackButton");
    EXPECT_EQ(ActiveScene(), "Title");
    EXPECT_EQ(Traces("fx swish_close audio/fx/swish_close.wav"), 1);
}

TEST_F(StageSelectTest, TheListScrollsToTheHighestUnlockedStageOverTheTweenTime) {
    // With 100 buttons in 20 rows there are 5 to a row, so button 60 ends row 12.
    engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", 60);
    Open(1);
    engine::ScrollView& list = m_scene.Get<engine::ScrollView>("StageList");
    const float start = 1;  // the list opens at its top
    // The position runs from 1 at the top to 0 at the end. After 0.2 seconds the list must be on
    // its way, and after 0.45 further down, which a jump in one frame would not show.
    m_scene.StepSeconds(0.2);
    const float halfway = list.VerticalNormalizedPosition();
    m_scene.StepSeconds(0.25);
    const float settled = list.VerticalNormalizedPosition();
    EXPECT_LT(halfway, start);
    EXPECT_GT(halfway, settled);
    EXPECT_GT(settled, 0.0f);
    // Row 12 lies past the middle of the list, so the position must end in its lower half, yet
    // short of the end.
    EXPECT_LT(settled, 0.5f);  // row 12 of 20
    // Button 60 is inside the viewport once there.
    const engine::Rect view = list.ViewportRect()->ScreenRect();
    const engine::Vector2 centre = m_scene.Get<engine::LayoutRect>("StageButton60").ScreenCenter();
    // Only the height of the centre is checked, so a button partly cut off at the edge would still
    // pass.
    EXPECT_GT(centre.y, view.y);
    EXPECT_LT(centre.y, view.y + view.height);
}

TEST_F(StageSelectTest, EveryStoredStageBeyondTheListScrollsToItsEnd) {
    // There is no button with this number to scroll to, so the goal has to be held at the end of
    // the list.
    engine::Prefs::SetInt("LAST_UNLOCKED_STAGE", INT_MAX);
    Open(1);
    m_scene.StepSeconds(0.5);
    EXPECT_NEAR(m_scene.Get<engine::ScrollView>("StageList").VerticalNormalizedPosition(), 0.0f,
                1e-4f);
}

// The goal puts the button's middle at the middle of the viewport, as a share of the scrollable
// height, and is kept within 0 and 1. For y = -1900 that is (1900 - 325 + 80) / (3800 - 650) =
// 1655 / 3150, about 0.525, so the goal is about 0.475. For y = -100 the share is negative and the
// goal stays at 1; for y = -3700 it is above 1 and the goal stays at 0.
TEST(StageSelectScrollGoal, KeepsWithinTheListAndAtTheTopWhenNothingScrolls) {
    struct Case {
        // y is negative downwards from the top of the content, and goal is the expected scroll
        // position, 1 for the top. The content must be taller than the viewport for anything to
        // scroll.
        float y, height, viewport, content, goal;
    } cases[] = {
        {-100, 160, 650, 3800, 1},   // the first row is already in view
        {-3700, 160, 650, 3800, 0},  // beyond the end
        {-1900, 160, 650, 3800, 1 - (1900 - 325 + 80) / 3150.0f},
        {-100, 160, 650, 400, 1},  // a list shorter than its viewport
        {-100, 160, 650, 650, 1},  // exactly as tall: nothing to divide by
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StageSelectController::ScrollGoal(c.y, c.height, c.viewport, c.content), c.goal,
                    1e-5f)
            << c.y << " in " << c.content;
}
