// The stage flow played headless: end-of-stage buttons, the announce and loading screens,
// and stored progress that was tampered with. Most runs use a content folder of tiny
// generated stages (each just its three end-of-stage buttons) beside the built content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GlimwiseRun.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

namespace {

// Returns two JSON objects joined by a comma, the button and its label, with no comma after them,
// so the caller supplies the separators. Arguments go in unescaped and must hold no quotes or
// backslashes. The click target refers to the object "nav", which the surrounding scene has to
// define. The label has raycastTarget false so that it does not take presses meant for the button
// beneath it.
std::string Button(const std::string& name, int y, const std::string& method,
                   const std::string& label) {
    return R"({"id": ")" + name + R"(", "name": ")" + name +
           R"(", "parent": "canvas", "components": [
        {"type": "LayoutRect", "anchoredPosition": [0, )" +
           std::to_string(y) + R"(], "sizeDelta": [560, 140]},
        {"type": "UIImage", "sprite": "art/ui/button.png"},
        {"type": "Button", "onClick": [{"target": {"ref": "nav", "component": "InterCounter"},
                                        "method": ")" +
           method + R"("}]}]},
      {"id": ")" +
           name + R"(Label", "parent": ")" + name + R"(", "components": [
        {"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "TextLabel", "text": ")" +
           label + R"(", "font": "fonts/DejaVuSans-Bold.ttf", "fontSize": 48,
         "color": [0.2, 0.12, 0.05, 1], "alignment": 4, "raycastTarget": false}]})";
}

// A stage that is over at once: its end-of-stage buttons and nothing to find.
std::string TinyStage(int n) {
    // The commas between the scene's objects sit in the literals around the Button calls, so
    // adding or removing a button means moving one too. The buttons are 200 apart and 140 high,
    // which leaves a gap of 60 and no overlap. The last object is the "nav" that their click
    // handlers refer to.
    return R"({"objects": [
      {"id": "cam", "name": "Main Camera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "main": true, "orthographic": true, "size": 9.6}]},
      {"id": "canvas", "name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}]},
      {"id": "heading", "name": "StageTitle", "parent": "canvas", "components": [
        {"type": "LayoutRect", "anchoredPosition": [0, 500], "sizeDelta": [900, 160]},
        {"type": "TextLabel", "text": "Stage )" +
           std::to_string(n) + R"(", "fontSize": 96, "alignment": 4}]},
      )" + Button("NextButton", 150, "OnNextButtonPressed", "Next") +
           ",\n" + Button("RetryButton", -50, "OnRetryButtonPressed", "Retry") + ",\n" +
           Button("TitleButton", -250, "OnTitleButtonPressed", "Title") + R"(,
      {"id": "nav", "name": "StageNavigation", "components": [
        {"type": "InterCounter", "clickClip": "audio/fx/click.wav"}]}]})";
}

class FlowRun : public testsupport::RunFolderTest {
protected:
    // The built content with `stages` tiny stages in place of its own; the other scenes of
    // its list follow them.
    std::string MakeContent(int stages) {
        const fs::path built = GLIMWISE_BUILT_CONTENT;
        const fs::path content = m_dir / "content";
        fs::create_directories(content / "scenes");
        // Everything but the scenes is linked rather than copied. The scenes folder already exists
        // here as a real one, and a linked scenes.json would make the write below go through the
        // link into the built content.
        for (auto& e : fs::directory_iterator(built)) {
            const std::string name = e.path().filename().string();
            if (name != "scenes" && name != "scenes.json")
                fs::create_symlink(e.path(), content / name);
        }
        // A scene's place in this list is the index that the trace reports. Title is 0 and stage n
        // is n, so the announce screen comes at stages + 1, the loading screen at stages + 2 and
        // GameScene at stages + 3. With 3 stages those are 4, 5 and 6, numbers the tests below
        // spell out.
        Json list = Json::array({"Title"});
        for (int n = 1; n <= stages; ++n) {
            const std::string name = "Stage" + std::to_string(n);
            std::ofstream(content / "scenes" / (name + ".json")) << TinyStage(n);
            list.push_back(name);
        }
        for (const char* other : {"Title", "StageAnnounceScene", "LoadingScene", "GameScene"}) {
            fs::create_symlink(built / "scenes" / (std::string(other) + ".json"),
                               content / "scenes" / (std::string(other) + ".json"));
            // Title needs its link like the others but already holds index 0; a second entry would
            // shift the scenes after it.
            if (std::string(other) != "Title") list.push_back(other);
        }
        std::ofstream(content / "scenes.json") << Json{{"scenes", list}}.dump();
        return content.string();
    }
    // Replaces the whole file, so a key that is not passed is absent afterwards. That lets a loop
    // call it before each run and start again from a known state.
    void StorePrefs(const Json& ints, const Json& strings = Json::object()) {
        Write("data/prefs.json", Json{{"ints", ints}, {"strings", strings}}.dump());
    }
    Json Prefs() const { return Json::parse(Read("data/prefs.json")); }
    // Gives -1 for a key that is absent, so a test can check that something was never written. A
    // stored -1 would look the same.
    int PrefInt(const std::string& key) const {
        Json p = Prefs();
        return p["ints"].contains(key) ? p["ints"][key].get<int>() : -1;
    }
    // Store the preferences before calling this and read them back after it, since the program
    // works on the same data folder. An empty content leaves the option out, and the program then
    // uses its default content.
    GlimwiseRun Run(const std::string& scene, const std::string& script,
                    const std::string& content = "") {
        return RunGlimwise("--headless --scene " + scene +
                           (content.empty() ? "" : " --content " + Quote(content)) + " " +
                           DataArg() + " --fake-clock --trace --screen 1080x1920 --script " +
                           Quote(Write("run.script", script)));
    }
    // Gives the loaded scenes in order, each as its name and list index, such as "Stage1 1".
    static std::vector<std::string> Loads(const GlimwiseRun& run) {
        std::vector<std::string> out;
        for (auto& t : run.Events("scene-loaded")) out.push_back(t.args);
        return out;
    }
};

}  // namespace

TEST_F(FlowRun, TheAnnounceScreenShowsStage1ThenOpensIt) {
    StorePrefs({{"NEXT_STAGE_INDEX", 1}});
    GlimwiseRun run = Run("StageAnnounceScene", "2 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The raw events are used here instead of Loads because the time of the second load matters
    // too.
    auto loads = run.Events("scene-loaded");
    ASSERT_EQ(loads.size(), 2u) << run.output;
    EXPECT_EQ(loads[1].args, "Stage1 1");
    // 1.55 s after the screen's first frame, built at the end of that frame.
    EXPECT_NEAR(loads[1].t, 1.567, 0.001);
    EXPECT_FALSE(run.Has("[warning]")) << run.output;
}

TEST_F(FlowRun, NextRaisesTheUnlockOnlyFromTheHighestStageAndAnnouncesTheNextOne) {
    // Twelve stages leave room for stage 10 after stage 9 and put the announce screen at index 13.
    const std::string content = MakeContent(12);
    struct Case {
        int stage, unlockedBefore, unlockedAfter;
    };
    // Stage 5 lies below the highest unlocked stage, 9, so pressing Next leaves that at 9. Stage 9
    // is itself the highest, so it becomes 10.
    for (Case c : {Case{5, 9, 9}, Case{9, 9, 10}}) {
        SCOPED_TRACE(c.stage);
        StorePrefs({{"LAST_UNLOCKED_STAGE", c.unlockedBefore}});
        const std::string stage = "Stage" + std::to_string(c.stage);
        const std::string next = "Stage" + std::to_string(c.stage + 1);
        // The announce screen stays up for about 1.57 s, so quitting 2.5 s after the press leaves
        // time for the next stage to load and appear in the trace.
        GlimwiseRun run = Run(stage, "0.5 click-button NextButton\n+2.5 quit\n", content);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Loads(run), (std::vector<std::string>{stage + " " + std::to_string(c.stage),
                                                        "StageAnnounceScene 13",
                                                        next + " " + std::to_string(c.stage + 1)}));
        EXPECT_EQ(PrefInt("LAST_UNLOCKED_STAGE"), c.unlockedAfter);
        EXPECT_EQ(PrefInt("NEXT_STAGE_INDEX"), c.stage + 1);
        // The preferences are written afresh for each case without this key, so one press gives 1
        // both times.
        EXPECT_EQ(PrefInt("AD_COUNTER"), 1);
    }
}

TEST_F(FlowRun, NextOnStage100FinishesTheGameAndGoesToTheTitle) {
    const std::string content = MakeContent(100);
    StorePrefs({{"LAST_UNLOCKED_STAGE", 100}, {"AD_COUNTER", 7}});
    GlimwiseRun run = Run("Stage100", "0.5 click-button NextButton\n+0.5 quit\n", content);
    ASSERT_EQ(run.status, 0) << run.output;
    auto loads = Loads(run);
    // Asserted before loads[1] is read. Later loads are not checked here.
    ASSERT_GE(loads.size(), 2u);
    EXPECT_EQ(loads[1], "Title 0");
    EXPECT_EQ(PrefInt("GAME_CLEAR"), 2);  // 1, and the title showed its popup at once
    EXPECT_EQ(run.Events("active", "GameClearPopup true").size(), 1u);
    // The unlock still goes one past the final stage, from 100 to 101, although no stage 101
    // exists.
    EXPECT_EQ(PrefInt("LAST_UNLOCKED_STAGE"), 101);
    // -1 means the key was never stored: finishing the game sets no next stage to announce.
    EXPECT_EQ(PrefInt("NEXT_STAGE_INDEX"), -1);
    // A press that ends the game is counted like the others, from 7 to 8.
    EXPECT_EQ(PrefInt("AD_COUNTER"), 8);
}

TEST_F(FlowRun, NextOnTheLastStageThereIsSaysSoAndGoesToTheTitle) {
    const std::string content = MakeContent(3);
    // No preferences are stored beforehand, so the run also covers a player without saved
    // progress.
    GlimwiseRun run = Run("Stage3", "0.5 click-button NextButton\n+0.5 quit\n", content);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has(
        "[info] InterCounter: Stage 3 is the last stage there is for now; back to the title"));
    EXPECT_EQ(Loads(run)[1], "Title 0");
    // Stage 3 is finished, so stage 4 counts as unlocked even though this content does not have
    // it.
    EXPECT_EQ(PrefInt("LAST_UNLOCKED_STAGE"), 4);
}

TEST_F(FlowRun, RetryAndTitleKeepTheStageToContinueFrom) {
    const std::string content = MakeContent(8);
    StorePrefs({{"LAST_UNLOCKED_STAGE", 8}});
    // Retry is pressed at 0.5 and Title at 1.0, the second press landing on the reloaded stage.
    GlimwiseRun run =
        Run("Stage7", "0.5 click-button RetryButton\n+0.5 click-button TitleButton\n+0.2 quit\n",
            content);
    ASSERT_EQ(run.status, 0) << run.output;
    auto loads = Loads(run);
    ASSERT_GE(loads.size(), 3u);
    // Retry loads the stage again directly, with no announce screen between.
    EXPECT_EQ(loads[1], "Stage7 7");
    EXPECT_EQ(loads[2], "Title 0");
    // The name stays that of the stage even after Title was pressed; the title scene does not
    // replace it.
    EXPECT_EQ(Prefs()["strings"]["LAST_GAME_SCENE"], "Stage7");
    EXPECT_EQ(PrefInt("LAST_UNLOCKED_STAGE"), 8);  // never changed by Retry or Title
    EXPECT_EQ(PrefInt("AD_COUNTER"), 2);
}

TEST_F(FlowRun, TheFifthPressAsksForAnInterstitialAndGoesOnAFrameLaterWithoutOne) {
    const std::string content = MakeContent(4);
    int announceFrame[2] = {0, 0};
    // A stored 3 makes the press the fourth and a stored 4 makes it the fifth. The announce frames
    // go to slots 0 and 1 to be compared after the loop.
    for (int before : {3, 4}) {
        SCOPED_TRACE(before);
        StorePrefs({{"AD_COUNTER", before}});
        GlimwiseRun run = Run("Stage2", "0.5 click-button NextButton\n+0.3 quit\n", content);
        ASSERT_EQ(run.status, 0) << run.output;
        // The skip message has to appear on the fifth press and be absent on the fourth.
        EXPECT_EQ(run.Has("[info] Interstitial not ready → skip"), before == 4);
        auto announce = run.Events("scene-loaded", "StageAnnounceScene");
        ASSERT_EQ(announce.size(), 1u) << run.output;
        announceFrame[before - 3] = announce[0].frame;
        EXPECT_EQ(PrefInt("AD_COUNTER"), before + 1);
    }
    // Both runs use the same script and fake clock, so they match up to the press and their frame
    // numbers can be compared directly. The difference of one is the cost of asking for an advert
    // that is not there.
    EXPECT_EQ(announceFrame[1], announceFrame[0] + 1);
}

TEST_F(FlowRun, TamperedProgressNeverStrandsThePlayer) {
    const std::string content = MakeContent(3);
    // Ten megabytes of one letter. The substr calls below keep such a name from flooding the
    // test's own messages.
    const std::string huge(10 * 1024 * 1024, 'x');
    // The names are a path, an overlong one, a stage beyond the three in this content, and a scene
    // that exists but is no stage.
    for (const std::string& lastScene :
         {std::string("../../etc/passwd"), huge, std::string("Stage99"), std::string("Title")}) {
        SCOPED_TRACE(lastScene.substr(0, 20));
        // Every stage key out of range at once; the announce screen falls back to stage 1,
        // whose Retry writes a good name over the bad one.
        StorePrefs({{"NEXT_STAGE_INDEX", 2147483647},
                    {"CURRENT_STAGE", -9},
                    {"LAST_UNLOCKED_STAGE", -2147483647 - 1}},
                   {{"LAST_GAME_SCENE", lastScene}});
        // By 2 s the announce screen has given way to stage 1, so its Retry button is there to
        // press.
        GlimwiseRun run =
            Run("StageAnnounceScene", "2 click-button RetryButton\n+0.3 quit\n", content);
        ASSERT_EQ(run.status, 0) << run.output.substr(0, 2000);
        EXPECT_TRUE(
            run.Has("[warning] StageAnnounceSceneController: NEXT_STAGE_INDEX 2147483647 "
                    "is no stage; announcing stage 1"));
        EXPECT_FALSE(run.Has("[error]")) << run.output.substr(0, 2000);
        // Stage 1 appears twice: once opened by the announce screen and once reloaded by Retry.
        // The announce screen's 4 is three stages plus one.
        EXPECT_EQ(Loads(run),
                  (std::vector<std::string>{"StageAnnounceScene 4", "Stage1 1", "Stage1 1"}));
        EXPECT_EQ(Prefs()["strings"]["LAST_GAME_SCENE"], "Stage1");
    }
    // The loading screen shows and opens stage 1 for a stage number that is none.
    GlimwiseRun loading = Run("LoadingScene", "3 quit\n", content);
    ASSERT_EQ(loading.status, 0) << loading.output;
    // The loading screen goes through GameScene, at index 6 in this content, before stage 1 opens.
    EXPECT_EQ(Loads(loading),
              (std::vector<std::string>{"LoadingScene 5", "GameScene 6", "Stage1 1"}));
    EXPECT_FALSE(loading.Has("[error]"));
}

// Played from the title, whose advert controllers live on across the stages: presses of all
// three buttons on two stages, the fifth shows the interstitial and the navigation waits for it.
TEST_F(FlowRun, TheFifthPressAcrossStagesShowsTheInterstitialAndGoesOnAFrameAfterIt) {
    const std::string content = MakeContent(3);
    const std::string sdk = std::string(GLIMWISE_SOURCE_DIR) + "/content/sdk/";
    // The numbered steps are the presses that count towards the advert; Continue on the title is
    // not counted. The second line's 2.5 is a time from the start of the run, while those with "+"
    // follow the line before.
    const std::string presses =
        "0.1 click-button ContinueButton\n"   // the announce, then Stage1
        "2.5 click-button RetryButton\n"      // 1: Stage1 again
        "+0.5 click-button NextButton\n"      // 2: the announce, then Stage2
        "+2.5 click-button RetryButton\n"     // 3: Stage2 again
        "+0.5 click-button TitleButton\n"     // 4: the title, which starts the adverts again
        "+0.5 click-button ContinueButton\n"  // the announce, then Stage2
        "+2.5 click-button NextButton\n";     // 5: the advert first
    struct Case {
        const char* profile;
        const char* afterShow;  // what the shown advert did
        const char* script;
    };
    // The default profile keeps the advert open until the script closes it a second later. With
    // the other profile it fails to open, so there is nothing to close and the script just waits
    // for the last stage to load.
    for (Case c : {Case{"default.json", "closed interstitial", "+1 ad close\n+2.5 quit\n"},
                   Case{"open_fails.json", "failed-to-open interstitial", "+2.5 quit\n"}}) {
        SCOPED_TRACE(c.profile);
        StorePrefs(Json::object());
        // Built by hand rather than through Run because it also needs the --ads option with the
        // profile.
        GlimwiseRun run =
            RunGlimwise("--headless --scene Title --content " + Quote(content) + " " + DataArg() +
                        " --fake-clock --trace --screen 1080x1920 --ads " + Quote(sdk + c.profile) +
                        " --script " + Quote(Write("run.script", presses + c.script)));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Loads(run),
                  (std::vector<std::string>{"Title 0", "StageAnnounceScene 4", "Stage1 1",
                                            "Stage1 1", "StageAnnounceScene 4", "Stage2 2",
                                            "Stage2 2", "Title 0", "StageAnnounceScene 4",
                                            "Stage2 2", "StageAnnounceScene 4", "Stage3 3"}));
        // Five presses counted from nothing, even though the scene changed many times and the
        // title was visited twice.
        EXPECT_EQ(PrefInt("AD_COUNTER"), 5);
        auto shows = run.Events("ad", "show interstitial");
        auto done = run.Events("ad", c.afterShow);
        auto announce = run.Events("scene-loaded", "StageAnnounceScene");
        ASSERT_EQ(shows.size(), 1u) << run.output;
        ASSERT_EQ(done.size(), 1u) << run.output;
        // Two come from Continue and two from Next, so announce[3] is the one held back by the
        // advert.
        ASSERT_EQ(announce.size(), 4u) << run.output;
        EXPECT_GT(done[0].frame, shows[0].frame);
        EXPECT_EQ(announce[3].frame, done[0].frame + 1);  // one frame after the advert
        // This text belongs to the path that skips a missing advert, so its absence shows that the
        // fifth press really waited for one.
        EXPECT_FALSE(run.Has("not ready")) << run.output;
        // The title's own controllers give way to the run's: its only warnings.
        auto count = [&run](const std::string& text) {
            int n = 0;
            for (size_t at = run.output.find(text); at != std::string::npos;
                 at = run.output.find(text, at + 1))
                ++n;
            return n;
        };
        // The second text begins with the first, so equal counts mean that no warning of another
        // kind was printed.
        EXPECT_EQ(count("[warning]"), count("[warning] [Ad] duplicate ")) << run.output;
    }
}
