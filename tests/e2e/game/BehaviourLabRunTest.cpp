// The behaviour lab played headless by script against the built content, judged by the trace
// and the lab's log lines.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

class BehaviourLabRun : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& script) {
        return RunGlimwise("--headless --scene BehaviourLab " + DataArg() +
                           " --fake-clock --seed 3 --trace --screen 1080x1920 --script " +
                           Quote(Write("lab.script", script)));
    }
    // The lab's own log lines ("Lab: ..."), in order.
    static std::vector<std::string> LabLines(const GlimwiseRun& run) {
        std::vector<std::string> out;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("[info] Lab: ", 0) == 0) out.push_back(line.substr(12));
        return out;
    }
    static std::vector<double> Times(const std::vector<testsupport::TraceLine>& events) {
        std::vector<double> out;
        for (const auto& e : events) out.push_back(e.t);
        return out;
    }
    // Within a frame or so: `slack` more for runs that add up frame times.
    static void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want,
                            double slack = 0.02) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], slack) << i;
    }
};

}  // namespace

TEST_F(BehaviourLabRun, TheDialogPlaysLineByLineKeepsItsLineAcrossALanguageChangeAndEnds) {
    GlimwiseRun run = Play(
        "0.5 click-button DialogPanel\n"
        "+0.3 click-button LanguageButton\n"
        "+0.3 click-button DialogPanel\n"
        "+0.3 click-button DialogPanel\n"
        "+0.5 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LabLines(run), (std::vector<std::string>{"dialog line 0 English", "dialog opened",
                                                       "dialog line 1 English",
                                                       "dialog line 2 Japanese", "dialog closed"}));
    EXPECT_EQ(nlohmann::json::parse(Read("data/GlobalSettingConfig.json"))["CurrentLanguage"],
              "Japanese");
    auto closed = run.Events("active", "DialogPanel false");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NEAR(closed[0].t, 1.4, 0.02);
}

TEST_F(BehaviourLabRun, EveryBehaviourAnswersItsTapsAndTimersAndTheLabClears) {
    GlimwiseRun run = Play(
        "0.2 click-button DialogPanel\n"
        "+0.1 click-button DialogPanel\n"
        "+0.1 click-button DialogPanel\n"
        // the chest: a step at once, a tap in its lock-out, a step after a wait, a tap in that
        // step's lock-out, then the third step, which finds the crown
        "3.0 tap-object Chest\n"
        "3.2 tap-object Chest\n"
        "3.7 tap-object Chest\n"
        "4.4 tap-object Chest\n"
        "5.0 tap-object Chest\n"
        "6.0 tap-object Cat\n"
        "+0.5 tap-object Cat\n"
        "+0.5 tap-object Sign\n"
        "+0.5 tap-object Bell\n"
        "+0.5 tap-object Duck\n"
        "+0.5 tap-object Balloon\n"
        "+0.5 tap-object Key\n"
        "+3 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;

    // The chest's spark shows each step that ran: at once, after the 0.5 s wait, after 0.3 s.
    ExpectTimes(Times(run.Events("active", "ChestSpark")), {3.0, 4.2, 5.3});
    auto crown = run.Events("active", "Crown true");
    ASSERT_EQ(crown.size(), 1u);
    EXPECT_NEAR(crown[0].t, 5.3, 0.02);
    // Its effect grows for 0.8 s, waits 0.3 s and hides the crown.
    ExpectTimes(Times(run.Events("active", "Crown false")), {0, 5.3 + 0.8 + 0.3}, 0.06);

    // The cat blinks on its own from its first frame; each tap flips its hat.
    auto blinks = run.Events("active", "CatGlasses true");
    ASSERT_GE(blinks.size(), 4u);
    ExpectTimes({blinks[0].t, blinks[1].t, blinks[2].t}, {1.517, 3.217, 4.917});
    EXPECT_EQ(run.Events("active", "CatHat").size(), 2u);
    // The candle's timer flips its flame every 2 s.
    auto flame = Times(run.Events("active", "CandleFlame"));
    ASSERT_GE(flame.size(), 4u);
    ExpectTimes({flame[0], flame[1], flame[2]}, {2.017, 4.017, 6.017});

    EXPECT_EQ(run.Events("region-sound", "Bell audio/fx/swish_open.wav").size(), 1u);

    // Both targets found: the key's glow, the clear sequence, the key hidden after its effect.
    EXPECT_EQ(run.Events("fx", "right ").size(), 2u);
    auto keyGlow = run.Events("active", "KeyGlow true");
    ASSERT_EQ(keyGlow.size(), 1u);
    ExpectTimes(Times(run.Events("active", "Key false")), {keyGlow[0].t + 1.3}, 0.06);
    EXPECT_EQ(run.Events("active", "StageClearPanel true").size(), 1u);

    std::vector<std::string> lines = LabLines(run);
    auto count = [&](const std::string& what) {
        return std::count(lines.begin(), lines.end(), what);
    };
    EXPECT_EQ(count("chest step 1"), 1);
    EXPECT_EQ(count("chest step 2"), 1);
    EXPECT_EQ(count("chest step 3"), 1);
    EXPECT_EQ(count("crown effect done"), 1);
    EXPECT_EQ(count("cat tapped"), 2);
    EXPECT_EQ(count("duck wiggled"), 1);
    EXPECT_EQ(count("balloon popped"), 1);
    EXPECT_EQ(count("key effect done"), 1);
    EXPECT_GE(count("candle tick"), 4);
}

TEST_F(BehaviourLabRun, TwoTapsInOneWaitRunThatStepTwiceAndTheLoopComesRoundToTheCrown) {
    GlimwiseRun run = Play(
        "0.2 click-button DialogPanel\n"
        "+0.1 click-button DialogPanel\n"
        "+0.1 click-button DialogPanel\n"
        "3.0 tap-object Chest\n"
        "3.7 tap-object Chest\n"
        "3.8 tap-object Chest\n"
        // step 3 was skipped; the count is past the end and the loop starts again
        "5.0 tap-object Chest\n"
        "6.0 tap-object Chest\n"
        "7.3 tap-object Chest\n"
        "+2 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectTimes(Times(run.Events("active", "ChestSpark")), {3.0, 4.2, 4.3, 5.0, 6.5, 7.6});
    auto crown = run.Events("active", "Crown true");
    ASSERT_EQ(crown.size(), 1u);
    EXPECT_NEAR(crown[0].t, 7.6, 0.02);
}
