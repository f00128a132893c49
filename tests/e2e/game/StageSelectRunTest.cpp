// The stage select screen played headless by script against the built content, with the
// progress a player would have after clearing stage 4.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

class StageSelectRun : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& prefs, const std::string& script) {
        Write("data/prefs.json", prefs);
        return RunGlimwise("--headless --scene StageSelect " + DataArg() +
                           " --trace --screen 1080x1920 --script " +
                           Quote(Write("select.script", script)));
    }
    nlohmann::json Prefs() const { return nlohmann::json::parse(Read("data/prefs.json")); }
};

}  // namespace

TEST_F(StageSelectRun, FiveUnlockedSelectThenStartStageOne) {
    GlimwiseRun run = Play(R"({"ints": {"LAST_UNLOCKED_STAGE": 5}})",
                           "# the locked 6, then 2 to 5 and 1 selected, and 1 started\n"
                           "0.2 click-button StageButton6\n"
                           "0.5 click-button StageButton2\n"
                           "+0.3 click-button StageButton3\n"
                           "+0.3 click-button StageButton4\n"
                           "+0.3 click-button StageButton5\n"
                           "+0.3 click-button StageButton1\n"
                           "+0.3 click-button StageButton1\n"
                           "+0.2 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // Every press of 1 to 5 answers with a click (5 and the stages after 1 are not built yet,
    // so they are selected rather than started); the start is the sixth. One save, with it;
    // what the next screens save afterwards is theirs.
    auto clicks = run.Events("fx", "click audio/fx/click.wav");
    ASSERT_GE(clicks.size(), 6u) << run.output;
    EXPECT_GE(clicks[0].t, 0.5) << "the locked button 6 answered";
    const int startFrame = clicks[5].frame;
    int savesAtStart = 0;
    for (const auto& save : run.Events("prefs-save")) {
        EXPECT_GE(save.frame, startFrame) << "saved before the start";
        if (save.frame == startFrame) ++savesAtStart;
    }
    EXPECT_EQ(savesAtStart, 1) << run.output;
    // The announce screen is asked for whether or not this build lists it.
    EXPECT_TRUE(run.Events("scene-loaded", "StageAnnounceScene").size() == 1 ||
                run.Has("[error] scene 'StageAnnounceScene' is not in the scene list"))
        << run.output;

    const nlohmann::json prefs = Prefs();
    EXPECT_EQ(prefs["ints"]["CURRENT_STAGE"], 1);
    EXPECT_EQ(prefs["ints"]["NEXT_STAGE_INDEX"], 1);
    EXPECT_EQ(prefs["ints"]["LAST_UNLOCKED_STAGE"], 5);
    EXPECT_EQ(prefs["strings"]["LAST_GAME_SCENE"], "Stage1");
}

TEST_F(StageSelectRun, TamperedProgressStillOpensStageOne) {
    for (const char* stored : {R"({"ints": {"LAST_UNLOCKED_STAGE": -2147483648}})",
                               R"({"strings": {"LAST_UNLOCKED_STAGE": "../../etc"}})"}) {
        GlimwiseRun run = Play(stored, "0.5 click-button StageButton1\n+0.2 quit\n");
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_FALSE(run.Events("prefs-save").empty()) << stored << "\n" << run.output;
        EXPECT_NEAR(run.Events("prefs-save")[0].t, 0.5, 0.05) << stored;  // the tap
        EXPECT_EQ(Prefs()["ints"]["NEXT_STAGE_INDEX"], 1) << stored;
    }
}
