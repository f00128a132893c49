// A transform's world pose follows its parent through every change of the hierarchy: gaining a
// child, handing it to another parent, and losing one of two children to destruction.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {
constexpr const char* kTwoParents = R"({ "objects": [
    { "id": "a", "name": "A" },
    { "id": "b", "name": "B" },
    { "id": "c", "name": "C", "transform": { "position": [1, 0, 0] } },
    { "id": "d", "name": "D", "transform": { "position": [2, 0, 0] } }
] })";
}  // namespace

TEST(TransformHierarchy, ChildrenMoveWithTheirParentAfterEveryChange) {
    SceneFixture scene(kTwoParents);
    Transform& a = scene.Object("A").Transform();
    Transform& b = scene.Object("B").Transform();
    Transform& c = scene.Object("C").Transform();
    Transform& d = scene.Object("D").Transform();
    c.SetParent(&a, false);
    d.SetParent(&a, false);
    EXPECT_FLOAT_EQ(c.Position().x, 1);  // the world pose is cached from here on

    uint64_t before = c.Version();
    a.SetLocalPosition({10, 0, 0});
    EXPECT_FLOAT_EQ(c.Position().x, 11) << "a parent that gained children";
    EXPECT_GT(c.Version(), before);

    c.SetParent(&b, false);  // A keeps D
    a.SetLocalPosition({20, 0, 0});
    EXPECT_FLOAT_EQ(c.Position().x, 1) << "the old parent no longer moves it";
    EXPECT_FLOAT_EQ(d.Position().x, 22) << "the old parent still moves its other child";
    b.SetLocalPosition({5, 0, 0});
    EXPECT_FLOAT_EQ(c.Position().x, 6) << "the new parent moves it";

    d.SetParent(&b, false);  // A has none left, B has two
    World::Get().Destroy(scene.Object("C"));
    scene.Step();  // C is freed: B keeps D alone
    b.SetLocalPosition({7, 0, 0});
    EXPECT_FLOAT_EQ(d.Position().x, 9) << "a parent that lost one of two children";
    a.SetLocalPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(a.Position().x, 0) << "a parent that lost all its children";
}
