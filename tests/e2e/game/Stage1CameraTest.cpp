// Stage 1's camera played headless: wheel, pinch, zoom buttons and drags, judged by the
// "camera X Y SIZE" trace lines against the picture's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

struct View {
    double t = 0;
    float x = 0, y = 0, size = 0;
};

class Stage1Camera : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& script, const std::string& extra = "") {
        return RunGlimwise("--headless --scene Stage1 " + DataArg() +
                           " --fake-clock --seed 7 --trace --screen 1080x1920 " + extra +
                           " --script " + Quote(Write("camera.script", script)));
    }
    static std::vector<View> Views(const GlimwiseRun& run) {
        std::vector<View> out;
        for (auto& line : run.Events("camera")) {
            View v{line.t};
            EXPECT_EQ(std::sscanf(line.args.c_str(), "%f %f %f", &v.x, &v.y, &v.size), 3)
                << line.args;
            out.push_back(v);
        }
        return out;
    }
    // The last view at or before time t.
    static View At(const std::vector<View>& views, double t) {
        View last;
        for (const View& v : views)
            if (v.t <= t + 1e-9) last = v;
        return last;
    }
};

// The picture is 10.8 x 14.4 world units; on a 1080 x 1920 screen the camera is fitted to
// its width (size 9.6) and may zoom in to 0.4 of that.
constexpr float kAspect = 1080.0f / 1920.0f;
constexpr float kFitted = 9.6f, kClosest = 9.6f * 0.4f;

}  // namespace

TEST_F(Stage1Camera, ZoomAndPanStayInsideThePictureAndTapsStillFindTargets) {
    GlimwiseRun run = Play(
        "0.5 move 540 1000\n"
        "+0.1 wheel 30\n"                   // 3 world units closer
        "+0.2 drag 540 1000 1040 1000\n"    // to the picture's left edge
        "+0.3 drag 540 1000 -500 -300\n"    // then as far right and up as it goes
        "+0.3 drag 540 150 540 900\n"       // starts on the target list: no pan
        "+0.3 tap-object Apple\n"           // a target found after zooming and panning
        "+0.3 click-button ZoomInButton\n"  // 6.6 -> 5.4
        "+0.2 click-button ZoomInButton\n"  // -> 4.2
        "+0.2 click-button ZoomInButton\n"  // -> the closest
        "+0.3 down 300 800\n+0.05 move 305 804\n+0.05 up 305 804\n"  // a wobbly tap
        "+0.3 tap-object Teapot\n"
        "+0.3 pinch 440 1000 640 1000 -150\n"  // fingers together: 1.5 out
        "+0.5 click-button ZoomOutButton\n"
        "+0.5 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<View> views = Views(run);
    ASSERT_FALSE(views.empty()) << run.output;

    // Every view stays inside the picture and the zoom limits.
    for (const View& v : views) {
        SCOPED_TRACE(std::to_string(v.t));
        EXPECT_GE(v.size, kClosest - 1e-3f);
        EXPECT_LE(v.size, kFitted + 1e-3f);
        float maxX = std::max(0.0f, 5.4f - v.size * kAspect);
        float maxY = std::max(0.0f, 7.2f - v.size);
        EXPECT_LE(std::abs(v.x), maxX + 1e-3f);
        EXPECT_LE(std::abs(v.y), maxY + 1e-3f);
    }

    View start = views.front();  // fitted to the width, centred
    EXPECT_NEAR(start.size, kFitted, 1e-3f);
    EXPECT_NEAR(start.x, 0, 1e-3f);
    View wheeled = At(views, 0.65);
    EXPECT_NEAR(wheeled.size, 6.6f, 1e-3f);
    View left = At(views, 0.99);
    EXPECT_NEAR(left.x, -(5.4f - 6.6f * kAspect), 1e-3f);
    View corner = At(views, 1.29);
    EXPECT_NEAR(corner.x, 5.4f - 6.6f * kAspect, 1e-3f);
    EXPECT_NEAR(corner.y, 7.2f - 6.6f, 1e-3f);
    View afterList = At(views, 1.59);
    EXPECT_EQ(afterList.t, corner.t);  // the drag over the list moved nothing

    EXPECT_NEAR(At(views, 2.1).size, 5.4f, 1e-3f);
    EXPECT_NEAR(At(views, 2.55).size, kClosest, 1e-3f);
    EXPECT_EQ(At(views, 2.95).t, At(views, 2.6).t);  // the wobbly tap did not pan
    EXPECT_NEAR(At(views, 3.7).size, kClosest + 1.5f, 1e-2f);
    EXPECT_NEAR(views.back().size, kClosest + 1.5f + 1.2f, 1e-2f);

    // Both targets were found by their taps; the three button presses and the zoom-out
    // played "click".
    auto rights = run.Events("fx", "right ");
    EXPECT_EQ(rights.size(), 2u) << run.output;
    EXPECT_EQ(run.Events("active", "Apple false").size(), 1u);
    EXPECT_EQ(run.Events("active", "Teapot false").size(), 1u);
    EXPECT_EQ(run.Events("fx", "click audio/fx/click.wav").size(), 4u);
}

TEST_F(Stage1Camera, TheBarsSitInsideTheSafeAreaAboveTheBanner) {
    // A 120 px notch at the top and a 60 px gesture bar at the bottom move both bars in:
    // the list's first entry and the List button are where these taps land only then.
    const std::string taps = "0.5 tap 119 300\n+0.5 tap 930 1700\n+0.5 quit\n";
    GlimwiseRun inside = Play(taps, "--safe-area 0,60,1080,1740");
    ASSERT_EQ(inside.status, 0) << inside.output;
    EXPECT_EQ(inside.Events("active", "HorizontalPanelTooltip true").size(), 1u) << inside.output;
    EXPECT_EQ(inside.Events("active", "VerticalPanel true").size(), 1u);

    GlimwiseRun whole = Play(taps);  // the whole screen is safe: the bars sit at its edges
    ASSERT_EQ(whole.status, 0) << whole.output;
    EXPECT_TRUE(whole.Events("active", "HorizontalPanelTooltip true").empty());
    EXPECT_TRUE(whole.Events("active", "VerticalPanel true").empty());
}
