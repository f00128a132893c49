/*
 * Loads scenes written as JSON and checks what comes out of them. The first test reads component
 * fields back, then uses the loaded colliders in 2D and 3D queries and in a tap, so a field that
 * is stored but never reaches the physics shows up too. The other two feed in values of the wrong
 * type or out of range and check that the error names the object, the JSON path and the value
 * found. SceneFixture either takes the text in its constructor or has Load called on it, which
 * returns a result that can be examined.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BoxMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {
// A behaviour that counts the collider presses its object gets.
class PressCounter : public Behaviour {
public:
    int presses = 0;
    void OnPress() override { ++presses; }
};
}  // namespace

TEST(SceneData, CollidersCameraAndRenderersReadTheirFields) {
    // The positions are chosen for the queries below. The box and the ring overlap, the triangle
    // stands clear of both, and the crate and the ball lie along the z axis, with the ball nearer
    // to positive z.
    SceneFixture scene(R"({ "objects": [
      { "id": "cam", "name": "Main Camera", "transform": { "position": [0, 0, -10] },
        "components": [ { "type": "Camera", "main": true, "orthographic": true, "size": 4.8,
                          "fieldOfView": 50, "nearClip": 0.1, "farClip": 50,
                          "backgroundColor": "#102030" } ] },
      { "id": "box", "transform": { "position": [1, 1] },
        "components": [ { "type": "SpriteRenderer", "sortingOrder": 4, "color": [1, 0, 0],
                          "flipX": true, "flipY": false },
                        { "type": "BoxCollider2D", "size": [2, 1], "offset": [0.5, 0] } ] },
      { "id": "ring", "components": [ { "type": "CircleCollider2D", "radius": 3 } ] },
      { "id": "tri", "transform": { "position": [-6, 0] },
        "components": [ { "type": "PolygonCollider2D", "points": [[0, 0], [2, 0], [0, 2]] } ] },
      { "id": "crate", "components": [ { "type": "BoxCollider", "size": [1, 2, 3],
                                         "center": [0, 1, 0] },
                                       { "type": "BoxMesh", "size": [1, 2, 3], "color": "#FF0000" } ] },
      { "id": "ball", "components": [ { "type": "SphereCollider", "radius": 2, "center": [0, 0, 5] } ] }
    ] })");
    Camera* cam = Camera::Main();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->OrthographicSize(), 4.8f);
    EXPECT_FLOAT_EQ(cam->FarClip(), 50);
    EXPECT_EQ(scene.Get<SpriteRenderer>("box").SortingOrder(), 4);
    EXPECT_TRUE(scene.Get<SpriteRenderer>("box").FlipX());
    EXPECT_EQ(scene.Get<BoxCollider2D>("box").Size(), (Vector2{2, 1}));
    EXPECT_FLOAT_EQ(scene.Get<CircleCollider2D>("ring").Radius(), 3);
    EXPECT_EQ(scene.Get<PolygonCollider2D>("tri").Points().size(), 3u);
    EXPECT_EQ(scene.Get<BoxMesh>("crate").Size(), (Vector3{1, 2, 3}));

    // The box (order 4) is in front of the ring at its centre (1.5, 1).
    EXPECT_EQ(&Physics2D::OverlapPoint({1.5f, 1})->Owner(), &scene.Object("box"));
    // The triangle's corners are moved by -6 in x, so the point is (0.5, 0.5) in its own space.
    // That is inside, as 0.5 + 0.5 is less than 2, and it is over 5 from the origin, well outside
    // the ring of radius 3.
    EXPECT_EQ(&Physics2D::OverlapPoint({-5.5f, 0.5f})->Owner(), &scene.Object("tri"));
    RaycastHit hit;
    // The line runs towards negative z. The ball spans z = 3 to 7, so it is met after 20 - 7 = 13,
    // before the crate, which reaches no further than z = 1.5.
    ASSERT_TRUE(Physics::Linecast({0, 0, 20}, {0, 0, -20}, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "ball");
    EXPECT_NEAR(hit.distance, 13, 1e-4f);

    // The counter joins the object after loading, and one tap must reach it as exactly one press.
    auto& counter = scene.Object("box").AddComponent<PressCounter>();
    scene.TapObject("box");
    EXPECT_EQ(counter.presses, 1);
}

TEST(SceneData, AWrongFieldTypeNamesTheObjectAndPath) {
    // Built without text so that Load can be called here and its error examined.
    SceneFixture scene;
    auto r = scene.Load(R"({ "objects": [
      { "id": "bad", "components": [ { "type": "BoxCollider2D", "size": "big" } ] } ] })");
    ASSERT_FALSE(r);
    EXPECT_NE(r.ErrorText().find("object 'bad'"), std::string::npos) << r.ErrorText();
    EXPECT_NE(r.ErrorText().find("size"), std::string::npos) << r.ErrorText();
}

TEST(SceneData, ColliderShapesThatAreNotFiniteOrAbsurdlyLargeAreRefused) {
    struct Case {
        const char* component;
        const char* path;  // from the component
        const char* expected;
    };
    // Two checks are told apart by the path. A number beyond a 32-bit float, such as 1e39, is
    // refused while its element is read, so the path ends in size[0]. A number that fits a float
    // but breaks the shape's limits, such as 3e38 or -1, is refused for the field as a whole, so
    // the path ends in size with no index.
    for (const Case& c : {
             Case{R"("type": "BoxCollider2D", "size": [1e39, 1])", "size[0]",
                  "expected a number from -3.4028235e+38 to 3.4028235e+38, found 1e+39"},
             Case{R"("type": "BoxCollider2D", "size": [2, -1])", "size", "found -1"},
             Case{R"("type": "BoxCollider2D", "offset": [0, -1e39])", "offset[1]", "found -1e+39"},
             Case{R"("type": "BoxCollider2D", "offset": [0, -3e38])", "offset",
                  "expected numbers from -1000000 to 1000000, found -3e+38"},
             Case{R"("type": "CircleCollider2D", "radius": 1e39)", "radius", "found 1e+39"},
             Case{R"("type": "CircleCollider2D", "radius": 3e38)", "radius",
                  "expected a number from 0 to 1000000, found 3e+38"},
             Case{R"("type": "CircleCollider2D", "radius": -0.5)", "radius", "found -0.5"},
             Case{R"("type": "PolygonCollider2D", "points": [[0, 0], [2e6, 0], [0, 1]])", "points",
                  "found 2000000"},
             Case{R"("type": "BoxCollider", "size": [1, 1e39, 1])", "size[1]", "found 1e+39"},
             Case{R"("type": "BoxCollider", "center": [0, 0, 1e7])", "center", "found 10000000"},
             Case{R"("type": "SphereCollider", "radius": 1e39)", "radius", "found 1e+39"},
         }) {
        SCOPED_TRACE(c.component);
        // A new fixture for each case keeps one refused load from affecting the next.
        SceneFixture scene;
        // The component text holds only members, without braces, so it is spliced in between the
        // opening and closing parts.
        auto r = scene.Load(std::string(R"({ "objects": [ { "id": "odd", "components": [ { )") +
                            c.component + " } ] } ] }");
        ASSERT_FALSE(r);
        // Including ": expected " right after the path pins its end: an error at size[0] cannot
        // pass for one at size.
        EXPECT_NE(r.ErrorText().find("object 'odd', at $.objects[0].components[0]." +
                                     std::string(c.path) + ": expected "),
                  std::string::npos)
            << r.ErrorText();
        EXPECT_NE(r.ErrorText().find(c.expected), std::string::npos) << r.ErrorText();
    }
    // The ends of the range are shapes like any other.
    SceneFixture scene;
    // Zero size and exactly 1000000 either way are allowed, so the limits are inclusive.
    EXPECT_TRUE(scene.Load(R"({ "objects": [ { "id": "big", "components": [
        { "type": "BoxCollider2D", "size": [1e6, 0], "offset": [-1e6, 1e6] },
        { "type": "SphereCollider", "radius": 1e6, "center": [1e6, 0, -1e6] } ] } ] })"));
}
