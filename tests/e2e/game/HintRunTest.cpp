// The hints of stage 1 played headless by script against the built content: three hints
// spotlight remaining targets, the fourth press opens the reward popup, and the count is
// still spent after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

const char* kTargets[] = {"Key",    "Apple", "AlarmClock", "Umbrella",
                          "Teapot", "Book",  "Guitar",     "Glasses"};
constexpr const char* kChosen = "[info] ShowHint: 正解は ";

std::vector<double> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> out;
    for (std::string word; in >> word;) {
        try {
            out.push_back(std::stod(word));
        } catch (...) {
        }
    }
    return out;
}

class HintRun : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& name, const std::string& script) {
        return RunGlimwise("--headless --scene Stage1 " + DataArg() +
                           " --fake-clock --seed 7 --trace --screen 1080x1920 --script " +
                           Quote(Write(name, script)));
    }
    // Presses the hint button once per known target and taps that target; with `more`, one
    // more press. Every press is followed by a look at the overlay, the counter and the targets.
    static std::string Script(const std::vector<std::string>& known, bool more) {
        std::string s;
        auto press = [&] {
            s += "+0.5 click-button HintButton\n+0.4 inspect HintOverlay\n+0 inspect "
                 "HintCountText\n";
            for (const char* t : kTargets) s += std::string("+0 inspect ") + t + "\n";
        };
        for (const std::string& t : known) {
            press();
            s += "+0 tap-object " + t + "\n";
        }
        if (more) press();
        return s + "+0.5 quit\n";
    }
    static std::vector<std::string> Chosen(const GlimwiseRun& run) {
        std::vector<std::string> out;
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kChosen, 0) == 0)
                out.push_back(line.substr(std::string(kChosen).size()));
        return out;
    }
};

}  // namespace

TEST_F(HintRun, ThreeHintsSpotlightRemainingTargetsThenTheRewardPopupAndTheCountIsKept) {
    // The choice is random (seeded): learn each hinted target by playing up to it.
    std::vector<std::string> hinted;
    for (int round = 0; round < 3; ++round) {
        GlimwiseRun probe = Play("probe.script", Script(hinted, true));
        ASSERT_EQ(probe.status, 0) << probe.output;
        auto chosen = Chosen(probe);
        ASSERT_EQ(chosen.size(), hinted.size() + 1) << probe.output;
        hinted.push_back(chosen.back());
        std::filesystem::remove(Path("data/prefs.json"));  // a first run again
    }

    std::string script = Script(hinted, true);
    script.erase(script.rfind("+0.5 quit"));
    script +=
        "+0.5 click-button RewardButton\n+0.3 inspect RewardPopup\n"
        "+0 click-button RewardCloseButton\n+0.3 inspect RewardPopup\n+0 quit\n";
    GlimwiseRun run = Play("hints.script", script);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(Chosen(run), hinted);  // the same choices as the rounds that learnt them

    auto counts = run.Events("inspect", "HintCountText text ");
    ASSERT_EQ(counts.size(), 4u);
    const char* expected[] = {"x2", "x1", "x0", "x0"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(counts[i].args, std::string("HintCountText text ") + expected[i]);

    auto overlayShown = run.Events("inspect", "HintOverlay active ");
    auto centres = run.Events("inspect", "HintOverlay param _MaskCenter ");
    ASSERT_EQ(overlayShown.size(), 4u);
    ASSERT_EQ(centres.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(hinted[i]);
        EXPECT_EQ(overlayShown[i].args, "HintOverlay active true self true");
        for (size_t j = 0; j < i; ++j) EXPECT_NE(hinted[i], hinted[j]);  // a remaining one
        // Where the target is on screen at the same moment, and where the hole is.
        auto at = run.Events("inspect", hinted[i] + " screen ");
        ASSERT_GT(at.size(), i);
        std::vector<double> point = Numbers(at[i].args), centre = Numbers(centres[i].args);
        ASSERT_EQ(point.size(), 2u);
        ASSERT_EQ(centre.size(), 4u);
        EXPECT_NEAR(centre[0] * 1080, point[0], 1.0);
        EXPECT_NEAR(centre[1] * 1920, point[1], 1.0);
        EXPECT_EQ(run.Events("active", hinted[i] + " false").size(), 1u);  // found
    }
    EXPECT_EQ(overlayShown[3].args, "HintOverlay active false self false");
    EXPECT_EQ(run.Events("fx", "click audio/fx/click.wav").size(), 4u);  // three hints, the reward

    // The fourth press: the popup with its sound; the reward button answers, the close closes.
    auto popup = run.Events("active", "RewardPopup true");
    auto swish = run.Events("fx", "swish_open ");
    ASSERT_EQ(popup.size(), 1u);
    ASSERT_EQ(swish.size(), 1u);
    EXPECT_EQ(popup[0].frame, swish[0].frame);
    EXPECT_GT(popup[0].frame, counts[2].frame);
    EXPECT_TRUE(run.Has("[info] Rewarded ad not ready"));
    auto popupSeen = run.Events("inspect", "RewardPopup active ");
    ASSERT_EQ(popupSeen.size(), 2u);
    EXPECT_EQ(popupSeen[0].args, "RewardPopup active true self true");
    EXPECT_EQ(popupSeen[1].args, "RewardPopup active false self false");
    EXPECT_EQ(run.Events("fx", "swish_close ").size(), 1u);
    EXPECT_EQ(run.Events("fx", "close ").size(), 1u);
    EXPECT_NE(Read("data/prefs.json").find("\"HintCount\": 0"), std::string::npos);

    // A new run on the same data: still none left.
    GlimwiseRun again = Play("again.script",
                             "0.5 inspect HintCountText\n+0 click-button HintButton\n"
                             "+0.3 inspect RewardPopup\n+0 quit\n");
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_EQ(again.Events("inspect", "HintCountText text ").size(), 1u);
    EXPECT_EQ(again.Events("inspect", "HintCountText text ")[0].args, "HintCountText text x0");
    EXPECT_EQ(again.Events("inspect", "RewardPopup active true").size(), 1u);
    EXPECT_EQ(again.Events("fx", "swish_open ").size(), 1u);
    EXPECT_TRUE(Chosen(again).empty());
}
