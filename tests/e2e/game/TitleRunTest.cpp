// The title screen and the pause panel played headless by script against the built content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GlimwiseRun.h"

namespace fs = std::filesystem;

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

// Each test scripts one or more runs of the game and then judges them from the trace lines and
// from the files left in the data folder. Times in a script are seconds, and a leading + counts
// from the line before, so the expected times below are sums of those steps.
class TitleRun : public testsupport::RunFolderTest {
protected:
    // With no scene given, the --scene option is left out and the game picks its own first scene,
    // which the tests expect to be the title. The fixed clock and seed keep the traced times and
    // random picks repeatable. A second call in the same test overwrites run.script but keeps the
    // data folder, so progress carries over from run to run.
    GlimwiseRun Play(const std::string& script, const std::string& scene = "") {
        return RunGlimwise("--headless " + (scene.empty() ? "" : "--scene " + scene + " ") +
                           DataArg() +
                           " --fake-clock --seed 3 --trace --screen 1080x1920 --script " +
                           Quote(Write("run.script", script)));
    }
    // Parsing empty text would throw, so it counts as an object without keys. A key that is absent
    // then reads as null, and a comparison with a number or string fails as an ordinary
    // expectation.
    nlohmann::json Prefs() const {
        std::string text = Read("data/prefs.json");
        return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
    }
    // Looks for the exact scene name in the built content's list, so a test can follow whichever
    // route that content offers.
    static bool Listed(const std::string& scene) {
        std::ifstream in(fs::path(GLIMWISE_BUILT_CONTENT) / "scenes.json");
        auto list = nlohmann::json::parse(in)["scenes"];
        return std::find(list.begin(), list.end(), scene) != list.end();
    }
};

}  // namespace

TEST_F(TitleRun, AFreshInstallContinuesToStage1) {
    // The six seconds after the press leave time for an announce screen to pass on to the stage
    // before the run quits.
    GlimwiseRun run = Play("1 click-button ContinueButton\n+6 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    auto loads = run.Events("scene-loaded");
    ASSERT_GE(loads.size(), 2u) << run.output;
    EXPECT_EQ(loads[0].args, "Title 0");
    EXPECT_EQ(run.Events("config-write").size(), 1u);  // the first start's settings
    EXPECT_EQ(run.Events("fx", "click ").size(), 1u);
    EXPECT_EQ(Prefs()["ints"]["NEXT_STAGE_INDEX"], 1);
    // Continuing must store this one number and no other, so a further integer saved on the way
    // fails here.
    EXPECT_EQ(Prefs()["ints"].size(), 1u);
    // Through the announce screen where the content has one, straight to the stage where not.
    EXPECT_EQ(
        loads[1].args.rfind(Listed("StageAnnounceScene") ? "StageAnnounceScene" : "Stage1 1", 0),
        0u)
        << run.output;
    EXPECT_EQ(run.Events("scene-loaded", "Stage1 1").size(), 1u) << run.output;
}

// The presses fall at 0.5 (pause), 0.8 (key), 1.1 (resume), 1.4 (key), 1.7 (pause), 2.0 (close)
// and 2.3 (apple). The tap at 0.8 must find nothing, while those at 1.4 and 2.3 must count, which
// shows that both buttons give the stage back.
TEST_F(TitleRun, ThePausePanelStopsTheStageAndResumeGivesItBack) {
    GlimwiseRun run = Play(
        "0.5 click-button PauseButton\n+0.3 tap-object Key\n+0.3 click-button ResumeButton\n"
        "+0.3 tap-object Key\n+0.3 click-button PauseButton\n+0.3 click-button SettingCloseButton\n"
        "+0.3 tap-object Apple\n+0.3 quit\n",
        "Stage1");
    ASSERT_EQ(run.status, 0) << run.output;
    auto opened = run.Events("active", "SettingPanel true");
    auto closed = run.Events("active", "SettingPanel false");
    ASSERT_EQ(opened.size(), 2u);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(run.Events("fx", "swish_open ").size(), 2u);
    EXPECT_EQ(run.Events("fx", "swish_close ").size(), 2u);
    auto found = run.Events("fx", "right ");
    ASSERT_EQ(found.size(), 2u) << run.output;  // the key after Resume, then the apple
    // Had the tap under the panel counted, the first find would come before the first closing.
    EXPECT_GT(found[0].t, closed[0].t);
    EXPECT_EQ(run.Events("active", "Key false").size(), 1u);
}

TEST_F(TitleRun, BackToTitleFromThePausePanelAsksFirst) {
    GlimwiseRun run = Play(
        "0.5 click-button PauseButton\n+0.3 click-button BackToTitleButton\n"
        "+0.3 click-button BackConfirmNoButton\n+0.3 click-button BackToTitleButton\n"
        "+0.3 click-button BackConfirmYesButton\n+0.5 quit\n",
        "Stage1");
    ASSERT_EQ(run.status, 0) << run.output;
    auto loads = run.Events("scene-loaded");
    ASSERT_EQ(loads.size(), 2u) << run.output;
    EXPECT_EQ(loads[1].args, "Title 0");
    EXPECT_EQ(run.Events("active", "BackConfirmPopup true").size(), 2u);
    // The second BackToTitleButton press comes at 0.5 + 3 x 0.3 = 1.4 s and Yes at 1.7 s, so a
    // later load shows that neither asking nor answering No left the stage.
    EXPECT_GT(loads[1].t, 1.4);
    EXPECT_EQ(Prefs()["strings"]["LAST_GAME_SCENE"], "Stage1");
}

// Three runs share one data folder, and each depends on what the one before saved: the first
// acknowledges the clear, the second resets, and the third starts from nothing. Their order
// matters.
TEST_F(TitleRun, AfterTheLastStageTheClearPopupShowsOnceAndTheResetClearsEverything) {
    Write("data/prefs.json",
          R"({"ints": {"GAME_CLEAR": 1, "LAST_UNLOCKED_STAGE": 100, "HintCount": 1},
              "strings": {"LAST_GAME_SCENE": "Stage100"}})");
    GlimwiseRun first = Play("1 click-button GameClearOkButton\n+0.5 quit\n");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.Events("active", "GameClearPopup true").size(), 1u);
    // The stored 1 becomes 2 once the popup is acknowledged, and the second run must then start
    // without it.
    EXPECT_EQ(Prefs()["ints"]["GAME_CLEAR"], 2);
    EXPECT_EQ(Prefs()["ints"]["RESET_BUTTON_SHOWN"], 1);

    GlimwiseRun second = Play(
        "0.5 click-button SettingsButton\n+0.3 click-button ResetButton\n"
        "+0.3 click-button ResetYesButton\n+0.5 quit\n");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(second.Events("active", "GameClearPopup true").empty());
    EXPECT_TRUE(second.Has("[info] Keystash と GlobalSetting を初期化しました"));
    // Compares the whole file, so both groups must still be there but empty; a single surviving
    // key fails.
    EXPECT_EQ(Prefs(), nlohmann::json::parse(R"({"ints": {}, "strings": {}})"));
    EXPECT_FALSE(fs::exists(Path("data/GlobalSettingConfig.json")));

    GlimwiseRun third = Play("0.5 click-button SettingsButton\n+0.5 quit\n");
    ASSERT_EQ(third.status, 0) << third.output;
    EXPECT_TRUE(third.Events("active", "ResetButton true").empty());
    EXPECT_TRUE(fs::exists(Path("data/GlobalSettingConfig.json")));  // the defaults again
}

TEST_F(TitleRun, LinksAreTracedWithTheShippedBuildSettings) {
    GlimwiseRun run = Play(
        "0.5 click-button TitlePrivacyButton\n+0.3 click-button RateButton\n"
        "+0.3 click-button SettingsButton\n+0.3 click-button PrivacyButton\n+0.3 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    auto urls = run.Events("url");
    // Three link presses give four addresses, because the rate button asks for the store app first
    // and for the web page three frames later.
    ASSERT_EQ(urls.size(), 4u) << run.output;
    EXPECT_EQ(urls[0].args, "https://glimwise.example.com/tambrel_privacy/");
    EXPECT_EQ(urls[1].args, "market://details?id=com.glimwise.hiddenobjects");
    EXPECT_EQ(
        urls[2].args,
        "https://store.example.com/store/apps/details?id=com.glimwise.hiddenobjects&reviewId=0");
    EXPECT_EQ(urls[2].frame - urls[1].frame, 3);
    EXPECT_EQ(urls[3].args, "https://glimwise.example.com/quillmoor_privacy/");
}

// The first opening lasts 4 s, long enough for the result at 3.5 s. The second gets only 1 s
// before the run quits, so it adds no further result or target event.
TEST_F(TitleRun, TheTutorialPlaysItsAnimationEachTimeItOpens) {
    GlimwiseRun run = Play(
        "0.5 click-button HowToPlayButton\n+4 click-button TutorialCloseButton\n"
        "+0.5 click-button HowToPlayButton\n+1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    auto shown = run.Events("active", "TutorialPopup true");
    auto result = run.Events("active", "TutorialResult true");
    auto target = run.Events("active", "TutorialTarget false");
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(result.size(), 1u);  // the second opening was closed too soon
    ASSERT_EQ(target.size(), 1u);
    EXPECT_NEAR(target[0].t - shown[0].t, 3.0, 0.06);  // 1 + 1 + 0.3 + 0.2 + 0.5 s
    EXPECT_NEAR(result[0].t - shown[0].t, 3.5, 0.06);
    EXPECT_EQ(run.Events("active", "TutorialResult false").size(),
              1u);  // hidden again at the reopening
}

TEST_F(TitleRun, ABrokenBuildSettingsFileStopsTheStart) {
    fs::path built = GLIMWISE_BUILT_CONTENT;
    fs::path content = m_dir / "content";
    fs::create_directories(content);
    // The other content is linked rather than copied. The settings file must be left out, since
    // writing through a link to it would change the built content that other tests use.
    for (auto& e : fs::directory_iterator(built))
        if (e.path().filename() != "build_settings.json")
            fs::create_symlink(e.path(), content / e.path().filename());
    Write("content/build_settings.json", R"({"applicationIdentifier": "x"})");
    // Play has no argument for another content folder, so the command is put together here. No
    // script ends this run, so --frames bounds it should the start succeed.
    GlimwiseRun run =
        RunGlimwise("--headless --frames 2 --content " + Quote(content.string()) + " " + DataArg());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.Has("build_settings.json, at $.applicationIdentifier")) << run.output;
}

TEST_F(TitleRun, ThePausePanelHoldsTheStageCameraStill) {
    GlimwiseRun run = Play(
        "0.5 click-button PauseButton\n+0.3 wheel 1\n+0.3 drag 540 1000 300 800\n"
        "+0.3 click-button ResumeButton\n+0.3 wheel 1\n+0.5 quit\n",
        "Stage1");
    ASSERT_EQ(run.status, 0) << run.output;
    auto paused = run.Events("active", "SettingPanel true");
    auto resumed = run.Events("active", "SettingPanel false");
    ASSERT_EQ(paused.size(), 1u);
    ASSERT_EQ(resumed.size(), 1u);
    int after = 0;
    for (const auto& move : run.Events("camera")) {
        if (move.t <= paused[0].t) continue;  // the fit at the start
        // Any camera move traced between opening the panel and Resume, from the wheel or the drag,
        // fails here.
        EXPECT_GT(move.t, resumed[0].t) << move.args;
        ++after;
    }
    // Without this count the loop would also pass if the camera never moved again after the pause.
    EXPECT_GT(after, 0) << run.output;  // the wheel after Resume zooms
}
