/*
 * Casts lines and rays through small 3D scenes and checks which collider is hit, at what distance
 * and with what normal. Each test builds objects in the world that World::Get() returns, gives
 * them transforms and colliders, then queries Physics without an explicit update step in between.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {
// The Runtime member is built before each test body and destroyed after it, so each test gets its
// own.
struct Physics3D : ::testing::Test {
    Runtime runtime;
};
}  // namespace

TEST_F(Physics3D, LinecastHitsTheNearestColliderBetweenTheEnds) {
    SceneObject& wall = World::Get().CreateObject("wall");
    wall.Transform().SetPosition({0, 0, 5});
    wall.Transform().SetLocalEulerAngles({0, 45, 0});
    wall.Transform().SetLocalScale({4, 4, 0.2f});
    wall.AddComponent<BoxCollider>();
    SceneObject& ball = World::Get().CreateObject("ball");
    // With radius 0.5 at z = 2 the near surface is at z = 1.5, the distance expected below.
    ball.Transform().SetPosition({0, 0, 2});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "ball");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

    ball.SetActive(false);
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "wall");
    // A slab 0.2 thick turned 45 degrees: its near face is 0.1 * sqrt(2) in front of z = 5.
    EXPECT_NEAR(hit.distance, 5 - 0.1f * std::sqrt(2.0f), 1e-3f);
    // The 45 degree yaw turns the face normal (0, 0, -1) to (-sin 45, 0, -cos 45).
    EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-3f);

    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}, &hit));   // stops short
    EXPECT_FALSE(Physics::Linecast({0, 3, 0}, {0, 3, 10}, &hit));  // passes above
}

TEST_F(Physics3D, ACastStartingInsideAColliderIgnoresIt) {
    SceneObject& target = World::Get().CreateObject("target");
    target.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    SceneObject& rock = World::Get().CreateObject("rock");
    rock.Transform().SetPosition({0, 0, -4});
    // The radius stays at its default; the expected 3.5 = 4 - 0.5 relies on that being 0.5.
    rock.AddComponent<SphereCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, -8}, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "rock");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    // Starting outside both colliders, the ray meets both, and the nearer rock must come first.
    auto all = Physics::RaycastAll({{0, 0, -10}, {0, 0, 1}});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->Owner().Name(), "rock");
}
