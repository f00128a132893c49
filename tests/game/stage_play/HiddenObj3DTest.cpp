// A hidden object on a stage built as a 3D scene: found by a tap through the perspective
// camera onto its 3D collider, and switched off for taps like one on a 2D picture.
#include <gtest/gtest.h>

#include "game/stage_play/HiddenObj.h"
#include "support/SceneFixture.h"

namespace {
const char* kRoom = R"({ "objects": [
  { "id": "cam", "name": "Main Camera",
    "transform": { "position": [0, 4, -6], "rotation": [30, 0, 0] },
    "components": [ { "type": "Camera", "main": true, "orthographic": false } ] },
  { "id": "car", "name": "Car", "transform": { "position": [0, 0.5, 0] }, "components": [
      { "type": "BoxMesh" }, { "type": "BoxCollider" }, { "type": "HiddenObj" } ] },
  { "id": "crate", "name": "Crate", "transform": { "position": [2, 0.5, 0] }, "components": [
      { "type": "BoxMesh" }, { "type": "BoxCollider" }, { "type": "HiddenObj" } ] } ] })";
}  // namespace

TEST(HiddenObj3D, ATapThroughThePerspectiveCameraFindsItUnlessTapsAreSwitchedOff) {
    SceneFixture scene(kRoom);
    scene.Step();
    scene.Get<game::HiddenObj>("Crate").SetClickable(false);
    scene.TapObject("Car");
    scene.TapObject("Crate");
    scene.Step();
    EXPECT_FALSE(scene.Object("Car").IsActiveSelf());
    EXPECT_TRUE(scene.Get<game::HiddenObj>("Car").IsFound);
    EXPECT_TRUE(scene.Object("Crate").IsActiveSelf());
    EXPECT_FALSE(scene.Get<game::HiddenObj>("Crate").IsFound);

    scene.Get<game::HiddenObj>("Crate").SetClickable(true);
    scene.TapObject("Crate");
    scene.Step();
    EXPECT_TRUE(scene.Get<game::HiddenObj>("Crate").IsFound);
}
