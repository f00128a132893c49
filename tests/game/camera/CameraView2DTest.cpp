// The 2D stage camera: limits, the overflow rule, pan and its clamping, wheel, pinch, the
// stop flag, the static switch and the zoom buttons.
#include <cmath>

#include "CameraFixture.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

using engine::Vector2;
using engine::Vector3;
using game::CameraView2D;

namespace {

// 1080 x 1920 screen over a 10.8 x 14.4 picture at size 4.8: a pixel is 0.005 world units,
// and the camera may go 2.7 units left and right and 2.4 up and down.
constexpr int kW = 1080, kH = 1920;
const nlohmann::json kPanAndZoom = {{"_enablePan", true}, {"_enableZoom", true}};
const Vector2 kMiddle{540, 960};

void ExpectAt(Vector3 p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, -10);
}

}  // namespace

TEST_F(CameraFixture, OverflowRuleLowersZoomMaxOnWideScreensNeverBelowNinetyPercent) {
    struct Case {
        int w, h;
        uint32_t texW;
        float zoomMin, zoomMax;
        float wantMin, wantMax;
    };
    for (const Case& c : {
             Case{2600, 1200, 1920, 2, 5.4f, 2, 4.86f},  // aspect 2.1667: 4.33 is under the floor
             Case{2040, 1200, 1920, 2, 5.4f, 2, 5.4f},   // aspect 1.7
             Case{1560, 1200, 1000, 2, 5.4f, 2, 5.4f + 0.4f / 0.4375f},  // narrower: raised
             Case{2600, 1200, 2600, 2, 5.4f, 2, 5.4f},       // the picture is as wide as the screen
             Case{2600, 1200, 1920, 5, 5.4f, 4.86f, 4.86f},  // zoomMin follows it down
         }) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " tex " +
                     std::to_string(c.texW));
        // The rule runs when the behaviour is created, on the configured limits.
        Build(c.w, c.h, c.texW, 1200, {{"zoomMin", c.zoomMin}, {"zoomMax", c.zoomMax}});
        EXPECT_NEAR(View().zoomMax, c.wantMax, 1e-4f);
        EXPECT_NEAR(View().zoomMin, c.wantMin, 1e-4f);
    }
}

TEST_F(CameraFixture, TheFirstFrameTakesTheLimitsFromTheStartSizeAndScreenChangesCompound) {
    Build(kW, kH, 1080, 1440, {{"zoomMin", 1}, {"zoomMax", 9}});
    scene.Step();
    EXPECT_FLOAT_EQ(View().zoomMax, 4.8f);
    EXPECT_FLOAT_EQ(View().zoomMin, 2.4f);
    EXPECT_FLOAT_EQ(Size(), 4.8f);

    // Turned to landscape, wider than the picture: 4.8 -> 4.32 (the floor), then again.
    engine::Screen::SetSize(2600, 1200);
    scene.Step();
    EXPECT_NEAR(View().zoomMax, 4.32f, 1e-4f);
    engine::Screen::SetSize(2601, 1200);
    scene.Step();
    EXPECT_NEAR(View().zoomMax, 4.32f * 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(Size(), 4.8f);  // the limits change, the view does not

    // A factor above 1 cannot put zoomMin above zoomMax.
    Build(kW, kH, 1080, 1440, {{"zoomInFactor", 1.5}});
    scene.Step();
    EXPECT_FLOAT_EQ(View().zoomMin, View().zoomMax);
}

TEST_F(CameraFixture, SetZoomLimitsOrdersItsArgumentsAndFitSizeFillsTheWidth) {
    Build(kW, kH, 1080, 1440);
    View().SetZoomLimits(6, 3);
    EXPECT_FLOAT_EQ(View().zoomMin, 3);
    EXPECT_FLOAT_EQ(View().zoomMax, 6);
    auto* picture = scene.Object("Picture").GetComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(View().CalculateFitSizeToSprite(picture), 9.6f);  // 10.8 / 0.5625 / 2
    EXPECT_FLOAT_EQ(View().CalculateFitSizeToSprite(nullptr), 4.8f);
}

TEST_F(CameraFixture, ADragKeepsThePressedPointUnderThePointerAndStopsAtThePictureEdges) {
    struct Case {
        const char* what;
        Vector2 to;
        float x, y;
    };
    for (const Case& c : {
             Case{"200 px left moves the camera right", {340, 960}, 1.0f, 0},
             Case{"100 px up moves it down", {540, 1060}, 0, -0.5f},
             Case{"far left stops at the right edge", {-2000, 960}, 2.7f, 0},
             Case{"far right stops at the left edge", {3000, 960}, -2.7f, 0},
             Case{"far down and left stops in the top right corner", {-2000, -3000}, 2.7f, 2.4f},
         }) {
        SCOPED_TRACE(c.what);
        Build(kW, kH, 1080, 1440, kPanAndZoom);
        scene.Step();
        DragHold(kMiddle, c.to);
        ExpectAt(CamPos(), c.x, c.y);
        EXPECT_TRUE(View().IsPanning);  // held still after the drag
        scene.Release(c.to);
        scene.Step();
        EXPECT_FALSE(View().IsPanning);
    }

    // Wider than the picture (size 9.6 shows 19.2 of its 14.4 units): centred on that axis.
    Build(kW, kH, 1080, 1440, kPanAndZoom, Json::array(), 9.6f);
    scene.Step();
    Drag(kMiddle, {100, 100});
    ExpectAt(CamPos(), 0, 0);

    // Unlimited panning follows the drag without any clamp, through the zoom step too.
    Build(kW, kH, 1080, 1440,
          {{"_enablePan", true}, {"_enableZoom", true}, {"_infinitePan", true}});
    scene.Step();
    Drag(kMiddle, {-2000, 960});
    ExpectAt(CamPos(), 12.7f, 0);
}

TEST_F(CameraFixture, ATapStaysATapAndOnlyADragPansAndSwallowsTheClick) {
    Build(kW, kH, 1080, 1440, kPanAndZoom);
    scene.Step();

    scene.Press(kMiddle);  // still: no pan, ever
    scene.Step(3);
    EXPECT_FALSE(View().IsPanning);
    scene.Release(kMiddle);
    scene.Step();
    EXPECT_EQ(Clicks(), 1);

    Drag(kMiddle, kMiddle + Vector2{6, -5}, 3);  // a finger's wobble, under the threshold
    ExpectAt(CamPos(), 0, 0);
    EXPECT_FALSE(View().IsPanning);
    EXPECT_EQ(Clicks(), 2);

    Drag(kMiddle, {340, 960});  // a pan is no tap on what lies under it
    ExpectAt(CamPos(), 1.0f, 0);
    EXPECT_EQ(Clicks(), 2);

    scene.Tap(kMiddle);  // the next tap counts again
    EXPECT_EQ(Clicks(), 3);
}

TEST_F(CameraFixture, APressOnTheUiNeitherPansNorZoomsThePicture) {
    Json ui =
        Json::array({{{"id", "canvas"}, {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}},
                     {{"id", "panel"},
                      {"name", "Panel"},
                      {"parent", "canvas"},
                      {"components",
                       {{{"type", "LayoutRect"},
                         {"anchorMin", {0, 0}},
                         {"anchorMax", {1, 0}},
                         {"pivot", {0.5, 0}},
                         {"sizeDelta", {0, 300}}},
                        {{"type", "UIImage"}}}}}});
    Build(kW, kH, 1080, 1440, kPanAndZoom, ui);
    scene.Step();

    Drag({540, 100}, {540, 900});  // starts on the panel, ends over the picture
    ExpectAt(CamPos(), 0, 0);
    EXPECT_FALSE(View().IsPanning);

    scene.Move({540, 100});
    scene.Step();
    engine::Input::QueueWheel(5);
    scene.Step(2);
    EXPECT_FLOAT_EQ(Size(), 4.8f);  // over the panel the wheel is the list's, not the camera's
    scene.Move(kMiddle);
    scene.Step();
    engine::Input::QueueWheel(5);  // five notches forward: 0.5 world units in
    scene.Step(2);
    EXPECT_FLOAT_EQ(Size(), 4.3f);
}

TEST_F(CameraFixture, TheWheelZoomsWithinTheLimitsAndIgnoresTinyTurns) {
    Build(kW, kH, 1080, 1440, kPanAndZoom);
    scene.Step();
    scene.Move(kMiddle);
    scene.Step();
    struct Case {
        float notches;  // 0.1 of "Mouse ScrollWheel" each
        float size;
    };
    for (const Case& c : {
             Case{1, 4.7f},      // a notch forward: 0.1 in
             Case{0.09f, 4.7f},  // under 0.01: ignored
             Case{0.2f, 4.68f},  // a fraction of a notch (a touchpad)
             Case{100, 2.4f},    // past zoomMin
             Case{-1, 2.5f},     // a notch back
             Case{-100, 4.8f},   // past zoomMax
         }) {
        SCOPED_TRACE(c.notches);
        engine::Input::QueueWheel(c.notches);
        scene.Step();
        EXPECT_NEAR(Size(), c.size, 1e-4f);
    }

    // Zoomed in at an edge, then out: the zoom step pulls the camera back inside.
    engine::Input::QueueWheel(100);
    scene.Step();
    Drag(kMiddle, {-3000, 960});
    ExpectAt(CamPos(), 5.4f - 2.4f * 0.5625f, 0);
    engine::Input::QueueWheel(-100);
    scene.Step();
    ExpectAt(CamPos(), 2.7f, 0);
}

TEST_F(CameraFixture, APinchZoomsBothWaysAboutTheFirstFingerAndIsNoTap) {
    using engine::Input;
    using engine::TouchPhase;
    Build(kW, kH, 1080, 1440, kPanAndZoom);
    scene.Step();
    Input::QueueTouch(0, TouchPhase::Began, {400, 960});  // over world (-0.7, 0)
    Input::QueueTouch(1, TouchPhase::Began, {600, 960});
    scene.Step();
    EXPECT_FLOAT_EQ(Size(), 4.8f);
    struct Case {
        float a, b;  // x of each finger
        float size;
    };
    for (const Case& c : {
             Case{375, 625, 4.3f},       // 50 px apart more: 0.5 in
             Case{375, 625.004f, 4.3f},  // 0.004 px: ignored
             Case{390, 610, 4.6f},       // 30 px closer: 0.3 out
             Case{0, 1080, 2.4f},        // far apart: no closer than zoomMin
             Case{540, 541, 4.8f},       // together: no further than zoomMax
         }) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        Input::QueueTouch(0, TouchPhase::Moved, {c.a, 960});
        Input::QueueTouch(1, TouchPhase::Moved, {c.b, 960});
        scene.Step();
        EXPECT_NEAR(Size(), c.size, 1e-4f);
        scene.Step();  // held still: the pan catches up with the new size
        Vector3 under = Cam().ScreenToWorldPoint({c.a, 960, 0});
        EXPECT_NEAR(under.x, -0.7f, 1e-3f);  // the point pressed stays under the finger
        EXPECT_NEAR(under.y, 0, 1e-3f);
    }
    Input::QueueTouch(0, TouchPhase::Ended, {540, 960});
    Input::QueueTouch(1, TouchPhase::Ended, {541, 960});
    scene.Step(2);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_FALSE(View().IsPanning);
}

TEST_F(CameraFixture, StopCameraFuncFreezesPanZoomAndTheScreenWatch) {
    Build(kW, kH, 1080, 1440, kPanAndZoom);
    scene.Step();
    scene.Move(kMiddle);
    View().SetStopCameraFunc(true);
    scene.Step();
    Drag(kMiddle, {340, 960});
    engine::Input::QueueWheel(5);
    engine::Screen::SetSize(2600, 1200);
    scene.Step();
    ExpectAt(CamPos(), 0, 0);
    EXPECT_FLOAT_EQ(Size(), 4.8f);
    EXPECT_FLOAT_EQ(View().zoomMax, 4.8f);  // the turn is not noticed yet

    View().StopCameraFunc = false;  // the settings panel writes the field itself
    scene.Step();
    EXPECT_NEAR(View().zoomMax, 4.32f, 1e-4f);
    engine::Screen::SetSize(kW, kH);
    scene.Step();
    Drag(kMiddle, {340, 960});
    ExpectAt(CamPos(), 1.0f, 0);
}

TEST_F(CameraFixture, TheStaticSwitchTurnsPanAndZoomOnAndASecondInstanceRemovesItself) {
    Json second =
        Json::array({{{"id", "other"},
                      {"name", "Second View"},
                      {"components", {{{"type", "CameraView2D"}, {"_enablePan", true}}}}}});
    Build(kW, kH, 1080, 1440, Json::object(), second);
    scene.Step();
    EXPECT_EQ(CameraView2D::instance(), &View());
    EXPECT_EQ(scene.Find("Second View"), nullptr);

    // The code defaults: nothing moves until a released drag object turns both on.
    Drag(kMiddle, {340, 960});
    engine::Input::QueueWheel(5);
    scene.Step();
    ExpectAt(CamPos(), 0, 0);
    EXPECT_FLOAT_EQ(Size(), 4.8f);

    CameraView2D::SetEnablePanAndZoom(true);
    Drag(kMiddle, {340, 960});
    engine::Input::QueueWheel(5);
    scene.Step();
    ExpectAt(CamPos(), 1.0f, 0);
    EXPECT_FLOAT_EQ(Size(), 4.3f);

    // Switched off in the middle of a drag, the camera stops and forgets the drag.
    DragHold(kMiddle, {440, 960});
    CameraView2D::SetEnablePanAndZoom(false);
    scene.Move({240, 960});
    scene.Step();
    scene.Release({240, 960});
    scene.Step();
    EXPECT_FALSE(View().IsPanning);

    // Gone with its scene: the switch does nothing.
    ASSERT_TRUE(scene.Load(R"({"objects": []})").Ok());
    EXPECT_EQ(CameraView2D::instance(), nullptr);
    CameraView2D::SetEnablePanAndZoom(true);
}

TEST_F(CameraFixture, ZoomButtonsStepWithinTheLimitsClickAndGreyOutAtEachEnd) {
    engine::Log::SetTraceEnabled(true);
    scene.WriteContent("audio/click.wav", testsupport::SilentWav(0.1f));
    auto button = [](const char* id, const char* name, float y) {
        return Json{
            {"id", id},
            {"name", name},
            {"parent", "zoom"},
            {"components",
             {{{"type", "LayoutRect"}, {"anchoredPosition", {0, y}}, {"sizeDelta", {100, 100}}},
              {{"type", "UIImage"}},
              {{"type", "Button"}}}}};
    };
    Json ui =
        Json::array({{{"id", "audio"},
                      {"name", "Audio"},
                      {"components",
                       {{{"type", "AudioManager"},
                         {"fxSources", {{{"name", "click"}, {"source", {{"ref", "fx"}}}}}}}}}},
                     {{"id", "fx"}, {"name", "Fx"}, {"components", {{{"type", "AudioSource"}}}}},
                     {{"id", "canvas"}, {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}},
                     {{"id", "zoom"},
                      {"name", "Zoom"},
                      {"parent", "canvas"},
                      {"components", {{{"type", "LayoutRect"}}}}},
                     button("in", "Zoom In", 60),
                     button("out", "Zoom Out", -60)});
    Json view = {{"_enableZoom", true},
                 {"ShowZoomButtons", true},
                 {"ZoomButtons", {{"ref", "zoom"}}},
                 {"ZoomInButton", {{"ref", "in"}, {"component", "Button"}}},
                 {"ZoomOutButton", {{"ref", "out"}, {"component", "Button"}}},
                 {"ZoomButtonStep", 1},
                 {"ZoomButtonClip", "audio/click.wav"}};
    Build(kW, kH, 1080, 1440, view, ui);
    scene.Step();
    auto& in = scene.Get<engine::Button>("Zoom In");
    auto& out = scene.Get<engine::Button>("Zoom Out");
    auto clicks = [&] {
        int n = 0;
        for (auto& line : scene.Log().Lines())
            if (line.level == engine::LogLevel::Trace &&
                line.text.find("fx click") != std::string::npos)
                ++n;
        return n;
    };
    EXPECT_TRUE(scene.Object("Zoom").IsActiveSelf());
    EXPECT_TRUE(in.IsInteractable());
    EXPECT_FALSE(out.IsInteractable());  // at zoomMax already

    for (float want : {3.8f, 2.8f, 2.4f}) {  // the last step stops at zoomMin
        scene.TapObject("Zoom In");
        EXPECT_NEAR(Size(), want, 1e-4f);
    }
    EXPECT_EQ(clicks(), 3);
    EXPECT_FALSE(in.IsInteractable());
    EXPECT_TRUE(out.IsInteractable());
    scene.TapObject("Zoom In");  // greyed out: no step, no sound
    EXPECT_FLOAT_EQ(Size(), 2.4f);
    EXPECT_EQ(clicks(), 3);
    scene.TapObject("Zoom Out");
    EXPECT_NEAR(Size(), 3.4f, 1e-4f);
    EXPECT_EQ(clicks(), 4);

    // Zoom switched off (an object being dragged) or the camera stopped: no step.
    CameraView2D::SetEnablePanAndZoom(false);
    scene.Step();
    EXPECT_FALSE(in.IsInteractable());
    View().ZoomInStep();
    View()._enableZoom = true;
    View().StopCameraFunc = true;
    View().ZoomOutStep();
    EXPECT_NEAR(Size(), 3.4f, 1e-4f);

    // A stage that leaves them off never shows them.
    view["ShowZoomButtons"] = false;
    Build(kW, kH, 1080, 1440, view, ui);
    EXPECT_FALSE(scene.Object("Zoom").IsActiveSelf());
}
