/*
 * Drives an orbit camera through small JSON scenes by queuing pointer, wheel or touch input,
 * stepping a frame and comparing the resulting transforms and angles. A fixture owns the running
 * scene; loading replaces it and steps once, so checks straight after a load already see a placed
 * camera. Input has no effect until a step consumes it, which is why the helpers pair the two. The
 * touch fixture builds on the same base and switches gestures on through a JSON field. Expected
 * values are worked out from the starting distance of 8, the limits 3 to 10 and the angle limits 0
 * to 80.
 */
#include "game/camera/CameraView3D.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "support/SceneFixture.h"

using engine::Input;
using engine::Vector3;
using game::CameraView3D;

namespace {

// A perspective camera orbiting a target at the origin, with optional walls and fields.
std::string OrbitScene(const std::string& cameraFields = "", const std::string& extra = "") {
    // Both arguments are spliced into the text as they stand, so a non-empty one must begin with
    // its own comma. cameraFields continues the CameraView3D component, while extra adds further
    // objects after the camera.
    return R"({ "objects": [
      { "id": "target", "name": "Target" },
      { "id": "cam", "name": "Main Camera", "components": [
          { "type": "Camera", "main": true, "orthographic": false },
          { "type": "CameraView3D", "orbitTarget": { "ref": "target" })" +
           cameraFields + R"( } ] })" + extra + R"(
    ] })";
}

// A wall across the line from the target towards -z, its near face at z = -near.
std::string WallAt(float near) {
    // The box is 0.2 thick and centred 0.1 beyond the near face: for near = 5 the centre is z =
    // -5.1 and the box spans -5.2 to -5. The text starts with a comma because it is passed as
    // OrbitScene's extra.
    return R"(, { "id": "wall", "name": "Wall", "transform": { "position": [0, 0, )" +
           std::to_string(-near - 0.1f) + R"(] }, "components": [
                { "type": "BoxCollider", "size": [4, 4, 0.2] } ] })";
}

// Steps real frames against one scene. The accessors look their object up by name on each call, so
// they follow a second Load, whereas a reference kept from before it would dangle.
struct OrbitCamera : ::testing::Test {
    std::optional<SceneFixture> scene;

    void Load(const std::string& json) {
        // emplace destroys the previous scene before it builds the next, so a test that loads
        // twice never has two cameras competing for the single instance.
        scene.emplace(json);
        scene->Step();
    }
    CameraView3D& View() { return scene->Get<CameraView3D>("Main Camera"); }
    engine::Transform& Cam() { return scene->Object("Main Camera").Transform(); }
    engine::Transform& Target() { return scene->Object("Target").Transform(); }
    // Measured between the two transforms, so it shows where the camera was really put, while
    // View().distance shows only the stored setting.
    float CameraDistance() { return Vector3::Distance(Cam().Position(), Target().Position()); }

    // One frame with the pointer moved by (dx, dy) axis units.
    void Drag(float dx, float dy) {
        // The movement is given as axis values and the pointer itself stays put. What it does
        // depends on the button held: 0 orbits, 1 and 2 pan.
        Input::QueueAxis(dx, dy);
        scene->Step();
    }
    // The button stays down over later frames until Let releases it, so Drag calls in between
    // belong to one gesture.
    void Hold(int button) {
        Input::QueueMouseButton(button, true, {500, 500});
        scene->Step();
    }
    void Let(int button) {
        Input::QueueMouseButton(button, false, {500, 500});
        scene->Step();
    }
};

}  // namespace

// One turn of 360 at most is added or taken away before the clamp: -800 becomes -440, not -80, and
// 725 becomes 365. The wide limits of the last two cases let that single wrap show through.
TEST(CameraView3DClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    } cases[] = {{50, 0, 80, 50},      {100, 0, 80, 80},   {-5, 0, 80, 0},
                 {-370, -90, 90, -10}, {370, -90, 90, 10}, {-800, -720, 720, -440},
                 {725, -720, 720, 365}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraView3D::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

// Yaw moves 2 degrees per axis unit per unit of distance, so 1 unit gives 2 * 8 = 16 and turns 10
// into 26. Pitch moves a flat 2 degrees per unit: 5 units take it from 20 to 10 whatever the
// distance.
TEST_F(OrbitCamera, YawTurnsWithTheDistanceAndBothAnglesStayWithinTheirLimits) {
    Load(OrbitScene(R"(, "initialX": 20, "initialY": 10)"));
    EXPECT_FLOAT_EQ(View().CameraY(), 20);  // pitch from initialX
    EXPECT_FLOAT_EQ(View().CameraX(), 10);  // yaw from initialY
    Hold(0);
    Drag(1, 0);
    EXPECT_FLOAT_EQ(View().CameraX(), 26);  // 1 axis unit at distance 8: 16 degrees
    // The view follows the angles, distance 8 behind the target.
    Vector3 expected = engine::Quaternion::Euler({20, 26, 0}).Rotate({0, 0, -8});
    EXPECT_NEAR(Vector3::Distance(Cam().Position(), expected), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(Cam().Forward(), -expected.Normalized()), 0, 1e-4f);

    // 10 units would add 160 degrees to 26, so the upper limit of 80 decides the result.
    Drag(10, 0);
    EXPECT_FLOAT_EQ(View().CameraX(), 80);
    Drag(-100, 0);
    EXPECT_FLOAT_EQ(View().CameraX(), 0);
    Drag(0, 5);  // pointer up lowers the pitch, never below 0
    EXPECT_FLOAT_EQ(View().CameraY(), 10);
    Drag(0, 50);
    EXPECT_FLOAT_EQ(View().CameraY(), 0);
    Drag(0, -100);
    EXPECT_FLOAT_EQ(View().CameraY(), 80);
    Let(0);
    Drag(1, 0);  // released: no orbit
    EXPECT_FLOAT_EQ(View().CameraX(), 0);

    // The second load starts from yaw 0 with the camera closer, which shows the factor: 1 * 2 * 3
    // = 6.
    Load(OrbitScene(R"(, "distance": 3)"));
    Hold(0);
    Drag(1, 0);
    EXPECT_FLOAT_EQ(View().CameraX(), 6);  // at distance 3: 6 degrees
}

TEST_F(OrbitCamera, TheWheelMovesHalfAUnitPerNotchWithinTheLimits) {
    Load(OrbitScene());
    EXPECT_NEAR(CameraDistance(), 8, 1e-4f);
    Input::QueueWheel(1);  // one notch forward: 0.1
    scene->Step();
    EXPECT_NEAR(View().distance, 7.5f, 1e-5f);
    EXPECT_NEAR(CameraDistance(), 7.5f, 1e-4f);
    // 30 notches are 15 units, which would take 7.5 down to -7.5; the lower limit 3 holds. The 40
    // back would then give 23, and the upper limit 10 holds.
    Input::QueueWheel(30);
    scene->Step();
    EXPECT_FLOAT_EQ(View().distance, 3);
    Input::QueueWheel(-40);
    scene->Step();
    EXPECT_FLOAT_EQ(View().distance, 10);
    // Without the zoom step the wheel does nothing.
    View().isZoom = false;
    Input::QueueWheel(5);
    scene->Step();
    EXPECT_FLOAT_EQ(View().distance, 10);
}

TEST_F(OrbitCamera, SceneryInTheWayPullsTheCameraInAndItStaysUntilTheWheelMovesIt) {
    Load(OrbitScene("", WallAt(5)));
    // The distance at which the wall is met is subtracted from the current distance, and the
    // result is written back to the field. That is why hiding the wall does not send the camera
    // back to 8.
    EXPECT_NEAR(View().distance, 3, 1e-4f);  // 8 - 5
    EXPECT_NEAR(CameraDistance(), 3, 1e-4f);
    scene->Object("Wall").SetActive(false);
    scene->Step(3);
    EXPECT_NEAR(CameraDistance(), 3, 1e-4f);
    // Two notches back add 1 to the reduced 3, so zooming continues from the pulled-in distance.
    Input::QueueWheel(-2);
    scene->Step();
    EXPECT_NEAR(CameraDistance(), 4, 1e-4f);
}

TEST_F(OrbitCamera, AWallNearerThanTheClosestZoomIsApproachedStepByStepAndThenHeldStill) {
    Load(OrbitScene("", WallAt(2)));
    // The same subtraction runs once a frame: 8 - 2 = 6 is still behind the wall, then 6 - 2 = 4
    // and 4 - 2 = 2. The steady value 1 below is the zoom minimum less the wall, 3 - 2, so scenery
    // can bring the camera nearer than the wheel can.
    EXPECT_NEAR(CameraDistance(), 6, 1e-4f);  // 8 - 2, not 2
    scene->Step();
    EXPECT_NEAR(CameraDistance(), 4, 1e-4f);
    scene->Step();
    EXPECT_NEAR(CameraDistance(), 2, 1e-4f);
    // From here on the clamp would put it back behind the wall each frame; it stays in front.
    for (int frame = 0; frame < 4; ++frame) {
        scene->Step();
        EXPECT_NEAR(CameraDistance(), 1, 1e-4f) << "frame " << frame;
    }
}

TEST_F(OrbitCamera, PanningMovesTheTargetLevelAndReleasingSnapsItBack) {
    Load(OrbitScene(R"(, "initialX": 60)"));
    Hold(0);  // one orbit frame applies the pitch: the camera looks steeply down
    Let(0);
    Hold(1);
    Drag(1, 0);
    Vector3 sideways = Target().Position();
    EXPECT_NEAR(sideways.x, -0.5f, 1e-4f);  // -right * 1 * 0.5
    EXPECT_NEAR(sideways.y, 0, 1e-5f);
    // Putting the target back at the origin lets the next drag be measured alone, without the
    // sideways shift.
    Target().SetPosition({});
    Drag(0, 1);
    Vector3 forward = Target().Position();
    EXPECT_NEAR(forward.y, 0, 1e-5f);
    // The forward vector's level part is cos 60 long: half the sideways speed.
    EXPECT_NEAR(forward.z, -0.25f, 1e-4f);

    // Movement and release arrive in the same frame. If that frame still panned, 3 units would
    // leave the target 1.5 to the side; the return has to win.
    Input::QueueAxis(3, 3);
    Input::QueueMouseButton(1, false, {500, 500});
    scene->Step();
    EXPECT_NEAR(Vector3::Distance(Target().Position(), {}), 0, 1e-5f);
    EXPECT_NEAR(CameraDistance(), 8, 1e-4f);  // the camera came back with it, that frame

    // With the return switched off the target keeps its shift after the release. Button 2 pans at
    // the same rate as button 1.
    View().isPanReturn = false;
    Hold(2);
    Drag(1, 0);
    Let(2);
    EXPECT_NEAR(Target().Position().x, -0.5f, 1e-4f);
}

TEST_F(OrbitCamera, StopCameraAndTheOrbitSwitchFreezeIt) {
    Load(OrbitScene());
    ASSERT_EQ(CameraView3D::instance.Get(), &View());
    const Vector3 start = Cam().Position();
    // The flag is set before any input is queued, so wheel, orbit and pan are tried together while
    // frozen. Five notches would otherwise have taken the distance from 8 to 5.5.
    CameraView3D::instance->StopCamera = true;
    Input::QueueWheel(5);
    Hold(0);
    Drag(2, 2);
    Input::QueueMouseButton(1, true, {500, 500});
    Drag(2, 2);
    EXPECT_EQ(Cam().Position(), start);
    EXPECT_FLOAT_EQ(View().distance, 8);
    // Both buttons go up while the camera is still stopped, so no held button leaks into the orbit
    // switch check.
    Let(0);
    Let(1);

    View().SetStopCamera(false);
    CameraView3D::SetEnableOrbit(false);
    Hold(0);
    Drag(2, 0);
    EXPECT_FLOAT_EQ(View().CameraX(), 0);
    // The button is still down, so the drag resumes without a new press. Only movement after the
    // switch counts: 0.5 * 16 = 8, not 40 with the 2 units made while it was off.
    CameraView3D::SetEnableOrbit(true);
    Drag(0.5f, 0);
    EXPECT_FLOAT_EQ(View().CameraX(), 8);
}

TEST_F(OrbitCamera, ASecondInstanceRemovesItsOwnObject) {
    Load(OrbitScene("", R"(, { "id": "cam2", "name": "Second", "components": [
        { "type": "CameraView3D", "orbitTarget": { "ref": "target" } } ] })"));
    EXPECT_EQ(scene->Find("Second"), nullptr);
    EXPECT_EQ(CameraView3D::instance.Get(), &View());
    // Without a target the camera stands still.
    scene->Object("Target").SetActive(false);
    engine::World::Get().Destroy(scene->Object("Target"));
    scene->Step();
    // The reference position is taken after a frame has already run without the target, so the
    // comparison covers only the wheel input.
    const Vector3 at = Cam().Position();
    Input::QueueWheel(3);
    scene->Step();
    EXPECT_EQ(Cam().Position(), at);
}

TEST_F(OrbitCamera, ADragThatBeganOnTheInterfaceDoesNotOrbit) {
    Load(OrbitScene("", R"(,
      { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
      { "id": "panel", "name": "Panel", "parent": "canvas", "components": [
          { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
            "sizeDelta": [0, 200] },
          { "type": "UIImage" } ] })"));
    // The panel lies along the bottom edge, so y = 100 hits it and y = 900 misses it. Where the
    // press began decides for the whole drag, and a new press on the room orbits again.
    Input::QueueMouseButton(0, true, {300, 100});  // on the panel
    scene->Step();
    Drag(2, 0);
    EXPECT_FLOAT_EQ(View().CameraX(), 0);
    Let(0);
    Input::QueueMouseButton(0, true, {300, 900});  // on the room
    scene->Step();
    Drag(0.5f, 0);
    EXPECT_FLOAT_EQ(View().CameraX(), 8);
}

namespace {

using engine::TouchPhase;
using engine::Vector2;

// Touch gestures on: each frame moves the fingers to the given points.
struct TouchOrbitCamera : OrbitCamera {
    // Finger ids follow the order of the points, so a gesture must list its fingers in the same
    // order from frame to frame. One phase applies to the whole call; frames that mix phases queue
    // their touches by hand.
    void Fingers(TouchPhase phase, std::initializer_list<Vector2> points) {
        int id = 0;
        for (Vector2 p : points) Input::QueueTouch(id++, phase, p);
        scene->Step();
    }
    void Lift(std::initializer_list<Vector2> points) { Fingers(TouchPhase::Ended, points); }
};

// Begins with a comma, as OrbitScene's cameraFields needs. Being a plain pointer, it can be joined
// to another literal only once one side is a std::string.
constexpr const char* kTouch = R"(, "EnableTouchGestures": true)";

}  // namespace

TEST_F(TouchOrbitCamera, OneFingerOrbitsAtTheTouchSpeedAndTwoFingersNeverOrbit) {
    Load(OrbitScene(kTouch + std::string(R"(, "initialX": 20, "initialY": 10)")));
    Fingers(TouchPhase::Began, {{500, 900}});
    Fingers(TouchPhase::Moved, {{550, 900}});  // 50 px at 0.2 degrees a pixel, at any distance
    EXPECT_NEAR(View().CameraX(), 20, 1e-4f);
    Fingers(TouchPhase::Moved, {{550, 850}});  // finger down raises the pitch, as the pointer
    EXPECT_NEAR(View().CameraY(), 30, 1e-4f);
    Fingers(TouchPhase::Moved, {{5550, 850}});
    EXPECT_FLOAT_EQ(View().CameraX(), 80);
    Lift({{5550, 850}});

    // A second finger turns the gesture into a pinch; the finger left behind orbits nothing.
    const float yaw = View().CameraX(), pitch = View().CameraY();
    Fingers(TouchPhase::Began, {{400, 900}, {600, 900}});
    Fingers(TouchPhase::Moved, {{380, 950}, {620, 950}});
    // One finger lifts while the other moves, all in one frame. The remaining finger goes left and
    // down, which would lower the yaw from its limit of 80 and raise the pitch from 30, so an
    // orbit could not hide behind a clamp.
    Input::QueueTouch(1, TouchPhase::Ended, {620, 950});
    Input::QueueTouch(0, TouchPhase::Moved, {300, 700});
    scene->Step();
    Fingers(TouchPhase::Moved, {{200, 600}});
    EXPECT_FLOAT_EQ(View().CameraX(), yaw);
    EXPECT_FLOAT_EQ(View().CameraY(), pitch);
    Lift({{200, 600}});
}

TEST_F(TouchOrbitCamera, APinchZoomsWithinTheDistanceLimits) {
    Load(OrbitScene(kTouch));
    struct Case {
        float spreadFrom, spreadTo, expected;
    } cases[] = {{200, 300, 6.5f},  // 100 px apart at 0.015: 1.5 closer
                 {300, 200, 9.5f},  // fingers together: further
                 {100, 1000, 3},    // never nearer than distanceMin
                 {1000, 100, 10}};  // nor further than distanceMax
    for (const Case& c : cases) {
        // Each case starts again from 8, since the previous pinch left its own distance behind.
        // The fingers sit evenly about x = 500, so the midpoint stays still and no pan mixes in.
        View().distance = 8;
        scene->Step();
        Fingers(TouchPhase::Began, {{500 - c.spreadFrom / 2, 900}, {500 + c.spreadFrom / 2, 900}});
        Fingers(TouchPhase::Moved, {{500 - c.spreadTo / 2, 900}, {500 + c.spreadTo / 2, 900}});
        EXPECT_NEAR(View().distance, c.expected, 1e-4f) << c.spreadFrom << " -> " << c.spreadTo;
        EXPECT_NEAR(CameraDistance(), c.expected, 1e-4f);
        EXPECT_EQ(Target().Position(), Vector3()) << "a still midpoint pans nothing";
        Lift({{500 - c.spreadTo / 2, 900}, {500 + c.spreadTo / 2, 900}});
    }
    // The last case left the distance at 10. Spreading from 200 to 400 px would bring it to 7 if
    // the zoom step still ran.
    View().isZoom = false;
    Fingers(TouchPhase::Began, {{400, 900}, {600, 900}});
    Fingers(TouchPhase::Moved, {{300, 900}, {700, 900}});
    EXPECT_FLOAT_EQ(View().distance, 10);
}

TEST_F(TouchOrbitCamera, TwoFingersDraggedTogetherPanTheTargetLevelAndItSpringsBack) {
    Load(OrbitScene(kTouch + std::string(R"(, "initialX": 60)")));
    Fingers(TouchPhase::Began, {{500, 900}});  // one orbit frame applies the pitch
    Lift({{500, 900}});
    Fingers(TouchPhase::Began, {{400, 900}, {600, 900}});
    // The spread stays 200 px, so this is a pan without any zoom.
    Fingers(TouchPhase::Moved, {{500, 900}, {700, 900}});  // 100 px right: 1 axis unit
    EXPECT_NEAR(Target().Position().x, -0.5f, 1e-4f);      // -right * 1 * 0.5, as the pointer
    EXPECT_NEAR(Target().Position().y, 0, 1e-5f);
    EXPECT_NEAR(CameraDistance(), 8, 1e-4f) << "the camera follows the target";
    Fingers(TouchPhase::Moved, {{500, 1000}, {700, 1000}});
    EXPECT_NEAR(Target().Position().z, -0.25f, 1e-4f);  // forward's level part: cos 60
    EXPECT_NEAR(Target().Position().y, 0, 1e-5f);

    // Lifting one finger ends the pan: the target springs back.
    Input::QueueTouch(1, TouchPhase::Ended, {700, 1000});
    Input::QueueTouch(0, TouchPhase::Moved, {500, 1000});
    scene->Step();
    EXPECT_NEAR(Vector3::Distance(Target().Position(), {}), 0, 1e-5f);
    EXPECT_NEAR(CameraDistance(), 8, 1e-4f);
    Lift({{500, 1000}});

    View().isPanReturn = false;
    Fingers(TouchPhase::Began, {{400, 900}, {600, 900}});
    Fingers(TouchPhase::Moved, {{500, 900}, {700, 900}});
    Lift({{500, 900}, {700, 900}});
    EXPECT_NEAR(Target().Position().x, -0.5f, 1e-4f);
    // The target still stands at -0.5 from the gesture before; a second pan of the same size would
    // take it to -1.
    View().isPan = false;
    Fingers(TouchPhase::Began, {{400, 900}, {600, 900}});
    Fingers(TouchPhase::Moved, {{500, 900}, {700, 900}});
    EXPECT_NEAR(Target().Position().x, -0.5f, 1e-4f);
}

TEST_F(TouchOrbitCamera, GesturesFromTheInterfaceOrOnAClaimedPieceMoveNothing) {
    Load(OrbitScene(kTouch, R"(,
      { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
      { "id": "panel", "name": "Panel", "parent": "canvas", "components": [
          { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
            "sizeDelta": [0, 200] },
          { "type": "UIImage" } ] })"));
    const Vector3 start = Cam().Position();
    // Fingers on the panel: neither orbit nor pinch, even once they leave it.
    Fingers(TouchPhase::Began, {{300, 100}});
    Fingers(TouchPhase::Moved, {{350, 600}});
    // The second finger lands off the panel, yet the gesture still belongs to the interface.
    // Otherwise the spread growing from 250 to 450 px would bring the camera from 8 to 5.
    Input::QueueTouch(1, TouchPhase::Began, {600, 600});
    Input::QueueTouch(0, TouchPhase::Moved, {350, 600});
    scene->Step();
    Fingers(TouchPhase::Moved, {{250, 700}, {700, 700}});
    Lift({{250, 700}, {700, 700}});
    EXPECT_EQ(Cam().Position(), start);
    EXPECT_FLOAT_EQ(View().distance, 8);

    // A press a dragged piece claimed.
    Fingers(TouchPhase::Began, {{500, 900}});
    // The claim comes after the finger is down and before it moves. Without it the 60 px that
    // follow would turn the yaw by 12 degrees, and the later spread from 140 to 300 px would zoom.
    engine::PointerRouter::ClaimPress();
    Fingers(TouchPhase::Moved, {{560, 900}});
    Input::QueueTouch(1, TouchPhase::Began, {700, 900});
    Input::QueueTouch(0, TouchPhase::Moved, {560, 900});
    scene->Step();
    Fingers(TouchPhase::Moved, {{500, 1000}, {800, 1000}});
    Lift({{500, 1000}, {800, 1000}});
    EXPECT_EQ(Cam().Position(), start);
    EXPECT_FLOAT_EQ(View().CameraX(), 0);
    EXPECT_EQ(Target().Position(), Vector3());

    // The next gesture is the camera's again.
    Fingers(TouchPhase::Began, {{500, 900}});
    Fingers(TouchPhase::Moved, {{525, 900}});
    EXPECT_NEAR(View().CameraX(), 5, 1e-4f);
}

TEST_F(TouchOrbitCamera, SwitchedOffTouchesOrbitAsThePointerDoesAndTwoFingersDoNotZoom) {
    // Without kTouch a finger takes the pointer's path, where yaw scales with distance; the touch
    // speed of 0.2 degrees a pixel would give only 2 here. The spread from 200 to 400 px below
    // would be 3 units of zoom with gestures on.
    Load(OrbitScene());
    Fingers(TouchPhase::Began, {{500, 900}});
    Fingers(TouchPhase::Moved, {{510, 900}});  // 10 px: 1 axis unit, 16 degrees at distance 8
    EXPECT_NEAR(View().CameraX(), 16, 1e-4f);
    Lift({{510, 900}});
    Fingers(TouchPhase::Began, {{400, 900}, {600, 900}});
    Fingers(TouchPhase::Moved, {{300, 900}, {700, 900}});
    EXPECT_FLOAT_EQ(View().distance, 8);
    EXPECT_EQ(Target().Position(), Vector3());
}
