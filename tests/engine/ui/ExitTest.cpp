// A process may end (exit) while a runtime still holds scene objects: nothing static may
// refer into it, so the exit runs no destructor that touches the objects or their registries.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/AnimationController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/RowLayout.h"
#include "engine/ui/UIImage.h"

using namespace engine;

TEST(ExitDeathTest, ObjectsStillAliveAtExitLeaveTheirRegistriesSafely) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            new Runtime;  // never ended
            SceneObject& canvas = World::Get().CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            SceneObject& row = World::Get().CreateObject("Row", &canvas.Transform());
            row.AddComponent<LayoutRect>();
            row.AddComponent<RowLayout>();
            row.AddComponent<UIImage>();
            row.AddComponent<AnimationController>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
