// Adverts and consent played headless against the built content on the stand-in SDKs: the
// consent start-up, the rewarded refill of the hints, load retries, and bad profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

// Profiles come from the source tree, while the game content a run plays is the built copy. The
// trailing slash lets a test append a bare file name.
const std::string kSdk = std::string(GLIMWISE_SOURCE_DIR) + "/content/sdk/";

// A test seeds files in its run folder, plays one script against the game, then judges the
// captured output, the trace events and the files left behind. Runs within one test share the same
// data folder, so a second run starts from what the first one saved.
class AdsRun : public testsupport::RunFolderTest {
protected:
    // `flags` goes into the command line as it stands, so callers must quote the paths in it. Each
    // call rewrites run.script. In a script a plain number is a time from the start and a "+"
    // number counts from the step before: "2 consent accept", then "+3 quit", quits at 5 s.
    GlimwiseRun Play(const std::string& flags, const std::string& script) {
        return RunGlimwise("--headless " + DataArg() + " --trace " + flags + " --script " +
                           Quote(Write("run.script", script)));
    }
    // Where each of `lines` first appears in the output, in order; npos when missing.
    static std::vector<size_t> Positions(const GlimwiseRun& run,
                                         const std::vector<std::string>& lines) {
        // Each search starts at the top of the output, so a line that is logged again later still
        // reports its first place. An ordering check built on this compares first appearances
        // only.
        std::vector<size_t> out;
        for (auto& l : lines) out.push_back(run.output.find(l));
        return out;
    }
    static int Count(const GlimwiseRun& run, const std::string& text) {
        int n = 0;
        // The search resumes one character after each match, so overlapping matches count too:
        // "aa" is found twice in "aaa".
        for (size_t at = run.output.find(text); at != std::string::npos;
             at = run.output.find(text, at + 1))
            ++n;
        return n;
    }
    // Must run before Play, since the game has to find the zero at its start. With no hints left,
    // the HintButton click leads to RewardPopup, which the reward tests need.
    void NoHintsLeft() { Write("data/prefs.json", R"({"ints": {"HintCount": 0}, "strings": {}})"); }
};

TEST_F(AdsRun, ConsentRequiredShowsTheFormAndAcceptingStartsTheAdvertsInOrder) {
    GlimwiseRun run =
        Play("--consent " + Quote(kSdk + "consent_required.json"), "2 consent accept\n+3 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    auto at =
        Positions(run, {"ad form-shown consent", "ad form-accepted consent",
                        "[info] Mobile Ads SDK initialized\n", "[info] Creating banner view",
                        "[info] Loading banner Ad!!", "[info] Loading the rewarded ad.",
                        "[info] Loading the interstitial ad.", "[info] Rewarded Ad loaded !!"});
    for (size_t i = 0; i < at.size(); ++i) {
        // This check has to come before the comparison: npos is the largest size_t, so a missing
        // line would otherwise pass as coming after the one before it.
        ASSERT_NE(at[i], std::string::npos) << i << "\n" << run.output;
        if (i) {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
    // Nothing asked of the network before the answer.
    EXPECT_LT(at[1], run.output.find("ad load "));
    EXPECT_EQ(run.Events("ad", "create banner").size(), 1u);
    // The answer belongs in its own file; the player's preferences must not mention it.
    EXPECT_NE(Read("data/consent.json").find("accepted"), std::string::npos);
    EXPECT_EQ(Read("data/prefs.json").find("consent"), std::string::npos);

    // The answer is kept: the next start asks no more.
    GlimwiseRun again = Play("--consent " + Quote(kSdk + "consent_required.json"), "2 quit\n");
    // This script answers no form. The accepted answer can only come from the data folder that the
    // first run wrote.
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_FALSE(again.Has("form-shown"));
    EXPECT_TRUE(again.Has("[info] Mobile Ads SDK initialized\n"));
}

// The clicks fall at 0.1, 2.5 and 3.0 s and the inspection at 3.3 s. With no consent result the
// adverts never start, so the reward click finds nothing to show and the popup stays open.
TEST_F(AdsRun, AConsentUpdateErrorWritesOnlyItsLineAndTheRewardButtonIsNotReady) {
    NoHintsLeft();
    GlimwiseRun run = Play("--consent " + Quote(kSdk + "consent_update_error.json"),
                           "0.1 click-button ContinueButton\n2.5 click-button HintButton\n+0.5 "
                           "click-button RewardButton\n"
                           "+0.3 inspect RewardPopup\n+2 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(
        run.Has("[error] Consent information could not be updated: the network is "
                "unreachable.\n"));
    EXPECT_FALSE(run.Has("Mobile Ads"));
    EXPECT_FALSE(run.Has("banner"));
    EXPECT_TRUE(run.Events("ad", "load").empty());
    EXPECT_TRUE(run.Has("[info] Rewarded ad not ready"));
    EXPECT_TRUE(run.Has("inspect RewardPopup active true"));
}

// The advert is asked for at 3.0 s and the popup inspected at 10.0 s, which leaves it time to play
// out and close. The "+0" steps then read the state at that same moment.
TEST_F(AdsRun, ARewardedAdvertWatchedToTheEndPaysOnceRefillsAndClosesThePopup) {
    NoHintsLeft();
    GlimwiseRun run = Play("--ads " + Quote(kSdk + "default.json"),
                           "0.1 click-button ContinueButton\n2.5 click-button HintButton\n+0.5 "
                           "click-button RewardButton\n"
                           "+7 inspect RewardPopup\n+0 inspect HintCountText\n+0 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run, "[info] Give reward to player !!"), 1);
    // The reward is paid while the advert is still open, and the refill follows the close. The
    // Japanese line says that the reward is complete and the hint count is restored.
    auto at = Positions(run, {"ad reward rewarded", "[info] Give reward to player !!",
                              "ad closed rewarded", "[info] リワード完了 → ヒント回数を復活",
                              "[info] Rewarded ad full screen content closed."});
    for (size_t i = 0; i < at.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << i << "\n" << run.output;
        if (i) {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
    EXPECT_TRUE(run.Has("inspect RewardPopup active false"));
    EXPECT_TRUE(run.Has("inspect HintCountText text x3"));
    EXPECT_EQ(Count(run, "[info] Loading the rewarded ad."), 2);  // the next one at the close
    EXPECT_NE(Read("data/prefs.json").find("\"HintCount\": 3"), std::string::npos);
}

// The "wait" viewer keeps the advert open until the script closes it at 4.0 s. The refill to x3
// without any "Give reward" line shows that it hangs on the close, not on the reward.
TEST_F(AdsRun, ARewardedAdvertClosedEarlyPaysNothingAndStillRefills) {
    NoHintsLeft();
    Write("early.json", R"({"rewarded": {"viewer": "wait"}})");
    GlimwiseRun run = Play("--ads " + Quote(Path("early.json")),
                           "0.1 click-button ContinueButton\n2.5 click-button HintButton\n+0.5 "
                           "click-button RewardButton\n"
                           "+1 ad close\n+0.5 inspect RewardPopup\n+0 inspect HintCountText\n"
                           "+0 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(run.Has("Give reward"));
    EXPECT_TRUE(run.Has("inspect RewardPopup active false"));
    EXPECT_TRUE(run.Has("inspect HintCountText text x3"));
}

TEST_F(AdsRun, AFailedLoadIsRetriedEveryThirtySecondsNoFaster) {
    // 960 frames of 0.1 s make 96 s. Loads start near 0, 31, 62 and 93 s and fail a second later,
    // the last near 94 s, so four loads and four failures fit; a fifth load would come near 124 s.
    GlimwiseRun run =
        RunGlimwise("--headless " + DataArg() + " --trace --dt 0.1 --frames 960 --ads " +
                    Quote(kSdk + "no_fill.json"));
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* format : {"rewarded", "interstitial"}) {
        SCOPED_TRACE(format);
        // Each load fails after the profile's second; the next one follows 30 s later.
        auto loads = run.Events("ad", std::string("load ") + format);
        auto failures = run.Events("ad", std::string("load-failed ") + format);
        ASSERT_EQ(loads.size(), 4u);
        ASSERT_GE(failures.size(), 3u);
        // Load i is measured from failure i - 1, which is why three failures are enough for four
        // loads. The tolerance leaves room for one 0.1 s frame of rounding.
        for (size_t i = 1; i < loads.size(); ++i)
            EXPECT_NEAR(loads[i].t - failures[i - 1].t, 30.0, 0.15);
    }
    EXPECT_EQ(Count(run, "[info] Rewarded Ad failed to load: Code: 3, Message: No fill."), 4);
    EXPECT_EQ(Count(run,
                    "[error] interstitial ad failed to load an ad with error : Code: 3, "
                    "Message: No fill."),
              4);
    EXPECT_EQ(Count(run, "[info] Loading banner Ad!!"), 1);  // the next screen tries again
}

TEST_F(AdsRun, EveryScreenGetsAFreshBannerAndOneBannerStays) {
    // A copy of the content with two screens that lead to each other.
    const std::string content = Path("content");
    // The test replaces the scene list and adds scenes, so it works on a copy and leaves the built
    // content alone for the other tests.
    std::filesystem::copy(GLIMWISE_BUILT_CONTENT, content,
                          std::filesystem::copy_options::recursive);
    Write("content/scenes.json", R"({"scenes": ["Home", "Away"]})");
    // Builds a scene whose button opens `to`, which is spliced into the JSON unescaped. Only the
    // start-up scene carries the GDPR object, so its start-up runs again whenever that scene is
    // entered. The object list stays open until the return, so that this object can be added.
    auto screen = [](const std::string& to, bool startUp) {
        std::string s = R"({"objects": [
            {"id": "cam", "name": "Main Camera", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Camera", "main": true, "orthographic": true, "size": 5}]},
            {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
            {"id": "go", "name": "GoButton", "parent": "canvas", "components": [
              {"type": "LayoutRect", "sizeDelta": [200, 80]}, {"type": "UIImage"},
              {"type": "SceneLink", "sceneName": ")" +
                        to + R"("},
              {"type": "Button", "onClick": [{"target": {"ref": "go", "component": "SceneLink"},
                "method": "Open"}]}]},
            {"id": "banner", "name": "BannerScript", "components": [{"type": "BannerScript"}]})";
        if (startUp) s += R"(, {"id": "gdpr", "name": "GDPR", "components": [{"type": "GDPR"}]})";
        return s + "]}";
    };
    Write("content/scenes/Home.json", screen("Away", true));
    Write("content/scenes/Away.json", screen("Home", false));
    // Clicks at 2, 4 and 6 s go Home, Away, Home, Away.
    GlimwiseRun run = RunGlimwise(
        "--headless --content " + Quote(content) + " " + DataArg() + " --trace --script " +
        Quote(Write("run.script",
                    "2 click-button GoButton\n"
                    "+2 click-button GoButton\n+2 click-button GoButton\n+2 quit\n")));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> pair = {"[info] Destroying banner Ad\n",
                                           "[info] Creating banner view\n",
                                           "[info] Loading banner Ad!!\n"};
    // The start; one per screen change (three); and the start-up again on the way back home,
    // which subscribes no second replacement for the next change.
    EXPECT_EQ(Count(run, pair[0]), 4);
    // Creations add up as 1 at the start, 1 on reaching Away, 2 on returning Home (the change and
    // the start-up) and 1 on the last change. Each but the first destroys a banner beforehand,
    // hence four destroyed.
    EXPECT_EQ(Count(run, pair[1]), 5);
    size_t from = run.output.find("scene-loaded Away");
    ASSERT_NE(from, std::string::npos);
    for (int load = 0; load < 2; ++load) {
        for (const std::string& line : pair) {
            size_t at = run.output.find(line, from);
            ASSERT_NE(at, std::string::npos) << line;
            // `from` stays on the line just matched. The next line sought is a different one, so
            // the search still moves forward, and the second round must find a whole new destroy,
            // create and load.
            from = at;
        }
    }
    // Every banner but the last was destroyed before the next: one stays on screen.
    EXPECT_EQ(run.Events("ad", "create banner").size(), 5u);
    auto traces = run.traces;
    int onScreen = 0, most = 0;
    for (auto& t : traces) {
        if (t.event != "ad") continue;
        if (t.args.rfind("create banner", 0) == 0) ++onScreen;
        if (t.args.rfind("destroy banner", 0) == 0) --onScreen;
        // The peak is taken after every event, so order matters: destroy then create goes 1, 0, 1,
        // while create first would reach 2 and fail the test.
        most = std::max(most, onScreen);
    }
    EXPECT_EQ(most, 1);
    EXPECT_TRUE(run.Has("[info] Banner view loaded an ad"));
}

// Three bad inputs, two profiles and one script step, must all end with status 2 and a message
// that tells the user what to mend.
TEST_F(AdsRun, ABadProfileExitsTwoNamingTheFileAndThePath) {
    const std::string ads = Write("ads.json", R"({"rewarded": {"viewer": "stare"}})");
    GlimwiseRun run = RunGlimwise("--headless " + DataArg() + " --ads " + Quote(ads));
    EXPECT_EQ(run.status, 2);
    // Write gives back the path that was passed on the command line, and the message must repeat
    // it along with the place inside the JSON.
    EXPECT_TRUE(run.Has(ads + ", at $.rewarded.viewer: expected one of")) << run.output;
    const std::string consent = Write("consent.json", R"({"formRequired": 1})");
    run = RunGlimwise("--headless " + DataArg() + " --consent " + Quote(consent));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.Has(consent + ", at $.formRequired")) << run.output;
    // The script itself is well formed; the step fails when it is played, because nothing has
    // opened an advert by 1 s.
    run = RunGlimwise("--headless " + DataArg() + " --script " +
                      Quote(Write("s.script", "1 ad close\n")));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.Has("no advert is on screen")) << run.output;
}

}  // namespace
