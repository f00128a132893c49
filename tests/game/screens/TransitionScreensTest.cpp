/*
 * Steps the announce and loading screens through time and checks their labels, their timing and
 * the scene that follows. The stage number travels in the stored keys: the announce screen reads
 * NEXT_STAGE_INDEX and the loading screen CURRENT_STAGE, and both fall back to stage 1 when the
 * number is no stage. Tests therefore write the key before calling Open, which sets up the scene
 * list and loads the screen. The last test checks the rule behind the fallback, that a stage's
 * number must equal its index in the list.
 */
#include <gtest/gtest.h>

#include <climits>

#include "FlowFixture.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/screens/ProgressKeys.h"
#include "game/screens/StageAnnounceSceneController.h"

using engine::Prefs;
using engine::Scenes;
using game::StageList;

namespace {

// Open leaves the screen built but not yet stepped, so a test can look at the label before the
// first frame and must step once before reading its text.
class AnnounceTest : public ::testing::Test {
protected:
    void Open(int stages = 5) {
        flowtest::FlowScenes scenes;
        scenes.stages = stages;
        scenes.announce = flowtest::ContentScene("StageAnnounceScene");
        flowtest::SetFlowScenes(fixture, scenes);
        ASSERT_TRUE(Scenes::LoadNow("StageAnnounceScene").Ok());
    }
    float LabelX() { return fixture.Get<engine::LayoutRect>("StageText").AnchoredPosition().x; }
    std::string LabelText() { return fixture.Get<engine::TextLabel>("StageText").Text(); }
    SceneFixture fixture;
};

TEST_F(AnnounceTest, TheLabelSlidesInRestsSlidesOutAndTheStageLoadsAt155Seconds) {
    Open();
    // Before any frame has run (the first drawn frame) the label is off the right edge.
    EXPECT_GE(LabelX(), static_cast<float>(engine::Screen::Width()));
    fixture.Step();  // the first frame: the screen starts
    // Times are measured from the screen's first frame, not from zero, because the fixture's clock
    // does not begin with this screen.
    const double start = engine::Time::Now();
    EXPECT_EQ(LabelText(), "Stage 2");  // no NEXT_STAGE_INDEX: stage 2
    EXPECT_GT(LabelX(), 0);

    double centredFrom = -1, centredTo = -1, loadedAt = -1;
    bool overshot = false;
    // The limit of 3 s ends the loop if no stage ever loads; loadedAt then stays -1 and the check
    // at the end fails.
    while (loadedAt < 0 && engine::Time::Now() - start < 3) {
        fixture.Step();
        const double t = engine::Time::Now() - start;
        if (Scenes::Active().name != "StageAnnounceScene") {
            loadedAt = t;
            // Leaves before the label is read, since StageText belongs to the announce screen,
            // which is no longer active.
            break;
        }
        const float x = LabelX();
        // Only a negative position before the first rest counts as overshoot; without the second
        // condition the later slide out to the left could pass for it.
        if (x < 0 && centredFrom < 0) overshot = true;  // back-out passes the centre
        if (x == 0) {
            if (centredFrom < 0) centredFrom = t;
            centredTo = t;
        }
    }
    EXPECT_TRUE(overshot);
    // The first and last frames with the label at exactly 0 bound its rest: from 0.5 s to 1.2 s,
    // so 0.7 s in the centre.
    EXPECT_NEAR(centredFrom, 0.5, 1e-6);
    EXPECT_NEAR(centredTo, 1.2, 1e-6);
    // Requested at 1.55 s, built at the end of that frame.
    EXPECT_NEAR(loadedAt, 1.55, 1e-6);
    EXPECT_EQ(Scenes::Active().name, "Stage2");
    EXPECT_EQ(Scenes::Active().index, 2);
}

TEST_F(AnnounceTest, TheStoredIndexIsAnnouncedAndLoaded) {
    Prefs::SetInt("NEXT_STAGE_INDEX", 4);
    Open();
    fixture.Step();
    EXPECT_EQ(LabelText(), "Stage 4");
    // Just past the 1.55 s at which the stage is requested.
    fixture.StepSeconds(1.6);
    EXPECT_EQ(Scenes::Active().name, "Stage4");
    // A valid index is taken without complaint; the warning belongs to the fallback.
    EXPECT_FALSE(fixture.Log().ContainsSubstring("[warning]"));
}

TEST_F(AnnounceTest, AStoredIndexThatIsNoStageAnnouncesTheFirstStage) {
    // The title, the announce screen itself, past the list, and out of range.
    for (int stored : {0, 6, 7, 9, -3, 100, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(stored);
        // Cleared for each value, so the warning found below was logged for this one.
        fixture.Log().Clear();
        Prefs::SetInt("NEXT_STAGE_INDEX", stored);
        Open();
        fixture.Step();
        EXPECT_EQ(LabelText(), "Stage 1");
        EXPECT_TRUE(fixture.Log().Contains(engine::LogLevel::Warning,
                                           "StageAnnounceSceneController: NEXT_STAGE_INDEX " +
                                               std::to_string(stored) +
                                               " is no stage; announcing stage 1"));
        fixture.StepSeconds(1.6);
        EXPECT_EQ(Scenes::Active().name, "Stage1");
    }
}

TEST_F(AnnounceTest, WithoutAnyStageTheTitleFollows) {
    // With no stages even the fallback, stage 1, is missing, so the screen gives up within two
    // frames instead of playing its animation.
    Open(0);
    fixture.Step(2);
    EXPECT_EQ(Scenes::Active().name, "Title");
}

TEST(StageNumberTest, FillReplacesEveryPlaceholder) {
    using game::StageAnnounceSceneController;
    EXPECT_EQ(StageAnnounceSceneController::FillNumber("Stage {0}", 7), "Stage 7");
    EXPECT_EQ(StageAnnounceSceneController::FillNumber("Now Loading...\nStage {0}", 12),
              "Now Loading...\nStage 12");
    // Replacement goes on after the first match: stopping there would give "3/{0}".
    EXPECT_EQ(StageAnnounceSceneController::FillNumber("{0}/{0}", 3), "3/3");
    EXPECT_EQ(StageAnnounceSceneController::FillNumber("no number", 3), "no number");
}

// Unlike the announce tests, Open here also runs the first frame, so the label is already filled
// in when it returns.
class LoadingTest : public ::testing::Test {
protected:
    void Open(bool threads) {
        // Chosen before the loading screen is loaded, so that the load it starts runs in the
        // requested mode.
        Scenes::SetBackgroundThreads(threads);
        flowtest::FlowScenes scenes;
        scenes.loading = flowtest::ContentScene("LoadingScene");
        scenes.game = flowtest::ContentScene("GameScene");
        flowtest::SetFlowScenes(fixture, scenes);
        ASSERT_TRUE(Scenes::LoadNow("LoadingScene").Ok());
        fixture.Step();
    }
    SceneFixture fixture;
};

TEST_F(LoadingTest, GameSceneComesNoEarlierThan25SecondsAndTheBarFollowsTheLoad) {
    // Reading on a worker or on the main thread must make no difference to the timing or to the
    // way the bar moves.
    for (bool threads : {false, true}) {
        SCOPED_TRACE(threads ? "worker thread" : "main thread");
        fixture.Log().Clear();
        Prefs::SetInt("CURRENT_STAGE", 3);
        Open(threads);
        const double start = engine::Time::Now();
        EXPECT_EQ(fixture.Get<engine::TextLabel>("LoadingText").Text(), "Now Loading...\nStage 3");
        std::vector<float> bar;
        double gameAt = -1;
        while (engine::Time::Now() - start < 4) {
            // Waiting for the worker before each frame keeps the result independent of how fast
            // the disk or the thread happens to be.
            if (threads) Scenes::WaitForBackgroundReads();
            fixture.Step();
            if (Scenes::Active().name != "LoadingScene") {
                gameAt = engine::Time::Now() - start;
                break;
            }
            float v = fixture.Get<engine::Slider>("LoadingBar").Value();
            // Only changes are kept, so a bar that stands still is fine, while one that moves
            // backwards breaks the strictly rising check below.
            if (bar.empty() || bar.back() != v) bar.push_back(v);
        }
        // If GameScene never came, gameAt is still -1 and fails here. The upper bound leaves a
        // tenth of a second for the switch after the 2.5 s minimum.
        EXPECT_GE(gameAt, 2.5 - 1e-6);
        EXPECT_LT(gameAt, 2.5 + 0.1);
        EXPECT_EQ(bar.front(), 0.0f);
        EXPECT_EQ(bar.back(), 0.9f);  // held there until activation is allowed
        for (size_t i = 1; i < bar.size(); ++i) EXPECT_GT(bar[i], bar[i - 1]);
        // GameScene opens the stage the loading screen showed.
        fixture.Step(2);
        EXPECT_EQ(Scenes::Active().name, "Stage3");
    }
}

TEST_F(LoadingTest, AStoredStageThatIsNoStageShowsAndOpensTheFirst) {
    for (int stored : {-7, 0, 6, INT_MAX}) {
        SCOPED_TRACE(stored);
        Prefs::SetInt("CURRENT_STAGE", stored);
        Open(false);
        EXPECT_EQ(fixture.Get<engine::TextLabel>("LoadingText").Text(), "Now Loading...\nStage 1");
        // Past the 2.5 s minimum, so GameScene is in; the two frames after it let that scene open
        // the stage.
        fixture.StepSeconds(2.6);
        fixture.Step(2);
        EXPECT_EQ(Scenes::Active().name, "Stage1");
    }
}

TEST_F(LoadingTest, AGameSceneThatDoesNotLoadLeadsToTheTitle) {
    Scenes::SetBackgroundThreads(false);
    flowtest::FlowScenes scenes;
    scenes.loading = flowtest::ContentScene("LoadingScene");
    // The text is well-formed JSON but names a component type that does not exist, so the scene
    // can be read and still fails to load.
    scenes.game = R"({ "objects": [ { "id": "x", "components": [ { "type": "Nope" } ] } ] })";
    flowtest::SetFlowScenes(fixture, scenes);
    ASSERT_TRUE(Scenes::LoadNow("LoadingScene").Ok());
    fixture.StepSeconds(2.7);
    EXPECT_EQ(Scenes::Active().name, "Title");
    EXPECT_TRUE(
        fixture.LogHas(engine::LogLevel::Error,
                       "LoadingSceneController: GameScene did not load; back to the title"));
}

TEST(StageListTest, OnlyListedStagesAtTheirOwnIndexAreStages) {
    SceneFixture fixture;
    // The indices are Title 0, Stage1 1, Stage2 2, Stage4 3 and Demo 4. Stage4 is thus listed but
    // not at index 4, which makes it no stage.
    fixture.SetScenes({{"Title", flowtest::kEmpty},
                       {"Stage1", flowtest::kEmpty},
                       {"Stage2", flowtest::kEmpty},
                       {"Stage4", flowtest::kEmpty},  // out of place
                       {"Demo", flowtest::kEmpty}});
    struct Case {
        std::string name;
        int index;
    };
    // "Stage02" fails although its digits read as 2, because the spelling must match the list. The
    // number with twenty digits exceeds 64 bits and must give -1 rather than wrap round to some
    // valid index.
    const Case cases[] = {
        {"Stage1", 1},
        {"Stage2", 2},
        {"Stage4", -1},
        {"Stage3", -1},
        {"Stage02", -1},
        {"Stage", -1},
        {"stage1", -1},
        {"Title", -1},
        {"Demo", -1},
        {"", -1},
        {"../../etc/passwd", -1},
        {"Stage1/../../../etc/passwd", -1},
        {"Stage1 ", -1},
        {"Stage99999999999999999999", -1},
        {"Stage" + std::string(10 * 1024 * 1024, '1'), -1},
    };
    // The name is cut to 40 characters so that a failure does not print ten megabytes.
    for (const Case& c : cases)
        EXPECT_EQ(StageList::IndexOf(c.name), c.index) << c.name.substr(0, 40);
    EXPECT_TRUE(StageList::IsStage(1));
    EXPECT_FALSE(StageList::IsStage(0));
    // Index 3 exists but holds Stage4, so it is refused, and StageOrFirst(3) below gives 1.
    EXPECT_FALSE(StageList::IsStage(3));
    EXPECT_FALSE(StageList::IsStage(INT_MIN));
    EXPECT_EQ(StageList::StageOrFirst(2), 2);
    EXPECT_EQ(StageList::StageOrFirst(3), 1);
    EXPECT_EQ(StageList::StageOrFirst(INT_MAX), 1);
}

}  // namespace
