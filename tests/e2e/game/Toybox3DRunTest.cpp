// The room built from boxes, played headless by script: reached from the demo scene, then
// orbited, zoomed and panned while its four targets are found by tapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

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
# orbit with a finger at the room's touch speed of 0.2 degrees a pixel: 215 px left turns the
# yaw from 28 to -15 degrees, 100 px up lowers the pitch by 20
+0.3 down 550 1400
+0.05 move 443 1450
+0.05 move 335 1500
+0.1 up 335 1500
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

namespace {

// The six numbers of an "orbit" line: distance, yaw, pitch, target x, y, z.
std::vector<double> OrbitView(const testsupport::TraceLine& line) {
    std::vector<double> v;
    std::istringstream in(line.args);
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// A word's number after `key` in an inspect line ("param _MaskCenter X Y ...", "screen X Y").
std::vector<double> Numbers(const std::string& args, const std::string& key) {
    std::vector<double> v;
    size_t at = args.find(key);
    if (at == std::string::npos) return v;
    std::istringstream in(args.substr(at + key.size()));
    for (double x; v.size() < 2 && in >> x;) v.push_back(x);
    return v;
}

const char* kTouchPlay = R"(# a tap on the floor in front of the table is a miss
0.5 tap 540 300
# pinch 200 px wider: 3 units closer; two fingers 200 px to the right pan the target
+0.5 pinch 440 1000 640 1000 200
+0.5 two-finger-drag 440 1000 640 1000 200 0
# the hint (the seed picks the puzzle cube) lights the cube's middle
+0.5 click-button HintButton
+0.5 inspect HintOverlay
+0 inspect PuzzleCube
+0.5 quit
)";

}  // namespace

TEST_F(Toybox3DRun, TouchPinchAndTwoFingerPanMoveTheViewAHintLightsATargetAndAMissCostsAHeart) {
    GlimwiseRun run = Play("Toybox3D", kTouchPlay);
    ASSERT_EQ(run.status, 0) << run.output;

    ASSERT_EQ(run.Events("fx", "wrong ").size(), 1u) << run.output;
    EXPECT_EQ(run.Events("active", "Heart1 false").size(), 1u);
    EXPECT_TRUE(run.Events("active", "Heart2 false").empty());
    EXPECT_TRUE(run.Events("active", "GameOverPopup true").empty());

    auto views = run.Events("orbit");
    ASSERT_GE(views.size(), 3u) << run.output;
    const std::vector<double> first = OrbitView(views.front());
    ASSERT_EQ(first.size(), 6u);
    EXPECT_NEAR(first[0], 9, 1e-3);
    double nearest = first[0], furthestLeft = first[3];
    bool pannedLevel = true;
    for (const auto& line : views) {
        std::vector<double> v = OrbitView(line);
        ASSERT_EQ(v.size(), 6u) << line.args;
        nearest = std::min(nearest, v[0]);
        furthestLeft = std::min(furthestLeft, v[3]);
        pannedLevel = pannedLevel && std::fabs(v[4] - 1.5) < 1e-3;
        // Touches orbit nothing here: the pinch and the pan leave the angles alone.
        EXPECT_NEAR(v[1], 10, 1e-2) << line.args;
        EXPECT_NEAR(v[2], 28, 1e-2) << line.args;
    }
    EXPECT_NEAR(nearest, 6, 1e-3);
    EXPECT_NEAR(furthestLeft, -0.985, 0.02)
        << "fingers right pull the view along: the target goes left";
    EXPECT_TRUE(pannedLevel);
    const std::vector<double> last = OrbitView(views.back());
    EXPECT_NEAR(last[0], 6, 1e-3);
    EXPECT_NEAR(last[3], 0, 1e-3) << "the target springs back when the fingers lift";
    EXPECT_NEAR(last[5], 0.4, 1e-3);

    EXPECT_TRUE(run.Has("ShowHint: 正解は PuzzleCube")) << run.output;
    EXPECT_EQ(run.Events("active", "HintOverlay true").size(), 1u);
    std::vector<double> centre, cube;
    for (const auto& line : run.Events("inspect", "HintOverlay param _MaskCenter"))
        centre = Numbers(line.args, "_MaskCenter");
    for (const auto& line : run.Events("inspect", "PuzzleCube screen"))
        cube = Numbers(line.args, "screen");
    ASSERT_EQ(centre.size(), 2u) << run.output;
    ASSERT_EQ(cube.size(), 2u) << run.output;
    EXPECT_NEAR(centre[0] * 1080, cube[0], 1.0);
    EXPECT_NEAR(centre[1] * 1920, cube[1], 1.0);
}
