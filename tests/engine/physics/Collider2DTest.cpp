/*
 * Checks 2D colliders against hand-computed geometry, first through a collider's own OverlapPoint
 * and Bounds and then through the world-wide Physics2D queries. Objects are placed through the
 * fixture and queried straight away, with no engine step in between, so a change to a transform, a
 * shape, a sorting order or an enabled flag has to show in the very next query. Later tests
 * compare the grid behind the queries with a plain loop over the colliders and feed it shapes that
 * aren't finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

struct Colliders2D : ::testing::Test {
    Runtime runtime;

    // The position, the angle in degrees about z and the scale are local to the parent when there
    // is one, and world values otherwise.
    SceneObject& Object(const std::string& name, Vector3 pos = {}, float angle = 0,
                        Vector3 scale = {1, 1, 1}, SceneObject* parent = nullptr) {
        SceneObject& o = World::Get().CreateObject(name, parent ? &parent->Transform() : nullptr);
        o.Transform().SetLocalPosition(pos);
        o.Transform().SetLocalEulerAngles({0, 0, angle});
        o.Transform().SetLocalScale(scale);
        return o;
    }
};

struct PointCase {
    Vector2 point;
    bool inside;
};

}  // namespace

TEST_F(Colliders2D, BoxFollowsRotationScaleAndParent) {
    // A 2x1 box, scaled 2x on x, rotated 90 degrees: it spans 1 on x and 4 on y.
    SceneObject& parent = Object("parent", {10, 0, 0});
    SceneObject& o = Object("box", {0, 0, 0}, 90, {2, 1, 1}, &parent);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize({2, 1});
    // Scaling comes before turning: 2 * 2 = 4 units along local x end up on world y, giving x 9.5
    // to 10.5 and y -2 to 2. {11.5, 0} would be inside if the turn were ignored.
    for (PointCase c : std::vector<PointCase>{{{10, 1.9f}, true},
                                              {{10, -1.9f}, true},
                                              {{10.45f, 0}, true},
                                              {{10.6f, 0}, false},
                                              {{11.5f, 0}, false},
                                              {{10, 2.1f}, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(box.OverlapPoint(c.point), c.inside);
    }
    Bounds b = box.Bounds();
    EXPECT_NEAR(b.Min().x, 9.5f, 1e-4f);
    EXPECT_NEAR(b.Max().y, 2.0f, 1e-4f);

    // Moving the parent moves the cached shape too.
    parent.Transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(box.OverlapPoint({0, 1.9f}));
    EXPECT_FALSE(box.OverlapPoint({10, 1.9f}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1.9f}), &box);
}

TEST_F(Colliders2D, BoxOffsetRotatesWithTheObject) {
    SceneObject& o = Object("box", {0, 0, 0}, 90);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize({1, 1});
    box.SetOffset({3, 0});  // local +x is world +y after the turn
    EXPECT_TRUE(box.OverlapPoint({0, 3}));
    EXPECT_FALSE(box.OverlapPoint({3, 0}));
}

TEST_F(Colliders2D, CircleUsesTheLargerScaleAndPolygonHandlesConcaveOutlines) {
    auto& circle = Object("circle", {0, 0, 0}, 0, {3, 1, 1}).AddComponent<CircleCollider2D>();
    circle.SetRadius(1);
    EXPECT_TRUE(circle.OverlapPoint({0, 2.9f}));  // radius 3 in every direction
    // About 3.11 from the centre (2.2 * 1.414): outside the circle, though inside the square
    // around it.
    EXPECT_FALSE(circle.OverlapPoint({2.2f, 2.2f}));

    // An L shape: the notch at the top right is outside.
    auto& poly = Object("poly", {10, 0, 0}, 0, {2, 2, 1}).AddComponent<PolygonCollider2D>();
    poly.SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // Undoing the position and the scale of 2 gives outline coordinates: {11, 3} is (0.5, 1.5) in
    // the upright arm, {13, 1} is (1.5, 0.5) in the foot and {13, 3} is (1.5, 1.5) in the notch.
    EXPECT_TRUE(poly.OverlapPoint({11, 3}));
    EXPECT_TRUE(poly.OverlapPoint({13, 1}));
    EXPECT_FALSE(poly.OverlapPoint({13, 3}));
    EXPECT_FALSE(poly.OverlapPoint({9.9f, 1}));

    poly.SetPoints({{0, 0}, {1, 1}});  // too few points: hits nothing
    // Local (0.25, 0.25), right on the line between the two points.
    EXPECT_FALSE(poly.OverlapPoint({10.5f, 0.5f}));
}

TEST_F(Colliders2D, QueriesOrderFrontToBackAndSkipDisabledOrInactive) {
    struct Placement {
        const char* name;
        int order;
        float z;
    };
    std::vector<Placement> placements{
        {"back", 0, 5}, {"front", 3, 0}, {"mid", 0, -1}, {"midLater", 0, -1}};
    for (auto& s : placements) {
        SceneObject& o = Object(s.name, {0, 0, s.z});
        o.AddComponent<SpriteRenderer>().SetSortingOrder(s.order);
        o.AddComponent<BoxCollider2D>();
    }
    // With no sprite it sorts as order 0, so at z -9 it would come ahead of "mid" if it were
    // counted, as the later check shows once it is enabled.
    SceneObject& off = Object("off", {0, 0, -9});
    off.AddComponent<BoxCollider2D>().SetEnabled(false);
    SceneObject& hidden = Object("hidden", {0, 0, -9});
    hidden.AddComponent<BoxCollider2D>();
    hidden.SetActive(false);

    auto names = [](const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->Owner().Name());
        return out;
    };
    using S = std::vector<std::string>;
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})), (S{"front", "midLater", "mid", "back"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f})->Owner().Name(), "front");
    // With a zero direction the ray has no length and acts as a point query, front-most first.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 0}).collider->Owner().Name(), "front");

    // A sorting change reorders without anything moving; re-enabling rejoins.
    World::Get().FindByName("back", true)->GetComponent<SpriteRenderer>()->SetSortingOrder(9);
    off.GetComponent<BoxCollider2D>()->SetEnabled(true);
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})),
              (S{"back", "front", "off", "midLater", "mid"}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({5, 5}).empty());
}

TEST_F(Colliders2D, RaycastFindsTheNearestShapeAlongTheRay) {
    auto& near = Object("near", {3, 0, 0}).AddComponent<BoxCollider2D>();
    auto& far = Object("far", {6, 0, 0}).AddComponent<CircleCollider2D>();
    (void)near;
    // The direction is normalised: {2, 0} still gives the distance in world units, 3 - 0.5 = 2.5
    // to the box's left face, not 1.25. A limit of 2.0 stops short of it.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Owner().Name(), "near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));

    RaycastHit2D toCircle = Physics2D::Raycast({6, -5}, {0, 1});
    EXPECT_EQ(toCircle.collider, &far);
    EXPECT_NEAR(toCircle.distance, 4.5f, 1e-4f);
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}).size(), 2u);
    // Starting inside: distance 0.
    EXPECT_EQ(Physics2D::Raycast({6, 0}, {1, 0}).distance, 0);
}

TEST_F(Colliders2D, ManyCollidersThroughTheGridMatchABruteForceCheck) {
    std::vector<BoxCollider2D*> all;
    for (int i = 0; i < 400; ++i) {
        float x = static_cast<float>(i % 20) * 1.5f, y = static_cast<float>(i / 20) * 1.5f;
        auto& b = Object("b" + std::to_string(i), {x, y, 0}, static_cast<float>(i * 7))
                      .AddComponent<BoxCollider2D>();
        // Widths of 1, 2 and 3 at a spacing of 1.5, turned by 7 degrees more per box, make
        // neighbours overlap, so a point can hit several.
        b.SetSize({1.0f + static_cast<float>(i % 3), 1});
        all.push_back(&b);
    }
    // One wide collider over everything, behind.
    auto& wide = Object("wide", {15, 15, 10}).AddComponent<BoxCollider2D>();
    wide.SetSize({100, 100});
    auto check = [&](float stepX, float stepY) {
        for (float x = -6; x < 36; x += stepX)
            for (float y = -6; y < 36; y += stepY) {
                // Asks the wide box too instead of assuming a hit: after the last move it is
                // centred at x 75 and starts at x 25, inside the sampled range.
                size_t expected = wide.OverlapPoint({x, y}) ? 1 : 0;
                for (auto* b : all) expected += b->OverlapPoint({x, y}) ? 1 : 0;
                // ASSERT leaves the lambda alone, so one mismatch ends this sweep and not the
                // test.
                ASSERT_EQ(Physics2D::OverlapPointAll({x, y}).size(), expected) << x << "," << y;
            }
    };
    check(0.37f, 0.41f);
    // A few moved colliders (patched in place), then many (grid rebuilt), some far outside.
    for (int moved : {5, 60}) {
        for (int i = 0; i < moved; ++i) {
            engine::Transform& t = all[static_cast<size_t>(i * 6)]->Transform();
            t.SetPosition(t.Position() + Vector3{i % 2 ? 4.0f : -3.5f, 2.5f, 0});
        }
        wide.Transform().SetPosition({15 + static_cast<float>(moved), 15, 10});
        check(0.53f, 0.47f);
    }
}

TEST_F(Colliders2D, ShapesThatAreNotFiniteAreHitByNothingAndLeaveTheOthersAlone) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::nanf("");
    auto& plain = Object("plain", {2, 0, 0}).AddComponent<BoxCollider2D>();
    // Two far-apart boxes near the ends of what a float holds: finite, so still hit.
    auto& east = Object("east", {1.1e38f, 0, 0}).AddComponent<BoxCollider2D>();
    // Spans 0.6e38 to 1.6e38, with the west box its mirror image. The distance between their outer
    // edges, 3.2e38, still fits under the float limit of about 3.4e38.
    east.SetSize({1e38f, 1});
    auto& west = Object("west", {-1.1e38f, 0, 0}).AddComponent<BoxCollider2D>();
    west.SetSize({1e38f, 1});
    // Shapes made from code that no scene could hold.
    Object("wide").AddComponent<BoxCollider2D>().SetSize({kInf, 1});
    // A radius of 1e30 times a scale of 1e30 overflows a float to infinity, although both inputs
    // are finite.
    Object("scaled", {0, 0, 0}, 0, {1e30f, 1e30f, 1})
        .AddComponent<CircleCollider2D>()
        .SetRadius(1e30f);
    Object("lost", {kNaN, 0, 0}).AddComponent<BoxCollider2D>();
    // Finite in the plane and NaN in depth alone: it has no place in a front-to-back order, so it
    // has to be left out as well.
    Object("deep", {0, 0, kNaN}).AddComponent<BoxCollider2D>();
    Object("spiky").AddComponent<PolygonCollider2D>().SetPoints({{0, 0}, {kNaN, 1}, {1, 0}});

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), &plain);
        // Would be inside "wide", "scaled" and "deep" if their broken values were let through.
        EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0.1f}).size(), 0u);
        EXPECT_EQ(Physics2D::OverlapPoint({1.1e38f, 0}), &east);
        EXPECT_EQ(Physics2D::OverlapPoint({-1.1e38f, 0.2f}), &west);
        for (Vector2 p : {Vector2{kNaN, 0}, Vector2{0, kNaN}, Vector2{kInf, 0}, Vector2{-kInf, 0}})
            EXPECT_EQ(Physics2D::OverlapPoint(p), nullptr);
        RaycastHit2D hit = Physics2D::Raycast({-10, 0}, {1, 0}, 20);
        EXPECT_EQ(hit.collider, &plain);
        EXPECT_NEAR(hit.distance, 11.5f, 1e-4f);
        EXPECT_TRUE(Physics2D::RaycastAll({kNaN, 0}, {1, 0}).empty());
        EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {kInf, 0}).empty());
    };
    check("on a fresh grid");
    // Moved a little: patched in place, tested one by one.
    plain.Transform().SetPosition({2, 0.01f, 0});
    // The x stays NaN, so a broken shape is among those patched in place.
    World::Get().FindByName("lost", true)->Transform().SetPosition({kNaN, 1, 0});
    check("after a few moves");
}
