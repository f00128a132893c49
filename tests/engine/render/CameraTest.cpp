/*
 * Checks the camera's conversions between world, screen and viewport space, and which camera
 * counts as the main one. The fixture keeps a Runtime alive and fixes the screen at 800 x 400
 * before each test, so the expected numbers rest on an aspect of 2. Its helper places and turns a
 * new object, then adds the camera to it.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

struct Cameras : ::testing::Test {
    void SetUp() override { Screen::SetSize(800, 400); }  // aspect 2
    Runtime runtime;
    Camera& Make(const std::string& name, Vector3 pos, Vector3 euler = {}) {
        SceneObject& o = World::Get().CreateObject(name);
        o.Transform().SetPosition(pos);
        o.Transform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(Cameras, OrthographicConversionsMatchTheSizeAndRoundTrip) {
    Camera& cam = Make("cam", {1, 2, -10});
    cam.SetOrthographicSize(5);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2);
    EXPECT_EQ(cam.PixelWidth(), 800);
    // The visible area is 20 x 10 world units around (1, 2).
    ExpectNear(cam.ScreenToWorldPoint({0, 0, 10}), {-9, -3, 0});
    // The opposite corner: 20 x 10 units over 800 x 400 pixels is 40 pixels per unit, so x = -9 +
    // 800 / 40 = 11.
    ExpectNear(cam.ScreenToWorldPoint({800, 400, 10}), {11, 7, 0});
    // The returned z is the distance ahead of the camera: 0 - (-10) = 10.
    ExpectNear(cam.WorldToScreenPoint({1, 2, 0}), {400, 200, 10});
    // From the lower left corner (-9, -3): 15 / 20 and 7.5 / 10 are both 0.75.
    ExpectNear(cam.WorldToViewportPoint({6, 4.5f, 3}), {0.75f, 0.75f, 13});
    for (Vector3 p : {Vector3{3, -1, 0}, Vector3{-8, 6, 4}, Vector3{0.5f, 0.25f, -2}})
        ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);
    Ray ray = cam.ScreenPointToRay({600, 100});
    ExpectNear(ray.direction, {0, 0, 1});
    EXPECT_NEAR(ray.origin.x, 6, 1e-3f);
    EXPECT_NEAR(ray.origin.y, -0.5f, 1e-3f);
}

TEST_F(Cameras, PerspectiveConversionsRoundTripOnATurnedCamera) {
    Camera& cam = Make("cam", {0, 3, -8}, {20, 30, 0});
    cam.SetOrthographic(false);
    cam.SetFieldOfView(60);
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{2, 1, 3}, Vector3{-1, 4, 1}}) {
        Vector3 s = cam.WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0);
        ExpectNear(cam.ScreenToWorldPoint(s), p);
        ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p);
        // The ray through the point's screen position passes through the point.
        Ray r = cam.ScreenPointToRay(s.XY());
        Vector3 toP = p - r.origin;
        // Taking away the part of toP along the ray leaves its distance from the ray; this needs a
        // direction of unit length.
        Vector3 offRay = toP - r.direction * Vector3::Dot(toP, r.direction);
        EXPECT_NEAR(offRay.Length(), 0, 1e-3f);
    }
    // The top edge of the view at distance d is d * tan(30 degrees) above the axis.
    Camera& straight = Make("straight", {0, 0, 0});
    straight.SetOrthographic(false);
    straight.SetFieldOfView(60);
    // The field of view is vertical, so half of 60 degrees gives the height, and the aspect
    // doubles it for the right edge.
    ExpectNear(straight.ViewportToWorldPoint({0.5f, 1, 10}), {0, 10 * std::tan(kPi / 6), 10});
    ExpectNear(straight.ViewportToWorldPoint({1, 0.5f, 10}), {20 * std::tan(kPi / 6), 0, 10});
}

TEST_F(Cameras, MainIsTheFirstMainCameraOnAnActiveObject) {
    Camera& plain = Make("plain", {});
    Camera& first = Make("first", {});
    Camera& second = Make("second", {});
    EXPECT_EQ(Camera::Main(), nullptr);
    // Marked in the reverse of creation order, so a rule of "first marked" would fail here.
    second.SetMain(true);
    first.SetMain(true);
    EXPECT_EQ(Camera::Main(), &first);
    first.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first.Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), &first);
    (void)plain;
}
