// Misses on Stage 1, played headless by script against the built content.
#include <gtest/gtest.h>

#include <string>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

class Stage1MissRun : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& name, const std::string& script) {
        return RunGlimwise("--headless --scene Stage1 " + DataArg() +
                           " --fake-clock --seed 7 --trace --screen 1080x1920 --script " +
                           Quote(Write(name, script)));
    }
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(Stage1MissRun, ThreeTapsOnEmptyPictureEndTheStage) {
    // Screen points of empty picture (the camera shows 100 pixels a unit, centred).
    GlimwiseRun run = Play("misses.script",
                           "0.5 tap 540 960\n+0.6 tap 300 400\n+0.6 tap 800 1400\n"
                           "+1 tap 540 960\n+0.2 tap-object Key\n"
                           "+0.5 click-button GameOverRetryButton\n+0.5 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;

    auto wrong = run.Events("fx", "wrong audio/fx/wrong.wav");
    ASSERT_EQ(wrong.size(), 3u) << run.output;
    EXPECT_EQ(Count(run.output, "[info] ❌ ミスクリック"), 3);
    const char* hearts[] = {"Heart1", "Heart2", "Heart3"};
    for (int i = 0; i < 3; ++i) {
        auto lost = run.Events("active", std::string(hearts[i]) + " false");
        ASSERT_EQ(lost.size(), 1u) << hearts[i];
        EXPECT_EQ(lost[0].frame, wrong[static_cast<size_t>(i)].frame);
    }
    auto popup = run.Events("active", "GameOverPopup true");
    auto failed = run.Events("fx", "failed audio/fx/failed.wav");
    ASSERT_EQ(popup.size(), 1u);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NEAR(popup[0].t - wrong[2].t, 0.5, 0.02);
    EXPECT_EQ(failed[0].frame, popup[0].frame);

    // The popup takes every tap: no fourth miss, no find behind it; Retry plays again.
    EXPECT_TRUE(run.Events("fx", "right ").empty());
    // Retry goes through the end-of-stage navigation: counted, and kept to continue from.
    EXPECT_EQ(run.Events("fx", "click audio/fx/click.wav").size(), 1u);
    EXPECT_NE(Read("data/prefs.json").find("\"LAST_GAME_SCENE\": \"Stage1\""), std::string::npos)
        << Read("data/prefs.json");
    EXPECT_NE(Read("data/prefs.json").find("\"AD_COUNTER\": 1"), std::string::npos);
    auto loads = run.Events("scene-loaded", "Stage1 1");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_GT(loads[1].t, popup[0].t);
}

TEST_F(Stage1MissRun, ATapThatFindsATargetIsNeverAlsoAMiss) {
    // A quick tap (released while the key is still shown) and a long press (the apple is
    // gone by its release).
    GlimwiseRun run = Play("finds.script",
                           "0.5 tap-object Key\n+0.5 down 690 1350\n+0.4 up 690 1350\n"
                           "+0.5 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Events("active", "Key false").size(), 1u);
    EXPECT_EQ(run.Events("active", "Apple false").size(), 1u);
    EXPECT_EQ(run.Events("fx", "right ").size(), 2u);
    EXPECT_TRUE(run.Events("fx", "wrong ").empty()) << run.output;
    EXPECT_FALSE(run.Has("ミスクリック"));
    EXPECT_TRUE(run.Events("active", "Heart1 false").empty());
}

TEST_F(Stage1MissRun, NoMissCountsWhileAHintShows) {
    GlimwiseRun run = Play("hint.script",
                           "0.5 click-button HintButton\n+0.5 tap 540 960\n+0.5 tap 300 400\n"
                           "+0.5 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The spotlight is up from the press to the end, and lets the taps through to the picture.
    auto shown = run.Events("active", "HintOverlay true");
    ASSERT_EQ(shown.size(), 1u) << run.output;
    for (auto& hidden : run.Events("active", "HintOverlay false"))
        EXPECT_LT(hidden.frame, shown[0].frame);
    EXPECT_TRUE(run.Events("fx", "wrong ").empty()) << run.output;
    EXPECT_FALSE(run.Has("ミスクリック"));
    EXPECT_TRUE(run.Events("active", "Heart1 false").empty());
}

TEST_F(Stage1MissRun, PanningAndZoomingThePictureAreNoMisses) {
    // A drag at the fitted zoom, the wheel in, a drag that comes back, a pinch.
    GlimwiseRun run = Play("gestures.script",
                           "0.5 drag 540 960 700 1100\n+0.5 wheel 3\n+0.3 drag 540 960 540 700\n"
                           "+0.5 drag 400 900 600 900\n+0.5 drag 600 900 400 900\n"
                           "+0.5 pinch 440 960 640 960 200\n+0.5 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Events("fx", "wrong ").empty()) << run.output;
    EXPECT_FALSE(run.Has("ミスクリック"));
    EXPECT_TRUE(run.Events("active", "Heart1 false").empty());
}
