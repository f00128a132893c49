#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/BoxMesh.h"

using namespace engine;

// The renderer's list of boxes is the one a walk of every active object finds: in object
// order, a box added later to an older object in its place, inactive, destroyed and
// not yet built objects left out.
TEST(BoxMeshes, OnActiveObjectsAreInObjectOrderLikeAWalkOfTheWorld) {
    Runtime runtime;
    World& world = World::Get();
    SceneObject& first = world.CreateObject("First");
    SceneObject& second = world.CreateObject("Second");
    SceneObject& hidden = world.CreateObject("Hidden");
    SceneObject& doomed = world.CreateObject("Doomed");
    BoxMesh& b2 = second.AddComponent<BoxMesh>();
    hidden.AddComponent<BoxMesh>();
    doomed.AddComponent<BoxMesh>();
    BoxMesh& b1 = first.AddComponent<BoxMesh>();  // older object, newer box
    BoxMesh& b1b = first.AddComponent<BoxMesh>();
    hidden.SetActive(false);
    world.Destroy(doomed);
    world.RunDueDestroys();

    std::vector<BoxMesh*> expected{&b1, &b1b, &b2};
    EXPECT_EQ(BoxMesh::OnActiveObjects(), expected);
    EXPECT_EQ(world.FindAll<BoxMesh>(), expected);

    world.Destroy(b1);
    world.RunDueDestroys();
    expected.erase(expected.begin());
    EXPECT_EQ(BoxMesh::OnActiveObjects(), expected);
    EXPECT_EQ(world.FindAll<BoxMesh>(), expected);
}
