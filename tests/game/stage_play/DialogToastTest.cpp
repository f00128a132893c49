/*
 * Checks that a dialog bubble opened for an entry at the left edge of a panel is moved back onto
 * the screen and stays above that entry.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextLabel.h"
#include "game/stage_play/DialogToast.h"
#include "support/SceneFixture.h"

// The entry is 80 wide with its anchored position at x 40, so with centred pivots it spans 0 to
// 80. A bubble 300 wide centred over it would span -110 to 190, and has to move 110 to the right
// for its left edge to reach 0.
TEST(DialogToastTest, TheBubbleNextToAnEdgeEntryStaysOnScreen) {
    SceneFixture scene(R"({ "objects": [
        { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
        { "id": "panel", "name": "Panel", "parent": "canvas", "components": [
            { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
              "sizeDelta": [0, 120] } ] },
        { "id": "entry", "name": "Entry", "parent": "panel", "components": [
            { "type": "LayoutRect", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
              "anchoredPosition": [40, 0], "sizeDelta": [80, 80] } ] },
        { "id": "toast", "name": "Toast", "parent": "panel", "active": false, "components": [
            { "type": "LayoutRect", "sizeDelta": [300, 80] },
            { "type": "DialogToast", "dialogText": { "ref": "text", "component": "TextLabel" },
              "OriginalTransform": { "ref": "panel" }, "AnchorPosition": [0, 100] } ] },
        { "id": "text", "parent": "toast", "components": [
            { "type": "LayoutRect" }, { "type": "TextLabel" } ] } ] })");
    scene.Step();
    // The toast starts inactive in the scene data. Initialize itself switches it on, sets the text
    // and leaves it under the panel, so a caller needs no SetActive.
    scene.Get<game::DialogToast>("Toast").Initialize("Hello", scene.Object("Entry").Transform());
    engine::SceneObject& toast = scene.Object("Toast");
    EXPECT_TRUE(toast.IsActiveSelf());
    EXPECT_EQ(toast.Transform().Parent(), &scene.Object("Panel").Transform());
    EXPECT_EQ(scene.Get<engine::TextLabel>("text").Text(), "Hello");

    engine::Rect bubble = toast.GetComponent<engine::LayoutRect>()->ScreenRect();
    engine::Rect entry = scene.Object("Entry").GetComponent<engine::LayoutRect>()->ScreenRect();
    EXPECT_NEAR(bubble.XMin(), 0, 0.5);          // pushed right, just inside the screen
    EXPECT_GT(bubble.YMin(), entry.YMax() - 1);  // still above the entry
}
