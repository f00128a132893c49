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
                           "# a stage not built yet, then stage 1 chosen and started\n"
                           "0.5 click-button StageButton3\n"
                           "+0.5 click-button StageButton1\n"
                           "+0.5 click-button StageButton1\n"
                           "+1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("[info] StageSelectController: Stage3 is not in the scene list yet"));
    // Select 3, select 1, start 1: each with a click; one save, after the third press.
    auto clicks = run.Events("fx", "click audio/fx/click.wav");
    auto saves = run.Events("prefs-save");
    ASSERT_EQ(clicks.size(), 3u) << run.output;
    ASSERT_EQ(saves.size(), 1u) << run.output;
    EXPECT_EQ(saves[0].frame, clicks[2].frame);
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
        GlimwiseRun run = Play(stored, "0.5 click-button StageButton1\n+1 quit\n");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.Events("prefs-save").size(), 1u) << stored << "\n" << run.output;
        EXPECT_EQ(Prefs()["ints"]["NEXT_STAGE_INDEX"], 1) << stored;
    }
}
