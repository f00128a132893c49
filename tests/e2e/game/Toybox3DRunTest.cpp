// The room built from boxes, played headless by script: reached from the demo scene, then
// orbited, zoomed and panned while its four targets are found by tapping.
#include <gtest/gtest.h>

#include <string>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

class Toybox3DRun : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& scene, const std::string& script) {
        return RunGlimwise("--headless --scene " + scene + " " + DataArg() +
                           " --fake-clock --seed 7 --trace --screen 1080x1920 --script " +
                           Quote(Write("play.script", script)));
    }
};

// At 1080x1920 the first view shows the car and the gift box; the puzzle cube stands under
// the table (the table top takes a tap at it from above) and the robot sits on the shelf
// off to the left.
const char* kPlay = R"(# from the demo scene
0.3 click-button Toybox3DButton
1.0 tap-object ToyCar
+0.5 tap-object PuzzleCube
# zoom in and out with the wheel
+0.5 wheel 2
+0.2 wheel -2
# pan with the middle button (the drag also turns the stored yaw by 18 degrees, which the
# next orbit shows); the target springs back on release
+0.3 move 540 1400
+0.1 hold middle
+0.05 move 545 1400
+0.05 move 550 1400
+0.1 release middle
# orbit: 24 px left turns the yaw from 28 to -15 degrees, 100 px up lowers the pitch by 20
+0.3 down 550 1400
+0.05 move 538 1450
+0.05 move 526 1500
+0.1 up 526 1500
+0.5 tap-object PuzzleCube
+0.5 tap-object Robot
+0.5 tap-object GiftBox
+3 quit
)";

}  // namespace

TEST_F(Toybox3DRun, OrbitingRevealsTheLastTargetsAndFindingThemAllClearsTheRoom) {
    GlimwiseRun run = Play("Demo", kPlay);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Events("scene-loaded", "Toybox3D ").size(), 1u) << run.output;

    auto rights = run.Events("fx", "right ");
    ASSERT_EQ(rights.size(), 4u) << run.output;
    // The first tap at the puzzle cube lands on the table top: the car is the only find
    // before the orbit, and every find after it comes after the drag.
    EXPECT_LT(rights[0].t, 1.5);
    for (size_t i = 1; i < rights.size(); ++i) EXPECT_GT(rights[i].t, 3.0) << i;
    for (const char* t : {"ToyCar", "PuzzleCube", "Robot", "GiftBox"})
        EXPECT_EQ(run.Events("active", std::string(t) + " false").size(), 1u) << t;

    auto win = run.Events("fx", "win ");
    auto panel = run.Events("active", "StageClearPanel true");
    ASSERT_EQ(win.size(), 1u) << run.output;
    ASSERT_EQ(panel.size(), 1u) << run.output;
    EXPECT_EQ(win[0].frame, rights.back().frame);
    EXPECT_GT(panel[0].t, win[0].t);
}

TEST_F(Toybox3DRun, OpensByNameAndATapOnTheScenerySpinsNothingAndFindsNothing) {
    GlimwiseRun run = Play("Toybox3D", "0.5 tap 540 1400\n+0.5 tap-object TableTop\n+1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Events("scene-loaded", "Toybox3D ").size(), 1u);
    EXPECT_TRUE(run.Events("fx", "right ").empty()) << run.output;
    EXPECT_TRUE(run.Events("active", "StageClearPanel true").empty());
}
