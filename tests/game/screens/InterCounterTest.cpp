/*
 * Checks what a press on the Next, Retry or Title button of a stage stores, which scene it loads
 * and when. The scenes come from FlowFixture.h and must be set before a stage is loaded; presses
 * go through the real buttons or straight to the InterCounter, and results are read from Prefs,
 * the saved file, the log and the active scene. PressTable covers presses that navigate at once.
 * The InterCounterTest cases cover the interstitial, which can delay navigation, as well as
 * dimming, odd counter values and scenes that aren't stages.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "FlowFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/InterCounter.h"
#include "game/screens/InterstitialHandOff.h"
#include "game/screens/ProgressKeys.h"

using engine::Prefs;
using engine::Scenes;
using flowtest::SavedPrefs;

namespace {

// Counts the log lines that report a load of the given scene. The argument is the name and the
// position in the list of SetFlowScenes: "Title 0", "Stage2 2", and with five stages
// "StageAnnounceScene 6".
int Loads(const SceneFixture& fixture, const std::string& sceneAndIndex) {
    int n = 0;
    // The cast is needed because the fixture is const here while Log() is not; the lines are only
    // read.
    for (const engine::LogLine& line : const_cast<SceneFixture&>(fixture).Log().Lines())
        n += line.text.find("scene-loaded " + sceneAndIndex) != std::string::npos;
    return n;
}

// A press on one button in one stage, with the unlock stored before it and the values expected in
// the saved file after it.
struct PressCase {
    const char* what;
    int stages;
    int stage;
    std::optional<int> lastUnlocked;  // stored before the press; absent when not
    const char* button;
    // Saved after the press; -1 for a key that must not exist.
    int wantLastUnlocked;
    // Set only when a next stage exists; at the end of the list the key stays absent and the title
    // is loaded.
    int wantNextStageIndex;
    int wantGameClear;
    const char* wantLastGameScene;  // nullptr: absent
    const char* wantScene;
};

class PressTable : public ::testing::TestWithParam<PressCase> {};

// Next stores the larger of the old unlock and stage + 1: from stage 5 an unlock of 9 stays, from
// stage 9 it becomes 10, and a stored -50 or a missing key gives way to the new value. INT_MAX is
// kept as it is. On the last stage the unlock still rises, as with 6 after stage 5 of 5, although
// no such scene exists. Retry and Title leave the unlock alone and store the stage's own name
// instead.
const PressCase kPresses[] = {
    {"Next below the unlock leaves it", 12, 5, 9, "NextButton", 9, 6, -1, nullptr,
     "StageAnnounceScene"},
    {"Next at the unlock raises it", 12, 9, 9, "NextButton", 10, 10, -1, nullptr,
     "StageAnnounceScene"},
    {"Next above the unlock raises it", 12, 7, 3, "NextButton", 8, 8, -1, nullptr,
     "StageAnnounceScene"},
    {"Next on a fresh install", 12, 1, std::nullopt, "NextButton", 2, 2, -1, nullptr,
     "StageAnnounceScene"},
    {"Next with a tampered negative unlock", 12, 4, -50, "NextButton", 5, 5, -1, nullptr,
     "StageAnnounceScene"},
    {"Next with a tampered huge unlock", 12, 4, INT_MAX, "NextButton", INT_MAX, 5, -1, nullptr,
     "StageAnnounceScene"},
    {"Next on the last stage there is", 5, 5, 5, "NextButton", 6, -1, -1, nullptr, "Title"},
    {"Next on stage 100 ends the game", 100, 100, 100, "NextButton", 101, -1, 1, nullptr, "Title"},
    {"Next on stage 100 replayed", 100, 100, 101, "NextButton", 101, -1, 1, nullptr, "Title"},
    {"Retry", 12, 3, 9, "RetryButton", 9, -1, -1, "Stage3", "Stage3"},
    {"Title", 12, 11, 12, "TitleButton", 12, -1, -1, "Stage11", "Title"},
};

TEST_P(PressTable, APressWritesAndSavesItsKeysAndLoadsItsScene) {
    const PressCase& c = GetParam();
    SceneFixture fixture;
    flowtest::FlowScenes scenes;
    scenes.stages = c.stages;
    flowtest::SetFlowScenes(fixture, scenes);
    if (c.lastUnlocked) Prefs::SetInt("LAST_UNLOCKED_STAGE", *c.lastUnlocked);
    // With 1 stored, the press makes the count 2, which is not a fifth press, so the scene changes
    // within the tap and can be checked right after it.
    Prefs::SetInt("AD_COUNTER", 1);
    // Saved before the press, so the file already holds the starting values and a row that expects
    // no change compares with them.
    Prefs::Save();
    const std::string stage = "Stage" + std::to_string(c.stage);
    ASSERT_TRUE(Scenes::LoadNow(stage).Ok());
    fixture.Step();

    fixture.TapObject(c.button);
    EXPECT_EQ(Scenes::Active().name, c.wantScene);

    // Reading the file rather than Prefs proves that the press saved its values and didn't just
    // set them.
    auto saved = SavedPrefs(fixture);
    auto ints = saved["ints"];
    // A missing key reads as -1, which is how the table writes "must not exist".
    auto intOr = [&](const char* key) { return ints.contains(key) ? ints[key].get<int>() : -1; };
    EXPECT_EQ(intOr("AD_COUNTER"), 2);
    EXPECT_EQ(intOr("LAST_UNLOCKED_STAGE"), c.wantLastUnlocked);
    EXPECT_EQ(intOr("NEXT_STAGE_INDEX"), c.wantNextStageIndex);
    EXPECT_EQ(intOr("GAME_CLEAR"), c.wantGameClear);
    EXPECT_FALSE(ints.contains("CURRENT_STAGE"));
    if (c.wantLastGameScene)
        EXPECT_EQ(saved["strings"]["LAST_GAME_SCENE"], c.wantLastGameScene);
    else
        EXPECT_FALSE(saved["strings"].contains("LAST_GAME_SCENE"));
}

INSTANTIATE_TEST_SUITE_P(InterCounter, PressTable, ::testing::ValuesIn(kPresses),
                         [](const auto& info) {
                             // GoogleTest needs parameter names that are unique and made of
                             // letters and digits, so spaces are dropped: "Next on a fresh
                             // install" becomes "Nextonafreshinstall". Two rows must therefore
                             // differ in more than spacing.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             // The cast above matters because isalnum is undefined for negative
                             // char values.
                             return name;
                         });

class InterCounterTest : public ::testing::Test {
protected:
    // Loads a numbered stage whose InterCounter has the given extra JSON fields and steps its
    // first frame. It can be called again in a test to get a fresh stage, and stored prefs carry
    // over. Prefs and a fake interstitial that the stage should meet from its start are set before
    // the call.
    void Start(const std::string& counterFields = "", int stage = 2) {
        flowtest::FlowScenes scenes;
        scenes.stage = flowtest::StageText(counterFields);
        flowtest::SetFlowScenes(fixture, scenes);
        ASSERT_TRUE(Scenes::LoadNow("Stage" + std::to_string(stage)).Ok());
        fixture.Step();
    }
    SceneFixture fixture;
};

TEST_F(InterCounterTest, EveryFifthPressAsksForAnInterstitialAndSkipsItWhenNoneIsReady) {
    // Presses 1 to 4 go at once, the 5th a frame later; the count carries over stages.
    for (int press = 1; press <= 6; ++press) {
        SCOPED_TRACE(press);
        Start();
        // Start() has just logged a load of Stage2 itself, which would otherwise be taken for the
        // one made by Retry.
        fixture.Log().Clear();
        fixture.TapObject("RetryButton");
        EXPECT_EQ(Prefs::GetInt("AD_COUNTER"), press);
        // The count is not set back after the fifth press, so press 6 stores 6 and navigates at
        // once again.
        const bool due = press == 5;
        EXPECT_EQ(fixture.LogHas(engine::LogLevel::Info, "Interstitial not ready → skip"), due);
        if (due) {
            // Tap() steps a frame after the release: the navigation runs in the next one.
            EXPECT_EQ(Loads(fixture, "Stage2 2"), 0);
            fixture.Step();
        }
        EXPECT_TRUE(fixture.Log().ContainsSubstring("scene-loaded Stage2 2"));
    }
}

// Stands in for the advert: it notes who registered and how often it was shown, but never calls
// back by itself. The test decides when the advert ends by calling RunPendingAction on the noted
// counter, which it does not own.
struct FakeInterstitial : game::InterstitialController {
    void SetInterCounter(game::InterCounter& c) override { counter = &c; }
    bool IsInterstitialReady() const override { return ready; }
    void ShowInterstitialAd() override { ++shown; }
    game::InterCounter* counter = nullptr;
    bool ready = true;
    int shown = 0;
};

TEST_F(InterCounterTest, AReadyInterstitialHoldsTheNavigationUntilItCallsBack) {
    FakeInterstitial ads;
    // Set before Start(), because the InterCounter registers with the hand-off when it is created.
    game::InterstitialHandOff::SetInstance(&ads);
    // The threshold below is 10, so this press brings the count from 9 to 10 and is due.
    Prefs::SetInt("AD_COUNTER", 9);
    Start(R"("threshold": 10)");
    ASSERT_NE(ads.counter, nullptr);  // registered when created

    fixture.TapObject("TitleButton");
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(Prefs::GetInt("AD_COUNTER"), 10);
    fixture.Step(30);  // the advert is on screen
    EXPECT_EQ(Scenes::Active().name, "Stage2");
    // The whole action is held back, not just the scene change: the stage's name isn't stored yet
    // either.
    EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), "");

    ads.counter->RunPendingAction();
    ads.counter->RunPendingAction();                     // a second call finds nothing pending
    EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), "");  // not before the next frame
    fixture.Step();
    EXPECT_EQ(Scenes::Active().name, "Title");
    EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), "Stage2");
    // Two more frames give a second load time to show up if the repeated callback had queued one.
    fixture.Step(2);
    EXPECT_EQ(Loads(fixture, "Title 0"), 1);
    // The hand-off is static and points to a local object, so it is cleared before that object
    // goes.
    game::InterstitialHandOff::SetInstance(nullptr);
}

// The three presses come within one frame, before any scene change. The first one wins: the count
// is 1, Next's scene is loaded, and the key that Title would store stays empty.
TEST_F(InterCounterTest, OnlyTheFirstOfSeveralPressesNavigatesAndCounts) {
    Start(R"("threshold": 0)");
    auto& nav = fixture.Get<game::InterCounter>("Nav");
    nav.OnNextButtonPressed();
    nav.OnTitleButtonPressed();
    nav.OnNextButtonPressed();
    fixture.Step();
    EXPECT_EQ(Prefs::GetInt("AD_COUNTER"), 1);
    EXPECT_EQ(Scenes::Active().name, "StageAnnounceScene");
    EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), "");  // Title never ran
    fixture.Step(2);
    EXPECT_EQ(Loads(fixture, "StageAnnounceScene 6"), 1);
}

TEST_F(InterCounterTest, ThePressedButtonAndTheExtraUiDimAndStopTakingInput) {
    // Every fifth press is due, so the stage stays for a frame after this one.
    Prefs::SetInt("AD_COUNTER", 4);
    Start(R"("disabledAlpha": 0.25, "keepBlockingRaycastsWhenDisabled": false,
             "alsoDimThese": [ { "ref": "TitleButton" } ])");
    // Pressed and released by hand so that exactly one frame follows the release. The dimming is
    // read in that frame, before the next one navigates away.
    fixture.Press(fixture.ScreenPointOf("NextButton"));
    fixture.Step();
    fixture.Release();
    fixture.Step();
    auto* group = fixture.Object("NextButton").GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);  // added
    EXPECT_FLOAT_EQ(group->Alpha(), 0.25f);
    EXPECT_FALSE(group->IsInteractable());
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_FALSE(fixture.Get<engine::Button>("NextButton").interactable);
    // TitleButton is dimmed because it is listed in alsoDimThese; RetryButton is neither pressed
    // nor listed and must not even get a group.
    auto* extra = fixture.Object("TitleButton").GetComponent<engine::CanvasGroup>();
    ASSERT_NE(extra, nullptr);
    EXPECT_FLOAT_EQ(extra->Alpha(), 0.25f);
    EXPECT_EQ(fixture.Object("RetryButton").GetComponent<engine::CanvasGroup>(), nullptr);
}

TEST_F(InterCounterTest, TheFadeRunsOnUnscaledTimeWhileTheGameIsPaused) {
    FakeInterstitial ads;  // holds the navigation, so the stage stays
    game::InterstitialHandOff::SetInstance(&ads);
    // A threshold of 1 makes the very first press due, and the ready advert then holds the stage
    // for as long as the fade needs.
    Start(R"("threshold": 1, "fadeDuration": 0.5, "disabledAlpha": 0.5)");
    // At scale 0 scaled time stands still, so a fade that used it would stay at alpha 1.
    engine::Time::SetScale(0);
    fixture.Press(fixture.ScreenPointOf("RetryButton"));
    fixture.Step();
    fixture.Release();
    fixture.Step();
    auto* group = fixture.Object("RetryButton").GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Time advances before each value: the first frame is already partly faded.
    EXPECT_LT(group->Alpha(), 1.0f);
    // The fade goes from 1 to 0.5 over half a second, so after one frame it must lie strictly
    // between the two.
    EXPECT_GT(group->Alpha(), 0.5f);
    fixture.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_EQ(ads.shown, 1);
    // Scale and hand-off are set through static calls, so both are put back at the end.
    engine::Time::SetScale(1);
    game::InterstitialHandOff::SetInstance(nullptr);
}

// Adding 1 to INT_MAX would overflow a signed int, so the count restarts at 1. That is not a fifth
// press, and the scene changes within the tap.
TEST_F(InterCounterTest, ACountAtTheTopOfTheRangeStartsAgain) {
    Prefs::SetInt("AD_COUNTER", INT_MAX);
    Start();
    fixture.TapObject("NextButton");
    EXPECT_EQ(Prefs::GetInt("AD_COUNTER"), 1);
    EXPECT_EQ(Scenes::Active().name, "StageAnnounceScene");
}

// The bad value fails the load itself, so the stage is loaded directly here: Start() asserts that
// loading succeeds.
TEST_F(InterCounterTest, ANegativeThresholdRefusesTheScene) {
    flowtest::FlowScenes scenes;
    scenes.stage = flowtest::StageText(R"("threshold": -5)");
    flowtest::SetFlowScenes(fixture, scenes);
    EXPECT_FALSE(Scenes::LoadNow("Stage1").Ok());
}

TEST_F(InterCounterTest, OutsideAStageNextLeadsToTheTitleAndWritesNoProgress) {
    flowtest::FlowScenes scenes;
    // With threshold 0 the press isn't held for an interstitial, so the new scene is active as
    // soon as the tap returns.
    scenes.demo = flowtest::StageText(R"("threshold": 0)");
    flowtest::SetFlowScenes(fixture, scenes);
    ASSERT_TRUE(Scenes::LoadNow("Demo").Ok());
    fixture.Step();
    fixture.TapObject("NextButton");
    EXPECT_EQ(Scenes::Active().name, "Title");
    EXPECT_TRUE(fixture.LogHas(engine::LogLevel::Info,
                               "InterCounter: Demo is no numbered stage; back to the title"));
    // The press does save, so the file is read to see that neither progress key was written with
    // it.
    auto saved = SavedPrefs(fixture);
    EXPECT_FALSE(saved["ints"].contains("LAST_UNLOCKED_STAGE"));
    EXPECT_FALSE(saved["ints"].contains("NEXT_STAGE_INDEX"));

    // Retry plays the scene again, but only a stage is kept to continue from.
    ASSERT_TRUE(Scenes::LoadNow("Demo").Ok());
    fixture.Step();
    fixture.TapObject("RetryButton");
    EXPECT_EQ(Scenes::Active().name, "Demo");
    EXPECT_FALSE(SavedPrefs(fixture)["strings"].contains("LAST_GAME_SCENE"));
}

}  // namespace
